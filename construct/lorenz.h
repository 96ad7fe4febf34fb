// Open curves along trajectories of the Lorenz system, integrated with
// explicit Euler steps, one bead every `skip` steps. The integration state
// lasts for the whole run: each curve goes on where the last one ended.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "core/registry.h"

struct LorenzState {
    double point[3] = {1, 0, 0};   // where the next curve starts (the Lorenz page's start point)
    double sigma = 10.0;
    double b = 2.666666666;
    double r = 28.0;
    double dt = 0.001;
    int32_t skip = 20;             // Euler steps between beads
    double offset[3] = {0, 0, 0};  // subtracted from every bead
    // Ring buffer of the points of the latest beads, for `setback`; empty
    // until `nlorenz buffer N`.
    std::vector<std::array<double, 3>> buffer;
    int32_t write_index = 0;
    int32_t count = 0;             // search trials so far
};
extern LorenzState lorenz;

// One explicit Euler step of the Lorenz system, each new value computed
// from the old ones.
inline void lorenz_euler_step(double* x, double* y, double* z, double sigma, double r, double b, double dt) {
    const double nx = *x + dt * sigma * (*y - *x);
    const double ny = *y + dt * (*x * (r - *z) - *y);
    const double nz = *z + dt * (*x * *y - b * *z);
    *x = nx;
    *y = ny;
    *z = nz;
}

// Writes n beads behind the current beads (the bead count stays) from the
// point (x, y, z), which is left where the trajectory got to.
void lorenz_trace(int32_t n, int32_t skip, double* x, double* y, double* z, double sigma, double r, double b,
                  double dt);
// Runs up to ntrials stretches of nbeads beads (0: as many as the knot has)
// and keeps the first whose ends are closer than tol, as an open component.
void lorenz_search_closed_orbit(int32_t ntrials, int32_t nbeads, int32_t skip, double* x, double* y, double* z,
                                double tol, double sigma, double r, double b, double dt);

void nlorenz_command(COMMAND_ARGS);
