#!/usr/bin/env python3
"""Turns the raw counts and timings in RESULTS into fits, break-evens, goals,
plots and a markdown report (RESULTS/report.md)."""
import csv
import math
import os
import subprocess
import sys

res = sys.argv[1]
STRATEGIES = ["kelo", "nested", "bitset", "table", "libc", "plain"]
PEERS = ["nested", "bitset", "table", "libc"]  # plain is our own, untuned
PAINTS = ["ones", "zeros", "random"]


def load(name):
    path = os.path.join(res, name)
    if not os.path.exists(path):
        return []
    with open(path) as f:
        return list(csv.DictReader(f))


def key(r):
    return (r["strategy"], r["paint"], int(r["slen"]), int(r["setlen"]), r["match"])


def table(rows, field):
    return {key(r): float(r[field]) for r in rows}


def solve3(m, v):
    """Gaussian elimination on a 3x3 system."""
    a = [row[:] + [x] for row, x in zip(m, v)]
    for i in range(3):
        p = max(range(i, 3), key=lambda r: abs(a[r][i]))
        a[i], a[p] = a[p], a[i]
        for r in range(3):
            if r != i and a[i][i]:
                f = a[r][i] / a[i][i]
                a[r] = [x - f * y for x, y in zip(a[r], a[i])]
    return [a[i][3] / a[i][i] for i in range(3)]


def fit(data, strategy, paint):
    """cost ~ a + b|s| + c|set| over the no-match cells with |set| in 2..64."""
    pts = [(s, k, v) for (st, p, s, k, m), v in data.items()
           if st == strategy and p == paint and m == "none" and 2 <= k <= 64]
    if len(pts) < 3:
        return None
    xs = [(1.0, s, k) for s, k, _ in pts]
    ys = [v for _, _, v in pts]
    m = [[sum(x[i] * x[j] for x in xs) for j in range(3)] for i in range(3)]
    v = [sum(x[i] * y for x, y in zip(xs, ys)) for i in range(3)]
    a, b, c = solve3(m, v)
    mean = sum(ys) / len(ys)
    ss = sum((y - mean) ** 2 for y in ys)
    se = sum((y - (a + b * x[1] + c * x[2])) ** 2 for x, y in zip(xs, ys))
    return a, b, c, 1 - se / ss if ss else 1.0


def breakeven(f_ours, f_peer, k):
    """The |s| from which ours costs no more than the peer, by the fits."""
    a1, b1, c1, _ = f_ours
    a2, b2, c2, _ = f_peer
    gap = (a1 - a2) + (c1 - c2) * k  # ours minus peer at |s| = 0
    slope = b1 - b2
    if gap <= 0 and slope <= 0:
        return "always"
    if gap > 0 and slope >= 0:
        return "never"
    x = -gap / slope
    return "from %.0f" % max(x, 0) if slope < 0 else "up to %.0f" % x


def geomean(xs):
    return math.exp(sum(math.log(x) for x in xs) / len(xs)) if xs else float("nan")


def small_calls_ratio(data, paint, shortest=0):
    """Ours over the best peer, geometric mean over |s| <= 64, |set| <= 8."""
    ratios = []
    for (st, p, s, k, m), v in data.items():
        if st != "kelo" or p != paint or s > 64 or k > 8 or s < shortest:
            continue
        best = min(data[(peer, p, s, k, m)] for peer in PEERS)
        ratios.append(v / best)
    return geomean(ratios)


def counts(name):
    rows = load(name)
    if not rows:
        return {}
    empty = float(rows[0]["count"])
    return {key(r): float(r["count"]) - empty for r in rows[1:]}


ppc = counts("ppc-counts.csv")
host = counts("host-counts.csv")
ns = table(load("host-timings.csv"), "ns")
sizes = {(r["target"], r["strategy"]): r["bytes"] for r in load("text-sizes.csv")}

out = []
w = out.append
w("# libkelo benchmark report\n")
w("Exact instruction counts per call (PowerPC: executed guest instructions "
  "under `qemu-ppc -singlestep`; x86_64: callgrind), the empty bracket "
  "subtracted, and host timings (Google Benchmark, median of repetitions, "
  "pinned to one CPU). Strategies: `kelo` is `kelons_strpbrk` as linked "
  "from `libkelo.a` (a one-byte set goes to the stand-in `kelons_strchr`); "
  "`nested` walks the set for each byte; `bitset` clears a 256-bit set "
  "each call; `table` clears a 256-byte table each call, marks NUL and "
  "scans unrolled; `libc` is the C library's `strpbrk`, a black box. Stack "
  "paints: `ones` (0xff: stale `inv` entries lie past `idx`), `zeros` (they "
  "all name slot 0), `random`.\n")
for line in open(os.path.join(res, "determinism.txt")) if os.path.exists(os.path.join(res, "determinism.txt")) else []:
    w(line.rstrip() + "\n")

fits = []
for target, data in (("powerpc", ppc), ("x86_64", host)):
    if not data:
        continue
    w("\n## %s: fits, instructions ~ a + b|s| + c|set|\n" % target)
    w("Over the no-match cells with |set| from 2 to 64 (a one-byte set is "
      "`strchr`'s business).\n")
    w("| strategy | paint | a (fixed) | b (per byte of s) | c (per set byte) | R² | .text bytes |")
    w("|---|---|---|---|---|---|---|")
    for st in STRATEGIES:
        for p in PAINTS:
            f = fit(data, st, p)
            if f:
                fits.append((target, st, p) + f)
                w("| %s | %s | %.1f | %.2f | %.2f | %.3f | %s |" % (
                    st, p, f[0], f[1], f[2], f[3], sizes.get((target, st), "?")))
    w("\n### %s: break-even |s| of kelo against each peer (by the fits)\n" % target)
    w("| paint | peer | " + " | ".join("\\|set\\| %d" % k for k in (2, 4, 8, 16, 32, 64)) + " |")
    w("|---|---|" + "---|" * 6)
    for p in ("ones", "zeros"):
        fo = fit(data, "kelo", p)
        for peer in PEERS:
            fp = fit(data, peer, p)
            if fo and fp:
                w("| %s | %s | %s |" % (p, peer, " | ".join(
                    breakeven(fo, fp, k) for k in (2, 4, 8, 16, 32, 64))))
    w("\n### %s: kelo over the best peer, geometric mean over |s| <= 64 and |set| <= 8\n" % target)
    w("The set is taken in whole before s is read, so with |s| of 0 or 1 "
      "the nested loop, which reads s first, always wins; the second figure "
      "leaves those cells out.\n")
    for p in PAINTS:
        w("- %s: %.3f (|s| >= 4: %.3f)" % (p, small_calls_ratio(data, p), small_calls_ratio(data, p, 4)))

if ns:
    w("\n## x86_64 timings: kelo over the best peer, geometric mean over |s| <= 64 and |set| <= 8\n")
    for p in PAINTS:
        w("- %s: %.3f (|s| >= 4: %.3f)" % (p, small_calls_ratio(ns, p), small_calls_ratio(ns, p, 4)))

# The goals, as measured (PowerPC, GCC).
def fitted(st, p, i):
    for f in fits:
        if f[0] == "powerpc" and f[1] == st and f[2] == p:
            return f[3 + i]
    return float("nan")


if ppc:
    g = []
    g.append(("scan of s, no match, 0xff stack: <= 4.5 per byte", fitted("kelo", "ones", 1), 4.5))
    g.append(("scan of s, no match, zeroed stack: <= 8.5 per byte", fitted("kelo", "zeros", 1), 8.5))
    g.append(("building the set, 0xff stack: <= 10 per set byte", fitted("kelo", "ones", 2), 10))
    g.append(("building the set, zeroed stack: <= 13 per set byte", fitted("kelo", "zeros", 2), 13))
    g.append(("fixed cost (0xff stack): <= 40", fitted("kelo", "ones", 0), 40))
    g.append(("|s| <= 64, |set| <= 8, 0xff stack: <= 0.85 x best peer", small_calls_ratio(ppc, "ones"), 0.85))
    g.append(("|s| <= 64, |set| <= 8, zeroed stack: <= 1.0 x best peer", small_calls_ratio(ppc, "zeros"), 1.0))
    try:
        ratio = float(sizes[("powerpc", "kelo")]) / float(sizes[("powerpc", "plain")])
    except (KeyError, ValueError):
        ratio = float("nan")
    g.append((".text (with its out-of-line short paths) at most twice the plain loops'", ratio, 2.0))
    w("\n## Goals (PowerPC, GCC -O2, instructions per call)\n")
    w("| goal | measured | met |")
    w("|---|---|---|")
    for name, v, limit in g:
        w("| %s | %.2f | %s |" % (name.replace("|", "\\|"), v, "yes" if v <= limit else "no"))

with open(os.path.join(res, "fits.csv"), "w") as f:
    f.write("target,strategy,paint,a,b,c,r2\n")
    for row in fits:
        f.write("%s,%s,%s,%.3f,%.4f,%.4f,%.4f\n" % row)


def plot(name, title, ylabel, data, xfield, fixed, paint):
    """One line per strategy: cost against |s| (fixed |set|) or |set|."""
    dat = os.path.join(res, name + ".dat")
    with open(dat, "w") as f:
        for st in STRATEGIES:
            f.write("# %s\n" % st)
            pts = sorted((s if xfield == "s" else k, v) for (t, p, s, k, m), v in data.items()
                         if t == st and p == paint and m == "none"
                         and (k == fixed if xfield == "s" else s == fixed) and (s if xfield == "s" else k) > 0)
            for x, v in pts:
                f.write("%d %g\n" % (x, v))
            f.write("\n\n")
    script = "\n".join([
        "set terminal pngcairo size 900,560" if has_cairo else "set terminal png size 900,560",
        "set output '%s'" % os.path.join(res, name + ".png"),
        "set title '%s'" % title, "set logscale xy", "set key left top",
        "set xlabel '%s'" % ("|s|" if xfield == "s" else "|set|"), "set ylabel '%s'" % ylabel,
        "plot " + ", ".join("'%s' index %d with linespoints title '%s'" % (dat, i, st)
                           for i, st in enumerate(STRATEGIES)),
    ])
    subprocess.run(["gnuplot"], input=script, text=True, check=True)
    w("\n![%s](%s.png)" % (title, name))


has_cairo = "pngcairo" in subprocess.run(["gnuplot", "-e", "set terminal"], capture_output=True, text=True).stdout + \
    subprocess.run(["gnuplot", "-e", "set terminal"], capture_output=True, text=True).stderr
w("\n## Plots\n")
for p in ("ones", "zeros"):
    if ppc:
        plot("ppc-s-%s" % p, "PowerPC, |set| 8, no match, %s stack" % p, "instructions", ppc, "s", 8, p)
        plot("ppc-set-%s" % p, "PowerPC, |s| 64, no match, %s stack" % p, "instructions", ppc, "set", 64, p)
if ns:
    plot("host-s-ones", "x86_64, |set| 8, no match, ones stack", "ns per call", ns, "s", 8, "ones")

with open(os.path.join(res, "report.md"), "w") as f:
    f.write("\n".join(out) + "\n")
print("\n".join(out))
