// JavaView models (".jvx") of the knot: one geometry per shown tube
// component (its vertices and quad faces), per cylinder (cut along its
// length into steps of about 0.9) and per bead (an icosahedron), in that
// order, as the drawing mode shows them.
#pragma once

#include <cstdio>

// The body of `jvxout`: FILE the first argument word, COUNT the number of
// argument words.
void jvx_export(const char* file, int count);
// The faces, edges, box and centre that close every geometry's face set.
void jvx_write_faceset_tail(FILE* out, const double* rgb, const double* p, const double* q);
