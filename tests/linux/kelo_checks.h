/* SPDX-License-Identifier: GPL-2.0 OR MIT */
/*
 * libkelo's checks inside a kernel, one source for the KUnit suite
 * (kelo_kunit.c) and the module suite of stock kernels (kelo_test.c): one
 * table of cases, every byte value, the full set, stacks painted before the
 * call, and every CPU at once while an hrtimer calls in hard interrupt;
 * each call made directly or through a pointer the compiler cannot see
 * through, as hardening treats the two apart.  Each result is handed to
 * kelo_verdict(), which the includer defines; from process context only.
 */
#ifndef KELO_CHECKS_H
#define KELO_CHECKS_H

#include <linux/atomic.h>
#include <linux/completion.h>
#include <linux/cpumask.h>
#include <linux/hrtimer.h>
#include <linux/jiffies.h>
#include <linux/kthread.h>
#include <linux/prandom.h>
#include <linux/random.h>
#include <linux/sched.h>
#include <linux/string.h>

#include <lib/libkern/libkern.h>

#define KELO_STRESS_MS 1500
#define KELO_TICK_NS 20000
#define KELO_MAX_WORKERS 8

static void kelo_verdict(void *ctx, bool ok, const char *what, const char *s,
                         const char *got, const char *want);

static atomic_t kelo_stress_calls = ATOMIC_INIT(0);
static atomic_t kelo_irq_calls = ATOMIC_INIT(0), kelo_irq_wrong;
static atomic_t kelo_indirect_calls = ATOMIC_INIT(0);

/* A pointer the compiler cannot see through: an indirect call. */
static char *(*volatile kelo_entry)(const char *,
                                    const char *) = kelons_strpbrk;

static const char *kelo_call(bool indirect, const char *s, const char *set)
{
	if (!indirect)
		return kelons_strpbrk(s, set);
	atomic_inc(&kelo_indirect_calls);
	return kelo_entry(s, set);
}

/* The plain definition the library is held to. */
static const char *kelo_reference(const char *s, const char *set)
{
	for (; *s != '\0'; s++)
		if (strchr(set, *s) != NULL)
			return s;
	return NULL;
}

static const struct kelo_case {
	const char *s, *set;
	int at; /* -1: no match */
} kelo_cases[] = {
    {"hello world", "ow", 4},    {"hello world", "wo", 4},
    {"hello world", "xyz", -1},  {"hello world", "w", 6},
    {"hello world", "", -1},     {"", "ab", -1},
    {"xxab", "aaab", 2},         {"xxba", "aaab", 2},
    {"abc\xff", "\xff\xfe", 3},  {"ab\x80", "\x80", 2},
    {"\xfe\x7f", "\x7f\x80", 1}, {"name=kelo", "name=kelo", 0},
};

/* Leaves a frame's worth of one byte, or a ramp, below the caller. */
static noinline void kelo_paint(u8 value, bool ramp)
{
	u8 frame[768];
	unsigned int i;

	for (i = 0; i < sizeof(frame); i++)
		frame[i] = ramp ? (u8)(value - i) : value;
	barrier_data(frame);
}

static void kelo_expect(void *ctx, bool indirect, const char *what,
                        const char *s, const char *set, const char *want)
{
	const char *got = kelo_call(indirect, s, set);

	kelo_verdict(ctx, got == want, what, s, got, want);
}

/* One case of the table, on a stack painted with zeros, ones and a ramp. */
static void kelo_check_case(void *ctx, bool indirect, const struct kelo_case *c)
{
	const char *want = c->at < 0 ? NULL : c->s + c->at;
	static const u8 paints[] = {0x00, 0xff, 0x5a};
	unsigned int i;

	for (i = 0; i < ARRAY_SIZE(paints); i++) {
		kelo_paint(paints[i], i == 2);
		kelo_expect(ctx, indirect, c->s, c->s, c->set, want);
	}
}

/* Every byte value, found and not, alone and with another. */
static void kelo_check_bytes(void *ctx, bool indirect)
{
	char s[5];
	unsigned int c;

	for (c = 1; c < 256; c++) {
		char filler = c == 1 ? 2 : 1, other = c == 0xfe ? 0xfd : 0xfe;
		const char one[2] = {(char)c, 0}, two[3] = {other, (char)c, 0};

		s[0] = s[1] = s[3] = filler;
		s[2] = (char)c;
		s[4] = 0;
		kelo_expect(ctx, indirect, "byte, one-byte set", s, one, s + 2);
		kelo_expect(ctx, indirect, "byte, two-byte set", s, two, s + 2);
		s[2] = filler;
		kelo_expect(ctx, indirect, "byte absent", s, two, NULL);
	}
}

/* Every value twice; then all but 'q'; and an empty set, which reads no s. */
static void kelo_check_sets(void *ctx, bool indirect)
{
	static const char line[] = "name=kelo, size=512", top[] = "\xff";
	static char all[2 * 255 + 1];
	unsigned int c;

	for (c = 1; c < 256; c++)
		all[c - 1] = all[c + 254] = (char)c;
	all[510] = 0;
	kelo_expect(ctx, indirect, "full set", line, all, line);
	kelo_expect(ctx, indirect, "full set, top byte", top, all, top);
	for (c = 1; c < 256; c++)
		all[c - 1] = c == 'q' ? 'r' : (char)c;
	all[255] = 0;
	kelo_expect(ctx, indirect, "all but q", "qqq", all, NULL);
	kelo_expect(ctx, indirect, "all but q, then a", line + 2, all,
	            line + 2);
	/* This s would fault if read. */
	kelo_expect(ctx, indirect, "empty set", (const char *)16, "", NULL);
}

static enum hrtimer_restart kelo_tick(struct hrtimer *timer)
{
	unsigned int n =
	    atomic_inc_return(&kelo_irq_calls) % ARRAY_SIZE(kelo_cases);
	const char *s = kelo_cases[n].s, *set = kelo_cases[n].set;

	/*
	 * Late by more than the tick (an emulator, a busy host), it waits
	 * three times as long as it took, so that the worker on its CPU
	 * still runs and the stress ends.
	 */
	s64 took =
	    ktime_to_ns(ktime_sub(ktime_get(), hrtimer_get_expires(timer)));

	if (kelo_call(n & 1, s, set) != kelo_reference(s, set))
		atomic_inc(&kelo_irq_wrong);
	hrtimer_forward_now(timer,
	                    ns_to_ktime(max_t(s64, KELO_TICK_NS, 3 * took)));
	return HRTIMER_RESTART;
}

struct kelo_worker {
	struct completion done;
	int calls, wrong;
	char s[65], set[17]; /* the first call that went wrong */
	const char *got, *want;
};

static int kelo_work(void *arg)
{
	static const char alphabet[] = "abc,; \x80\xfe\xff";
	struct kelo_worker *w = arg;
	unsigned long end = jiffies + msecs_to_jiffies(KELO_STRESS_MS);
	struct rnd_state rnd;
	char s[65], set[17];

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
		kelo_paint((u8)(r >> 16), r & 0x1000000);
		got = kelo_call(r & 0x2000000, s, set);
		want = kelo_reference(s, set);
		if (got != want && w->wrong++ == 0) {
			memcpy(w->s, s, sizeof(s));
			memcpy(w->set, set, sizeof(set));
			w->got = got ? w->s + (got - s) : NULL;
			w->want = want ? w->s + (want - s) : NULL;
		}
		w->calls++;
		cond_resched();
	} while (time_before(jiffies, end));
	complete(&w->done);
	return 0;
}

/*
 * A kthread per CPU on random strings from painted stacks while the hrtimer
 * calls in hard interrupt; each thread's calls one verdict, the
 * interrupt's another.  Returns the number of threads.
 */
static unsigned int kelo_check_stress(void *ctx)
{
	static struct kelo_worker workers[KELO_MAX_WORKERS];
	static struct hrtimer timer;
	unsigned int cpu, n = 0, i;

	memset(workers, 0, sizeof(workers));
	atomic_set(&kelo_irq_calls, 0);
	atomic_set(&kelo_irq_wrong, 0);
	hrtimer_init(&timer, CLOCK_MONOTONIC, HRTIMER_MODE_REL_HARD);
	timer.function = kelo_tick;
	hrtimer_start(&timer, ns_to_ktime(KELO_TICK_NS), HRTIMER_MODE_REL_HARD);
	for_each_online_cpu(cpu)
	{
		struct task_struct *t;

		if (n == KELO_MAX_WORKERS)
			break;
		init_completion(&workers[n].done);
		t = kthread_create(kelo_work, &workers[n], "kelo/%u", cpu);
		if (IS_ERR(t)) {
			kelo_verdict(ctx, false, "kthread", "", NULL, NULL);
			continue;
		}
		kthread_bind(t, cpu);
		wake_up_process(t);
		n++;
	}
	for (i = 0; i < n; i++)
		wait_for_completion(&workers[i].done);
	hrtimer_cancel(&timer);
	for (i = 0; i < n; i++) {
		atomic_add(workers[i].calls, &kelo_stress_calls);
		kelo_verdict(ctx, workers[i].wrong == 0, "stress", workers[i].s,
		             workers[i].got, workers[i].want);
	}
	kelo_verdict(ctx,
	             atomic_read(&kelo_irq_calls) > 0 &&
	                 atomic_read(&kelo_irq_wrong) == 0,
	             "in hard interrupt, right and called", "", NULL, NULL);
	return n;
}

#endif
