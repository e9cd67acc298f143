#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Configures (once) and builds each named preset, or with --only, just the
# named targets of each. Presets build side by side, each with a share of
# the cores: a configure step is mostly serial.
# Usage: tools/build.sh [--only "TARGET..."] PRESET...
set -eu
only=""
if [ "${1:-}" = --only ]; then
	only=$2
	shift 2
fi
cores=${JOBS:-$(nproc)}
lanes=$(( cores >= 8 ? cores / 4 : 1 ))
jobs=$(( (cores + lanes - 1) / lanes ))
mkdir -p build
cmake -P tools/presets.cmake
# A build dir configured afresh compiles through ccache, where it is
# installed: a fresh clone at a path built before then compiles nothing
# anew. CCACHE_DISABLE=1 turns it off.
if command -v ccache >/dev/null; then
	export CMAKE_C_COMPILER_LAUNCHER=ccache CMAKE_CXX_COMPILER_LAUNCHER=ccache
fi

one() { # one PRESET: configure and build it, its output in build/PRESET.log
	local preset=$1 log=build/$1.log
	{
		[ -f "build/$preset/CMakeCache.txt" ] || cmake --preset "$preset"
		# shellcheck disable=SC2086 # one word a target
		cmake --build --preset "$preset" -j "$jobs" ${only:+--target $only}
	} >"$log" 2>&1 || { cat "$log"; echo "== build: $preset FAILED"; return 1; }
	grep -E 'stack usage: .*(:|\* )kelons_strpbrk(\(|\s)' "$log" | head -n 1 | sed "s/^-- /$preset: /" || true
	echo "== build: $preset"
}
export -f one
export jobs only
printf '%s\n' "$@" | xargs -P "$lanes" -I{} bash -c 'one {}'
