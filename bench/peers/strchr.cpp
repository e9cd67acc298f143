// SPDX-License-Identifier: MIT
// The kernel class's strchr, for kelo's one-byte sets: the byte loop a
// kernel has, built with the same flags.
#include "peers/peers.h"

char *kernel_strchr(const char *s, int c)
{
	const char ch = static_cast<char>(c);

	for (;; s++) {
		if (*s == ch)
			return const_cast<char *>(s);
		if (*s == '\0')
			return nullptr;
	}
}
