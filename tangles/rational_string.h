// The tangle calculator's number helpers: the continued fraction of a
// fraction and the calculator program of a rational tangle.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

// The calculator never asks for more terms than this.
constexpr int kCalcFractionTerms = 19;

// The continued fraction t0 + 1/(t1 + 1/(... + 1/t(n-1))) of alpha/beta
// with an odd number of terms, written to terms (room for
// kCalcFractionTerms); returns n, or 0 after a report ("error" when the
// expansion needs more terms than that).
int FractionExpand(int32_t alpha, int32_t beta, int32_t* terms);

// The rational tangle p/q as a calculator program: the terms from the last
// to the first, each but the last followed by '*', with a final 'z' when
// most terms are negative (they are written negated then); "i" for q = 0.
// Nothing, after a report, for (0, 0) or a fraction FractionExpand cannot
// expand.
std::optional<std::string> rational_to_tcalc_string(int32_t p, int32_t q);
