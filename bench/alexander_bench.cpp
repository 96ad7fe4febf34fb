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
#include "bench/bench_knots.h"
#include "invariants/alexander_engine.h"
#include "invariants/crossing_table.h"
#include "invariants/link_diagram.h"
#include "model/arena.h"

namespace {

// The diagram of the seeded Gaussian random polygon of n steps.
OverArcKnot random_polygon_knot(int n, int seed, int* crossings) {
    closed_gaussian_polygon_seeded(n, seed);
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

// The whole Alexander polynomial, every coefficient exactly: one
// elimination per prime and per evaluation point, as many points as rows
// hold t (so the 5,000-gon, 2,259 rows after the moves, takes some 27 s).
void BM_AlexanderPolynomial(benchmark::State& state) {
    int crossings = 0;
    const OverArcKnot knot = random_polygon_knot(static_cast<int>(state.range(0)), 11, &crossings);
    std::vector<std::string> coefficients;
    for (auto _ : state) alexander_polynomial(knot, coefficients);
    set_counters(state, knot, crossings, polynomial_value_text(coefficients, -1));
    state.counters["degree"] = static_cast<double>(coefficients.size()) - 1;
}
BENCHMARK(BM_AlexanderPolynomial)->Arg(600)->Arg(2000)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
