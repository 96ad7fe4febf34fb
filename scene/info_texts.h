// The information line: the measured values that the extras word selects
// (energy, average crossing number and writhe, radius of gyration, edge
// length ratios, frames and iterations per second, the view's Euler
// angles, the backdrop and two free lines), drawn as one line from `ipos`
// after the scene, joined by ", ". The same pass shows the `string` texts
// and ends the unlit stretch the extras pass began.
#pragma once

#include <optional>
#include <string>

constexpr int kRateSamples = 54;      // samples a rate is averaged over
constexpr int kRateWarmUp = 58;       // calls that show "stabilizing"
constexpr int kRateAveraging = 556;   // milliseconds between averages

// Frames (or iterations) per second over a ring of samples.
struct RateMeter {
    double samples[kRateSamples] = {};
    int index = 0;
    double previous_time = 0;    // run clock, whole milliseconds
    double averaged_at = 0;
    double average = 0;
    int calls = 0;
    double previous_count = 0;   // iterations at the previous call
};

struct InfoLine {
    bool at_line_start = true;
    double energy = 0;
    bool energy_stale = true;    // set by frames that drew a changed knot
    std::optional<std::string> extra[2];   // the zoo view's lines
    RateMeter fps, ips;
};
extern InfoLine info_line;

// One call of a meter at time T (milliseconds): a new sample when the time
// moved, 1000 per millisecond step for frames or 1000 times the growth of
// COUNT for iterations (COUNT null for frames); a new average at most every
// 556 ms. The text: "stabilizing" for the first 58 calls, then FORMAT with
// the average.
std::string rate_meter_tick(RateMeter& meter, double t, const double* count, const char* format);

// The information line, then the visible `string` texts; at the end the
// extras' lighting is popped whatever else happened.
void draw_info_texts();
// 0 clears both extra lines, 1 sets the first, 2 the second.
void set_info_text_lines(int which, const char* text);
// The frame-rate meter starts its ring afresh (typed commands, view drags)
// or its warm-up (a press in the control panel).
void info_reset_frame_counter();
void info_restart_warm_up();
