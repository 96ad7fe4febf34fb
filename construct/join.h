// Joining the end beads of open components, and opening a component at a
// bead. These edit the arena's records and bead arrays in place.
#pragma once

// Joins end bead a with end bead b: closes their component when both ends
// belong to one, otherwise brings the two components together (reordering
// and reversing as needed) and merges them.
void swap_beads(int a, int b);

// The body of `join`: the first two argument words, their integer values
// and the argument count.
void join_components(const char* w1, const char* w2, int i1, int i2, int nargs);

// Opens a closed component between the bead and its successor, or splits an
// open one after the bead; count is the caller's argument count.
void cut_component_at(int bead, int count);
