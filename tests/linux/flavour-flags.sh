#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Whether the shipped kernel flavour takes every code-generation flag (-f,
# -m, -O) that this kernel compiles a C object of the module with, as their
# DWARF producer strings record them, but for those cmake/kernel-left-out.txt
# lists for this architecture or as the configuration's, each with its reason.
# Usage: flavour-flags.sh C_OBJECT FLAVOUR_OBJECT ARCH CROSS LIST
set -u
c_object=$1 flavour=$2 arch=$3 cross=$4 list=$5
. "$(dirname "$0")/producer.sh"
mapfile -t asked < <(producer "$c_object" "$cross")
[ ${#asked[@]} -gt 0 ] || { echo "FAILED: no producer string in $c_object"; exit 1; }
mapfile -t have < <(producer "$flavour" "$cross")
[ ${#have[@]} -gt 0 ] || { echo "FAILED: no producer string in $flavour"; exit 1; }
taken=0 config=() left=() unexplained=()
for flag in "${asked[@]}"; do
	if printf '%s\n' "${have[@]}" | grep -q -x -F -e "$flag"; then
		taken=$((taken + 1))
		continue
	fi
	why="" kind=""
	while read -r who patterns reason; do
		[[ $who == "$arch" || $who == "*" || $who == config ]] || continue
		IFS='|' read -r -a pats <<<"$patterns"
		for pat in "${pats[@]}"; do
			# shellcheck disable=SC2053 # a pattern, on purpose
			[[ $flag == $pat ]] && { why=$reason kind=$who; break 2; }
		done
	done < <(grep -v -E '^(#|$)' "$list")
	if [ -z "$why" ]; then
		unexplained+=("$flag")
	elif [ "$kind" = config ]; then
		config+=("$flag")
	else
		left+=("$flag ($why)")
	fi
done
echo "flavour flags: ${#asked[@]} of the kernel's: $taken taken, ${#config[@]} the configuration's (${config[*]:-none}), ${#left[@]} left out, each for its reason"
[ ${#left[@]} -eq 0 ] || printf '  left out: %s\n' "${left[@]}"
if [ ${#unexplained[@]} -gt 0 ]; then
	echo "FAILED: the flavour lacks ${unexplained[*]}: take it into cmake/arches.cmake's KERNEL flags, or list it in $(basename "$list") with why"
	exit 1
fi
