// SPDX-License-Identifier: GPL-2.0 OR MIT
/* Splits a line at its separators with kelons_strpbrk. */
#include <linux/module.h>

#include <lib/libkern/libkern.h>

static int __init kelo_example_init(void)
{
	const char *line = "name=kelo, size=512";
	const char *sep = kelons_strpbrk(line, "=, ");

	pr_info("kelo: first separator at %td\n", sep ? sep - line : -1);
	return 0;
}
module_init(kelo_example_init);

static void __exit kelo_example_exit(void) {}
module_exit(kelo_example_exit);

MODULE_LICENSE("Dual MIT/GPL");
MODULE_DESCRIPTION("libkelo from an out-of-tree module");
