#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Prints cmake/arches.cmake for the shell, a line an architecture: its name,
# then the first word of each named field, "-" where the line has none.
# With --words, the whole of the named fields of one architecture, on a line.
# Usage: arches.sh [FIELD...]   (default: TRIPLET QEMU)
#        arches.sh --words ARCH FIELD...
whole=""
if [ "${1:-}" = --words ]; then
	whole=$2
	shift 2
fi
fields=("$@")
[ ${#fields[@]} -gt 0 ] || fields=(TRIPLET QEMU)
sed -n 's/^kelo_arch(\(.*\))$/\1/p' "$(dirname "$0")/../cmake/arches.cmake" |
	awk -v fields="${fields[*]}" -v whole="$whole" '{
		n = split(fields, f, " ")
		if (whole != "") {
			if ($1 != whole) next
			out = ""
			for (i = 1; i <= n; i++)
				for (j = 2; j < NF; j++) if ($j == f[i])
					# A field runs to the next name in capitals.
					for (k = j + 1; k <= NF && $k !~ /^[A-Z][A-Z0-9_]*$/; k++)
						out = out (out == "" ? "" : " ") $k
			print out
			next
		}
		out = $1
		for (i = 1; i <= n; i++) {
			v = "-"
			for (j = 2; j < NF; j++) if ($j == f[i]) { v = $(j + 1); break }
			out = out " " v
		}
		print out
	}'
