// SPDX-License-Identifier: MIT
#include "support/stack.h"

#include <lib/libkern/libkern.h>

#include <cstdlib>
#include <cstring>
#include <random>
#include <utility>

namespace
{

// Well over the callee's frame, which is under 600 bytes.
constexpr std::size_t depth = 2048;

// The pattern repeated to the full depth, ready to be copied in one go.
Paint make_paint(std::string name, const std::vector<unsigned char> &pattern)
{
	Paint p{std::move(name), std::vector<unsigned char>(depth)};
	for (std::size_t i = 0; i < depth; i++)
		p.bytes[i] = pattern[i % pattern.size()];
	return p;
}

} // namespace

char *call_painted(const Paint &paint, Search fn, const char *s,
                   const char *charset)
{
	// Through a volatile pointer so the call cannot be folded or moved
	// above the paint.
	Search volatile entry = fn;
	char *found = nullptr;
	run_painted(paint, [&] { found = entry(s, charset); });
	return found;
}

const Paint &paint_named(const char *name)
{
	for (const Paint &p : paints())
		if (p.name == name)
			return p;
	std::abort();
}

__attribute__((noinline)) void
stack_detail::paint_stack_below(const Paint &paint)
{
	unsigned char frame[depth];
	std::memcpy(frame, paint.bytes.data(), depth);
	// Keeps the copy: nothing reads the frame as far as the compiler knows.
	__asm__ volatile("" : : "r"(frame) : "memory");
}

namespace
{

Paint ramp(unsigned k)
{
	std::vector<unsigned char> pattern;
	pattern.reserve(256);
	for (unsigned i = 0; i < 256; i++)
		pattern.push_back(static_cast<unsigned char>(k - i));
	return make_paint("ramp" + std::to_string(k), pattern);
}

std::vector<Paint> make_paints()
{
	std::vector<unsigned char> noise;
	std::mt19937 rng(20261223);
	noise.reserve(depth);
	for (std::size_t i = 0; i < depth; i++)
		noise.push_back(static_cast<unsigned char>(rng()));
	return {make_paint("zeros", {0x00}),
	        make_paint("ones", {0xff}),
	        make_paint("low", {0x01}),
	        ramp(0),
	        ramp(0x37),
	        ramp(0xc8),
	        make_paint("random", noise)};
}

} // namespace

const std::vector<Paint> &paints()
{
	static const std::vector<Paint> v = make_paints();
	return v;
}

char *strpbrk_on(const unsigned char *pattern, std::size_t n, const char *s,
                 const char *charset)
{
	if (n == 0)
		return kelons_strpbrk(s, charset);
	return call_painted(make_paint("", {pattern, pattern + n}),
	                    kelons_strpbrk, s, charset);
}

char *strpbrk_on(const Paint &paint, const char *s, const char *charset)
{
	return call_painted(paint, kelons_strpbrk, s, charset);
}
