// Capture of program output for the scripting side.
#pragma once

#include <string>
#include <vector>

struct CaptureState {
    unsigned char flag = 0;                 // set while output is being captured
    std::vector<std::vector<std::string>> stack;   // innermost capturer last
    std::string pending;                    // the innermost capturer's open line
    bool reporting_empty = false;           // guards the "capturer is empty" report
};
extern CaptureState capture;

void capture_message(const char* text);
