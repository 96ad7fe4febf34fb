// The knot the drawing benchmarks draw: a (2, 3) torus knot of n beads as
// one closed component, with the parameters at their defaults and no
// graphics.
#pragma once

#include <cmath>

#include "core/messages.h"
#include "core/parameters.h"
#include "model/arena.h"
#include "render/draw.h"

inline void build_torus_knot(int n) {
    channels.graphics = 0;
    param_set_defaults();
    if (arena.bead_capacity < n) allocate_beads(n, 1);
    if (arena.component_capacity < kStartComponents + 2) allocate_components(kStartComponents, 1);
    arena.bead_count = n;
    arena.component_count = 1;
    ComponentRecord& r = arena.components[0];
    r = ComponentRecord{};
    r.first = 0;
    r.last = n - 1;
    r.closed = 1;
    for (int i = 0; i < n; ++i) {
        double t = 2 * M_PI * i / n;
        double rho = 40 + 15 * std::cos(3 * t);
        arena.bead_pos[i][0] = rho * std::cos(2 * t);
        arena.bead_pos[i][1] = rho * std::sin(2 * t);
        arena.bead_pos[i][2] = 15 * std::sin(3 * t);
    }
    relink_component(0);
    draw_state = DrawState{};
}
