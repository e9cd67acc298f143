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
	cc=$cross-gcc cxx=$cross-g++ link_static=-static run=("$emulator")
	# A consumer's toolchain file, with nothing of kelo's in it.
	cat >"$tmp/toolchain.cmake" <<-EOF
		set(CMAKE_SYSTEM_NAME Linux)
		set(CMAKE_SYSTEM_PROCESSOR $processor)
		set(CMAKE_C_COMPILER $cc)
		set(CMAKE_CXX_COMPILER $cxx)
	EOF
	cmake_args=(-DCMAKE_TOOLCHAIN_FILE="$tmp/toolchain.cmake" -DCMAKE_EXE_LINKER_FLAGS=-static)
else
	cc=gcc cxx=g++ link_static= run=() cmake_args=()
fi

cmake -S "$src/examples" -B "$tmp/with-cmake" -DCMAKE_PREFIX_PATH="$prefix" \
	"${cmake_args[@]}" >"$tmp/log" 2>&1 || { cat "$tmp/log"; exit 1; }
cmake --build "$tmp/with-cmake" >>"$tmp/log" 2>&1 || { cat "$tmp/log"; exit 1; }
grep -q -E '^-- kelo [0-9.]+, kernel flavour ' "$tmp/log" || { cat "$tmp/log"; exit 1; }
cmake_version=$(sed -n 's/^-- kelo \([0-9.]*\), kernel flavour .*/\1/p' "$tmp/log")
cmake_kernel=$(sed -n 's/^-- kelo [0-9.]*, kernel flavour //p' "$tmp/log")
# The C caller links as C, with no C++ run-time.
link=$(cat "$tmp/with-cmake/CMakeFiles/c_caller.dir/link.txt")
case $link in
*++\ *) echo "FAILED: the C caller links with the C++ driver: $link"; exit 1 ;;
esac

export PKG_CONFIG_LIBDIR=$prefix/lib/$triplet/pkgconfig
mkdir -p "$tmp/with-pkg-config"
# shellcheck disable=SC2046 # pkg-config's words are meant to split
$cc -Wall -Werror $link_static "$src/examples/c/main.c" -o "$tmp/with-pkg-config/c_caller" \
	$(pkg-config --cflags --libs kelo)
# The stand-ins link whichever way round the parts are named.
for parts in "kelo kelo-platform" "kelo-platform kelo" "kelo-platform"; do
	# shellcheck disable=SC2046
	$cxx -Wall -Werror $link_static "$src/examples/cxx/main.cpp" -o "$tmp/with-pkg-config/cxx_caller" \
		$(pkg-config --cflags --libs $parts) || { echo "FAILED: pkg-config --libs $parts"; exit 1; }
done

# One release everywhere: the header, pkg-config and CMake.
header_version=$(printf '@ KELO_VERSION_STRING\n' |
	$cc -E -P -x c -include lib/libkern/libkern.h -I "$prefix/include/kelo" - | sed -n 's/^@ "\(.*\)"$/\1/p')
for pc in kelo kelo-kernel kelo-platform; do
	[ "$(pkg-config --modversion $pc)" = "$header_version" ] ||
		{ echo "FAILED: $pc.pc says $(pkg-config --modversion $pc), the header $header_version"; exit 1; }
done
[ "$cmake_version" = "$header_version" ] ||
	{ echo "FAILED: CMake says $cmake_version, the header $header_version"; exit 1; }
# Both ways name the kernel flavour, not the user-space archive.
kernel=$prefix/lib/$triplet/kernel/libkelo.a
[ "$cmake_kernel" = "$kernel" ] || { echo "FAILED: kelo::kernel is $cmake_kernel"; exit 1; }
read -r dir lib <<<"$(pkg-config --libs kelo-kernel)"
[ "${dir#-L}/libkelo.a" -ef "$kernel" ] && [ "$lib" = -lkelo ] ||
	{ echo "FAILED: kelo-kernel.pc links $dir $lib"; exit 1; }

# A kernel's own code, built with the kernel's own flags (KELO_KERNEL_CFLAGS:
# i386's -mregparm=3) and kelo-kernel's, declares the routines itself,
# includes the header, or both; a hosted caller takes the include path and
# KELO_KERNEL_ABI, as the docs say. C and C++, -Werror; each run where user
# space links the flavour (KELO_KERNEL_LINKS).
kernel_cases=0 kernel_runs=0
for lang in c c++; do
	for how in "kernel -DWITH_HEADER" "kernel -DOWN_DECLARATIONS" "kernel -DWITH_HEADER -DOWN_DECLARATIONS" \
		"hosted -DWITH_HEADER -DHOSTED -DKELO_KERNEL_ABI" "hosted -DWITH_HEADER -DOWN_DECLARATIONS -DHOSTED -DKELO_KERNEL_ABI"; do
		read -r who defs <<<"$how"
		flags="${KELO_KERNEL_CFLAGS:-} $(pkg-config --cflags kelo-kernel)"
		[ "$who" = hosted ] && flags=$(pkg-config --cflags-only-I kelo-kernel)
		# shellcheck disable=SC2086 # words, meant to split
		if [ -n "${KELO_KERNEL_LINKS:-}" ]; then
			$cc -x "$lang" -Wall -Wextra -Werror $link_static $defs $flags "$src/tests/install/kernel_caller.c" \
				-o "$tmp/kernel_caller" $(pkg-config --libs kelo-kernel) &&
				"${run[@]}" "$tmp/kernel_caller" && kernel_runs=$((kernel_runs + 1))
		else
			$cc -x "$lang" -Wall -Wextra -Werror $defs $flags -c "$src/tests/install/kernel_caller.c" -o "$tmp/kernel_caller.o"
		fi || { echo "FAILED: a $who $lang caller, $defs, with ${flags:-no flags}"; exit 1; }
		kernel_cases=$((kernel_cases + 1))
	done
done
# The same kernel caller through kelo::kernel, as C and as C++.
mkdir -p "$tmp/kernel-cmake"
cp "$src/tests/install/kernel_caller.c" "$tmp/kernel-cmake/"
cp "$src/tests/install/kernel_caller.c" "$tmp/kernel-cmake/kernel_caller.cpp"
cat >"$tmp/kernel-cmake/CMakeLists.txt" <<-EOF
	cmake_minimum_required(VERSION 3.25)
	project(kernel_caller C CXX)
	find_package(kelo CONFIG REQUIRED)
	add_library(kernel_caller OBJECT kernel_caller.c kernel_caller.cpp)
	target_compile_definitions(kernel_caller PRIVATE WITH_HEADER OWN_DECLARATIONS)
	target_compile_options(kernel_caller PRIVATE -Wall -Wextra -Werror \${KERNEL_CFLAGS})
	target_link_libraries(kernel_caller PRIVATE kelo::kernel)
EOF
cmake -S "$tmp/kernel-cmake" -B "$tmp/kernel-cmake/build" -DCMAKE_PREFIX_PATH="$prefix" \
	"-DKERNEL_CFLAGS=${KELO_KERNEL_CFLAGS:-}" "${cmake_args[@]}" >"$tmp/log" 2>&1 &&
	cmake --build "$tmp/kernel-cmake/build" >>"$tmp/log" 2>&1 ||
	{ cat "$tmp/log"; echo "FAILED: a kernel caller through kelo::kernel"; exit 1; }
kernel_cases=$((kernel_cases + 2))

# The manual page under the exported name, shadowing no system page.
if command -v mman >/dev/null; then
	mman -M "$prefix/share/man" 9 kelons_strpbrk 2>/dev/null | sed "s/.\x08//g" | grep -q -w kelons_strpbrk ||
		{ echo "FAILED: man 9 kelons_strpbrk"; exit 1; }
	! mman -M "$prefix/share/man" -w 9 strpbrk >/dev/null 2>&1 ||
		{ echo "FAILED: the tree has a page for man 9 strpbrk"; exit 1; }
fi

for way in with-cmake with-pkg-config; do
	for example in c_caller cxx_caller; do
		printf '%s %s: ' "$way" "$example"
		"${run[@]}" "$tmp/$way/$example"
	done
done
echo "covered: install tree relocated, 2 examples x (CMake, pkg-config) built and run for $triplet, pkg-config in 3 orders, version $header_version agreed, kernel flavour found both ways, $kernel_cases kernel and hosted callers of it built, $kernel_runs run"
