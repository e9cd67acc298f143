#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Two archives hold the same machine code: every code section's bytes and
# relocations, symbol by symbol.
# Usage: same-code.sh OBJDUMP TESTED OTHER
set -u
objdump=$1 tested=$2 other=$3
code() { "$objdump" -dr "$1" | grep -v -E 'file format|^In archive'; }
if diff <(code "$tested") <(code "$other") >/dev/null; then
	echo "covered: kernel flavour: the same $(code "$other" | grep -c -E '^ +[0-9a-f]+:') instructions and relocations as the tested archive"
else
	echo "FAILED: the kernel flavour's code differs from the tested archive's:"
	diff <(code "$tested") <(code "$other") | head -n 20
	exit 1
fi
