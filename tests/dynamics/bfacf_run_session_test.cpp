// A lattice run in a real window on a private X server: `bfacf run' makes
// the view's idle loop run batches of attempts until `bfacf stop', and
// `bfacf plot' draws the chosen readout of every batch over the view.
#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "tests/ui/x_session.h"

namespace {

using xtest::kView;
using xtest::Program;
using xtest::XServer;

using BfacfRunSession = xtest::SessionTest;

// Every attempt count "(N)" that `bfacf info' printed, in order.
std::vector<long> attempt_counts(const std::string& text) {
    std::vector<long> values;
    const std::regex pattern("iterations \\((\\d+)\\)");
    for (std::sregex_iterator it(text.begin(), text.end(), pattern), end; it != end; ++it)
        values.push_back(std::stol((*it)[1]));
    return values;
}

// Yellow pixels of the view: the value plot's axes and curve.
long yellow_in_view(const XServer& server, const Program& yw, const std::string& name) {
    const auto g = server.geometry(kView);
    const std::string shot = yw.folder() + "/" + name + ".png";
    server.screenshot(shot);
    const auto counts = XServer::colour_counts(shot, g.x, g.y, g.width, g.height);
    const auto it = counts.find("#FFFF00");
    return it == counts.end() ? 0 : it->second;
}

TEST_F(BfacfRunSession, a_run_steps_in_the_idle_loop_until_stop) {
    Program yw(server);
    // A timer reports the attempts made twice a second; the run stops after
    // three seconds.
    yw.write_file("start.yws",
                  "bfacf jitter 0\nbfacf news NNEESSWW\nbfacf setstep 200\nbfacf run\n"
                  "echo run started\ntfunc 0.5 \"bfacf info\" 41 repeat\ntfunc 3 \"bfacf stop; echo run stopped\"\n");
    ASSERT_TRUE(yw.start({"-nomonitor", "-nopanel", "-start", "<start.yws"}));
    ASSERT_TRUE(server.wait_for_window(kView));
    size_t stopped = std::string::npos;
    ASSERT_TRUE(xtest::wait_until([&] {
        stopped = yw.output().find("run stopped");
        return stopped != std::string::npos;
    })) << yw.output();
    const std::string out = yw.output();
    EXPECT_NE(out.find("simulation method set to BFACF\n\nBFACF running with step size 200\n"), std::string::npos)
        << out;
    // Batches of 200 while running: the count grows in steps of the step size.
    const std::vector<long> running = attempt_counts(out.substr(0, stopped));
    ASSERT_GE(running.size(), 3u) << out;
    EXPECT_GT(running.back(), running.front());
    for (long n : running) EXPECT_EQ(n % 200, 0);
    // After the stop the count stands still while the timer goes on.
    std::vector<long> after;
    ASSERT_TRUE(xtest::wait_until([&] {
        after = attempt_counts(yw.output().substr(stopped));
        return after.size() >= 3;
    })) << yw.output();
    EXPECT_EQ(after.front(), after.back());
    EXPECT_GE(after.front(), running.back());
    yw.signal(SIGTERM);
    EXPECT_EQ(yw.wait_exit(), 0) << yw.errors();
}

TEST_F(BfacfRunSession, the_plot_keyword_draws_the_length_of_every_batch) {
    Program yw(server);
    yw.write_file("start.yws",
                  "bfacf jitter 0\nbfacf news NNEESSWW\nbfacf setstep 100\ntfunc 0.5 \"echo before\"\n"
                  "tfunc 2.5 \"bfacf plot length; bfacf run\"\n"
                  "tfunc 4.5 \"bfacf stop; bfacf plot nothing; bfacf plot sizes; echo plotted\"\n");
    ASSERT_TRUE(yw.start({"-nomonitor", "-nopanel", "-start", "<start.yws"}));
    ASSERT_TRUE(server.wait_for_window(kView));
    // Before the plot is chosen the view has no plot; the knot is orange.
    ASSERT_TRUE(xtest::wait_until([&] { return yw.output().find("before") != std::string::npos; }));
    xtest::pause_ms(300);
    EXPECT_EQ(yellow_in_view(server, yw, "before"), 0);
    long shown = 0;
    EXPECT_TRUE(xtest::wait_until([&] { return (shown = yellow_in_view(server, yw, "plot")) > 200; })) << shown;
    ASSERT_TRUE(xtest::wait_until([&] { return yw.output().find("plotted") != std::string::npos; }))
        << yw.output();
    const std::string out = yw.output();
    EXPECT_NE(out.find("currently plotting length\n"), std::string::npos) << out;
    EXPECT_NE(out.find("currently plotting nothing\n"), std::string::npos) << out;
    EXPECT_NE(out.find(" *** unknown option `sizes', choose from:  nothing  length  rog  swrithe  acn  entropy\n"
                       "     or use the radio button on the control panel"),
              std::string::npos)
        << out;
    EXPECT_TRUE(xtest::wait_until([&] { return yellow_in_view(server, yw, "off") == 0; }));
    yw.signal(SIGTERM);
    EXPECT_EQ(yw.wait_exit(), 0) << yw.errors();
}

}  // namespace
