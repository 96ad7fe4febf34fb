// The site searches of the lattice engine on walks of 10^4 and 10^5 edges:
// the t-clasp and parallel-site counts, whose partner lookups go through the
// site map, and the recombination site search. At 10^4 edges the two counts
// also run with every partner found by scanning all edges, the reference
// the site map replaces.
//
// The walk snakes through layers of rows two sites apart (so the parallel
// site test reaches its partner lookup on most row edges) and returns along
// the plane x = 0. Every other stretch of a row rises into a tooth, a
// hairpin over the row whose inner site holds an obstacle, so the t-clasp
// test reaches its lookup there too.
#include <benchmark/benchmark.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <vector>

#include "dynamics/lattice_knot.h"
#include "dynamics/lattice_recombination.h"

namespace {

struct WalkBuilder {
    LatticeKnot& knot;
    int32_t at[3];
    std::vector<std::array<int32_t, 3>> obstacles;
    // Along x to x_end, with teeth: up, two steps, down; the skipped site
    // below a tooth's top becomes an obstacle.
    void row(int32_t x_end) {
        const int32_t s = x_end > at[0] ? 1 : -1;
        int n = 0;
        while (at[0] != x_end) {
            const int32_t left = (x_end - at[0]) * s;
            if (left > 4 && n++ % 6 == 1) {
                obstacles.push_back({at[0] + s, at[1], at[2]});
                to(at[0], at[1], at[2] + 1);
                to(at[0] + 2 * s, at[1], at[2]);
                to(at[0], at[1], at[2] - 1);
            } else {
                to(at[0] + s, at[1], at[2]);
            }
        }
    }
    void to(int32_t x, int32_t y, int32_t z) {
        while (at[0] != x || at[1] != y || at[2] != z) {
            for (int a = 0; a < 3; ++a) {
                const int32_t target = a == 0 ? x : a == 1 ? y : z;
                if (at[a] != target) {
                    at[a] += target > at[a] ? 1 : -1;
                    break;
                }
            }
            if (!lattice_append_site(knot, at)) std::abort();
        }
    }
};

// About w h l edges: l layers (even) of h rows (even) of w edges.
std::unique_ptr<LatticeKnot> snake(int32_t w, int32_t h, int32_t l) {
    lattice_set_dimensions(256, 256, 256);
    auto knot = std::make_unique<LatticeKnot>();
    const int32_t start[3] = {1, 0, 0};
    lattice_begin_walk(*knot, start, 0, 2000000000);
    WalkBuilder b{*knot, {1, 0, 0}, {}};
    for (int32_t layer = 0; layer < l; ++layer) {
        if (layer > 0) b.to(b.at[0], b.at[1], 2 * layer);
        for (int32_t r = 0; r < h; ++r) {
            const int32_t row = layer % 2 == 0 ? r : h - 1 - r;
            if (r > 0) b.to(b.at[0], 2 * row, b.at[2]);
            b.row(b.at[0] == 1 ? w : 1);
        }
    }
    b.to(0, 0, 2 * (l - 1));
    b.to(0, 0, 0);
    lattice_close_walk(*knot);
    if (!lattice_knot_finish(*knot, false, knot->edge_count + 100)) std::abort();
    for (const auto& o : b.obstacles) {
        const int32_t site[3] = {o[0] + knot->origin[0], o[1] + knot->origin[1], o[2] + knot->origin[2]};
        knot->occupancy.set(site, 1);
    }
    return knot;
}

LatticeKnot& walk(int64_t edges) {
    static std::map<int64_t, std::unique_ptr<LatticeKnot>> walks;
    auto& k = walks[edges];
    if (!k) k = edges >= 100000 ? snake(86, 44, 22) : snake(40, 20, 10);
    return *k;
}

void BM_TclaspCount(benchmark::State& state) {
    LatticeKnot& k = walk(state.range(0));
    for (auto _ : state) benchmark::DoNotOptimize(tclasp_count(&k, nullptr, nullptr));
    state.counters["edges"] = k.edge_count;
}

void BM_TclaspCountByScan(benchmark::State& state) {
    LatticeKnot& k = walk(state.range(0));
    for (auto _ : state) benchmark::DoNotOptimize(tclasp_count_by_scan(&k));
    state.counters["edges"] = k.edge_count;
}

void BM_ParsiteCount(benchmark::State& state) {
    LatticeKnot& k = walk(state.range(0));
    for (auto _ : state) benchmark::DoNotOptimize(parsite_count(&k, nullptr, nullptr));
    state.counters["edges"] = k.edge_count;
}

void BM_ParsiteCountByScan(benchmark::State& state) {
    LatticeKnot& k = walk(state.range(0));
    for (auto _ : state) benchmark::DoNotOptimize(parsite_count_by_scan(&k));
    state.counters["edges"] = k.edge_count;
}

void BM_RecomboSiteSearch(benchmark::State& state) {
    LatticeKnot& k = walk(state.range(0));
    const RecomboSettings settings;
    int found = 0;
    for (auto _ : state) benchmark::DoNotOptimize(found = recombo_site_search(&k, settings, nullptr, nullptr));
    state.counters["edges"] = k.edge_count;
    state.counters["sites"] = found;
}

}  // namespace

BENCHMARK(BM_TclaspCount)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TclaspCountByScan)->Arg(10000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ParsiteCount)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ParsiteCountByScan)->Arg(10000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RecomboSiteSearch)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);
