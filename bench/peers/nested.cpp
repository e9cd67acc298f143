// SPDX-License-Identifier: MIT
// Peer: for each byte of s, a walk through the whole set.
#include "peers/peers.h"

char *peer_nested(const char *s, const char *charset)
{
	for (; *s != '\0'; s++)
		for (const char *c = charset; *c != '\0'; c++)
			if (*s == *c)
				return const_cast<char *>(s);
	return nullptr;
}
