// Ctrl-C and the ending signals reach the program while it runs its window
// loop: relaxation driven by the idle loop, and a run that holds the loop.
// Without a command window the output comes on standard output.
#include <gtest/gtest.h>
#include <signal.h>

#include <filesystem>
#include <regex>

#include "tests/knot_file_bytes.h"
#include "tests/ui/x_session.h"

namespace {

using xtest::kView;
using xtest::Program;

using InterruptSession = xtest::SessionTest;

// Every "iteration = N" in TEXT, in order.
std::vector<long> iterations(const std::string& text) {
    std::vector<long> values;
    const std::regex pattern("iteration = (\\d+)");
    for (std::sregex_iterator it(text.begin(), text.end(), pattern), end; it != end; ++it)
        values.push_back(std::stol((*it)[1]));
    return values;
}

// Waits for MARKER in the output, then for three iteration counts the timer
// shows after it, and expects them to stand still at a count above 0: the
// relaxation ran, and no longer runs.
void expect_relaxation_stopped_after(const Program& yw, const std::string& marker) {
    size_t at = std::string::npos;
    ASSERT_TRUE(xtest::wait_until([&] {
        at = yw.output().find(marker);
        return at != std::string::npos;
    })) << yw.output();
    std::vector<long> after;
    ASSERT_TRUE(xtest::wait_until([&] {
        after = iterations(yw.output().substr(at));
        return after.size() >= 3;
    })) << yw.output();
    EXPECT_GT(after[0], 0);
    EXPECT_EQ(after[0], after[2]);
}

}  // namespace

// A timer shows the iteration count twice a second throughout. After the
// interrupt the count stands still while the timer goes on firing; an
// ending signal then closes the program in order and takes its scratch
// folder with it.
TEST_F(InterruptSession, ctrl_c_stops_relaxation_and_the_loop_lives_on_until_an_ending_signal) {
    struct Case {
        const char* name;
        const char* run;
    };
    const Case cases[] = {
        {"idle_loop", "go"},                  // relaxation in the idle loop, for ever
        {"blocking_run", "ago 2147483647"},   // a run that holds the loop
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Program yw(server);
        yw.write_file("start.yws", std::string("tempfile\ntorus\ntfunc 0.5 \"param iteration\" 51 repeat\n") +
                                       c.run + "\n");
        ASSERT_TRUE(yw.start({"-nomonitor", "-nopanel", "-start", "<start.yws"}));
        ASSERT_TRUE(server.wait_for_window(kView));
        std::smatch found;
        std::string out;
        const std::regex scratch("(/\\S*YWscratch-\\w+)/YW");
        ASSERT_TRUE(xtest::wait_until([&] {
            out = yw.output();
            return std::regex_search(out, found, scratch);
        })) << out;
        const std::string folder = found[1];
        xtest::pause_ms(1500);
        yw.signal(SIGINT);
        expect_relaxation_stopped_after(yw, " *** interrupted\n");
        yw.signal(SIGTERM);
        EXPECT_EQ(yw.wait_exit(), 0) << yw.errors();
        EXPECT_NE(yw.output().find("Exiting Yarnwork"), std::string::npos);
        EXPECT_FALSE(std::filesystem::exists(folder)) << folder;
    }
}

// With windows "go" in a knot file's line starts a run in the idle loop, which
// goes on after the load: it keeps to the line's budget all the same.
TEST_F(InterruptSession, a_relaxation_a_knot_file_starts_stops_at_the_end_of_its_budget) {
    Program yw(server);
    yw.write_file("f.k", knot_bytes::file_with_line("go"));
    yw.write_file("start.yws", "load f.k\ntfunc 0.5 \"param iteration\" 51 repeat\n");
    ASSERT_TRUE(yw.start({"-nomonitor", "-nopanel", "-par", "comm-budget", "1", "-start", "<start.yws"}));
    ASSERT_TRUE(server.wait_for_window(kView));
    expect_relaxation_stopped_after(yw, " *** the relaxation started by a knot file's command line was stopped");
    yw.signal(SIGTERM);
    EXPECT_EQ(yw.wait_exit(), 0) << yw.errors();
}
