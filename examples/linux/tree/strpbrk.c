// SPDX-License-Identifier: GPL-2.0 OR MIT
/* The kernel's strpbrk, answered by libkelo (CONFIG_KELO_STRPBRK). */
#include <linux/atomic.h>
#include <linux/export.h>
#include <linux/init.h>
#include <linux/moduleparam.h>
#include <linux/printk.h>
#include <linux/string.h>

#include <lib/libkern/libkern.h>

#ifndef __HAVE_ARCH_STRPBRK
#error "kelo: asm/string.h has no KELO_STRPBRK hook (tools/tree.sh adds it)"
#endif

#ifdef CONFIG_KELO_STRPBRK_CHECK
static atomic_long_t calls = ATOMIC_LONG_INIT(0);
static atomic_long_t mismatches = ATOMIC_LONG_INIT(0);

/* The definition the result is held to, as plain as it can be. */
static const char *plain(const char *s, const char *set)
{
	const char *c;

	for (; *s != '\0'; s++)
		for (c = set; *c != '\0'; c++)
			if (*c == *s)
				return s;
	return NULL;
}
#endif

char *strpbrk(const char *s, const char *set)
{
	char *got = kelons_strpbrk(s, set);

#ifdef CONFIG_KELO_STRPBRK_CHECK
	atomic_long_inc(&calls);
	if (got != plain(s, set))
		atomic_long_inc(&mismatches);
#endif
	return got;
}
EXPORT_SYMBOL(strpbrk);

#ifdef CONFIG_KELO_STRPBRK_CHECK
static void report(void)
{
	pr_notice("kelo: strpbrk: %ld calls from the kernel, %ld mismatches\n",
	          atomic_long_read(&calls), atomic_long_read(&mismatches));
}

static int report_set(const char *value, const struct kernel_param *kp)
{
	report();
	return 0;
}

static const struct kernel_param_ops report_ops = {
    .set = report_set,
};
#undef MODULE_PARAM_PREFIX
#define MODULE_PARAM_PREFIX "kelo_strpbrk."
module_param_cb(report, &report_ops, NULL, 0200);

/* The last initcall runs as init is about to start. */
static int __init report_at_init(void)
{
	report();
	return 0;
}
late_initcall_sync(report_at_init);
#endif
