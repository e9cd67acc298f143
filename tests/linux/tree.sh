#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# tools/tree.sh on Debian's 6.1 and 6.12 sources (tools/kernels.sh unpacks
# them): in a copy of each, libkelo added, configured for the first target
# with KELO and its options, lib/kelo/ built there (no whole kernel), its
# strpbrk the library's; then undone, the copy as unpacked again. And
# what is no kernel tree is refused in one line.
# Usage: tree.sh SRC
set -u
src=$1
cache=${KELO_KERNEL_CACHE:-${XDG_CACHE_HOME:-~/.cache}/kelo/linux}
# The roots see only the kernel cache: the copies lie there.
mkdir -p "$cache/tmp"
work=$(mktemp -d -p "$(cd "$cache/tmp" && pwd)")
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "FAILED: $*"; failures=$((failures + 1)); }

printf '%s\n' CONFIG_KELO=y CONFIG_KELO_STRPBRK=y CONFIG_KELO_STRPBRK_CHECK=y CONFIG_KUNIT=y CONFIG_KELO_KUNIT_TEST=y >"$work/kelo.config"
cat "$src/tests/linux/powerpc/config" "$work/kelo.config" >"$work/fragment"
for folder in source source13; do
	pristine=$(echo "$cache/$folder"/linux-source-*/)
	if [ ! -f "$cache/$folder/complete" ] || [ ! -f "$pristine/Makefile" ]; then
		fail "no kernel source in $cache/$folder: run tools/kernels.sh"
		continue
	fi
	pristine=${pristine%/}
	name=$(basename "$pristine")
	copy=$work/$name
	cp -al "$pristine" "$copy"
	bash "$src/tools/tree.sh" add "$copy" || { fail "$name: tools/tree.sh add"; continue; }
	diff -r -q "$pristine" "$copy" | sed "s|$copy|added|g; s|$pristine|unpacked|g; s|^|$name: |"
	for f in lib/Kconfig lib/Makefile arch/powerpc/include/asm/string.h; do
		diff -U0 "$pristine/$f" "$copy/$f" | grep '^[+-][^+-]' | sed "s|^|$name: $f: |"
	done
	build=$work/build-$name
	make=(bash "$src/tools/in-debian.sh" 12 make -C "$copy" O="$build" ARCH=powerpc CROSS_COMPILE=powerpc-linux-gnu-)
	if ! "${make[@]}" KCONFIG_ALLCONFIG="$work/fragment" allnoconfig >"$work/$name.log" 2>&1; then
		tail -n 5 "$work/$name.log"
		fail "$name: configuring: $(bash "$src/tools/why.sh" "$work/$name.log")"
		continue
	fi
	missing=$(grep -v -x -F -f "$build/.config" "$work/kelo.config" | xargs)
	[ -z "$missing" ] || fail "$name: the configuration did not take: $missing"
	start=$SECONDS
	if ! "${make[@]}" -j 4 lib/kelo/ >>"$work/$name.log" 2>&1; then
		tail -n 20 "$work/$name.log"
		fail "$name: make lib/kelo/: $(bash "$src/tools/why.sh" "$work/$name.log")"
		continue
	fi
	objects=$(cd "$build/lib/kelo" && ls -- *.o | xargs)
	[ "$objects" = "built-in.o kelo_kunit.o kelons.o libkern.o strpbrk.o" ] ||
		[ "$objects" = "kelo_kunit.o kelons.o libkern.o strpbrk.o" ] ||
		fail "$name: lib/kelo/ built $objects"
	symbols=$(powerpc-linux-gnu-nm "$build/lib/kelo/strpbrk.o" "$build/lib/kelo/kelons.o" |
		awk '$NF == "strpbrk" || $NF == "kelons_strpbrk" {print $(NF - 1), $NF}' | sort | xargs)
	[ "$symbols" = "T kelons_strpbrk T strpbrk U kelons_strpbrk" ] ||
		fail "$name: lib/kelo/ does not give strpbrk through kelons_strpbrk: $symbols"
	echo "$name: make lib/kelo/ built $objects in $((SECONDS - start)) s: $symbols"
	# Added again: nothing new, what an in-tree build leaves in lib/kelo/
	# kept, what an older libkelo put there and this one has not removed,
	# and kbuild rebuilds nothing.
	kept=(kelons.o .kelons.o.cmd built-in.a)
	(cd "$copy/lib/kelo" && touch "${kept[@]}" gone.c && echo ./gone.c >>.kelo-files)
	again=$(bash "$src/tools/tree.sh" add "$copy" | head -n 1)
	"${make[@]}" -j 4 lib/kelo/ >"$work/$name.again.log" 2>&1 || fail "$name: make lib/kelo/ again: $(bash "$src/tools/why.sh" "$work/$name.again.log")"
	rebuilt=$(grep -E '^  [A-Z+]+ +lib/kelo/' "$work/$name.again.log" | xargs)
	(cd "$copy/lib/kelo" && ls "${kept[@]}" >/dev/null 2>&1) || fail "$name: added again, what kbuild built in lib/kelo/ is gone"
	[ ! -e "$copy/lib/kelo/gone.c" ] || fail "$name: added again, an older libkelo's file stayed"
	if [[ $again == *", 0 files new or changed)"* ]] && [ -z "$rebuilt" ]; then
		echo "$name: added again: 0 files new or changed, kbuild's objects kept, nothing rebuilt"
	else
		fail "$name: added again: ${again##*(}; kbuild rebuilt: ${rebuilt:-nothing}"
	fi
	bash "$src/tools/tree.sh" undo "$copy" || fail "$name: tools/tree.sh undo"
	left=$(diff -r -q "$pristine" "$copy" | sed "s|$copy|undone|g; s|$pristine|unpacked|g")
	[ -z "$left" ] || fail "$name: undone, the tree still differs: $left"
	[ -n "$left" ] || echo "$name: undone: the tree is as unpacked"
done

# What is no kernel tree, in one line.
mkdir -p "$work/empty/lib"
said=$(bash "$src/tools/tree.sh" add "$work/empty" 2>&1)
rc=$?
[ "$rc" -ne 0 ] && [ "$(wc -l <<<"$said")" -eq 1 ] || fail "tools/tree.sh add on no kernel tree: exit $rc: $said"
echo "refused: ${said//$work\//}"
[ "$failures" -eq 0 ] || exit 1
echo "covered: tools/tree.sh: 6.1 and 6.12 added, configured, lib/kelo/ built, added again, undone"
