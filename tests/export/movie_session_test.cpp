// Movies in the GLUT main loop, driven by a -start script: frames made from
// the live knot, listed, saved and read back (by `movie load` and by
// `sequence open`), played forward, backward and tweened in the view's idle
// calls. Every frame has its own bead count, and a timer that prints the
// bead count ten times a second shows which frame is live.
#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "tests/ui/x_session.h"

namespace {

using xtest::Program;

class MovieSession : public xtest::SessionTest {};

// The bead counts that the timer printed between the lines FROM and TO,
// runs of one value given once.
std::vector<int> shown_between(const std::string& out, const std::string& from, const std::string& to) {
    const size_t start = out.find(from);
    const size_t stop = out.find(to, start);
    std::vector<int> values;
    if (start == std::string::npos || stop == std::string::npos) return values;
    std::stringstream lines(out.substr(start, stop - start));
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind("nbeads = ", 0) != 0) continue;
        const int n = std::stoi(line.substr(9));
        if (values.empty() || values.back() != n) values.push_back(n);
    }
    return values;
}

TEST_F(MovieSession, frames_play_in_order_and_a_saved_movie_reads_back_frame_for_frame) {
    Program yw(server);
    yw.write_file("start.yws",
                  "torus 2 3 40\nmovie new walk 2.0\nmovie add\ntorus 2 3 50\nmovie add\n"
                  "torus 2 3 60\nmovie add\ntorus 2 3 70\nmovie add\nmovie new\nmovie new\nmovie clist\n"
                  "movie save walk.k walk\nmovie save /dev/full walk\nmovie load walk.k back\nmovie list\n"
                  "movie atend walk \"<forward-end.yws\"\nmovie atend back \"<back-end.yws\"\n"
                  "tfunc 0.1 \"param nbeads\" 41 repeat\ntimer start\necho forward playing\nmovie play walk\n");
    // The frame time is 0.5 s: the last of four frames comes at least 1.5 s
    // after the first.
    yw.write_file("forward-end.yws",
                  "param nbeads\ntimer check\necho forward ended\n"
                  "sequence open walk.k\necho read\nparam nbeads\nsequence next\nparam nbeads\n"
                  "sequence next\nparam nbeads\nsequence next\nparam nbeads\necho sequence done\n"
                  "echo reverse playing\nmovie rplay back\n");
    yw.write_file("back-end.yws",
                  "param nbeads\necho reverse ended\nmovie tween walk 1\nmovie atend walk \"<tween-end.yws\"\n"
                  "echo tween playing\nmovie play walk\n");
    // Frames of one configuration blend: a tweened movie of two runs to its end.
    yw.write_file("tween-end.yws",
                  "echo tween ended\nmovie new grow 1.0 1\ntorus 2 3 40\nmovie add\nscale 2\nmovie add\n"
                  "movie atend grow \"echo grow ended\"\nmovie play grow\n");
    ASSERT_TRUE(yw.start({"-nomonitor", "-nopanel", "-start", "<start.yws"}));
    ASSERT_TRUE(server.wait_for_window(xtest::kView));
    ASSERT_TRUE(xtest::wait_until([&] { return yw.output().find("grow ended") != std::string::npos; },
                                  30000))
        << yw.output();
    const std::string out = yw.output();
    EXPECT_NE(out.find("m0 m1 walk\n"), std::string::npos) << out;
    EXPECT_NE(out.find(" *** could not write the knot record\n"), std::string::npos) << out;   // /dev/full
    EXPECT_NE(out.find("loading movie walk.k\nmovie `walk.k' read with 4 frames\n"), std::string::npos) << out;
    // back: the serials the reader gave; m0, m1: no frames; walk: four.
    EXPECT_NE(out.find("m0:   too few frames  0  0  5.0\nm1:   too few frames  0  0  5.0\n"), std::string::npos)
        << out;
    EXPECT_NE(out.find("  4  0  2.0\n"), std::string::npos) << out;
    // Forward: 40, 50, 60, 70 (the knot live before may show first).
    std::vector<int> forward = shown_between(out, "forward playing", "forward ended");
    if (!forward.empty() && forward.front() == 70) forward.erase(forward.begin());
    EXPECT_EQ(forward, (std::vector<int>{40, 50, 60, 70})) << out;
    const size_t check = out.find("forward ended");
    ASSERT_NE(check, std::string::npos);
    const size_t seconds_at = out.rfind("\n", out.rfind("\n", check - 1) - 1);
    const std::string seconds_line = out.substr(seconds_at + 1, out.rfind("\n", check - 1) - seconds_at - 1);
    const double seconds = strtod(seconds_line.c_str(), nullptr);
    EXPECT_GE(seconds, 1.5) << seconds_line;
    // The file read as a sequence of native records gives the four frames
    // (the first as it is opened).
    const size_t read = out.find("read\n");
    ASSERT_NE(read, std::string::npos) << out;
    std::vector<int> sequence;
    std::stringstream lines(out.substr(read, out.find("sequence done") - read));
    for (std::string line; std::getline(lines, line);)
        if (line.rfind("nbeads = ", 0) == 0) sequence.push_back(std::stoi(line.substr(9)));
    EXPECT_EQ(sequence, (std::vector<int>{40, 50, 60, 70})) << out;
    // Backwards, the movie loaded from the file.
    std::vector<int> reverse = shown_between(out, "reverse playing", "reverse ended");
    if (!reverse.empty() && reverse.front() != 70) reverse.erase(reverse.begin());
    EXPECT_EQ(reverse, (std::vector<int>{70, 60, 50, 40})) << out;
    // Frames of different bead counts cannot be blended: the tween stops at
    // its first blend and the end action runs.
    EXPECT_NE(out.find("tween failure"), std::string::npos) << out;
    EXPECT_NE(out.find("tween ended"), std::string::npos) << out;
    EXPECT_EQ(out.find("tween failure"), out.rfind("tween failure")) << out;
    EXPECT_NE(out.find("grow ended"), std::string::npos) << out;
    yw.signal(SIGTERM);
    EXPECT_EQ(yw.wait_exit(), 0) << yw.errors();
}

// The parameter sweep runs only with graphics: in the window it sets the
// parameter to each value of the sweep, linear or logarithmic, and refuses
// what it cannot sweep. Then the movie refusals, and reset.
TEST_F(MovieSession, the_sweep_steps_through_its_values_and_reset_discards_the_movies) {
    Program yw(server);
    yw.write_file("start.yws",
                  "torus 2 3\nverbose = 3\nanimate cradius 0.1 0.5 5\nanimate cradius 0.1 1 3 log\n"
                  "animate cradius -1 -0.01 3 log\nanimate cradius -1 1 5 log\nanimate cradius 0 1 1\n"
                  "animate cradius 0 1 100.0\nanimate cradius 0 1 5 cubic\nanimate Tmax 2\n"
                  "animate cradius 0.2 0.4 0.5\nparam cradius\necho sweeps done\n"
                  "movie new\nmovie new\nmovie clist\nreset\nmovie clist\nmovie show 1\nmovie play\n"
                  "movie new\nmovie clist\nmovie new s 3.0\nmovie show 0\nmovie add\nmovie show 2\n"
                  "movie play s\nmovie play nosuch\nmovie Play\nmovie ftime s 0.2\necho movies done\n");
    ASSERT_TRUE(yw.start({"-nomonitor", "-nopanel", "-start", "<start.yws"}));
    ASSERT_TRUE(xtest::wait_until([&] { return yw.output().find("movies done") != std::string::npos; }, 20000))
        << yw.output();
    const std::string out = yw.output();
    EXPECT_NE(out.find("Animating cradius linearly from 0.1 to 0.5 in 5 steps.\n"
                       "Step #1 (0.00):  cradius = 0.100000\nStep #2 (0.25):  cradius = 0.200000\n"
                       "Step #3 (0.50):  cradius = 0.300000\nStep #4 (0.75):  cradius = 0.400000\n"
                       "Step #5 (1.00):  cradius = 0.500000\n"),
              std::string::npos)
        << out;
    EXPECT_NE(out.find("Step #1 (0.00):  cradius = 0.100000\nStep #2 (0.50):  cradius = 0.316228\n"
                       "Step #3 (1.00):  cradius = 1.000000\n"),
              std::string::npos)
        << out;
    EXPECT_NE(out.find("Step #1 (0.00):  cradius = -1.000000\nStep #2 (0.50):  cradius = -0.100000\n"
                       "Step #3 (1.00):  cradius = -0.010000\n"),
              std::string::npos)
        << out;
    EXPECT_NE(out.find("start and stop should be same sign for log.\n"), std::string::npos) << out;
    EXPECT_NE(out.find(" *** Number of steps should be greater than 1.\n"), std::string::npos) << out;
    EXPECT_NE(out.find(" *** Maximum time for animation exceeded (use `anim Tmax <<max time>>' to increase).\n"),
              std::string::npos)
        << out;
    EXPECT_NE(out.find(" *** Unknown option, choose from: log linear\n"), std::string::npos) << out;
    EXPECT_NE(out.find("Current Tmax is 2.0 seconds.\n"), std::string::npos) << out;
    // Half a second of frames, each between 0.2 and 0.4.
    EXPECT_NE(out.find("Animating cradius linearly from 0.2 to 0.4 in 0.500 seconds.\nStep #1 ("), std::string::npos)
        << out;
    // reset discards every movie and starts the automatic names again.
    EXPECT_NE(out.find("m0 m1\n"), std::string::npos) << out;
    EXPECT_NE(out.find("none\nno current movie\nno movies loaded\nm0\n"
                       " *** invalid frame number 0\n *** invalid frame number 2\n"
                       " *** movie needs at least 2 frames\n *** movie `nosuch' not found\n"
                       " *** unknown option `Play'\ntime set to 0.2s (frame time 0.2s)\nmovies done\n"),
              std::string::npos)
        << out;
    yw.signal(SIGTERM);
    EXPECT_EQ(yw.wait_exit(), 0) << yw.errors();
}

}  // namespace
