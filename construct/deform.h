// Morphing the live knot: a shape is stored, and the knot is then moved
// towards it (or from it) frame by frame, or set to a blend of the two.
#pragma once

#include <vector>

struct DeformState {
    // The stored shape, three coordinates per bead. It lives in a buffer of
    // its own so that relaxation steps, change notifications and arena
    // growth between `deform store` and `deform go` cannot touch it.
    std::vector<double> stored;
    int stored_count = 0;   // beads in the stored shape
    int stored_components = 0;   // components the arena had when it was stored
    int twist_fixing = 0;   // report the tube twist of every frame
};
extern DeformState deform_state;

// The body of `deform`: the first two words, the integer values of the
// second and third arguments, the argument count and the real value of the
// third argument.
void deform_knot(const char* w1, const char* w2, int s, int t, int count, double r);
