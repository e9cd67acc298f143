#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The table is enough: a copy of the tree with one line added to
# cmake/arches.cmake (the host's line under a new name) and nothing else
# edited configures, builds and passes that target's user-space suite, and
# the bench and the proof list it. Then lines with an unknown column, a
# column with no value, and a column a tool needs missing fail with the
# line and the column named.
# Usage: tenth.sh SOURCE_DIR WORK
set -u
src=$1 work=$2
rm -rf "$work"
mkdir -p "$work/tree"
tar -C "$src" --exclude=./build -cf - . | tar -C "$work/tree" -xf -
cd "$work/tree" || exit 1
failures=0
ok() { echo "ok: $*"; }
bad() { echo "FAILED: $*"; failures=$((failures + 1)); }
host=$(bash tools/arches.sh | awk '$3 == "-" {print $1; exit}')
new=${host}b
sed -n "s/^kelo_arch($host /kelo_arch($new /p" cmake/arches.cmake >>cmake/arches.cmake
echo "added: $(tail -n 1 cmake/arches.cmake | cut -c1-100)..."
if cmake -P tools/presets.cmake && cmake --preset "$new-gcc" >"$work/configure.log" 2>&1 &&
	cmake --build --preset "$new-gcc" --target strpbrk_test -j 4 >"$work/build.log" 2>&1 &&
	"build/$new-gcc/tests/strpbrk_test" >"$work/ctest.log" 2>&1; then
	ok "$new-gcc: its user-space suite: $(grep -E '^\[  PASSED  \]' "$work/ctest.log")"
else
	cat "$work/configure.log" "$work/build.log" "$work/ctest.log" 2>/dev/null | tail -n 20
	bad "$new-gcc did not configure, build and pass its suite"
fi
grep -q -w "$new" <<<"$(python3 bench/analyze.py --targets)" && ok "the bench's targets: $(python3 bench/analyze.py --targets)" ||
	bad "the bench does not list $new"
grep -q "^arch=$new " <<<"$(bash tools/prove-all.sh --list)" && ok "the proof's runs: $(bash tools/prove-all.sh --list | grep -c "^arch=$new ") in $new's model" ||
	bad "the proof does not list $new"
grep -q -F "$new-gcc" <<<"$(make -s install TARGETS=sparc-gcc 2>&1)" && ok "make install's targets name $new-gcc" ||
	bad "make install does not know $new-gcc"

# fails WANT EDIT COMMAND...: with the table edited so (sed), the command
# fails with a line holding WANT.
fails() {
	local want=$1 edit=$2 out
	shift 2
	cp cmake/arches.cmake "$work/arches.cmake"
	sed -i -E "$edit" cmake/arches.cmake
	out=$("$@" 2>&1)
	if [ $? -ne 0 ] && grep -q -F "$want" <<<"$(tr -s ' \n' '  ' <<<"$out")"; then ok "$want"; else echo "$out" | tail -n 5; bad "no failure with: $want"; fi
	cp "$work/arches.cmake" cmake/arches.cmake
}
fails "the line of $new has an unknown column BOGUS" "\$s/ FLOOR / BOGUS 1 FLOOR /" cmake -P tools/presets.cmake
fails "the line of $new gives no FLOOR_WHY" "\$s/ FLOOR_WHY \"[^\"]*\"/ FLOOR_WHY/" cmake -P tools/presets.cmake
fails "the line of $new gives no CBMC" "\$s/ CBMC [a-z0-9_]+//" cmake -P tools/presets.cmake
fails "prove: cmake/arches.cmake: the line of $new gives no CBMC" "\$s/ CBMC [a-z0-9_]+//" bash tools/prove-all.sh --list
fails "analyze.py: cmake/arches.cmake: the line of $new gives no BEFORE" "\$s/ BEFORE [0-9.]+//" python3 bench/analyze.py --targets
# The Debian packaging reads the table too: a line of a cross architecture
# (a copy of the first target's under a new name) is configured and
# installed into libkelo-cross-dev by debian/rules (as dpkg-buildpackage
# would run it; shown with -n, building nothing).
cp cmake/arches.cmake "$work/arches.cmake"
first=$(bash tools/arches.sh | awk '$1 != "'"$host"'" {print $1; exit}')
sed -n "s/^kelo_arch($first /kelo_arch(${first}b /p" cmake/arches.cmake >>cmake/arches.cmake
rules=$(make -s -f debian/rules -n override_dh_auto_configure override_dh_auto_install 2>&1)
# Its two loops over the cross lines: configure, and install.
loops=$(grep -E '^for a in ' <<<"$rules" | grep -c -w "${first}b")
if [ "$loops" -eq 2 ] && grep -q -F 'cmake --preset $a-gcc -B obj-$a' <<<"$rules" &&
	grep -q -F 'libkelo-cross-dev cmake --install obj-$a' <<<"$rules"; then
	ok "debian/rules configures ${first}b and installs it into libkelo-cross-dev"
else
	echo "$rules" | head -n 12
	bad "debian/rules does not take ${first}b from the table"
fi
cp "$work/arches.cmake" cmake/arches.cmake
# A column the table lacks is refused, not read as a column no line gives.
fails "arches.sh: cmake/arches.cmake has no column NOPE" "" bash tools/arches.sh TRIPLET NOPE
cd / && [ $failures -eq 0 ] && rm -rf "$work"
echo "covered: a tenth line, $new: configured, built, its suite passed, listed by the bench, the proof, make install and debian/rules; 5 faulty lines refused with the line and column, an unknown column asked for refused"
[ $failures -eq 0 ]
