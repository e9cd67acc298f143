# SPDX-License-Identifier: MIT
# S-mode on QEMU's riscv64 virt board, built as kernels are: lp64, no F or
# D extension, any address (medany; medlow cannot reach 0x8000_0000).
set(BOARD_FLAGS -mabi=lp64 -mcmodel=medany
	$<IF:$<C_COMPILER_ID:GNU>,-march=rv64imac_zicsr_zifencei,-march=rv64imac>)
set(BOARD_CLANG_LINK "")
set(BOARD_TRAP "exception: load access fault \\(5\\): sepc [0-9a-f]+ scause 0000000000000005 stval 0000000000000000")
