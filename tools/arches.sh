#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The one reader of cmake/arches.cmake for the shell and Python tools:
# a line an architecture, its name, then the first word of each named field,
# "-" where the line has none. With --words, the whole of the named fields
# of one architecture (a quoted text without its quotes), on a line. With
# --need, a field a line lacks is an error that names the line and field.
# Usage: arches.sh [--need] [FIELD...]   (default: TRIPLET QEMU)
#        arches.sh [--need] --words ARCH FIELD...
need=0 whole=""
if [ "${1:-}" = --need ]; then
	need=1
	shift
fi
if [ "${1:-}" = --words ]; then
	whole=$2
	shift 2
fi
fields=("$@")
[ ${#fields[@]} -gt 0 ] || fields=(TRIPLET QEMU)
# The columns are those cmake/arch.cmake reads; any other name is a typo.
columns=" $(sed -n '/^set(arch_\(one\|many\) /,/)/p' "$(dirname "$0")/../cmake/arch.cmake" |
	tr -d '()' | tr -s ' \t\n' ' ' | sed 's/set arch_one //; s/set arch_many //') "
for f in "${fields[@]}"; do
	[ "${columns/ $f /}" != "$columns" ] || { echo "arches.sh: cmake/arches.cmake has no column $f" >&2; exit 2; }
done
sed -n 's/^kelo_arch(\(.*\))$/\1/p' "$(dirname "$0")/../cmake/arches.cmake" |
	awk -v fields="${fields[*]}" -v whole="$whole" -v need="$need" '
	function lacks(arch, field) {
		printf "cmake/arches.cmake: the line of %s gives no %s\n", arch, field > "/dev/stderr"
		failed = 1
	}
	{
		n = split(fields, f, " ")
		if (whole != "") {
			if ($1 != whole) next
			found = 1
			out = ""
			for (i = 1; i <= n; i++) {
				got = 0
				for (j = 2; j < NF; j++) if ($j == f[i])
					# A field runs to the next name in capitals.
					for (k = j + 1; k <= NF && $k !~ /^[A-Z][A-Z0-9_]*$/; k++) {
						out = out (out == "" ? "" : " ") $k
						got = 1
					}
				if (need && !got) lacks($1, f[i])
			}
			gsub(/^"|"$/, "", out)
			print out
			next
		}
		out = $1
		for (i = 1; i <= n; i++) {
			v = "-"
			for (j = 2; j < NF; j++) if ($j == f[i]) { v = $(j + 1); break }
			if (need && v == "-") lacks($1, f[i])
			out = out " " v
		}
		print out
	}
	END {
		if (whole != "" && !found) {
			printf "cmake/arches.cmake: no line is for %s\n", whole > "/dev/stderr"
			failed = 1
		}
		exit failed
	}'
