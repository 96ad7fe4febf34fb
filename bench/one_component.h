// The benchmarks' knots: the first n beads of the arena made one closed
// component, once their positions are written.
#pragma once

#include "model/arena.h"

inline void make_one_closed_component(int n) {
    arena.bead_count = n;
    arena.component_count = 1;
    arena.components[0].first = 0;
    arena.components[0].last = n - 1;
    arena.components[0].closed = 1;
    relink_all_components();
}
