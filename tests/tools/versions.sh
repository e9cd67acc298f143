#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# tools/versions.sh over copies of the files it reads, one change a case:
# what agrees passes, at a release and between releases; each disagreement
# fails with a line that names it.
# Usage: versions.sh SRC WORK
set -u
src=$1 work=$2
failures=0
# case NAME WANT SED-EDIT...: WANT is ok, or a text the failure line holds;
# each edit is FILE then a sed -E script.
case_() {
	local name=$1 want=$2 out rc
	shift 2
	rm -rf "$work"
	mkdir -p "$work/sys/lib/libkern" "$work/debian"
	cp "$src/sys/lib/libkern/libkern.h" "$work/sys/lib/libkern/"
	cp "$src/debian/changelog" "$work/debian/"
	cp "$src/CHANGELOG.md" "$work/"
	while [ $# -gt 0 ]; do
		sed -i -E "$2" "$work/$1"
		shift 2
	done
	out=$(bash "$src/tools/versions.sh" "$work" 2>&1)
	rc=$?
	if { [ "$want" = ok ] && [ $rc -eq 0 ]; } || { [ "$want" != ok ] && [ $rc -ne 0 ] && grep -q -F -- "$want" <<<"$out"; }; then
		echo "ok: $name: ${out#lint: versions: }"
	else
		echo "FAILED: $name: want $want, rc $rc: $out"
		failures=$((failures + 1))
	fi
}
numbers=$(sed -n 's/^#define KELO_VERSION_\(MAJOR\|MINOR\|PATCH\) \([0-9]*\).*/\2/p' \
	"$src/sys/lib/libkern/libkern.h" | paste -s -d.)
header=sys/lib/libkern/libkern.h changelog=debian/changelog
dev='s/^(#define KELO_VERSION_STRING ")[^"]*"/\1'"$numbers"'+dev"/'
release='s/^(#define KELO_VERSION_STRING ")[^"]*"/\1'"$numbers"'"/'
# A release: the Unreleased section named, debian/changelog's first entry
# dropped so that the release's own is first.
released=("$header" "$release" CHANGELOG.md '/^## Unreleased$/,/^## [0-9]/{/^## [0-9]/!d}' "$changelog" '2,/^ -- /d')
case_ "between releases" ok "$header" "$dev" "$changelog" "2s/^kelo \([^)]*\)/kelo ($numbers+dev)/"
case_ "at a release" ok "${released[@]}"
case_ "a release with Unreleased changes" 'newest section is "Unreleased"' "$header" "$release" \
	"$changelog" "2s/^kelo \([^)]*\)/kelo ($numbers)/"
case_ "between releases, no Unreleased section" 'not "Unreleased"' "${released[@]}" "$header" "$dev" \
	"$changelog" "2s/^kelo \([^)]*\)/kelo ($numbers+dev)/"
case_ "debian/changelog behind the header" "debian/changelog says $numbers," "$header" "$dev" \
	"$changelog" "2s/^kelo \([^)]*\)/kelo ($numbers)/"
case_ "a release dated apart" "not \"$numbers (" "${released[@]}" CHANGELOG.md "s/^## $numbers \(.*\)$/## $numbers (1999-01-01)/"
case_ "a string of its own" 'neither its numbers' "$header" 's/^(#define KELO_VERSION_STRING ")[^"]*"/\19.9.9"/'
[ $failures -eq 0 ] && rm -rf "$work"
echo "covered: versions: agreeing at and between releases, and five disagreements"
[ $failures -eq 0 ]
