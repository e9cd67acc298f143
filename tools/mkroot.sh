#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Makes a root of Debian GEN with mmdebstrap from the host's sources
# (tools/sources.sh), its log beside it; on failure one line says why.
# Usage: tools/mkroot.sh GEN TARGET LOG PACKAGE,... [MMDEBSTRAP OPTION...]
#   TARGET: a folder, or a tarball (.tar)
set -u
gen=$1 target=$2 log=$3 include=$4
shift 4
tools=$(cd "$(dirname "$0")" && pwd)
sources=$(bash "$tools/sources.sh" "$gen") || exit 1
mapfile -t sources <<<"$sources"
if ! mmdebstrap --quiet --variant=apt --include="$include" "$@" \
	"$(awk '{print $3; exit}' <<<"${sources[0]}")" "$target" "${sources[@]}" >"$log" 2>&1; then
	echo "no Debian $gen root: $(bash "$tools/why.sh" "$log")" >&2
	exit 1
fi
