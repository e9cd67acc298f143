// SPDX-License-Identifier: MIT
// Runs each measured call once between two marker functions; qemu's
// instruction trace counts what executes from one marker to the other.
// Prints one CSV line a bracket, in the order of the brackets; the first
// bracket is empty, to be subtracted.
//
// Usage: bench_count check [FILE]       compare every strategy with the
//                                       plain definition, FILE's lines too
//        bench_count markers            the markers' code addresses
//        bench_count grid [STRATEGY [PAINT]]
//        bench_count sweep              dense |s| where the lines cross
//        bench_count realtext FILE      every line of FILE as s, per set
#include "grid.h"

#include <cstdio>
#include <cstring>
#include <fstream>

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

// Nothing but the call between the markers; the empty bracket has nothing.
template <class Fn>
__attribute__((noinline)) void bracket(Fn fn, const char *s, const char *set)
{
	mark_begin();
	fn(s, set);
	mark_end();
	// Keeps the epilogue out of the bracket: no tail call to the marker.
	__asm__ volatile("");
}

__attribute__((noinline)) void empty_bracket()
{
	mark_begin();
	mark_end();
	__asm__ volatile("");
}

// The bracket's frame and the callee's lie in the painted stack.
__attribute__((noinline)) void measure(const Cell &c)
{
	run_painted(*c.paint, [&] {
		with_fn(*c.strategy, [&](auto fn) {
			bracket(fn, c.s.c_str(), c.set.c_str());
		});
	});
}

void print_cells(const std::vector<Cell> &cells)
{
	std::printf("strategy,paint,slen,setlen,match\n");
	std::printf("empty,,,,\n");
	empty_bracket();
	for (const Cell &c : cells) {
		std::printf("%s,%s,%zu,%zu,%s\n", c.strategy->name.c_str(),
		            c.paint->name.c_str(), c.slen, c.setlen,
		            c.match.c_str());
		measure(c);
	}
}

// Where each marker's code starts: the address qemu's trace shows.
__UINTPTR_TYPE__ code_of(void (*fn)())
{
	auto a = reinterpret_cast<__UINTPTR_TYPE__>(fn);
#if defined(__powerpc64__) && (!defined(_CALL_ELF) || _CALL_ELF == 1)
	a = *reinterpret_cast<const __UINTPTR_TYPE__ *>(a); // a descriptor
#endif
#if defined(__arm__)
	a &= ~static_cast<__UINTPTR_TYPE__>(1); // the Thumb bit
#endif
	return a;
}

std::vector<std::string> lines_of(const char *path)
{
	std::ifstream in(path);
	std::vector<std::string> lines;
	for (std::string line; std::getline(in, line);)
		lines.push_back(line);
	return lines;
}

char *no_search(const char *, const char *)
{
	return nullptr;
}

// One bracket a strategy, paint and set, around a call for every line; the
// same loop around a search that does nothing is its overhead. The stack
// is painted once: the loop's calls all start from the same frame, and no
// strategy writes a table entry that the next call would read stale.
template <class Fn>
__attribute__((noinline)) void
realtext_bracket(Fn fn, const Paint &paint,
                 const std::vector<const char *> &lines, const char *set)
{
	Fn volatile f = fn;
	run_painted(paint, [&] {
		mark_begin();
		for (const char *s : lines)
			f(s, set);
		mark_end();
	});
}

void realtext(const char *path)
{
	static const Strategy none{"none", "", no_search, nullptr};
	const std::vector<std::string> text = lines_of(path);
	std::vector<const char *> lines;
	lines.reserve(text.size());
	for (const std::string &l : text)
		lines.push_back(l.c_str());
	std::printf("strategy,class,paint,set,calls\n");
	std::printf("empty,,,,\n");
	empty_bracket();
	std::vector<const Strategy *> all{&none};
	for (const Strategy &st : strategies())
		if (st.name != "plain")
			all.push_back(&st);
	for (const Strategy *st : all)
		for (const char *pn : {"ones", "zeros"})
			for (std::size_t i = 0; i < parser_sets().size(); i++) {
				std::printf("%s,%s,%s,%zu,%zu\n",
				            st->name.c_str(), st->klass.c_str(),
				            pn, i, lines.size());
				with_fn(*st, [&](auto fn) {
					realtext_bracket(
					    fn, paint_named(pn), lines,
					    parser_sets()[i].c_str());
				});
			}
}

} // namespace

int main(int argc, char **argv)
{
	if (argc < 2)
		return 2;
	const std::string mode = argv[1];
	if (mode == "check") {
		std::vector<Cell> cells = make_grid();
		const std::vector<Cell> sweep = make_sweep();
		cells.insert(cells.end(), sweep.begin(), sweep.end());
		if (argc > 2)
			for (const std::string &l : lines_of(argv[2]))
				for (const std::string &set : parser_sets())
					for (const Strategy &st : strategies())
						cells.push_back(
						    {&st, &paint_named("zeros"),
						     l.size(), set.size(),
						     "text", l, set});
		check_grid(cells);
		std::printf(
		    "checked: %zu cells agree with the plain definition\n",
		    cells.size());
		return 0;
	}
	if (mode == "markers") {
		std::printf("%lx %lx\n",
		            static_cast<unsigned long>(code_of(mark_begin)),
		            static_cast<unsigned long>(code_of(mark_end)));
		return 0;
	}
	if (mode == "grid")
		print_cells(make_grid(argc > 2 ? argv[2] : "",
		                      argc > 3 ? argv[3] : ""));
	else if (mode == "sweep")
		print_cells(make_sweep());
	else if (mode == "realtext" && argc > 2)
		realtext(argv[2]);
	else
		return 2;
	return 0;
}
