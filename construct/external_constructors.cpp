/*
 * Runs a separate program and executes the lines it prints as commands. run_constructor() checks
 * that programs may be run, finds the file along the execute path and calls run_once() until the
 * program no longer asks for another run. Each run must open with a recognised header line; after
 * it, lines starting with `%` are notes to this code and the rest go to the interpreter. The base
 * name and a run counter carry over from run to run, and temporary files are removed only after
 * the last one.
 */
#include "construct/external_constructors.h"

#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstring>

#include "core/files.h"
#include "core/home.h"
#include "core/interpreter.h"
#include "core/interrupt.h"
#include "core/messages.h"
#include "core/process.h"
#include "core/shutdown.h"
#include "core/values.h"
#include "core/version.h"

ExternalConstructorState external_constructors;

namespace {

constexpr const char* kConstructorPrefix = "YW-cons-";
// What of a refused first line the failure report shows: the report must
// stay below the output's length limit.
constexpr size_t kShownFirstLine = 300;

// A text shorter than the prefix compares unequal, so an empty line needs no test of its own.
bool starts_with(const std::string& text, const char* prefix) {
    return text.compare(0, strlen(prefix), prefix) == 0;
}

// One run of the program; true when it asked to be run again.
bool run_once(const std::string& path, const std::string& base, int* counter,
              const std::vector<std::string>& args, bool* remove, bool* failed) {
    // The program sees the base name, the run number (0 on the first run) and then the user's
    // words, each as an argument of its own.
    std::vector<std::string> argv = {path, base, std::to_string(*counter)};
    argv.insert(argv.end(), args.begin(), args.end());
    ChildProcess child;
    if (!child.start(argv)) {
        complainf("!can't open output pipe! (%s)", child.error().c_str());
        *failed = true;
        return false;
    }
    std::string line;
    const int limit = kLineBuffer - 1;
    int got = child.read_line(line, limit);
    // Nothing is executed before the header has been accepted, so a program that prints something
    // else changes nothing here. Output that ends at once or opens with an overlong line is
    // reported with an empty text.
    if (got != 1 || !starts_with(line, "% Yarnwork")) {
        if (got != 1) line.clear();
        if (line.size() > kShownFirstLine) line = line.substr(0, kShownFirstLine) + "...";
        complainf("!constructor failed, returning: %s", line.c_str());
        child.wait();
        *failed = true;
        return false;
    }
    got = child.read_line(line, limit);
    // A header with nothing after it ends the series, and the counter stays as it was.
    if (got == 0) {
        child.wait();
        return false;
    }
    ++*counter;
    bool again = false;
    for (; got != 0; got = child.read_line(line, limit)) {
        if (work_interrupted()) break;
        if (got < 0) {
            // A line longer than the interpreter takes is refused whole:
            // pieces of it must not run as commands of their own.
            refuse_long_line();
            continue;
        }
        // Notes are never executed. `% run again` takes effect only once the output has been read
        // to its end, so the commands after it still run.
        if (line[0] == '%') {
            if (starts_with(line, "% run again")) again = true;
            else if (starts_with(line, "% no temp files")) *remove = false;
            continue;
        }
        // The command gets a writable, null-terminated copy of its own, apart from the string the
        // next read fills.
        std::vector<char> buffer(line.begin(), line.end());
        buffer.push_back('\0');
        execute_command(buffer.data());
    }
    child.wait();
    // The interrupt is tested again because `% run again` may have been seen before the loop was
    // left.
    return again && !work_interrupted();
}

}  // namespace

// FILE is the absolute name with the suffix, LINE the command that names it in double quotes: in
// folder /work, base `k` and suffix `.1` give `/work/k.1`. The length is checked last, so FILE and
// LINE are already filled when that check fails; only the return value tells whether they can be
// used.
bool constructor_file_line(const std::string& base, const std::string& suffix, const std::string& command,
                           std::string& file, std::string& line, std::string& error) {
    if (base.empty()) {
        error = "empty base name";
        return false;
    }
    // Either would end the quoted name early or split the command in two.
    if (base.find_first_of("\"\n\r") != std::string::npos) {
        error = "the base name holds a double quote or a line break";
        return false;
    }
    std::string absolute = base;
    if (base[0] != '/') {
        char folder[PATH_MAX];
        if (!getcwd(folder, sizeof folder)) {
            error = "can't tell the working folder";
            return false;
        }
        absolute = std::string(folder) + "/" + base;
    }
    file = absolute + suffix;
    line = command + " \"" + file + "\"";
    // The longest line let through has kLineBuffer - 1 characters, the same limit run_once() reads
    // with.
    if (line.size() >= static_cast<size_t>(kLineBuffer)) {
        error = "the base name is too long";
        return false;
    }
    return true;
}

// The first match in the order of the execute path wins, and an empty string means none. Only a
// regular file that can be read counts; stat() follows links, so a link to one will do.
std::string find_constructor(const std::string& name) {
    const std::string file = kConstructorPrefix + name;
    for (const std::string& folder : home_state.execute_path) {
        const std::string candidate = folder == "." ? file : folder + "/" + file;
        struct stat st;
        if (stat(candidate.c_str(), &st) == 0 && S_ISREG(st.st_mode) && access(candidate.c_str(), R_OK) == 0)
            return candidate;
    }
    return std::string();
}

void run_constructor(const char* command, const std::string& name, const std::vector<std::string>& args) {
    // COMMAND is the name the permission is asked for, so `entangling` and `construct` pass
    // through the same two checks before any search is made.
    if (form_refused(command, kEffectRunsPrograms)) return;
    if (shutdown_state.secure) {
        complain("!external constructors are disabled in secure mode");
        return;
    }
    const std::string path = find_constructor(name);
    if (path.empty()) {
        complainf("!constructor `%s' not found in path", (kConstructorPrefix + name).c_str());
        return;
    }
    // The program is started as exactly the file the search found: a name
    // found in the working folder (which has no slash) would otherwise be
    // looked up on PATH.
    const std::string program = path.find('/') == std::string::npos ? "./" + path : path;
    const ExternalConstructorState& s = external_constructors;
    // Without a base name set by the user the files are temporary and are removed at the end,
    // unless the program prints `% no temp files`.
    bool remove = s.base_name.empty();
    // A copy, because the commands executed during a run may set another base name while the
    // program's files still carry this one.
    const std::string base = remove ? temp_file_name() : s.base_name;
    int counter = 0;
    bool failed = false;
    // The work is done in the condition. A program that asks twice to be run again is started
    // three times, with counters 0, 1 and 2 and the same base name.
    while (run_once(program, base, &counter, args, &remove, &failed)) {
    }
    if (remove)
        remove_temporary_files(base.c_str());
    else if (!s.base_name.empty())
        execute_line(std::string("echo *** not removing temporary files"));
}

// construct NAME [ARGS...] | construct -whereis NAME | construct -basename BASE
static void construct_command(COMMAND_ARGS) {
    if (nargs == 0) {
        complain("!needs some parameters");
        return;
    }
    // Both options need exactly one word after them; with any other count the first word is taken
    // as a constructor's name.
    if (nargs == 2 && abbrev_match(words[1], "-whereis")) {
        const std::string name = words[2];
        const std::string path = find_constructor(name);
        if (path.empty()) {
            complainf("!constructor `%s' not found in path", (kConstructorPrefix + name).c_str());
            return;
        }
        message_out_string("Constructor `" + name + "' executable is `" + path + "'\n");
        const std::string standard =
            resource_folder() + "/" + platform_name() + "/" + kConstructorPrefix + name;
        if (standard != path) message_out_string("Standard location is `" + standard + "'.\n");
        return;
    }
    if (nargs == 2 && abbrev_match(words[1], "-basename")) {
        // Kept for all later runs; an empty BASE brings back temporary names and their removal.
        external_constructors.base_name = words[2];
        return;
    }
    std::vector<std::string> args;
    for (int k = 2; k <= nargs; ++k) args.push_back(words[k]);
    run_constructor("construct", words[1], args);
}

// whereis FILE
static void whereis_command(COMMAND_ARGS) {
    if (nargs == 0 || !words[1][0]) {
        complain("!usage: whereis FILE");
        return;
    }
    bool found = false;
    const std::string path = find_file_path(words[1], &found);
    if (found) message_out_string(path + "\n");
}

void register_constructor_commands() {
    register_command("construct,cons", construct_command, kEffectRunsPrograms);
    register_command("whereis", whereis_command);
}
