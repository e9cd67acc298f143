# SPDX-License-Identifier: MIT
# The kernel library's sources, as paths below the tree's root.
set(LIBKERN_SRCS
	common/lib/libc/string/strpbrk.cpp
)
