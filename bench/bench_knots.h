// The knots the benchmarks run on.
#pragma once

#include <cmath>

#include "core/interpreter.h"
#include "core/messages.h"
#include "core/parameters.h"
#include "dynamics/forces.h"
#include "dynamics/relax.h"
#include "construct/cable.h"
#include "model/arena.h"

// A trefoil of n beads about one unit apart, relaxed for a few steps so that
// its beads sit where the default forces put them.
inline void relaxed_trefoil(int n) {
    param_set_defaults();
    reset_force_defaults();
    params.verbose = 0;
    channels.graphics = 0;
    interp.running = 1;
    if (arena.bead_capacity < n) allocate_beads(n, 1);
    if (arena.component_capacity < 4) allocate_components(10, 1);
    const double R = n / (2 * M_PI * 2.2), r = R * 0.4;
    for (int i = 0; i < n; ++i) {
        const double t = 2 * M_PI * i / n;
        const double w = R + r * std::cos(3 * t);
        arena.bead_pos[i][0] = w * std::cos(2 * t);
        arena.bead_pos[i][1] = w * std::sin(2 * t);
        arena.bead_pos[i][2] = r * std::sin(3 * t);
    }
    arena.bead_count = n;
    make_single_closed_component();
    zero_velocities_and_forces();
    relax.relaxing = 1;
    for (int i = 0; i < 5; ++i) relax_step();
}
