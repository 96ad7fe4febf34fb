// The HOMFLY-PT polynomial from the crossing table to the printed line, on
// torus knots T(p, q) of up to 48 crossings drawn round the z axis, and on
// the 141-crossing Gordian unknot from its PD code (conversion included);
// beside each, the bare libhomfly call on the same crossing data.
#include <benchmark/benchmark.h>
#include <gc.h>

extern "C" {
#include <homfly.h>
}

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "bench/bench_knots.h"
#include "bench/gordian_unknot_pd.h"
#include "core/parameters.h"
#include "invariants/crossing_table.h"
#include "invariants/homfly_engine.h"
#include "invariants/link_diagram.h"
#include "model/arena.h"

namespace {

// T(p, q) winding p times round the z axis: q (p - 1) crossings along z.
void torus_knot(int p, int q) {
    const int n = 24 * q * p;
    one_closed_component(n);
    for (int i = 0; i < n; ++i) {
        const double t = 2 * M_PI * (i + 0.5) / n;
        const double rho = 3 + std::cos(q * t);
        arena.bead_pos[i][0] = rho * std::cos(p * t);
        arena.bead_pos[i][1] = rho * std::sin(p * t);
        arena.bead_pos[i][2] = std::sin(q * t);
    }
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

void report(benchmark::State& state, int terms, int crossings) {
    state.counters["crossings"] = crossings;
    state.counters["terms"] = terms;
    if (terms == 0) state.SkipWithError("no polynomial");
}

int terms_of(const std::string& line) {
    int terms = line.empty() ? 0 : 1;
    for (size_t k = 1; k + 1 < line.size(); ++k)
        if (line[k - 1] == ' ' && (line[k] == '+' || line[k] == '-') && line[k + 1] == ' ') ++terms;
    return terms;
}

// The library's own call on the crossing-data text: its polynomial's terms.
int bare_library(const std::string& text) {
    std::vector<char> input(text.begin(), text.end());
    input.push_back('\0');
    Poly* p = homfly(input.data());
    return p ? static_cast<int>(p->len) : 0;
}

void BM_Homfly_TorusKnot(benchmark::State& state) {
    torus_knot(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    std::string line;
    for (auto _ : state) benchmark::DoNotOptimize(line = table_to_line());
    report(state, terms_of(line), count_crossings());
}

void BM_Homfly_TorusKnot_BareLibrary(benchmark::State& state) {
    torus_knot(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    compute_crossings();
    const std::string text = crossing_data_text(diagram_from_crossing_table());
    free_crossings();
    GC_INIT();
    int terms = 0;
    for (auto _ : state) benchmark::DoNotOptimize(terms = bare_library(text));
    report(state, terms, count_crossings());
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
    report(state, terms_of(line), static_cast<int>(kGordianUnknotPd.size()));
}
BENCHMARK(BM_Homfly_GordianUnknot)->Unit(benchmark::kMillisecond);

void BM_Homfly_GordianUnknot_BareLibrary(benchmark::State& state) {
    const std::string text = crossing_data_text(diagram_of_pd());
    GC_INIT();
    int terms = 0;
    for (auto _ : state) benchmark::DoNotOptimize(terms = bare_library(text));
    report(state, terms, static_cast<int>(kGordianUnknotPd.size()));
}
BENCHMARK(BM_Homfly_GordianUnknot_BareLibrary)->Unit(benchmark::kMillisecond);

}  // namespace
