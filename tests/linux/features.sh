#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Whether the routine's object carries what the kernel asks of its own
# code: every -f, -m and -O flag that the DWARF producer string of a C
# object of the same module records, and, where the kernel's configuration
# has them, by disassembly: the ftrace site, the stack protector's guard
# read and its check, s390's stored back chain.
# Usage: features.sh C_OBJECT OBJECT AUTO_CONF CROSS
set -u
c_object=$1 object=$2 conf=$3 cross=$4
failures=0
fail() { echo "FAILED: $*"; failures=$((failures + 1)); }
config() { grep -q -x "$1=y" "$conf"; }

. "$(dirname "$0")/producer.sh"
mapfile -t asked < <(producer "$c_object" "$cross")
mapfile -t have < <(producer "$object" "$cross")
[ ${#asked[@]} -gt 0 ] || fail "no producer string in $c_object"
missing=$(comm -23 <(printf '%s\n' "${asked[@]}") <(printf '%s\n' "${have[@]}") | xargs)
added=$(comm -13 <(printf '%s\n' "${asked[@]}") <(printf '%s\n' "${have[@]}") | xargs)
[ -z "$missing" ] || fail "the C object's flags the routine's lacks: $missing"
echo "flags: ${#asked[@]} of the C object's taken: ${asked[*]}; added: ${added:-none}"

code=$("${cross}objdump" -dr "$object")
# Up to the next function: local labels (.L...) split it on some targets.
routine=$(awk '/^[0-9a-f]+ <[^.][^>]*>:$/ {on = /<kelons_strpbrk>:$/} on' <<<"$code")
sections=$("${cross}objdump" -h "$object")
found=()
# ftrace: whatever marks the C object's functions must mark the routine.
if config CONFIG_FUNCTION_TRACER; then
	want=$( {
		"${cross}objdump" -dr "$c_object" | grep -o -E 'R_[A-Z0-9_]+[[:space:]]+(__fentry__|_mcount|mcount|__gnu_mcount_nc)' | awk '{print "call " $2}'
		"${cross}objdump" -h "$c_object" | grep -o -E '__mcount_loc|__patchable_function_entries' | sed 's/^/section /'
	} | sort -u)
	[ -n "$want" ] || fail "ftrace configured, and no site in the C object"
	while read -r kind name; do
		[ -n "$kind" ] || continue
		if [ "$kind" = call ]; then
			grep -q -E "R_[A-Z0-9_]+[[:space:]]+$name\b" <<<"$routine" || fail "ftrace: no $name call in kelons_strpbrk"
		else
			grep -q -w "$name" <<<"$sections" || fail "ftrace: no $name section"
		fi
		found+=("ftrace: $kind $name")
	done <<<"$want"
fi
# The stack protector: the guard read, then the call when it changed.
if config CONFIG_STACKPROTECTOR; then
	grep -q -E '[[:space:]]__stack_chk_fail\b' <<<"$routine" || fail "stack protector: no __stack_chk_fail call"
	# The task's own canary at a fixed offset (from a register, a system
	# register or the thread pointer), a global one, or x86_64's per-CPU.
	offset=$(printf '%s\n' "${have[@]}" | sed -n 's/^-mstack-protector-guard-offset=//p')
	if [ -n "$offset" ]; then
		guard="offset $offset" pattern="(#|[ ,])$offset([(]|[]])"
	elif grep -q -E '[[:space:]]__stack_chk_guard\b' <<<"$routine"; then
		guard=__stack_chk_guard pattern=$guard
	else
		guard=%gs:0x28 pattern=$guard
	fi
	grep -q -E "$pattern" <<<"$routine" || fail "stack protector: no guard read ($guard)"
	found+=("stack protector: guard at $guard, __stack_chk_fail")
fi
# s390: the caller's stack pointer stored in the new frame.
if printf '%s\n' "${have[@]}" | grep -q -x -e -mbackchain; then
	if awk '/lgr[[:space:]]+%r[0-9]+,%r15$/ {split($NF, r, ","); reg = r[1]}
		reg != "" && $0 ~ "stg[[:space:]]+" reg ",[0-9]+[(]%r15[)]" {ok = 1}
		END {exit !ok}' <<<"$routine"; then
		found+=("back chain stored")
	else
		fail "-mbackchain, and no back chain stored"
	fi
fi
echo "features: $(IFS=';'; echo "${found[*]:-none configured}" | sed 's/;/; /g')"
[ $failures -eq 0 ]
