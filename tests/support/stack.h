/* SPDX-License-Identifier: MIT */
// Calls made from a stack whose unused part below the caller was painted
// first, so that the callee's frame starts out holding chosen bytes.
#ifndef KELO_TESTS_SUPPORT_STACK_H
#define KELO_TESTS_SUPPORT_STACK_H

#include <cstddef>
#include <string>
#include <vector>

struct Paint {
	std::string name;
	std::vector<unsigned char>
	    bytes; // a pattern, repeated to the depth painted
};

// Zeros, ones, random bytes, and descending ramps: with those, any two
// tables 256 bytes apart give t[u[c]] == c for every c, so a stale entry
// always names a slot holding that very byte.
const std::vector<Paint> &paints();
const Paint &paint_named(const char *name);

// Paints the stack below the caller: the next call's frame starts out
// holding the paint.
void paint_stack_below(const Paint &paint);

// kelons_strpbrk(s, charset), called where the bytes below the caller were
// just painted with the pattern, repeated.
char *strpbrk_on(const unsigned char *pattern, std::size_t n, const char *s,
                 const char *charset);
char *strpbrk_on(const Paint &paint, const char *s, const char *charset);

#endif
