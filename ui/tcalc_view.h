// The tangle calculator's view in the view window (interaction mode 4).
#pragma once

struct Tangle;

// The display callback of mode 4: the stack in a grid, each cell labelled
// with the tangle's place from the top.
void tangle_calc_display_function();
// One tangle: straight cylinders for its links and a sphere per bead, fitted
// into the current viewport, and its label as rich text.
void tangle_draw(Tangle* t, const char* label);

// Makes the calculator view mode 4's display callback.
void register_tcalc_view();
