#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# make prove: the proof in all nine architectures' data models, then to longer
# bounds, as far as PROVE_MINUTES (default 30) allow: the proofs run side by
# side on every core, in this order; each gets the time that is left, and
# one past it fails, saying at which bound; one not started by then is
# reported as not reached. --list prints the runs instead.
set -u
# Every run proven afresh, never a recorded verdict given again.
export KELO_PROOF_REUSE=0
deadline=$(($(date +%s) + ${PROVE_MINUTES:-30} * 60))
# Every line's data model (cmake/arches.cmake's CBMC), make check's bounds
# and s of any length in each, on every core; then further, in make check's
# (CBMC_CHECK), the longer strings, larger sets and the full set, as many at
# a time as memory holds (one took 8 GB).
short=() long=()
models=$(bash tools/arches.sh --need CBMC CBMC_CHECK 2>&1 >/dev/null | grep -v ' CBMC_CHECK$')
[ -z "$models" ] || { echo "prove: $models"; exit 1; }
for m in $(bash tools/arches.sh | cut -d' ' -f1); do
	short+=("arch=$m case=1" "arch=$m case=2" "arch=$m s=8 set=4" "arch=$m s=4 set=8"
		"arch=$m case=6 s=2048 set=4")
done
for m in $(bash tools/arches.sh CBMC_CHECK | awk '$2 == 1 {print $1}'); do
	long+=("arch=$m case=4 s=1 set=0" "arch=$m s=16 set=4" "arch=$m s=2 set=12"
		"arch=$m s=32 set=4" "arch=$m s=2 set=16"
		"arch=$m case=6 s=4096 set=4" "arch=$m case=5 set=8" "arch=$m case=5 set=16 contracts=both")
done
# By the contracts, the plants make check runs within the bounds only, and
# a long string with no match.
for plant in $(sed -n 's/^# \([a-z0-9-]*\): [^-].*/\1/p' tests/proof/plants); do
	short+=("case=5 set=3 plant=$plant")
done
short+=("case=5 set=3 reach=2")
# The faults only a full set reaches, by the proof of the full set.
for plant in $(sed -n 's/^# \([a-z0-9-]*\) (full set): .*/\1/p' tests/proof/plants); do
	long+=("case=4 s=1 set=0 plant=$plant")
done
memory=$(awk '/^MemAvailable:/ {print int($2 / 1048576 / 8)}' /proc/meminfo)
log=$(mktemp)
trap 'rm -f "$log"' EXIT
export deadline
side_by_side() { # side_by_side JOBS RUN...
	local jobs=$1
	shift
	printf '%s\n' "$@" | xargs -P "$jobs" -I{} bash -c '
		left=$((deadline - $(date +%s)))
		if [ $left -le 0 ]; then echo "not reached: {}"; exit 0; fi
		bash tests/proof/prove.sh "$PWD" {} limit=$left wall=$left' | tee -a "$log"
}
[ "${1:-}" = --list ] && { printf '%s\n' "${short[@]}" "${long[@]}"; exit 0; }
side_by_side "$(nproc)" "${short[@]}"
side_by_side "$((memory > 0 ? memory : 1))" "${long[@]}"
passed=$(grep -c -E '^(covered|ok): ' "$log")
failed=$(grep -c '^FAILED: ' "$log")
echo "prove: $passed passed, $failed failed, $(grep -c '^not reached: ' "$log") not reached"
[ "$failed" -eq 0 ]
