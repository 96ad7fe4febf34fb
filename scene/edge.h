// `edge`: bead coordinates and edge lengths of a one-component knot for
// scripts; and two immediate-mode line drawers.
#pragma once

// The colour from three doubles, then one line strip (closed 0) or line
// loop (closed 1) through the n points of 3 doubles each.
void draw_polyline_rgb(const double* colour, const double* points, int n, int closed);
// One line from a to b.
void draw_segment(const double* a, const double* b);

void register_edge_command();   // edge
