#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# libkelo-dev and libkelo-cross-dev as a Debian user gets them: installed in
# a fresh root of Debian GEN that has only CMake, pkg-config, the host's
# compilers, QEMU and the cross compilers of three targets; there the docs'
# C and C++ callers are built, linked and run with nothing given by hand
# but the package's toolchain file: plain pkg-config and CMake for the host,
# CMake with /usr/share/kelo/toolchains/<triplet>.cmake for each target.
# Usage: consumers.sh DEB_DIR VERSION GEN SRC ARCH...
set -u
debs=$1 version=$2 gen=$3 src=$4
shift 4
triplets=() packages="cmake make pkgconf gcc g++ qemu-user"
for arch in "$@"; do
	t=$(bash "$src/tools/arches.sh" | awk -v a="$arch" '$1 == a {print $2}')
	triplets+=("$t")
	packages+=" g++-$t"
done
# Packages are built for the builder's release and those after it: a
# Debian 13 build's archives are not for Debian 12, whose binutils 2.40
# cannot read what binutils 2.44 writes (riscv64's ld fails on them).
if [ "$gen" = 12 ] && bash "$src/tools/in-debian.sh" --native 13; then
	echo "SKIPPED: libkelo built on Debian 13 is not for Debian $gen"
	exit 77
fi
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
root=$(bash "$src/tests/deb/root.sh" consumers "$gen" "$packages" "" "$src" "$tmp") || { echo "$root"; exit 1; }
fail() { echo "FAILED: $*"; exit 1; }
mkdir -p "$root/tmp/debs"
cp "$debs/libkelo-dev_${version}_$(dpkg --print-architecture).deb" "$debs/libkelo-cross-dev_${version}_all.deb" "$root/tmp/debs/"
cp -r "$src/examples" "$root/tmp/examples"
inroot() { bash "$src/tests/deb/inroot.sh" "$root" "$@"; }
inroot sh -c 'dpkg -i /tmp/debs/*.deb' >"$tmp/install.log" 2>&1 || { cat "$tmp/install.log"; fail "dpkg -i in Debian $gen"; }
cat >"$root/tmp/run.sh" <<'RUN'
set -eu
cd /tmp/examples
# The host: pkg-config and CMake find the package by themselves.
gcc -Wall -Werror -o /tmp/c_host c/main.c $(pkg-config --cflags --libs kelo)
g++ -Wall -Werror -o /tmp/cxx_host cxx/main.cpp $(pkg-config --cflags --libs kelo-platform)
echo "host, pkg-config: $(/tmp/c_host); $(/tmp/cxx_host)"
cmake -S . -B /tmp/host >/tmp/host.log 2>&1 && cmake --build /tmp/host >>/tmp/host.log 2>&1 || { cat /tmp/host.log; exit 1; }
echo "host, CMake: $(/tmp/host/c_caller); $(/tmp/host/cxx_caller)"
# Each target: CMake with the package's toolchain file, run under QEMU.
for t in "$@"; do
	cmake -S . -B "/tmp/$t" -DCMAKE_TOOLCHAIN_FILE="/usr/share/kelo/toolchains/$t.cmake" >"/tmp/$t.log" 2>&1 &&
		cmake --build "/tmp/$t" >>"/tmp/$t.log" 2>&1 || { cat "/tmp/$t.log"; exit 1; }
	emulator=$(sed -n 's/^set(CMAKE_CROSSCOMPILING_EMULATOR \(.*\))$/\1/p' "/usr/share/kelo/toolchains/$t.cmake")
	echo "$t, CMake: $($emulator "/tmp/$t/c_caller"); $($emulator "/tmp/$t/cxx_caller")"
done
RUN
out=$(inroot bash /tmp/run.sh "${triplets[@]}" 2>&1) || { echo "$out"; fail "the callers in Debian $gen"; }
echo "$out" | sed 's/^/  /'
runs=$(grep -c 'separator at 3, slash none; next slash at 4$' <<<"$out")
[ "$runs" -eq $((2 + ${#triplets[@]})) ] || fail "$runs of $((2 + ${#triplets[@]})) ways printed both callers' lines"
echo "covered: Debian $gen: libkelo-dev and libkelo-cross-dev installed; the C and C++ callers built and run for the host (pkg-config, CMake) and ${triplets[*]} (CMake and the toolchain file)"
