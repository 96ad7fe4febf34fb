// The `test` words that need the windows, in the main loop on a private X
// server: the replay of knot codes through `diagram`, one line per idle call,
// with its counts shown as text overlays; the mouse and view probes; the
// spending display made of text overlays.
#include <gtest/gtest.h>

#include <string>

#include "tests/ui/x_session.h"

namespace {

using xtest::kCommand;
using xtest::kView;
using xtest::Program;

class TestCommandSession : public xtest::SessionTest {
protected:
    // The program in the main loop with a log and no control panel, once
    // its view and command windows are up.
    bool start_without_panel(Program& yw) {
        return yw.start({"-log", "-nopanel"}) && server.wait_for_window(kView) &&
               server.wait_for_window(kCommand);
    }
};

TEST_F(TestCommandSession, diagram_replay_counts_passes_and_stops_on_a_bad_line) {
    Program yw(server);
    // Codes of the knot table (3_1, 4_1, 5_2) that the diagram command
    // reproduces, then a line without two leading integers.
    yw.write_file("codes.txt", "3 1 4 6 2\n4 1 4 6 8 2\n5 2 -6 -8 -10 -4 -2\nbad line\n");
    ASSERT_TRUE(start_without_panel(yw));
    run_script(yw, "test diagram codes.txt");
    ASSERT_TRUE(xtest::wait_until([&] { return yw.log().find("bad input") != std::string::npos; }, 30000))
        << yw.log();
    run_script(yw, "txt list");
    const std::string out = yw.log();
    EXPECT_NE(out.find("3 pass"), std::string::npos) << out;
    EXPECT_NE(out.find("0 fail"), std::string::npos) << out;
}

TEST_F(TestCommandSession, window_words_run_in_the_view) {
    Program yw(server);
    ASSERT_TRUE(start_without_panel(yw));
    run_script(yw, "test select 1\ntest select 0\ntest drag 1\nparam drag\ntest drag 0\nparam drag\ntest bug");
    std::string out = yw.log();
    EXPECT_NE(out.find("select on"), std::string::npos) << out;
    EXPECT_NE(out.find("drag on\ndrag = true"), std::string::npos) << out;
    EXPECT_NE(out.find("drag off\ndrag = false"), std::string::npos) << out;
    // The depth curve replaces the knot by one open component of 201 beads.
    run_script(yw, "test depth\nparam nbeads\nparam ncomps");
    out = yw.log();
    EXPECT_NE(out.find("nbeads = 201\nncomps = 1"), std::string::npos) << out;
}

// The spending display: blank lines for the first two stages, then the
// three texts; stage 5 runs "<waste-clear.yws", which removes every overlay.
TEST_F(TestCommandSession, waste_counter_shows_its_texts_from_stage_two_and_clears_at_stage_five) {
    Program yw(server);
    ASSERT_TRUE(start_without_panel(yw));
    run_script(yw, "test waste reset\ntest waste go\ntxt list");
    std::string out = yw.log();
    EXPECT_EQ(out.find("Congratulations"), std::string::npos) << out;
    const size_t shown_from = out.size();
    run_script(yw, "test waste go\ntxt list");
    out = yw.log().substr(shown_from);
    EXPECT_NE(out.find("Congratulations!  You've wasted $30,000 of the public's funds!"), std::string::npos)
        << out;
    EXPECT_NE(out.find("Spending at this rate, you will successfully waste"), std::string::npos) << out;
    EXPECT_NE(out.find("ONE BILLION DOLLARS in about "), std::string::npos) << out;
    // A marker overlay survives stage 4 and goes at stage 5.
    size_t from = yw.log().size();
    run_script(yw, "txt c 200 \"marker\"\ntest waste go\ntxt list");
    out = yw.log().substr(from);
    EXPECT_NE(out.find("marker"), std::string::npos) << out;
    EXPECT_NE(out.find("$40,000"), std::string::npos) << out;
    from = yw.log().size();
    run_script(yw, "test waste go\ntest waste go\ntxt list");
    out = yw.log().substr(from);
    EXPECT_EQ(out.find("marker"), std::string::npos) << out;
    EXPECT_NE(out.find("$60,000"), std::string::npos) << out;
    // clear empties the total; bills and their value set the next step.
    from = yw.log().size();
    run_script(yw, "test waste clear\ntest waste nbills 3\ntest waste v 7\ntest waste go\ntxt list");
    out = yw.log().substr(from);
    EXPECT_NE(out.find("You've wasted $21 of"), std::string::npos) << out;
}

}  // namespace
