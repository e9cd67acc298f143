# SPDX-License-Identifier: MIT
# The e500v2 on QEMU's ppce500: a kernel's code has no floating point, no
# AltiVec, and is not position-independent.
set(BOARD_FLAGS -msoft-float -mno-altivec)
set(BOARD_CLANG_LINK -fuse-ld=lld)
set(BOARD_TRAP "exception: data TLB miss \\(13\\): SRR0 [0-9a-f]+ SRR1 [0-9a-f]+ ESR [0-9a-f]+ DEAR 00000000")
