#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Puts libkelo into a kernel source tree as lib/kelo/, or takes it out:
# its Kbuild (the module build's C++ compile, kelo-cxx.mk), its Kconfig
# (KELO, KELO_STRPBRK, KELO_STRPBRK_CHECK, KELO_KUNIT_TEST) and .kunitconfig,
# the library's sources and headers, the KUnit suite, one line each in
# lib/Kconfig and lib/Makefile, and in the asm/string.h of each
# architecture of the table the hook through which KELO_STRPBRK provides
# the kernel's strpbrk.
# Adding again brings lib/kelo/ up to this tree and touches nothing that
# is already so, nor what kbuild built there, so that kbuild rebuilds only
# what changed.
# Usage: tools/tree.sh add|undo KERNEL_SOURCE_DIR
set -eu
here=$(cd "$(dirname "$0")/.." && pwd)
verb=${1:-} tree=${2:-}
mark="libkelo (tools/tree.sh)"
case $verb in add | undo) ;; *) echo "usage: tools/tree.sh add|undo KERNEL_SOURCE_DIR" >&2; exit 2 ;; esac
for f in lib/Kconfig lib/Makefile Makefile; do
	[ -f "$tree/$f" ] || { echo "tree: $tree is no kernel source tree: it has no $f" >&2; exit 1; }
done
[ -w "$tree/lib" ] || { echo "tree: $tree/lib is not writable" >&2; exit 1; }

# The architectures of the table, by kbuild's names, once each.
arches=$(bash "$here/tools/arches.sh" KBUILD | awk '$2 != "-" {print $2}' | sort -u)
# Each hook: the file, then the lines that follow the mark.
hooks=("lib/Kconfig" 'source "lib/kelo/Kconfig"' "lib/Makefile" 'obj-$(CONFIG_KELO) += kelo/')
# Not where lib/string.c is built into an image apart from the kernel (a
# purgatory, a decompressor: __DISABLE_EXPORTS), which lib/kelo is not in.
string_hook='#if defined(CONFIG_KELO_STRPBRK) && !defined(__DISABLE_EXPORTS)
#define __HAVE_ARCH_STRPBRK
extern char *strpbrk(const char *, const char *);
#endif'

# append FILE: stdin at FILE's end, in a new file put in its place, so that
# a tree of hard links to another shares none of the change.
append() {
	cat "$1" - >"$1.kelo" && mv "$1.kelo" "$1"
}

if [ "$verb" = undo ]; then
	rm -rf "$tree/lib/kelo"
	for ((i = 0; i < ${#hooks[@]}; i += 2)); do
		f=$tree/${hooks[i]}
		! grep -q -x -F "# $mark" "$f" || sed -i "\\|^# $mark\$|,+1d" "$f"
	done
	for a in $arches; do
		h=$tree/arch/$a/include/asm/string.h
		[ -f "$h" ] && grep -q -F "/* $mark: begin */" "$h" &&
			sed -i "\\|^/\\* $mark: begin \\*/\$|,\\|^/\\* $mark: end \\*/\$|d" "$h"
	done
	echo "tree: libkelo taken out of $tree"
	exit 0
fi

stage=$(mktemp -d)
trap 'rm -rf "$stage"' EXIT
cp "$here"/examples/linux/tree/{Kbuild,Kconfig,.kunitconfig,strpbrk.c} "$here"/examples/linux/{kelo-cxx.mk,libkern.c} "$stage/"
# The KUnit suite, and the checks it shares with the modules' suite.
cp "$here"/tests/linux/{kelo_kunit.c,kelo_checks.h} "$stage/"
# The library's own files, as its build lists them.
printf '%s\n' 'include(sys/lib/libkern/libkern.cmake)' 'foreach(f IN LISTS LIBKERN_SRCS LIBKERN_HDRS)' \
	'message("${f}")' 'endforeach()' >"$stage/list.cmake"
files=$(cd "$here" && cmake -P "$stage/list.cmake" 2>&1)
rm "$stage/list.cmake"
(cd "$here" && cp --parents $files "$stage/")
dir=$tree/lib/kelo
mkdir -p "$dir"
changed=0
while read -r f; do
	if ! cmp -s "$stage/$f" "$dir/$f"; then
		mkdir -p "$(dirname "$dir/$f")"
		cp "$stage/$f" "$dir/$f"
		changed=$((changed + 1))
	fi
done < <(cd "$stage" && find . -type f | sort)
# What an older libkelo put there and this one has not; what kbuild wrote
# there (objects, .*.cmd, built-in.a) stays, so that it rebuilds only what
# changed. The list of what was put there is kept beside it.
manifest=$dir/.kelo-files
if [ -f "$manifest" ]; then
	while read -r f; do [ -e "$stage/$f" ] || rm -f "$dir/$f"; done <"$manifest"
fi
(cd "$stage" && find . -type f | sort) >"$manifest.new" && mv "$manifest.new" "$manifest"

for ((i = 0; i < ${#hooks[@]}; i += 2)); do
	f=$tree/${hooks[i]}
	grep -q -x -F "# $mark" "$f" || printf '# %s\n%s\n' "$mark" "${hooks[i + 1]}" | append "$f"
done
hooked=() unhooked=()
for a in $arches; do
	h=$tree/arch/$a/include/asm/string.h
	if [ ! -f "$h" ]; then
		unhooked+=("$a")
		continue
	fi
	block=$(printf '/* %s: begin */\n%s\n/* %s: end */' "$mark" "$string_hook" "$mark")
	# An older libkelo's hook, where it differs, gives way to this one.
	if grep -q -F "/* $mark: begin */" "$h" &&
		[ "$(sed -n "\\|^/\\* $mark: begin \\*/\$|,\\|^/\\* $mark: end \\*/\$|p" "$h")" != "$block" ]; then
		sed "\\|^/\\* $mark: begin \\*/\$|,\\|^/\\* $mark: end \\*/\$|d" "$h" >"$h.kelo" && mv "$h.kelo" "$h"
	fi
	grep -q -F "/* $mark: begin */" "$h" || echo "$block" | append "$h"
	hooked+=("$a")
done
echo "tree: libkelo in $dir ($(echo $files | wc -w) files of the library, $changed files new or changed); lib/Kconfig and lib/Makefile hooked; KELO_STRPBRK in asm/string.h of: ${hooked[*]}"
[ ${#unhooked[@]} -eq 0 ] || echo "tree: KELO_STRPBRK cannot be had on ${unhooked[*]}: no arch/<arch>/include/asm/string.h"
