// The `exhibit` command, the exhibit settings it stores, and the small
// device routines that answer with fixed values in this build.
#pragma once

#include <string>

struct ExhibitState {
    bool fullscreen_blocked = false;   // `exhibit fullscreen 0` blocks "go"
    std::string interrupt_command;     // run when a visitor moves the mouse; empty: none
    std::string restart_command;       // command run when the exhibit restarts
    double restart_first = 45.0;
    double restart_delay = 5.0;
    int interrupt_armed = 0;           // set by every fired timed command
};
extern ExhibitState exhibit;

// With COUNT 1, stores COMMAND and lets a mouse movement over the view
// window run it; with any other count, the current window stops watching
// the mouse.
void exhibit_interrupt_action(const char* command, int count);
// The view window's passive-motion callback: runs the interrupt command
// once after each timer firing, but not in the first two seconds.
void exhibit_interrupt_motion(int x, int y);
void exhibit_restart_action(const char* command, int count, double first, double delay);

// Long operations poll this; nothing can request an interrupt in this build.
int user_interrupt_requested();
// The external measuring device: both channels read 0.
void read_device_channels(double* first, double* second);
// The developer `test` command's device report.
void report_device_channels();
// Called around every fired timed command in exhibit mode (and after each
// relaxation step); both do nothing.
void exhibit_before_timed_command();
void exhibit_after_timed_command();

void register_exhibit_commands();   // abcd, exhibit
