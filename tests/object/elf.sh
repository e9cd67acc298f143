# SPDX-License-Identifier: MIT
# Sourced: an object read the same way on every architecture.

# disasm OBJDUMP FILE: each instruction as its mnemonic and operands, without
# address, raw bytes, branch target, comment or padding.
disasm() {
	"$1" -d --no-show-raw-insn "$2" | grep -E '^ *[0-9a-f]+:' |
		sed -E 's/^ *[0-9a-f]+:[[:space:]]+//
			s/[[:space:]]+(\/\/|#|@|;)[[:space:]].*$//
			s/(0x)?[0-9a-f]+ <[^>]*>//g
			s/[[:space:]]+/ /g; s/ ?, ?/,/g; s/ $//' |
		grep -v -E '^(nop[a-z]*|data16|\.word|\.short|\.long|\.inst|\(bad\))( |$)'
}

# sections READELF FILE: a line a section, "name flags size-in-hex".
sections() {
	"$1" -SW "$2" | awk '$0 ~ /^ *\[/ { sub(/^ *\[ *[0-9]+\] */, ""); print $1, $7, $5 }'
}

# code_bytes READELF FILE: the bytes of its executable sections.
code_bytes() {
	local n=0 name flags hex
	while read -r name flags hex; do
		[[ $flags == *X* ]] && n=$((n + 16#$hex))
	done < <(sections "$1" "$2")
	echo $n
}
