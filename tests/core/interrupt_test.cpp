// Ctrl-C, the ending signals and the budget of knot files' command lines,
// seen from outside: the program runs on pipes, and the test signals it
// while it works.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/knot_file_bytes.h"

namespace fs = std::filesystem;

namespace {

void pause_ms(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

// The program without graphics in a folder of its own, its standard input
// and output on pipes, so that the test can talk to it while it runs.
class LiveProgram {
public:
    LiveProgram() {
        char pattern[] = "/tmp/yw-interrupt-XXXXXX";
        root_ = mkdtemp(pattern);
        fs::create_directories(root_ / "home");
        fs::create_directories(root_ / "work");
    }
    ~LiveProgram() {
        if (pid_ > 0) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
        if (in_ >= 0) close(in_);
        if (out_ >= 0) close(out_);
        std::error_code ignored;
        fs::remove_all(root_, ignored);
    }
    fs::path work() const { return root_ / "work"; }
    void write_file(const std::string& name, const std::string& bytes) const {
        std::ofstream(work() / name, std::ios::binary) << bytes;
    }

    // Starts the program and waits for its first prompt, so that its
    // signal handlers are in place before the test sends anything. With
    // ADDRESS_LIMIT, the program's address space is limited to that many
    // bytes; EXTRA_ENV is added to its environment.
    bool start(const std::vector<std::string>& args = {}, rlim_t address_limit = 0,
               const std::vector<std::string>& extra_env = {}) {
        int to_child[2], from_child[2];
        if (pipe(to_child) != 0 || pipe(from_child) != 0) return false;
        std::vector<std::string> words = {YW_BINARY, "-nographics"};
        words.insert(words.end(), args.begin(), args.end());
        std::vector<std::string> env = {"HOME=" + (root_ / "home").string(), "PATH=/usr/bin:/bin",
                                        "YARNWORK_HOME=" YW_SOURCE_HOME};
        env.insert(env.end(), extra_env.begin(), extra_env.end());
        std::vector<char*> argv, envp;
        for (const std::string& w : words) argv.push_back(const_cast<char*>(w.c_str()));
        argv.push_back(nullptr);
        for (const std::string& e : env) envp.push_back(const_cast<char*>(e.c_str()));
        envp.push_back(nullptr);
        pid_ = fork();
        if (pid_ == 0) {
            if (chdir(work().c_str()) != 0) _exit(126);
            if (address_limit) {
                const rlimit limit = {address_limit, address_limit};
                if (setrlimit(RLIMIT_AS, &limit) != 0) _exit(125);
            }
            dup2(to_child[0], 0);
            dup2(from_child[1], 1);
            dup2(from_child[1], 2);
            close(to_child[1]);
            close(from_child[0]);
            execve(YW_BINARY, argv.data(), envp.data());
            _exit(127);
        }
        close(to_child[0]);
        close(from_child[1]);
        in_ = to_child[1];
        out_ = from_child[0];
        fcntl(out_, F_SETFL, O_NONBLOCK);
        return pid_ > 0 && wait_for("Yarnwork> ");
    }
    void send(const std::string& text) {
        if (write(in_, text.data(), text.size()) < 0) ADD_FAILURE() << "could not write to the program";
    }
    // Ends the input, as the end of a session does, and returns the exit
    // status (-1 when the program does not end).
    int close_and_wait() {
        close(in_);
        in_ = -1;
        return wait_exit();
    }
    void signal(int number) const { kill(pid_, number); }

    // Reads output until TEXT has appeared after the mark; false when it
    // has not within the time. The mark then moves past it, and BEFORE (when
    // given) receives what came between.
    bool wait_for(const std::string& text, std::string* before = nullptr, int timeout_ms = 20000) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
        for (;;) {
            const size_t found = output_.find(text, mark_);
            if (found != std::string::npos) {
                if (before) *before = output_.substr(mark_, found - mark_);
                mark_ = found + text.size();
                return true;
            }
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                end - std::chrono::steady_clock::now());
            if (left.count() <= 0) return false;
            read_some(static_cast<int>(left.count()));
        }
    }
    // The exit status, or -1 when the program is still running after the time.
    int wait_exit(int timeout_ms = 20000) {
        for (int waited = 0; waited < timeout_ms; waited += 20) {
            read_some(0);
            int status = 0;
            if (waitpid(pid_, &status, WNOHANG) == pid_) {
                pid_ = -1;
                while (read_some(0)) {
                }
                return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            }
            pause_ms(20);
        }
        return -1;
    }
    // Output from the mark on; earlier output is dropped (a runaway script
    // prints without end).
    std::string output() const { return output_.substr(mark_); }

private:
    bool read_some(int timeout_ms) {
        pollfd p = {out_, POLLIN, 0};
        if (poll(&p, 1, timeout_ms) <= 0) return false;
        char buffer[65536];
        const ssize_t n = read(out_, buffer, sizeof buffer);
        if (n <= 0) return false;
        output_.append(buffer, static_cast<size_t>(n));
        // Keep what a search can still need.
        if (output_.size() > (1u << 22) && mark_ > (1u << 21)) {
            output_.erase(0, mark_);
            mark_ = 0;
        }
        return true;
    }

    fs::path root_;
    pid_t pid_ = -1;
    int in_ = -1, out_ = -1;
    std::string output_;
    size_t mark_ = 0;
};

struct LongWork {
    const char* name;
    const char* line;
};

// Work that would run for hours: relaxation runs, the drawing profile, a
// script that reads itself twice (the nesting bound holds, but the calls
// branch at each level), a repeat and an `until` that never reach their end.
const LongWork kLongWork[] = {
    {"go_count", "go 2147483647"},
    {"go_infinity", "go Infinity"},
    {"profile", "profile draw 65536"},
    {"branching_script", "read s.yws"},
    {"repeat", "#2000000000 noop"},
    {"until", "until Ncomps 99 noop"},
    {"abn_views", "abn 1000000000"},
    {"mangle_count", "mangle 1000000000"},
    {"mangle_safe_count", "mangle 1000000000 180 0 0 1"},
    {"mangle_minemd", "mangle minemd 1000000000"},
};

}  // namespace

TEST(Interrupt, ctrl_c_stops_long_work_and_returns_to_a_live_prompt) {
    for (const LongWork& work : kLongWork) {
        SCOPED_TRACE(work.name);
        LiveProgram yw;
        yw.write_file("s.yws", "<s.yws\n<s.yws\n");
        ASSERT_TRUE(yw.start());
        yw.send("torus\nparam nbeads\necho marker\n");
        std::string listing;
        ASSERT_TRUE(yw.wait_for("marker\n", &listing));
        const size_t at = listing.find("nbeads = ");
        ASSERT_NE(at, std::string::npos) << listing;
        const std::string beads = listing.substr(at, listing.find('\n', at) - at);
        yw.send(std::string(work.line) + "\n");
        pause_ms(400);
        yw.signal(SIGINT);
        ASSERT_TRUE(yw.wait_for(" *** interrupted\n")) << yw.output().substr(0, 2000);
        // The prompt is live and the knot is whole.
        yw.send("param nbeads\necho alive\n");
        ASSERT_TRUE(yw.wait_for(beads + "\n"));
        ASSERT_TRUE(yw.wait_for("alive\n"));
        EXPECT_EQ(yw.close_and_wait(), 0);
    }
}

// The stopped work says nothing of its own: the one report is the top
// level's.
TEST(Interrupt, ctrl_c_is_reported_once) {
    const char* const lines[] = {"lua . while true do end", "lua . executeYW('go 2147483647')", "abn 1000000000",
                                 "#2000000000 noop"};
    for (const char* line : lines) {
        SCOPED_TRACE(line);
        LiveProgram yw;
        ASSERT_TRUE(yw.start());
        yw.send(std::string("torus 2 3\n") + line + "\n");
        pause_ms(600);
        yw.signal(SIGINT);
        pause_ms(500);
        yw.send("echo alive\n");
        std::string all;
        ASSERT_TRUE(yw.wait_for("alive\n", &all)) << yw.output().substr(0, 2000);
        size_t reports = 0;
        for (size_t at = all.find("interrupted"); at != std::string::npos; at = all.find("interrupted", at + 1))
            ++reports;
        EXPECT_EQ(reports, 1u) << all;
        EXPECT_EQ(yw.close_and_wait(), 0);
    }
}

TEST(Interrupt, ctrl_c_at_the_prompt_drops_the_line_and_prompts_again) {
    LiveProgram yw;
    ASSERT_TRUE(yw.start());
    yw.send("echo half");   // no newline yet: the program waits for the rest
    pause_ms(200);
    yw.signal(SIGINT);
    ASSERT_TRUE(yw.wait_for(" *** interrupted\nYarnwork> "));
    pause_ms(1100);   // a second Ctrl-C much later is a new interrupt
    yw.signal(SIGINT);
    ASSERT_TRUE(yw.wait_for(" *** interrupted\nYarnwork> "));
    yw.send("\necho whole\n");
    ASSERT_TRUE(yw.wait_for("whole\n"));
    EXPECT_EQ(yw.close_and_wait(), 0);
}

// A second Ctrl-C within a second, SIGTERM and SIGHUP end the program
// through its orderly exit, busy or waiting, and the private scratch folder
// goes with it.
TEST(Interrupt, ending_signals_exit_in_order_and_remove_the_scratch_folder) {
    struct Case {
        const char* name;
        std::vector<int> signals;
        bool busy;
    };
    const Case cases[] = {
        {"two_ctrl_c", {SIGINT, SIGINT}, true},
        {"two_ctrl_c_at_the_prompt", {SIGINT, SIGINT}, false},
        {"term", {SIGTERM}, true},
        {"term_at_the_prompt", {SIGTERM}, false},
        {"hangup", {SIGHUP}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LiveProgram yw;
        ASSERT_TRUE(yw.start());
        // A temporary name lies inside the scratch folder.
        yw.send("tempfile\necho marker\n");
        std::string name;
        ASSERT_TRUE(yw.wait_for("marker\n", &name));
        const size_t first = name.find('/'), last = name.rfind('/');
        ASSERT_NE(first, std::string::npos) << name;
        const fs::path scratch = name.substr(first, last - first);
        ASSERT_TRUE(fs::is_directory(scratch)) << scratch;
        if (c.busy) {
            yw.send("torus\ngo 2147483647\n");
            pause_ms(400);
        }
        for (int number : c.signals) {
            yw.signal(number);
            pause_ms(100);
        }
        EXPECT_EQ(yw.wait_exit(), 0);
        EXPECT_NE(yw.output().find("Exiting Yarnwork"), std::string::npos) << yw.output().substr(0, 2000);
        EXPECT_FALSE(fs::exists(scratch)) << scratch;
    }
}

// A knot file's command line runs under a time budget: the work it starts
// stops when the budget is used up, with a warning, and the load finishes.
TEST(KnotFileBudget, long_work_of_an_embedded_line_stops_and_the_load_finishes) {
    const char* const lines[] = {"go Infinity",          "ago 2147483647",         "#2000000000 noop",
                                 "until Ncomps 99 noop", "abn 1000000000",          "mangle 1000000000",
                                 "mangle minemd 1000000000"};
    for (const char* line : lines) {
        SCOPED_TRACE(line);
        LiveProgram yw;
        yw.write_file("f.k", knot_bytes::file_with_line(line));
        ASSERT_TRUE(yw.start({"-par", "comm-budget", "0.3"}));
        yw.send("load f.k\necho loaded\nparam nbeads\n");
        std::string during;
        ASSERT_TRUE(yw.wait_for("loaded\n", &during)) << yw.output().substr(0, 2000);
        EXPECT_NE(during.find(" *** the knot file's command line was stopped after 0.3 seconds\n"),
                  std::string::npos)
            << during;
        EXPECT_TRUE(yw.wait_for("nbeads = 3\n"));
        // The budget holds for the file's line only: typed work runs on.
        yw.send("#3 echo again\n");
        EXPECT_TRUE(yw.wait_for("again\nagain\nagain\n"));
        EXPECT_EQ(yw.close_and_wait(), 0);
    }
}

TEST(KnotFileBudget, a_file_cannot_widen_the_budget_of_later_files) {
    LiveProgram yw;
    yw.write_file("wide.k", knot_bytes::file_with_line("comm-budget = 100000"));
    yw.write_file("long.k", knot_bytes::file_with_line("go Infinity"));
    ASSERT_TRUE(yw.start({"-par", "comm-budget", "0.3"}));
    yw.send("load wide.k\nparam comm-budget\nload long.k\necho loaded\n");
    ASSERT_TRUE(yw.wait_for("comm-budget = 0.300000\n"));
    std::string during;
    ASSERT_TRUE(yw.wait_for("loaded\n", &during));
    EXPECT_NE(during.find("stopped after 0.3 seconds"), std::string::npos) << during;
    EXPECT_EQ(yw.close_and_wait(), 0);
}

// The pipe loop of shared-memory mode reads standard input: from a knot
// file's line it would run the user's next lines under the file's
// refusals. It is refused there, and the typed lines run as typed.
TEST(KnotFileBudget, an_embedded_shm_pipe_loop_is_refused_and_typed_lines_run_as_typed) {
    LiveProgram yw;
    yw.write_file("f.k", knot_bytes::file_with_line("shm ppppopen"));
    ASSERT_TRUE(yw.start());
    yw.send("load f.k\ntempfile\necho typed\n");
    std::string during;
    ASSERT_TRUE(yw.wait_for("typed\n", &during)) << yw.output().substr(0, 2000);
    EXPECT_NE(during.find(" *** `shm ppppopen' is not allowed in a knot file's command line\n"),
              std::string::npos)
        << during;
    // `tempfile' is refused inside the fence; typed, it names a file.
    EXPECT_EQ(during.find("is not allowed"), during.rfind("is not allowed")) << during;
    EXPECT_NE(during.find("/YW"), std::string::npos) << during;
    EXPECT_EQ(during.find("messages\n"), std::string::npos) << during;
    EXPECT_EQ(yw.close_and_wait(), 0);
}

// Work whose time grows with the bead count or a count given, on a knot big
// enough (or a count large enough) to keep it going for many seconds: each
// line stops at Ctrl-C with the knot as it was and no file left behind,
// and when it runs again SIGTERM ends the program in order. Sizes are as
// small as keep the work going well past the waits.
namespace {

struct BigWork {
    const char* name;
    const char* setup;
    const char* line;
};

const BigWork kBigWork[] = {
    {"tsp", "allocate 100000\ntorus 2 3\nrefine nbeads 60000", "tsp"},
    {"delaunay", "allocate 300000\ntorus 2 3\nrefine nbeads 200000", "delaunay"},
    {"delaunay_objout", "allocate 300000\ntorus 2 3\nrefine nbeads 200000", "delaunay objout k"},
    {"stlout", "allocate 300000\ntorus 2 3\nrefine nbeads 200000", "stlout k"},
    {"energy", "allocate 100000\ntorus 2 3\nrefine nbeads 60000", "energy"},
    {"psout", "allocate 2300000\ntorus 2 3\nrefine nbeads 2250000", "psout k"},
    {"acn", "allocate 300000\ntorus 2 3\nrefine nbeads 200000", "acn"},
    {"alternate", "allocate 100000\ntorus 2 3\nrefine nbeads 60000", "alternate"},
    {"thickness", "allocate 100000\ntorus 2 3\nrefine nbeads 60000", "thickness"},
    {"othickness", "allocate 100000\ntorus 2 3\nrefine nbeads 60000", "othickness"},
    {"ted", "allocate 100000\ntorus 2 3\nrefine nbeads 60000", "ted"},
    {"voxel", "torus 2 3", "voxel 512 512 512"},
    // Two letters that change places: the string never settles.
    {"lsystem", "torus 2 3\nlsystem init\nlsystem axiom AB\nlsystem A B\nlsystem B A", "lsystem 2147483647"},
};

void PrintTo(const BigWork& work, std::ostream* out) { *out << work.name; }

// Files in the working folder, finished or half written.
std::vector<std::string> files_in(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
    return names;
}

// The points of a (2, 3) torus knot, as floats for a knot file.
std::vector<float> torus_knot_points(int beads) {
    std::vector<float> points;
    for (int i = 0; i < beads; ++i) {
        const double t = 2 * M_PI * i / beads, r = 2 + std::cos(3 * t);
        points.insert(points.end(), {static_cast<float>(r * std::cos(2 * t)),
                                     static_cast<float>(r * std::sin(2 * t)), static_cast<float>(-std::sin(3 * t))});
    }
    return points;
}

}  // namespace

class BigWorkTest : public testing::TestWithParam<BigWork> {};

TEST_P(BigWorkTest, ctrl_c_stops_it_with_the_knot_whole_and_sigterm_ends_the_program_in_order) {
    const BigWork& work = GetParam();
    LiveProgram yw;
    ASSERT_TRUE(yw.start());
    // The lengths of the knot's edges say whether every bead is where it was.
    yw.send(std::string(work.setup) + "\nlength\necho marker\n");
    std::string before;
    ASSERT_TRUE(yw.wait_for("marker\n", &before, 60000));
    before = before.substr(before.find("Length in short direction"));
    yw.send(std::string(work.line) + "\n");
    pause_ms(300);
    yw.signal(SIGINT);
    ASSERT_TRUE(yw.wait_for(" *** interrupted\n", nullptr, 3000)) << yw.output().substr(0, 2000);
    yw.send("length\necho marker\n");
    std::string after;
    ASSERT_TRUE(yw.wait_for("marker\n", &after));
    EXPECT_EQ(after.substr(after.find("Length in short direction")), before);
    EXPECT_EQ(files_in(yw.work()), std::vector<std::string>{});

    yw.send(std::string(work.line) + "\n");
    pause_ms(300);
    yw.signal(SIGTERM);
    EXPECT_EQ(yw.wait_exit(5000), 0);
    EXPECT_NE(yw.output().find("Exiting Yarnwork"), std::string::npos) << yw.output().substr(0, 2000);
    EXPECT_EQ(files_in(yw.work()), std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(Interrupt, BigWorkTest, testing::ValuesIn(kBigWork),
                         [](const testing::TestParamInfo<BigWork>& info) { return std::string(info.param.name); });

class BigKnotFileLine : public testing::TestWithParam<const char*> {};

// A knot file's line on a knot of 200,000 beads: the load comes back once
// the budget is used up, with the file's knot as the file has it.
TEST_P(BigKnotFileLine, the_load_keeps_to_the_budget_and_leaves_the_knot_whole) {
    const std::vector<float> points = torus_knot_points(200000);
    LiveProgram yw;
    yw.write_file("plain.k", knot_bytes::file_with_points_and_line(points, "noop"));
    yw.write_file("busy.k", knot_bytes::file_with_points_and_line(points, GetParam()));
    ASSERT_TRUE(yw.start({"-par", "comm-budget", "0.3"}));
    yw.send("allocate 300000\nload plain.k\nlength\necho marker\n");
    std::string plain;
    ASSERT_TRUE(yw.wait_for("marker\n", &plain, 60000));
    plain = plain.substr(plain.find("Length in short direction"));
    const auto start = std::chrono::steady_clock::now();
    yw.send("load busy.k\necho loaded\n");
    std::string during;
    ASSERT_TRUE(yw.wait_for("loaded\n", &during, 3000)) << yw.output().substr(0, 2000);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    EXPECT_LT(seconds, 0.3 + 2.5);
    EXPECT_NE(during.find(" *** the knot file's command line was stopped after 0.3 seconds\n"), std::string::npos)
        << during.substr(0, 2000);
    yw.send("length\necho marker\n");
    std::string busy;
    ASSERT_TRUE(yw.wait_for("marker\n", &busy));
    EXPECT_EQ(busy.substr(busy.find("Length in short direction")), plain);
    EXPECT_EQ(yw.close_and_wait(), 0);
}

INSTANTIATE_TEST_SUITE_P(KnotFileBudget, BigKnotFileLine,
                         testing::Values("tsp", "energy", "acn", "alternate", "thickness", "othickness",
                                         "ted", "lsystem init;lsystem axiom AB;lsystem A B;lsystem B A;lsystem 2147483647"),
                         [](const testing::TestParamInfo<const char*>& info) {
                             const std::string line = info.param;
                             return line.substr(0, line.find_first_of(" ;"));
                         });

// A system whose string no longer changes is done: its production is the
// axiom however many generations are asked for, and the answer comes at
// once, typed or as a knot file's line.
TEST(Interrupt, an_lsystem_that_no_longer_changes_answers_at_once) {
    const char* const system = "lsystem init;lsystem axiom F-F-F-F;lsystem N FF;lsystem 2147483647";
    LiveProgram yw;
    yw.write_file("f.k", knot_bytes::file_with_line(system));
    ASSERT_TRUE(yw.start());
    yw.send(std::string(system) + "\necho typed\n");
    std::string typed;
    ASSERT_TRUE(yw.wait_for("typed\n", &typed, 3000));
    EXPECT_NE(typed.find("F-F-F-F\nproduction length is 7\n"), std::string::npos) << typed;
    yw.send("load f.k\necho loaded\n");
    std::string loaded;
    ASSERT_TRUE(yw.wait_for("loaded\n", &loaded, 3000));
    EXPECT_NE(loaded.find("F-F-F-F\nproduction length is 7\n"), std::string::npos) << loaded;
    EXPECT_EQ(loaded.find("was stopped"), std::string::npos) << loaded;
    EXPECT_EQ(yw.close_and_wait(), 0);
}

// A script that switches the count hook off cannot be stopped at a safe
// point: SIGTERM still ends the program, a few seconds later, by the
// signal itself.
TEST(Interrupt, a_lua_loop_that_clears_its_hook_still_ends_on_sigterm) {
    LiveProgram yw;
    ASSERT_TRUE(yw.start());
    yw.send("lua . debug.sethook() while true do end\n");
    pause_ms(300);
    yw.signal(SIGTERM);
    EXPECT_EQ(yw.wait_exit(8000), 128 + SIGTERM);
    EXPECT_NE(yw.output().find(" *** no safe point answered the signal: ending now\n"), std::string::npos)
        << yw.output().substr(0, 2000);
}

// In a secure run a script cannot clear the hook: Ctrl-C stops the loop.
TEST(Interrupt, a_secure_lua_script_cannot_clear_its_hook) {
    LiveProgram yw;
    ASSERT_TRUE(yw.start({"-securely"}));
    yw.send("lua . pcall(debug.sethook) while true do end\n");
    pause_ms(300);
    yw.signal(SIGINT);
    ASSERT_TRUE(yw.wait_for(" *** interrupted\n", nullptr, 3000)) << yw.output().substr(0, 2000);
    yw.send("echo alive\n");
    EXPECT_TRUE(yw.wait_for("alive\n"));
    EXPECT_EQ(yw.close_and_wait(), 0);
}

// Endless inputs and unbounded growth under a 3 GB address space: each is
// refused with a message, and the program answers the next line with its
// knot whole. The sanitizer reserves terabytes of address space at start,
// so there the limit cannot apply: the sanitized build limits each single
// allocation instead (its operator new cannot throw, so the case that runs
// out of memory inside a command is left to the plain build).
TEST(MemoryLimit, endless_inputs_and_unbounded_growth_are_refused_and_the_program_goes_on) {
#if defined(__SANITIZE_ADDRESS__)
    constexpr bool sanitized = true;
#else
    constexpr bool sanitized = false;
#endif
    const struct {
        const char* name;
        const char* lines;
        const char* refusal;
        bool plain_build_only;
    } cases[] = {
        {"load", "load /dev/zero", " *** input line longer than", false},
        {"news", "news /dev/zero", " *** input line longer than", false},
        {"sequence", "sequence open /dev/zero\nsequence next\nsequence next", " *** input line longer than", false},
        {"duplicate", "#40 duplicate all", " *** can't get memory for", false},
        // A production that doubles forty times under a limit of two
        // billion letters: the command is stopped when memory runs out.
        {"out of memory", "lsystem limit 2000000000\nlsystem F FF\nlsystem axiom F\nlsystem 40",
         " *** out of memory: `lsystem' was stopped", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (sanitized && c.plain_build_only) continue;
        LiveProgram yw;
        const rlim_t limit = sanitized ? 0 : rlim_t{3} << 30;
        const std::vector<std::string> env = {
            sanitized ? "ASAN_OPTIONS=allocator_may_return_null=1:max_allocation_size_mb=160" : "UNUSED=1"};
        ASSERT_TRUE(yw.start({}, limit, env));
        yw.send("torus 2 3\nparam nbeads\necho marker\n");
        std::string listing;
        ASSERT_TRUE(yw.wait_for("marker\n", &listing));
        yw.send(std::string(c.lines) + "\necho alive\n");
        std::string during;
        ASSERT_TRUE(yw.wait_for("alive\n", &during, 120000)) << yw.output().substr(0, 2000);
        EXPECT_NE(during.find(c.refusal), std::string::npos) << during.substr(0, 2000);
        yw.send("param ncomps\necho again\n");
        EXPECT_TRUE(yw.wait_for("again\n"));
        EXPECT_EQ(yw.close_and_wait(), 0);
    }
}
