#include "core/shutdown.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "core/interpreter.h"
#include "core/messages.h"
#include "core/parameters.h"
#include "core/registry.h"
#include "core/values.h"

ShutdownState shutdown_state;

void exit_program() {
    if (params.verbose) message_out("\n\nExiting Yarnwork\n\n");
    if (channels.log_file) {
        fclose(channels.log_file);
        channels.log_file = nullptr;
        fputs("\n\n *** Log file written to `YWput.log'\n\n", stderr);
    }
    fflush(stdout);
    if (channels.record_file) fflush(channels.record_file);
    exit(0);
}

int run_system(const char* command) {
    if (shutdown_state.secure) {
        complain("!shell commands are disabled in secure mode");
        return -1;
    }
    if (params.Debug) message_printf("-->%s<--\n", command);
    fflush(stdout);
    int result = system(command);
    if (result == -1)
        complain("!system() returned error code");
    else if (params.Debug)
        message_printf("system() returned %d\n", result);
    return result;
}

static void exit_command(COMMAND_ARGS) {
    if (nargs == 1 && abbrev_match(words[1], "force")) {
        interp.repeating = 0;
        interp.running = 0;
        exit_program();
    }
    command_status = 0;
}

static void panic_command(COMMAND_ARGS) {
    params.duc = 1;
    std::string text;
    for (int k = 1; k <= nargs; k++) {
        if (k > 1) text += ' ';
        text += words[k];
    }
    if (text.empty()) text = "some sort of error";
    complainf("!%s", text.c_str());
}

static void triptych_command(COMMAND_ARGS) {
    shutdown_state.triptych = nargs >= 1 ? ivals[0] : 0;
}

static void gflush_command(COMMAND_ARGS) {}
static void pzoo_command(COMMAND_ARGS) {}

void register_exit_commands() {
    register_command("exit,quit,stop", exit_command);
    register_command("panic,panick", panic_command, kEffectWritesFiles);   // the panic file
    register_command("triptych", triptych_command);
    register_command("gflush", gflush_command);
    register_command("pzoo", pzoo_command);
}
