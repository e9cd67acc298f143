#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Checks the contract of libkelo.a that a kernel build relies on.
# Usage: check-object.sh NAME=VALUE...  with archive, probe (a shared object
#   linked from it, where it is position-independent), nm, readelf,
#   objdump, src, bin, objdir, and the architecture's allowances: imports and
#   writable (the ABI's own), save_area (frame bytes beyond the tables), fp
#   and below_sp (regexes for tests/object/check-code.sh); dotsyms=1 where
#   a function may also be named by its code symbol .<name>.
set -u
imports_abi="" writable_abi="" below_sp="" probe="" dotsyms=""
for arg; do declare -- "$arg"; done
failed=0
check() { # check DESCRIPTION COMMAND...
	if "${@:2}"; then echo "ok: $1"; else echo "FAILED: $1"; failed=1; fi
}
same() { [ "$1" = "$2" ] || { echo "  got:  $1"; echo "  want: $2"; false; }; }
. "$(dirname "$0")/elf.sh"
lines() { tr ' ' '\n' | grep -v '^$' | sort -u; }
words() { lines | xargs; }
without() { # without LIST ALLOWED: the words of LIST not in ALLOWED
	comm -23 <(lines <<<"$1") <(lines <<<"$2") | xargs
}

# Hidden globals (i686's PC thunk) are not exported from a link.
symbols=$("$readelf" -sW "$archive")
exports=$(awk '($5 == "GLOBAL" || $5 == "WEAK") && $7 != "UND" && $6 != "HIDDEN" && $6 != "INTERNAL" {print $8}' <<<"$symbols" | words)
undefined=$(awk '$7 == "UND" && $8 != "" {print $8}' <<<"$symbols" | words)
if [ -n "$dotsyms" ]; then
	check "exports .kelons_strpbrk, the code symbol callers branch to" \
		grep -q -x -F .kelons_strpbrk <<<"$(lines <<<"$exports")"
	# A code symbol and its descriptor are one function.
	exports=$(lines <<<"$exports" | sed 's/^[.]\([a-z]\)/\1/' | words)
	undefined=$(lines <<<"$undefined" | sed 's/^[.]\([a-z]\)/\1/' | words)
fi
check "exports exactly kelons_strpbrk" same "$exports" "kelons_strpbrk"
check "imports kelons_kern_assert kelons_strchr and only the ABI's ${imports_abi:-(none)}" \
	same "$(without "$undefined" "$imports_abi")" "kelons_kern_assert kelons_strchr"

table=$(sections "$readelf" "$archive")
writable=$(awk '$2 ~ /W/ && $2 ~ /A/ && $3 !~ /^0+$/ {print $1}' <<<"$table" | words)
check "no writable data but the ABI's ${writable_abi:-(none)}" same "$(without "$writable" "$writable_abi")" ""
check "debug information" grep -q '^\.debug_info ' <<<"$table"
# A debugger or a kernel's backtrace shows the names the DWARF gives, and a
# kernel has a strpbrk of its own. (The host's GNU readelf reads any
# target's DWARF; LLVM's prints none.)
names=$(readelf --debug-dump=info "$archive" 2>/dev/null | sed -n 's/.*DW_AT_name *:.*: \([A-Za-z_.]*\)$/\1/p' | words)
check "debug information names kelons_strpbrk" grep -q -w kelons_strpbrk <<<"$names"
check "and no function by its plain name" same "$(grep -o -w -E 'strpbrk|strchr|kern_assert' <<<"$names" | words)" ""
check "revision string in .ident" bash -c "'$readelf' -p .comment '$archive' | grep -q '\\\$Kelo: strpbrk.cpp,v'"
rodata=$(awk '$1 ~ /^\.rodata/ {print "-p " $1}' <<<"$table" | sort -u | xargs)
# shellcheck disable=SC2086 # one -p option per section
check "source path is relative" bash -c "'$readelf' $rodata '$archive' 2>/dev/null | grep -q ' common/lib/libc/string/strpbrk.cpp\$'"
check "no build machine path in the object" bash -c "! grep -a -q -F -e '$src' -e '$bin' '$archive'"
if [ -n "$probe" ]; then
	check "links into a shared object with no text relocations" bash -c "! '$readelf' -d '$probe' | grep -q TEXTREL"
	check "and with no writable code segment" bash -c "! '$readelf' -lW '$probe' | grep -E 'LOAD' | grep -q 'RWE'"
fi

# GCC names the function "char* kelons_strpbrk(...)", Clang plain "kelons_strpbrk"; the
# helpers' lines carry the file name, which contains the word too.
frame=$(find "$objdir" -name '*.su' -exec cat {} + |
	awk -F'\t' '$1 ~ /(:|\* )kelons_strpbrk(\(|$)/ {print $2}' | head -n 1)
limit=$((512 + save_area))
echo "stack frame of strpbrk: ${frame:-unknown} bytes"
check "frame holds both tables: at least 512 bytes" test "${frame:-0}" -ge 512
check "frame at most 512 + $save_area bytes" test "${frame:-9999}" -le $limit

bash "$(dirname "$0")/check-code.sh" "$objdump" "$archive" "$fp" "$below_sp" || failed=1

echo "covered: object: .text $(code_bytes "$readelf" "$archive") bytes, frame $frame, imports $undefined, ABI's own: ${imports_abi:-none}${writable_abi:+, writable $writable_abi}"
exit $failed
