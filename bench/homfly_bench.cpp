// The HOMFLY-PT polynomial from the crossing table to the printed line, on
// torus knots T(p, q) of up to 48 crossings drawn round the z axis, and on
// the 141-crossing Gordian unknot from its PD code (conversion included);
// beside each, the bare libhomfly call on the same crossing data. On seeded
// random polygons, whose tables hold many crossings that Reidemeister moves
// take away, beside simplify-then-compute from the polygon: the plain grid
// projection, the reduction called on its diagram, then the bare library
// on what it leaves.
#include <benchmark/benchmark.h>
#include <gc.h>

extern "C" {
#include <homfly.h>
}

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "app/registrars.h"
#include "bench/bench_knots.h"
#include "bench/crossings_yardstick.h"
#include "bench/gordian_unknot_pd.h"
#include "bench/timing.h"
#include "core/interpreter.h"
#include "core/parameters.h"
#include "invariants/crossing_table.h"
#include "invariants/diagram_reduction.h"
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

// The line, or "" when the engine refuses.
std::string table_to_line() {
    compute_crossings();
    const LinkDiagram d = diagram_from_crossing_table();
    free_crossings();
    HomflyPolynomial p;
    std::string error;
    if (!homfly_polynomial(d, HomflyForm::VZ, p, error)) return "";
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

// The diagram of the plain grid's crossings of the one closed component:
// the passages in the order of their segments and, within one, of their
// parameters.
LinkDiagram diagram_of_grid(const std::vector<GridCrossing>& crossings) {
    struct Passage {
        int segment;
        double parameter;
        DiagramPassage passage;
    };
    std::vector<Passage> along;
    LinkDiagram d;
    for (const GridCrossing& c : crossings) {
        const int id = d.crossing_count();
        along.push_back({c.over, c.over_parameter, {id, true}});
        along.push_back({c.under, c.under_parameter, {id, false}});
        d.signs.push_back(c.sign);
    }
    std::sort(along.begin(), along.end(), [](const Passage& a, const Passage& b) {
        return a.segment != b.segment ? a.segment < b.segment : a.parameter < b.parameter;
    });
    d.components.resize(1);
    for (const Passage& p : along) d.components[0].push_back(p.passage);
    return d;
}

// Simplify-then-compute from the polygon of n beads in the arena: the plain
// grid projection, the reduction, then the bare library on each connected
// part left with crossings. Its terms (of the last such part; 1 when none
// is left).
int simplify_then_compute(int n) {
    int terms = 1;
    const LinkDiagram d = diagram_of_grid(grid_crossings_yardstick(arena.bead_pos, n));
    for (const LinkDiagram& part : connected_parts(reduced_diagram(d)))
        if (part.crossing_count() > 0) terms = bare_library(crossing_data_text(part));
    return terms;
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    const size_t m = v.size() / 2;
    return v.size() % 2 ? v[m] : (v[m - 1] + v[m]) / 2;
}

// The two paths agree on the polygon in the arena: the yardstick's diagram
// has the table's polynomial.
bool same_polynomial(int n, const std::string& line) {
    const LinkDiagram d = diagram_of_grid(grid_crossings_yardstick(arena.bead_pos, n));
    HomflyPolynomial p;
    std::string error;
    return homfly_polynomial(d, HomflyForm::VZ, p, error) && homfly_text(p, HomflyForm::VZ) == line;
}

// Closed Gaussian random polygons of 20, 25, .. 395 beads, each seeded with
// its bead count: the whole path of `homfly` (crossing table, diagram,
// polynomial, line) against simplify-then-compute from the same polygon.
// Counters: the polygons the engine refused, the median and the largest
// ratio of the two times per polygon, the median crossings of the tables
// and of the reduced diagrams, and the most a reduced diagram kept.
void BM_Homfly_RandomPolygons(benchmark::State& state) {
    std::vector<int> sizes;
    for (int n = 20; n < 400; n += 5) sizes.push_back(n);
    std::vector<double> crossings, reduced;
    bool agree = true;
    GC_INIT();
    for (int n : sizes) {
        closed_gaussian_polygon_seeded(n, n);
        compute_crossings();
        const LinkDiagram d = diagram_from_crossing_table();
        free_crossings();
        crossings.push_back(d.crossing_count());
        reduced.push_back(reduced_diagram(d).crossing_count());
        agree = agree && same_polynomial(n, table_to_line());
    }
    std::vector<double> full(sizes.size(), 0), yardstick(sizes.size(), 0);
    int refused = 0;
    for (auto _ : state) {
        refused = 0;
        for (size_t k = 0; k < sizes.size(); ++k) {
            state.PauseTiming();
            closed_gaussian_polygon_seeded(sizes[k], sizes[k]);
            state.ResumeTiming();
            std::string line;
            full[k] += seconds_of([&] { line = table_to_line(); });
            if (line.empty()) ++refused;
            int terms = 0;
            yardstick[k] += seconds_of([&] { terms = simplify_then_compute(sizes[k]); });
            benchmark::DoNotOptimize(terms);
        }
    }
    std::vector<double> ratio;
    for (size_t k = 0; k < sizes.size(); ++k) ratio.push_back(full[k] / yardstick[k]);
    state.counters["polygons"] = static_cast<double>(sizes.size());
    state.counters["refused"] = refused;
    state.counters["median_x"] = median(ratio);
    state.counters["max_x"] = *std::max_element(ratio.begin(), ratio.end());
    state.counters["crossings"] = median(crossings);
    state.counters["reduced"] = median(reduced);
    state.counters["most_reduced"] = *std::max_element(reduced.begin(), reduced.end());
    if (!agree) state.SkipWithError("the yardstick's diagram has another polynomial");
    if (refused > 0) state.SkipWithError("the engine refused a polygon");
}
BENCHMARK(BM_Homfly_RandomPolygons)->Unit(benchmark::kMillisecond);

// `seed 3000; random uniform 33`: 134 crossings along z, the (3, 4) torus
// knot's 8 after the moves.
void BM_Homfly_RandomUniform33(benchmark::State& state) {
    static const bool registered = (init_commands(), true);
    (void)registered;
    one_closed_component(3);
    execute_line(std::string("verbose = 0"));
    execute_line(std::string("seed 3000; random uniform 33"));
    const int n = arena.bead_count;
    compute_crossings();
    const LinkDiagram d = diagram_from_crossing_table();
    free_crossings();
    GC_INIT();
    double full = 0, yardstick = 0;
    std::string line;
    for (auto _ : state) {
        full += seconds_of([&] { line = table_to_line(); });
        int terms = 0;
        yardstick += seconds_of([&] { terms = simplify_then_compute(n); });
        benchmark::DoNotOptimize(terms);
    }
    state.counters["x_simplify_then_compute"] = full / yardstick;
    state.counters["reduced"] = reduced_diagram(d).crossing_count();
    if (!same_polynomial(n, line)) state.SkipWithError("the yardstick's diagram has another polynomial");
    report(state, terms_of(line), d.crossing_count());
}
BENCHMARK(BM_Homfly_RandomUniform33)->Unit(benchmark::kMillisecond);

}  // namespace
