#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Proves kelons_strpbrk's contract (strpbrk_proof.c) with CBMC, on the
# routine's own source as built: compiled after sys/kelo/prelude.h, with its
# __asm__ statements dropped, once each is seen to have an empty template
# (the file-scope .ident directive, which emits no code, excepted).
# Usage: prove.sh SRC NAME=VALUE...  with arch (a line of cmake/arches.cmake,
#   whose CBMC column is the data model), case
#   (0 valid strings, 1 null arguments, 2 empty set, 3 full set in any
#   order with set repeats, 4 in ascending order), s and set
#   (the bounds), and optionally reach=N (the run must reach outcome N),
#   plant=NAME (a fault of tests/proof/plants, which the proof must catch
#   with the property expected there), limit (seconds, default 600),
#   trace=FILE (where a failing run leaves CBMC's log and counterexample).
# CBMC runs on the host where it is Debian 13's (6.x), else in the Debian 13
# root of the kernel cache (tools/kernels.sh root 13).
set -u
src=$1
shift
arch=x86_64 case=0 s=4 set=4 reach=0 plant="" limit=600
for arg; do declare -- "$arg"; done
what="$arch, s <= $s, set <= $set, case $case${plant:+, plant $plant}"
[ "$reach" = 0 ] || what+=", reach $reach"
routine=common/lib/libc/string/strpbrk.cpp

# Every asm statement must emit nothing for the checker to drop it.
bad=$(grep -n '__asm__(' "$src/$routine" | grep -v -E '__asm__\(""' |
	grep -v -E '^[0-9]+:__asm__\("\.ident \\"\$Kelo: [^"]*\$\\""\);$')
[ -z "$bad" ] || { echo "FAILED: $what: an __asm__ with a template the checker would drop: $bad"; exit 1; }

# CBMC 6: the host's, else the Debian 13 root's, which sees only the cache.
run=() tmpdir=${TMPDIR:-/tmp}
if ! cbmc --version 2>/dev/null | grep -q -E '^6\.'; then
	run=(bash "$src/tools/debian.sh" 13)
	"${run[@]}" cbmc --version >/dev/null 2>&1 ||
		{ echo "FAILED: $what: no Debian 13 root with cbmc: run tools/kernels.sh root 13"; exit 1; }
	tmpdir=${KELO_KERNEL_CACHE:-${XDG_CACHE_HOME:-~/.cache}/kelo/linux}/tmp
	mkdir -p "$tmpdir"
fi
tmp=$(mktemp -d -p "$tmpdir")
trap 'rm -rf "$tmp"' EXIT
(cd "$src" && cp --parents "$routine" sys/kelo/prelude.h sys/lib/libkern/libkern.h \
	sys/sys/common_int_types.h tests/proof/strpbrk_proof.c "$tmp/")
if [ -n "$plant" ]; then
	edit=$(sed -n "s/^$plant	//p" "$src/tests/proof/plants")
	sed -i -E "$edit" "$tmp/$routine"
	! cmp -s "$src/$routine" "$tmp/$routine" || { echo "FAILED: $what: the plant did not apply"; exit 1; }
fi
line() { grep -n -F "KASSERT($1 != ((void *)0))" "$tmp/$routine" | cut -d: -f1; }
# The unit CBMC compiles: the routine as the build compiles it.
printf '#define __asm__(...)\n#include <kelo/prelude.h>\n#include "%s"\n' "$routine" >"$tmp/unit.cpp"
# The scan and the set take a pass each; the reports' texts, 56 bytes.
case $case in
0) unwind=$(( (s > set ? s : set) + 2 )) ;;
3 | 4) unwind=$((255 + set + 2)) ;;
*) unwind=64 ;;
esac
model=$(bash "$src/tools/arches.sh" --need --words "$arch" CBMC) || { echo "FAILED: $what: no data model"; exit 1; }
model=(--arch $model)
start=$SECONDS
(cd "$tmp" && timeout "$limit" "${run[@]}" sh -c "cd '$tmp' && exec cbmc --cpp11 --z3 ${model[*]} -I sys \
	-DCASE=$case -DS_MAX=$s -DSET_MAX=$set -DREACH=$reach -DLINE_S=$(line s) -DLINE_CHARSET=$(line charset) \
	--unwind $unwind --unwinding-assertions --signed-overflow-check --pointer-overflow-check \
	--conversion-check --undefined-shift-check ${trace:+--trace --trace-hex} tests/proof/strpbrk_proof.c unit.cpp") >"$tmp/log" 2>&1
status=$?
took=$((SECONDS - start))
failed=$(grep -E ': FAILURE$' "$tmp/log" | sed -E 's/^\[[^]]*\] //; s/: FAILURE$//')
props=$(sed -n 's/^\*\* [0-9]* of \([0-9]*\) failed.*/\1/p' "$tmp/log")
if [ $status -eq 124 ]; then
	echo "FAILED: $what: no verdict within $limit s"
	exit 1
elif [ $status -ne 0 ] && [ $status -ne 10 ]; then
	tail -n 20 "$tmp/log"
	echo "FAILED: $what: cbmc exited $status"
	exit 1
fi
# A plant or a reach run passes only if the property named fails.
expect=""
[ -n "$plant" ] && expect=$(sed -n "s/^# $plant: //p" "$src/tests/proof/plants")
[ "$reach" = 0 ] || expect=reach
[ -z "${trace:-}" ] || cp "$tmp/log" "$trace"
if [ -n "$expect" ]; then
	if grep -q -F "$expect" <<<"$failed"; then
		echo "ok: $what: fails as it must, in $took s: $(grep -m 1 -F "$expect" <<<"$failed")"
		exit 0
	fi
	echo "${failed:-nothing failed}" | head -n 5
	echo "FAILED: $what: the proof did not fail on: $expect"
	exit 1
fi
if [ $status -ne 0 ]; then
	sed -n '/^Counterexample:/,$p' "$tmp/log" | head -n 60
	echo "FAILED: $what: $(head -n 1 <<<"$failed")"
	exit 1
fi
echo "covered: proof: $what: $props properties proven in $took s (cbmc, z3)"
