// SPDX-License-Identifier: GPL-2.0 OR MIT
/*
 * libkelo's KUnit suite, in a kernel's own tree as lib/kelo/kelo_kunit.c
 * (CONFIG_KELO_KUNIT_TEST): the checks of kelo_checks.h, the table's cases
 * one parameter each, every check made directly and through a pointer;
 * null arguments, each report recorded by lib/kelo's kern_assert; and, with
 * CONFIG_KELO_STRPBRK, the kernel's own callers of strpbrk.
 *   ./tools/testing/kunit/kunit.py run --kunitconfig=lib/kelo
 */
#include <kunit/test.h>
#include <linux/module.h>

#include "kelo_checks.h"

/* What lib/kelo's kern_assert recorded of its last report, and how many. */
extern atomic_t kelo_reports;
extern char kelo_report[160];

static void kelo_verdict(void *ctx, bool ok, const char *what, const char *s,
                         const char *got, const char *want)
{
	struct kunit *test = ctx;

	KUNIT_EXPECT_TRUE_MSG(test, ok, "%s: got %td, want %td", what,
	                      got ? got - s : (ptrdiff_t)-1,
	                      want ? want - s : (ptrdiff_t)-1);
}

static void kelo_case_desc(const struct kelo_case *c, char *desc)
{
	/* Bytes that print as they are; the rest as \xNN. */
	snprintf(desc, KUNIT_PARAM_DESC_SIZE, "s \"%*pEhp\", set \"%*pEhp\"",
	         (int)strlen(c->s), c->s, (int)strlen(c->set), c->set);
}
KUNIT_ARRAY_PARAM(kelo_case, kelo_cases, kelo_case_desc);

static void cases_test(struct kunit *test)
{
	kelo_check_case(test, false, test->param_value);
	kelo_check_case(test, true, test->param_value);
}

static void bytes_test(struct kunit *test)
{
	kelo_check_bytes(test, false);
	kelo_check_bytes(test, true);
}

static void sets_test(struct kunit *test)
{
	kelo_check_sets(test, false);
	kelo_check_sets(test, true);
}

/* The report that a null argument must make, line aside. */
static void expect_report(struct kunit *test, const char *expr, int before)
{
	char want[96];

	snprintf(want, sizeof(want),
	         "kernel assertion \"%s\" failed: file "
	         "\"common/lib/libc/string/strpbrk.cpp\", line ",
	         expr);
	KUNIT_EXPECT_EQ(test, atomic_read(&kelo_reports), before + 1);
	KUNIT_EXPECT_EQ(test, strncmp(kelo_report, want, strlen(want)), 0);
	KUNIT_EXPECT_EQ(test, kelo_report[strlen(kelo_report) - 1], ' ');
}

static void null_arguments_test(struct kunit *test)
{
	int before = atomic_read(&kelo_reports);

	KUNIT_EXPECT_NULL(test, kelons_strpbrk(NULL, "ab"));
	expect_report(test, "s != ((void *)0)", before);
	KUNIT_EXPECT_NULL(test, kelons_strpbrk("ab", NULL));
	expect_report(test, "charset != ((void *)0)", before + 1);
	/* Both null: s is tested first, then charset. */
	KUNIT_EXPECT_NULL(test, kelons_strpbrk(NULL, NULL));
	KUNIT_EXPECT_EQ(test, atomic_read(&kelo_reports), before + 4);
	expect_report(test, "charset != ((void *)0)", before + 3);
}

static void stress_test(struct kunit *test)
{
	unsigned int workers = kelo_check_stress(test);

	kunit_info(test,
	           "covered: %d calls on %u CPUs, %d in hard interrupt, %d "
	           "through a pointer\n",
	           atomic_read(&kelo_stress_calls), workers,
	           atomic_read(&kelo_irq_calls),
	           atomic_read(&kelo_indirect_calls));
	KUNIT_EXPECT_EQ(test, workers,
	                min(num_online_cpus(), KELO_MAX_WORKERS));
}

#ifdef CONFIG_KELO_STRPBRK
/* strsep splits at the first byte of its set, through strpbrk. */
static const struct kelo_split {
	const char *line, *set, *want; /* want: the fields, each then '|' */
} kelo_splits[] = {
    {"mode=0755,size=1g,uid=0", ",", "mode=0755|size=1g|uid=0|"},
    {"a,,b", ",", "a||b|"},
    {"a=b c\td", " \t=", "a|b|c|d|"},
    {"", ",", "|"},
    {"no separator", ",;", "no separator|"},
    {"\xff\x80\xff", "\x80", "\xff|\xff|"},
};

static void kelo_split_desc(const struct kelo_split *c, char *desc)
{
	snprintf(desc, KUNIT_PARAM_DESC_SIZE, "\"%*pEhp\" at \"%*pEhp\"",
	         (int)strlen(c->line), c->line, (int)strlen(c->set), c->set);
}
KUNIT_ARRAY_PARAM(kelo_split, kelo_splits, kelo_split_desc);

static void strsep_test(struct kunit *test)
{
	const struct kelo_split *c = test->param_value;
	char line[32], got[48] = "", *rest = line, *field;

	strscpy(line, c->line, sizeof(line));
	while ((field = strsep(&rest, c->set)) != NULL) {
		strlcat(got, field, sizeof(got));
		strlcat(got, "|", sizeof(got));
	}
	KUNIT_EXPECT_STREQ(test, got, c->want);
}

/* The kernel's strpbrk, lib/kelo's, called through a pointer. */
static void kernel_strpbrk_test(struct kunit *test)
{
	static const char s[] = "key=value";
	char *(*volatile kernel)(const char *, const char *) = strpbrk;

	KUNIT_EXPECT_PTR_EQ(test, kernel(s, "=,"), (char *)s + 3);
	KUNIT_EXPECT_NULL(test, kernel(s, ";,"));
}
#endif

static struct kunit_case kelo_test_cases[] = {
    KUNIT_CASE_PARAM(cases_test, kelo_case_gen_params),
    KUNIT_CASE(bytes_test),
    KUNIT_CASE(sets_test),
    KUNIT_CASE(null_arguments_test),
    KUNIT_CASE(stress_test),
#ifdef CONFIG_KELO_STRPBRK
    KUNIT_CASE_PARAM(strsep_test, kelo_split_gen_params),
    KUNIT_CASE(kernel_strpbrk_test),
#endif
    {}};

static struct kunit_suite kelo_test_suite = {
    .name = "libkelo",
    .test_cases = kelo_test_cases,
};
kunit_test_suite(kelo_test_suite);

MODULE_LICENSE("Dual MIT/GPL");
MODULE_DESCRIPTION("libkelo's KUnit suite");
