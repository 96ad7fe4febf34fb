/*
 * Runs a stored command when the pointer moves after a timed command has fired. The `exhibit`
 * command keeps that line in the shared `exhibit` state and installs a passive motion callback on
 * the view. The hook run before a timed command arms the callback, and the first motion that
 * passes the time test disarms it. The restart command and its times are stored and reported here,
 * not run.
 */
#include "ui/exhibit.h"

#include <GL/freeglut.h>
#include <unistd.h>

#include <cstdio>

#include "core/clock.h"
#include "core/interpreter.h"
#include "core/messages.h"
#include "core/registry.h"
#include "core/scripts.h"
#include "core/timed_commands.h"
#include "core/values.h"
#include "ui/windows.h"

ExhibitState exhibit;

void exhibit_interrupt_motion(int, int) {
    if (elapsed_time() < 2.0 || !exhibit.interrupt_armed) return;
    // Disarmed before the command runs, so the motion events that follow do nothing until another
    // timed command fires. This happens even when no command is stored.
    exhibit.interrupt_armed = 0;
    if (exhibit.interrupt_command.empty()) return;
    printf("exhibit interrupted, executing `%s'.\n", exhibit.interrupt_command.c_str());
    fflush(stdout);
    execute_line(exhibit.interrupt_command);   // the status is ignored
}

void exhibit_interrupt_action(const char* command, int count) {
    // Exactly one word must follow `interrupt`. With none or several the motion callback is
    // removed, while the stored command stays in the state.
    if (count != 1) {
        if (graphics_enabled()) glutPassiveMotionFunc(nullptr);
        return;
    }
    exhibit.interrupt_command = command;
    if (graphics_enabled()) {
        make_view_current();
        glutPassiveMotionFunc(exhibit_interrupt_motion);
    }
    printf("Exhibit interrupt action set to `%s'.\n", command);
    fflush(stdout);
}

void exhibit_restart_action(const char* command, int count, double first, double delay) {
    if (count < 1) return;
    // Times left out keep their earlier values: a count of 1 changes neither, and a count of 2
    // changes the first but not the delay. The message therefore prints the stored delay, not the
    // argument.
    if (count >= 2) exhibit.restart_first = first;
    if (count >= 3) exhibit.restart_delay = delay;
    exhibit.restart_command = command;
    printf("Exhibit restart action set to `%s', after a delay of %.1f seconds.\n", command,
           exhibit.restart_delay);
    fflush(stdout);
}

int user_interrupt_requested() { return 0; }

void read_device_channels(double* first, double* second) {
    *first = 0;
    *second = 0;
}

void report_device_channels() { message_printf("%d %d\n", 0, 0); }

void exhibit_before_timed_command() {}
void exhibit_after_timed_command() {}

static const char kExhibitTestScript[] = "../exhibits/ExhibitTest.yws";

static void exhibit_command(COMMAND_ARGS) {
    const char* option = words[1];
    if (nargs < 1) return;
    if (abbrev_match(option, "interrupt")) {
        exhibit_interrupt_action(words[2], nargs - 1);
    } else if (abbrev_match(option, "restart")) {
        exhibit_restart_action(words[2], nargs - 1, rvals[2], rvals[3]);
    } else if (abbrev_match(option, "test")) {
        // The panel is switched only when the script is there to be read.
        if (access(kExhibitTestScript, R_OK) != 0) return;
        read_command_file(kExhibitTestScript);
        execute_line(std::string("panel set DemoA 10"));
    } else if (abbrev_match(option, "fullscreen")) {
        if (nargs >= 2 && abbrev_match(words[2], "go")) {
            if (!exhibit.fullscreen_blocked) execute_line(std::string("fullscreen"));
        } else if (nargs >= 2) {
            // Numbers sit one slot below their words, so ivals[1] is the value of words[2]:
            // `exhibit fullscreen 0` blocks a later `go`, and a nonzero number allows it again.
            exhibit.fullscreen_blocked = ivals[1] == 0;
        }
    }
}

static void abcd_command(COMMAND_ARGS) { message_printf("%d %d\n", 0, 0); }

void register_exhibit_commands() {
    register_command("abcd", abcd_command);
    register_command("exhibit", exhibit_command, kEffectDefinesBindings);   // interrupt and restart actions
    // Arming does not depend on channels.exhibit, which gates just the two exhibit hooks.
    timed.before_firing = [] {
        post_view_redisplay();
        exhibit.interrupt_armed = 1;
        if (channels.exhibit) exhibit_before_timed_command();
    };
    timed.after_firing = [] {
        if (channels.exhibit) exhibit_after_timed_command();
    };
}
