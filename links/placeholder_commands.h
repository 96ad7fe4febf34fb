// Links to other programs that exist only as placeholders (`python`,
// `video`, the run loop of `idle runloop`), and the look at the process
// environment that the developer `test` command logs.
#pragma once

#include <string>
#include <vector>

// "gumby1022: would do a `N' somehow" on standard output; no idle
// behaviour is installed.
void gumby_log(int n);
// The names of the process environment's variables, in its own order.
std::vector<std::string> environment_variable_names();
// Writes every variable's name (never its value, which may be a token or a
// secret) to the system log, then stores the kernel's major and minor
// version numbers; 0 and 0 when they cannot be told.
void print_environment(int* major, int* minor);

// Registers `python` and `video`, and fills the run-loop slot of `idle`.
void register_python_command();
void register_video_command();
// Whether a video recording is running, as the shutdown asks before it
// closes one: the placeholder `video` never starts one.
bool video_recording_active();
