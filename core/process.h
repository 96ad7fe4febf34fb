// Programs the system starts and reads: always directly, by an argument
// vector (posix_spawn), never through a shell, so no word of an argument is
// split, expanded or run as a command of its own.
//
// The child's standard output goes into a pipe that the caller reads line by
// line; its standard input comes from a file the caller names, or from
// /dev/null, so a child never reads the command lines meant for this
// program. Its standard error is ours. A started child is always waited
// for: by wait(), or at the latest when the object goes away.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

// Runs ARGS[0] with ARGS as its argument vector and waits for it; each line
// of its standard output goes through the message output. Its exit status,
// or -1 after reporting when it is refused (secure mode refuses every
// program) or cannot be started.
int run_program(const std::vector<std::string>& args);

class ChildProcess {
public:
    ChildProcess() = default;
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    // Starts ARGV[0] (a path; a name without '/' is looked up on PATH) with
    // ARGV as its argument vector. False, with error() saying why, when no
    // pipe or process could be made or the program could not be executed;
    // nothing is left running then.
    bool start(const std::vector<std::string>& argv, const std::string& input_file = "");

    // The next line of the child's output, without its line feed: 1 when a
    // line was read, 0 at the end of the output, -1 when the line was longer
    // than LIMIT characters (it is then skipped whole, up to and including
    // its line feed, and LINE is empty). A last line without a line feed
    // counts as a line. Ctrl-C ends the reading as the end of the output.
    int read_line(std::string& line, size_t limit);

    // Stops reading: the child gets SIGPIPE when it writes again.
    void close_output();

    // Closes the output and waits for the child to end. Returns its exit
    // status, 128 + the signal number when a signal ended it, or -1 when no
    // child was started. A second call returns the same value.
    int wait();

    const std::string& error() const { return error_; }
    bool running() const { return pid_ > 0; }

private:
    pid_t pid_ = -1;
    int output_fd_ = -1;
    std::string pending_;   // read but not yet handed out
    bool at_end_ = false;
    int status_ = -1;
    std::string error_;
};
