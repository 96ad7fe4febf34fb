// The `test` words that need the windows, in the main loop on a private X
// server: the replay of knot codes through `diagram`, one line per idle call,
// with its counts shown as text overlays.
#include <gtest/gtest.h>

#include <string>

#include "tests/ui/x_session.h"

namespace {

using xtest::kCommand;
using xtest::kView;
using xtest::Program;

class TestCommandSession : public xtest::SessionTest {};

TEST_F(TestCommandSession, diagram_replay_counts_passes_and_stops_on_a_bad_line) {
    Program yw(server);
    // Codes of the knot table (3_1, 4_1, 5_2) that the diagram command
    // reproduces, then a line without two leading integers.
    yw.write_file("codes.txt", "3 1 4 6 2\n4 1 4 6 8 2\n5 2 -6 -8 -10 -4 -2\nbad line\n");
    ASSERT_TRUE(yw.start({"-log", "-nopanel"}));
    ASSERT_TRUE(server.wait_for_window(kView));
    ASSERT_TRUE(server.wait_for_window(kCommand));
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
    ASSERT_TRUE(yw.start({"-log", "-nopanel"}));
    ASSERT_TRUE(server.wait_for_window(kView));
    ASSERT_TRUE(server.wait_for_window(kCommand));
    run_script(yw, "test select 1\ntest select 0\ntest drag 1\ntest drag 0\ntest bug\ntest depth");
    const std::string out = yw.log();
    EXPECT_NE(out.find("select on"), std::string::npos) << out;
    EXPECT_NE(out.find("drag on"), std::string::npos) << out;
    EXPECT_NE(out.find("drag off"), std::string::npos) << out;
}

}  // namespace
