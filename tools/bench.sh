#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# make bench: builds the drivers, takes exact instruction counts on every
# architecture (qemu-user, one instruction a block), host timings, then
# writes bench/results/ (CSV, report.md, PNG plots) and prints the report.
set -eu
out=bench/results
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
mkdir -p "$out"

# name triplet emulator, from the architecture table; the native one too is
# counted under its emulator, with every feature its C library may pick.
mapfile -t arches < <(bash tools/arches.sh)
emulator() { [ "$2" = - ] && echo "qemu-$1 -cpu max" || echo "$2"; }
# The host's line (no emulator) is also timed; the first target's counts
# are taken twice.
host=$(bash tools/arches.sh | awk '$3 == "-" {print $1; exit}')
read -r first _ first_qemu <<<"${arches[0]}"

# The real text: a fixed rule over headers and sources that the build's own
# packages install (libc6-dev, googletest), so a run can be repeated.
text_files=(/usr/include/stdio.h /usr/include/stdlib.h /usr/include/string.h
	/usr/src/googletest/googletest/src/gtest-port.cc)
awk 'NF' "${text_files[@]}" | head -n 2400 >"$tmp/text"
echo "== real text: $(wc -l <"$tmp/text") non-empty lines of ${text_files[*]}"

echo "== building the drivers for ${#arches[@]} architectures, GCC and Clang"
presets=()
for line in "${arches[@]}"; do
	read -r name _ <<<"$line"
	presets+=("$name-gcc" "$name-clang")
done
bash tools/build.sh "${presets[@]}" >/dev/null
cmake "build/$host-gcc" >/dev/null # finds Google Benchmark if it came later
pids=()
for p in "${presets[@]}"; do
	cmake --build "build/$p" --target bench_count -j 4 >"build/$p.bench.log" 2>&1 &
	pids+=($!)
done
for i in "${!pids[@]}"; do
	wait "${pids[$i]}" || { cat "build/${presets[$i]}.bench.log"; exit 1; }
done
cmake --build "build/$host-gcc" --target bench_timing -j "$(nproc)" >/dev/null

# One guest instruction a translation block, by the name this QEMU takes
# (-one-insn-per-tb from QEMU 8.1 on).
step=-singlestep
qemu-$host -h 2>/dev/null | grep -q -e '^-one-insn-per-tb' && step=-one-insn-per-tb

# counted EMULATOR BINARY ARGS...: the program's CSV with a count column,
# the instructions from the start of mark_begin to the start of mark_end.
counted() {
	local qemu=$1 bin=$2 begin end cells counts
	shift 2
	cells=$(mktemp -p "$tmp") counts=$(mktemp -p "$tmp")
	read -r begin end < <($qemu "$bin" markers)
	$qemu $step -d exec,nochain "$bin" "$@" 2>&1 >"$cells" |
		mawk -v b="$begin" -v e="$end" '$1 == "Trace" {
			split($4, f, "/"); pc = f[2]; sub(/^0+/, "", pc)
			if (pc == b) { on = 1; n = 0 } else if (pc == e) { if (on) print n; on = 0 }
			if (on) n++ }' >"$counts"
	paste -d, "$cells" <(echo count; cat "$counts")
	rm -f "$cells" "$counts"
}

measure() { # measure NAME EMULATOR: every measurement of one architecture
	set -o pipefail
	local name=$1 qemu=$2 gcc=build/$1-gcc/bench/bench_count
	local clang=build/$1-clang/bench/bench_count t0=$SECONDS
	$qemu "$gcc" check "$tmp/text" | sed "s/^/$name: /"
	counted "$qemu" "$gcc" grid >"$tmp/$name.grid"
	counted "$qemu" "$clang" grid kelo >"$tmp/$name.clang"
	counted "$qemu" "$gcc" sweep >"$tmp/$name.sweep"
	counted "$qemu" "$gcc" realtext "$tmp/text" >"$tmp/$name.text"
	echo "$name: $(($(wc -l <"$tmp/$name.grid") - 2)) grid cells, $(($(wc -l <"$tmp/$name.sweep") - 2)) sweep cells, $(($(wc -l <"$tmp/$name.text") - 2)) real-text runs in $((SECONDS - t0)) s"
}

echo "== exact instruction counts, one emulator a core"
pids=()
for line in "${arches[@]}"; do
	read -r name _ qemu <<<"$line"
	measure "$name" "$(emulator "$name" "$qemu")" &
	pids+=($!)
done
for pid in "${pids[@]}"; do
	wait "$pid" || { echo "a measurement failed"; exit 1; }
done

# One file each, a target (and compiler) column in front.
gather() { # gather SUFFIX HEADER [COMPILER]
	echo "$2"
	for line in "${arches[@]}"; do
		read -r name _ <<<"$line"
		tail -n +2 "$tmp/$name.$1" | sed "s/^/$name,${3:+$3,}/"
	done
}
{
	gather grid "target,compiler,strategy,paint,slen,setlen,match,count" gcc
	gather clang "" clang | tail -n +2
} >"$out/counts.csv"
gather sweep "target,strategy,paint,slen,setlen,match,count" >"$out/sweep.csv"
gather text "target,strategy,class,paint,set,calls,count" >"$out/realtext-runs.csv"
echo "counted: $(grep -c -v -e ',empty,' -e '^target' "$out/counts.csv") grid cells, $(grep -c -v -e ',empty,' -e '^target' "$out/sweep.csv") sweep cells"

# The same cells again in another environment, whose size moves the stack.
padding=$(printf '%4000s' | tr ' ' x)
env -i KELO_PADDING="$padding" PATH="$PATH" bash -c "$(declare -f counted); tmp=$tmp step=$step; counted '$(emulator "$first" "$first_qemu")' build/$first-gcc/bench/bench_count grid kelo random" |
	tail -n +3 >"$tmp/again"
grep "^$first,gcc,kelo,random," "$out/counts.csv" | cut -d, -f3- >"$tmp/first"
if cmp -s "$tmp/first" "$tmp/again"; then
	echo "Determinism: the $(wc -l <"$tmp/again") $first kelo cells with the random paint, run again with a 4000-byte larger environment, gave identical counts." >"$out/determinism.txt"
else
	echo "Determinism: FAILED, the repeated counts differ." >"$out/determinism.txt"
fi
cat "$out/determinism.txt"

echo "== $host: timings (Google Benchmark, pinned to one CPU)"
cpu=$(($(nproc) - 1))
taskset -c $cpu "build/$host-gcc/bench/bench_timing" --benchmark_repetitions=5 \
	--benchmark_report_aggregates_only=true --benchmark_min_time=0.005 \
	--benchmark_format=csv 2>/dev/null >"$tmp/timing.csv"
{
	echo "strategy,paint,slen,setlen,match,ns"
	grep '_median"' "$tmp/timing.csv" | sed -E 's/^"([^"]*)_median",[^,]*,[^,]*,([^,]*),.*/\1,\2/' | tr / ,
} >"$out/host-timings.csv"
echo "timed cells: $(($(wc -l <"$out/host-timings.csv") - 1))"

# .text bytes of each strategy: its function; for kelo, all the code in
# its archive (the routine and its out-of-line short paths): the kernel
# archive for kelo, libkelo.a for kelo-hosted.
. tests/object/elf.sh
size_of() { # size_of NM FILE SYMBOL
	local hex
	hex=$("$1" -S --defined-only "$2" 2>/dev/null | awk -v s="$3" '$NF == s && NF == 4 {print $2; exit}')
	[ -z "$hex" ] || echo $((16#$hex))
}
{
	echo "target,strategy,bytes"
	for line in "${arches[@]}"; do
		read -r t triplet _ <<<"$line"
		nm=$triplet-nm dir=build/$t-gcc
		echo "$t,kelo,$(code_bytes "$triplet-readelf" $dir/lib/libkelo/kernel/libkelo.a)"
		echo "$t,kelo-clang,$(code_bytes "$triplet-readelf" build/$t-clang/lib/libkelo/kernel/libkelo.a)"
		echo "$t,kelo-hosted,$(code_bytes "$triplet-readelf" $dir/lib/libkelo/libkelo.a)"
		for peer in nested bitset table; do
			echo "$t,$peer,$(size_of "$nm" $dir/bench/libkelo_peers.a peer_$peer)"
		done
		echo "$t,plain,$(size_of "$nm" $dir/bench/libkelo_peers.a plain_loops)"
		libc=$(size_of "$nm" $dir/bench/bench_count strpbrk)
		echo "$t,libc,${libc:-n/a}"
	done
} >"$out/text-sizes.csv"

rm -f "$out"/ppc-*.csv "$out"/host-counts.csv "$out"/*.dat "$out"/*.png
python3 bench/analyze.py "$out" >/dev/null
echo
cat "$out/report.md"
