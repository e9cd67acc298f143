/* SPDX-License-Identifier: MIT */
// Calls made from a stack whose unused part below the caller was painted
// first, so that the callee's frame starts out holding chosen bytes.
#ifndef KELO_TESTS_SUPPORT_STACK_H
#define KELO_TESTS_SUPPORT_STACK_H

#include <lib/libkern/libkern.h>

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

namespace stack_detail
{
// Paints the stack below the caller.
void paint_stack_below(const Paint &paint);

// Runs f from a stack lowered by more than the painter keeps at the top of
// its own frame (saved registers, padding): a frame that starts where the
// painter's did would begin with those bytes.
template <class F> __attribute__((noinline)) void below_the_painter(F f)
{
	unsigned char gap[64];
	__asm__ volatile("" : : "r"(gap) : "memory");
	f();
	__asm__ volatile(""); // no tail call, which would give the gap back
}
} // namespace stack_detail

// Paints the stack, then runs f where the frames of what it calls start out
// holding the paint.
template <class F>
__attribute__((noinline)) void run_painted(const Paint &paint, F f)
{
	stack_detail::paint_stack_below(paint);
	stack_detail::below_the_painter(f);
	__asm__ volatile(""); // no tail call: this frame is what was painted
}

// fn(s, charset), called where the bytes below the caller were just
// painted: the callee's whole frame starts out holding the paint.
using Search = char *__KELO_CALL (*)(const char *, const char *);
char *call_painted(const Paint &paint, Search fn, const char *s,
                   const char *charset);

// kelons_strpbrk(s, charset), called where the bytes below the caller were
// just painted with the pattern, repeated.
char *strpbrk_on(const unsigned char *pattern, std::size_t n, const char *s,
                 const char *charset);
char *strpbrk_on(const Paint &paint, const char *s, const char *charset);

#endif
