#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Prints cmake/arches.cmake for the shell, a line an architecture: its name,
# then the first word of each named field, "-" where the line has none.
# Usage: arches.sh [FIELD...]   (default: TRIPLET QEMU)
fields=("$@")
[ ${#fields[@]} -gt 0 ] || fields=(TRIPLET QEMU)
sed -n 's/^kelo_arch(\(.*\))$/\1/p' "$(dirname "$0")/../cmake/arches.cmake" |
	awk -v fields="${fields[*]}" '{
		n = split(fields, f, " "); out = $1
		for (i = 1; i <= n; i++) {
			v = "-"
			for (j = 2; j < NF; j++) if ($j == f[i]) { v = $(j + 1); break }
			out = out " " v
		}
		print out
	}'
