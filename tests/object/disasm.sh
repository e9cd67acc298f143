# Sourced: disasm OBJDUMP FILE prints each instruction as its mnemonic and
# operands, without address, raw bytes, branch target, comment or padding,
# in the same form on every architecture.
disasm() {
	"$1" -d --no-show-raw-insn "$2" | grep -E '^ +[0-9a-f]+:' |
		sed -E 's/^ +[0-9a-f]+:[[:space:]]+//
			s/[[:space:]]+(\/\/|#|@|;)[[:space:]].*$//
			s/(0x)?[0-9a-f]+ <[^>]*>//g
			s/[[:space:]]+/ /g; s/ ?, ?/,/g; s/ $//' |
		grep -v -E '^(nop[a-z]*|data16|\.word|\.short|\.long|\.inst|\(bad\))( |$)'
}
