#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Runs a command as Debian 12 or 13 would: on the host where the host is
# that release, else chrooted into the kernel cache's root of it (made by
# tools/kernels.sh), which sees the cache at the same path as the host.
# Usage: tools/in-debian.sh GENERATION COMMAND...
#        tools/in-debian.sh --native GENERATION   whether the host is that release
#        tools/in-debian.sh --root GENERATION     the root's path
set -eu
cache=${KELO_KERNEL_CACHE:-${XDG_CACHE_HOME:-~/.cache}/kelo/linux}
native() { [ "$(. /etc/os-release 2>/dev/null && echo "${ID:-}-${VERSION_ID:-}")" = "debian-$1" ]; }
case $1 in
--native) native "$2"; exit ;;
--root) echo "$cache/debian$2/root"; exit 0 ;;
esac
gen=$1
shift
native "$gen" && exec "$@"
root=$cache/debian$gen/root
[ -f "$root/complete" ] || { echo "no Debian $gen root in $root: run tools/kernels.sh" >&2; exit 1; }
# The cache's mount ends with the command.
exec bash "$(dirname "$0")/mountns.sh" "$root" \
	bash -c 'r=$2 && mkdir -p "$r$1" && mount --bind "$1" "$r$1" && shift 2 && exec chroot "$r" "$@"' \
	- "$cache" "$root" "$@"
