// SPDX-License-Identifier: MIT
// Peer: a 256-bit set, cleared on every call.
#include "peers/peers.h"

// Marks each charset byte in the bit array, then scans s for the first marked byte: with 64-bit
// words, 'a' (97) is bit 33 of word 1.
char *peer_bitset(const char *s, const char *charset)
{
	constexpr unsigned bits = 8 * sizeof(unsigned long);
	unsigned long set[256 / bits] = {};

	for (const auto *c = reinterpret_cast<const unsigned char *>(charset);
	     *c != '\0'; c++)
		set[*c / bits] |= 1ul << (*c % bits);
	for (const auto *p = reinterpret_cast<const unsigned char *>(s);
	     *p != '\0'; p++)
		if ((set[*p / bits] >> (*p % bits)) & 1u)
			return const_cast<char *>(
			    reinterpret_cast<const char *>(p));
	return nullptr;
}
