/* SPDX-License-Identifier: MIT */
/*
 * A kernel's own code beside the kernel flavour: it supplies the two routines
 * the library calls and declares them itself (OWN_DECLARATIONS), includes the
 * header (WITH_HEADER), or both, as a kernel's glue does; built as its
 * kernel is (on i386 -mregparm=3) with kelo-kernel's flags.  Or a hosted
 * caller (HOSTED), built with KELO_KERNEL_ABI as the docs say: its
 * definitions then take the header's __KELO_CALL.
 */
#ifdef WITH_HEADER
#include <lib/libkern/libkern.h>
#endif
#ifdef HOSTED
#define CALL __KELO_CALL
#else
#define CALL
#endif

#ifdef __cplusplus
extern "C" {
#endif
#ifdef OWN_DECLARATIONS
char *CALL kelons_strpbrk(const char *, const char *);
char *CALL kelons_strchr(const char *, int);
void kelons_kern_assert(const char *, ...);
#endif

char *CALL kelons_strchr(const char *s, int c)
{
	for (;; s++) {
		if (*(const unsigned char *)s == c)
			return (char *)s;
		if (*s == '\0')
			return 0;
	}
}

void kelons_kern_assert(const char *fmt, ...)
{
	(void)fmt;
}

#ifdef __cplusplus
}
#endif

/* A two-byte set and a one-byte one, through kelons_strchr. */
int main(void)
{
	static const char s[] = "hello world";

	return kelons_strpbrk(s, "ow") == s + 4 &&
	               kelons_strpbrk(s, "w") == s + 6
	           ? 0
	           : 1;
}
