// Lissajous knots: closed curves whose coordinates are the profile function
// C (cos unless `torus function` chose another) of multiples of one angle.
#pragma once

#include <cstdint>

// (R C(nx t + phix), R C(ny t + phiy), R C(nz t)), R = `R-torus`. count is
// the number of arguments given: at least 3; n is read only when it is 6 or
// more, else `N-torus` beads.
void construct_lissajous(int32_t nx, int32_t ny, int32_t nz, int32_t n, int count, double phix,
                         double phiy);
// (R C(a t + phix), R C(b t + phiy), R/2 (C(c t + phiz) + C(d t))); at least
// 4 arguments, n read only with 8 or more.
void construct_lissajous2(int32_t a, int32_t b, int32_t c, int32_t d, int32_t n, int count,
                          double phix, double phiy, double phiz);
