#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Runs the commands the documents show, as written: every ```sh block of the
# README, docs/ and CONTRIBUTING.md, copied out of them, in that order, in
# one shell from the top of the tree, with HOME a fresh folder (the
# documents install there), the kernel cache the run's own, and KDIR the
# build tree of a kernel from it, for the module: the host's own release's,
# as a reader's would be.
# Usage: commands.sh SOURCE_DIR DEBIAN_ARCH
set -u
src=$1
cache=${KELO_KERNEL_CACHE:-${XDG_CACHE_HOME:-~/.cache}/kelo/linux}/$2
bash "$src/tools/in-debian.sh" --native 13 && cache=${cache%/*}/debian13-$2
[ -f "$cache/complete" ] || { echo "FAILED: no kernel in $cache: $(cat "$cache/error" 2>/dev/null || echo "run tools/kernels.sh")"; exit 1; }
kdir=$(cat "$cache/headers")
home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
# The README first, then how to use it, whose install tree later ones use.
docs=("$src/README.md" "$src/docs/using.md")
for doc in "$src"/docs/*.md; do [ "$doc" = "$src/docs/using.md" ] || docs+=("$doc"); done
docs+=("$src/CONTRIBUTING.md")
script=$home/commands.sh
for doc in "${docs[@]}"; do
	awk -v doc="${doc#"$src/"}" '
		/^```sh$/ {on = 1; print "echo \"=== " doc ", line " NR + 1 "\""; next}
		/^```$/ && on {on = 0; next}
		on {print}' "$doc"
done >"$script"
blocks=$(grep -c '^echo "=== ' "$script")
commands=$(grep -v -c -E '^echo "=== |^ |\\$' "$script")

# The two commands: the Makefile's verbs, and CI runs the test command.
two=$(awk '/^## The two commands/ {on = 1; next} on && /^## / {exit}
	on && /^    make/ {sub(/ *#.*/, ""); print $2 == "" ? "all" : $2}' "$src/README.md" | xargs)
status=0
[ "$two" = "all check" ] || { echo "FAILED: the README's two commands are make $two"; status=1; }
for verb in $two; do
	grep -q -E "^$verb:" "$src/Makefile" || { echo "FAILED: make $verb is no verb of the Makefile"; status=1; }
done
grep -q -x 'make check' "$src/.ci/run" || { echo "FAILED: .ci/run does not run make check"; status=1; }

# The tree's own make, not the one that may be running this test.
(cd "$src" && env -u MAKEFLAGS -u MAKELEVEL -u MFLAGS HOME="$home" KDIR="$kdir" KELO_KERNEL_CACHE="${cache%/*}" \
	bash -e -o pipefail -x "$script") >"$home/log" 2>&1 || {
	tail -n 40 "$home/log"
	echo "FAILED: $(grep '^=== ' "$home/log" | tail -n 1 | sed 's/^=== //'): the block stopped"
	exit 1
}
grep -E '^=== ' "$home/log" | sed 's/^=== /ran: /'
[ $status -eq 0 ] || exit 1
echo "covered: documents: $blocks blocks, $commands commands run as written; make and make check are the Makefile's, and .ci/run's"
