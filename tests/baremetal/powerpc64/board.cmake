# SPDX-License-Identifier: MIT
# The e5500 on QEMU's ppce500, in 64-bit mode: the e500v2's board, built
# for powerpc64 (ELFv1). No floating point, AltiVec or VSX, and GNU ld for
# both compilers: lld 14 links ELFv1 into a broken image without a word.
set(BOARD_DIR ${CMAKE_CURRENT_LIST_DIR}/../powerpc)
set(BOARD_FLAGS -msoft-float -mno-altivec -mno-vsx)
set(BOARD_CLANG_LINK "")
set(BOARD_TRAP "exception: data TLB miss \\(13\\): SRR0 [0-9a-f]+ SRR1 [0-9a-f]+ ESR [0-9a-f]+ DEAR 0000000000000000")
