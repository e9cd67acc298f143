/* SPDX-License-Identifier: MIT */
/* The header with a hosted <string.h> beside it, in either order. */
#include <string.h>
#include <lib/libkern/libkern.h>
#include <string.h>

char *(*header_only_entry)(const char *, const char *) = kelons_strpbrk;
