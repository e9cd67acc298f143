#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Proves kelons_strpbrk's contract (strpbrk_proof.c) with CBMC, on the
# routine's own source as built: compiled after sys/kelo/prelude.h, with its
# __asm__ statements dropped, once each is seen to have an empty template
# (the file-scope .ident directive, which emits no code, excepted).
# Usage: prove.sh SRC NAME=VALUE...  with arch (a line of cmake/arches.cmake,
#   whose CBMC column is the data model), case
#   (0 valid strings, 1 null arguments, 2 empty set, 3 full set in any
#   order with set repeats, 4 in ascending order, 5 valid strings with s of
#   any length, by the loops' contracts in loops.json, 6 as 5 and null
#   results for s of at most s bytes), s and set
#   (the bounds; case 5 unrolls the set's loop to set unless contracts=both
#   replaces it too), and optionally reach=N (the run must reach outcome N),
#   plant=NAME (a fault of tests/proof/plants, which the proof must catch
#   with the property expected there; an invariant-* plant edits
#   loops.json instead of the routine), limit (CPU seconds of each
#   tool, default 900: a budget a busy machine does not shrink, six times
#   the 146 s of the dearest run, powerpc s <= 4 set <= 8, measured with
#   every core busy), wall (a backstop against a hang, in seconds, default
#   three times limit),
#   trace=FILE (where a failing run leaves CBMC's log and counterexample),
#   rounds=N (a plant's run: the set's loop unwound N times, with no
#   unwinding assertion, as a counterexample within N rounds is one all the
#   same).
# Each verdict reached is recorded under KELO_PROOF_RECORDS (default the
# kernel cache's proofs/), keyed by every input, the checker's and the
# solver's versions among them, and a recorded verdict is given again, and
# says so, instead of the same proof repeated: CBMC's verdict on the same
# inputs is the same. KELO_PROOF_REUSE=0 (make prove) proves afresh.
# CBMC runs on the host where it is Debian 13's (6.x), else in the Debian 13
# root of the kernel cache (tools/kernels.sh root 13).
set -u
src=$1
shift
args="$*"
arch=x86_64 case=0 s=4 set=4 reach=0 plant="" limit=900 wall="" contracts=scan rounds=""
for arg; do declare -- "$arg"; done
wall=${wall:-$((limit * 3))}
what="$arch, s <= $s, set <= $set, case $case${plant:+, plant $plant}${rounds:+, set loop to $rounds rounds}"
by="the scan's contract"
[ "$contracts" = both ] && by="both loops' contracts"
# Cases 5 and 6 replace loops by their contracts; 3 and 4 are the full set.
by_contracts=false full_set=false
case $case in
3 | 4) full_set=true ;;
5) by_contracts=true what="$arch, s of any length, set <= $set, by $by${plant:+, plant $plant}" ;;
6) by_contracts=true what="$arch, s of any length and null results for s <= $s, set <= $set, by $by${plant:+, plant $plant}" ;;
esac
[ "$reach" = 0 ] || what+=", reach $reach"
routine=common/lib/libc/string/strpbrk.cpp

# Every asm statement must emit nothing for the checker to drop it.
bad=$(grep -n '__asm__(' "$src/$routine" | grep -v -E '__asm__\(""' |
	grep -v -E '^[0-9]+:__asm__\("\.ident \\"\$Kelo: [^"]*\$\\""\);$')
[ -z "$bad" ] || { echo "FAILED: $what: an __asm__ with a template the checker would drop: $bad"; exit 1; }

# CBMC 6: the host's, else the Debian 13 root's, which sees only the cache.
run=() tmpdir=${TMPDIR:-/tmp}
if ! cbmc --version 2>/dev/null | grep -q -E '^6\.'; then
	run=(bash "$src/tools/in-debian.sh" 13)
	"${run[@]}" cbmc --version >/dev/null 2>&1 ||
		{ echo "FAILED: $what: no Debian 13 root with cbmc: run tools/kernels.sh root 13"; exit 1; }
	tmpdir=${KELO_KERNEL_CACHE:-${XDG_CACHE_HOME:-~/.cache}/kelo/linux}/tmp
	mkdir -p "$tmpdir"
fi
tmp=$(mktemp -d -p "$tmpdir")
trap 'rm -rf "$tmp"' EXIT
(cd "$src" && cp --parents "$routine" sys/kelo/prelude.h sys/lib/libkern/libkern.h \
	sys/sys/common_int_types.h tests/proof/strpbrk_proof.c tests/proof/loops.json "$tmp/")
contract=tests/proof/loops.json
# Unless both are replaced, the set's loop (kelons_strpbrk.0) is unrolled.
[ "$contracts" = both ] || sed -i '/"loop_id": "0"/d' "$tmp/$contract"
if [ -n "$plant" ]; then
	edit=$(sed -n "s/^$plant	//p" "$src/tests/proof/plants")
	target=$routine
	[ "${plant#invariant-}" = "$plant" ] || target=$contract
	sed -i -E "$edit" "$tmp/$target"
	! cmp -s "$src/$target" "$tmp/$target" || { echo "FAILED: $what: the plant did not apply"; exit 1; }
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
# A plant or a reach run passes only if the property named fails; a plant
# may fail on another property where the contracts replace the loops.
expect=""
if [ -n "$plant" ]; then
	expect=$(sed -n "s/^# $plant: //p" "$src/tests/proof/plants")
	contracted=$(sed -n "s/^# $plant (contracts): //p" "$src/tests/proof/plants")
	! $by_contracts || expect=${contracted:-$expect}
	full=$(sed -n "s/^# $plant (full set): //p" "$src/tests/proof/plants")
	! $full_set || expect=${full:-$expect}
fi
[ "$reach" = 0 ] || expect=reach
defines="-DCASE=$case -DS_MAX=$s -DSET_MAX=$set -DREACH=$reach -DLINE_S=$(line s) -DLINE_CHARSET=$(line charset)"
[ "$contracts" = both ] && defines+=" -DSET_BY_CONTRACT=1"
unwound="--unwinding-assertions"
[ -z "$rounds" ] || unwound="--unwindset kelons_strpbrk.0:$rounds --no-unwinding-assertions"
checks="--unwind $unwind $unwound --signed-overflow-check --pointer-overflow-check \
	--conversion-check --undefined-shift-check ${trace:+--trace --trace-hex}"
# A reach run stops at its first counterexample, which only the reach
# assertion can give of a correct routine.
# So does a plant's full-set run: past its counterexample, proving the
# properties that hold would cost the quarter of an hour the proof does.
stop=false
[ "$reach" = 0 ] || stop=true
[ -z "$plant" ] || ! $full_set || stop=true
! $stop || checks="--stop-on-fail $checks"
checker=$("${run[@]}" cbmc --version 2>&1 | head -n 1)
smt=$("${run[@]}" z3 --version 2>&1 | head -n 1)
# The verdict's key: the files proven (as planted) by name and content,
# this script and the plants, the arguments that change what is proven,
# the data model and the checker.
records=${KELO_PROOF_RECORDS:-${KELO_KERNEL_CACHE:-${XDG_CACHE_HOME:-~/.cache}/kelo/linux}/proofs}
key=$(bash "$src/tools/key.sh" -C "$tmp" "$routine" sys/kelo/prelude.h sys/lib/libkern/libkern.h \
	sys/sys/common_int_types.h tests/proof/strpbrk_proof.c "$contract" \
	-C "$src" tests/proof/prove.sh tests/proof/plants tools/key.sh -- \
	"$(bash "$src/tools/arches.sh" --words "$arch" CBMC GOTO_CC 2>&1)" \
	"$(sed -E 's/(^| )(limit|wall|trace)=[^ ]*//g' <<<"$args")" "$checker" "$smt")
# One run of a key at a time: one of the same inputs at once (make
# check-debian13 beside make check) waits for the other's verdict.
mkdir -p "$records"
exec {held}>>"$records/$key.lock"
flock "$held"
passed() { # passed LINE: the verdict, said and recorded
	echo "$1"
	printf '%s\t%s\n' "$(date -u +%Y-%m-%dT%H:%MZ)" "$1" >"$records/$key.new" &&
		mv "$records/$key.new" "$records/$key"
	exit 0
}
if [ "${KELO_PROOF_REUSE:-1}" = 1 ] && [ -f "$records/$key" ]; then
	IFS=$'\t' read -r when verdict <"$records/$key"
	echo "$verdict; given again: the same inputs, CBMC $checker and $smt proven at $when"
	exit 0
fi
start=$SECONDS
# budget CMD...: CMD with each process's CPU time limited, and a wall-clock
# backstop; the CPU seconds it took, children and all, into $tmp/cpu.
budget() {
	(
		ulimit -S -t "$limit" && ulimit -H -t $((limit + 10))
		timeout "$wall" "$@"
		rc=$?
		times >"$tmp/times" # not in a pipe, whose subshell has no children
		awk 'NR == 2 {for (i = 1; i <= 2; i++) {split($i, t, /[ms]/); s += t[1] * 60 + t[2]} printf "%d\n", s + 0.5}' "$tmp/times" >"$tmp/cpu"
		exit $rc
	)
}
if $by_contracts; then
	# goto-cc compiles in the model, goto-instrument puts each contract in
	# place of its loop and checks it (entry, step, use), cbmc the rest.
	# An invariant asks __CPROVER_r_ok of any pointer, which is no fault:
	# --no-pointer-primitive-check.
	model=$(bash "$src/tools/arches.sh" --need --words "$arch" GOTO_CC) || { echo "FAILED: $what: no data model"; exit 1; }
	"${run[@]}" sh -c "cd '$tmp' && goto-cc $model -std=c++11 -I sys -c unit.cpp -o unit.o &&
		goto-instrument --show-loops unit.o" >"$tmp/loops" 2>&1 ||
		{ tail -n 5 "$tmp/loops"; echo "FAILED: $what: goto-cc"; exit 1; }
	# Each contract names its loop as --show-loops does, file and line.
	while read -r id at; do
		shown=$(grep -A 1 -x "Loop $id:" "$tmp/loops" | sed -n 's/^  \(file .* line [0-9]*\) function .*/\1/p')
		[ "$shown" = "$at" ] && continue
		moved="loops.json's contract for loop $id is for $at; the routine's loop $id is ${shown:-not there}"
		[ -n "$expect" ] && [ "${moved#"$expect"}" != "$moved" ] && passed "ok: $what: fails as it must: $moved"
		echo "FAILED: $what: $moved (goto-instrument --show-loops)"
		exit 1
	done < <(sed -n 's|.*"invariants": "/\* Loop \([^:]*\): \(file [^*]* line [0-9]*\) \*/.*|\1 \2|p' "$tmp/$contract")
	(cd "$tmp" && budget "${run[@]}" sh -c "cd '$tmp' && goto-cc $model -I sys $defines tests/proof/strpbrk_proof.c unit.o -o prog.gb &&
		goto-instrument --dfcc main --loop-contracts-file $contract --apply-loop-contracts prog.gb inst.gb &&
		exec cbmc $checks --no-pointer-primitive-check inst.gb") >"$tmp/log" 2>&1
	status=$?
	solver="cbmc, loop contracts"
else
	model=$(bash "$src/tools/arches.sh" --need --words "$arch" CBMC) || { echo "FAILED: $what: no data model"; exit 1; }
	# Z3 decides the short strings fastest; on the full set's 255 rounds
	# of the set's loop it gave no verdict in 40 minutes, where CBMC's own
	# SAT solver takes some 16.
	backend=--z3 solver="cbmc, z3"
	! $full_set || backend="" solver="cbmc, SAT"
	(cd "$tmp" && budget "${run[@]}" sh -c "cd '$tmp' && exec cbmc --cpp11 $backend --arch $model -I sys \
		$defines $checks tests/proof/strpbrk_proof.c unit.cpp") >"$tmp/log" 2>&1
	status=$?
fi
took="$(cat "$tmp/cpu" 2>/dev/null || echo "?") s CPU, $((SECONDS - start)) s wall"
failed=$(grep -E ': FAILURE$' "$tmp/log" | sed -E 's/^\[[^]]*\] //; s/: FAILURE$//')
# A run stopped at its counterexample: its line and text.
! $stop || failed=$(awk '/^Violated property:$/ {v = 1; next}
	v == 1 {sub(/.* line /, "line "); sub(/ thread .*/, ""); l = $0; v = 2; next}
	v == 2 {sub(/^ */, ""); print l " " $0; exit}' "$tmp/log")
# The contracts' own checks are bare assertions: named by what they assert.
if $by_contracts && grep -q -E '^\[[^]]*\] assertion: FAILURE$' "$tmp/log"; then
	"${run[@]}" sh -c "cd '$tmp' && cbmc --show-properties inst.gb" 2>/dev/null |
		awk '/^Property / {id = $2; sub(/:$/, "", id); n = 0; next} id != "" {n++} n == 2 && $1 == "assertion" {a = 1; next}
			n == 3 && a {sub(/^  */, ""); print id "\t" $0; a = 0; id = ""}' >"$tmp/asserted"
	failed=$(grep -E ': FAILURE$' "$tmp/log" | sed -E 's/^\[([^]]*)\] (.*): FAILURE$/\1\t\2/' |
		awk -F '\t' 'NR == FNR {what[$1] = $2; next} $2 != "assertion" || !($1 in what) {print $2; next}
			{w = what[$1]; k = "the invariant after a step"}
			w == "__init_invariant" {k = "the invariant on entry"}
			w ~ /^tmp_cc[$0-9]* < tmp_cc/ {k = "the variant decreases at each step"}
			w ~ /^__check_assigns_clause_incl_loop_/ {k = "only what the contract assigns"}
			w ~ /^!__entered_loop__/ {k = "the base case"}
			{print "loop contract: " k}' "$tmp/asserted" -)
fi
props=$(sed -n 's/^\*\* [0-9]* of \([0-9]*\) failed.*/\1/p' "$tmp/log")
# CBMC decides all the properties at once: say how far it got. SIGXCPU
# (152) ends a tool at its budget; the solver's end fails cbmc instead.
cpu=$(cat "$tmp/cpu" 2>/dev/null || echo 0)
if [ $status -eq 124 ]; then
	echo "FAILED: $what: no verdict within the backstop of $wall s wall ($cpu s CPU), at: $(grep -v -E '^\s*$' "$tmp/log" | tail -n 1)"
	exit 1
elif [ $status -eq 152 ] || { [ $status -ne 0 ] && [ $status -ne 10 ] && [ "$cpu" -ge "$limit" ]; }; then
	echo "FAILED: $what: no verdict within $limit s of CPU, at: $(grep -v -E '^\s*$|CPU time limit exceeded' "$tmp/log" | tail -n 1)"
	exit 1
elif [ $status -ne 0 ] && [ $status -ne 10 ]; then
	tail -n 20 "$tmp/log"
	echo "FAILED: $what: the checker exited $status"
	exit 1
fi
[ -z "${trace:-}" ] || cp "$tmp/log" "$trace"
# A fault only a long input shows: within the bounds, the proof must miss it.
if [ "$expect" = - ]; then
	[ $status -eq 0 ] && passed "ok: $what: proven all the same, in $took: the fault needs a longer input"
	echo "${failed:-nothing failed}" | head -n 5
	echo "FAILED: $what: the plant was meant to be out of the bounds' reach"
	exit 1
fi
if [ -n "$expect" ]; then
	if grep -q -F "$expect" <<<"$failed"; then
		passed "ok: $what: fails as it must, in $took: $(grep -m 1 -F "$expect" <<<"$failed")"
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
passed "covered: proof: $what: $props properties proven in $took ($solver)"
