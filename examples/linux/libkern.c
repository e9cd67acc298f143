// SPDX-License-Identifier: GPL-2.0 OR MIT
/* The two kernel routines libkelo calls, from the kernel's own. */
#include <linux/atomic.h>
#include <linux/export.h>
#include <linux/kernel.h>
#include <linux/printk.h>
#include <linux/string.h>

#include <lib/libkern/libkern.h>

/*
 * In a kernel's tree with the KUnit suite, each report is also recorded,
 * for the suite to check its text.
 */
#if IS_ENABLED(CONFIG_KELO_KUNIT_TEST) && !defined(MODULE)
#define KELO_RECORDS 1
atomic_t kelo_reports = ATOMIC_INIT(0);
char kelo_report[160];
#if IS_MODULE(CONFIG_KELO_KUNIT_TEST)
EXPORT_SYMBOL_GPL(kelo_reports);
EXPORT_SYMBOL_GPL(kelo_report);
EXPORT_SYMBOL_GPL(kelons_strpbrk);
#endif
#endif

char *kelons_strchr(const char *s, int c)
{
	return strchr(s, c);
}

void kelons_kern_assert(const char *fmt, ...)
{
	struct va_format vaf;
	va_list ap;

#ifdef KELO_RECORDS
	va_start(ap, fmt);
	vscnprintf(kelo_report, sizeof(kelo_report), fmt, ap);
	va_end(ap);
	atomic_inc(&kelo_reports);
#endif
	va_start(ap, fmt);
	vaf.fmt = fmt;
	vaf.va = &ap;
	pr_err("%pV\n", &vaf);
	va_end(ap);
}
