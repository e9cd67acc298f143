/* SPDX-License-Identifier: MIT */
/*
 * Read before each of the kernel library's own sources, and by no caller
 * (the DKMS tree ships it for them alone): the plain names its sources use,
 * and their assertion.
 */
#ifndef _KELO_PRELUDE_H_
#define _KELO_PRELUDE_H_

#include <lib/libkern/libkern.h>

/*
 * The compiler sees the exported names, so the object's symbols and its
 * debug information name what a debugger or a backtrace will meet.
 */
#define strpbrk __KELO_NAME(strpbrk)
#define strchr __KELO_NAME(strchr)
#define kern_assert __KELO_NAME(kern_assert)

/* Always on: a broken precondition is reported, never optimised away. */
#define KASSERT(e)                                                             \
	((e) ? (void)0                                                         \
	     : kern_assert(                                                    \
	           "kernel %sassertion \"%s\" failed: file \"%s\", line %d ",  \
	           "", #e, __FILE__, __LINE__))

#endif /* !_KELO_PRELUDE_H_ */
