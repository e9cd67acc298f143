# SPDX-License-Identifier: MIT
# Sourced: producer OBJECT CROSS prints the code-generation flags (-f, -m,
# -O) that GCC recorded in the object's DWARF producer string, one a line.
producer() {
	"${2}readelf" --debug-dump=info "$1" 2>/dev/null |
		sed -n 's/.*DW_AT_producer.*: GNU [^ ]* [^ ]* //p' | head -n 1 | tr ' ' '\n' |
		grep -E '^-[fmO]' | sort -u
}
