// The braid section of the Construction page in real windows: pressing "c"
// with three strings gives a braid on four strings, one component each.
#include <gtest/gtest.h>

#include <string>

#include "tests/ui/x_session.h"

namespace {

using xtest::Program;

class BraidPanelSession : public xtest::SessionTest {};

TEST_F(BraidPanelSession, a_generator_press_raises_the_string_count) {
    Program yw(server);
    ASSERT_TRUE(start_logged(yw));
    run_script(yw, "panel set Cons\npanel click c\ninfo short > info.txt");
    EXPECT_NE(yw.log().find("Braiding initialized."), std::string::npos) << yw.log();
    const std::string info = xtest::read_file(yw.folder() + "/info.txt");
    EXPECT_EQ(info.rfind("4 ", 0), 0u) << "four components: " << info;
}

}  // namespace
