// The lattice engine's control panel in real windows on a private X
// server: "step" with nothing loaded reports the guard, and after "0 only"
// (no moves that change the length) a loaded walk keeps its length through
// 20,000 attempts made from the panel.
#include <gtest/gtest.h>

#include <string>

#include "tests/ui/x_session.h"

namespace {

using xtest::Program;

class LatticePanelSession : public xtest::SessionTest {};

TEST_F(LatticePanelSession, step_is_guarded_and_0_only_keeps_the_length) {
    Program yw(server);
    ASSERT_TRUE(start_logged(yw));
    run_script(yw, "panel set CLK");
    run_script(yw, "panel click step");
    EXPECT_NE(yw.log().find(" *** nuthin' loaded in BFACF engine"), std::string::npos) << yw.log();
    run_script(yw, "bfacf load 3_1.k\nbfacf info > before.txt");
    run_script(yw, "panel click \"0 only\"\nbfacf setstep 20000\npanel click step\nbfacf info > after.txt");
    const std::string before = xtest::read_file(yw.folder() + "/before.txt");
    const std::string after = xtest::read_file(yw.folder() + "/after.txt");
    const size_t edges = before.find("comp #0: ");
    ASSERT_NE(edges, std::string::npos) << before;
    EXPECT_NE(after.find(before.substr(edges, before.find(',', edges) - edges)), std::string::npos)
        << before << after;
    EXPECT_NE(after.find("20k iterations"), std::string::npos) << after;
}

}  // namespace
