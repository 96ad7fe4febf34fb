/*
 * Carries one parsed command line from alias lookup through output redirection and dispatch to the
 * redraw check, and registers a handful of small commands. The runner swaps the shared redirect
 * channel for the duration of one command and restores it afterwards. Several handlers do their
 * work by feeding new lines to the interpreter, so a command can start others while it is still
 * running itself.
 */
#include "core/executor.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "core/aliases.h"
#include "core/clock.h"
#include "core/files.h"
#include "core/interpreter.h"
#include "core/messages.h"
#include "core/parameters.h"
#include "core/safe_file.h"
#include "core/view_hooks.h"

ExecutorState executor;

// `words[0]` is the command name and `words[nargs]` the last argument. Returns `command_status`,
// or 1 early when an alias took the line or redirection was refused.
int run_command_words(const char*, char (*words)[kWordSize], int* ivals, double* rvals,
                      unsigned char* kinds, const short*, int nargs) {
    if (alias_hook(1, words, ivals, kinds, nargs)) return 1;

    FILE* target = nullptr;
    SafeFile redirected;   // replaces its file only once the command is done
    const bool redirecting =
        (nargs >= 2 && (strcmp(words[nargs - 1], ">") == 0 || strcmp(words[nargs - 1], ">>") == 0)) ||
        (nargs >= 1 && strcmp(words[nargs], ">") == 0);
    // The refusal comes before any file is opened, so a refused line neither touches its target
    // nor runs its command. It covers a bare trailing `>` as well.
    if (redirecting && (refused_effects() & kEffectWritesFiles)) {
        complain_printf("!output redirection is not allowed in %s", refusal_source());
        return 1;
    }
    if (nargs >= 2 && (strcmp(words[nargs - 1], ">") == 0 || strcmp(words[nargs - 1], ">>") == 0)) {
        const bool append = strcmp(words[nargs - 1], ">>") == 0;
        if (redirected.open(words[nargs], append)) {
            target = redirected.stream();
            if (params.Debug) printf("opened file %s for echo\n", words[nargs]);
            // Drops the operator and the file name so the handler doesn't see them: `show x > out`
            // arrives with nargs 3 and is dispatched with 1.
            nargs -= 2;
        }
    } else if (nargs >= 1 && strcmp(words[nargs], ">") == 0) {
        target = stdout;
        if (params.Debug) printf("using `stdout' for command echo");
        nargs -= 1;
    }
    // Remembered rather than cleared later, because this command may itself run inside another
    // whose output is redirected.
    FILE* saved = channels.redirect_file;
    if (target) channels.redirect_file = target;

    double started = params.verbose >= 3 ? now_seconds() : 0.0;
    command_status = 1;
    // A copy, since handlers that run further lines overwrite the word slots, and the name is
    // still needed for the report below.
    std::string name = words[0];
    if (!dispatch_command(name, words, ivals, rvals, kinds, nargs) &&
        !(executor.quiet_unknown && executor.quiet_unknown(name))) {
        complainf("!unknown command: `%s'", name.c_str());
        if (channels.graphics && executor.developer)
            printf("*** Unknown command: %s\n", name.c_str());
    }
    if (target) {
        // The channel goes back first, so nothing can write to the redirected stream once it is
        // finished. With stdout as target there is no file to finish.
        channels.redirect_file = saved;
        if (target != stdout) redirected.finish(true);
    }
    if (params.verbose >= 3) message_printf("T = %.2f\n", now_seconds() - started);
    check_if_redraw_needed();
    return command_status;
}

void check_if_redraw_needed() {
    // Nothing happens without graphics, or when lines come from neither standard input nor a
    // script. The hook may also be unset.
    if (!channels.graphics) return;
    if (!executor.stdin_mode && !executor.reading_script) return;
    if (view_hooks.redraw_if_dirty) view_hooks.redraw_if_dirty();
}

static void cheapo_command(COMMAND_ARGS) {
    params.nsegments = params.chnseg;
    params.ncurve = params.chncur;
}

static void luxo_command(COMMAND_ARGS) {
    params.nsegments = params.lxnseg;
    params.ncurve = params.lxncurve;
}

static void zangle_command(COMMAND_ARGS) {
    int p = 0, q = 0;
    if (nargs < 1 || sscanf(words[1], "(%d/%d)", &p, &q) != 2) {
        complain("!usage: zangle (P/Q)");
        return;
    }
    // An uninstalled lookup gives the same empty name as a fraction that isn't found, so both end
    // in the same complaint.
    std::string name = executor.fraction_zoo_name ? executor.fraction_zoo_name(p, q) : "";
    if (name.empty()) {
        complain_printf("!no knot with fraction %d/%d", p, q);
        return;
    }
    fprintf(stderr, "%s -> %d %d, %s\n", words[1], p, q, name.c_str());
    execute_line("load " + name);
}

static void ywpid_command(COMMAND_ARGS) { message_printf("%d\n", static_cast<int>(getpid())); }
static void wand_command(COMMAND_ARGS) {}
static void joy_command(COMMAND_ARGS) { message_out("no joy found\n"); }

void register_misc_commands() {
    register_command("cheapo", cheapo_command);
    register_command("luxo", luxo_command);
    register_command("zangle", zangle_command);
    register_command("YWpid", ywpid_command);
    register_command("wand", wand_command);
    register_command("joy", joy_command);
    // The developer's own switch: unknown commands also show on stdout.
    const char* dev = getenv("YARNWORK_DEVELOPER");
    // Any non-empty value other than exactly `0` switches this on, even `no`.
    executor.developer = dev && dev[0] && strcmp(dev, "0") != 0;
}

static void template_command(COMMAND_ARGS) {
    // Any other argument, or none, returns silently. The lines below run strictly in sequence,
    // each working on what the previous one left.
    if (nargs != 1 || strcmp(words[1], "auto") != 0) return;
    params.panic = 0;
    execute_line(std::string("scale 1 1 0.01"));
    execute_printf("refine %d", 8);
    char line[64];
    snprintf(line, sizeof line, "cut xings %f", 1.0);
    execute_line(std::string(line));
    execute_line(std::string("scale 1 1 0"));
    execute_line(std::string("refine equilateral"));
    execute_line(std::string("tholder auto"));
    execute_line(std::string("show +tholders"));
}

void register_template_command() { register_command("template", template_command); }
