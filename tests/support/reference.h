/* SPDX-License-Identifier: MIT */
// The plain definition that every faster search is held to.
#ifndef KELO_TESTS_SUPPORT_REFERENCE_H
#define KELO_TESTS_SUPPORT_REFERENCE_H

// The first byte of s that occurs anywhere in charset, or null.
inline const char *reference_strpbrk(const char *s, const char *charset)
{
	for (; *s != '\0'; s++)
		for (const char *c = charset; *c != '\0'; c++)
			if (*s == *c)
				return s;
	return nullptr;
}

#endif
