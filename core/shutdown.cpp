/*
 * Takes the program down in a fixed order and starts other programs. Modules hand in their steps
 * through add_shutdown_step, and exit_program runs them in two stages around the closing of the
 * log file, then finishes the open files and ends the process. run_system waits for a shell
 * command, whereas run_system_opener goes through start_program_detached, which uses no shell and
 * does not wait for the program to end. Both test the secure flag before they start anything.
 */
#include "core/shutdown.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "core/files.h"
#include "core/interpreter.h"
#include "core/messages.h"
#include "core/parameters.h"
#include "core/preferences.h"
#include "core/registry.h"
#include "core/safe_file.h"
#include "core/values.h"
#include "core/version.h"
#include "core/view_hooks.h"

ShutdownState shutdown_state;

// Steps are told apart by their function pointer, and only within one stage: the same function may
// stand once in each.
void add_shutdown_step(ShutdownStage stage, void (*step)()) {
    std::vector<void (*)()>& steps = shutdown_state.steps[stage];
    for (void (*known)() : steps)
        if (known == step) return;
    steps.push_back(step);
}

static void run_shutdown_steps(ShutdownStage stage) {
    for (void (*step)() : shutdown_state.steps[stage]) step();
}

void exit_program(int code) {
    run_shutdown_steps(kBeforeFarewell);
    if (params.verbose) message_printf("\n\nExiting %s\n\n", kProgramName);
    // The pointer is cleared with the close, so that a later step which tests it does not write to
    // a closed stream.
    if (channels.log_file) {
        fclose(channels.log_file);
        channels.log_file = nullptr;
        fputs("\n\n *** Log file written to `YWput.log'\n\n", stderr);
    }
    run_shutdown_steps(kAfterLog);
    // Comes after the last steps, so that files they leave open are finished too.
    finish_open_safe_files();
    remove_scratch_folder();
    fflush(stdout);
    if (channels.record_file) fflush(channels.record_file);
    // _exit runs no exit handlers and flushes no streams, which is why the streams are flushed by
    // hand above.
    if (shutdown_state.skip_exit_handlers) _exit(code);
    exit(code);
}

// Returns the wait status, not the exit code: a command that exits with 3 gives 768. A refusal in
// secure mode and a failed system() both give -1.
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

bool start_program_detached(const std::vector<std::string>& args) {
    if (args.empty()) return false;
    int report[2];
    // The pipe tells the parent whether the program started. A successful execvp closes the write
    // end, so the parent reads end of file; a failed one sends its errno through it.
    if (pipe2(report, O_CLOEXEC) != 0) {
        complainf("!can't start `%s'", args[0].c_str());
        return false;
    }
    // The pointers borrow from ARGS, and the closing null is required by execvp. The list is built
    // before the fork, so the child need not allocate.
    std::vector<const char*> argv;
    for (const std::string& a : args) argv.push_back(a.c_str());
    argv.push_back(nullptr);
    fflush(stdout);
    fflush(stderr);
    pid_t child = fork();
    if (child < 0) {
        close(report[0]);
        close(report[1]);
        complainf("!can't start `%s'", args[0].c_str());
        return false;
    }
    if (child == 0) {
        // The child starts the program in a grandchild and leaves at once, so
        // the program never becomes our zombie and we never wait for it.
        if (fork() != 0) _exit(0);
        // In a session of its own the program has no controlling terminal, so an interrupt typed
        // at ours does not reach it.
        setsid();
        int null_fd = open("/dev/null", O_RDWR);
        if (null_fd >= 0) dup2(null_fd, STDIN_FILENO);   // never reads our commands
        execvp(argv[0], const_cast<char* const*>(argv.data()));
        // Saved at once, as the write may change errno.
        int error = errno;
        ssize_t ignored = write(report[1], &error, sizeof error);
        (void)ignored;
        _exit(127);
    }
    // Our own write end must go first, or the read below would never see the end of the pipe.
    close(report[1]);
    // Collects the intermediate child, which leaves at once, so this does not wait for the
    // program.
    waitpid(child, nullptr, 0);
    int error = 0;
    ssize_t n;
    do n = read(report[0], &error, sizeof error);
    while (n < 0 && errno == EINTR);
    close(report[0]);
    if (n > 0) {
        complain_printf("!can't start `%s': %s", args[0].c_str(), strerror(error));
        return false;
    }
    return true;
}

// A target `-x' is passed as `./-x', which names the same file.
bool run_system_opener(const std::string& target) {
    if (shutdown_state.secure) {
        complain("!opening documents is disabled in secure mode");
        return false;
    }
    // A name that begins with '-' would be read as an option of the opener.
    std::string argument = !target.empty() && target[0] == '-' ? "./" + target : target;
    return start_program_detached({kSystemOpener, argument});
}

// Plain `exit' just returns status 0, which ends the script being read. `exit force' goes straight
// to exit_program, which does not return.
static void exit_command(COMMAND_ARGS) {
    if (nargs == 1 && abbrev_match(words[1], "force")) {
        interp.repeating = 0;
        interp.running = 0;
        exit_program();
    }
    command_status = 0;
}

// The words are joined with single spaces and reported as one complaint; without words a stock
// text is used.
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

// Without an argument the setting goes back to 0; a redisplay is requested either way.
static void triptych_command(COMMAND_ARGS) {
    shutdown_state.triptych = nargs >= 1 ? ivals[0] : 0;
    post_view_redisplay();
}

// Without windows there is no drawing to wait for.
static void gflush_command(COMMAND_ARGS) {
    if (channels.graphics) gl_finish_view();
}
static void pzoo_command(COMMAND_ARGS) {}

void register_exit_commands() {
    register_command("exit,quit,stop", exit_command, kEffectEndsProgram);
    register_command("panic,panick", panic_command, kEffectWritesFiles);   // the panic file
    register_command("triptych", triptych_command);
    register_command("gflush", gflush_command);
    register_command("pzoo", pzoo_command);
}
