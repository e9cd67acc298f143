#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Passes when COMMAND fails and one of its lines holds WANT.
# Usage: expect.sh WANT COMMAND...
set -u
want=$1
shift
out=$("$@" 2>&1)
rc=$?
sed 's/^/  /' <<<"$out"
[ $rc -ne 0 ] || { echo "FAILED: it passed"; exit 1; }
grep -q -F -- "$want" <<<"$out" || { echo "FAILED: no line holds: $want"; exit 1; }
echo "ok: failed with: $want"
