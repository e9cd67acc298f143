#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The manual page: mandoc's lint at every level, its source field this
# library and the header's release, and the library's own name in the
# header line as both groff and mandoc render it (man(7) sets its volume
# title itself, where mdoc would take an operating system's).
# Usage: tools/manlint.sh [PAGE]
set -u
cd "$(dirname "$0")/.."
page=${1:-man/kelons_strpbrk.9}
version=$(sed -n 's/^#define KELO_VERSION_STRING "\(.*\)"$/\1/p' sys/lib/libkern/libkern.h)
status=0
out=$(mandoc -Tlint -Wall "$page" 2>&1) || { echo "${out:-mandoc -Tlint failed}"; status=1; }
[ -z "$out" ] || { echo "$out"; status=1; }
grep -q -E "^\.TH [A-Z_]+ 9 [0-9]{4}-[0-9]{2}-[0-9]{2} \"libkelo ${version//+/\\+}\" \"libkelo Manual\"$" "$page" ||
	{ echo "$page: its .TH does not name \"libkelo $version\" and \"libkelo Manual\""; status=1; }
for renderer in "mandoc -Tascii" "groff -man -Tascii -P-c"; do
	head=$($renderer "$page" 2>&1 | col -b -x | grep -m 1 .)
	grep -q -E '^KELONS_STRPBRK\(9\) +libkelo Manual +KELONS_STRPBRK\(9\)$' <<<"$head" ||
		{ echo "$page: ${renderer%% *}'s header is: $head"; status=1; }
done
[ $status -eq 0 ] && echo "lint: man: $page clean at every mandoc level, libkelo $version, 'libkelo Manual' under mandoc and groff"
exit $status
