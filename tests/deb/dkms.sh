#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# kelo-dkms as a Debian user gets it: installed into a fresh root of Debian
# GEN that has dkms, and then a kernel's headers installed there, DKMS's own
# hook must build kelo.ko for that kernel with its kbuild and install it.
# The root, with what kelo-dkms and the headers bring downloaded but not
# installed, is made once by mmdebstrap and kept as a tarball in the cache;
# each run unpacks a fresh copy and installs offline, as apt resolves it.
# Usage: dkms.sh DEB GEN SRC   (cache: the kernel cache's dkms/)
set -u
deb=$1 gen=$2 src=$3
headers=linux-headers-$(dpkg --print-architecture)
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
root=$(bash "$src/tests/deb/root.sh" "" "$gen" "dkms kmod" "$headers g++" "$src" "$tmp") || { echo "$root"; exit 1; }
cp "$deb" "$root/tmp/"
inroot() { bash "$src/tests/deb/inroot.sh" "$root" "$@"; }
fail() { echo "FAILED: $*"; exit 1; }
inroot sh -c 'cd /tmp && exec apt-get install --no-install-recommends -y -q "./$1"' - "$(basename "$deb")" >"$tmp/install.log" 2>&1 ||
	{ cat "$tmp/install.log"; fail "apt-get install $(basename "$deb") in Debian $gen"; }
inroot dkms status kelo | grep -q '^kelo/[^:,]*: added' ||
	{ cat "$tmp/install.log"; fail "DKMS has not added kelo"; }
# The kernel comes after the package: DKMS's kernel hook builds for it.
inroot apt-get install --no-download --no-install-recommends -y -q "$headers" >"$tmp/headers.log" 2>&1 ||
	{ tail -n 30 "$tmp/headers.log"; tail -n 20 "$root/var/lib/dkms/kelo/"*/build/make.log 2>/dev/null; fail "installing $headers in Debian $gen"; }
release=$(inroot dpkg-query -W -f '${Depends}\n' "$headers" | sed -n 's/.*linux-headers-\([^ ,]*\).*/\1/p' | head -n 1)
grep -E 'dkms|kelo|Building|Installing|Error' "$tmp/headers.log" | sed 's/^/  /' | head -n 20
status=$(inroot dkms status kelo -k "$release")
echo "dkms status: $status"
grep -q ': installed' <<<"$status" || {
	cat "$root/var/lib/dkms/kelo/"*/build/make.log 2>/dev/null | tail -n 20
	fail "DKMS did not build kelo for $release"
}
ko=$(inroot find "/lib/modules/$release" -name 'kelo.ko*' | head -n 1)
[ -n "$ko" ] || fail "no kelo.ko in /lib/modules/$release"
info=$(inroot modinfo "$ko")
version=$(sed -n 's/^#define KELO_VERSION_STRING "\(.*\)"$/\1/p' "$src/sys/lib/libkern/libkern.h")
grep -q -x "version: *$version" <<<"$info" || fail "modinfo: no version $version"
[ "$(sed -n 's/^vermagic: *\([^ ]*\).*/\1/p' <<<"$info")" = "$release" ] || fail "modinfo: not for $release"
echo "$info" | grep -E '^(filename|version|license|description|vermagic|signer|sig_hashalgo):' | sed 's/^/  /'
echo "covered: Debian $gen: kelo-dkms installed, then $headers ($release): DKMS built and installed $ko"
