// `dla 10` on a grown cluster of 10^4 segments with 10^3 walkers: the sticking
// test through the midpoint grid beside the plain scan of the whole list.
// Both start from the same cluster and the same random stream, and the
// set-up checks once that they grow the same cluster.
//
// `dla 1000000` without walkers: the sweeps are empty, and what they cost
// is the question whether to stop, beside a loop that asks it at every
// sweep.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <vector>

#include "app/registrars.h"
#include "construct/dla.h"
#include "core/interpreter.h"
#include "core/interrupt.h"
#include "core/util/random.h"

namespace {

constexpr int kSegments = 10000;
constexpr int kWalkers = 1000;

struct Saved {
    std::vector<DlaSegment> segments;
    std::vector<std::array<double, 3>> walkers;
    double radius = 0;
};

// A cluster grown by `dla` itself from a seed point at the origin, until it
// holds 10^4 segments; its walkers then wait where their last release put
// them, just outside it.
const Saved& cluster() {
    static const Saved saved = [] {
        dla_reset(false);
        sRand(5);
        const double origin[3] = {0, 0, 0};
        dla_add_segment(origin, origin);
        dla.walkers.assign(kWalkers, {0, 0, 0});
        while (static_cast<int>(dla.segments.size()) < kSegments) dla_walk(1);
        return Saved{dla.segments, dla.walkers, dla.cluster_radius};
    }();
    return saved;
}

void restore(bool indexed) {
    const Saved& s = cluster();
    dla.segments = s.segments;
    dla.walkers = s.walkers;
    dla.cluster_radius = s.radius;
    dla.indexed = indexed;
    dla_set_threshold(0.1);   // refiles the midpoints
    sRand(9);
}

std::vector<double> grown(bool indexed) {
    restore(indexed);
    execute_line(std::string("dla 10"));
    std::vector<double> out;
    for (const DlaSegment& s : dla.segments) out.insert(out.end(), {s.start[0], s.start[1], s.start[2], s.end[0], s.end[1], s.end[2]});
    for (const auto& w : dla.walkers) out.insert(out.end(), w.begin(), w.end());
    return out;
}

void BM_dla_10(benchmark::State& state) {
    static const bool registered = (init_commands(), true);
    (void)registered;
    const bool indexed = state.range(0) != 0;
    static const bool same = grown(false) == grown(true);
    if (!same) {
        state.SkipWithError("the grid and the plain scan grew different clusters");
        return;
    }
    size_t added = 0;
    for (auto _ : state) {
        state.PauseTiming();
        restore(indexed);
        state.ResumeTiming();
        execute_line(std::string("dla 10"));
        added += dla.segments.size() - cluster().segments.size();
    }
    state.counters["stuck"] = benchmark::Counter(double(added) / state.iterations());
    state.SetLabel(indexed ? "midpoint grid" : "plain scan");
}
BENCHMARK(BM_dla_10)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

constexpr int64_t kEmptySweeps = 1000000;

// The question as the program asks it: with the windows' Ctrl-C check
// installed, which reads the clock (the program installs it with or
// without windows).
bool no_typed_ctrl_c() { return false; }

// Every sweep asks: the loop as it was.
void sweeps_asking_every_time(int64_t sweeps) {
    for (int64_t n = 0; n < sweeps; ++n) {
        if (work_interrupted()) break;
        for (size_t i = 0; i < dla.walkers.size(); ++i) benchmark::DoNotOptimize(dla.walkers[i]);
    }
}

void BM_dla_empty_sweeps(benchmark::State& state) {
    const bool paced = state.range(0) != 0;
    interrupt_hooks.window_ctrl_c = no_typed_ctrl_c;
    dla_reset(false);
    for (auto _ : state) {
        if (paced)
            dla_walk(kEmptySweeps);
        else
            sweeps_asking_every_time(kEmptySweeps);
    }
    interrupt_hooks.window_ctrl_c = nullptr;
    state.SetItemsProcessed(state.iterations() * kEmptySweeps);
    state.SetLabel(paced ? "dla_walk" : "asking at every sweep");
}
BENCHMARK(BM_dla_empty_sweeps)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
