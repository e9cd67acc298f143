#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The source build, given what it cannot build with, fails with one line
# that says which: a KDIR that is no configured kernel tree, a kernel
# compiler whose C++ driver is not installed or is of another version, a
# flag the C++ driver rejects that the Kbuild's list lacks; each Debian
# compiler's package named as Debian names it; every W= level built; the object
# check names a kernel flag the routine lacks; and a tree built for one
# kernel and then another holds no object of the first.
# Usage: faults.sh TREE SRC KERNEL NEXT   (the DKMS tree; two kernels' folders
#   in the kernel cache, of either generation)
set -u
tree=$1 src=$2 kernel=$3 next=$4
cache=${KELO_KERNEL_CACHE:-${XDG_CACHE_HOME:-~/.cache}/kelo/linux}
for k in "$kernel" "$next"; do
	[ -f "$cache/$k/complete" ] || { echo "FAILED: no kernel in $cache/$k: run tools/kernels.sh $k"; exit 1; }
done
mkdir -p "$cache/tmp"
work=$(mktemp -d -p "$(cd "$cache/tmp" && pwd)")
trap 'rm -rf "$work"' EXIT
failures=0
bad() { echo "FAILED: $*"; failures=$((failures + 1)); }
fresh() { rm -rf "$work/tree" && cp -r "$tree" "$work/tree"; }
# expect WHAT LINE CMD...: CMD fails, and says LINE (a regex) in one line.
expect() {
	local what=$1 line=$2 out
	shift 2
	fresh
	if out=$("$@" 2>&1); then
		bad "$what: built"
	elif got=$(grep -E -m 1 "$line" <<<"$out"); then
		echo "ok: $what: ${got#*\*\*\* }"
	else
		echo "$out" | tail -n 5
		bad "$what: not said"
	fi
}
in_gen() { bash "$src/tools/in-debian.sh" "$(cat "$cache/$1/generation")" "${@:2}"; }
headers=$(cat "$cache/$kernel/headers")

expect "a KDIR that is no kernel tree" '^kelo: .* is not a configured kernel tree' \
	in_gen "$kernel" make -C "$work/tree" KDIR="$work"
mkdir -p "$work/unconfigured/include"
touch "$work/unconfigured/Makefile"
expect "a kernel tree never configured" '^kelo: .* is not a configured kernel tree' \
	in_gen "$kernel" make -C "$work/tree" KDIR="$work/unconfigured"
mkdir -p "$work/my tree"
cp -r "$tree/." "$work/my tree/"
expect "a module folder whose path has a space" '^kelo: kbuild cannot build a module in a folder whose path has a space' \
	in_gen "$kernel" make -C "$work/my tree" KDIR="$headers"
# A compiler of a version whose g++ is not installed.
mkdir -p "$work/bin"
cc=$(sed -n 's/^CC = .*[)]\(gcc-[0-9]*\)$/\1/p' "$headers/.kernelvariables" 2>/dev/null)
printf '#!/bin/sh\nexec %s "$@"\n' "${cc:-gcc}" >"$work/bin/gcc-99"
chmod +x "$work/bin/gcc-99"
expect "a compiler with no C++ driver" 'C\+\+ driver .*g\+\+-99 is not installed: install g\+\+-99' \
	in_gen "$kernel" make -C "$headers" M="$work/tree" CC="$work/bin/gcc-99" modules
# A cross compiler's package: its triplet's _ a -, as Debian names it.
cp "$work/bin/gcc-99" "$work/bin/x86_64-linux-gnu-gcc-99"
expect "a triplet's compiler with no C++ driver" 'is not installed: install g\+\+-99-x86-64-linux-gnu\.' \
	in_gen "$kernel" make -C "$headers" M="$work/tree" CC="$work/bin/x86_64-linux-gnu-gcc-99" modules
# An unversioned gcc whose g++ is another release's.
printf '#!/bin/sh\nexec %s "$@"\n' "${cc:-gcc}" >"$work/bin/gcc"
printf '#!/bin/sh\n[ "$1" = -dumpfullversion ] && echo 99.1.0 && exit 0\nexec %s "$@"\n' "${cc/gcc/g++}" >"$work/bin/g++"
chmod +x "$work/bin/gcc" "$work/bin/g++"
expect "a C++ driver of another version" 'is [0-9.]+, and .*g\+\+ 99\.1\.0: give CC the versioned name' \
	in_gen "$kernel" make -C "$headers" M="$work/tree" CC="$work/bin/gcc" modules
expect "a C-only flag the list lacks" '^kelo: g\+\+[-0-9]* rejects -Wjump-misses-init, which kelo-cxx-drop' \
	in_gen "$kernel" make -C "$headers" M="$work/tree" KCFLAGS=-Wjump-misses-init modules

# A kernel flag kept from the routine: the check of its object names it,
# and the feature it gave.
fresh
echo 'kelo-cxx-drop += -fstack-protector-strong' >>"$work/tree/Kbuild"
if in_gen "$kernel" make -C "$headers" M="$work/tree" modules >"$work/planted.log" 2>&1; then
	out=$(bash "$src/tests/linux/features.sh" "$work/tree/libkern.o" "$work/tree/kelons.o" "$headers/include/config/auto.conf" "")
	if grep -q -F "FAILED: the C object's flags the routine's lacks: -fstack-protector-strong" <<<"$out" &&
		grep -q -F 'FAILED: stack protector: no __stack_chk_fail call' <<<"$out"; then
		echo "ok: a kernel flag kept from the routine: $(grep -c '^FAILED' <<<"$out") findings, the flag and its stack protector"
	else
		echo "$out"
		bad "the object check took a routine built without -fstack-protector-strong"
	fi
else
	tail -n 5 "$work/planted.log"
	bad "the build with a flag kept from the routine"
fi

# Built for one kernel, then for the next in the same tree.
release() { modinfo -F vermagic "$work/tree/kelo.ko" | cut -d' ' -f1; }
producer() { readelf --debug-dump=info "$work/tree/kelons.o" | grep -m 1 DW_AT_producer | sed 's/.*: GNU //' | cut -d' ' -f1-2; }
fresh
in_gen "$kernel" make -C "$headers" M="$work/tree" modules >/dev/null 2>&1 || { echo "FAILED: the build for $kernel"; exit 1; }
first="$(release), $(producer)"
in_gen "$next" make -C "$(cat "$cache/$next/headers")" M="$work/tree" modules >"$work/next.log" 2>&1 ||
	{ tail -n 5 "$work/next.log"; echo "FAILED: the build for $next after $kernel"; exit 1; }
second="$(release), $(producer)"
if [ "$(release)" = "$(cat "$cache/$next/release")" ] && grep -q -E '^ *CXX .*kelons\.o' "$work/next.log"; then
	echo "ok: built for $first, then for $second: the routine compiled again"
else
	bad "built for $first, then for $second"
fi

# Every W= level kbuild has, all at once (123), for each kernel: the C-only
# warnings among them are dropped, the rest kept.
for k in "$kernel" "$next"; do
	fresh
	if in_gen "$k" make -C "$(cat "$cache/$k/headers")" M="$work/tree" W=123 modules >"$work/w.log" 2>&1; then
		echo "ok: built for $k at W=123"
	else
		tail -n 5 "$work/w.log"
		bad "the build for $k at W=123"
	fi
done
[ $failures -eq 0 ]
