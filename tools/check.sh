#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Runs every target's tests and sums them up; fails if any target failed or
# ran no test.
set -u
# As many tests at once as this process has cores (affinity and cgroup
# limits, as nproc counts them); a test that needs more says so.
export CTEST_PARALLEL_LEVEL=${CTEST_PARALLEL_LEVEL:-$(nproc)}
passed=0 failed=0 skipped=0 status=0 start=$SECONDS slowest="" failures=""
for preset in "$@"; do
	echo "== tests: $preset"
	log=build/$preset/ctest.log
	ctest --preset "$preset" 2>&1 | tee "$log"
	[ "${PIPESTATUS[0]}" -eq 0 ] || status=1
	line=$(grep -E 'tests passed, [0-9]+ tests failed out of [0-9]+' "$log" | tail -n 1)
	if [ -z "$line" ]; then
		echo "$preset: ran no test"
		status=1
		continue
	fi
	# What the tests say they covered (cases, calls, executions), and
	# the bare-metal runner's interrupts and totals.
	awk '/^[0-9]+\/[0-9]+ Testing: / {test = $NF}
		/^(covered: |==[0-9]+== ERROR SUMMARY)/ {print; next}
		test == "baremetal_runner" && /^(interrupts: |[0-9]+ passed, [0-9]+ failed$)/ {print "baremetal: " $0}' \
		"build/$preset/Testing/Temporary/LastTest.log" 2>/dev/null |
		sed -E "s/^==[0-9]+== /memcheck: /; s/^/$preset: /"
	total=$(sed -E 's/.* out of ([0-9]+).*/\1/' <<<"$line")
	bad=$(sed -E 's/.* ([0-9]+) tests failed.*/\1/' <<<"$line")
	# CTest counts a skipped test as passed; the reason is in its output.
	skip=$(grep -c -E '^ *[0-9]+/[0-9]+ Test +#[0-9]+: .*\*\*\*Skipped' "$log")
	grep -E '^SKIPPED: ' "build/$preset/Testing/Temporary/LastTest.log" 2>/dev/null |
		sed "s/^/$preset: /" | sort -u
	passed=$((passed + total - bad - skip)) failed=$((failed + bad)) skipped=$((skipped + skip))
	# Which failed, named again at the end, where a short log shows it.
	failures+=$(sed -n '/^The following tests FAILED:$/,/^[^[:space:]]/p' "$log" |
		sed -n -E 's/^[[:space:]]+[0-9]+ - ([^ ]+) \((.*)\)$/failed: '"$preset"': \1 (\2)/p')$'\n'
	# Where the time went: information, never a verdict.
	slowest+=$(sed -n -E 's/^ *[0-9]+\/[0-9]+ Test +#[0-9]+: ([^ ]+) .* ([0-9.]+) sec$/\2 \1/p' "$log" |
		sort -rn | head -n 5 | awk -v p="$preset" '{printf "slowest: %s: %s %.0f s\n", p, $2, $1}')$'\n'
done
printf '%s' "$slowest"
echo "targets: $*"
echo "wall: $(($(date +%s) - ${KELO_MAKE_START:-$(date +%s)})) s in all, $((SECONDS - start)) s of tests on $CTEST_PARALLEL_LEVEL cores"
grep . <<<"$failures"
echo "check: $passed passed, $failed failed, $skipped skipped"
exit $status
