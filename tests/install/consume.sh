#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Installs this build into a temporary prefix, moves the tree, then builds
# and runs the examples against it with CMake and with pkg-config.
# Usage: consume.sh BUILD_DIR SOURCE_DIR TRIPLET [CROSS_TRIPLET PROCESSOR EMULATOR]
#   TRIPLET names the install tree's lib/<triplet>/; a cross build gives the
#   compilers' triplet, CMake's processor name and the emulator to run under.
set -eu
build=$1 src=$2 triplet=$3 cross=${4:-} processor=${5:-} emulator=${6:-}
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

# Nothing may land outside DESTDIR/PREFIX.
DESTDIR=$tmp/dest cmake --install "$build" --prefix /opt/kelo >/dev/null
outside=$(find "$tmp/dest" -mindepth 1 -maxdepth 2 ! -path "$tmp/dest/opt" ! -path "$tmp/dest/opt/kelo")
[ -z "$outside" ] || { echo "installed outside the prefix: $outside"; exit 1; }
mv "$tmp/dest/opt/kelo" "$tmp/moved" # relocated: found where it now is
prefix=$tmp/moved
echo "installed: $(cd "$prefix" && find . -type f | sort | xargs)"

if [ -n "$cross" ]; then
	cc=$cross-gcc cxx=$cross-g++ link=-static run=("$emulator")
	# A consumer's toolchain file, with nothing of kelo's in it.
	cat >"$tmp/toolchain.cmake" <<-EOF
		set(CMAKE_SYSTEM_NAME Linux)
		set(CMAKE_SYSTEM_PROCESSOR $processor)
		set(CMAKE_C_COMPILER $cc)
		set(CMAKE_CXX_COMPILER $cxx)
	EOF
	cmake_args=(-DCMAKE_TOOLCHAIN_FILE="$tmp/toolchain.cmake" -DCMAKE_EXE_LINKER_FLAGS=-static)
else
	cc=gcc cxx=g++ link= run=() cmake_args=()
fi

cmake -S "$src/examples" -B "$tmp/with-cmake" -DCMAKE_PREFIX_PATH="$prefix" \
	"${cmake_args[@]}" >"$tmp/log" 2>&1 || { cat "$tmp/log"; exit 1; }
cmake --build "$tmp/with-cmake" >"$tmp/log" 2>&1 || { cat "$tmp/log"; exit 1; }

export PKG_CONFIG_LIBDIR=$prefix/lib/$triplet/pkgconfig
mkdir -p "$tmp/with-pkg-config"
# shellcheck disable=SC2046 # pkg-config's words are meant to split
$cc -Wall -Werror $link "$src/examples/c/main.c" -o "$tmp/with-pkg-config/c_caller" \
	$(pkg-config --cflags --libs kelo)
# shellcheck disable=SC2046
$cxx -Wall -Werror $link "$src/examples/cxx/main.cpp" -o "$tmp/with-pkg-config/cxx_caller" \
	$(pkg-config --cflags --libs kelo kelo-platform)

for way in with-cmake with-pkg-config; do
	for example in c_caller cxx_caller; do
		printf '%s %s: ' "$way" "$example"
		"${run[@]}" "$tmp/$way/$example"
	done
done
echo "covered: install tree relocated, 2 examples x (CMake, pkg-config) built and run for $triplet"
