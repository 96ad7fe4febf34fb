// Torus knots and links, their profile functions and the enumeration of
// (p, q) pairs by crossing number.
#pragma once

#include <cstdint>

using WaveFunction = double (*)(double);

// The profile pair: C and S give the point on the tube's cross-section for
// the angle around the tube. Shared with the Lissajous knots, which run
// every coordinate through C.
struct TorusProfile {
    WaveFunction C;
    WaveFunction S;
};
extern TorusProfile torus_profile;

// Triangle and square waves in phase with cos and sin, and triangle waves
// of the squared argument; all in [-1, 1].
double tri_cos(double x);
double tri_sin(double x);
double square_cos(double x);
double square_sin(double x);
double chirp_tri_cos(double x);
double chirp_tri_sin(double x);

// 0 (cos, sin), 1 triangle, 2 square, 3 chirped triangle waves; any other
// value is reported and keeps the pair.
void set_torus_wave_functions(int k);
void reset_torus_profile();

// The pair of enumeration index >= 2: pairs 2 <= p <= q ordered by the
// crossing number min(p(q - 1), q(p - 1)), then by p, then by q; index 2 is
// (2, 2). False for an index below 2.
bool torus_pair_of_index(int64_t index, int64_t* p, int64_t* q);

// The `torus` command's arguments as given: the first word, the first three
// integers, the argument count and the reals of arguments 4 to 7. Callers
// outside the command pass a count of 3 so that R, d, phi and rot come from
// the parameters.
void construct_torus_knot(const char* word, int32_t p, int32_t q, int32_t n, int count, double R,
                          double d, double phi, double rot);
// Empties the arena and builds the pair of the index with the automatic
// bead count, quietly (`panic` is kept); an index below 1 is a random pair.
// p_out and q_out may be null.
void construct_nth_torus_knot(int32_t index, int32_t* p_out, int32_t* q_out);
