#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Runs the fuzzer over the committed seeds, keeping what it finds in WORKDIR,
# and prints how many inputs it executed in all.
# Usage: run.sh FUZZER SEEDS WORKDIR [libFuzzer options...]
set -u
fuzzer=$1 seeds=$2 work=$3
shift 3
mkdir -p "$work/corpus" "$work/findings"
log=$work/fuzz.log
"$fuzzer" -print_final_stats=1 -artifact_prefix="$work/findings/" "$@" \
	"$work/corpus" "$seeds" >"$log" 2>&1
status=$?
# One process, or a fork run's workers: their executions add up.
runs=$(awk -F': *' '/^stat::number_of_executed_units/ {n += $2} END {print n + 0}' "$log")
if [ "$runs" -eq 0 ]; then
	runs=$(grep -E '^#[0-9]+' "$log" | tail -n 1 | sed -E 's/^#([0-9]+).*/\1/')
fi
grep -E '^(INFO: -fork|==[0-9]+==ERROR|SUMMARY|artifact_prefix|Test unit written)' "$log" | head -n 20
echo "covered: fuzz executions: ${runs:-0}, corpus $(find "$work/corpus" -type f | wc -l) inputs, findings $(find "$work/findings" -type f | wc -l)"
[ $status -eq 0 ] || tail -n 40 "$log"
exit $status
