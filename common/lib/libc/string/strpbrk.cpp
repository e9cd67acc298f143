#include <lib/libkern/libkern.h>

__asm__(".ident \"$Kelo: strpbrk.cpp,v 1.1 2026/12/23 $\"");

/*
 * c is a member iff inv[c] names a filled slot that holds c.  Entries never
 * written hold stale stack bytes; the test is exact whatever they are.
 */
static inline bool member(const __uint8_t *set, const __uint8_t *inv,
                          __uint8_t idx, __uint8_t c)
{
	return inv[c] < idx && set[inv[c]] == c;
}

char *strpbrk(const char *s, const char *charset)
{
	/*
	 * Never cleared: opted out of automatic initialisation so that setup
	 * costs in proportion to the set, not to the 256 byte values.
	 */
	__uint8_t set[256] __attribute__((__uninitialized__));
	__uint8_t inv[256] __attribute__((__uninitialized__));
	__uint8_t idx = 0;

	KASSERT(s != ((void *)0));
	KASSERT(charset != ((void *)0));
	if (s == nullptr || charset == nullptr)
		return nullptr;

	const auto *p = reinterpret_cast<const unsigned char *>(charset);
	if (p[0] == '\0')
		return nullptr;
	if (p[1] == '\0')
		return strchr(s, p[0]);

	/*
	 * The tables' stale content is read on purpose.  This empty statement
	 * "writes" them, so the compiler takes it as defined but unknown and
	 * cannot reason from an indeterminate read; it costs no instruction.
	 */
	__asm__("" : "=m"(set), "=m"(inv));

	for (; *p != '\0'; p++) {
		if (member(set, inv, idx, *p))
			continue;
		set[idx] = *p;
		inv[*p] = idx;
		idx++;
	}
	for (p = reinterpret_cast<const unsigned char *>(s); *p != '\0'; p++)
		if (member(set, inv, idx, *p))
			return const_cast<char *>(
			    reinterpret_cast<const char *>(p));
	return nullptr;
}
