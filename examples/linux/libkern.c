// SPDX-License-Identifier: GPL-2.0 OR MIT
/* The two kernel routines libkelo calls, from the kernel's own. */
#include <linux/printk.h>
#include <linux/string.h>

#include <lib/libkern/libkern.h>

char *kelons_strchr(const char *s, int c)
{
	return strchr(s, c);
}

void kelons_kern_assert(const char *fmt, ...)
{
	struct va_format vaf;
	va_list ap;

	va_start(ap, fmt);
	vaf.fmt = fmt;
	vaf.va = &ap;
	pr_err("%pV\n", &vaf);
	va_end(ap);
}
