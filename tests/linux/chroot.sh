#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Runs each COMMAND in a plain chroot, as some containers and build roots
# are: a folder whose / is no mount point, with the host's folders bound
# into it and / shared, so that a mount the command leaves would show here.
# Each must pass, and leave no mount that was not there before.
# Usage: chroot.sh WORK COMMAND... [-- COMMAND...]
set -u
work=$1
shift
[ "$(id -u)" = 0 ] || { echo "skipped: a chroot needs root"; exit 77; }
rm -rf "$work"
mkdir -p "$work/plain"
exec unshare -m bash -c '
	work=$1 plain=$1/plain
	shift
	mount --make-rshared / || exit 1
	# The folder that holds this one first, while nothing is mounted in
	# it yet, so that its copy holds its own mounts (a kernel cache bound
	# there) but none of these.
	top=${work%%/${work#/*/}}
	for d in "$top" /*; do
		n=${d#/}
		[ -e "$plain/$n" ] || [ -L "$plain/$n" ] && continue
		if [ -L "$d" ]; then cp -P "$d" "$plain/"
		elif [ -d "$d" ] && [ "$d" != /proc ]; then
			mkdir "$plain/$n" && mount --rbind "$d" "$plain/$n" || exit 1
		fi
	done
	mkdir "$plain/proc" && mount -t proc proc "$plain/proc" || exit 1
	findmnt -rn -o TARGET >"$work/before"
	chroot "$plain" sh -c "mountpoint / || true" | sed "s/^/chroot: /"
	failed=0
	while [ $# -gt 0 ]; do
		cmd=()
		while [ $# -gt 0 ] && [ "$1" != -- ]; do cmd+=("$1"); shift; done
		[ $# -gt 0 ] && shift
		echo "chroot: ${cmd[*]}"
		chroot "$plain" /usr/bin/env -C "$PWD" "${cmd[@]}" || { echo "FAILED in the plain chroot: ${cmd[*]}"; failed=1; }
	done
	findmnt -rn -o TARGET >"$work/after"
	# What is new since: one that another process took down meanwhile is
	# none of these commands'"'"'.
	if grep -v -x -F -f "$work/before" "$work/after" >"$work/mounts.left"; then
		echo "FAILED: a mount is left behind:"; cat "$work/mounts.left"; failed=1
	fi
	exit $failed' - "$work" "$@"
