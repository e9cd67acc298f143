#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Installs this build into a temporary prefix, moves the tree, then builds
# and runs the examples against it with CMake and with pkg-config.
# Usage: consume.sh BUILD_DIR SOURCE_DIR TRIPLET [CROSS_TRIPLET EMULATOR]
#   TRIPLET names the install tree's lib/<triplet>/; a cross build gives the
#   compilers' triplet and the emulator to run under.
set -eu
build=$1 src=$2 triplet=$3 cross=${4:-} emulator=${5:-}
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
	cc=$cross-gcc cxx=$cross-g++ link_static=-static run=("$emulator" -L "/usr/$cross")
else
	cc=gcc cxx=g++ link_static= run=()
fi
# The tree's own toolchain file, as a consumer passes it: nothing else.
toolchain=$prefix/share/kelo/toolchains/$triplet.cmake
cmake_args=(-DCMAKE_TOOLCHAIN_FILE="$toolchain")

cmake -S "$src/examples" -B "$tmp/with-cmake" "${cmake_args[@]}" >"$tmp/log" 2>&1 || { cat "$tmp/log"; exit 1; }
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
# shellcheck disable=SC2046
$cxx -Wall -Werror $link_static "$src/examples/cxx/main.cpp" -o "$tmp/with-pkg-config/cxx_caller" \
	$(pkg-config --cflags --libs kelo-platform)
# Each archive is linked by its own name: every order of every set of the
# three, told apart by the kernel flavour's marker section. The kernel's
# own imports (x86_64's return thunk) are left unresolved, its float ABI
# (armhf's, riscv64's, mips's soft float) let pass, and its code need not be
# position-independent (mips's), in these links only.
linked_anyway=(-no-pie -Wl,--unresolved-symbols=ignore-all -Wl,--no-warn-mismatch)
# marker_of FILE: the flavour's marker in it, or "user space".
marker_of() { readelf -p .kelo.flavour "$1" 2>/dev/null | sed -n 's/^ *\[ *0\] *//p' | head -n 1 | grep . || echo "user space"; }
# flavour COMMAND...: the marker of what the link command links.
flavour() {
	"$@" "${linked_anyway[@]}" -o "$tmp/linked" || return 1
	marker_of "$tmp/linked"
}
marker=$(marker_of "$prefix/lib/$triplet/libkelo-kernel.a")
# Where the flavour's convention is not user space's (i386), the header
# refuses it beside the stand-ins, whose link would misread every argument.
refusal="libkelo: i386 kernel flavour (regparm(3)) with user-space stand-ins"
refused() { # refused COMMAND...: it fails, with the header's line
	local out
	! out=$("$@" 2>&1) && grep -q -F "$refusal" <<<"$out"
}
combinations=0
for parts in kelo kelo-kernel kelo-platform "kelo kelo-kernel" "kelo kelo-platform" "kelo-kernel kelo-platform" \
	"kelo kelo-kernel kelo-platform"; do
	while read -r order; do
		want="user space"
		case " $order " in *" kelo-kernel "*) want=$marker ;; esac
		main=$src/examples/c/main.c link=$cc
		case " $order " in *" kelo-platform "*) main=$src/examples/cxx/main.cpp link=$cxx ;; esac
		if [ -n "${KELO_KERNEL_CFLAGS:-}" ] && [[ " $order " == *" kelo-kernel "* && " $order " == *" kelo-platform "* ]]; then
			# shellcheck disable=SC2046,SC2086
			refused $link -Wall -Werror "$main" -o "$tmp/refused" $(pkg-config --cflags --libs $order) ||
				{ echo "FAILED: pkg-config $order: not refused with: $refusal"; exit 1; }
			combinations=$((combinations + 1))
			continue
		fi
		# shellcheck disable=SC2046,SC2086 # pkg-config's words are meant to split
		got=$(flavour $link -Wall -Werror $link_static "$main" $(pkg-config --cflags --libs $order)) &&
			[ "$got" = "$want" ] || { echo "FAILED: pkg-config --libs $order links ${got:-nothing}, not $want"; exit 1; }
		combinations=$((combinations + 1))
	done < <(python3 -c 'import itertools, sys; [print(*p) for p in itertools.permutations(sys.argv[1:])]' $parts)
done

# One release everywhere: the header, pkg-config and CMake (its numbers).
header_version=$(printf '@ KELO_VERSION_STRING\n' |
	$cc -E -P -x c -include lib/libkern/libkern.h -I "$prefix/include/kelo" - | sed -n 's/^@ "\(.*\)"$/\1/p')
for pc in kelo kelo-kernel kelo-platform; do
	[ "$(pkg-config --modversion $pc)" = "$header_version" ] ||
		{ echo "FAILED: $pc.pc says $(pkg-config --modversion $pc), the header $header_version"; exit 1; }
done
[ "$cmake_version" = "${header_version%+dev}" ] ||
	{ echo "FAILED: CMake says $cmake_version, the header $header_version"; exit 1; }
# Both ways name the kernel flavour, not the user-space archive; its path
# before 1.3 still leads to it.
kernel=$prefix/lib/$triplet/libkelo-kernel.a
[ "$cmake_kernel" = "$kernel" ] || { echo "FAILED: kelo::kernel is $cmake_kernel"; exit 1; }
[ "$prefix/lib/$triplet/kernel/libkelo.a" -ef "$kernel" ] || { echo "FAILED: kernel/libkelo.a is not the flavour"; exit 1; }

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
		# kelo-kernel's flags change no call into the C library.
		[ "$who" = hosted ] && flags=$(pkg-config --cflags kelo-kernel)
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
cmake -S "$tmp/kernel-cmake" -B "$tmp/kernel-cmake/build" \
	"-DKERNEL_CFLAGS=${KELO_KERNEL_CFLAGS:-}" "${cmake_args[@]}" >"$tmp/log" 2>&1 &&
	cmake --build "$tmp/kernel-cmake/build" >>"$tmp/log" 2>&1 ||
	{ cat "$tmp/log"; echo "FAILED: a kernel caller through kelo::kernel"; exit 1; }
kernel_cases=$((kernel_cases + 2))

# The CMake targets likewise: kelo::kernel beside kelo::platform, in either
# order, links the flavour; a tree without it says so when asked for it.
mkdir -p "$tmp/targets"
cat >"$tmp/targets/CMakeLists.txt" <<-EOF
	cmake_minimum_required(VERSION 3.25)
	project(targets C CXX)
	find_package(kelo CONFIG REQUIRED COMPONENTS kernel platform)
	add_link_options(${linked_anyway[*]})
	add_executable(kernel_first $src/examples/cxx/main.cpp)
	target_link_libraries(kernel_first PRIVATE kelo::kernel kelo::platform)
	add_executable(platform_first $src/examples/cxx/main.cpp)
	target_link_libraries(platform_first PRIVATE kelo::platform kelo::kernel)
	add_executable(user $src/examples/cxx/main.cpp)
	target_link_libraries(user PRIVATE kelo::platform kelo::kelo)
EOF
exes=(kernel_first platform_first user)
[ -z "${KELO_KERNEL_CFLAGS:-}" ] || exes=(user)
cmake -S "$tmp/targets" -B "$tmp/targets/build" "${cmake_args[@]}" >"$tmp/log" 2>&1 &&
	cmake --build "$tmp/targets/build" --target "${exes[@]}" >>"$tmp/log" 2>&1 ||
	{ cat "$tmp/log"; echo "FAILED: the targets project"; exit 1; }
if [ -n "${KELO_KERNEL_CFLAGS:-}" ]; then
	refused cmake --build "$tmp/targets/build" --target kernel_first ||
		{ echo "FAILED: kelo::kernel beside kelo::platform: not refused with: $refusal"; exit 1; }
	echo "kelo::kernel beside kelo::platform refused: $refusal"
fi
for exe in "${exes[@]}"; do
	want=$marker
	[ $exe = user ] && want="user space"
	got=$(marker_of "$tmp/targets/build/$exe")
	[ "$got" = "$want" ] || { echo "FAILED: $exe links $got, not $want"; exit 1; }
done
cp -r "$prefix" "$tmp/no-kernel"
rm "$tmp/no-kernel/lib/$triplet/libkelo-kernel.a"
cmake -S "$tmp/targets" -B "$tmp/targets/no-kernel" \
	-DCMAKE_TOOLCHAIN_FILE="$tmp/no-kernel/share/kelo/toolchains/$triplet.cmake" >"$tmp/log" 2>&1 &&
	{ echo "FAILED: a tree without the flavour gave COMPONENTS kernel"; exit 1; }
# CMake wraps the package's reason.
tr -s ' \n' '  ' <"$tmp/log" | grep -q -F "kelo has no component kernel in $tmp/no-kernel/lib/$triplet (kernel: libkelo-kernel.a" ||
	{ cat "$tmp/log"; echo "FAILED: no line says the kernel component is missing"; exit 1; }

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
echo "covered: install tree relocated, 2 examples x (CMake, pkg-config) built and run for $triplet, $combinations pkg-config sets and orders and ${#exes[@]} CMake link lines each linking its flavour (the flavour beside the stand-ins refused where their conventions differ), version $header_version agreed, kernel flavour found both ways, $kernel_cases kernel and hosted callers of it built, $kernel_runs run"
