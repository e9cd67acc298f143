// SPDX-License-Identifier: MIT
/*
 * kelons_strpbrk's contract, for CBMC: every s of at most S_MAX bytes and
 * every charset of at most SET_MAX, all 256 byte values, whatever its two
 * tables held.  Each string lies in a heap object of exactly its length and
 * its NUL, so any read outside it fails the pointer check.  CASE picks the
 * call: 0, two valid strings; 1, null arguments; 2, an empty set; 3, the
 * full set in any order, SET_MAX of its bytes again; 4, in ascending order;
 * 5, two valid strings with s of any length, the loops that way replaced by
 * their contracts (loops.json); 6, as 5, and null results for s of at most
 * S_MAX bytes.  REACH names an outcome the harness must
 * reach, by failing on it.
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
__SIZE_TYPE__ nondet_size(void);
_Bool nondet_bool(void);

/*
 * The contracts' ghosts: any one index of s (j) and of charset (i), any one
 * slot (k), any one byte value (v) and whether charset lacks it.  Each is
 * chosen once, before the call, so what is proven for it holds for every one.
 */
__SIZE_TYPE__ kelo_j;
unsigned kelo_i, kelo_k;
unsigned char kelo_v;
_Bool kelo_absent;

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
static char *object(__SIZE_TYPE__ size)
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

/* Whether byte x is one of charset's. */
static int in_set(unsigned char x, const char *charset)
{
	for (const unsigned char *q = (const unsigned char *)charset; *q; q++)
		if (*q == x)
			return 1;
	return 0;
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

/* A one-byte set: strchr's call, as it was made, and its result. */
static void one_byte_calls_out(const char *s, const char *charset,
                               const char *r)
{
	__CPROVER_assert(strchr_calls == 1 && strchr_s == s &&
	                     strchr_c == *(const unsigned char *)charset,
	                 "calls out: strchr once, with s and the byte's "
	                 "unsigned value");
	__CPROVER_assert(r == &strchr_token,
	                 "calls out: strchr's result returned unchanged");
}

int main(void)
{
#if CASE == 0
	unsigned ls = length(S_MAX), lc = length(SET_MAX);
	const char *s = string(ls), *charset = string(lc);
	const char *r = kelons_strpbrk(s, charset);
	if (lc == 1) {
		one_byte_calls_out(s, charset, r);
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
#elif CASE == 5 || CASE == 6
	/* goto-instrument gives every global any value to begin with. */
	strchr_calls = 0;
	reports = 0;
	/*
	 * Case 5: s is an object as large as CBMC allows one, ending in a NUL,
	 * its other bytes any at all, NULs too: the scan is proven for each.
	 * Case 6: that, or, as CBMC chooses, a string of at most S_MAX bytes,
	 * none of them a NUL by a quantifier over S_MAX places, which CBMC
	 * expands; for that string null results are proven too.
	 */
	__SIZE_TYPE__ n = nondet_size();
	__CPROVER_assume(n < __CPROVER_max_malloc_size);
#if CASE == 6
	_Bool bounded = nondet_bool();
	if (bounded)
		__CPROVER_assume(n <= S_MAX);
#endif
	unsigned char *s = (unsigned char *)object(n + 1);
	s[n] = 0;
#if CASE == 6
	/* clang-format off */
	__CPROVER_assume(!bounded || __CPROVER_forall { __SIZE_TYPE__ i; (i < S_MAX) ==> (i >= n || s[i] != 0) });
	/* clang-format on */
#endif
	kelo_j = nondet_size();
	kelo_i = nondet_unsigned();
	kelo_k = nondet_unsigned();
	kelo_v = nondet_uchar();
#if SET_BY_CONTRACT
	/*
	 * The set's loop has its contract too: charset is built with no loop,
	 * its bytes non-zero by a quantifier over 256 places, which CBMC
	 * expands.  kelo_absent may be false for a byte charset lacks; the
	 * runs where it is true prove what needs it.
	 */
	unsigned lc = length(SET_MAX < 255 ? SET_MAX : 255);
	unsigned char *cs = (unsigned char *)object(lc + 1);
	cs[lc] = 0;
	kelo_absent = nondet_bool();
	/* Unformatted, as clang-format would split ==>. */
	/* clang-format off */
	__CPROVER_assume(__CPROVER_forall { unsigned i; (i < 256) ==> (i >= lc || cs[i] != 0) });
	if (kelo_absent)
		__CPROVER_assume(__CPROVER_forall { unsigned i; (i < 256) ==> (i >= lc || cs[i] != kelo_v) });
	/* clang-format on */
	const char *charset = (const char *)cs;
#else
	unsigned lc = length(SET_MAX);
	const char *charset = string(lc);
	kelo_absent = !in_set(kelo_v, charset);
#endif
	const unsigned char *r =
	    (const unsigned char *)kelons_strpbrk((const char *)s, charset);
	if (lc == 1) {
		one_byte_calls_out((const char *)s, charset, (const char *)r);
	} else {
		__CPROVER_assert(strchr_calls == 0,
		                 "calls out: strchr only for a one-byte set");
		if (r != 0) {
			__CPROVER_assert(__CPROVER_same_object(r, s) &&
			                     r >= s && r < s + n,
			                 "result: a match lies in s");
			/* Said of the ghosts, each any one of its kind. */
			__CPROVER_assert(
			    *r != kelo_v || !kelo_absent,
			    "result: a match is a byte of charset");
			__CPROVER_assert(
			    kelo_j >= (__SIZE_TYPE__)(r - s) ||
			        (s[kelo_j] != 0 &&
			         (kelo_i >= lc ||
			          s[kelo_j] != ((const unsigned char *)
			                            charset)[kelo_i])),
			    "result: no NUL and no byte of charset before a "
			    "match");
		}
#if CASE == 6
		else if (bounded)
			__CPROVER_assert(
			    kelo_j >= n || kelo_i >= lc ||
			        s[kelo_j] !=
			            ((const unsigned char *)charset)[kelo_i],
			    "result: null, and no byte of s in charset");
#endif
	}
	__CPROVER_assert(reports == 0,
	                 "calls out: no report for two valid strings");
#if REACH == 1
	__CPROVER_assert(!(lc > 1 && r != 0 && r - s > 300), "reach: a match");
#elif REACH == 2 && CASE == 6
	__CPROVER_assert(!(lc > 1 && r == 0 && n == S_MAX),
	                 "reach: no match in a string of the bound's length");
#elif REACH == 2
	__CPROVER_assert(!(lc > 1 && r == 0 && n > 300), "reach: no match");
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
	unsigned ls = length(S_MAX);
	char *s = string(ls);
	__CPROVER_assert(kelons_strpbrk(s, (const char *)set) ==
	                     (ls != 0 ? s : 0),
	                 "full set: the first byte of s, null for an empty s");
#elif CASE == 3
	/* Every non-zero value, in any order, some of them again. */
	unsigned lc = 255 + length(SET_MAX);
	char *charset = string(lc);
	_Bool seen[256] = {0};
	for (unsigned i = 0; i < lc; i++)
		seen[((unsigned char *)charset)[i]] = 1;
	for (unsigned v = 1; v < 256; v++)
		__CPROVER_assume(seen[v]);
	unsigned ls = length(S_MAX);
	char *s = string(ls);
	__CPROVER_assert(kelons_strpbrk(s, charset) == (ls != 0 ? s : 0),
	                 "full set: the first byte of s, null for an empty s");
#endif
	return 0;
}
