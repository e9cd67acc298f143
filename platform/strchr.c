// SPDX-License-Identifier: MIT
#include <string.h>

#include <lib/libkern/libkern.h>

/* A hosted caller has the C library's, which converts c to char itself. */
char *kelons_strchr(const char *s, int c)
{
	return strchr(s, c);
}
