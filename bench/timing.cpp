// SPDX-License-Identifier: MIT
// Host timings of the grid with Google Benchmark.  The stack is painted once
// before each benchmark's loop: the routine never writes the table entries
// of non-members, so they keep the paint from call to call.
#include "grid.h"

#include <benchmark/benchmark.h>

namespace
{

// Iterating the state changes it, which cppcheck cannot see.
// cppcheck-suppress constParameterCallback
template <class Fn>
__attribute__((noinline)) void loop(benchmark::State &state, Fn f,
                                    const Cell *c)
{
	Fn volatile fn = f;
	const char *s = c->s.c_str();
	const char *set = c->set.c_str();
	run_painted(*c->paint, [&] {
		// NOLINTNEXTLINE(clang-analyzer-deadcode.DeadStores)
		for (auto _ : state)
			benchmark::DoNotOptimize(fn(s, set));
	});
}

void run(benchmark::State &state, const Cell *c)
{
	with_fn(*c->strategy, [&](auto fn) { loop(state, fn, c); });
}

} // namespace

int main(int argc, char **argv)
{
	static const std::vector<Cell> grid = make_grid();
	check_grid(grid);
	for (const Cell &c : grid)
		benchmark::RegisterBenchmark(
		    (c.strategy->name + "/" + c.paint->name + "/" +
		     std::to_string(c.slen) + "/" + std::to_string(c.setlen) +
		     "/" + c.match)
		        .c_str(),
		    run, &c);
	benchmark::Initialize(&argc, argv);
	benchmark::RunSpecifiedBenchmarks();
	benchmark::Shutdown();
	return 0;
}
