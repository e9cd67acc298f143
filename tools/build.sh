#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Configures (once) and builds each named preset. Presets build side by
# side, each with a share of the cores: a configure step is mostly serial.
set -eu
cores=${JOBS:-$(nproc)}
lanes=$(( cores >= 8 ? cores / 4 : 1 ))
jobs=$(( (cores + lanes - 1) / lanes ))
mkdir -p build
cmake -P tools/presets.cmake

one() { # one PRESET: configure and build it, its output in build/PRESET.log
	local preset=$1 log=build/$1.log
	{
		[ -f "build/$preset/CMakeCache.txt" ] || cmake --preset "$preset"
		cmake --build --preset "$preset" -j "$jobs"
	} >"$log" 2>&1 || { cat "$log"; echo "== build: $preset FAILED"; return 1; }
	grep -E 'stack usage: .*(:|\* )kelons_strpbrk(\(|\s)' "$log" | head -n 1 | sed "s/^-- /$preset: /" || true
	echo "== build: $preset"
}
export -f one
export jobs
printf '%s\n' "$@" | xargs -P "$lanes" -I{} bash -c 'one {}'
