// SPDX-License-Identifier: MIT
/*
 * A kernel's C code using libkelo.  It supplies the two routines the
 * library calls, as a kernel does.
 */
#include <lib/libkern/libkern.h>

#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>

char *kelons_strchr(const char *s, int c)
{
	for (;; s++) {
		if (*(const unsigned char *)s == c)
			return (char *)s;
		if (*s == '\0')
			return NULL;
	}
}

void kelons_kern_assert(const char *fmt, ...)
{
	va_list ap;

	va_start(ap, fmt);
	(void)vfprintf(stderr, fmt, ap);
	va_end(ap);
	(void)fputs("\npanic\n", stderr);
	exit(1);
}

int main(void)
{
	const char *line = "key = value";
	const char *sep = kelons_strpbrk(line, " =");
	const char *slash = kelons_strpbrk(line, "/");

	printf("separator at %d, slash %s\n", (int)(sep - line),
	       slash == NULL ? "none" : "found");
	return sep == line + 3 && slash == NULL ? 0 : 1;
}
