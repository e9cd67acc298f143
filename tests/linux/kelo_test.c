// SPDX-License-Identifier: GPL-2.0 OR MIT
/*
 * libkelo inside a kernel without KUnit, as a module: the checks of
 * kelo_checks.h, each made directly and through a pointer, and null
 * arguments reported through printk (the runner finds the reports on the
 * console).  Ends with "N passed, N failed", each line led by the module's
 * name, as two suites may share a boot.
 */
#define pr_fmt(fmt) KBUILD_MODNAME ": " fmt

#include <linux/module.h>

#include "kelo_checks.h"

static atomic_t passed = ATOMIC_INIT(0), failed = ATOMIC_INIT(0);

static void kelo_verdict(void *ctx, bool ok, const char *what, const char *s,
                         const char *got, const char *want)
{
	if (ok) {
		atomic_inc(&passed);
		return;
	}
	atomic_inc(&failed);
	pr_err("FAILED %s: got %td, want %td\n", what,
	       got ? got - s : (ptrdiff_t)-1, want ? want - s : (ptrdiff_t)-1);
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

static int __init kelo_test_init(void)
{
	unsigned int i, way, workers;

#ifdef CONFIG_X86_64
	/*
	 * The padding in front of the routine, where a kernel that tracks call
	 * depth patches its thunk: shown for the runner to check, no fault.
	 */
	pr_notice("before entry: %16ph\n", (const u8 *)kelo_entry - 16);
#endif
	for (way = 0; way < 2; way++) {
		for (i = 0; i < ARRAY_SIZE(kelo_cases); i++)
			kelo_check_case(NULL, way, &kelo_cases[i]);
		kelo_check_bytes(NULL, way);
		kelo_check_sets(NULL, way);
	}
	null_arguments();
	workers = kelo_check_stress(NULL);
	pr_notice("covered: %d calls on %u CPUs, %d in hard interrupt, %d "
	          "through a pointer\n",
	          atomic_read(&kelo_stress_calls), workers,
	          atomic_read(&kelo_irq_calls),
	          atomic_read(&kelo_indirect_calls));
	if (atomic_read(&failed))
		pr_err("%d passed, %d failed\n", atomic_read(&passed),
		       atomic_read(&failed));
	else
		pr_notice("%d passed, 0 failed\n", atomic_read(&passed));
	return 0;
}
module_init(kelo_test_init);

static void __exit kelo_test_exit(void) {}
module_exit(kelo_test_exit);

MODULE_LICENSE("Dual MIT/GPL");
MODULE_DESCRIPTION("libkelo's behaviours and stress inside the kernel");
