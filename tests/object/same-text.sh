#!/usr/bin/env bash
# The routine's machine code must not change when automatic variable
# initialisation is on: the tables are never filled.
# Usage: same-text.sh OBJDUMP NM DIR O0_SCALAR_STORES
#   DIR holds the autoinit_<opt>_<init> objects.  Clang at -O0 stores the
#   pattern into each scalar local just before its own initialiser; up to
#   O0_SCALAR_STORES such instructions are allowed there, and no call.
set -u
objdump=$1 nm=$2 dir=$3 o0_allowed=$4
status=0 levels=0
code() { # the instructions, without addresses, branch targets or padding
	"$objdump" -d --no-show-raw-insn "$1" | grep -E '^ +[0-9a-f]+:' |
		sed -E 's/^ +[0-9a-f]+:\s+//; s/[[:space:]]+(0x)?[0-9a-f]+ <[^>]*>$//' |
		grep -v -E 'nop'
}
for opt in O0 O1 O2 Os O3; do
	allowed=0
	[ $opt = O0 ] && allowed=$o0_allowed
	for init in pattern zero; do
		none=$(find "$dir" -path "*autoinit_${opt}_none.dir/*" -name '*.o')
		obj=$(find "$dir" -path "*autoinit_${opt}_${init}.dir/*" -name '*.o')
		added=$(diff <(code "$none") <(code "$obj") | grep -c '^>')
		removed=$(diff <(code "$none") <(code "$obj") | grep -c '^<')
		imports=$("$nm" -u "$obj" | grep -c -v -E 'kern_assert|strchr|_GLOBAL_OFFSET_TABLE_')
		if [ "$added" -le "$allowed" ] && [ "$removed" -eq 0 ] && [ "$imports" -eq 0 ]; then
			echo "ok: -$opt =$init: $(code "$none" | wc -l) instructions, $added added, nothing called"
		else
			echo "FAILED: -$opt =$init: $added instructions added, $removed removed, $imports new imports"
			status=1
		fi
	done
	levels=$((levels + 1))
done
echo "covered: automatic initialisation (=pattern, =zero) at $levels optimisation levels"
exit $status
