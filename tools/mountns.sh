#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Runs a command in a mount namespace of its own where ROOT is a private
# mount point, so that what the command mounts under ROOT (then chroot
# there) reaches no other namespace and ends with it.
# Usage: tools/mountns.sh ROOT COMMAND...
set -u
root=$(cd "$1" && pwd -P) || exit 1
shift
enter='mount --bind "$1" "$1" && mount --make-rprivate "$1" && shift && exec "$@"'
mountpoint -q / && exec unshare -m bash -c "$enter" - "$root" "$@"
# A plain chroot: its / is no mount point, whose propagation unshare cannot
# change, so the namespace keeps it. ROOT's bind on itself is private before
# anything goes under it; where / is shared, that bind has a copy here,
# taken back once the command is done (one for each this run added).
at() { awk -v r="$root" '$5 == r { n++ } END { print n + 0 }' /proc/self/mountinfo; }
before=$(at)
unshare -m --propagation unchanged bash -c "$enter" - "$root" "$@"
rc=$?
for ((n = $(at); n > before; n--)); do umount "$root" || break; done
exit $rc
