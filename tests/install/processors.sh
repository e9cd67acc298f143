#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The processor names a consumer's toolchain file may give (the table's
# PROCESSOR column), each taken to its line of the table; an unknown one
# fails with the lines and -DKELO_ARCH=; and this tree built with such a
# file (armv7l) builds that line's archive.
# Usage: processors.sh SOURCE_DIR WORK
set -u
src=$1 work=$2
rm -rf "$work"
mkdir -p "$work"
failures=0
printf 'cmake_minimum_required(VERSION 3.25)\ninclude(%s/cmake/arch.cmake)\nmessage("${KELO_ARCH}")\n' "$src" >"$work/arch.cmake"
arch_of() { cmake -DCMAKE_SYSTEM_PROCESSOR="$1" -P "$work/arch.cmake" 2>&1; }
names=0
# Every name the table's PROCESSOR column gives (the line's own name where it
# gives none), as written and in capitals, as some toolchains write them.
while read -r arch; do
	words=$(bash "$src/tools/arches.sh" --words "$arch" PROCESSOR)
	for name in ${words:-$arch}; do
		for given in "$name" "${name^^}"; do
			got=$(arch_of "$given")
			if [ "$got" = "$arch" ]; then names=$((names + 1)); else echo "FAILED: $given gives $got, not $arch"; failures=$((failures + 1)); fi
		done
	done
done < <(bash "$src/tools/arches.sh" | cut -d' ' -f1)
# CMake wraps the message.
out=$(arch_of sparc64 | tr -s ' \n' '  ')
lines=$(bash "$src/tools/arches.sh" | cut -d' ' -f1 | xargs)
if grep -q -F "no line of cmake/arches.cmake names the processor 'sparc64': give -DKELO_ARCH=<one of $lines>" <<<"$out"; then
	echo "ok: sparc64: $(grep -o "no line[^>]*>" <<<"$out")"
else
	echo "FAILED: sparc64: $out"; failures=$((failures + 1))
fi
cat >"$work/toolchain.cmake" <<'TOOLCHAIN'
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR armv7l)
set(CMAKE_C_COMPILER arm-linux-gnueabihf-gcc)
set(CMAKE_CXX_COMPILER arm-linux-gnueabihf-g++)
TOOLCHAIN
if cmake -S "$src" -B "$work/armv7l" -DCMAKE_TOOLCHAIN_FILE="$work/toolchain.cmake" -DBUILD_TESTING=OFF >"$work/log" 2>&1 &&
	cmake --build "$work/armv7l" --target kelo >>"$work/log" 2>&1 &&
	arm-linux-gnueabihf-readelf -A "$work/armv7l/lib/libkelo/libkelo.a" | grep -q 'Tag_CPU_arch'; then
	echo "ok: this tree, with a toolchain file for armv7l, built armhf's libkelo.a"
else
	tail -n 5 "$work/log"; echo "FAILED: building with a toolchain file for armv7l"; failures=$((failures + 1))
fi
[ $failures -eq 0 ] && rm -rf "$work"
echo "covered: $names processor names to their lines, an unknown one refused, a build from armv7l"
[ $failures -eq 0 ]
