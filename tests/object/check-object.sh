#!/usr/bin/env bash
# Checks the contract of libkelo.a that a kernel build relies on.
set -u
archive=$1 probe=$2 nm=$3 readelf=$4 src=$5 bin=$6 objdir=$7
failed=0
check() { # check DESCRIPTION COMMAND...
	if "${@:2}"; then echo "ok: $1"; else echo "FAILED: $1"; failed=1; fi
}
same() { [ "$1" = "$2" ] || { echo "  got:  $1"; echo "  want: $2"; false; }; }

exports=$("$nm" -g --defined-only --format=posix "$archive" | awk 'NF > 2 {print $1}' | sort | xargs)
imports=$("$nm" -u --format=posix "$archive" | awk 'NF > 1 {print $1}' | grep -vx _GLOBAL_OFFSET_TABLE_ | sort | xargs)
check "exports exactly kelons_strpbrk" same "$exports" "kelons_strpbrk"
check "imports exactly kelons_kern_assert kelons_strchr" same "$imports" "kelons_kern_assert kelons_strchr"

writable=$("$readelf" -SW "$archive" | awk '$0 ~ /^ *\[/ { sub(/^ *\[ *[0-9]+\] */, ""); if ($7 ~ /W/ && $7 ~ /A/ && $5 !~ /^0+$/) print $1 }' | xargs)
check "no writable data" same "$writable" ""
check "debug information" bash -c "'$readelf' -SW '$archive' | grep -q '\.debug_info'"
check "revision string in .ident" bash -c "'$readelf' -p .comment '$archive' | grep -q '\\\$Kelo: strpbrk.cpp,v'"
check "source path is relative" bash -c "'$readelf' -p .rodata -p .rodata.str1.1 -p .rodata.str1.4 -p .rodata.str1.8 '$archive' 2>/dev/null | grep -q ' common/lib/libc/string/strpbrk.cpp\$'"
check "no build machine path in the object" bash -c "! grep -a -q -F -e '$src' -e '$bin' '$archive'"
check "links into a shared object with no text relocations" bash -c "! '$readelf' -d '$probe' | grep -q TEXTREL"
check "and with no writable code segment" bash -c "! '$readelf' -lW '$probe' | grep -E 'LOAD' | grep -q 'RWE'"

# GCC names the function "char* strpbrk(...)", Clang plain "strpbrk"; the
# helpers' lines carry the file name, which contains the word too.
frame=$(find "$objdir" -name '*.su' -exec cat {} + |
	awk -F'\t' '$1 ~ /(:|\* )strpbrk(\(|$)/ {print $2}' | head -n 1)
echo "stack frame of strpbrk: ${frame:-unknown} bytes"
check "stack frame at most 576 bytes" test "${frame:-9999}" -le 576

exit $failed
