// Capture of program output for the scripting side: while the routing flag
// is set, message_out hands every text to capture_message instead of the
// screen, and the text lands in the innermost buffer of the capture stack.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

// What a capture keeps at most. A command may print without end (a long
// `go` with reports, a loop); past either limit the rest is dropped and the
// buffer remembers that it was.
constexpr size_t kCaptureLineLimit = 100000;
constexpr size_t kCaptureByteLimit = 16u << 20;

// The output collected by one capture, owned by the call that pushed it.
struct CaptureBuffer {
    std::vector<std::string> lines;   // completed lines, each with its line feed
    std::string pending;              // text since the last completed line
    size_t line_limit = kCaptureLineLimit;   // 1 for captures that want the first line only
    size_t bytes = 0;                 // held in lines and pending
    bool dropped = false;             // output arrived after a limit was reached
};

struct CaptureState {
    unsigned char flag = 0;              // routing flag: set while a buffer is stacked
    std::vector<CaptureBuffer*> stack;   // innermost capturer last
    bool reporting_empty = false;        // guards the "capturer is empty" report
};
extern CaptureState capture;

// With a buffer, pushes it and sets the routing flag; with none, pops the
// innermost buffer ("nothing to pop!" on an empty stack). The flag stays set
// while any buffer is still stacked, so an outer capture keeps receiving
// output after an inner one ends.
void capture_stack_push_pop(CaptureBuffer* buffer);
void capture_message(const char* text);
