#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# make deb: the project's Debian packages, source and binary, built by
# dpkg-buildpackage from a copy of the tree (its tracked and new files)
# under build/deb/, where the .dsc, the source tarball and the .deb files
# land; then lintian over them all.
# Usage: tools/deb.sh [OUT]   (default build/deb)
set -eu
out=$(mkdir -p "${1:-build/deb}" && cd "${1:-build/deb}" && pwd)
version=$(dpkg-parsechangelog -S Version)
header=$(sed -n 's/^#define KELO_VERSION_STRING "\(.*\)"$/\1/p' sys/lib/libkern/libkern.h)
[ "$version" = "$header" ] ||
	{ echo "deb: debian/changelog says $version, the header $header: add a changelog entry"; exit 1; }
tree=$out/kelo-$version
rm -rf "$tree"
mkdir -p "$tree"
git ls-files -co --exclude-standard | grep -v -E '^build/' | tar -cf - -T - | tar -xf - -C "$tree"
(cd "$tree" && dpkg-buildpackage -uc -us) >"$out/build.log" 2>&1 ||
	{ tail -n 20 "$out/build.log"; echo "deb: dpkg-buildpackage failed: $out/build.log"; exit 1; }
rm -rf "$tree"
changes=$out/kelo_${version}_$(dpkg --print-architecture).changes dsc=$out/kelo_${version}.dsc
# Errors and warnings fail; what is overridden is in debian/*.lintian-overrides.
lintian --fail-on error,warning "$changes" >"$out/lintian.log" 2>&1 ||
	{ cat "$out/lintian.log"; echo "deb: lintian: findings above"; exit 1; }
# Each cross tree's toolchain file by the name of its folder, /usr/<triplet>.
cross=$out/libkelo-cross-dev_${version}_all.deb
folders=$(dpkg-deb -c "$cross" | awk '{print $6}' | sed -n 's|^\./usr/\([^/]*-linux-[^/]*\)/$|\1|p')
for f in $folders; do
	dpkg-deb -c "$cross" | awk '{print $6}' | grep -q -x -F "./usr/share/kelo/toolchains/$f.cmake" ||
		{ echo "deb: libkelo-cross-dev has /usr/$f/ but no /usr/share/kelo/toolchains/$f.cmake"; exit 1; }
done
for deb in "$out"/*_"$version"_*.deb; do
	pkg=$(dpkg-deb -f "$deb" Package)
	echo "deb: $(basename "$deb"): $(dpkg-deb -c "$deb" | grep -c -v '/$') files, lintian: $(grep -c -E "^[EWIPXO]: ${pkg}[: ]" "$out/lintian.log") tags"
done
echo "deb: $(basename "$dsc"): $(tar -tf "$out/kelo_${version}.tar.xz" | grep -c -v '/$') files, lintian: $(grep -c -E "^[EWIPXO]: kelo source[: ]" "$out/lintian.log") tags"
