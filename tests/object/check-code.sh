#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Kernel-safe machine code: no floating-point or vector instruction, and no
# access below the stack pointer where the ABI has a red zone.
# Usage: check-code.sh [--planted] OBJDUMP FILE FP_REGEX [BELOW_SP_REGEX]
#   --planted: FILE holds planted faults; pass only if every check finds one.
set -u
planted=0
[ "$1" = --planted ] && { planted=1; shift; }
objdump=$1 file=$2 fp=$3 below=${4:-}
. "$(dirname "$0")/elf.sh"
code=$(disasm "$objdump" "$file")
[ -n "$code" ] || { echo "FAILED: no instructions in $file"; exit 1; }
status=0
look() { # look WHAT REGEX
	local found
	found=$(grep -E -e "$2" <<<"$code" | sort | uniq -c | sort -rn | head -n 5)
	if [ $planted -eq 1 ]; then
		if [ -n "$found" ]; then echo "ok: planted $1 caught:"; echo "$found"
		else echo "FAILED: planted $1 not caught"; status=1; fi
	elif [ -n "$found" ]; then
		echo "FAILED: $1:"; echo "$found"; status=1
	else
		echo "ok: no $1 in $(wc -l <<<"$code") instructions"
	fi
}
look "floating-point or vector instruction" "$fp"
[ -z "$below" ] || look "access below the stack pointer" "$below"
exit $status
