// Drawing the lattice engine's sites: the occupied and the empty sites of
// the display box as points in their colours, at the world coordinates
// where the shown knot's beads lie.
#pragma once

// The scene's extras pass calls it while the `bfacf` extra is on.
void bfacf_draw_lattice_sites();
