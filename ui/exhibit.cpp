#include "ui/exhibit.h"

#include <unistd.h>

#include "core/interpreter.h"
#include "core/messages.h"
#include "core/registry.h"
#include "core/scripts.h"
#include "core/values.h"

ExhibitState exhibit;

void exhibit_interrupt_action(const char* action, int words_after) {
    exhibit.interrupt_action = action;
    exhibit.interrupt_words = words_after;
}

void exhibit_restart_action(const char* action, int words_after, double a, double delay) {
    exhibit.restart_action = action;
    exhibit.restart_words = words_after;
    exhibit.restart_a = a;
    exhibit.restart_delay = delay;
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
            exhibit.fullscreen_blocked = ivals[1] == 0;
        }
    }
}

static void abcd_command(COMMAND_ARGS) { message_printf("%d %d\n", 0, 0); }

void register_exhibit_commands() {
    register_command("abcd", abcd_command);
    register_command("exhibit", exhibit_command, kEffectDefinesBindings);   // interrupt and restart actions
}
