// Links of many round rings and random closed polygons: a closed necklace of
// interlocked rings (`chain`), fibres of the Hopf fibration (`hopf`), and a
// polygon whose edges are the spikes of a random hedgehog (`hedgehog`).
#pragma once

#include <cstdint>

#include "core/registry.h"

struct ChainState {
    bool warned_non_integral = false;   // the half-twist warning comes once per run
    // The tilt in degrees that the Construction page's chains add to the
    // first ring's: none, so the page builds what `chain N K T` builds.
    double panel_angle = 0.0;
};
extern ChainState chain_state;

// A closed necklace of n rings of m beads each, their centres on the circle
// of radius `D-chain`, turned along the necklace by h half-twists; count is
// the caller's argument count (0: 12 rings of 9 beads; 4: angle, in
// degrees, tilts the first ring).
void construct_chain(int32_t n, int32_t m, int count, double h, double angle);
// Appends a closed ring of m beads of that radius about the unit axis
// through centre, linking its beads itself; the caller announces the change.
void construct_ring(const double centre[3], const double axis[3], int32_t m, double radius);

// count 2: the Hopf fibre over the point (theta, phi) of the 2-sphere, in
// degrees; count 3: over the direction (a, b, c); 0 or 1: one fibre for
// every bead of the current knot, over the bead's direction from the origin.
void construct_hopf_fibre(int count, double a, double b, double c);

// A closed polygon of 2 (n div 2) edges of length L (count 0: n = `N-torus`;
// count 0 or 1: L = 1).
void construct_hedgehog(int32_t n, int count, double L);

void chain_command(COMMAND_ARGS);
void hopf_command(COMMAND_ARGS);
void hedgehog_command(COMMAND_ARGS);
