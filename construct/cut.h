// Cutting edges out of the live knot, chosen by length, index, regions of
// space or a plane sweep, so that components fall apart into open arcs. The
// cut mode and the work knot live in CutReapState (construct/reap.h).
#pragma once

#include "construct/reap.h"
#include "core/registry.h"

// The body of `cut`: the argument words and values as the handler has them.
void cut_edges(char (*words)[kWordSize], const int* ivals, const double* rvals,
               const unsigned char* kinds, int nargs);

// Sets the cut mode by its name in the mode word table; an unknown name is
// reported and changes nothing.
void set_cut_mode(const char* name);

// The name `cut mode` prints for a mode number.
const char* cut_mode_name(int mode);
