// Energy models: the knot's energy is what the selected model computes
// from the arena, one real number that `energy` prints, the on-screen
// energy text shows, the save's energy gate and `until energy` compare, and
// the data recorder keeps as field e. None of the models changes the knot.
//
// Models that walk the ring links of every bead (MDold, symm, length, eek,
// cubic, maxmin) count an open component's closing gap as a cylinder; those
// that go through the cylinder iterators (MD, MDnorm, MDhu, angle, turn) do
// not.
#pragma once

#include <string>

using EnergyModel = double (*)();

struct EnergyState {
    EnergyModel model = nullptr;            // MD until `energy model` picks another
    std::string format = "E = %f";          // holds exactly one real conversion
    double coefficients[4] = {0, 0, 0, 0};  // c1 .. c4 of angMD and lengthMD
    bool turn_reported = false;             // the turn model told that it sets `bangle`
};
extern EnergyState energy_state;

// The energy by the selected model, and a value in the energy format.
double current_energy();
std::string energy_text(double value);

// The models of the table of `energy model`.
double energy_md();
double energy_mdnorm();
double energy_mdold();
double energy_mdhu();
double energy_shortest();
double energy_size();
double energy_nbeads();
double energy_ncomps();
double energy_symm();
double energy_tsymm();
double energy_maxmin();
double energy_angle();
double energy_turn();
double energy_length();
double energy_ropelength();
double energy_eek();
double energy_cubic();
double energy_ang_md();
double energy_length_md();
// MDnorm's reference value r(n) for n beads: the MD energy of a regular
// n-gon for small n, fitted curves beyond.
double mdnorm_reference(int n);

// Plain walks over every pair, one pair at a time, that the fast forms of
// MD and symm must agree with.
double energy_md_reference();
double energy_symm_reference();

// Registers `energy` and `distance,dist`, and hands the selected model to
// the save's energy gate and to `until energy`.
void register_energy_commands();
