// Runs each grid cell once between two brackets whose cost is counted from
// outside: qemu's instruction trace (mode qemu: the marker functions) or
// callgrind (mode callgrind: collection toggled on for the call alone).
// Prints one CSV line a cell, in the order of the brackets; the first
// bracket is empty, to be subtracted.
//
// Usage: bench_count check|qemu|callgrind [STRATEGY [PAINT]]
//   check: only compares every strategy with the plain definition, so that
//   the traced runs need not repeat it.
#include "grid.h"

#include <valgrind/callgrind.h>

#include <cstdio>
#include <cstring>

extern "C" __attribute__((noinline)) void mark_begin()
{
	__asm__ volatile("");
}

extern "C" __attribute__((noinline)) void mark_end()
{
	__asm__ volatile("");
}

namespace
{

template <bool Qemu> inline void begin()
{
	if (Qemu)
		mark_begin();
	else
		CALLGRIND_TOGGLE_COLLECT;
}

template <bool Qemu> inline void end()
{
	if (Qemu) {
		mark_end();
	} else {
		CALLGRIND_TOGGLE_COLLECT;
		CALLGRIND_DUMP_STATS;
	}
	// Keeps the epilogue out of the bracket: no tail call to the marker.
	__asm__ volatile("");
}

// Nothing but the call between the markers; the empty bracket has nothing.
template <bool Qemu>
__attribute__((noinline)) void bracket(Search fn, const char *s,
                                       const char *set)
{
	begin<Qemu>();
	fn(s, set);
	end<Qemu>();
}

template <bool Qemu> __attribute__((noinline)) void empty_bracket()
{
	begin<Qemu>();
	end<Qemu>();
}

// The bracket's frame and the callee's lie in the painted stack.
template <bool Qemu> __attribute__((noinline)) void measure(const Cell *c)
{
	if (c == nullptr) {
		empty_bracket<Qemu>();
		return;
	}
	paint_stack_below(*c->paint);
	bracket<Qemu>(c->strategy->fn, c->s.c_str(), c->set.c_str());
}

} // namespace

int main(int argc, char **argv)
{
	if (argc < 2)
		return 2;
	const bool qemu = std::strcmp(argv[1], "qemu") == 0;
	auto *const measure_one = qemu ? measure<true> : measure<false>;
	const std::vector<Cell> grid =
	    make_grid(argc > 2 ? argv[2] : "", argc > 3 ? argv[3] : "");
	if (std::strcmp(argv[1], "check") == 0) {
		check_grid(grid);
		std::printf(
		    "checked: %zu cells agree with the plain definition\n",
		    grid.size());
		return 0;
	}

	std::printf("strategy,paint,slen,setlen,match\n");
	std::printf("empty,,,,\n");
	measure_one(nullptr);
	for (const Cell &c : grid) {
		std::printf("%s,%s,%zu,%zu,%s\n", c.strategy->name.c_str(),
		            c.paint->name.c_str(), c.slen, c.setlen,
		            c.match.c_str());
		measure_one(&c);
	}
	return 0;
}
