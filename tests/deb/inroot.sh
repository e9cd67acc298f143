#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Runs a command in a package test's root, in a mount namespace of its own
# with /proc and /dev as a machine has them, a plain environment and no
# descriptor above 2.
# Usage: inroot.sh ROOT COMMAND...
root=$1
shift
exec bash "$(dirname "$0")/../../tools/closefds.sh" bash "$(dirname "$0")/../../tools/mountns.sh" "$root" bash -c 'r=$1 && shift &&
	mount -t proc proc "$r/proc" && mount --rbind /dev "$r/dev" && exec chroot "$r" "$@"' - "$root" \
	env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin HOME=/root DEBIAN_FRONTEND=noninteractive "$@"
