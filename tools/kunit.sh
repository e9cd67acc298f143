#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# make kunit: libkelo's KUnit suite through kunit.py on both generations of
# Debian's kernel source (6.1, 6.12), on User-Mode Linux and under QEMU for
# every architecture of the table (tests/linux/kunit.sh), or those named;
# a line each with kunit.py's summary, then the count.
# Usage: tools/kunit.sh [ARCH...]   (KUNIT_GEN=6.1|6.12 for one generation,
#   KDIR=<tree> for a tree of your own that make tree gave libkelo)
set -u
cd "$(dirname "$0")/.."
known="um $(bash tools/arches.sh KUNIT | awk '$2 != "-" {print $1}' | xargs)"
arches=("$@")
[ ${#arches[@]} -gt 0 ] || read -r -a arches <<<"$known"
for a in "${arches[@]}"; do
	[[ " $known " == *" $a "* ]] || { echo "kunit: no architecture $a: it knows $known"; exit 2; }
done
# Debian's sources, unpacked by the kernel cache, where no tree is named.
[ -n "${KDIR:-}" ] || bash tools/kernels.sh >/dev/null || true
gens=(${KUNIT_GEN:-6.1 6.12})
[ -z "${KDIR:-}" ] || gens=("$(basename "$KDIR")")
passed=0 failed=0
for gen in "${gens[@]}"; do
	for a in "${arches[@]}"; do
		out=$(bash tests/linux/kunit.sh "$PWD" "$gen" "$a" ${KDIR:+"$KDIR"})
		rc=$?
		# kunit.py's words for a failure, then the line.
		[ $rc -eq 0 ] || grep -v '^kunit: ' <<<"$out" | tail -n 20
		grep '^kunit: ' <<<"$out"
		if [ $rc -eq 0 ]; then passed=$((passed + 1)); else failed=$((failed + 1)); fi
	done
done
echo "kunit: $passed passed, $failed failed"
[ $failed -eq 0 ]
