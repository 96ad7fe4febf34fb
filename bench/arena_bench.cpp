// Growing the arena in many small steps, as `duplicate all` over many
// components does: the arena's growth with room to spare beside a plain
// growth to exactly what each step needs.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>

#include "core/parameters.h"
#include "model/arena.h"

namespace {

constexpr int kStepBeads = 1000;

// The arena never shrinks, so this runs once, from the start-up size.
void BM_arena_growth_in_steps(benchmark::State& state) {
    const int steps = static_cast<int>(state.range(0));
    params.silent = 1;   // no growth reports
    allocate_beads(kStartBeads, 1);
    allocate_components(kStartComponents, 1);
    for (auto _ : state) {
        for (int k = 0; k < steps; ++k) arena_reserve(arena.bead_capacity + kStepBeads, arena.component_capacity);
        benchmark::DoNotOptimize(arena.bead_pos);
    }
    params.silent = 0;
}

// Each step makes arrays of exactly the new size and copies the old ones:
// the seven bead arrays of the arena, 112 bytes a bead.
void BM_arena_growth_in_steps_reference(benchmark::State& state) {
    const int steps = static_cast<int>(state.range(0));
    for (auto _ : state) {
        size_t size = kStartBeads + 5;
        char* arrays = static_cast<char*>(std::calloc(size, 112));
        for (int k = 0; k < steps; ++k) {
            const size_t grown = size + kStepBeads;
            char* fresh = static_cast<char*>(std::calloc(grown, 112));
            std::memcpy(fresh, arrays, size * 112);
            std::free(arrays);
            arrays = fresh;
            size = grown;
        }
        benchmark::DoNotOptimize(arrays);
        std::free(arrays);
    }
}

}  // namespace

BENCHMARK(BM_arena_growth_in_steps)->Arg(300)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_arena_growth_in_steps_reference)->Arg(300)->Iterations(1)->Unit(benchmark::kMillisecond);
