// Tangle enumeration: rational tangles listed as fractions p/q in a fixed
// order of increasing crossing number, so that a caller can page through
// them n at a time after skipping the first k.
//
// Level 0 holds 0/1 and 1/0, level 1 holds 1/1 and -1/1; level c >= 2 holds,
// for every composition of c whose first part is not 1 (in the order
// described at tzoo_compositions), the fraction of that composition in the
// four forms p/q, -p/q, q/p, -q/p.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct TangleFraction {
    int32_t p = 0;
    int32_t q = 0;
};

// The n fractions (1 <= n <= 102) at positions k, k + 1, ..., k + n - 1 of
// the order, counting from 0. False, with an empty list and the error text
// "invalid arguments", for n outside 1 ... 102, a negative k, or a k whose
// window lies at a level too large to enumerate.
bool tzoo_generate(int n, int64_t k, std::vector<TangleFraction>* result);
// The text of the last refusal; empty until the first one.
std::string tzoo_last_error();
