// Operations that change the number of beads while keeping the shape:
// Bezier refinement, splitting cylinders with renumbering, collapsing nearly
// straight beads with compaction, and glue clusters that tie beads of
// different places to one point.
#pragma once

#include <cstdint>

#include "core/registry.h"

// What refinement needs of the relaxation above this layer: the moves its
// safe-move test refused in the last step (`split stuck` and `split
// smaxaccel` act only after refusals). The relaxation fills the slot; empty,
// no move was refused.
struct RefineHooks {
    int (*refused_move_count)() = nullptr;
};
extern RefineHooks refine_hooks;

void refine_by_factor(int factor, int argument_count);
// The body of `refine`.
void refine_command(COMMAND_ARGS);

// The body of `split`: W the first word, I2 and I3 the integer values of the
// second and third argument, N the argument count, R1 the first real value.
void split_cylinders(const char* word, int i2, int i3, int nargs, double r1);
// Inserts k beads, evenly spaced, into the cylinder from bead i to bead j,
// writing them at indices a ... a + k - 1 and linking them in.
void insert_beads(int i, int j, int k, int a);
// Renumbers the beads in link order so that components are contiguous again.
void montonize();

void collapse_beads(int nargs, double limit);

// Resolves F<n>, L<n> and M<n> to the first, last or middle bead of
// component n; any other word leaves out alone. False after reporting a bad
// component number.
bool parse_bead_reference(int* out, const char* word);
bool glue_pair(const char* word, int a, int b, int nargs);
void glue_auto(const char* threshold);
// The body of `glue`.
void glue_command(const char* w1, const char* w2, int i1, int i2, int nargs);
