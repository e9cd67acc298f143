#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The README's quick start from a checkout at a path with a space, into a
# prefix with one: configured, built, installed, and a C caller built
# against the install tree and run.
# Usage: spaces.sh SOURCE_DIR WORK
set -u
src=$1 work=$2
rm -rf "$work"
tree="$work/my work/libkelo" prefix="$work/my prefix"
mkdir -p "$tree"
(cd "$src" && git ls-files -co --exclude-standard | grep -v '^build/' | tar -cf - -T -) | tar -xf - -C "$tree"
cd "$tree" || exit 1
log=$work/log
if cmake -S . -B build/quick -DBUILD_TESTING=OFF >"$log" 2>&1 && cmake --build build/quick >>"$log" 2>&1 &&
	cmake --install build/quick --prefix "$prefix" >>"$log" 2>&1 &&
	cc -o "$work/hello" examples/c/main.c -I"$prefix/include/kelo" \
		"$prefix/lib/$(cc -print-multiarch)/libkelo.a" >>"$log" 2>&1 &&
	out=$("$work/hello") && [ "$out" = "separator at 3, slash none" ]; then
	rm -rf "$work"
	echo "covered: the quick start from '${tree#"$work/"}' into '${prefix#"$work/"}': $out"
else
	tail -n 20 "$log"
	echo "FAILED: the quick start at a path with a space"
	exit 1
fi
