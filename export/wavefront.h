// Wave fronts: an animated view extra of drawing-mode letter w. Every drawn
// frame starts a circular wave at a bead of the knot, the source stepping
// along the knot from frame to frame, and every wave grows at a fixed speed
// from where it started, like ripples from a source running along the knot.
// The circles face the viewer or lie parallel to the xy-plane, take a fixed
// or a cycling colour, and can be blended additively.
#pragma once

#include <cstdint>
#include <vector>

struct WaveFront {
    double centre[3] = {0, 0, 0};   // the bead's position when the wave started
    double rgb[3] = {0, 0, 0};
    double start_time = 0;          // run-clock seconds
    int32_t alive = 0;              // non-zero: the slot holds a wave
};

struct WaveFrontSettings {
    int32_t count = 0;              // slots; 0 draws nothing (kept by the reset)
    std::vector<WaveFront> waves;
    int32_t segments = 102;         // points of the circle, 3 ... 1022
    double start_angle = 90.0;      // degrees, of the circle's first point
    double speed = 5.0;             // radius growth, knot units per second
    int32_t skip = 1;               // beads between successive sources
    int32_t start_bead = 0;         // the first source after a restart
    bool running = false;           // clear: the next emission restarts
    int32_t blending = 0;           // non-zero: additive blending
    double rgb[3] = {1.0, 0.5, 0.0};
    int32_t rotate = 1;             // non-zero: circles face the viewer
    int32_t colour_mode = 0;        // 1: new waves take the cycling colour
    double cmode[4] = {33.33, 1.0, 1.0, 0.0};
    unsigned circle_list = 0;       // display list of the unit circle
    bool list_built = false;
    int32_t slot_cursor = 0, bead_cursor = 0;
    int32_t seen_beads = -1, seen_count = -1;   // a change of either restarts
    double facing[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    int32_t unknown_notes = 0;      // notes given for unknown options
};
extern WaveFrontSettings wave_fronts;

// The reset values of the settings (the slots stay as they are).
void wavefront_defaults();
// Starts one wave at time NOW at the next source bead.
void wavefront_emit(double now);
// Drawing-mode letter w, once per drawn frame.
void wavefront_draw();

void register_wavefront_commands();   // wavefront, wave; fills the display pass's slot
