// The measured grid: every strategy under every stack paint, over string
// and set lengths, with no match or a match at the last byte.
#ifndef KELO_BENCH_GRID_H
#define KELO_BENCH_GRID_H

#include "support/stack.h"

#include <cstddef>
#include <string>
#include <vector>

using Search = char *(*)(const char *, const char *);

struct Strategy {
	std::string name;
	Search fn;
};

struct Cell {
	const Strategy *strategy;
	const Paint *paint;
	std::size_t slen, setlen;
	std::string match; // "none", "last", or "first" for the full set
	std::string s, set;
};

// kelo (kelons_strpbrk as linked), the peers, the C library's strpbrk, and
// plain: the same algorithm untuned.
const std::vector<Strategy> &strategies();

// The grid for the named strategies and paints (all when empty).
std::vector<Cell> make_grid(const std::string &strategy = "",
                            const std::string &paint = "");

// No-match cells of kelo, the nested loop and the bitset, with |s| taken
// densely where their costs cross, for break-evens read off measurements.
std::vector<Cell> make_sweep();

// The sets a parser searches with, for the real-text workload.
const std::vector<std::string> &parser_sets();

// Fails loudly unless every strategy agrees with the plain definition on
// every cell: nothing is measured that is not right.
void check_grid(const std::vector<Cell> &grid);

#endif
