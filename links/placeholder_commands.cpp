/*
 * Answers the `python` and `video` commands with a fixed complaint, gives `idle` a run loop that
 * just prints its number, and reports variable names and the kernel version.
 */
#include "links/placeholder_commands.h"

#include <sys/utsname.h>
#include <syslog.h>

#include <cstdio>
#include <cstdlib>

#include "core/messages.h"
#include "core/registry.h"
#include "ui/interaction.h"

extern char** environ;

void gumby_log(int n) {
    printf("gumby1022: would do a `%d' somehow\n", n);
    fflush(stdout);
}

std::vector<std::string> environment_variable_names() {
    std::vector<std::string> names;
    for (char** e = environ; e && *e; ++e) {
        const std::string entry = *e;
        // An entry without `=` is kept whole: find gives npos, and substr then runs to the end of
        // the text.
        names.push_back(entry.substr(0, entry.find('=')));
    }
    return names;
}

void print_environment(int* major, int* minor) {
    for (const std::string& name : environment_variable_names()) syslog(LOG_INFO, "%s", name.c_str());
    *major = *minor = 0;
    struct utsname u;
    if (uname(&u) != 0) return;
    // A release such as 6.1.0-13 gives 6 and 1. A single number would fill major alone, so both go
    // back to 0.
    if (sscanf(u.release, "%d.%d", major, minor) != 2) *major = *minor = 0;
}

static void python_command(COMMAND_ARGS) { complain("!Python support not available (yet)"); }

static void video_command(COMMAND_ARGS) { complain("!nuthin' to see here!"); }

void register_python_command() {
    register_command("python", python_command);
    interaction.run_loop = gumby_log;
}

void register_video_command() { register_command("video", video_command); }

bool video_recording_active() { return false; }
