// Orb records, one colour cycle per bead slot, and the orbit
// demonstration, which turns the knot into a two-bead line whose ends move
// round the origin like two planets.
#pragma once

#include <vector>

struct OrbRecord {
    double hi = 3.0, lo = 5.0, in = 0.3, out = 1.02;   // seconds high, low, rising, falling
    double cycle = 9.32;                               // hi + lo + in + out
    double age = 0;
    double high_colour[3] = {1, 1, 1}, low_colour[3] = {0, 0, 0};
};

struct OrbState {
    std::vector<OrbRecord> records;   // one per bead slot of the arena
    double start = 0;                 // run-clock seconds when they were made
    double size[3] = {0.07, 0.035, 50};
};
extern OrbState orbs;

struct OrbitState {
    double RV = 0, TV = 0, RE = 0, TE = 0;   // radius and period of the two bodies
    double SR = 0, ST = 0;                   // radius scale, seconds of one period
    double start = 0;
    bool set = false, scaled = false;
};
extern OrbitState orbit;

// The records made afresh for the arena's bead capacity.
void orbs_make();
// The colour of bead B's orb at run-clock time T.
void orb_colour(int bead, double t, double* rgb);

void register_orb_commands();   // orbit, orb
