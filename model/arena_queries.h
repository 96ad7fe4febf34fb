// Small read-only questions about the live knot that utility commands ask.
#pragma once

#include <string>

#include "core/util/vec3.h"

// The point at fractional bead index t: between bead floor(t) and its next
// bead. False, with "!bad bead number of %d" in *error, when the bead index
// lies outside the arena.
bool bead_position_at(Vec3 a, double t, std::string* error);

// Prints the root-mean-square distance between the two halves of a
// two-component link, or complains why it cannot.
void rmsd_components();

void register_rmsd_command();   // rmsd
