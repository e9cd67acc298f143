#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# make install's faults, each one line and before anything is built: a
# target that does not exist, an empty PREFIX, one that cannot be written,
# two compilers of one architecture into one prefix, and the one target's
# toolchain missing (a PATH without it), which names its package.
# Usage: faults.sh SOURCE_DIR WORK
set -u
src=$1 work=$2
rm -rf "$work"
mkdir -p "$work/bin"
failures=0
check() { # check WANT OUTPUT...: the output is one line holding WANT
	local want=$1 out=$2
	sed 's/^/  make install: /' <<<"$out"
	if [ "$(grep -c . <<<"$out")" -eq 1 ] && grep -q -F -- "$want" <<<"$out"; then
		echo "ok: $want"
	else
		echo "FAILED: not one line with: $want"
		failures=$((failures + 1))
	fi
}
install() { make -s -C "$src" install PREFIX="$work/prefix" "$@" 2>&1 | grep -v -E '^make(\[[0-9]+\])?: '; }
first=$(bash "$src/tools/arches.sh" | awk '{print $1; exit}')
check "install: no target sparc-gcc; the targets: $first-gcc $first-clang" "$(install TARGETS=sparc-gcc)"
check "install: PREFIX is empty; name one" "$(install PREFIX= TARGETS=powerpc-gcc)"
touch "$work/file"
check "install: cannot write $work/file/prefix: Not a directory" "$(install PREFIX="$work/file/prefix" TARGETS=powerpc-gcc)"
check "install: powerpc-gcc and powerpc-clang install the same files" "$(install TARGETS="powerpc-gcc powerpc-clang")"
# Every command but the cross compiler's.
triplet=$(bash "$src/tools/arches.sh" | awk '$1 == "powerpc" {print $2}')
for dir in /usr/local/bin /usr/bin /bin; do
	for tool in "$dir"/*; do
		case ${tool##*/} in "$triplet"-*) continue ;; esac
		[ -e "$work/bin/${tool##*/}" ] || ln -s "$tool" "$work/bin/"
	done
done
check "missing packages binutils-$triplet g++-$triplet; as root run: apt-get update && apt-get install" \
	"$(PATH=$work/bin install TARGETS=powerpc-gcc)"
[ -e "$work/prefix" ] && { echo "FAILED: something was installed"; failures=$((failures + 1)); }
[ $failures -eq 0 ] && rm -rf "$work"
echo "covered: make install: 5 faults, each one line"
[ $failures -eq 0 ]
