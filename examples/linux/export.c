// SPDX-License-Identifier: GPL-2.0 OR MIT
/* kelo.ko: the routine for every module of this kernel, by its symbol. */
#include <linux/export.h>
#include <linux/module.h>

#include <lib/libkern/libkern.h>

EXPORT_SYMBOL(kelons_strpbrk);

MODULE_LICENSE("Dual MIT/GPL");
MODULE_VERSION(KELO_VERSION_STRING);
MODULE_DESCRIPTION("libkelo: kelons_strpbrk, the character-set search");
