// Spools: a long random curve of unit edges wound round and round the z
// axis inside the shell between a cylinder of radius r and a sphere of
// radius R, like thread on a spool; dense, highly knotted test material.
#pragma once

#include <cstdint>

#include "core/registry.h"

struct SpoolState {
    int32_t closed = 1;   // spools are built closed (1) or open (0)
};
extern SpoolState spool_state;

// Writes n positions into P, each a unit step from the one before that
// turns on round the axis while its distance from the axis and its height
// wander by up to h; false after reporting the first step that cannot be
// made.
bool spool_solve(int32_t n, double (*P)[3], double R, double r, double h);

// spool closed [VALUE|toggle] | spool [N [R [r [h]]]]
void spool_command(COMMAND_ARGS);
