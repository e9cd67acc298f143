#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Prints the apt sources of Debian 12 or 13, a deb line each: the sites and
# suites of the host's own apt configuration, renamed to that release; or
# those named by KELO_DEBIAN_MIRROR (the archive) and KELO_DEBIAN_SECURITY
# (its security updates, optional), as on a host of another distribution.
# Usage: tools/sources.sh GENERATION
set -eu
case ${1:-} in
12) codename=bookworm ;;
13) codename=trixie ;;
*) echo "sources.sh: no Debian '${1:-}' (12 or 13)" >&2; exit 2 ;;
esac
if [ -n "${KELO_DEBIAN_MIRROR:-}" ]; then
	echo "deb $KELO_DEBIAN_MIRROR $codename main"
	echo "deb $KELO_DEBIAN_MIRROR $codename-updates main"
	[ -z "${KELO_DEBIAN_SECURITY:-}" ] || echo "deb $KELO_DEBIAN_SECURITY $codename-security main"
	exit 0
fi
found=""
while read -r site release; do
	case $release in
	bookworm | trixie) echo "deb $site $codename main" ;;
	*-updates | *-security) echo "deb $site $codename-${release#*-} main" ;;
	*) continue ;;
	esac
	found=1
done < <(apt-get indextargets --format '$(SITE) $(RELEASE)' 2>/dev/null | sort -u)
[ -n "$found" ] || { echo "no Debian 12 or 13 source in the host's apt configuration (set KELO_DEBIAN_MIRROR)" >&2; exit 1; }
