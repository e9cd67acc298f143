#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# A recorded verdict is given again only for the same inputs: a proof of a
# copy of the tree passes and is recorded; the same copy at another path is
# given its record again; a copy whose harness lost its last line to the
# top of loops.json (the inputs' bytes, joined, are the same) is proven
# afresh and fails.
# Usage: records.sh SRC WORK
set -u
src=$1 work=$2
rm -rf "$work"
mkdir -p "$work"
failures=0
ok() { echo "ok: $*"; }
bad() { echo "FAILED: $*"; failures=$((failures + 1)); }
copy() { # copy DIR: what prove.sh reads of the tree
	mkdir -p "$1"
	(cd "$src" && cp -r --parents common sys cmake tools tests/proof "$1/")
}
# Records given again whatever the caller chose (make prove sets 0).
prove() { KELO_PROOF_REUSE=1 KELO_PROOF_RECORDS=$work/records bash "$1/tests/proof/prove.sh" "$1" case=2 2>&1; }
copy "$work/a"
out=$(prove "$work/a")
grep -q '^covered: proof: ' <<<"$out" && ok "the tree's proof: $out" || bad "the tree's proof: $out"
copy "$work/elsewhere/at/another/path"
out=$(prove "$work/elsewhere/at/another/path")
grep -q 'given again' <<<"$out" && ok "the same inputs at another path: given again" ||
	bad "the same inputs at another path were not given their record: $out"
copy "$work/b"
harness=$work/b/tests/proof/strpbrk_proof.c contract=$work/b/tests/proof/loops.json
last=$(tail -n 1 "$harness")
sed -i '$d' "$harness"
{ echo "$last"; cat "$contract"; } >"$contract.new" && mv "$contract.new" "$contract"
cat "$src/tests/proof/strpbrk_proof.c" "$src/tests/proof/loops.json" | cmp -s - <(cat "$harness" "$contract") ||
	bad "the moved line changed the inputs' bytes, joined"
out=$(prove "$work/b")
if grep -q '^FAILED: ' <<<"$out" && ! grep -q 'given again' <<<"$out"; then
	ok "the harness's last line moved into loops.json: proven afresh, and fails: $(tail -n 1 <<<"$out")"
else
	bad "the harness's last line moved into loops.json: $out"
fi
[ $failures -eq 0 ] && rm -rf "$work"
echo "covered: proof records: recorded, given again at another path, not given to other inputs"
[ $failures -eq 0 ]
