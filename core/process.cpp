/*
 * Starts a program with its output on a pipe, cuts that output into lines and collects the exit
 * status. start() sets pid_ and output_fd_; read_line() moves bytes from the pipe through pending_
 * until at_end_ is set; wait() closes the pipe, then blocks until the child is gone. start() and
 * the destructor both go through wait(), so an object holds at most one child at a time and can be
 * used again. run_program() joins these steps and passes the lines to the message output.
 */
#include "core/process.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "core/interrupt.h"
#include "core/messages.h"
#include "core/shutdown.h"

namespace {

// Resetting to -1 makes a second call harmless; the old number may by then belong to another open
// file.
void close_fd(int& fd) {
    if (fd >= 0) close(fd);
    fd = -1;
}

}  // namespace

ChildProcess::~ChildProcess() { wait(); }

bool ChildProcess::start(const std::vector<std::string>& argv, const std::string& input_file) {
    // An earlier child is waited for first, as its pid_ and output_fd_ are about to be replaced.
    // This can block.
    wait();
    error_.clear();
    pending_.clear();
    at_end_ = false;
    status_ = -1;
    if (argv.empty() || argv[0].empty()) {
        error_ = "no program named";
        return false;
    }
    // The pointers lead into the strings of argv, which outlive the spawn call.
    std::vector<char*> vector;
    for (const std::string& word : argv) vector.push_back(const_cast<char*>(word.c_str()));
    vector.push_back(nullptr);
    const char* input = input_file.empty() ? "/dev/null" : input_file.c_str();
    int output[2];
    if (pipe2(output, O_CLOEXEC) != 0) {
        error_ = strerror(errno);
        return false;
    }
    // posix_spawn starts the child without copying this process's memory
    // map (a large arena makes a fork slow) and reports a failed exec as
    // its result. Our own files (the log, knot files being written, other
    // pipes) are not the child's business: everything above standard error
    // is closed in it.
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, input, O_RDONLY, 0);
    // File actions run in the order added: the pipe end must be copied to standard output before
    // the closefrom action closes the original. The copy does not inherit O_CLOEXEC, so it
    // survives the exec.
    posix_spawn_file_actions_adddup2(&actions, output[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclosefrom_np(&actions, STDERR_FILENO + 1);
    fflush(stdout);
    fflush(stderr);
    pid_t child = -1;
    const bool search_path = argv[0].find('/') == std::string::npos;
    const int result = search_path ? posix_spawnp(&child, vector[0], &actions, nullptr, vector.data(), environ)
                                   : posix_spawn(&child, vector[0], &actions, nullptr, vector.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // While this process held the write end, read() would never report the end of the output.
    close(output[1]);
    // posix_spawn returns the error number itself, so errno is not consulted.
    if (result != 0) {
        error_ = strerror(result);
        close(output[0]);
        return false;
    }
    pid_ = child;
    output_fd_ = output[0];
    return true;
}

// Each pass looks for a complete line in pending_ before it reads more. With limit 5, "abcdefg"
// without a line feed is dropped and sets too_long; when "hi\n" follows, that tail is erased too
// and the result is -1.
int ChildProcess::read_line(std::string& line, size_t limit) {
    line.clear();
    bool too_long = false;
    for (;;) {
        size_t newline = pending_.find('\n');
        if (newline != std::string::npos) {
            if (!too_long && newline <= limit) line = pending_.substr(0, newline);
            pending_.erase(0, newline + 1);
            return too_long || newline > limit ? -1 : 1;
        }
        // Past the limit the rest of the line is only skipped.
        if (pending_.size() > limit) {
            too_long = true;
            pending_.clear();
        }
        // Tested after the search for a line feed, so complete lines still in pending_ are handed
        // out even after the end.
        if (at_end_ || output_fd_ < 0) {
            if (too_long) return -1;
            if (pending_.empty()) return 0;
            line.swap(pending_);
            pending_.clear();
            return 1;
        }
        char buffer[4096];
        ssize_t n = read(output_fd_, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) {
            if (interrupt_pending()) at_end_ = true;
            continue;
        }
        if (n <= 0) {
            at_end_ = true;
            continue;
        }
        pending_.append(buffer, static_cast<size_t>(n));
    }
}

void ChildProcess::close_output() {
    close_fd(output_fd_);
    at_end_ = true;
}

int ChildProcess::wait() {
    // A child blocked on a full pipe would never end while waitpid blocks here, so the pipe goes
    // first. Output not yet read from it is lost.
    close_output();
    if (pid_ <= 0) return status_;
    int status = 0;
    bool asked_to_end = false;
    for (;;) {
        pid_t got = waitpid(pid_, &status, 0);
        if (got == pid_) break;
        if (got < 0 && errno == EINTR) {
            // Ctrl-C: a child that does not stop by itself is asked to.
            if (interrupt_pending() && !asked_to_end) {
                kill(pid_, SIGTERM);
                asked_to_end = true;
            }
            continue;
        }
        status = -1;
        break;
    }
    pid_ = -1;
    // -1 marks a waitpid that failed. Otherwise exit code 3 gives 3, and an end by SIGTERM (15)
    // gives 143.
    if (status == -1)
        status_ = -1;
    else if (WIFEXITED(status))
        status_ = WEXITSTATUS(status);
    else if (WIFSIGNALED(status))
        status_ = 128 + WTERMSIG(status);
    else
        status_ = -1;
    return status_;
}

int run_program(const std::vector<std::string>& args) {
    if (args.empty()) return -1;
    if (shutdown_state.secure) {
        complainf("!running `%s' is disabled in secure mode", args[0].c_str());
        return -1;
    }
    ChildProcess child;
    if (!child.start(args)) {
        complain_printf("!can't start `%s': %s", args[0].c_str(), child.error().c_str());
        return -1;
    }
    std::string line;
    // The limit leaves room for the line feed added below. Only 0 ends the loop; -1 stands for one
    // skipped line.
    for (int got; (got = child.read_line(line, kMessageLimit - 2)) != 0;) {
        if (got < 0) continue;   // a line the message output would refuse
        message_out(line + "\n");
    }
    return child.wait();
}
