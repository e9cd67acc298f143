// SPDX-License-Identifier: MIT
#include <lib/libkern/libkern.h>

#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>

/* Stand-in for the kernel's reporter: print the report, then stop as a panic
 * would. */
void kelons_kern_assert(const char *fmt, ...)
{
	va_list ap;

	va_start(ap, fmt);
	(void)vfprintf(stderr, fmt, ap);
	va_end(ap);
	(void)fputc('\n', stderr);
	abort();
}
