// Demo mode: numbered demo scripts (demo0.yws, demo1.yws ...) played in a
// random order, each with a weight, a recently played demo held back for a
// while, and a log of when the show started and ended and how often each
// demo ran.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/registry.h"

struct DemoRecord {
    double weight = 1.0;   // the chance that a draw of this demo is accepted
    int32_t lag = 0;       // drawn only while below 1
    int32_t order = 0;     // the draw counter when it was last drawn
    int32_t calls = 0;     // how often it was drawn
    std::string label;     // shown in reports; empty until set
};

struct DemoState {
    // demo_count + 1 records once `demo Ndemos` ran, empty before. The spare
    // last record has weight 0: it absorbs the draw of index demo_count.
    std::vector<DemoRecord> table;
    int32_t demo_count = 0;
    int32_t demo_lag = 0;        // how many later draws a drawn demo sits out
    int32_t demo_calls = 0;      // draws so far
    double exhibit_log_start = 0;   // run-clock seconds of the opening record
    bool windows_done = false;   // the tool windows were closed or iconified
};
extern DemoState demos;

// Draws the next demo and returns its index; -1 (after reporting) when there
// are no demos or none can be drawn.
int demo_pick();
// Cancels the pending demo commands and queues demo K's script.
void demo_play(int k);
// Writes the log's opening record, or the closing record with the statistics.
void exhibit_log(bool opening);
// The shutdown's part: the closing record, in exhibit mode.
void close_exhibit_log();

// Registered first by register_timed_commands.
void demo_command(COMMAND_ARGS);
void register_demo_command();
