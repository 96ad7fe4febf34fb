// Lines that other programs send (peers over the notification bus, the OSC
// helper) and their delivery on the main thread while the GLUT main loop
// runs.
#pragma once

#include <string>

// What every link's received lines pass through.
constexpr const char* kLinkedLineSource = "a line from another program";

// Runs one received line: under the refusals of outside lines
// (core/outside_lines.h), or as a typed line when the user started the
// program with -trustlinks. The status is the interpreter's; the links
// ignore it.
int run_linked_line(const std::string& line);

// Functions the GLUT main loop calls every few milliseconds, on the main
// thread, between its other events; nothing calls them while the main loop
// has not started (the standard-input loop, -stdin), so links deliver
// nothing there. Adding a function twice keeps one entry.
void add_main_loop_poll(void (*poll)());
void remove_main_loop_poll(void (*poll)());
