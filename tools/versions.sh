#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# One release everywhere it is written: the header's string is its numbers,
# or between releases its numbers and "+dev", which Debian orders after the
# last release and before the next; debian/changelog's newest entry is that
# string; CHANGELOG.md's newest section is "Unreleased" between releases,
# and at a release the release with debian/changelog's date. (The manual
# page's source field: tools/manlint.sh.)
# Usage: tools/versions.sh [TREE]
set -u
cd "${1:-$(dirname "$0")/..}" || exit 1
status=0
bad() { echo "lint: versions: $*"; status=1; }
header=sys/lib/libkern/libkern.h
string=$(sed -n 's/^#define KELO_VERSION_STRING "\(.*\)"$/\1/p' $header)
numbers=$(sed -n 's/^#define KELO_VERSION_\(MAJOR\|MINOR\|PATCH\) \([0-9]*\).*/\2/p' $header | paste -s -d.)
debian=$(dpkg-parsechangelog -l debian/changelog -S Version 2>/dev/null)
section=$(grep -m 1 '^## ' CHANGELOG.md | sed 's/^## //')
last=$(grep '^## [0-9]' CHANGELOG.md | sed -n '1s/^## \([^ ]*\).*/\1/p')
IFS=. read -r major minor patch <<<"$numbers"
next="$major.$minor.$((patch + 1))"
case $string in
"$numbers")
	when=$(date -u -d "$(dpkg-parsechangelog -l debian/changelog -S Date 2>/dev/null)" +%F 2>/dev/null)
	[ "$section" = "$string ($when)" ] ||
		bad "the header says release $string, CHANGELOG.md's newest section is \"$section\", not \"$string ($when)\""
	;;
"$numbers+dev")
	[ "$section" = Unreleased ] || bad "the header says $string, CHANGELOG.md's newest section is \"$section\", not \"Unreleased\""
	[ "$last" = "$numbers" ] || bad "the header says $string, CHANGELOG.md's last release is ${last:-none}"
	dpkg --compare-versions "$string" gt "$numbers" && dpkg --compare-versions "$string" lt "$next" ||
		bad "$string is not ordered between $numbers and $next"
	;;
*) bad "the header's string \"$string\" is neither its numbers $numbers nor $numbers+dev" ;;
esac
[ "$debian" = "$string" ] || bad "debian/changelog says ${debian:-nothing}, the header $string"
[ $status -eq 0 ] && echo "lint: versions: $string in the header, debian/changelog and CHANGELOG.md (\"$section\")"
exit $status
