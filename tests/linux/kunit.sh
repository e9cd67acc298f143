#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# libkelo's KUnit suite as a kernel developer runs it: kunit.py run
# --kunitconfig=lib/kelo in a kernel tree that tools/tree.sh gave libkelo,
# on User-Mode Linux (um) or under QEMU for an architecture of the table,
# with Debian's cross compilers. The tree is Debian's 6.1 or 6.12 source
# (tools/kernels.sh unpacks both), kept with its build in the kernel cache
# so that kbuild rebuilds only what changed; or KDIR, a tree of your own.
# Prints kunit.py's own summary, led by the generation and architecture.
# Usage: kunit.sh SRC GEN ARCH [KDIR]   GEN 6.1 or 6.12; ARCH um, or a
#   table's architecture whose KUNIT column says how kunit.py runs it
set -u
src=$1 gen=$2 arch=$3 kdir=${4:-}
cache=${KELO_KERNEL_CACHE:-${XDG_CACHE_HOME:-~/.cache}/kelo/linux}
known="um $(bash "$src/tools/arches.sh" KUNIT | awk '$2 != "-" {print $1}' | xargs)"
[[ " $known " == *" $arch "* ]] || { echo "kunit: no architecture $arch: it knows $known"; exit 2; }
args=()
if [ "$arch" != um ]; then
	read -r _ kunit kbuild triplet image console <<<"$(bash "$src/tools/arches.sh" KUNIT KBUILD TRIPLET IMAGE CONSOLE | awk -v a="$arch" '$1 == a')"
	read -r -a boot <<<"$(bash "$src/tools/arches.sh" --words "$arch" BOOT)"
	[ "$triplet" = "$(gcc -dumpmachine)" ] || args+=(--cross_compile="$triplet-")
fi
if [ -n "$kdir" ]; then
	tree=$(cd "$kdir" && pwd) || exit 1
	[ -f "$tree/lib/kelo/.kunitconfig" ] ||
		{ echo "kunit: $kdir has no lib/kelo/.kunitconfig: make tree KDIR=$kdir puts libkelo there first"; exit 1; }
	build=$tree/.kunit-kelo-$arch
else
	case $gen in 6.1) folder=source ;; 6.12) folder=source13 ;; *) echo "kunit: no generation $gen: 6.1 or 6.12"; exit 2 ;; esac
	pristine=$(echo "$cache/$folder"/linux-source-*/)
	[ -f "$cache/$folder/complete" ] && [ -f "$pristine/Makefile" ] ||
		{ echo "kunit: $gen $arch: FAILED: no kernel source in $cache/$folder: run tools/kernels.sh"; exit 1; }
	# One run at a time in a tree and its builds, the other waits.
	mkdir -p "$cache/kunit"
	exec {held}>>"$cache/kunit/$gen.lock"
	flock "$held"
	# A build for each compiler, as each release has its own.
	tree=$cache/kunit/$gen/tree build=$cache/kunit/$gen/build-$arch-gcc$(gcc -dumpfullversion)
	[ "$(cat "$cache/kunit/$gen/from" 2>/dev/null)" = "$(cat "$cache/$folder/version")" ] ||
		{ rm -rf "$cache/kunit/$gen" && mkdir -p "$cache/kunit/$gen" && cp -al "${pristine%/}" "$tree" &&
			cat "$cache/$folder/version" >"$cache/kunit/$gen/from"; } || exit 1
	bash "$src/tools/tree.sh" add "$tree" >"$cache/kunit/$gen/tree.log" 2>&1 ||
		{ echo "kunit: $gen $arch: FAILED: $(tail -n 1 "$cache/kunit/$gen/tree.log")"; exit 1; }
fi
if [ "$arch" = um ]; then
	:
elif [ "$kunit" = board ]; then
	# kunit.py has no such machine: its own form of one, made from the
	# table and the board's fragments, named as kunit.py's own are (it
	# imports it as one of them: no dot but .py's).
	mkdir -p "$build-qemu"
	config=$build-qemu/$arch.py
	{
		echo "from ..qemu_config import QemuArchParams"
		echo "QEMU_ARCH = QemuArchParams(linux_arch='$kbuild',"
		printf "\tkconfig='''\n%s''',\n" "$(cat "$src/tests/linux/common.config" "$src/tests/linux/$arch/config" |
			grep -E '^CONFIG_' | grep -v '^CONFIG_KELO')"
		echo "	qemu_arch='${boot[0]#qemu-system-}',"
		echo "	kernel_path='$image',"
		echo "	kernel_command_line='console=$console',"
		printf "\textra_qemu_params=[%s])\n" "$(printf "'%s', " "${boot[@]:1}")"
	} >"$config"
	args+=(--qemu_config="$config")
else
	args+=(--arch="$kunit")
fi
log=$build.log
mkdir -p "$(dirname "$build")"
start=$SECONDS
(cd "$tree" && python3 tools/testing/kunit/kunit.py run --kunitconfig=lib/kelo --build_dir="$build" \
	--jobs="$(nproc)" --timeout=600 "${args[@]}") </dev/null >"$log" 2>&1
rc=$?
summary=$(sed -n -E 's/^\[[0-9:]+\] (Testing complete\..*)/\1/p' "$log" | tail -n 1)
if [ $rc -eq 0 ] && [[ $summary == *"passed: "* ]]; then
	echo "kunit: $gen $arch: $summary ($((SECONDS - start)) s)"
	exit 0
fi
# kunit.py's own words for what failed, else the end of its log.
failed=$(sed -n -E 's/^\[[0-9:]+\] (\[(FAILED|CRASHED)\] .*|    .*|# .*)/\1/p' "$log" | head -n 40)
if [ -n "$failed" ]; then echo "$failed"; else tail -n 20 "$log"; fi
echo "kunit: $gen $arch: FAILED: ${summary:-kunit.py exited $rc: $(bash "$src/tools/why.sh" "$log")}"
exit 1
