// Exact determinants of sparse square matrices whose entries are integers
// or linear polynomials c0 + c1 t, as the Alexander matrices of knots are.
//
// The determinant is found modulo many primes below 2^26 and put together by
// the Chinese remainder theorem (FLINT), with enough primes for a proven
// bound: Hadamard's for a value, the product of the rows' coefficient sums
// for the coefficients of the polynomial. One elimination modulo a first
// prime chooses the pivots as it goes (the sparsest column, then its
// shortest row) and records the pattern it fills; every other prime and
// every evaluation point then repeats that pattern, eight at a time in the
// lanes of one pass and the passes spread over the processors. A lane whose
// pivot vanishes there is done again with pivots of its own.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct LinearEntry {
    int col = 0;
    int64_t c0 = 0, c1 = 0;   // the entry c0 + c1 t
};

struct SparseLinearMatrix {
    int size = 0;
    std::vector<std::vector<LinearEntry>> rows;   // each sorted by column, columns distinct
};

// Adds c0 + c1 t to entry (row, col), keeping the row sorted.
void add_linear_entry(SparseLinearMatrix& m, int row, int col, int64_t c0, int64_t c1);

// det M(t) for an integer t, exactly, in decimal. THREADS 0: all processors.
std::string sparse_determinant_at(const SparseLinearMatrix& m, int64_t t, int threads = 0);
// The coefficients of det M(t), lowest power first, in decimal; trailing
// zero coefficients removed (the zero polynomial is one "0").
std::vector<std::string> sparse_determinant_polynomial(const SparseLinearMatrix& m, int threads = 0);

// det M(t) modulo a prime p < 2^26 by an elimination with pivots of its
// own (the reference the repeated pattern is tested against).
uint32_t sparse_determinant_mod(const SparseLinearMatrix& m, int64_t t, uint32_t p);
