// Reordering the components of the live knot.
#pragma once

#include "core/registry.h"

// The body of `swap`: exchanges two components or reorders them all.
void swap_components(char (*words)[kWordSize], const int* ivals, const double* rvals,
                     const unsigned char* kinds, int nargs);
