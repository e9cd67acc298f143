#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Chooses the Clang that builds an architecture by what it accepts: the
# default clang where it takes every Clang flag of the architecture's line
# in cmake/arches.cmake, else the oldest newer clang-N that does, so that a
# newer Clang in the archive does not move an architecture that has one.
# Usage: tools/clang.sh ARCH         its name's suffix ("" or "-15"), or
#                                    fails saying which flags none took
#        tools/clang.sh --next ARCH  the next clang-N package to try, where
#                                    no installed Clang takes them
set -eu
next=""
if [ "${1:-}" = --next ]; then
	next=1
	shift
fi
arch=$1
tools=$(dirname "$0")
read -r _ triplet < <(bash "$tools/arches.sh" TRIPLET | awk -v a="$arch" '$1 == a')
[ -n "${triplet:-}" ] || { echo "clang.sh: no architecture '$arch' in cmake/arches.cmake" >&2; exit 2; }
# Alternatives (a|b) are settled per compiler when the build configures.
read -r -a flags < <(bash "$tools/arches.sh" --words "$arch" FLAGS CLANG PIC KERNEL KERNEL_CLANG KERNEL_PIC |
	tr ' ' '\n' | grep -v '|' | xargs)
default=$(clang -dumpversion 2>/dev/null | cut -d. -f1) || true
newer() { # the clang-N names after the default, oldest first
	grep -E '^clang-[0-9]+$' | sort -u -t- -k2,2n | awk -F- -v d="${default:-0}" '$2 > d'
}
takes() {
	"clang$1" --target="$triplet" "${flags[@]}" -Werror -x c -c /dev/null -o /dev/null 2>/dev/null
}
for suffix in "" $(compgen -c clang- | newer | sed 's/^clang//'); do
	command -v "clang$suffix" >/dev/null || continue
	if takes "$suffix"; then
		[ -n "$next" ] || echo "$suffix"
		exit 0
	fi
done
if [ -n "$next" ]; then
	for p in $(apt-cache pkgnames clang- 2>/dev/null | newer); do
		command -v "$p" >/dev/null || { echo "$p"; exit 0; }
	done
	. /etc/os-release 2>/dev/null || true
	echo "clang.sh: no Clang of ${PRETTY_NAME:-this release} takes $arch's flags: ${flags[*]}" >&2
	exit 1
fi
echo "clang.sh: no installed Clang takes $arch's flags (tools/deps.sh build installs one): ${flags[*]}" >&2
exit 1
