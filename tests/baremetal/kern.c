// SPDX-License-Identifier: MIT
#include "console.h"
#include "kern.h"

struct strchr_calls strchr_calls;
struct reports reports;

/* As the standard's: c converted to char, its NUL findable. */
char *kelons_strchr(const char *s, int c)
{
	const char ch = (char)c;

	strchr_calls.count++;
	strchr_calls.s = s;
	strchr_calls.c = c;
	if (strchr_calls.forced)
		return strchr_calls.forced;
	for (;; s++) {
		if (*s == ch)
			return (char *)s;
		if (*s == '\0')
			return 0;
	}
}

/* A kernel's reporter that returns: the message goes to the console and is
 * kept for the runner to compare. */
void kelons_kern_assert(const char *fmt, ...)
{
	char *text = reports.text[reports.count % REPORT_MAX];
	va_list ap;

	va_start(ap, fmt);
	kformat(text, sizeof(reports.text[0]), fmt, ap);
	va_end(ap);
	reports.count++;
	kprintf("kern_assert: %s\n", text);
}

#ifdef KELO_PLANT_FAULT
/* What the planted routine calls instead: the last c in s. */
char *kelons_strrchr(const char *s, int c)
{
	const char *last = 0;

	for (;; s++) {
		if (*s == (char)c)
			last = s;
		if (*s == '\0')
			return (char *)last;
	}
}
#endif
