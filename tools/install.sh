#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# make install: configures each named preset without tests in
# build/install/<preset>, builds only what is installed, and installs it
# under DESTDIR/PREFIX; the toolchains of those presets only, and no
# package installed.
# Usage: tools/install.sh PREFIX PRESET...
set -eu
prefix=$1
shift
known=$(bash tools/arches.sh | awk '{print $1 "-gcc " $1 "-clang"}' | xargs)
for preset; do
	[[ " $known " == *" $preset "* ]] || { echo "install: no target $preset; the targets: $known" >&2; exit 1; }
done
arches=$(printf '%s\n' "$@" | sed 's/-[a-z]*$//' | sort -u | xargs)
# Both compilers of one architecture install the same file names.
twice=$(printf '%s\n' "$@" | sort -u | sed 's/-[a-z]*$//' | uniq -d | head -n 1)
[ -z "$twice" ] || { echo "install: $twice-gcc and $twice-clang install the same files; one of them into a PREFIX" >&2; exit 1; }
# Refused before anything is built: no prefix, or one that cannot be written.
[ -n "$prefix" ] || { echo "install: PREFIX is empty; name one, PREFIX=/usr/local for instance" >&2; exit 1; }
dest=${DESTDIR:-}$prefix
probe=$dest
while [ ! -e "$probe" ]; do probe=$(dirname "$probe"); done
if ! why=$(mktemp -p "$probe" .kelo-install.XXXXXX 2>&1); then
	echo "install: cannot write $dest: ${why##*: }" >&2
	exit 1
fi
rm -f "$why"
clangs=$(printf '%s\n' "$@" | grep -c -- '-clang$' || true)
KELO_NO_INSTALL=1 KELO_ARCHES=$arches bash tools/deps.sh install $([ "$clangs" -eq 0 ] || echo install-clang)
start=$SECONDS
mkdir -p build/install
for preset; do
	dir=build/install/$preset
	if [ ! -f "$dir/CMakeCache.txt" ]; then
		cmake --preset "$preset" -B "$dir" -DBUILD_TESTING=OFF >"$dir.log" 2>&1 ||
			{ cat "$dir.log"; echo "install: configuring $preset FAILED" >&2; exit 1; }
	fi
	cmake --build "$dir" -j "${JOBS:-$(nproc)}" --target kelo kelo_kernel kelo_platform >>"$dir.log" 2>&1 ||
		{ cat "$dir.log"; echo "install: building $preset FAILED" >&2; exit 1; }
	cmake --install "$dir" --prefix "$prefix" >>"$dir.log" || exit 1
	echo "install: $preset into ${DESTDIR:-}$prefix"
done
echo "install: $# targets into ${DESTDIR:-}$prefix in $((SECONDS - start)) s"
