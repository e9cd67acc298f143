// SPDX-License-Identifier: MIT
/* A kernel's C code calling the library, with the hosted header beside it. */
#include <string.h>

#include <lib/libkern/libkern.h>

#include "c/c_caller.h"

const char *c_caller_search(const char *s, const char *charset)
{
	return kelons_strpbrk(s, charset);
}

int c_caller_agrees_with_hosted(const char *s, const char *charset)
{
	return kelons_strpbrk(s, charset) == strpbrk(s, charset);
}
