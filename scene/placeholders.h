// Stand-ins for the scene-object drawers that the view-extras module owns
// and has not landed yet: the rotor drawing needs its two line drawers.
// When that module lands its own definitions replace these, and this file
// goes.
#pragma once

// The colour from three doubles, then one line strip (closed 0) or line
// loop (closed 1) through the n points of 3 doubles each.
void draw_polyline_rgb(const double* colour, const double* points, int n, int closed);
// One line from a to b.
void draw_segment(const double* a, const double* b);
