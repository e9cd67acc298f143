// SPDX-License-Identifier: MIT
#include "grid.h"

#include "peers/peers.h"
#include "support/reference.h"

#include <lib/libkern/libkern.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <random>

// Builds the cells that the benchmark programs run and checks their results. strategies() lists
// the functions under test; make_grid() and make_sweep() cut one shuffled byte order into a set
// and the bytes outside it, then repeat those bytes to form strings. Each cell points at its
// strategy and paint but owns its two strings, and check_grid() compares each cell's result with
// reference_strpbrk().
extern "C" Search const libc_strpbrk;

// Each row fills one of the two function pointers and leaves the other null, because with_fn()
// picks fn whenever it is set. Cells keep pointers into this static vector.
const std::vector<Strategy> &strategies()
{
	static const std::vector<Strategy> all{
	    {"kelo", "kernel", nullptr, kelo_kernel_strpbrk},
	    {"nested", "kernel", nullptr, peer_nested},
	    {"bitset", "kernel", nullptr, peer_bitset},
	    {"table", "kernel", nullptr, peer_table},
	    {"kelo-hosted", "hosted", kelons_strpbrk, nullptr},
	    {"libc", "hosted", libc_strpbrk, nullptr},
	    {"plain", "kernel", nullptr, plain_loops}};
	return all;
}

namespace
{

const std::size_t string_lengths[] = {0, 1, 4, 8, 16, 32, 64, 256, 4096};
const std::size_t set_lengths[] = {1, 2, 4, 8, 16, 32, 64, 255};
const char *const paint_names[] = {"zeros", "ones", "random"};

// The byte values in a fixed shuffled order: sets take a prefix, strings
// are made of what is left.
std::string byte_order()
{
	std::string v;
	for (int b = 1; b < 256; b++)
		v += static_cast<char>(b);
	// The fixed seed gives repeated runs of one build the same sets and strings.
	std::shuffle(v.begin(), v.end(), std::mt19937(1));
	return v;
}

std::string cycled(const std::string &from, std::size_t n)
{
	std::string out;
	for (std::size_t i = 0; i < n; i++)
		out += from[i % from.size()];
	return out;
}

} // namespace

std::vector<Cell> make_grid(const std::string &strategy,
                            const std::string &paint)
{
	const std::string order = byte_order();
	std::vector<Cell> grid;
	for (const Strategy &st : strategies()) {
		if (!strategy.empty() && st.name != strategy)
			continue;
		for (const char *pn : paint_names) {
			if (!paint.empty() && paint != pn)
				continue;
			for (const std::size_t k : set_lengths)
				for (const std::size_t n : string_lengths) {
					const std::string set =
					    order.substr(0, k);
					const std::string rest =
					    order.substr(k);
					const Paint *p = &paint_named(pn);
					// With k = 255 no byte is left outside the set, and cycled() would take an
					// index modulo zero.
					if (rest.empty()) { // every byte is a
						            // member
						grid.push_back(
						    {&st, p, n, k, "first",
						     cycled(set, n), set});
						continue;
					}
					grid.push_back({&st, p, n, k, "none",
					                cycled(rest, n), set});
					// An empty string has no last byte to replace. Otherwise the replaced byte is
					// the only member in s, so a search must pass the n - 1 bytes before it.
					if (n > 0) {
						std::string s = cycled(rest, n);
						s.back() = set.back();
						grid.push_back({&st, p, n, k,
						                "last", s,
						                set});
					}
				}
		}
	}
	return grid;
}

std::vector<Cell> make_sweep()
{
	const std::string order = byte_order();
	std::vector<std::size_t> lengths;
	// 65 lengths from 0 to 64, then 56 from 72 to 512, give 121 for each set size.
	for (std::size_t n = 0; n <= 64; n++)
		lengths.push_back(n);
	for (std::size_t n = 72; n <= 512; n += 8)
		lengths.push_back(n);
	const std::size_t set_sizes[] = {2, 4, 8, 16, 32, 64};
	std::vector<Cell> cells;
	for (const Strategy &st : strategies()) {
		if (st.name != "kelo" && st.name != "nested" &&
		    st.name != "bitset")
			continue;
		for (const char *pn : {"ones", "zeros"})
			for (const std::size_t k : set_sizes)
				for (const std::size_t n : lengths)
					cells.push_back(
					    {&st, &paint_named(pn), n, k,
					     "none", cycled(order.substr(k), n),
					     order.substr(0, k)});
	}
	return cells;
}

const std::vector<std::string> &parser_sets()
{
	static const std::vector<std::string> sets{
	    " \t",    " \t\n",      "=", ",;",    "/",  ":",   "\"'",
	    "()[]{}", "0123456789", "#", " =\t#", "\\", "<>|&"};
	return sets;
}

void check_grid(const std::vector<Cell> &grid)
{
	for (const Cell &c : grid) {
		const char *s = c.s.c_str();
		const char *got = with_fn(
		    *c.strategy, [&](auto fn) { return fn(s, c.set.c_str()); });
		// Comparing pointers checks where the match is, not just that there is one, so both calls
		// must get the same s.
		if (got != reference_strpbrk(s, c.set.c_str())) {
			(void)std::fprintf(
			    stderr, "%s is wrong: |s| %zu |set| %zu %s\n",
			    c.strategy->name.c_str(), c.slen, c.setlen,
			    c.match.c_str());
			std::exit(1);
		}
	}
}
