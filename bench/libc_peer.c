// SPDX-License-Identifier: MIT
/* The C library's own strpbrk, taken as a black box. */
#include <string.h>

char *(*const libc_strpbrk)(const char *, const char *) = strpbrk;
