// Frame loops: a command line run once for each number of a range, with the
// number filled into it, between a begin and an end command.
#pragma once

#include <deque>
#include <string>

// In each text, "-" alone stands for none.
struct FrameSettings {
    std::string abort_file = "abort-frame";   // the loop stops once this file is found
    std::string command = "-";                // the per-frame command line
    std::string begin_command = "-";
    std::string end_command = "-";
    bool verbose = false;                     // announce each frame (with `verbose` on)
    int percent_count = 0;                    // '%' characters of command, at loop start
};

struct FrameState {
    std::deque<FrameSettings> frame_stack;    // front: the current settings
    bool frame_running = false;
    int frame_number = 0;                     // the frame being run, or last run
};
extern FrameState frames;

constexpr int kFrameLineSize = 304;           // the expanded line, terminator included

void frame_loop(int start, int end, int step);
void frame_push();
void frame_pop();
void frame_reset();

void register_frame();
