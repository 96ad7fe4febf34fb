// The `exhibit` command, the exhibit settings it stores, and the small
// device routines that answer with fixed values in this build.
#pragma once

#include <string>

struct ExhibitState {
    bool fullscreen_blocked = false;   // `exhibit fullscreen 0` blocks "go"
    std::string interrupt_action;      // command run when a visitor interrupts
    int interrupt_words = 0;
    std::string restart_action;        // command run when the exhibit restarts
    int restart_words = 0;
    double restart_a = 0, restart_delay = 0;
    int interrupt_armed = 0;           // set by every fired timed command
};
extern ExhibitState exhibit;

void exhibit_interrupt_action(const char* action, int words_after);
void exhibit_restart_action(const char* action, int words_after, double a, double delay);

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
