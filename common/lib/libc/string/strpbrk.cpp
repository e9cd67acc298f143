// SPDX-License-Identifier: MIT
#include <lib/libkern/libkern.h>

__asm__(".ident \"$Kelo: strpbrk.cpp,v 1.5 2026/12/25 $\"");

/*
 * c is a member iff inv[c] names a filled slot that holds c.  Entries never
 * written hold stale stack bytes; the test is exact whatever they are.
 */
static inline bool member(const __uint8_t *set, const __uint8_t *inv,
                          unsigned filled, unsigned c)
{
	return inv[c] < filled && set[inv[c]] == c;
}

/*
 * The byte at q, and the slot inv names for it (slots up to idx are filled:
 * the members, then NUL).  Both word-wide and pinned to registers: else GCC
 * for x86 copies the byte into a second register every time, and GCC for
 * 64-bit targets extends the 8-bit slot twice, to compare and to index
 * (Clang needs no pin on the slot, and for i686 spills with one).
 */
static inline __attribute__((__always_inline__)) __UINTPTR_TYPE__
slot_of(const __uint8_t *inv, const unsigned char *q, __UINTPTR_TYPE__ *b)
{
	*b = *q;
	__asm__("" : "+r"(*b));
	__UINTPTR_TYPE__ slot = inv[*b];
#ifndef __clang__
	__asm__("" : "+r"(slot));
#endif
	return slot;
}

/*
 * The two calls out live in functions of their own: only they need the GOT
 * that a position-independent call sets up, so the search pays for no GOT
 * and, where registers allow, for no saved one.
 */
static __attribute__((__noinline__, __cold__)) char *
null_argument(const char *s, const char *charset)
{
	KASSERT(s != ((void *)0));
	KASSERT(charset != ((void *)0));
	/*
	 * Its null hidden: else GCC 14 returns the known value itself after
	 * the call, which is then no tail call, and needs a frame for it.
	 */
	char *none = nullptr;
	__asm__("" : "+r"(none));
	return none;
}

static __attribute__((__noinline__)) char *one_byte(const char *s, int c)
{
	return strchr(s, c);
}

char *strpbrk(const char *s, const char *charset)
{
	/*
	 * Never cleared: opted out of automatic initialisation so that setup
	 * costs in proportion to the set, not to the 256 byte values.
	 */
	__uint8_t set[256] __attribute__((__uninitialized__));
	__uint8_t inv[256] __attribute__((__uninitialized__));

	if (__builtin_expect(s == nullptr || charset == nullptr, 0))
		return null_argument(s, charset);

	const unsigned char *p =
	    reinterpret_cast<const unsigned char *>(charset);
	unsigned c = p[0];
	if (c == '\0')
		return nullptr;
	const unsigned second = p[1];
	if (second == '\0')
		return one_byte(s, static_cast<int>(c));

	/*
	 * The tables' stale content is read on purpose.  This empty statement
	 * "writes" them, so the compiler takes it as defined but unknown and
	 * cannot reason from an indeterminate read; it costs no instruction.
	 * It also hides where the two pointers point, which keeps each table's
	 * base in a register of its own.
	 */
	__uint8_t *st = set, *in = inv;
	__asm__("" : "=m"(set), "=m"(inv), "+r"(st), "+r"(in));

	/*
	 * While the set is built its count is held in a full register, where an
	 * 8-bit variable would be masked at every step; it never passes 255.
	 * The first byte can only be new.
	 */
	st[0] = static_cast<__uint8_t>(c);
	in[c] = 0;
	unsigned filled = 1;
	p++;
	c = second;
	do {
		if (!member(st, in, filled, c)) {
			st[filled] = static_cast<__uint8_t>(c);
			in[c] = static_cast<__uint8_t>(filled);
			filled++;
		}
		c = *++p;
	} while (c != '\0');
	const __uint8_t idx = static_cast<__uint8_t>(filled);

	/*
	 * NUL goes in the slot after the members, so the scan's one test also
	 * stops at the end of s; it is told apart from a member afterwards.
	 */
	st[idx] = 0;
	in[0] = static_cast<__uint8_t>(idx);
	/*
	 * The first byte is tested before the loop, which reads each next
	 * byte from the one before it: a byte costs a load, a look-up, a
	 * compare and a branch, and no pointer before s is formed.
	 */
	p = reinterpret_cast<const unsigned char *>(s);
	/*
	 * Both set by slot_of before they are read, so automatic
	 * initialisation has nothing to add.
	 */
	__UINTPTR_TYPE__ b __attribute__((__uninitialized__));
	__UINTPTR_TYPE__ slot __attribute__((__uninitialized__)) =
	    slot_of(in, p, &b);
	if (__builtin_expect(slot <= idx, 0)) {
		/* Its own: else Clang has the loop's members jump to it. */
		__UINTPTR_TYPE__ m = st[slot];
		__asm__("" : "+r"(m));
		if (m == b)
			goto found;
	}
#ifdef __mips__
	/* Pinned again, or GCC reloads a table base from the stack. */
	__asm__("" : "+r"(st), "+r"(in));
#endif
	for (;;) {
		slot = slot_of(in, p + 1, &b);
#ifdef __mips__
		/* Stepped after the look-up, it fills the delay slot. */
		__asm__("" : "+r"(p) : "r"(slot));
#endif
		++p;
		/*
		 * Most bytes go round here: told so, GCC keeps the set entry's
		 * address off their path.
		 */
		if (__builtin_expect(slot > idx, 1))
			continue;
		if (st[slot] == b)
			break;
	}
found:
	return b != '\0' ? const_cast<char *>(reinterpret_cast<const char *>(p))
	                 : nullptr;
}
