// Knots for the benchmarks: random walks, and knots relaxed the way the
// program relaxes them.
#pragma once

#include <cmath>
#include <vector>

#include "core/interpreter.h"
#include "core/messages.h"
#include "core/parameters.h"
#include "core/util/random.h"
#include "dynamics/forces.h"
#include "dynamics/relax.h"
#include "model/arena.h"

// Makes the n beads written into the arena one closed component.
inline void close_single_component(int n) {
    arena.bead_count = n;
    arena.component_count = 1;
    arena.components[0].first = 0;
    arena.components[0].last = n - 1;
    arena.components[0].closed = 1;
    relink_all_components();
}

// Room for n beads in one closed component, the parameters at their defaults.
inline void one_closed_component(int n) {
    param_set_defaults();
    if (arena.bead_capacity < n + 10) allocate_beads(n + 10, 1);
    if (arena.component_capacity < 4) allocate_components(4, 1);
    close_single_component(n);
}

// A closed Gaussian random polygon of n beads: Gaussian steps less their
// mean, so that the walk closes (a Brownian bridge, whose z-projection has
// about (3/16) n ln n crossings), from the generator seeded with SEED.
inline void closed_gaussian_polygon_seeded(int n, int seed) {
    one_closed_component(n);
    sRand(seed);
    std::vector<double> steps(3 * static_cast<size_t>(n));
    double mean[3] = {0, 0, 0};
    for (int i = 0; i < n; ++i)
        for (int k = 0; k < 3; ++k) mean[k] += steps[3 * i + k] = random_normal();
    for (double& m : mean) m /= n;
    double p[3] = {0, 0, 0};
    for (int i = 0; i < n; ++i)
        for (int k = 0; k < 3; ++k) {
            arena.bead_pos[i][k] = p[k];
            p[k] += steps[3 * i + k] - mean[k];
        }
}
inline void closed_gaussian_polygon(int n) { closed_gaussian_polygon_seeded(n, 11); }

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
    close_single_component(n);
    zero_velocities_and_forces();
    relax.relaxing = 1;
    for (int i = 0; i < 5; ++i) relax_step();
}

