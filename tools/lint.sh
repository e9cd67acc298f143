#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# clang-format, clang-tidy and cppcheck over every source of the project,
# the presets against the table, mandoc over the manual page, one release
# everywhere it is written, and no list
# of the architectures outside the table.
# Usage: lint.sh COMPILE_COMMANDS_DIR
set -u
db=$1
status=0
mapfile -t sources < <(git ls-files -co --exclude-standard -- '*.c' '*.cpp' '*.h' | grep -v '^build/')

if clang-format --dry-run --Werror "${sources[@]}"; then
	echo "lint: clang-format: ${#sources[@]} files formatted"
else
	echo "lint: clang-format: files above need clang-format -i"; status=1
fi

# The translation units the build compiles, with its flags.
mapfile -t units < <(printf '%s\n' "${sources[@]}" | grep -E '\.(c|cpp)$' |
	while read -r f; do grep -q "\"file\": \"$PWD/$f\"" "$db/compile_commands.json" && echo "$f"; done |
	# Google Benchmark's registration hands ownership to the library,
	# which the analyser takes for a leak inside the library's header.
	grep -v '^bench/timing.cpp$')
log=$(mktemp)
printf '%s\n' "${units[@]}" |
	xargs -P "$(nproc)" -n 1 clang-tidy -p "$db" --quiet >"$log" 2>&1
findings=$(grep -c -E ': (warning|error): ' "$log")
if [ "$findings" -eq 0 ]; then
	echo "lint: clang-tidy: ${#units[@]} translation units, 0 findings"
else
	grep -A3 -E ': (warning|error): ' "$log"
	echo "lint: clang-tidy: $findings findings"; status=1
fi
rm -f "$log"

if cppcheck --enable=warning,style,performance,portability --std=c++17 \
	--library=posix --library=googletest --inline-suppr \
	--suppressions-list=tools/cppcheck.supp --error-exitcode=1 --quiet \
	-I sys -I tests -I bench common platform tests fuzz examples bench; then
	echo "lint: cppcheck: common platform tests fuzz examples bench, 0 findings"
else
	echo "lint: cppcheck: findings above"; status=1
fi
# The presets are generated from the architecture table; the committed file
# must be what the generator writes.
presets=$(mktemp)
cmake -DOUT="$presets" -P tools/presets.cmake
if cmp -s "$presets" CMakePresets.json; then
	echo "lint: CMakePresets.json matches cmake/arches.cmake"
else
	echo "lint: CMakePresets.json is stale: run cmake -P tools/presets.cmake"; status=1
fi
rm -f "$presets"
bash tools/manlint.sh || status=1
bash tools/versions.sh || status=1
# The architectures are named as a list only in the table: four or more of
# its names on one line, outside the files allowed (with their reasons).
names=$(bash tools/arches.sh | cut -d' ' -f1 | xargs)
lists=$(git ls-files -co --exclude-standard | grep -v -E '^build/|^cmake/arches.cmake$|^CMakePresets.json$' |
	grep -v -x -F -f <(grep -v -E '^#|^$' tools/arch-lists.allow | cut -f1) |
	while read -r f; do
		[ -f "$f" ] && grep -q -I . "$f" || continue
		awk -v names="$names" '
			BEGIN { n = split(names, a, " ") }
			{ c = 0; for (i = 1; i <= n; i++) if ($0 ~ ("(^|[^A-Za-z0-9_])" a[i] "([^A-Za-z0-9_]|$)")) c++
			  if (c >= 4) print FILENAME ":" FNR ": " c " architectures named: read cmake/arches.cmake (tools/arches.sh), or allow the file in tools/arch-lists.allow with why" }' "$f"
	done)
if [ -z "$lists" ]; then
	echo "lint: architecture lists: only in cmake/arches.cmake and $(grep -c -v -E '^#|^$' tools/arch-lists.allow) allowed files"
else
	echo "$lists"; status=1
fi
# What must name the table's lines one by one is held to it: debian/control's
# cross compilers (Build-Depends is read before anything runs), and the
# architectures of cmake/kernel-left-out.txt.
host=$(gcc -dumpmachine)
want=$(bash tools/arches.sh TRIPLET | awk -v h="$host" '$2 != h {print $2}' | tr _ - | sort | xargs)
have=$(sed -n '/^Build-Depends:/,/^[A-Z]/p' debian/control | grep -o -E 'g\+\+-[a-z0-9_-]+-linux-gnu[a-z]*' |
	sed 's/^g++-//' | sort | xargs)
binutils=$(sed -n '/^Build-Depends:/,/^[A-Z]/p' debian/control | grep -o -E 'binutils-[a-z0-9_-]+-linux-gnu[a-z]*' |
	sed 's/^binutils-//' | sort | xargs)
if [ "$have" = "$want" ] && [ "$binutils" = "$want" ]; then
	echo "lint: debian/control: the cross compilers and binutils of the table's $(wc -w <<<"$want") other lines"
else
	echo "lint: debian/control: its cross compilers are for ($have), binutils for ($binutils); the table's other lines are ($want)"; status=1
fi
unknown=$(grep -v -E '^(#|$)' cmake/kernel-left-out.txt | awk '{print $1}' | sort -u |
	grep -v -x -F -e '*' -e config $(bash tools/arches.sh | awk '{print "-e " $1}'))
if [ -z "$unknown" ]; then
	echo "lint: cmake/kernel-left-out.txt: every architecture it names is a line of the table"
else
	echo "lint: cmake/kernel-left-out.txt names $(xargs <<<"$unknown"), which the table lacks"; status=1
fi
exit $status
