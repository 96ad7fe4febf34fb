// Small read-only questions about the live knot that utility commands ask.
#pragma once

#include <string>

#include "core/util/vec3.h"

// The point at fractional bead index t: between bead floor(t) and its next
// bead. False, with "!bad bead number of %d" in *error, when the bead index
// lies outside the arena.
bool bead_position_at(Vec3 a, double t, std::string* error);

// Every bead's position becomes its reference position (the previous-position
// array), from which rms_distance_from_reference measures.
void store_reference_positions();
// The square root of the sum over all beads of the squared distance between
// a bead and its reference position; 0 with no beads.
double rms_distance_from_reference();

// Prints the root-mean-square distance between the two halves of a
// two-component link, or complains why it cannot.
void rmsd_components();

void register_rmsd_command();   // rmsd
