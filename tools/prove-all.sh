#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# make prove: the proof in all nine architectures' data models, then to longer
# bounds, as far as PROVE_MINUTES (default 30) allow. The runs start in this
# list's order, one a core, each once the memory it needs is free, a smaller
# one first where a larger one must wait; each gets the time that is left,
# and one past it fails, saying at which bound; one not started by then is
# reported as not reached. --list prints the runs instead.
set -u
# Every run proven afresh, never a recorded verdict given again.
export KELO_PROOF_REUSE=0
deadline=$(($(date +%s) + ${PROVE_MINUTES:-30} * 60))
# Each run is "GB ARGS": the memory it needs, CBMC's and its solver's peak
# rounded up, and prove.sh's arguments. First the runs that take 13 to 26
# minutes of a core and decide when it all ends (the full sets, and the set
# up to 16 unrolled), then the full set's plants, which need as much memory
# as the full set; then every line's data model (cmake/arches.cmake's
# CBMC), make check's bounds and s of any length in each, and then further
# in make check's (CBMC_CHECK).
runs=()
models=$(bash tools/arches.sh --need CBMC CBMC_CHECK 2>&1 >/dev/null | grep -v ' CBMC_CHECK$')
[ -z "$models" ] || { echo "prove: $models"; exit 1; }
checked=$(bash tools/arches.sh CBMC_CHECK | awk '$2 == 1 {print $1}')
# The full set with s up to 1, in x86_64's model up to 2: there, CBMC's
# SAT solver took 966 s for that and gave no verdict in 1,800 s for up to
# 1 (its search, more than the size, decides the time).
for m in $checked; do
	fs=1
	[ "$m" != x86_64 ] || fs=2
	runs+=("8 arch=$m case=4 s=$fs set=0" "1 arch=$m s=2 set=16")
done
# The faults only a full set reaches, by the proof of the full set.
for plant in $(sed -n 's/^# \([a-z0-9-]*\) (full set): .*/\1/p' tests/proof/plants); do
	rounds=$(sed -n "s/^# $plant (rounds): //p" tests/proof/plants)
	runs+=("8 case=4 s=0 set=0 plant=$plant${rounds:+ rounds=$rounds}")
done
for m in $(bash tools/arches.sh | cut -d' ' -f1); do
	runs+=("1 arch=$m case=1" "1 arch=$m case=2" "1 arch=$m s=8 set=4" "1 arch=$m s=4 set=8"
		"3 arch=$m case=6 s=2048 set=4")
done
# By the contracts, the plants make check runs within the bounds only, and
# a long string with no match.
for plant in $(sed -n 's/^# \([a-z0-9-]*\): [^-].*/\1/p' tests/proof/plants); do
	runs+=("2 case=5 set=3 plant=$plant")
done
runs+=("3 case=5 set=3 reach=2")
for m in $checked; do
	runs+=("1 arch=$m s=16 set=4" "1 arch=$m s=2 set=12" "4 arch=$m case=6 s=4096 set=4"
		"3 arch=$m case=5 set=8" "3 arch=$m case=6 s=4096 set=16 contracts=both")
done
[ "${1:-}" = --list ] && { printf '%s\n' "${runs[@]#* }"; exit 0; }
memory=$(awk '/^MemAvailable:/ {print int($2 / 1048576)}' /proc/meminfo)
cores=$(nproc)
log=$(mktemp)
trap 'rm -f "$log"' EXIT
# Each started run's memory, by its process; the sum of them.
declare -A held=()
used=0
prove() { # prove ARGS...: one run, in the time that is left
	local left=$((deadline - $(date +%s)))
	if [ $left -le 0 ]; then echo "not reached: $*"; return; fi
	bash tests/proof/prove.sh "$PWD" "$@" limit=$left wall=$left
}
pending=("${runs[@]}")
while :; do
	for i in "${!pending[@]}"; do
		[ ${#held[@]} -lt "$cores" ] || break
		gb=${pending[i]%% *}
		# One that needs more than there is runs alone.
		[ $((used + gb)) -le "$memory" ] || [ ${#held[@]} -eq 0 ] || continue
		read -ra args <<<"${pending[i]#* }"
		prove "${args[@]}" &
		held[$!]=$gb
		used=$((used + gb))
		unset 'pending[i]'
	done
	[ ${#held[@]} -gt 0 ] || break
	wait -n -p done
	used=$((used - held[$done]))
	unset 'held[$done]'
done | tee -a "$log"
passed=$(grep -c -E '^(covered|ok): ' "$log")
unreached=$(grep -c '^not reached: ' "$log")
# A run that gave no verdict at all failed too.
failed=$((${#runs[@]} - passed - unreached))
echo "prove: $passed passed, $failed failed, $unreached not reached"
[ "$failed" -eq 0 ]
