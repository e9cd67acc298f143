#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Makes a root of Debian GEN with mmdebstrap from the host's sources
# (tools/sources.sh), its log beside it; on failure one line says why, in
# apt's own words where apt failed.
# A try that fails for a cause that passes (no route, a name not resolved,
# a time-out, a server's 5xx, a hash or size that a mirror in sync gets
# wrong) is made again after a pause: KELO_FETCH_TRIES tries in all (3),
# the pause KELO_FETCH_PAUSE seconds (20) times the try. apt itself tries
# each file KELO_APT_RETRIES times more (3) within a try. mmdebstrap gets no
# descriptor of ours above 2 (tools/closefds.sh).
# Usage: tools/mkroot.sh GEN TARGET LOG PACKAGE,... [MMDEBSTRAP OPTION...]
#   TARGET: a folder, or a tarball (.tar)
set -u
gen=$1 target=$2 log=$3 include=$4
shift 4
tools=$(cd "$(dirname "$0")" && pwd)
sources=$(bash "$tools/sources.sh" "$gen") || exit 1
mapfile -t sources <<<"$sources"
tries=${KELO_FETCH_TRIES:-3} pause=${KELO_FETCH_PAUSE:-20}
passing='Could not connect|Could not resolve|Temporary failure resolving|[Cc]onnection timed out|Connection failed|Unable to connect|No route to host|Network is unreachable|Hash Sum mismatch|unexpected size|Mirror sync in progress|Undetermined Error|Error reading from server|  5[0-9][0-9]  '
# mmdebstrap mounts the root's /proc, /sys and /dev while it works: in a
# mount namespace of its own, where / is a mount point, no other process
# sees them.
ns=()
[ "$(id -u)" != 0 ] || ! mountpoint -q / || ns=(unshare -m --propagation private)
for ((try = 1; ; try++)); do
	# A folder left by a failed try would refuse the next.
	[ "${target%.tar}" != "$target" ] || rm -rf "$target"
	"${ns[@]}" bash "$tools/closefds.sh" mmdebstrap --variant=apt --include="$include" --aptopt="Acquire::Retries \"${KELO_APT_RETRIES:-3}\"" "$@" \
		"$(awk '{print $3; exit}' <<<"${sources[0]}")" "$target" "${sources[@]}" >"$log" 2>&1 && exit 0
	why=$(bash "$tools/why.sh" "$log")
	if ! grep -q -E "$passing" "$log"; then
		echo "no Debian $gen root: $why" >&2
		exit 1
	elif [ "$try" -ge "$tries" ]; then
		echo "no Debian $gen root after $try tries: $why" >&2
		exit 1
	fi
	echo "Debian $gen root: try $try of $tries failed, again in $((pause * try)) s: $why" >&2
	cp "$log" "$log.$try"
	sleep $((pause * try))
done
