// SPDX-License-Identifier: MIT
/*
 * kelons_strpbrk's contract, for CBMC: every s of at most S_MAX bytes and
 * every charset of at most SET_MAX, all 256 byte values, whatever its two
 * tables held.  Each string lies in a heap object of exactly its length and
 * its NUL, so any read outside it fails the pointer check.  CASE picks the
 * call: 0, two valid strings; 1, null arguments; 2, an empty set; 3, the
 * full set in any order, SET_MAX of its bytes again; 4, in ascending order.
 * REACH names an outcome the harness must reach, by failing on it.
 */
#include <lib/libkern/libkern.h>

#include <stdarg.h>

/* CBMC's model; no C library's header, which another data model lacks. */
void *malloc(__SIZE_TYPE__);

#ifndef CASE
#define CASE 0
#endif
#ifndef S_MAX
#define S_MAX 4
#endif
#ifndef SET_MAX
#define SET_MAX 4
#endif
#ifndef REACH
#define REACH 0 /* 1: a match, 2: no match, 3: a one-byte set */
#endif
#ifndef FILE_AS_BUILT
#define FILE_AS_BUILT "common/lib/libc/string/strpbrk.cpp"
#endif

unsigned char nondet_uchar(void);
unsigned nondet_unsigned(void);
_Bool nondet_bool(void);

/* kelons_strchr: what it was handed, and a result only it could give. */
static int strchr_calls;
static const char *strchr_s;
static int strchr_c;
static char strchr_token;

char *kelons_strchr(const char *s, int c)
{
	strchr_calls++;
	strchr_s = s;
	strchr_c = c;
	return &strchr_token;
}

/* kelons_kern_assert: each report, in order. */
static int reports;
static const char *report_expr[2];
static int report_ok[2];

static int same(const char *a, const char *b)
{
	while (*a == *b && *a != '\0') {
		a++;
		b++;
	}
	return *a == *b;
}

void kelons_kern_assert(const char *fmt, ...)
{
	va_list ap;
	va_start(ap, fmt);
	const char *qualifier = va_arg(ap, const char *);
	const char *expr = va_arg(ap, const char *);
	const char *file = va_arg(ap, const char *);
	int line = va_arg(ap, int);
	va_end(ap);
	__CPROVER_assert(reports < 2, "calls out: at most two reports");
	report_expr[reports] = expr;
	report_ok[reports] =
	    same(fmt,
	         "kernel %sassertion \"%s\" failed: file \"%s\", line %d ") &&
	    same(qualifier, "") && same(file, FILE_AS_BUILT) &&
	    line == (same(expr, "s != ((void *)0)") ? LINE_S : LINE_CHARSET);
	reports++;
}

/* An object of SIZE bytes, none of them readable if SIZE is 0. */
static char *object(unsigned size)
{
	char *p = malloc(size);
	__CPROVER_assume(p != 0);
	return p;
}

/* A string of LEN bytes, each non-zero, and its NUL, in an object of its own.
 */
static char *string(unsigned len)
{
	unsigned char *p = (unsigned char *)object(len + 1);
	for (unsigned i = 0; i < len; i++) {
		p[i] = nondet_uchar();
		__CPROVER_assume(p[i] != 0);
	}
	p[len] = 0;
	return (char *)p;
}

static unsigned length(unsigned max)
{
	unsigned len = nondet_unsigned();
	__CPROVER_assume(len <= max);
	return len;
}

/* The definition: the first byte of s whose unsigned value is in charset. */
static const char *first_member(const char *s, const char *charset)
{
	for (const unsigned char *p = (const unsigned char *)s; *p; p++)
		for (const unsigned char *q = (const unsigned char *)charset;
		     *q; q++)
			if (*p == *q)
				return (const char *)p;
	return 0;
}

int main(void)
{
#if CASE == 0
	unsigned ls = length(S_MAX), lc = length(SET_MAX);
	const char *s = string(ls), *charset = string(lc);
	const char *r = kelons_strpbrk(s, charset);
	if (lc == 1) {
		__CPROVER_assert(strchr_calls == 1 && strchr_s == s &&
		                     strchr_c ==
		                         *(const unsigned char *)charset,
		                 "calls out: strchr once, with s and the "
		                 "byte's unsigned value");
		__CPROVER_assert(
		    r == &strchr_token,
		    "calls out: strchr's result returned unchanged");
	} else {
		__CPROVER_assert(strchr_calls == 0,
		                 "calls out: strchr only for a one-byte set");
		__CPROVER_assert(r == first_member(s, charset),
		                 "result: the first member of s, or null");
	}
	__CPROVER_assert(reports == 0,
	                 "calls out: no report for two valid strings");
#if REACH == 1
	__CPROVER_assert(!(lc > 1 && r != 0), "reach: a match");
#elif REACH == 2
	__CPROVER_assert(!(lc > 1 && r == 0), "reach: no match");
#elif REACH == 3
	__CPROVER_assert(!(lc == 1), "reach: a one-byte set");
#endif
#elif CASE == 1
	/* The other argument is an object of size zero: any read of it fails.
	 */
	_Bool s_null = nondet_bool(), charset_null = nondet_bool();
	__CPROVER_assume(s_null || charset_null);
	char *s = s_null ? 0 : object(0);
	char *charset = charset_null ? 0 : object(0);
	char *r = kelons_strpbrk(s, charset);
	__CPROVER_assert(r == 0, "null arguments: null is returned");
	__CPROVER_assert(reports == s_null + charset_null,
	                 "null arguments: each reported once");
	__CPROVER_assert(!s_null || same(report_expr[0], "s != ((void *)0)"),
	                 "null arguments: s first");
	__CPROVER_assert(!charset_null || same(report_expr[s_null],
	                                       "charset != ((void *)0)"),
	                 "null arguments: then charset");
	__CPROVER_assert(report_ok[0] && (reports < 2 || report_ok[1]),
	                 "null arguments: the format, the empty qualifier, the "
	                 "file as built and the line of the check");
	__CPROVER_assert(strchr_calls == 0, "null arguments: no strchr");
#elif CASE == 2
	char *s = object(0);
	char *charset = string(0);
	__CPROVER_assert(kelons_strpbrk(s, charset) == 0,
	                 "empty set: null, s unread");
	__CPROVER_assert(strchr_calls == 0 && reports == 0,
	                 "empty set: no call out");
#elif CASE == 4
	/* Every non-zero value, in ascending order. */
	unsigned char *set = (unsigned char *)object(256);
	for (unsigned v = 1; v < 256; v++)
		set[v - 1] = (unsigned char)v;
	set[255] = 0;
	unsigned ls = 1 + length(S_MAX - 1);
	char *s = string(ls);
	__CPROVER_assert(kelons_strpbrk(s, (const char *)set) == s,
	                 "full set: the first byte of s");
#elif CASE == 3
	/* Every non-zero value, in any order, some of them again. */
	unsigned lc = 255 + length(SET_MAX);
	char *charset = string(lc);
	_Bool seen[256] = {0};
	for (unsigned i = 0; i < lc; i++)
		seen[((unsigned char *)charset)[i]] = 1;
	for (unsigned v = 1; v < 256; v++)
		__CPROVER_assume(seen[v]);
	unsigned ls = 1 + length(S_MAX - 1);
	char *s = string(ls);
	__CPROVER_assert(kelons_strpbrk(s, charset) == s,
	                 "full set: the first byte of s");
#endif
	return 0;
}
