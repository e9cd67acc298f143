#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Whether the shipped kernel flavour takes every code-generation flag (-f,
# -m, -O) that this kernel compiles a C object of the module with, as their
# DWARF producer strings record them, but for those cmake/kernel-left-out.txt
# lists for this architecture or as the configuration's, each with its reason;
# and whether its build attributes that a linker checks are the kernel's.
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
status=0
if [ ${#unexplained[@]} -gt 0 ]; then
	echo "FAILED: the flavour lacks ${unexplained[*]}: take it into cmake/arches.cmake's KERNEL flags, or list it in $(basename "$list") with why"
	status=1
fi
# The build attributes a linker holds objects to (ARM's EABI records the
# width of wchar_t and of enums, the FP argument registers, r9's use): the
# flavour's must be the kernel's, or every link of a module warns.
tags() { "${cross}readelf" -A "$1" 2>/dev/null | sed -n -E 's/^ *(Tag_ABI_(PCS_wchar_t|enum_size|VFP_args|PCS_R9_use)): (.*)$/\1=\3/p' | sort -u; }
differ=$(comm -23 <(tags "$c_object") <(tags "$flavour") | xargs)
if [ -n "$differ" ]; then
	echo "FAILED: the flavour's build attributes differ from the kernel's $differ (the flavour's: $(tags "$flavour" | xargs))"
	status=1
elif [ -n "$(tags "$c_object")" ]; then
	echo "flavour attributes: the kernel's $(tags "$c_object" | xargs)"
fi
exit $status
