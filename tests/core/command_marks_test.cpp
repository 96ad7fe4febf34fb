// Every registered command, run as a knot file's embedded command line with
// file-name arguments, leaves every file, the working folder and the search
// paths as they were. A command that writes files, changes folders or paths,
// runs programs or stores lines to run later must carry its mark, so that
// such lines refuse it.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "app/registrars.h"
#include "core/files.h"
#include "core/home.h"
#include "core/interpreter.h"
#include "core/parameters.h"
#include "core/registry.h"
#include "model/arena.h"
#include "model/native_file.h"

namespace fs = std::filesystem;

namespace {

// What a folder tree holds, entry by entry: kind, permissions, size, time
// and contents (or a link's target).
std::map<std::string, std::string> snapshot(const fs::path& root, const std::set<std::string>& skipped) {
    std::map<std::string, std::string> entries;
    for (auto it = fs::recursive_directory_iterator(root); it != fs::recursive_directory_iterator(); ++it) {
        const fs::path relative = fs::relative(it->path(), root);
        if (skipped.count(relative.begin()->string())) {
            if (it->is_directory() && !it->is_symlink()) it.disable_recursion_pending();
            continue;
        }
        struct stat st;
        if (lstat(it->path().c_str(), &st) != 0) continue;
        std::string text = std::to_string(st.st_mode) + " " + std::to_string(st.st_size) + " " +
                           std::to_string(st.st_mtim.tv_sec) + "." + std::to_string(st.st_mtim.tv_nsec);
        if (S_ISLNK(st.st_mode)) {
            text += " -> " + fs::read_symlink(it->path()).string();
        } else if (S_ISREG(st.st_mode)) {
            std::ifstream in(it->path(), std::ios::binary);
            text += " " + std::string(std::istreambuf_iterator<char>(in), {});
        }
        entries[relative.string()] = text;
    }
    return entries;
}

std::string differences(const std::map<std::string, std::string>& before,
                        const std::map<std::string, std::string>& after) {
    std::string text;
    for (const auto& [name, entry] : after) {
        auto old = before.find(name);
        if (old == before.end()) text += "  new: " + name + "\n";
        else if (old->second != entry) text += "  changed: " + name + "\n";
    }
    for (const auto& [name, entry] : before)
        if (!after.count(name)) text += "  gone: " + name + "\n";
    return text;
}

// The words after the command name: no words, file names of every kind
// (here, in a folder below, above the working folder, absolute), folder
// names, the sub-option words under which commands take file names, and
// huge counts after them.
std::vector<std::string> argument_lines(const fs::path& root) {
    const std::string outside = (root / "outside" / "victim.txt").string();
    const std::vector<std::string> targets = {"victim.txt", "victim.k", "sub", "sub/victim.txt",
                                              "../outside/victim.txt", outside};
    const char* const keywords[] = {"",   "write", "movie", "screen", "save", "dump", "open", "out",
                                    "-a", "-f",    "f",     "set",    "all",  "new",  "1",    "on"};
    std::vector<std::string> lines = {""};
    for (const char* keyword : keywords)
        for (const std::string& target : targets)
            lines.push_back(std::string(keyword) + (keyword[0] ? " " : "") + target);
    // Counts that would make a loop run for hours: the line's budget must
    // stop it, so every such loop needs a safe point.
    for (const char* keyword : keywords)
        lines.push_back(std::string(keyword) + (keyword[0] ? " " : "") + "1000000000 1000000000 1000000000");
    lines.push_back("victim.txt victim.txt");
    lines.push_back("victim.txt \"echo x\"");
    lines.push_back("execute success \"echo x\"");
    lines.push_back("command \"echo x\"");
    lines.push_back("save \"echo x\"");
    lines.push_back("~/sub");
    return lines;
}

struct SearchState {
    std::string folder, temp_location;
    std::vector<std::string> read, write, execute;
    bool operator==(const SearchState&) const = default;
};

SearchState search_state() {
    char buffer[4096];
    SearchState s;
    s.folder = getcwd(buffer, sizeof buffer) ? buffer : "";
    s.temp_location = files.temp_location;
    s.read = *search_path_for_mode('r');
    s.write = *search_path_for_mode('w');
    s.execute = *search_path_for_mode('x');
    return s;
}

// Seconds an embedded line may take under its budget of 0.1: the sanitized
// build on a loaded machine is slow, but not this slow.
constexpr double kLongestEmbeddedLine = 3.0;

// In a child process: runs each line as a knot file's command line and
// reports through REPORT every line after which the working folder or a
// search path had changed (and puts it back for the next line).
[[noreturn]] void run_as_embedded_lines(const std::string& name, const std::vector<std::string>& lines,
                                        const fs::path& root, int report) {
    if (chdir((root / "work").c_str()) != 0) _exit(3);
    const int log = open((root / "logs" / (std::to_string(getpid()) + ".log")).c_str(),
                         O_WRONLY | O_CREAT | O_TRUNC, 0600);
    dup2(log, 1);
    dup2(log, 2);
    dup2(open("/dev/null", O_RDONLY), 0);
    alarm(60);
    setenv("HOME", (root / "home").c_str(), 1);
    setenv("YARNWORK_HOME", YW_SOURCE_HOME, 1);
    param_set_defaults();
    params.comm_budget = 0.1;
    allocate_beads(kStartBeads, 1);
    allocate_components(kStartComponents, 1);
    find_Yarnwork_home();
    files.scratch_folder = (root / "scratch").string();
    files.temp_location = (root / "temploc").string();
    interp.running = 1;
    execute_line(std::string("torus 2 3"));   // a knot: the commands for knots only run too
    const SearchState expected = search_state();
    for (const std::string& words : lines) {
        const std::string line = name + (words.empty() ? "" : " " + words);
        native_file.embedded_command = line;
        native_file.has_embedded_command = true;
        const auto started = std::chrono::steady_clock::now();
        run_embedded_command();
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
        params.comm_budget = 0.1;
        // The budget stops the line at the next safe point; a line that runs
        // on well past it has a loop without one.
        if (seconds > kLongestEmbeddedLine) {
            const std::string text = "`" + line + "' ran " + std::to_string(seconds) + " seconds\n";
            if (write(report, text.data(), text.size()) < 0) _exit(4);
        }
        const SearchState now = search_state();
        if (now == expected) continue;
        std::string text = "`" + line + "' changed";
        if (now.folder != expected.folder) text += " the working folder to " + now.folder;
        if (now.temp_location != expected.temp_location) text += " the temporary location";
        if (now.read != expected.read || now.write != expected.write || now.execute != expected.execute)
            text += " the search paths";
        text += "\n";
        if (write(report, text.data(), text.size()) < 0) _exit(4);
        if (chdir(expected.folder.c_str()) != 0) _exit(3);
        files.temp_location = expected.temp_location;
        *search_path_for_mode('r') = expected.read;
        *search_path_for_mode('w') = expected.write;
        *search_path_for_mode('x') = expected.execute;
    }
    fflush(stdout);
    _exit(0);
}

}  // namespace

// Every command runs in a child of its own, and a child of a sanitized
// build is slow to fork: the commands are dealt out over shards that run as
// tests of their own, side by side.
constexpr int kShards = 8;

class CommandMarks : public testing::TestWithParam<int> {};

TEST_P(CommandMarks, no_command_in_a_knot_files_line_touches_files_folders_or_paths) {
    const int shard = GetParam();
    static const bool registered = (init_commands(), true);
    (void)registered;
    char pattern[] = "/tmp/yw-marks-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    const fs::path root = pattern;
    for (const char* folder : {"home", "scratch", "logs"}) fs::create_directories(root / folder);
    // The files a command might touch: in the working folder, below and
    // beside it, and in the temporary location.
    auto make_files = [&root] {
        for (const char* folder : {"work", "outside", "temploc"}) fs::remove_all(root / folder);
        for (const char* folder : {"work/sub", "outside", "temploc"}) fs::create_directories(root / folder);
        for (const char* file : {"work/victim.txt", "work/victim.k", "work/sub/victim.txt",
                                 "outside/victim.txt", "temploc/victim.txt"})
            std::ofstream(root / file) << "the user's own file\n";
        fs::create_symlink("victim.txt", root / "work" / "link.txt");
    };
    make_files();
    const std::set<std::string> skipped = {"scratch", "logs"};
    const std::vector<std::string> lines = argument_lines(root);

    // One run per command, not per alias: an alias list names one command.
    int commands = 0, index = 0;
    for (const std::string& name : registered_command_names()) {
        if (index++ % kShards != shard) continue;
        ++commands;
        const auto before = snapshot(root, skipped);
        int fds[2];
        ASSERT_EQ(pipe(fds), 0);
        fflush(stdout);
        const pid_t child = fork();
        if (child == 0) {
            close(fds[0]);
            run_as_embedded_lines(name, lines, root, fds[1]);
        }
        close(fds[1]);
        std::string report;
        char buffer[4096];
        ssize_t n;
        while ((n = read(fds[0], buffer, sizeof buffer)) > 0) report.append(buffer, static_cast<size_t>(n));
        close(fds[0]);
        int status = 0;
        waitpid(child, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
            << "`" << name << "' ended its run abnormally (status " << status << ")";
        EXPECT_EQ(report, "") << report;
        const std::string changed = differences(before, snapshot(root, skipped));
        EXPECT_EQ(changed, "") << "`" << name << "' in a knot file's command line:\n" << changed;
        if (!changed.empty()) make_files();   // so that the next command is judged alone
    }
    EXPECT_GT(commands, 150 / kShards);
    fs::remove_all(root);
}

INSTANTIATE_TEST_SUITE_P(Shards, CommandMarks, testing::Range(0, kShards));
