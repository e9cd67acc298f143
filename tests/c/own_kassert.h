/* SPDX-License-Identifier: MIT */
/* A kernel's own KASSERT, defined before the header or, with KASSERT_AFTER,
 * after it: neither may meet another definition. */
#ifndef KASSERT_AFTER
#define KASSERT(e) ((void)sizeof(e))
#endif
#include <lib/libkern/libkern.h>
#ifdef KASSERT_AFTER
#define KASSERT(e) ((void)sizeof(e))
#endif

/* __inline__: C89 has no inline. */
static __inline__ int own_kassert(const char *s)
{
	KASSERT(s != 0);
	return kelons_strpbrk(s, "ab") != 0;
}
