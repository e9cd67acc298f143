#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The routine's machine code must not change when automatic variable
# initialisation is on: the tables are never filled.
# Usage: same-text.sh OBJDUMP NM DIR O0_LENIENT
#   DIR holds the autoinit_<opt>_<init> objects.  Clang at -O0 stores the
#   pattern into each scalar local before its own initialiser, and shuffles
#   registers for it; with O0_LENIENT=1, -O0 may differ so long as it gains
#   no branch and no call: a 256-byte fill needs a loop or memset.
set -u
objdump=$1 nm=$2 dir=$3 o0_lenient=$4
status=0 levels=0
. "$(dirname "$0")/elf.sh"
code() { disasm "$objdump" "$1"; }
# Branches and calls on every architecture: j/jal/jg..., b/bl/bne/brasl...,
# call, and aarch64's compare-and-branch and test-and-branch.
branch='^(j|b|call|cb|tb)'
for opt in O0 O1 O2 Os O3; do
	lenient=0
	[ $opt = O0 ] && lenient=$o0_lenient
	for init in pattern zero; do
		none=$(find "$dir" -path "*autoinit_${opt}_none.dir/*" -name '*.o')
		obj=$(find "$dir" -path "*autoinit_${opt}_${init}.dir/*" -name '*.o')
		added=$(diff <(code "$none") <(code "$obj") | grep -c '^>')
		# Counted, not diffed: a call's PC-relative operand moves with
		# the code around it.
		jumps=$(($(code "$obj" | grep -c -E "$branch") - $(code "$none" | grep -c -E "$branch")))
		removed=$(diff <(code "$none") <(code "$obj") | grep -c '^<')
		imports=$(comm -13 <("$nm" -u "$none" | awk '{print $NF}' | sort) \
			<("$nm" -u "$obj" | awk '{print $NF}' | sort) | wc -l)
		if [ "$jumps" -le 0 ] && [ "$imports" -eq 0 ] &&
			{ [ "$lenient" -eq 1 ] || [ $((added + removed)) -eq 0 ]; }; then
			echo "ok: -$opt =$init: $(code "$none" | wc -l) instructions, $added added, $removed removed, no branch or call added"
		else
			echo "FAILED: -$opt =$init: $added instructions added ($jumps jumps), $removed removed, $imports new imports"
			status=1
		fi
	done
	levels=$((levels + 1))
done
echo "covered: automatic initialisation (=pattern, =zero) at $levels optimisation levels"
exit $status
