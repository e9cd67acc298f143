// SPDX-License-Identifier: MIT
// Peer: a 256-byte table cleared on every call, with NUL marked so that the
// unrolled scan tests one thing a byte.
#include "peers/peers.h"

char *peer_table(const char *s, const char *charset)
{
	unsigned char in[256];

	for (unsigned char &b : in)
		b = 0;
	for (const auto *c = reinterpret_cast<const unsigned char *>(charset);
	     *c != '\0'; c++)
		in[*c] = 1;
	in[0] = 1;
	const auto *p = reinterpret_cast<const unsigned char *>(s);
	for (;; p += 4) {
		if (in[p[0]])
			break;
		if (in[p[1]]) {
			p += 1;
			break;
		}
		if (in[p[2]]) {
			p += 2;
			break;
		}
		if (in[p[3]]) {
			p += 3;
			break;
		}
	}
	return *p != '\0'
	           ? const_cast<char *>(reinterpret_cast<const char *>(p))
	           : nullptr;
}
