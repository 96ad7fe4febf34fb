/*
 * Exercises the timed-command table by typing tfunction and tfunc lines into the interpreter and
 * firing the resulting slots by hand, so no test waits for a real timer. The fixture replaces the
 * table's arm_timer hook with one that appends each delay and slot to a shared list. A test runs a
 * line, reads the slot from that list and passes it to fire(), then checks the printed text, the
 * slot's entry or the counters. The table and counters are global and outlive a test.
 */
#include "core/timed_commands.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/interpreter.h"
#include "core/messages.h"
#include "core/parameters.h"
#include "app/registrars.h"
#include "core/registry.h"

namespace {

struct Armed {
    unsigned milliseconds;
    int slot;
};
// Grows by one record per armed timer, re-arming included, so after a firing back() may name a
// different slot than before.
std::vector<Armed> armed;

// The table as the GLUT main loop sees it, with the timers recorded instead
// of started: each test fires the slots itself.
class TimedCommands : public testing::Test {
protected:
    void SetUp() override {
        init_commands();
        channels.graphics = 1;
        params.verbose = 1;
        armed.clear();
        timed.arm_timer = [](unsigned ms, int slot) { armed.push_back({ms, slot}); };
        // Every slot leaves the table when its timer fires.
        if (timed.timed_table)
            for (int k = 0; k < kTimedSlots; k++)
                if (timed.timed_table[k].flags) tfunc_fire(k);
        timed.tfunc_sticky_on = false;
        // One stdout capture is open from here until TearDown. The helpers close it and open a new
        // one, because googletest allows only one stdout capture at a time.
        testing::internal::CaptureStdout();
    }
    void TearDown() override {
        testing::internal::GetCapturedStdout();
        channels.graphics = 0;
        timed.arm_timer = nullptr;
    }
    // Runs a line and returns what it printed.
    static std::string run(const std::string& line) {
        // Throws away whatever was printed since the previous helper call, so the returned text
        // belongs to this line alone.
        testing::internal::GetCapturedStdout();
        testing::internal::CaptureStdout();
        execute_line(line);
        std::string out = testing::internal::GetCapturedStdout();
        // Reopened so that the next helper, or TearDown, has a capture to close.
        testing::internal::CaptureStdout();
        return out;
    }
    static std::string fire(int slot) {
        testing::internal::GetCapturedStdout();
        testing::internal::CaptureStdout();
        tfunc_fire(slot);
        std::string out = testing::internal::GetCapturedStdout();
        testing::internal::CaptureStdout();
        return out;
    }
    // Refers to the live entry, not a copy, so its contents change when the slot fires or is
    // reused. The table pointer is not checked here; call this only after an event has been armed.
    static const TimedEvent& event(int slot) { return timed.timed_table[slot]; }
};

TEST_F(TimedCommands, an_event_runs_its_command_once_when_its_timer_fires) {
    run("tfunction 1.5 \"echo fired\"");
    ASSERT_EQ(armed.size(), 1u);
    EXPECT_EQ(armed[0].milliseconds, 1500u);
    EXPECT_EQ(timed.tfunc_pending, 1);
    EXPECT_EQ(fire(armed[0].slot), "fired\n");
    EXPECT_EQ(timed.tfunc_pending, 0);
    EXPECT_EQ(event(armed[0].slot).flags, 0u);
    // Firing a slot that is already empty runs nothing and reports it, which shows that the first
    // firing cleared the entry.
    EXPECT_EQ(fire(armed[0].slot), " *** Null command found in timer event!\n");
}

TEST_F(TimedCommands, priority_defaults_to_51_unless_a_positive_third_word) {
    const std::pair<const char*, int> cases[] = {
        {"tfunc 1 nop", 51},      {"tfunc 1 nop 0", 51}, {"tfunc 1 nop -4", 51},
        {"tfunc 1 nop word", 51}, {"tfunc 1 nop 7", 7},  {"tfunc 1 nop 120", 120},
    };
    for (auto& [line, priority] : cases) {
        // Events of earlier cases stay pending in their own slots; clearing only the records makes
        // armed[0] the event of this case.
        armed.clear();
        run(line);
        ASSERT_EQ(armed.size(), 1u) << line;
        EXPECT_EQ(event(armed[0].slot).priority, priority) << line;
    }
}

// With a delay of -5 the first timer is set for 10 ms and only starts the cycle. The repeat value
// of 5 then gives 5000 ms, and the command first runs on the second firing.
TEST_F(TimedCommands, a_negative_delay_skips_the_first_firing_and_repeats) {
    run("tfunction -5 \"par0 = 3\" 51 repeat 5");
    ASSERT_EQ(armed.size(), 1u);
    EXPECT_EQ(armed[0].milliseconds, 10u);
    // Zeroed before firing, so that a 3 can only come from the event's command.
    params.par0 = 0;
    fire(armed[0].slot);
    EXPECT_EQ(params.par0, 0.0);       // the first firing ran nothing
    ASSERT_EQ(armed.size(), 2u);       // and re-armed in another slot
    EXPECT_NE(armed[1].slot, armed[0].slot);
    EXPECT_EQ(armed[1].milliseconds, 5000u);
    fire(armed[1].slot);
    EXPECT_EQ(params.par0, 3.0);
    EXPECT_EQ(armed.size(), 3u);
}

// A bare repeat word takes both bounds from the delay, here 2 and 2, while two numbers after it
// set the minimum and maximum separately.
TEST_F(TimedCommands, repeat_bounds_follow_the_word_count) {
    run("tfunc 2 nop 60 rep");
    EXPECT_FLOAT_EQ(event(armed.back().slot).repeat_min, 2);
    EXPECT_FLOAT_EQ(event(armed.back().slot).repeat_max, 2);
    run("tfunc 2 nop 60 repeat 1 3");
    const TimedEvent& e = event(armed.back().slot);
    EXPECT_EQ(e.priority, 60);
    EXPECT_FLOAT_EQ(e.repeat_min, 1);
    EXPECT_FLOAT_EQ(e.repeat_max, 3);
    // Copied before firing, because the re-arm appends a record and back() then describes the next
    // timer.
    int slot = armed.back().slot;
    fire(slot);
    double next = armed.back().milliseconds / 1000.0;
    EXPECT_GE(next, 1.0);
    EXPECT_LE(next, 3.0);
}

// A plain reset uses a limit of 100 and cancels strictly below it: priority 10 goes, 100 stays.
// The third event also has priority 10 but was added between the two sticky commands, so it is
// reported as stuck and still runs.
TEST_F(TimedCommands, reset_spares_high_priorities_and_sticky_events_in_their_time) {
    run("tfunc 5 \"echo low\" 10");
    run("tfunc 5 \"echo high\" 100");
    run("tfunc sticky 60");
    run("tfunc 5 \"echo sticky\" 10");
    run("tfunc sticky");
    EXPECT_EQ(run("tfunc reset"), "event echo sticky stuck\n"
                                  "1 timer event with priority less than 100 cancelled\n");
    EXPECT_EQ(timed.tfunc_pending, 3);   // a cancelled event keeps its slot until it fires
    EXPECT_EQ(fire(armed[0].slot), "");
    EXPECT_EQ(fire(armed[1].slot), "high\n");
    EXPECT_EQ(fire(armed[2].slot), "sticky\n");
}

TEST_F(TimedCommands, reset_with_a_word_cancels_by_prefix_whatever_the_priority) {
    run("tfunc 5 \"echo a\" 500");
    run("tfunc 5 \"nop\"");
    EXPECT_EQ(run("tfunc reset echo"), "ignoring tfunction `echo a'\n");
    EXPECT_EQ(fire(armed[0].slot), "");
    // The echo event has already left the table, so only nop is counted, with its default priority
    // of 51 below 600.
    EXPECT_EQ(run("tfunc reset 600"), "1 timer event with priority less than 600 cancelled\n");
}

TEST_F(TimedCommands, listing_shows_each_event_with_its_flags) {
    run("tfunc 5 \"echo a\" 70 repeat 1 2");
    std::string out = run("tfunc echo");
    // The heading counts all pending events, not just those matching the word, as the nomatch call
    // below shows. The time left varies from run to run, so the texts around it are checked
    // instead.
    EXPECT_EQ(out.substr(0, 16), "1 pending tfunc\n");
    EXPECT_NE(out.find("`echo a' in "), std::string::npos);
    EXPECT_NE(out.find(", priority = 70, repeat 1.000000 2.000000\n"), std::string::npos);
    EXPECT_EQ(run("tfunc nomatch"), "1 pending tfunc\n");
}

TEST_F(TimedCommands, the_119th_event_is_refused) {
    for (int k = 0; k < kTimedSlots; k++) run("tfunc 9 nop");
    EXPECT_EQ(armed.size(), static_cast<size_t>(kTimedSlots));
    EXPECT_EQ(run("tfunc 9 nop"), " *** no timer events available\n");
    EXPECT_EQ(armed.size(), static_cast<size_t>(kTimedSlots));
    double horizon = 0;
    EXPECT_TRUE(tfunc_horizon(&horizon));
    // Each event is due 9 seconds after it was added, so the horizon is slightly under 9; the
    // bound of 8 leaves a second for the loop itself.
    EXPECT_GT(horizon, 8.0);
}

TEST_F(TimedCommands, a_fired_exit_does_not_stop_and_bad_counts_late_firings) {
    run("tfunc 0 exit");
    // SetUp does not reset this counter, so the test compares against its value just before the
    // firing.
    int fired_before = timed.tfunc_fired;
    fire(armed[0].slot);
    EXPECT_EQ(timed.tfunc_fired, fired_before + 1);
    EXPECT_NE(run("tfunc bad").find(" were bad\n"), std::string::npos);
}

}  // namespace
