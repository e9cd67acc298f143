// SPDX-License-Identifier: MIT
/*
 * The library's behaviours inside a kernel image: a privileged mode, no C
 * library, a reporter that returns, page 0 out of reach, and a timer whose
 * handler calls the routine on the interrupted stack.
 */
#include "board.h"
#include "console.h"
#include "kern.h"

// Checks kelons_strpbrk in a kernel image in groups: each check goes through expect, and group
// closes the set with one verdict line. Most calls go through entry, many of them after painted
// has filled the stack below with known bytes. The checks share kern.c's strchr_calls and reports,
// so each clears the count it is about to read. In the last group the board's timer interrupts the
// calls, and on_timer makes calls of its own on top of them. Both a finished run and a trap end by
// printing the totals and powering off.
#define STR(x) #x
// The extra level expands a macro argument first: # alone would give the text KELO_LINE_S, not its
// number.
#define XSTR(x) STR(x)
#define REPORT(expr, line)                                                     \
	"kernel assertion \"" expr "\" failed: file \"" KELO_SOURCE_PATH       \
	"\", line " XSTR(line) " "

// failed_before is the value of failed when the last group closed, so the difference is the
// current group's own failures.
static unsigned passed, failed, failed_before;

// Only failures print, so arg has to identify the case: an example's index, a byte value or a
// count.
static void expect(int ok, const char *what, unsigned arg)
{
	if (ok) {
		passed++;
		return;
	}
	failed++;
	kprintf("FAIL: %s (%u)\n", what, arg);
}

/* Closes a group of checks: ok, or how many of them failed. */
static void group(const char *what)
{
	if (failed == failed_before)
		kprintf("ok: %s\n", what);
	else
		kprintf("FAIL: %s: %u checks failed\n", what,
		        failed - failed_before);
	failed_before = failed;
}

// Stops at the first difference or at a's NUL. A prefix is not equal: "ab" against "abc" ends
// comparing NUL with 'c'.
static int same(const char *a, const char *b)
{
	while (*a && *a == *b)
		a++, b++;
	return *a == *b;
}

/* Through a volatile pointer, so a call is never folded into its caller. */
static char *(*volatile entry)(const char *, const char *) = kelons_strpbrk;

// PAINTS comes last, so it is the number of paints and sizes the tables and loops.
enum paint { ZEROS, ONES, RAMP_0, RAMP_37, RAMP_C8, PAINTS };
static const char *const paint_names[PAINTS] = {"0x00", "0xff", "ramp 0x00",
                                                "ramp 0x37", "ramp 0xc8"};

/* Paints the stack below the caller, where the next call's frame will lie.
 * Descending ramps make every stale table entry name a slot that holds that
 * very byte, so only the count keeps the answer right. */
static __attribute__((__noinline__)) void paint_below(enum paint p)
{
	// volatile keeps the writes, which nothing reads back, from being dropped.
	volatile unsigned char frame[2048];
	// Only the ramps use their entry. The subtraction wraps at a byte: from 0x37, frame[0x37] is 0
	// and frame[0x38] is 0xff.
	static const unsigned char ramp_start[PAINTS] = {0, 0, 0x00, 0x37,
	                                                 0xc8};

	for (unsigned i = 0; i < sizeof(frame); i++)
		frame[i] = p == ZEROS  ? 0x00
		           : p == ONES ? 0xff
		                       : (unsigned char)(ramp_start[p] - i);
}

// Nothing may be called between the two steps, or its frame would overwrite the paint before the
// routine runs.
static char *painted(enum paint p, const char *s, const char *set)
{
	paint_below(p);
	return entry(s, set);
}

struct example {
	const char *s, *set;
	int at; /* -1: null */
};

static const struct example examples[] = {
    {"hello world", "ow", 4},
    {"hello world", "wo", 4},
    {"hello world", "xyz", -1},
    {"hello world", "w", 6},
    {"hello world", "", -1},
    {"", "ab", -1},
    {"", "", -1},
    {"aaab", "ba", 0},
    {"xxxb", "aaab", 3},
    {"abc\xff", "\xff\xfe", 3},
    {"abc\x80", "\x7f\x80", 3},
    {"\x01\x02", "\x02\x03", 1},
    {"hello", "hello", 0},
};

static void usage_examples(void)
{
	for (unsigned p = 0; p < PAINTS; p++)
		for (unsigned i = 0; i < sizeof(examples) / sizeof(examples[0]);
		     i++) {
			const struct example *e = &examples[i];
			char *r = painted((enum paint)p, e->s, e->set);
			char *want = e->at < 0 ? 0 : (char *)e->s + e->at;
			// expect reports only the example's index, so the paint is named here first.
			if (r != want)
				kprintf("  under %s:\n", paint_names[p]);
			expect(r == want, "usage example", i);
		}
	group("usage examples under 5 paints");
}

static unsigned char next(unsigned char b)
{
	// 254 gives 255, and 255 wraps to 1, so the result is never the NUL that would end a string
	// early.
	return (unsigned char)(b % 255 + 1); /* 1 to 255, never b */
}

static void every_byte_value(void)
{
	for (unsigned v = 1; v < 256; v++) {
		// Four successive steps on a cycle of 255 values are always distinct: b = 255 gives a = 1,
		// c = 2, d = 3. So found shares just b with s, and missing shares nothing.
		const unsigned char b = (unsigned char)v, a = next(b);
		const unsigned char c = next(a), d = next(c);
		const char s[] = {(char)a, (char)b, 0};
		const char found[] = {(char)c, (char)b, 0};
		const char missing[] = {(char)c, (char)d, 0};
		for (unsigned p = 0; p < PAINTS; p++) {
			expect(painted((enum paint)p, s, found) == s + 1,
			       "byte found as itself", v);
			expect(painted((enum paint)p, s, missing) == 0,
			       "byte not found", v);
		}
	}
	group("every byte value 1-255, found and not found");
}

static void full_sets(void)
{
	// Two rounds of 255 bytes and a NUL make 511; leaving one value out of each round makes 509.
	char full[511], nearly[509];
	unsigned n = 0;

	for (unsigned rep = 0; rep < 2; rep++)
		for (unsigned v = 1; v < 256; v++)
			full[n++] = (char)v;
	full[n] = 0;
	for (unsigned p = 0; p < PAINTS; p++) {
		expect(painted((enum paint)p, "\x80z", full) != 0, "full set",
		       p);
		expect(painted((enum paint)p, "", full) == 0,
		       "full set, empty s", p);
	}
	for (unsigned v = 1; v < 256; v++) {
		n = 0;
		for (unsigned rep = 0; rep < 2; rep++)
			for (unsigned w = 1; w < 256; w++)
				if (w != v)
					nearly[n++] = (char)w;
		nearly[n] = 0;
		// Two copies of the one byte outside the set, then a byte inside it: the answer must be
		// index 2.
		const char s[] = {(char)v, (char)v,
		                  (char)next((unsigned char)v), 0};
		const char alone[] = {(char)v, 0};
		// Each v takes one paint in turn, v = 7 the third, instead of all five.
		const enum paint p = (enum paint)(v % PAINTS);
		expect(painted(p, s, nearly) == s + 2, "nearly full set", v);
		expect(painted(p, alone, nearly) == 0,
		       "nearly full set, missing", v);
	}
	group("full and nearly full sets with repeats");
}

static void one_byte_set(void)
{
	// An address outside s, which no search of s could produce: getting it back shows that
	// strchr's result is passed on.
	static char marker[] = "marker";

	for (unsigned v = 1; v < 256; v++) {
		const char set[] = {(char)v, 0};
		const char s[] = {(char)next((unsigned char)v), (char)v, 0};
		strchr_calls.count = 0;
		strchr_calls.forced = marker;
		char *r = entry(s, set);
		// Cleared before the last check of the round, which needs a real search.
		strchr_calls.forced = 0;
		expect(strchr_calls.count == 1, "strchr called once", v);
		// c must arrive as 128 to 255 for high bytes, not as a negative char.
		expect(strchr_calls.s == s && strchr_calls.c == (int)v,
		       "strchr given s and the unsigned byte", v);
		expect(r == marker, "strchr's result returned unchanged", v);
		expect(entry(s, set) == s + 1, "one-byte set found", v);
	}
	// The real searches above were counted too, so the count starts again.
	strchr_calls.count = 0;
	expect(entry("hello world", "ow") && strchr_calls.count == 0,
	       "a larger set never calls strchr", 0);
	group("one-byte sets go to strchr, 255 values");
}

static void edges(void)
{
	/* Page 0 is unmapped: reading it would trap. */
	const char *unmapped = (const char *)0x100;
	static const char twice[] = "abcabc";

	strchr_calls.count = 0;
	expect(entry(unmapped, "") == 0, "empty set, s unread", 0);
	expect(strchr_calls.count == 0, "empty set, no strchr", 0);
	for (unsigned p = 0; p < PAINTS; p++)
		expect(painted((enum paint)p, twice, twice) == twice,
		       "same string as both arguments", p);
	group("empty set with s unmapped, same string as both");
}

static void null_arguments(void)
{
	/* The other argument is unmapped: it is never read. */
	const char *unmapped = (const char *)0x200;
	static const char want_s[] = REPORT("s != ((void *)0)", KELO_LINE_S);
	static const char want_set[] =
	    REPORT("charset != ((void *)0)", KELO_LINE_CHARSET);

	// The reporter picks its slot from the count, so zeroing it puts the next message in text[0].
	reports.count = 0;
	expect(entry(0, unmapped) == 0, "null s returns null", 0);
	expect(reports.count == 1 && same(reports.text[0], want_s),
	       "null s reported", reports.count);
	reports.count = 0;
	expect(entry(unmapped, 0) == 0, "null charset returns null", 0);
	expect(reports.count == 1 && same(reports.text[0], want_set),
	       "null charset reported", reports.count);
	reports.count = 0;
	expect(entry(0, 0) == 0, "both null returns null", 0);
	// The reporter returns, so the routine goes on to check its second argument and reports that
	// as well.
	expect(reports.count == 2 && same(reports.text[0], want_s) &&
	           same(reports.text[1], want_set),
	       "both null reported, s first", reports.count);
	group("null arguments reported, exact text");
}

extern const char kelo_text_start[], kelo_text_end[];
// Written in the timer handler and read by the code it interrupts, hence volatile.
static volatile unsigned ticks, inside, nested_calls, nested_failed;

// Each set has at least two bytes, so nested calls stay off the strchr path.
static const struct example nested[] = {
    {"nested: find the colon: here", ":;", 6},
    {"nested \t tabs", "\t\x01", 7},
    {"nothing to see", "xyzq", -1},
    {"\xff\xfe\xfd", "\xfd\xfe", 1},
};

// Runs on the interrupted stack with the interrupted address in pc. It keeps its own counters and
// leaves printing and expect to interrupted_calls. The boards arm the next interrupt only after it
// returns.
void on_timer(__UINTPTR_TYPE__ pc)
{
	ticks++;
	// The end address is exclusive.
	if (pc >= (__UINTPTR_TYPE__)kelo_text_start &&
	    pc < (__UINTPTR_TYPE__)kelo_text_end)
		inside++;
	for (unsigned i = 0; i < sizeof(nested) / sizeof(nested[0]); i++) {
		const struct example *e = &nested[i];
		char *want = e->at < 0 ? 0 : (char *)e->s + e->at;
		nested_calls++;
		if (kelons_strpbrk(e->s, e->set) != want)
			nested_failed++;
	}
}

static void interrupted_calls(void)
{
	static char s[200], sets[8][12];
	unsigned calls = 0, wrong = 0;

	for (unsigned i = 0; i < sizeof(s) - 1; i++)
		s[i] = (char)('a' + i % 23);
	/* Sets of 2 to 9 bytes whose member sits at 3 to 9 of s; the last set
	 * has none. */
	for (unsigned k = 0; k < 8; k++) {
		// Set k has k + 1 bytes that never occur in s, then the member: k = 0 gives "~d", found at
		// s + 3, and k = 6 ends in 'j', found at s + 9. Set 7 makes the search run to the NUL.
		unsigned n = 0;
		for (unsigned j = 0; j <= k; j++)
			sets[k][n++] = "~|{}!?$^"[j];
		if (k < 7)
			sets[k][n++] = (char)('a' + k + 3);
		sets[k][n] = 0;
	}
	board_timer_start();
	// Each set gets 2,500 calls. Only local counters change while the timer runs; the verdicts
	// wait until it has stopped.
	for (unsigned round = 0; round < 20000; round++) {
		const unsigned k = round % 8;
		char *want = k < 7 ? s + k + 3 : 0;
		calls++;
		if (entry(s, sets[k]) != want)
			wrong++;
	}
	board_timer_stop();
	expect(wrong == 0, "interrupted calls exact", wrong);
	expect(nested_failed == 0, "nested calls exact", nested_failed);
	// Without this the group could pass with no call ever interrupted.
	expect(inside > 0, "interrupts landed inside calls", inside);
	kprintf("interrupts: %u taken, %u inside calls; %u of %u interrupted "
	        "calls exact, %u of %u nested calls exact\n",
	        ticks, inside, calls - wrong, calls,
	        nested_calls - nested_failed, nested_calls);
	group("interrupted and nested calls");
}

static void totals(void)
{
	kprintf("%u passed, %u failed\n", passed, failed);
}

// The boards' trap handlers end here after printing the exception. Counting it as a failure keeps
// the totals from looking like a pass, and poweroff does not return.
void trap_is_fatal(void)
{
	failed++;
	totals();
	poweroff();
}

void runner_main(void)
{
	kprintf("libkelo bare-metal runner (%s)\n", board_name);
	usage_examples();
	every_byte_value();
	full_sets();
	one_byte_set();
	edges();
	null_arguments();
	// Goes last and stops the timer itself, so the earlier groups run without interrupts.
	interrupted_calls();
#ifdef KELO_PLANT_TRAP
	/* A read of the unmapped page 0 must end the run as a failure. */
	/* cppcheck-suppress nullPointer */
	expect(*(volatile const char *)0 == 0, "planted read of page 0", 0);
#endif
	totals();
	poweroff();
}
