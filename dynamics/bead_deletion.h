// Removing single beads from the arena without letting the knot pass
// through itself, and the bead weights that the removal carries along.
#pragma once

#include "dynamics/bead_weights.h"

// The first component whose last bead is b or beyond; 0 when none is.
int comp_of_bead(int b);
// 1 when bead b was removed, 0 when refused: out of range, a component too
// small to lose a bead, a tangle-holder bead, or (without force) a removal
// that the slide test finds unsafe.
int delete_bead(int b, int force);
int remove_bead(int b);
// Whether bead b of component c can slide safely to the midpoint of its
// neighbours; on success it is left where the walk ended.
int slide_bead_to_midpoint(int b, int c);
