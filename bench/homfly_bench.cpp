// The HOMFLY-PT polynomial from the crossing table to the printed line, on
// torus knots T(p, q) of up to 48 crossings drawn round the z axis, and on
// the 141-crossing Gordian unknot from its PD code (conversion included);
// beside each, the bare libhomfly call on the same crossing data.
#include <benchmark/benchmark.h>
#include <gc.h>

extern "C" {
#include <homfly.h>
}

#include <cmath>
#include <string>
#include <vector>

#include "bench/gordian_unknot_pd.h"
#include "core/parameters.h"
#include "invariants/crossing_table.h"
#include "invariants/homfly_engine.h"
#include "invariants/link_diagram.h"
#include "model/arena.h"

namespace {

// T(p, q) winding p times round the z axis: q (p - 1) crossings along z.
void torus_knot(int p, int q) {
    param_set_defaults();
    const int n = 24 * q * p;
    if (arena.bead_capacity < n + 10) allocate_beads(n + 10, 1);
    if (arena.component_capacity < 4) allocate_components(4, 1);
    arena.bead_count = n;
    arena.component_count = 1;
    arena.components[0] = ComponentRecord{};
    arena.components[0].first = 0;
    arena.components[0].last = n - 1;
    arena.components[0].closed = 1;
    for (int i = 0; i < n; ++i) {
        const double t = 2 * M_PI * (i + 0.5) / n;
        const double rho = 3 + std::cos(q * t);
        arena.bead_pos[i][0] = rho * std::cos(p * t);
        arena.bead_pos[i][1] = rho * std::sin(p * t);
        arena.bead_pos[i][2] = std::sin(q * t);
    }
    relink_component(0);
}

std::string table_to_line() {
    compute_crossings();
    const LinkDiagram d = diagram_from_crossing_table();
    free_crossings();
    HomflyPolynomial p;
    std::string error;
    homfly_polynomial(d, HomflyForm::VZ, p, error);
    return homfly_text(p, HomflyForm::VZ);
}

// The knot of a PD code: edges 1 .. 2n along the knot, each ending at the
// crossing it enters, under (the first edge) or over.
LinkDiagram diagram_of_pd() {
    const int n = static_cast<int>(kGordianUnknotPd.size());
    const int edges = 2 * n;
    std::vector<DiagramPassage> at_head(edges + 1);
    LinkDiagram d;
    for (int x = 0; x < n; ++x) {
        const auto& [a, b, c, e] = kGordianUnknotPd[x];
        (void)c;
        const bool positive = e % edges + 1 == b;
        at_head[a] = {x, false};
        at_head[positive ? e : b] = {x, true};
        d.signs.push_back(positive ? 1 : -1);
    }
    d.components.resize(1);
    for (int k = 1; k <= edges; ++k) d.components[0].push_back(at_head[k]);
    return d;
}

void report(benchmark::State& state, const std::string& line, int crossings) {
    state.counters["crossings"] = crossings;
    state.counters["terms"] = static_cast<double>(std::count(line.begin(), line.end(), '*') > 0
                                                      ? std::count(line.begin(), line.end(), '+') +
                                                            std::count(line.begin(), line.end(), '-') + 1
                                                      : 1);
    if (line.empty()) state.SkipWithError("no polynomial");
}

void BM_Homfly_TorusKnot(benchmark::State& state) {
    torus_knot(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    std::string line;
    for (auto _ : state) benchmark::DoNotOptimize(line = table_to_line());
    report(state, line, count_crossings());
}

void BM_Homfly_TorusKnot_BareLibrary(benchmark::State& state) {
    torus_knot(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    compute_crossings();
    const std::string text = crossing_data_text(diagram_from_crossing_table());
    free_crossings();
    GC_INIT();
    std::string line;
    for (auto _ : state) {
        std::vector<char> input(text.begin(), text.end());
        input.push_back('\0');
        benchmark::DoNotOptimize(line = homfly_str(input.data()));
    }
    report(state, line, count_crossings());
}

void torus_sizes(benchmark::internal::Benchmark* b) {
    for (auto pq : std::vector<std::pair<int, int>>{{2, 5}, {2, 25}, {2, 47}, {3, 16}, {4, 13}, {5, 12}})
        b->Args({pq.first, pq.second});
}
BENCHMARK(BM_Homfly_TorusKnot)->Apply(torus_sizes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Homfly_TorusKnot_BareLibrary)->Apply(torus_sizes)->Unit(benchmark::kMillisecond);

void BM_Homfly_GordianUnknot(benchmark::State& state) {
    std::string line;
    for (auto _ : state) {
        const LinkDiagram d = diagram_of_pd();
        HomflyPolynomial p;
        std::string error;
        homfly_polynomial(d, HomflyForm::VZ, p, error);
        benchmark::DoNotOptimize(line = homfly_text(p, HomflyForm::VZ));
    }
    if (line != "1") state.SkipWithError("the Gordian unknot's polynomial is not 1");
    report(state, line, static_cast<int>(kGordianUnknotPd.size()));
}
BENCHMARK(BM_Homfly_GordianUnknot)->Unit(benchmark::kMillisecond);

void BM_Homfly_GordianUnknot_BareLibrary(benchmark::State& state) {
    const std::string text = crossing_data_text(diagram_of_pd());
    GC_INIT();
    std::string line;
    for (auto _ : state) {
        std::vector<char> input(text.begin(), text.end());
        input.push_back('\0');
        benchmark::DoNotOptimize(line = homfly_str(input.data()));
    }
    report(state, line, static_cast<int>(kGordianUnknotPd.size()));
}
BENCHMARK(BM_Homfly_GordianUnknot_BareLibrary)->Unit(benchmark::kMillisecond);

}  // namespace
