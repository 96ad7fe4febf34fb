// The value plot: a small running graph over the view window. A computation
// hands in values one by one; the most recent ones are kept in a ring and
// drawn as a line strip (or points) above a pair of axes, in window pixels,
// by the overlay pass of the text objects.
#pragma once

#include <vector>

struct PlotState {
    bool on = false;
    std::vector<double> buffer;   // empty until `plot numvalues`
    int capacity = 0;
    long count = 0;               // values added
    long oldest = 0;              // values overwritten
    double origin_x = 25, origin_y = 25;   // overlay pixels
    double scale = 1.0;           // vertical
    bool points = false;          // points instead of a line strip
};
extern PlotState plot_state;

// Stores |v| in the ring (nothing without a buffer).
void plot_add_value(double v);
// `reset`: off and empty (the buffer stays).
void plot_reset();
// Draws the axes and the ring, oldest value first.
void plot_draw();
// The value drawn at position i (0 to capacity - 1).
double plot_value_at(int i);

void register_plot_command();    // plot
void register_while_command();   // while, do
