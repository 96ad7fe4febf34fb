// Radius programs of the smooth tube: a small postfix stack language,
// given as the words after `surface radfunction`, compiled once into a list
// of steps and run at every ring, so that the radius may follow the path
// angle, the radius parameters and the clock. Beside it, a per-bead colour
// table that the tube applies while a program runs.
//
// Compiling simulates the run-time depth of the 16-value stack, so a
// compiled program never under- or overflows when it runs; any error drops
// the whole program and the tube falls back to the parameter-driven radius.
#pragma once

#include <array>
#include <vector>

#include "core/registry.h"

struct RadiusStep {
    int op = 0;                       // index into the token table, or a push
    const double* variable = nullptr; // live value read by a variable push
    double value = 0;                 // constant of a constant push
};

struct RadiusProgramState {
    std::vector<RadiusStep> steps;    // in compile order
    int mode = 0;                     // 1 while a compiled program exists
    int depth = -1;                   // stack top while compiling (-1: empty)
    bool underflow = false, overflow = false;
    double vcn_copy = 0;              // the `vcn` token reads this copy
    double clock = 0;                 // the `T` token: sampled once per pass
    double stack[16] = {};
    // One RGB triple per bead slot, made by the first `surface colour`; a
    // red component of -1 marks an unset entry.
    std::vector<std::array<double, 3>> bead_colours;
};
extern RadiusProgramState radius_program;

// Appends the step for one token; false after reporting, with the whole
// program dropped.
bool radfunction_compile_token(const char* word);
// Runs the program into *radius; false when none is active.
bool radfunction_run(double* radius);
// The colour of a bead while a program runs; null when the bead has none.
const double* radfunction_bead_colour(int bead);
// Takes the clock the `T` token reads; the display pass calls it first.
void radfunction_take_time();

void radfunction_clear_program();
// With free set the colour table goes too, else every entry is unset.
void radfunction_cache_reset(int free);

// The body of `surface,surf`.
void surface_options(COMMAND_ARGS);
