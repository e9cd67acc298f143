#!/usr/bin/env bash
# Configures (once) and builds each named preset.
set -eu
jobs=${JOBS:-$(nproc)}
for preset in "$@"; do
	if [ ! -f "build/$preset/CMakeCache.txt" ]; then
		mkdir -p build
		cmake --preset "$preset" >"build/$preset.configure.log" 2>&1 ||
			{ cat "build/$preset.configure.log"; exit 1; }
	fi
	echo "== build: $preset"
	cmake --build --preset "$preset" -j "$jobs"
done
