#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Two copies of the tree at different paths, installed a few seconds apart
# with make install for the named presets: every installed file must be the
# same byte for byte, and name neither copy's path.
# Usage: reproducible.sh SOURCE_DIR WORK PRESET...
set -u
src=$1 work=$2
shift 2
rm -rf "$work"
mkdir -p "$work"
for copy in first second-at-another-path; do
	mkdir -p "$work/$copy/kelo"
	tar -C "$src" --exclude=./build -cf - . | tar -C "$work/$copy/kelo" -xf -
	JOBS=4 make -s -C "$work/$copy/kelo" install PREFIX=/usr DESTDIR="$work/$copy/dest" TARGETS="$*" >"$work/$copy.log" 2>&1 ||
		{ cat "$work/$copy.log"; echo "FAILED: make install in $copy"; exit 1; }
	sleep 2
done
status=0
diff -r "$work/first/dest" "$work/second-at-another-path/dest" || { echo "FAILED: the two install trees differ"; status=1; }
if grep -r -l -a -e "$work" "$work/first/dest" "$work/second-at-another-path/dest"; then
	echo "FAILED: a build path in the files above"
	status=1
fi
files=$(find "$work/first/dest" -type f | wc -l)
[ $status -eq 0 ] || exit 1
rm -rf "$work"
echo "covered: reproducible install of $*: $files files the same from two paths, no build path in any"
