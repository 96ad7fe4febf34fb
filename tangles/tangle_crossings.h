// The crossing number of the rational knot or link N(p/q).
#pragma once

#include <cstdint>

// The sum of the terms of the continued fraction of |p|/|q|: 0 for the
// unknot N(1/1) and whenever p or q is 0 (with "!Nxings (0, 0) called" for
// both), |p| for q = +-1.
int32_t Nxings_tangle(int32_t p, int32_t q);
