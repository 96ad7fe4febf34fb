/*
 * Saves knots and command lines to the global history, then checks where stepping back and forward
 * or retrieving by index leads. The history and the arena are globals that outlast a test, so the
 * fixture resets both before each one. Stepping and retrieving run inside shown(), which hands
 * back what they print; the checks then read the entries, the current index and the two targets,
 * where -1 means there is no step that way.
 */
#include "ui/history.h"

#include <gtest/gtest.h>

#include "../model/arena_fixture.h"

namespace {

int first_x() { return static_cast<int>(arena.bead_pos[0][0]); }

class HistoryTest : public ::testing::Test {
protected:
    void SetUp() override {
        fresh_arena();
        history = HistoryState();
    }
};

}  // namespace

// Old snapshots keep their own knots however many newer ones follow.
TEST_F(HistoryTest, going_back_to_an_old_snapshot_recalls_its_own_knot) {
    for (int i = 0; i < 102; ++i) {
        set_arena({{line_points(3, i), false}});
        history_save_knot();
    }
    ASSERT_EQ(history.entries.size(), 102u);
    EXPECT_EQ(history.entries[0].text, "history0");
    EXPECT_EQ(history.entries[100].text, "history100");
    shown([] { retrieve_history(0); });
    EXPECT_EQ(first_x(), 0);
    shown([] { retrieve_history(100); });
    EXPECT_EQ(first_x(), 100);
    EXPECT_EQ(history.current, 100);
}

TEST_F(HistoryTest, a_save_after_going_back_drops_the_steps_ahead) {
    for (const char* line : {"nop a", "nop b", "nop c"}) history_save_command(line);
    shown([] {
        history_back();
        history_back();
    });
    EXPECT_EQ(history.current, 0);
    EXPECT_EQ(history.back_target, -1);
    EXPECT_EQ(history.forward_target, 1);
    history_save_command("nop d");
    ASSERT_EQ(history.entries.size(), 2u);
    EXPECT_EQ(history.entries[1].text, "nop d");
    // Serials count saves, not places: a dropped step's number is not used again, so the fourth
    // save gets 3 although it sits at index 1.
    EXPECT_EQ(history.entries[1].serial, 3);
    EXPECT_EQ(history.current, 1);
    EXPECT_EQ(history.back_target, 0);
    EXPECT_EQ(history.forward_target, -1);
}

TEST_F(HistoryTest, back_and_forward_without_a_target_report_and_change_nothing) {
    std::string out = shown([] {
        history_back();
        history_forward();
    });
    EXPECT_NE(out.find("NULL pointer found in history_back()"), std::string::npos);
    EXPECT_NE(out.find("NULL pointer found in history_forward()"), std::string::npos);
    EXPECT_TRUE(history.entries.empty());
}

TEST_F(HistoryTest, retrieval_restores_the_view_of_its_step) {
    params.scale = 2;
    params.trx = 3;
    params.try_ = 4;
    history_save_command("nop");
    // Cleared so that the values found after the retrieval can come from the saved step alone.
    params.scale = params.trx = params.try_ = 0;
    shown([] { retrieve_history(0); });
    EXPECT_EQ(params.scale, 2);
    EXPECT_EQ(params.trx, 3);
    EXPECT_EQ(params.try_, 4);
}
