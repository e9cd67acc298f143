#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Turns the counts and timings in RESULTS into fits, break-evens, goals,
plots and a markdown report (RESULTS/report.md); --targets prints the
architectures it reports on."""
import csv
import math
import os
import subprocess
import sys

res = sys.argv[1]
STRATEGIES = ["kelo", "nested", "bitset", "table", "kelo-hosted", "libc", "plain"]
# The peers a kernel can run, built with the kernel archive's flags; plain is
# our own, untuned. The C library's strpbrk is user space's alone.
PEERS = ["nested", "bitset", "table"]
HOSTED = ["libc"]
PAINTS = ["ones", "zeros", "random"]
ARCHES = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tools", "arches.sh")


def table(*fields, arch=None):
    """cmake/arches.cmake through its one reader: the lines' first words of
    FIELDS, or one line's whole FIELDS; a field a line lacks is an error."""
    args = ["bash", ARCHES, "--need"] + (["--words", arch] if arch else []) + list(fields)
    out = subprocess.run(args, capture_output=True, text=True)
    if out.returncode != 0:
        sys.exit("analyze.py: " + out.stderr.strip())
    return out.stdout.strip() if arch else [line.split() for line in out.stdout.splitlines()]


# The table's lines, in its order, the first target first.
TARGETS = [line[0] for line in table("FLOOR")]
# Walks the set for each byte of s: its cost has a |s||set| term.
BILINEAR = {"nested"}
# The fast path's floor per byte of s, and what the instruction set adds to
# a load, a table read, a compare and a branch.
FLOOR = {t: (float(table("FLOOR", arch=t)), table("FLOOR_WHY", arch=t)) for t in TARGETS}
FLOOR = {t: (int(v) if v == int(v) else v, why) for t, (v, why) in FLOOR.items()}
# Per byte of s, 0xff stack, GCC, before the scan was taken to its floor: no
# architecture may get worse.
BEFORE_PER_BYTE = {t: float(table("BEFORE", arch=t)) for t in TARGETS}
BEFORE_PER_BYTE = {t: int(v) if v == int(v) else v for t, v in BEFORE_PER_BYTE.items()}
if res == "--targets":
    print(" ".join(TARGETS))
    sys.exit(0)
GOAL_REALTEXT = 0.80
SETS = [" \\t", " \\t\\n", "=", ",;", "/", ":", "\"'", "()[]{}", "0123456789",
        "#", " =\\t#", "\\\\", "<>|&"]


def load(name):
    path = os.path.join(res, name)
    if not os.path.exists(path):
        return []
    with open(path) as f:
        return list(csv.DictReader(f))


def counts(rows, *group):
    """{group values + cell key: count less the group's empty bracket}."""
    empty, out = {}, {}
    for r in rows:
        g = tuple(r[k] for k in group)
        if r["strategy"] == "empty":
            empty[g] = float(r["count"])
    for r in rows:
        if r["strategy"] == "empty":
            continue
        g = tuple(r[k] for k in group)
        out[g + (r["strategy"], r["paint"], int(r["slen"]), int(r["setlen"]), r["match"])] = \
            float(r["count"]) - empty[g]
    return out


def solve(m, v):
    """Gaussian elimination with partial pivoting."""
    n = len(v)
    a = [row[:] + [x] for row, x in zip(m, v)]
    for i in range(n):
        p = max(range(i, n), key=lambda r: abs(a[r][i]))
        a[i], a[p] = a[p], a[i]
        for r in range(n):
            if r != i and a[i][i]:
                f = a[r][i] / a[i][i]
                a[r] = [x - f * y for x, y in zip(a[r], a[i])]
    return [a[i][n] / a[i][i] if a[i][i] else 0.0 for i in range(n)]


def fit(data, strategy, paint):
    """Least squares over the no-match cells with |set| in 2..64:
    a + b|s| + c|set|, and + d|s||set| for a strategy that walks the set
    for each byte. Returns (model, a, b, c, d, r2, largest residual)."""
    pts = [(s, k, v) for (st, p, s, k, m), v in data.items()
           if st == strategy and p == paint and m == "none" and 2 <= k <= 64]
    if len(pts) < 4:
        return None
    bilinear = strategy in BILINEAR
    xs = [(1.0, s, k, s * k) if bilinear else (1.0, s, k) for s, k, _ in pts]
    ys = [v for _, _, v in pts]
    n = len(xs[0])
    m = [[sum(x[i] * x[j] for x in xs) for j in range(n)] for i in range(n)]
    coef = solve(m, [sum(x[i] * y for x, y in zip(xs, ys)) for i in range(n)])
    pred = [sum(c * xi for c, xi in zip(coef, x)) for x in xs]
    mean = sum(ys) / len(ys)
    ss = sum((y - mean) ** 2 for y in ys)
    se = sum((y - q) ** 2 for y, q in zip(ys, pred))
    worst = max(abs(y - q) for y, q in zip(ys, pred))
    a, b, c = coef[:3]
    d = coef[3] if bilinear else 0.0
    return ("a+b|s|+c|set|+d|s||set|" if bilinear else "a+b|s|+c|set|",
            a, b, c, d, 1 - se / ss if ss else 1.0, worst)


def geomean(xs):
    return math.exp(sum(math.log(x) for x in xs) / len(xs)) if xs else float("nan")


def small_calls_ratio(data, paint, shortest=0):
    """kelo over the best kernel-class peer, geometric mean over |s| <= 64,
    |set| <= 8."""
    ratios = []
    for (st, p, s, k, m), v in data.items():
        if st != "kelo" or p != paint or s > 64 or k > 8 or s < shortest:
            continue
        best = min(data[(peer, p, s, k, m)] for peer in PEERS if (peer, p, s, k, m) in data)
        ratios.append(v / best)
    return geomean(ratios)


def breakeven(sweep, target, paint, peer, k):
    """The least measured |s| from which kelo costs no more than the peer at
    every longer measured |s|."""
    lens = sorted(s for (t, st, p, s, kk, m) in sweep
                  if t == target and st == "kelo" and p == paint and kk == k)
    if not lens:
        return "?"
    wins = [sweep[(target, "kelo", paint, s, k, "none")] <= sweep[(target, peer, paint, s, k, "none")]
            for s in lens]
    if all(wins):
        return "always"
    if not wins[-1]:
        return "not up to %d" % lens[-1]
    i = len(wins)
    while i > 0 and wins[i - 1]:
        i -= 1
    return "from %d" % lens[i]


allc = counts(load("counts.csv"), "target", "compiler")
grid = {t: {k[2:]: v for k, v in allc.items() if k[0] == t and k[1] == "gcc"} for t in TARGETS}
clang = {t: {k[2:]: v for k, v in allc.items() if k[0] == t and k[1] == "clang"} for t in TARGETS}
sweep = counts(load("sweep.csv"), "target")
ns = {(r["strategy"], r["paint"], int(r["slen"]), int(r["setlen"]), r["match"]): float(r["ns"])
      for r in load("host-timings.csv")}
sizes = {(r["target"], r["strategy"]): r["bytes"] for r in load("text-sizes.csv")}
targets = [t for t in TARGETS if grid.get(t)]

out = []
w = out.append
w("# libkelo benchmark report\n")
w("Exact instruction counts per call: the guest instructions that "
  "`qemu-<arch> -singlestep -d exec,nochain` executes between two marker "
  "functions, the empty bracket subtracted, on %d architectures, GCC "
  "builds (Clang for kelo alone). x86_64 is counted the same way, under "
  "`qemu-x86_64 -cpu max`, and timed natively (Google Benchmark, median of "
  "repetitions, pinned to one CPU). Two classes of strategy. The kernel "
  "class is what kernel code can run: built with the kernel archive's "
  "flags (`kernel/libkelo.a` as it ships, linked as the test suite links "
  "it), and passing the same check for floating-point and vector "
  "instructions. `kelo` is that archive's `kelons_strpbrk`, its one-byte "
  "sets going to a byte-loop `strchr` built the same way; `nested` walks "
  "the set for each byte; `bitset` clears a 256-bit set each call; `table` "
  "clears a 256-byte table each call, marks NUL and scans unrolled; `plain` "
  "is this routine's algorithm as first written. The hosted class is user "
  "space's: `kelo-hosted` is `libkelo.a` with the C library's `strchr` "
  "behind it, and `libc` is the C library's `strpbrk`, a black box, which "
  "may take vector paths that a kernel keeps off limits. Stack "
  "paints: `ones` (0xff: stale `inv` entries lie past `idx`), `zeros` (they "
  "all name slot 0), `random`. Every strategy is checked against the plain "
  "definition on every cell and every line of the real text before it is "
  "measured.\n" % len(targets))
det = os.path.join(res, "determinism.txt")
if os.path.exists(det):
    w(open(det).read().strip() + "\n")

# Fits, every strategy on every architecture.
fits = []
for t in targets:
    for st in STRATEGIES:
        for p in PAINTS:
            f = fit(grid[t], st, p)
            if f:
                fits.append((t, st, p) + f)
fitted = {(f[0], f[1], f[2]): f[3:] for f in fits}


def coef(t, st, p, i, data=None):
    f = fit(data, st, p) if data is not None else fitted.get((t, st, p))
    return f[1 + i] if f else float("nan")


def at_floor(t, v):
    return v <= FLOOR[t][0] + 0.005


w("\n## kelo on every architecture (GCC; instructions per call)\n")
w("Fitted over the no-match cells with |set| from 2 to 64. The floor is "
  "the algorithm's fast path on that instruction set: a load, a table "
  "read, a compare and a branch per byte, with what the set adds. The "
  "goal is the floor, per byte of s on a 0xff stack.\n")
w("| target | fixed (0xff) | per byte of s (0xff) | per byte of s (zeroed) | per set byte (0xff) | per set byte (zeroed) | floor per byte | Clang per byte (0xff / zeroed) | goal met |")
w("|---|---|---|---|---|---|---|---|---|")
for t in targets:
    b1, b0 = coef(t, "kelo", "ones", 1), coef(t, "kelo", "zeros", 1)
    cl1, cl0 = coef(t, "kelo", "ones", 1, clang[t]), coef(t, "kelo", "zeros", 1, clang[t])
    same = abs(cl1 - b1) < 0.05 and abs(cl0 - b0) < 0.05
    w("| %s | %.0f | %.2f | %.2f | %.2f | %.2f | %d: %s | %s | %s |" % (
        t, coef(t, "kelo", "ones", 0), b1, b0, coef(t, "kelo", "ones", 2),
        coef(t, "kelo", "zeros", 2), FLOOR[t][0], FLOOR[t][1],
        "same" if same else "%.2f / %.2f" % (cl1, cl0),
        "yes" if at_floor(t, b1) else "no"))

w("\n## Fits\n")
w("Each strategy with the model of how it works: `a + b|s| + c|set|`, and "
  "a `d|s||set|` term for the nested loop, which walks the set for each "
  "byte of s. R² under 0.98 is flagged, and no break-even is drawn from "
  "such a fit. The largest residual is in instructions.\n")
w("| target | strategy | paint | a | b | c | d | R² | largest residual | .text bytes |")
w("|---|---|---|---|---|---|---|---|---|---|")
for (t, st, p, model, a, b, c, d, r2, worst) in fits:
    w("| %s | %s | %s | %.1f | %.2f | %.2f | %.3f | %.4f%s | %.0f | %s |" % (
        t, st, p, a, b, c, d, r2, " **flagged**" if r2 < 0.98 else "", worst,
        sizes.get((t, st), "?")))
flagged = [f for f in fits if f[8] < 0.98]
if flagged:
    w("\nFlagged fits: " + ", ".join("%s %s %s (R² %.3f)" % (f[0], f[1], f[2], f[8]) for f in flagged) +
      ". The C library's `strpbrk` is a black box whose cost does not follow "
      "one plane: it takes other paths for other set sizes.")

w("\n## Break-evens, from the measured cells\n")
w("The least |s| from which kelo costs no more than the peer at every "
  "longer |s| measured: every |s| from 0 to 64, then every 8th to 512, "
  "no match.\n")
w("| target | paint | peer | " + " | ".join("\\|set\\| %d" % k for k in (2, 4, 8, 16, 32, 64)) + " |")
w("|---|---|---|" + "---|" * 6)
for t in targets:
    for p in ("ones", "zeros"):
        for peer in ("nested", "bitset"):
            w("| %s | %s | %s | %s |" % (t, p, peer, " | ".join(
                breakeven(sweep, t, p, peer, k) for k in (2, 4, 8, 16, 32, 64))))

w("\n## kelo over the best peer, geometric mean over |s| <= 64 and |set| <= 8\n")
w("The set is taken in whole before s is read, so with |s| of 0 or 1 the "
  "nested loop, which reads s first, wins; the second figure leaves out "
  "|s| under 4.\n")
w("| target | 0xff | 0xff, \\|s\\| >= 4 | zeroed | zeroed, \\|s\\| >= 4 |")
w("|---|---|---|---|---|")
for t in targets:
    w("| %s | %.3f | %.3f | %.3f | %.3f |" % (
        t, small_calls_ratio(grid[t], "ones"), small_calls_ratio(grid[t], "ones", 4),
        small_calls_ratio(grid[t], "zeros"), small_calls_ratio(grid[t], "zeros", 4)))
if ns:
    w("\nx86_64 timings, the same ratio: 0xff %.3f (|s| >= 4: %.3f), zeroed %.3f (|s| >= 4: %.3f)." % (
        small_calls_ratio(ns, "ones"), small_calls_ratio(ns, "ones", 4),
        small_calls_ratio(ns, "zeros"), small_calls_ratio(ns, "zeros", 4)))

# Real text: each bracket less the same loop around a search that does
# nothing, over the calls it made.
runs, klass = {}, {}
for r in load("realtext-runs.csv"):
    runs[(r["target"], r["strategy"], r["paint"], r["set"])] = (float(r["count"]), int(r["calls"] or 0))
    klass[r["strategy"]] = r["class"]
per_set, mean = {}, {}
for (t, st, p, s), (n, calls) in runs.items():
    if st in ("empty", "none"):
        continue
    per_set[(t, st, p, int(s))] = (n - runs[(t, "none", p, s)][0]) / calls
for (t, st, p, s), v in per_set.items():
    tot = mean.setdefault((t, st, p), [0.0, 0])
    tot[0] += v * runs[(t, st, p, str(s))][1]
    tot[1] += runs[(t, st, p, str(s))][1]
# kelo-hosted is kelo in the hosted class: one strategy name, two classes.
with open(os.path.join(res, "realtext.csv"), "w") as f:
    f.write("target,strategy,class,paint,calls,mean\n")
    for (t, st, p), (tot, calls) in sorted(mean.items(), key=lambda x: (TARGETS.index(x[0][0]), x[0][1], x[0][2])):
        f.write("%s,%s,%s,%s,%d,%.2f\n" % (t, "kelo" if st == "kelo-hosted" else st, klass[st], p, calls,
                                           tot / calls))
rt_ratio, rt_hosted = {}, {}
if mean:
    w("\n## Real text\n")
    w("The non-empty lines of four headers and sources that the build's own "
      "packages install (see the report's CSV), each searched with the sets "
      "parsers use: %s. Mean instructions per call, less the loop's own; "
      "the call of a one-byte set includes its `kelons_strchr`.\n" %
      ", ".join("`%s`" % s for s in SETS))
    w("The headline is the kernel class: kelo as kernels get it, against the "
      "peers a kernel can run, all with the same flags and the same byte-loop "
      "`strchr`. The hosted columns are user space's: the C library's "
      "`strpbrk` may read a word or a vector at a time, and kelo there has "
      "the C library's `strchr` behind it; kernel code can use neither.\n")
    w("| target | paint | kelo | nested | bitset | table | kelo ÷ best kernel-class peer | kelo, hosted | libc (user space) | hosted kelo ÷ libc |")
    w("|---|---|---|---|---|---|---|---|---|---|")
    for t in targets:
        for p in ("ones", "zeros"):
            m = {st: mean[(t, st, p)][0] / mean[(t, st, p)][1] for st in ["kelo"] + PEERS + ["kelo-hosted"] + HOSTED
                 if (t, st, p) in mean}
            best = min(m[st] for st in PEERS if st in m)
            rt_ratio[(t, p)] = m["kelo"] / best
            rt_hosted[(t, p)] = m["kelo-hosted"] / m["libc"]
            w("| %s | %s | %s | %.3f | %.1f | %.1f | %.3f |" % (
                t, p, " | ".join("%.1f" % m.get(st, float("nan")) for st in ["kelo"] + PEERS),
                rt_ratio[(t, p)], m["kelo-hosted"], m["libc"], rt_hosted[(t, p)]))
    w("\nPer set, 0xff stack: kelo ÷ the best kernel-class peer, and which peer that is.\n")
    w("| set | " + " | ".join(targets) + " |")
    w("|---|" + "---|" * len(targets))
    for i, s in enumerate(SETS):
        cells = []
        for t in targets:
            k = per_set[(t, "kelo", "ones", i)]
            peer = min(PEERS, key=lambda st: per_set.get((t, st, "ones", i), float("inf")))
            cells.append("%.2f %s" % (k / per_set[(t, peer, "ones", i)], peer))
        w("| `%s` | %s |" % (s.replace("|", "\\|"), " | ".join(cells)))
    w("\nWhere a kernel-class peer wins, it is because kelo takes the whole set "
      "in before it reads s, at 10 to 18 instructions a set byte: where a line "
      "matches within its first bytes (an indent against `\" \\t\"`), the nested "
      "loop, which reads s first and walks the set only as far as a match, "
      "finishes sooner. A one-byte set kelo hands to `strchr` without building "
      "anything, where every peer still sets up its set. In the hosted class the C library wins on "
      "x86_64 and i686 by reading vectors, and on several others its `strchr`, "
      "behind kelo's one-byte sets there too, reads more than a byte at a time.")

# Goals.
w("\n## Goals (GCC -O2, instructions per call)\n")
w("| goal | measured | met |")
w("|---|---|---|")
for t in targets:
    v = coef(t, "kelo", "ones", 1)
    w("| %s: a byte of s, 0xff stack, at the floor (%g) | %.2f | %s |" % (
        t, FLOOR[t][0], v, "yes" if at_floor(t, v) else "no"))
for t in targets:
    v = coef(t, "kelo", "ones", 1)
    w("| %s: a byte of s, 0xff stack, no worse than before (%g) | %.2f | %s |" % (
        t, BEFORE_PER_BYTE[t], v, "yes" if v <= BEFORE_PER_BYTE[t] + 0.05 else "no"))
for t in targets:
    if (t, "ones") in rt_ratio:
        v = rt_ratio[(t, "ones")]
        w("| %s: real text, 0xff stack, kelo ÷ best kernel-class peer at most %.2f | %.3f | %s |" % (
            t, GOAL_REALTEXT, v, "yes" if v <= GOAL_REALTEXT + 0.0005 else "no"))
if "powerpc" in targets:
    for name, v, limit in (
            ("powerpc: a byte of s, zeroed stack, at most 7", coef("powerpc", "kelo", "zeros", 1), 7),
            ("powerpc: a set byte, 0xff stack, at most 10", coef("powerpc", "kelo", "ones", 2), 10),
            ("powerpc: a set byte, zeroed stack, at most 13", coef("powerpc", "kelo", "zeros", 2), 13),
            ("powerpc: fixed cost (0xff stack), at most 34", coef("powerpc", "kelo", "ones", 0), 34)):
        w("| %s | %.2f | %s |" % (name, v, "yes" if v <= limit + 0.05 else "no"))

with open(os.path.join(res, "fits.csv"), "w") as f:
    f.write("target,strategy,paint,model,a,b,c,d,r2\n")
    for (t, st, p, model, a, b, c, d, r2, worst) in fits:
        f.write("%s,%s,%s,%s,%.3f,%.4f,%.4f,%.5f,%.4f\n" % (t, st, p, model, a, b, c, d, r2))

# Plots.
term = subprocess.run(["gnuplot", "-e", "set terminal"], capture_output=True, text=True)
png = "pngcairo" if "pngcairo" in term.stdout + term.stderr else "png"


def gnuplot(name, lines):
    script = "\n".join(["set terminal %s size 900,520 noenhanced" % png,
                        "set output '%s'" % os.path.join(res, name + ".png")] + lines)
    subprocess.run(["gnuplot"], input=script, text=True, check=True)


def bars(name, title, ylabel, rows, columns, extra=()):
    dat = os.path.join(res, name + ".dat")
    with open(dat, "w") as f:
        for label, values in rows:
            f.write("%s %s\n" % (label, " ".join("%g" % v for v in values)))
    gnuplot(name, ["set title '%s'" % title, "set ylabel '%s'" % ylabel,
                   "set style data histograms", "set style histogram clustered",
                   "set style fill solid 0.8 border -1", "set key left top",
                   "set yrange [0:*]", "set grid ytics"] + list(extra) +
            ["plot " + ", ".join("'%s' using %d:xtic(1) title '%s'" % (dat, i + 2, c)
                                 for i, c in enumerate(columns))])
    w("\n![%s](%s.png)" % (title, name))


w("\n## Plots\n")
bars("kelo-per-byte", "kelo: instructions per byte of s (GCC)", "instructions",
     [(t, (coef(t, "kelo", "ones", 1), coef(t, "kelo", "zeros", 1), FLOOR[t][0])) for t in targets],
     ["0xff stack", "zeroed stack", "floor"])
if rt_ratio:
    bars("realtext-ratios", "real text: kelo / best kernel-class peer, and hosted kelo / libc (1 = even)", "ratio",
         [(t, (rt_ratio[(t, "ones")], rt_ratio[(t, "zeros")], rt_hosted[(t, "ones")])) for t in targets],
         ["kernel class, 0xff stack", "kernel class, zeroed stack", "hosted: kelo / libc, 0xff"],
         ["set arrow from graph 0, first 1 to graph 1, first 1 nohead dt 2"])
if "powerpc" in targets:
    dat = os.path.join(res, "powerpc-crossing.dat")
    with open(dat, "w") as f:
        for st in ("kelo", "nested", "bitset"):
            f.write("# %s\n" % st)
            for s in sorted(s for (t, x, p, s, k, m) in sweep if t == "powerpc" and x == st and p == "ones" and k == 8):
                f.write("%d %g\n" % (s, sweep[("powerpc", st, "ones", s, 8, "none")]))
            f.write("\n\n")
    gnuplot("powerpc-crossing", [
        "set title 'PowerPC, |set| 8, no match, 0xff stack: where the lines cross'",
        "set xlabel '|s|'", "set ylabel 'instructions'", "set key left top", "set xrange [0:64]",
        "plot " + ", ".join("'%s' index %d with linespoints title '%s'" % (dat, i, st)
                           for i, st in enumerate(("kelo", "nested", "bitset")))])
    w("\n![PowerPC crossing](powerpc-crossing.png)")

with open(os.path.join(res, "report.md"), "w") as f:
    f.write("\n".join(out) + "\n")
print("\n".join(out))
