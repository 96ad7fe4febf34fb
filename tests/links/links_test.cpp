// The pieces of the links to other programs that need no peer: the
// shared-memory relay and read on a block of the test's own, the OSC
// link's line assembly, the notification's command lines, and the names of
// the process environment.
#include <gtest/gtest.h>
#include <sys/utsname.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "core/outside_lines.h"
#include "core/registry.h"
#include "core/shutdown.h"
#include "links/notifications.h"
#include "links/osc_link.h"
#include "links/placeholder_commands.h"
#include "links/shared_memory.h"

namespace {

// The shared-memory state over a zeroed block of this test, without a
// semaphore; put back afterwards.
class ShmBlockTest : public testing::Test {
protected:
    // The state points into this fixture's own array, so the saved state must return before the
    // fixture is destroyed. The two codes differ, and both are exact in binary, so they can be
    // compared for equality.
    void SetUp() override {
        saved_ = shm_state;
        shm_state = ShmState{};
        shm_state.block = block_;
        shm_state.quit_code = 0.25;
        shm_state.status_code = 0.75;
        // The lambda captures nothing, so it can only reach the static vector. That vector
        // outlives each test, hence the clear below.
        shm_state.speak = [](const char* voice, const char* text) {
            spoken.push_back(std::string(voice) + ": " + text);
        };
        spoken.clear();
    }
    void TearDown() override { shm_state = saved_; }
    static std::vector<std::string> spoken;
    unsigned char block_[kShmBlockSize] = {};
    ShmState saved_;
};
std::vector<std::string> ShmBlockTest::spoken;

TEST_F(ShmBlockTest, relayed_lines_land_in_their_slots_and_numbers_in_their_doubles) {
    struct Case {
        const char* line;
        int slot;             // -1: no slot is written
        const char* text;     // the slot's text
        int index;            // the double written, or -1
        double value;
        bool stops;
    };
    // The first character picks the slot: / | $ # @ go to 0, 1, 2, 3, 4. The text is stored with a
    // leading slash and without its line end. In "par3 = 0.5" the sixth character is the equals
    // sign, so no number is read and the value is 0.
    const Case cases[] = {
        {"#go 100\r\n", 3, "/go 100", -1, 0, false},
        {"/quit\r\n", 0, "/quit", -1, 0, true},
        {"/quit\n", 0, "/quit", -1, 0, true},            // a bare line feed is only a line end
        {"|echo a\n", 1, "/echo a", -1, 0, false},
        {"$echo b", 2, "/echo b", -1, 0, false},
        {"@echo c\n", 4, "/echo c", -1, 0, false},
        {"par3 0.5\n", -1, "", 3, 0.5, false},
        {"par3=0.25\n", -1, "", 3, 0.25, false},
        {"par3 = 0.5\n", -1, "", 3, 0.0, false},         // the number starts at the sixth character
        {"scale = 2\n", -1, "", 10, 2.0, false},
        {"cyl-rad = 1.5\n", -1, "", 11, 1.5, false},
    };
    for (const Case& c : cases) {
        // Cleared for each case, so text left by the one before cannot satisfy a check.
        memset(block_, 0, sizeof block_);
        EXPECT_EQ(shm_relay_line(c.line), c.stops) << c.line;
        if (c.slot >= 0) {
            EXPECT_EQ(shm_slot_text(c.slot), c.text) << c.line;
        }
        if (c.index >= 0) {
            EXPECT_EQ(shm_double(c.index), c.value) << c.line;
        }
    }
}

TEST_F(ShmBlockTest, a_long_line_is_cut_to_the_relay_limit_and_the_slot_stays_terminated) {
    EXPECT_FALSE(shm_relay_line("/" + std::string(300, 'a') + "\n"));
    const std::string text = shm_slot_text(0);
    // The slash counts towards the limit, so of the 301 characters exactly kShmLineLimit remain,
    // followed by a zero byte.
    EXPECT_EQ(text.size(), static_cast<size_t>(kShmLineLimit));
    EXPECT_EQ(block_[kShmSlotOffset[0] + kShmLineLimit], 0);
    EXPECT_EQ(block_[kShmSlotOffset[1]], 0) << "the copy ran into the next slot";
}

TEST_F(ShmBlockTest, other_lines_repeat_the_current_number_and_a_question_mark_pings_the_child) {
    shm_relay_line("par7 4\n");
    // Wipes the double behind the relay's back. The 4 found after "hello" can then only come from
    // the relay writing its current number again.
    shm_set_double(7, 0);
    shm_relay_line("hello\n");
    EXPECT_EQ(shm_double(7), 4.0);
    shm_relay_line("?\n");
    EXPECT_EQ(shm_double(kShmParentPingDouble), 0.75);
}

TEST_F(ShmBlockTest, the_relay_answers_the_childs_ping_and_stops_at_its_quit_request) {
    // The status code in the child's ping double is the question. The relay answers by speaking
    // once and setting the double back to 0, so the same ping is not answered twice.
    shm_set_double(kShmChildPingDouble, 0.75);
    EXPECT_FALSE(shm_relay_line("x\n"));
    EXPECT_EQ(shm_double(kShmChildPingDouble), 0.0);
    ASSERT_EQ(spoken.size(), 1u);
    EXPECT_EQ(spoken[0], "Trinoids: this is parent Yarnwork");
    // The quit code stops the relay whatever the line says, here a plain "x".
    shm_set_double(kShmQuitDouble, 0.25);
    EXPECT_TRUE(shm_relay_line("x\n"));
    EXPECT_TRUE(shm_state.peer_asked_quit);
}

TEST_F(ShmBlockTest, the_child_takes_each_full_slot_once_per_interval) {
    // Parent and child share one block and one state here: shm_relay_line plays the parent and
    // shm_poll the child.
    shm_state.mode = true;
    shm_state.min_interval_ms = 60000;   // no second read within the test, however slow
    shm_relay_line("/noop\n");
    shm_relay_line("@" + std::string(200, 'b') + "\n");
    shm_set_double(kShmParentPingDouble, 0.75);
    shm_poll();
    // Two slots were full, yet the count is 1: it counts reads of the block, not lines.
    EXPECT_EQ(shm_state.read_count, 1);
    EXPECT_EQ(block_[kShmSlotOffset[0]], 0) << "a taken slot is emptied";
    EXPECT_EQ(block_[kShmSlotOffset[4]], 0);
    EXPECT_STREQ(shm_state.buffers[0], "noop");
    // The relayed line fills the slot to the limit, and the child drops the leading slash, as
    // "/noop" became "noop", which leaves one character less.
    EXPECT_EQ(strlen(shm_state.buffers[4]), static_cast<size_t>(kShmLineLimit - 1));
    ASSERT_EQ(spoken.size(), 1u);
    EXPECT_EQ(spoken[0], "Vedodo: this is child Yarnwork");
    shm_relay_line("/noop\n");
    shm_poll();   // within the minimum interval: not read
    EXPECT_EQ(shm_state.read_count, 1);
    // The slash is still there, so the refused poll left the new line waiting and did not lose it.
    EXPECT_EQ(block_[kShmSlotOffset[0]], '/');
    shm_state.mode = false;
    shm_poll();   // outside shared-memory mode nothing is read
    EXPECT_EQ(shm_state.read_count, 1);
}

// The OSC link's manager for one test, put back afterwards.
class OscLines : public testing::Test {
protected:
    // The manager belongs to the fixture, so the global must stop pointing at it when the test
    // ends. The line field is not reset, which is why a test compares it with the saved one.
    void SetUp() override {
        saved_ = osc_state;
        osc_state.manager = &manager_;
        osc_state.short_count = 0;
    }
    void TearDown() override { osc_state = saved_; }
    OSCManager manager_;
    OscState saved_;
};

TEST_F(OscLines, a_line_split_over_two_reads_runs_once_whole) {
    osc_take_output("noop fir", 8);
    EXPECT_EQ(osc_state.line, saved_.line) << "half a line ran";
    // The first bytes complete "noop first", the middle line runs without its outer spaces, and
    // "no" has no line end yet, so it waits in the manager for the next read.
    osc_take_output("st\n  noop second  \nno", 21);
    EXPECT_EQ(osc_state.line, "noop second");
    EXPECT_EQ(manager_.partial, "no");
}

TEST_F(OscLines, short_lines_are_counted_and_long_ones_cut) {
    const char text[] = "ab\n\nx\n";
    osc_take_output(text, strlen(text));
    // The lines "ab", the empty one and "x" each count as short.
    EXPECT_EQ(osc_state.short_count, 3);
    const std::string long_line = "noop " + std::string(600, 'y') + "\n";
    osc_take_output(long_line.data(), long_line.size());
    // The line has 5 + 600 = 605 characters before its end, of which 333 are kept.
    EXPECT_EQ(osc_state.line.size(), 333u);
}

TEST(Notifications, a_text_becomes_its_pieces_and_the_two_closing_lines) {
    // The text is split at the semicolon with the spaces around it kept, and two closing lines
    // follow. A text without a semicolon therefore gives 1 + 2 = 3 lines.
    const std::vector<std::string> expected = {"relax 100 ", " go ", "display t", "echo -f"};
    EXPECT_EQ(notification_command_lines("relax 100 ; go "), expected);
    EXPECT_EQ(notification_command_lines("echo x").size(), 3u);
}

TEST(OutsideLines, scopes_refuse_everything_untrusted_and_put_back_what_they_found) {
    // Both values are read before a scope opens, because the scopes must restore what was there,
    // whatever it was.
    const int secure = shutdown_state.secure;
    const unsigned refused = refused_effects();
    {
        // The scope works through its lifetime: its destructor restores the state, so the braces
        // decide when each check sees it. Closing the inner scope must bring back the outer
        // source, not clear it.
        OutsideLineScope outer("a line from another program");
        EXPECT_EQ(refused_effects(), kEffectsUntrusted);
        EXPECT_EQ(shutdown_state.secure, 1);
        EXPECT_STREQ(refusal_source(), "a line from another program");
        {
            OutsideLineScope inner("a knot file's command line");
            EXPECT_STREQ(refusal_source(), "a knot file's command line");
        }
        EXPECT_STREQ(refusal_source(), "a line from another program");
    }
    EXPECT_EQ(refused_effects(), refused);
    EXPECT_EQ(shutdown_state.secure, secure);
    EXPECT_STREQ(refusal_source(), "a knot file's command line");
}

TEST(PlatformGlue, the_environment_is_listed_by_names_only) {
    setenv("YW_TEST_SECRET_TOKEN", "s3cr3t-value", 1);
    bool found = false;
    for (const std::string& name : environment_variable_names()) {
        // A name with an equals sign would mean that a whole entry was listed, value included. The
        // next check looks for the value itself.
        EXPECT_EQ(name.find('='), std::string::npos) << name;
        EXPECT_EQ(name.find("s3cr3t"), std::string::npos) << name;
        found = found || name == "YW_TEST_SECRET_TOKEN";
    }
    EXPECT_TRUE(found);
    unsetenv("YW_TEST_SECRET_TOKEN");
    // Both start at -1, so the checks below fail if print_environment leaves either one unwritten.
    int major = -1, minor = -1;
    print_environment(&major, &minor);
    EXPECT_GT(major, 0);
    EXPECT_GE(minor, 0);
    // The numbers are the running kernel's release, whatever machine runs the test.
    struct utsname u;
    ASSERT_EQ(uname(&u), 0);
    const std::string release = u.release;
    const std::string prefix = std::to_string(major) + "." + std::to_string(minor);
    // Only the start is compared, since a release goes on after the minor number: 6 and 8 give
    // "6.8", which begins "6.8.0".
    EXPECT_EQ(release.compare(0, prefix.size(), prefix), 0) << release;
}

}  // namespace
