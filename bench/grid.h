/* SPDX-License-Identifier: MIT */
// The measured grid: every strategy under every stack paint, over string
// and set lengths, with no match or a match at the last byte.
#ifndef KELO_BENCH_GRID_H
#define KELO_BENCH_GRID_H

#include "support/stack.h"

#include <cstddef>
#include <string>
#include <vector>

#include "peers/peers.h"

// The hosted class's convention, and the kernel class's: built as the
// kernel archive is, which on i386 takes its arguments in registers.
using Search = char *(*)(const char *, const char *);
using KernelSearch = decltype(&peer_nested);

struct Strategy {
	std::string name;
	std::string klass; // "kernel" or "hosted"
	Search fn;         // a hosted strategy's
	KernelSearch kfn;  // a kernel-class strategy's
};

// Hands f the strategy's function, whichever its convention.
template <class F> auto with_fn(const Strategy &st, F &&f)
{
	return st.fn != nullptr ? f(st.fn) : f(st.kfn);
}

struct Cell {
	const Strategy *strategy;
	const Paint *paint;
	std::size_t slen, setlen;
	std::string match; // "none", "last", or "first" for the full set
	std::string s, set;
};

// The kernel class: kelo (the kernel archive, with a kernel-class strchr),
// the peers and plain, the same algorithm untuned, all built with the
// kernel archive's flags. The hosted class: kelo-hosted (the user-space
// archive with the C library's strchr) and the C library's strpbrk.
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
