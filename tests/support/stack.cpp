#include "support/stack.h"

#include <lib/libkern/libkern.h>

#include <random>

namespace
{

constexpr std::size_t depth = 16384;

__attribute__((noinline)) void paint_below(const std::vector<unsigned char> &p)
{
	volatile unsigned char frame[depth];
	for (std::size_t i = 0; i < depth; i++)
		frame[i] = p[i % p.size()];
	(void)frame[0];
}

Paint ramp(unsigned k)
{
	Paint p{"ramp" + std::to_string(k), {}};
	for (unsigned i = 0; i < 256; i++)
		p.bytes.push_back(static_cast<unsigned char>(k - i));
	return p;
}

std::vector<Paint> make_paints()
{
	std::vector<Paint> v{{"zeros", {0x00}}, {"ones", {0xff}},
	                     {"low", {0x01}},   ramp(0),
	                     ramp(0x37),        ramp(0xc8)};
	std::mt19937 rng(20261223);
	Paint r{"random", {}};
	for (int i = 0; i < 4096; i++)
		r.bytes.push_back(static_cast<unsigned char>(rng()));
	v.push_back(r);
	return v;
}

} // namespace

const std::vector<Paint> &paints()
{
	static const std::vector<Paint> v = make_paints();
	return v;
}

char *strpbrk_on(const Paint &paint, const char *s, const char *charset)
{
	// Through a volatile pointer so the call cannot be folded or moved
	// above the paint.
	char *(*volatile entry)(const char *, const char *) = kelons_strpbrk;
	paint_below(paint.bytes);
	return entry(s, charset);
}
