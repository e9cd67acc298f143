# SPDX-License-Identifier: MIT
# Kernel mode on QEMU's Malta board, built as kernels are: soft-float, no
# abicalls, no small data.
set(BOARD_FLAGS -msoft-float -mno-abicalls -fno-pic -G0)
set(BOARD_CLANG_LINK "")
set(BOARD_TRAP "exception: TLB load, refill \\(2\\): EPC [0-9a-f]+ Cause [0-9a-f]+ BadVAddr 00000000")
