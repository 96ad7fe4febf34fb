// The OSC link: the program is steered by Open Sound Control messages
// through a helper program (dumpOSC, built with the program) that listens
// on a UDP port of this machine and writes one text line per message; the
// link starts it without a shell, reads its output on the main thread while
// the GLUT main loop runs, and runs each complete line as a command line.
// docs/OSC.md tells how a message becomes a line.
#pragma once

#include <sys/types.h>

#include <string>

struct OSCManager {
    pid_t task = -1;             // the running helper, or none
    int pipe = -1;               // reading end of the helper's standard output
    int OSCPort = 0;             // the port handed to the helper at its start
    bool forceRestart = false;
    std::string pathToDumpOSC;   // the helper's program file
    std::string partial;         // text read after the last line feed
};

struct OscState {
    OSCManager* manager = nullptr;   // made by the first `osc` command, kept to the end
    int port = 50002;                // `osc port N`, 2048 or more
    bool running = false;            // a successful `osc start` ... `osc stop`
    std::string line;                // the line being run (at most 333 characters)
    long short_count = 0;            // output lines of 2 characters or fewer
};
extern OscState osc_state;

// The default helper: the installation's "resource/Linux/dumpOSC-ARCH"
// when it is there, else the one built in the build tree's helper folder,
// else the installation's path (so that a failure names it).
std::string default_dumposc_path();
// Hands one output line of the helper to the interpreter: longer than two
// characters it is cut to 333, shown and run; shorter ones are only counted.
void osc_run_line(const std::string& line);
// The helper's output as it arrives: complete lines are run, the rest is
// kept until its line feed comes.
void osc_take_output(const char* data, size_t size);
// The shutdown step: stops the helper when the link runs.
void osc_stop();

void register_osc_command();
