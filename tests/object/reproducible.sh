#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Builds libkelo.a from two copies of the tree at different absolute paths,
# into build dirs inside and outside the tree, and compares them with each
# other and with this build's archive: they must be byte-identical.
# Usage: reproducible.sh SOURCE_DIR REFERENCE_ARCHIVE CMAKE_ARGS...
set -eu
src=$1 reference=$2
shift 2
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

build() { # build TREE BUILD_DIR CMAKE_ARGS...
	local tree=$1 dir=$2
	shift 2
	mkdir -p "$tree"
	tar -C "$src" --exclude=./build --exclude=./.git -cf - . | tar -C "$tree" -xf -
	cmake -S "$tree" -B "$dir" -DBUILD_TESTING=OFF "$@" >"$tmp/configure.log" 2>&1 ||
		{ cat "$tmp/configure.log"; exit 1; }
	cmake --build "$dir" --target kelo -j 4 >"$tmp/build.log" 2>&1 ||
		{ cat "$tmp/build.log"; exit 1; }
}
first=$tmp/a/kelo second=$tmp/second-checkout/of/the/tree
build "$first" "$first/build/here" "$@"
build "$second" "$tmp/elsewhere/b" "$@"

status=0
for archive in "$tmp/elsewhere/b/lib/libkelo/libkelo.a" "$reference"; do
	if cmp "$first/build/here/lib/libkelo/libkelo.a" "$archive"; then :; else status=1; fi
done
echo "covered: libkelo.a from 3 source paths and build dirs: $([ $status -eq 0 ] && echo identical || echo DIFFERENT)"
exit $status
