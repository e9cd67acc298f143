#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# mandoc's lint of the manual page, style included, and its system field:
# this library and the header's release. The pages it refers to in the C
# library are the host's to have or not, and are not asked for.
# Usage: tools/manlint.sh [PAGE]
set -u
cd "$(dirname "$0")/.."
page=${1:-man/kelons_strpbrk.9}
version=$(sed -n 's/^#define KELO_VERSION_\(MAJOR\|MINOR\|PATCH\) \([0-9]*\).*/\2/p' sys/lib/libkern/libkern.h | paste -s -d.)
out=$(MANPATH=/nonexistent mandoc -Tlint -Wstyle "$page" 2>&1 | grep -v -E 'referenced manual not found: Xr str[a-z]+ 3$')
status=0
[ -z "$out" ] || { echo "$out"; status=1; }
grep -q -x -F ".Os libkelo $version" "$page" || { echo "$page: not .Os libkelo $version"; status=1; }
[ $status -eq 0 ] && echo "lint: mandoc: $page clean, .Os libkelo $version"
exit $status
