// SPDX-License-Identifier: GPL-2.0 OR MIT
/*
 * libkelo inside a kernel: the behaviours, null arguments reported through
 * printk, then a kthread per CPU on random strings from painted stacks
 * while an hrtimer calls the routine in hard-interrupt context; every call
 * made both directly and through a pointer, as hardening treats the two
 * apart.  Ends with "N passed, N failed", each line led by the module's
 * name, as two suites may share a boot.
 */
#define pr_fmt(fmt) KBUILD_MODNAME ": " fmt

#include <linux/atomic.h>
#include <linux/completion.h>
#include <linux/cpumask.h>
#include <linux/hrtimer.h>
#include <linux/jiffies.h>
#include <linux/kthread.h>
#include <linux/module.h>
#include <linux/prandom.h>
#include <linux/random.h>
#include <linux/sched.h>
#include <linux/string.h>

#include <lib/libkern/libkern.h>

#define STRESS_MS 1500
#define TICK_NS 20000
#define MAX_WORKERS 8

static atomic_t passed = ATOMIC_INIT(0), failed = ATOMIC_INIT(0);
static atomic_t stress_calls = ATOMIC_INIT(0), irq_calls = ATOMIC_INIT(0);
static atomic_t indirect_calls = ATOMIC_INIT(0);

/* A pointer the compiler cannot see through: an indirect call. */
static char *(*volatile entry)(const char *, const char *) = kelons_strpbrk;

static const char *call(bool indirect, const char *s, const char *set)
{
	if (!indirect)
		return kelons_strpbrk(s, set);
	atomic_inc(&indirect_calls);
	return entry(s, set);
}

/* The plain definition the library is held to. */
static const char *reference(const char *s, const char *set)
{
	for (; *s != '\0'; s++)
		if (strchr(set, *s) != NULL)
			return s;
	return NULL;
}

static void verdict(bool ok, const char *what, const char *s, const char *got,
                    const char *want)
{
	if (ok) {
		atomic_inc(&passed);
		return;
	}
	atomic_inc(&failed);
	pr_err("FAILED %s: got %td, want %td\n", what,
	       got ? got - s : (ptrdiff_t)-1, want ? want - s : (ptrdiff_t)-1);
}

static bool indirect;

static void expect(const char *what, const char *s, const char *set,
                   const char *want)
{
	const char *got = call(indirect, s, set);

	verdict(got == want, what, s, got, want);
}

static const struct {
	const char *s, *set;
	int at; /* -1: no match */
} cases[] = {
    {"hello world", "ow", 4},    {"hello world", "wo", 4},
    {"hello world", "xyz", -1},  {"hello world", "w", 6},
    {"hello world", "", -1},     {"", "ab", -1},
    {"xxab", "aaab", 2},         {"xxba", "aaab", 2},
    {"abc\xff", "\xff\xfe", 3},  {"ab\x80", "\x80", 2},
    {"\xfe\x7f", "\x7f\x80", 1},
};

static void behaviours(void)
{
	static const char line[] = "name=kelo, size=512", top[] = "\xff";
	char all[2 * 255 + 1], s[5];
	unsigned int i, c;

	for (i = 0; i < ARRAY_SIZE(cases); i++)
		expect(cases[i].s, cases[i].s, cases[i].set,
		       cases[i].at < 0 ? NULL : cases[i].s + cases[i].at);

	/* Every byte value, found and not, alone and with another. */
	for (c = 1; c < 256; c++) {
		char filler = c == 1 ? 2 : 1, other = c == 0xfe ? 0xfd : 0xfe;
		const char one[2] = {(char)c, 0}, two[3] = {other, (char)c, 0};

		s[0] = s[1] = s[3] = filler;
		s[2] = (char)c;
		s[4] = 0;
		expect("byte, one-byte set", s, one, s + 2);
		expect("byte, two-byte set", s, two, s + 2);
		s[2] = filler;
		expect("byte absent", s, two, NULL);
	}

	/* Every value twice; then all but 'q', which line does not hold. */
	for (c = 1; c < 256; c++)
		all[c - 1] = all[c + 254] = (char)c;
	all[510] = 0;
	expect("full set", line, all, line);
	expect("full set, top byte", top, all, top);
	for (c = 1; c < 256; c++)
		all[c - 1] = c == 'q' ? 'r' : (char)c;
	all[255] = 0;
	expect("all but q", "qqq", all, NULL);
	expect("all but q, then a", line + 2, all, line + 2);

	expect("same string", line, line, line);
	/* An empty set reads nothing of s: this one would fault. */
	expect("empty set", (const char *)16, "", NULL);
}

static void null_arguments(void)
{
	/* Each is reported through printk; the console is checked for them. */
	verdict(kelons_strpbrk(NULL, "ab") == NULL, "null s", "", NULL, NULL);
	verdict(kelons_strpbrk("ab", NULL) == NULL, "null charset", "", NULL,
	        NULL);
	verdict(kelons_strpbrk(NULL, NULL) == NULL, "both null", "", NULL,
	        NULL);
}

static enum hrtimer_restart tick(struct hrtimer *timer)
{
	unsigned int n = atomic_inc_return(&irq_calls) % ARRAY_SIZE(cases);
	const char *s = cases[n].s, *set = cases[n].set;
	const char *got = call(n & 1, s, set), *want = reference(s, set);

	/* Late by more than the tick (an emulator, a busy host), it waits
	 * three times as long as it took, so that the worker on its CPU
	 * still runs and the stress ends. */
	s64 took =
	    ktime_to_ns(ktime_sub(ktime_get(), hrtimer_get_expires(timer)));

	if (got != want)
		verdict(false, "in hard interrupt", s, got, want);
	hrtimer_forward_now(timer, ns_to_ktime(max_t(s64, TICK_NS, 3 * took)));
	return HRTIMER_RESTART;
}

/* Leaves a frame's worth of one byte, or a ramp, below the caller. */
static noinline void paint(u8 value, bool ramp)
{
	u8 frame[768];
	unsigned int i;

	for (i = 0; i < sizeof(frame); i++)
		frame[i] = ramp ? (u8)(value - i) : value;
	barrier_data(frame);
}

static struct completion done[MAX_WORKERS];

static int worker(void *arg)
{
	static const char alphabet[] = "abc,; \x80\xfe\xff";
	struct completion *finished = arg;
	unsigned long end = jiffies + msecs_to_jiffies(STRESS_MS);
	struct rnd_state rnd;
	char s[65], set[17];
	int calls = 0, wrong = 0;

	prandom_seed_state(&rnd, get_random_u64());
	do {
		u32 r = prandom_u32_state(&rnd);
		unsigned int n = r % 65, m = (r >> 8) % 17, i;
		const char *got, *want;

		for (i = 0; i < n; i++)
			s[i] = alphabet[prandom_u32_state(&rnd) % 9];
		s[n] = 0;
		for (i = 0; i < m; i++) {
			u32 b = prandom_u32_state(&rnd);

			set[i] = b & 0x100 ? alphabet[b % 9] : (char)(b | 1);
		}
		set[m] = 0;
		paint((u8)(r >> 16), r & 0x1000000);
		got = call(r & 0x2000000, s, set);
		want = reference(s, set);
		if (got != want && wrong++ < 5)
			verdict(false, "stress", s, got, want);
		calls++;
		cond_resched();
	} while (time_before(jiffies, end));
	atomic_add(calls, &stress_calls);
	atomic_add(calls - min(wrong, 5), &passed);
	atomic_add(wrong - min(wrong, 5), &failed);
	complete(finished);
	return 0;
}

static void stress(void)
{
	static struct hrtimer timer;
	unsigned int cpu, workers = 0, i;

	hrtimer_init(&timer, CLOCK_MONOTONIC, HRTIMER_MODE_REL_HARD);
	timer.function = tick;
	hrtimer_start(&timer, ns_to_ktime(TICK_NS), HRTIMER_MODE_REL_HARD);
	for_each_online_cpu(cpu)
	{
		struct task_struct *t;

		if (workers == MAX_WORKERS)
			break;
		init_completion(&done[workers]);
		t = kthread_create(worker, &done[workers], "kelo/%u", cpu);
		if (IS_ERR(t)) {
			verdict(false, "kthread", "", NULL, NULL);
			continue;
		}
		kthread_bind(t, cpu);
		wake_up_process(t);
		workers++;
	}
	for (i = 0; i < workers; i++)
		wait_for_completion(&done[i]);
	hrtimer_cancel(&timer);
	verdict(atomic_read(&irq_calls) > 0, "some calls in hard interrupt", "",
	        NULL, NULL);
	pr_notice("covered: %d calls on %u CPUs, %d in hard interrupt, %d "
	          "through a pointer\n",
	          atomic_read(&stress_calls), workers, atomic_read(&irq_calls),
	          atomic_read(&indirect_calls));
}

static int __init kelo_test_init(void)
{
#ifdef CONFIG_X86_64
	/*
	 * The padding in front of the routine, where a kernel that tracks call
	 * depth patches its thunk: shown for the runner to check, no fault.
	 */
	pr_notice("before entry: %16ph\n", (const u8 *)entry - 16);
#endif
	behaviours();
	indirect = true;
	behaviours();
	null_arguments();
	stress();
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
