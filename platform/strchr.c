#include <lib/libkern/libkern.h>

/* Stand-in for the kernel's own: the first c in s, its NUL included. */
char *kelons_strchr(const char *s, int c)
{
	const unsigned char *p = (const unsigned char *)s;

	for (;; p++) {
		if (*p == (unsigned char)c)
			return (char *)p;
		if (*p == '\0')
			return 0;
	}
}
