// The determinant |Delta(-1)| of large knot diagrams, exactly: the
// Wirtinger relations simplified by the Reidemeister I and II moves, then
// eliminated sparsely modulo primes below 2^26 up to Hadamard's bound, on
// a seeded closed Gaussian random 5,000-gon (about 7,000 crossings; a
// floating-point LU of a dense matrix that size takes about 3.9 s). Beside
// it, on a smaller diagram that FLINT's dense fmpz_mat_det finishes, the
// same value both ways, and the time of the full polynomial.
#include <benchmark/benchmark.h>
#include <flint/fmpz.h>
#include <flint/fmpz_mat.h>

#include <string>
#include <vector>

#include "core/parameters.h"
#include "core/util/random.h"
#include "invariants/alexander_engine.h"
#include "invariants/crossing_table.h"
#include "invariants/link_diagram.h"
#include "model/arena.h"

namespace {

// A Brownian bridge of n steps: Gaussian steps less their mean, so that
// the walk closes.
OverArcKnot random_polygon_knot(int n, int seed, int* crossings) {
    param_set_defaults();
    if (arena.bead_capacity < n + 10) allocate_beads(n + 10, 1);
    if (arena.component_capacity < 4) allocate_components(4, 1);
    arena.bead_count = n;
    arena.component_count = 1;
    arena.components[0] = ComponentRecord{};
    arena.components[0].first = 0;
    arena.components[0].last = n - 1;
    arena.components[0].closed = 1;
    relink_component(0);
    sRand(seed);
    std::vector<double> steps(3 * static_cast<size_t>(n));
    double mean[3] = {0, 0, 0};
    for (int i = 0; i < n; ++i)
        for (int k = 0; k < 3; ++k) mean[k] += steps[3 * i + k] = random_normal();
    for (double& m : mean) m /= n;
    double p[3] = {0, 0, 0};
    for (int i = 0; i < n; ++i)
        for (int k = 0; k < 3; ++k) {
            arena.bead_pos[i][k] = p[k];
            p[k] += steps[3 * i + k] - mean[k];
        }
    *crossings = compute_crossings();
    const LinkDiagram diagram = diagram_from_crossing_table();
    free_crossings();
    OverArcKnot knot;
    std::string error;
    over_arc_from_diagram(diagram, knot, error);
    return knot;
}

void set_counters(benchmark::State& state, const OverArcKnot& knot, int crossings, const std::string& det) {
    state.counters["crossings"] = crossings;
    state.counters["after_moves"] = simplified_over_arcs(knot).crossing_count();
    state.counters["digits"] = static_cast<double>(det.size());
}

void BM_Determinant_Sparse(benchmark::State& state) {
    int crossings = 0;
    const OverArcKnot knot = random_polygon_knot(static_cast<int>(state.range(0)), 11, &crossings);
    std::string det;
    for (auto _ : state) benchmark::DoNotOptimize(det = knot_determinant_text(knot));
    set_counters(state, knot, crossings, det);
}
BENCHMARK(BM_Determinant_Sparse)->Arg(5000)->Arg(600)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same on one processor.
void BM_Determinant_Sparse_OneThread(benchmark::State& state) {
    int crossings = 0;
    const OverArcKnot knot = random_polygon_knot(static_cast<int>(state.range(0)), 11, &crossings);
    std::string det;
    for (auto _ : state) benchmark::DoNotOptimize(det = knot_determinant_text(knot, 1));
    set_counters(state, knot, crossings, det);
}
BENCHMARK(BM_Determinant_Sparse_OneThread)->Arg(5000)->Unit(benchmark::kMillisecond)->UseRealTime();

// FLINT's dense determinant of the whole colouring matrix (no moves), one
// row and column struck out.
void BM_Determinant_FlintDense(benchmark::State& state) {
    int crossings = 0;
    const OverArcKnot knot = random_polygon_knot(static_cast<int>(state.range(0)), 11, &crossings);
    const SparseLinearMatrix full = plain_alexander_matrix(knot);
    const int n = full.size - 1;
    fmpz_mat_t a;
    fmpz_mat_init(a, n, n);
    for (int r = 0; r < n; ++r)
        for (const LinearEntry& e : full.rows[r])
            if (e.col < n) fmpz_set_si(fmpz_mat_entry(a, r, e.col), e.c0 - e.c1);
    fmpz_t d;
    fmpz_init(d);
    for (auto _ : state) fmpz_mat_det(d, a);
    fmpz_abs(d, d);
    char* text = fmpz_get_str(nullptr, 10, d);
    const std::string dense = text;
    flint_free(text);
    if (dense != knot_determinant_text(knot)) state.SkipWithError("the dense and sparse determinants differ");
    set_counters(state, knot, crossings, dense);
    fmpz_clear(d);
    fmpz_mat_clear(a);
}
BENCHMARK(BM_Determinant_FlintDense)->Arg(600)->Unit(benchmark::kMillisecond)->UseRealTime();

// The whole Alexander polynomial, every coefficient exactly.
void BM_AlexanderPolynomial(benchmark::State& state) {
    int crossings = 0;
    const OverArcKnot knot = random_polygon_knot(static_cast<int>(state.range(0)), 11, &crossings);
    std::vector<std::string> coefficients;
    for (auto _ : state) alexander_polynomial(knot, coefficients);
    set_counters(state, knot, crossings, polynomial_value_text(coefficients, -1));
    state.counters["degree"] = static_cast<double>(coefficients.size()) - 1;
}
BENCHMARK(BM_AlexanderPolynomial)->Arg(250)->Arg(600)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
