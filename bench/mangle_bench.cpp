// The safe form of `mangle` ("mangle 1000 30 0 0 1") on relaxed closed
// knots, beside the same loop with the plain safe-position test that walks
// every segment for every bead after every move.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "app/registrars.h"
#include "construct/modify.h"
#include "core/interpreter.h"
#include "core/util/random.h"
#include "dynamics/movers.h"
#include "model/arena.h"
#include "bench_knots.h"

namespace {

std::vector<double> saved_knot;

void keep_knot() {
    saved_knot.assign(&arena.bead_pos[0][0], &arena.bead_pos[0][0] + 3 * arena.bead_count);
}

// Every run starts from the same knot and the same random stream, outside
// the timing.
void fresh_run(benchmark::State& state) {
    state.PauseTiming();
    std::memcpy(arena.bead_pos, saved_knot.data(), saved_knot.size() * sizeof(double));
    sRand(1);
    state.ResumeTiming();
}

// The whole test with the plain walk: every bead's two segments against
// every segment.
bool plain_safe_position() {
    for (int c = 0; c < arena.component_count; ++c) {
        const ComponentRecord& r = arena.components[c];
        for (int b = r.first; b <= r.last; ++b)
            if (!move_is_safe(arena.bead_pos[b], b, arena.bead_next[b], c) ||
                !move_is_safe(arena.bead_pos[b], b, arena.bead_prev[b], c))
                return false;
    }
    return true;
}

void BM_safe_mangle(benchmark::State& state) {
    static const bool registered = (init_commands(), true);
    (void)registered;
    relaxed_trefoil(int(state.range(0)));
    keep_knot();
    int64_t moves = 0;
    for (auto _ : state) {
        fresh_run(state);
        execute_line(std::string("mangle 1000 30 0 0 1"));
        moves += 1000;
    }
    state.counters["moves_per_s"] = benchmark::Counter(double(moves), benchmark::Counter::kIsRate);
}

void BM_plain_safe_mangle(benchmark::State& state) {
    relaxed_trefoil(int(state.range(0)));
    keep_knot();
    const int count = int(state.range(1));
    const double angle = 30 * M_PI / 180;
    int64_t moves = 0;
    for (auto _ : state) {
        fresh_run(state);
        for (int i = 0; i < count; ++i) {
            save_bead_positions();
            mangle_knot_once(angle);
            if (!plain_safe_position())
                std::memcpy(arena.bead_pos, arena.bead_prev_pos, sizeof arena.bead_pos[0] * arena.bead_count);
        }
        moves += count;
    }
    state.counters["moves_per_s"] = benchmark::Counter(double(moves), benchmark::Counter::kIsRate);
}

BENCHMARK(BM_safe_mangle)->Arg(1000)->Arg(3000)->Unit(benchmark::kMillisecond)->UseRealTime();
// The plain loop is slow: a few moves give its rate.
BENCHMARK(BM_plain_safe_mangle)->Args({1000, 50})->Args({3000, 10})->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
