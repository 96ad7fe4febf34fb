// Per-component drawing: with the display function switched to it (`dfunc
// new`, or `mode LETTERS C1 C2`), every component is drawn by its own
// draw-mode letters: b spheres, B display-list beads, c cylinders of the
// component's radius, s smooth tube, x trough. A trough is a tube whose
// cross section is a profile taken from an earlier knot (`trough xsect`),
// swept with its own frame and drawn straight through OpenGL.
#pragma once

#include <vector>

#include "render/tube.h"

struct TroughState {
    std::vector<TubePoint> profile;   // x and y used, scaled by 0.1 at install
    int open = 0;                     // the profile's knot was open
};
extern TroughState trough;

// The scene slot of per-component drawing.
void draw_all_component_modes();
void draw_component_modes(int component);
void draw_component_cylinders(int component);
// style 1: smooth tube, 2: trough, of the current component.
void draw_smooth_tubes(int style);
// `trough xsect`: the current knot becomes the trough's profile.
void install_trough_cross_section();

void register_trough_command();   // trough
