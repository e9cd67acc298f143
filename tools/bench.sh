#!/usr/bin/env bash
# make bench: builds the drivers, measures the grid on both targets, and
# writes bench/results/ (CSV, report.md, PNG plots), then prints the report.
set -eu
out=bench/results
mkdir -p "$out"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
ppc=build/powerpc-gcc host=build/x86_64-gcc

for p in powerpc-gcc x86_64-gcc; do
	bash tools/build.sh "$p" >/dev/null
done
cmake $host >/dev/null # finds Google Benchmark if it came after the first configure
cmake --build $ppc --target bench_count -j "$(nproc)" >/dev/null
cmake --build $host --target bench_count bench_timing -j "$(nproc)" >/dev/null

echo "== checking every strategy against the plain definition"
qemu-ppc $ppc/bench/bench_count check
$host/bench/bench_count check

# Counts the instructions qemu executes from mark_begin up to mark_end.
between_markers() {
	mawk '/ mark_begin$/ {on = 1; n = 0} / mark_end$/ {if (on) print n; on = 0} on {n++}'
}
with_counts() { # with_counts CELLS COUNTS: the cells with a count column
	paste -d, "$1" <(echo count; cat "$2")
}

echo "== PowerPC: exact instruction counts (qemu-ppc -singlestep)"
qemu-ppc -singlestep -d exec,nochain $ppc/bench/bench_count qemu 2>&1 >"$tmp/cells" |
	between_markers >"$tmp/counts"
with_counts "$tmp/cells" "$tmp/counts" >"$out/ppc-counts.csv"
echo "cells: $(($(wc -l <"$out/ppc-counts.csv") - 2)) (plus the empty bracket)"

# The same cells again in another environment, whose size moves the stack.
padding=$(printf '%4000s' | tr ' ' x)
env -i KELO_PADDING="$padding" qemu-ppc -singlestep -d exec,nochain \
	$ppc/bench/bench_count qemu kelo random 2>&1 >"$tmp/cells2" |
	between_markers >"$tmp/counts2"
with_counts "$tmp/cells2" "$tmp/counts2" | tail -n +3 >"$tmp/again"
grep '^kelo,random,' "$out/ppc-counts.csv" >"$tmp/first"
if cmp -s "$tmp/first" "$tmp/again"; then
	echo "Determinism: the $(wc -l <"$tmp/again") kelo cells with the random paint, run again with a 4000-byte larger environment, gave identical counts." >"$out/determinism.txt"
else
	echo "Determinism: FAILED, the repeated counts differ." >"$out/determinism.txt"
fi
cat "$out/determinism.txt"

echo "== x86_64: instruction counts (callgrind)"
valgrind --tool=callgrind --collect-atstart=no --combine-dumps=yes \
	--callgrind-out-file="$tmp/callgrind.out" $host/bench/bench_count callgrind \
	>"$tmp/cells" 2>"$tmp/valgrind.log"
awk '/^totals:/ {print $2}' "$tmp/callgrind.out" | head -n $(($(wc -l <"$tmp/cells") - 1)) >"$tmp/counts"
with_counts "$tmp/cells" "$tmp/counts" >"$out/host-counts.csv"

echo "== x86_64: timings (Google Benchmark, pinned to one CPU)"
cpu=$(($(nproc) - 1))
taskset -c $cpu $host/bench/bench_timing --benchmark_repetitions=5 \
	--benchmark_report_aggregates_only=true --benchmark_min_time=0.005 \
	--benchmark_format=csv 2>/dev/null >"$tmp/timing.csv"
{
	echo "strategy,paint,slen,setlen,match,ns"
	grep '_median"' "$tmp/timing.csv" | sed -E 's/^"([^"]*)_median",[^,]*,[^,]*,([^,]*),.*/\1,\2/' | tr / ,
} >"$out/host-timings.csv"
echo "timed cells: $(($(wc -l <"$out/host-timings.csv") - 1))"

# .text bytes of each strategy: its function; for kelo, every function in
# libkelo.a (the routine and its out-of-line short paths).
size_of() { # size_of NM FILE SYMBOL
	local hex
	hex=$("$1" -S --defined-only "$2" 2>/dev/null | awk -v s="$3" '$NF == s && NF == 4 {print $2; exit}')
	[ -z "$hex" ] || echo $((16#$hex))
}
code_of() { # code_of NM ARCHIVE
	local n=0 hex
	for hex in $("$1" -S --defined-only "$2" | awk 'NF == 4 && $3 ~ /^[Tt]$/ {print $2}'); do
		n=$((n + 16#$hex))
	done
	echo $n
}
{
	echo "target,strategy,bytes"
	for t in powerpc x86_64; do
		if [ $t = powerpc ]; then nm=powerpc-linux-gnu-nm dir=$ppc; else nm=nm dir=$host; fi
		echo "$t,kelo,$(code_of $nm $dir/lib/libkelo/libkelo.a)"
		for peer in nested bitset table; do
			echo "$t,$peer,$(size_of $nm $dir/bench/libkelo_peers.a peer_$peer)"
		done
		echo "$t,plain,$(size_of $nm $dir/bench/libkelo_peers.a plain_loops)"
		libc=$(size_of $nm $dir/bench/bench_count strpbrk)
		echo "$t,libc,${libc:-n/a}"
	done
} >"$out/text-sizes.csv"

python3 bench/analyze.py "$out" >/dev/null
echo
cat "$out/report.md"
