# SPDX-License-Identifier: MIT
# The kernel library's sources, and the headers they need, as paths below
# the tree's root.
set(LIBKERN_SRCS
	common/lib/libc/string/strpbrk.cpp
)
set(LIBKERN_HDRS
	sys/kelo/prelude.h
	sys/lib/libkern/libkern.h
	sys/sys/common_int_types.h
)
