#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# A fresh root of Debian GEN for a package test, in a new folder: made once
# by mmdebstrap with PACKAGES installed and LATER downloaded but not
# installed (for apt to install offline), kept as a tarball in the kernel
# cache's dkms/, and unpacked anew for each run. One run makes a tarball;
# another at once waits for it. Prints the root's folder.
# Usage: root.sh NAME GEN "PACKAGE..." "LATER..." SRC DIR
#   NAME: the test's, in the tarball's name (empty: dkms's)
set -u
name=$1 gen=$2 packages=$3 later=$4 src=$5 dir=$6
cache=${KELO_KERNEL_CACHE:-${XDG_CACHE_HOME:-~/.cache}/kelo/linux}/dkms
base=$cache/${name:+$name-}debian$gen
# Keyed by what makes it: the release, each list, and the scripts that make it.
key=$(bash "$src/tools/key.sh" -C "$src" tools/mkroot.sh tools/sources.sh tools/closefds.sh -- "$gen" "$packages" "$later")
tarball=$base-$key.tar new=$base-new.tar
mkdir -p "$cache"
exec {held}>>"$base.lock"
flock "$held"
if [ ! -f "$tarball" ]; then
	echo "making a Debian $gen root with $packages" >&2
	hook=()
	[ -z "$later" ] || hook=(--customize-hook="chroot \"\$1\" apt-get install --download-only --no-install-recommends -y -q $later")
	if ! why=$(bash "$src/tools/mkroot.sh" "$gen" "$new" "$base.log" "${packages// /,}" "${hook[@]}" \
		--skip=cleanup/apt 2>&1); then
		echo "FAILED: $why"
		rm -f "$new"
		exit 1
	fi
	rm -f "$base"-????????????????.tar
	mv "$new" "$tarball"
fi
exec {held}>&-
root=$dir/root
mkdir -p "$root"
# A tarball that does not unpack is made again by the next run.
tar -xf "$tarball" -C "$root" 2>"$dir/tar.log" ||
	{ rm -f "$tarball"; echo "FAILED: $tarball does not unpack: $(bash "$src/tools/why.sh" "$dir/tar.log")"; exit 1; }
echo "$root"
