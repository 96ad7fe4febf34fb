// Random test objects: closed polygons with vertices uniform in a box or an
// ellipsoid, freely jointed chains, self-avoiding walks with normally
// distributed steps, random braid words and random tangle expressions.
// Every draw comes from the program's one random stream, so `seed N`
// repeats each of them exactly.
#pragma once

#include <cstdint>

#include "core/registry.h"

// How often the drawing hint has been shown: once after a uniform polygon,
// three times after a chain, and only with graphics and smooth tubes.
struct RandomKnotState {
    int uniform_hints = 0;
    int chain_hints = 0;
};
extern RandomKnotState random_knots;

// Closed polygon of n vertices drawn in the box lo..hi (per axis), or in the
// ellipsoid inscribed in it; false after reporting.
bool random_uniform_knot(int32_t n, const double lo[3], const double hi[3], bool ellipsoid);
// Open chain of n beads, consecutive beads `step` apart in random directions.
bool random_chain_walk(int32_t n, double step);
// Replaces the knot by a self-avoiding open walk of up to n beads whose step
// lengths are normal (mean, sigma); each bead gets attempts + 1 tries.
void random_gaussian_walk(int32_t n, double mean, double sigma, int32_t attempts);
// Adds one bead to the walk that ends the arena; false (removing it again)
// when no try passed the safe-move test.
bool gaussian_walk_add_bead(int32_t attempts, double mean, double sigma);

// random tangle | braid [NSTRINGS [NGENS]] | gaussian [N [MEAN [SIGMA [ATTEMPTS]]]]
//      | test [N] | uniform ... | euniform ... | chain [N [L]]
void random_command(COMMAND_ARGS);
