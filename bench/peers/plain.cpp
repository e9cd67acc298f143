// SPDX-License-Identifier: MIT
// Not a peer: this routine as first written, plain loops with the same
// checks and short paths, untuned; the yardstick for what tuning bought.
#include <kelo/prelude.h> /* the same checks as the routine */

#include "peers/peers.h"

static inline bool member(const __uint8_t *set, const __uint8_t *inv,
                          __uint8_t idx, __uint8_t c)
{
	return inv[c] < idx && set[inv[c]] == c;
}

char *plain_loops(const char *s, const char *charset)
{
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
		return kelons_strchr(s, p[0]);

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
