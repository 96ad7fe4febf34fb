// Joining the end beads of open components, and opening a component at a
// bead. These edit the arena's records and bead arrays in place.
#pragma once

#include <utility>
#include <vector>

// Joins end bead a with end bead b: closes their component when both ends
// belong to one, otherwise brings the two components together (reordering
// and reversing as needed) and merges them.
void swap_beads(int a, int b);

// Joins open components end to end by bead index, wherever the ends lie:
// each pair {a, b} makes end bead a and end bead b neighbours. The
// components so chained become one, which runs along the component of the
// first listed bead of the chain, leaving it at that bead: a ring (closed)
// begins with that component, an open chain at its free end. The joined
// components come first, in the order their chains are first listed;
// components in no pair follow in their own order. Every bead keeps what it
// carries. False after a report, changing nothing, when a bead is not an
// end of an open component of two or more beads, or an end is paired twice.
bool join_end_pairs(const std::vector<std::pair<int, int>>& pairs);

// The body of `join`: the first two argument words, their integer values
// and the argument count.
void join_components(const char* w1, const char* w2, int i1, int i2, int nargs);

// Opens a closed component between the bead and its successor, or splits an
// open one after the bead; count is the caller's argument count.
void cut_component_at(int bead, int count);
