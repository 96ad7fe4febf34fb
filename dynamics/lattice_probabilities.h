// Numeric companions of the lattice sampler: the length-indexed move
// probabilities of the length-dependent method, the built-in table of known
// fugacities by knot type and length, and the screened-interaction energy
// of a lattice knot with its three parameters.
#pragma once

#include <string>

#include "dynamics/lattice_knot.h"

// Rows of the length-indexed table the engine builds.
constexpr int32_t kQTableRows = 16008;
// The entry of an unknown fugacity.
constexpr double kUnknownFugacity = 108.0;

// Fills the knot's table of S rows for fugacity z and exponent q: for every
// length n from 4 to S - 1, with e = q - 1,
//   p(-2) = (n-2)^e / ((n-2)^e + 3 z^2 n^e), p(+2) = z^2 (n+2)^e / (n^e + 3 z^2 (n+2)^e),
//   p(0) = (p(-2) + p(+2)) / 2,
// so that p(+2)(n) n^e = z^2 (n+2)^e p(-2)(n+2); rows 0 to 3 stay zero.
// With verbose the line "*** initializing q_prob ..." goes to standard output.
void init_q_probs(LatticeKnot& knot, int32_t S, bool verbose, double z, double q);

// The known fugacity of a knot type (at most five characters, one trailing
// "s" dropped) at one of the table's lengths. False for an unknown length,
// name or entry; an unknown entry still stores 108.0.
bool zvalue_lookup(int length, const char* name, double* z);
// "%d " for every length at which the knot type's fugacity is known.
std::string zvalue_lengths(const char* name);

struct LatticeEnergyParams {
    double A = 0.01;
    double kappa = 0.32;
    double nu = -0.26;
};
extern LatticeEnergyParams lattice_energy;
void energy_set_A(double v);
void energy_set_kappa(double v);
void energy_set_nu(double v);
// "A = %f, kappa = %f, nu = %f".
std::string energy_params_text();
// The screened energy of the first component: over its site pairs (i, j)
// with i + 2 <= j <= n - 2, A exp(-kappa d) / d, plus nu when d = 1 (d the
// lattice distance). "A = ..., E = %f\n"; empty for a null knot.
std::string lattice_energy_text(const LatticeKnot* knot);
double lattice_screened_energy(const LatticeKnot& knot);
