// SPDX-License-Identifier: GPL-2.0 OR MIT
/*
 * libkelo inside a kernel without KUnit, as a module: the checks of
 * kelo_checks.h, each made directly and through a pointer, and null
 * arguments reported through printk (the runner finds the reports on the
 * console).  Its results are a KTAP version 1 document, as KUnit's are,
 * one suite named after the module, for kunit.py parse to read.
 */
#include <linux/module.h>

#include "kelo_checks.h"

static int failed; /* in the case that runs */

static void kelo_verdict(void *ctx, bool ok, const char *what, const char *s,
                         const char *got, const char *want)
{
	if (ok)
		return;
	failed++;
	printk(KERN_ERR "    # %s: got %td, want %td\n", what,
	       got ? got - s : (ptrdiff_t)-1, want ? want - s : (ptrdiff_t)-1);
}

static void cases(void)
{
	unsigned int i, way;

	for (way = 0; way < 2; way++)
		for (i = 0; i < ARRAY_SIZE(kelo_cases); i++)
			kelo_check_case(NULL, way, &kelo_cases[i]);
}

static void bytes(void)
{
	kelo_check_bytes(NULL, false);
	kelo_check_bytes(NULL, true);
}

static void sets(void)
{
	kelo_check_sets(NULL, false);
	kelo_check_sets(NULL, true);
}

static void null_arguments(void)
{
	/* Each is reported through printk; the console is checked for them. */
	kelo_verdict(NULL, kelons_strpbrk(NULL, "ab") == NULL, "null s", "",
	             NULL, NULL);
	kelo_verdict(NULL, kelons_strpbrk("ab", NULL) == NULL, "null charset",
	             "", NULL, NULL);
	kelo_verdict(NULL, kelons_strpbrk(NULL, NULL) == NULL, "both null", "",
	             NULL, NULL);
}

static void stress(void)
{
	unsigned int workers = kelo_check_stress(NULL);

	printk(KERN_NOTICE "    # covered: %d calls on %u CPUs, %d in hard "
	                   "interrupt, %d through a pointer\n",
	       atomic_read(&kelo_stress_calls), workers,
	       atomic_read(&kelo_irq_calls), atomic_read(&kelo_indirect_calls));
}

static const struct {
	const char *name;
	void (*run)(void);
} suite[] = {
    {"cases", cases},   {"bytes", bytes},
    {"sets", sets},     {"null_arguments", null_arguments},
    {"stress", stress},
};

static int __init kelo_test_init(void)
{
	unsigned int i, failures = 0;

	/* A line a call: a console stamps only a call's first line. */
	printk(KERN_NOTICE "KTAP version 1\n");
	printk(KERN_NOTICE "1..1\n");
	printk(KERN_NOTICE "    KTAP version 1\n");
	printk(KERN_NOTICE "    # Subtest: %s\n", KBUILD_MODNAME);
	printk(KERN_NOTICE "    1..%zu\n", ARRAY_SIZE(suite));
#ifdef CONFIG_X86_64
	/*
	 * The padding in front of the routine, where a kernel that tracks call
	 * depth patches its thunk: shown for the runner to check, no fault.
	 */
	printk(KERN_NOTICE "    # before entry: %16ph\n",
	       (const u8 *)kelo_entry - 16);
#endif
	for (i = 0; i < ARRAY_SIZE(suite); i++) {
		failed = 0;
		suite[i].run();
		printk(KERN_NOTICE "    %sok %u %s\n", failed ? "not " : "",
		       i + 1, suite[i].name);
		failures += failed != 0;
	}
	printk(KERN_NOTICE "%sok 1 %s\n", failures ? "not " : "",
	       KBUILD_MODNAME);
	return 0;
}
module_init(kelo_test_init);

static void __exit kelo_test_exit(void) {}
module_exit(kelo_test_exit);

MODULE_LICENSE("Dual MIT/GPL");
MODULE_DESCRIPTION("libkelo's behaviours and stress inside the kernel");
