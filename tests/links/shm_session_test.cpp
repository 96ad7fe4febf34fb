// Shared-memory mode for real: the program splits into the parent that
// reads this test's lines and the graphical child, which takes them out of
// the shared block at every `shm update` (its idle command here).
#include <gtest/gtest.h>

#include <string>

#include "tests/ui/x_session.h"

namespace {

using xtest::Program;

class ShmSession : public xtest::SessionTest {
protected:
    bool start(Program& yw) {
        return yw.start({"-shm", "-nopanel", "-nomonitor", "-log", "-start", "idle \"shm update\""});
    }
    static bool has(const std::string& text, const std::string& piece) {
        return text.find(piece) != std::string::npos;
    }
};

TEST_F(ShmSession, the_child_runs_the_parents_lines_and_quit_ends_both) {
    Program yw(server);
    ASSERT_TRUE(start(yw));
    yw.send("/echo from-parent\n");
    yw.send("#echo slot-four\r\n");
    ASSERT_TRUE(xtest::wait_until([&] { return has(yw.log(), "from-parent") && has(yw.log(), "slot-four"); }))
        << yw.log() << yw.output() << yw.errors();
    yw.send("/quit\n");
    EXPECT_EQ(yw.wait_exit(), 102) << yw.errors();
    ASSERT_TRUE(xtest::wait_until([&] { return has(yw.output(), "child Yarnwork closing..."); }))
        << yw.output();
    const std::string out = yw.output();
    EXPECT_TRUE(has(out, "Shared memory segment allocated correctly (1024 bytes)."));
    EXPECT_TRUE(has(out, "parent Yarnwork notifying child Yarnwork to quit"));
    EXPECT_FALSE(has(out, "child Yarnwork notifying parent")) << "the child answered a quit request:\n" << out;
}

TEST_F(ShmSession, the_end_of_the_parents_input_ends_both_as_quit_does) {
    Program yw(server);
    ASSERT_TRUE(start(yw));
    yw.send("/echo before-the-end\n");
    ASSERT_TRUE(xtest::wait_until([&] { return has(yw.log(), "before-the-end"); })) << yw.log();
    yw.close_input();
    EXPECT_EQ(yw.wait_exit(), 102) << yw.errors();
    EXPECT_TRUE(xtest::wait_until([&] { return has(yw.output(), "child Yarnwork closing..."); }))
        << yw.output();
}

}  // namespace
