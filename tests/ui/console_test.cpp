#include "ui/console.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "core/interpreter.h"
#include "core/messages.h"
#include "core/parameters.h"
#include "app/registrars.h"
#include "core/registry.h"

namespace {

// The console and editor as the command window has them, without a window:
// nothing is drawn, the state is what the tests look at.
class Console : public testing::Test {
protected:
    void SetUp() override {
        init_commands();
        console_clear();
        memset(console.edit, 0, sizeof console.edit);
        console.cursor = console.length = 0;
        memset(console.history, 0, sizeof console.history);
        console.history_write = console.history_depth = 0;
        console.column_layout = false;
    }
    void TearDown() override { console.window_open = false; }

    // Writes into the console ring and returns the lines from the oldest
    // written to the newest.
    static std::vector<std::string> written(const std::string& text) {
        console.window_open = true;
        console_write(text.c_str());
        console.window_open = false;
        std::vector<std::string> lines;
        for (int i = kConsoleLines - 1; i >= 0; i--) {
            const char* line = console.lines[(console.line_index + i) % kConsoleLines];
            if (line[0] || i == 0) lines.push_back(line);
        }
        return lines;
    }
    static void type(const std::string& keys) {
        for (char c : keys) command_window_key(static_cast<unsigned char>(c));
    }
    static std::string line() { return std::string(console.edit, console.length); }
    // Runs the edited line; returns what it printed.
    static std::string enter() {
        testing::internal::CaptureStdout();
        command_window_key(13);
        return testing::internal::GetCapturedStdout();
    }
};

TEST_F(Console, long_text_wraps_at_128_columns) {
    auto lines = written(std::string(300, 'x'));
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0].size(), 128u);
    EXPECT_EQ(lines[1].size(), 128u);
    EXPECT_EQ(lines[2].size(), 44u);
}

TEST_F(Console, newlines_start_lines_and_backspace_steps_back) {
    auto lines = written("one\ntwx\bo\n\b\bthree");
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0], "one");
    EXPECT_EQ(lines[1], "two");
    EXPECT_EQ(lines[2], "three");
}

TEST_F(Console, column_layout_pads_to_multiples_of_30) {
    console.column_layout = true;
    auto lines = written("a\nb\n");
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0], "a" + std::string(29, ' ') + "b" + std::string(29, ' '));
    auto more = written(std::string(38, 'c') + "\nd");   // column 98 or more ends the line
    EXPECT_EQ(more.back(), "d");
}

TEST_F(Console, without_the_window_text_goes_to_standard_output) {
    testing::internal::CaptureStdout();
    console_write("plain\n");
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "plain\n");
}

TEST_F(Console, a_line_fills_to_99_characters_and_refuses_more) {
    type(std::string(99, 'a'));
    EXPECT_EQ(console.length, 99);
    type("b");
    EXPECT_EQ(line(), std::string(99, 'a'));
}

TEST_F(Console, insertion_in_a_full_line_never_passes_the_buffer) {
    type(std::string(99, 'a'));
    command_window_key(1);                       // cursor to the start
    type(std::string(10, 'b'));                  // the line may grow to 101
    EXPECT_EQ(console.length, kEditLineBytes - 1);
    EXPECT_EQ(line(), "bb" + std::string(99, 'a'));
    EXPECT_EQ(console.edit[kEditLineBytes - 1], '\0');
}

TEST_F(Console, editing_keys_move_and_delete) {
    type("echo abc");
    command_window_key(203);                     // left
    command_window_key(203);
    command_window_key(4);                       // Control-D deletes under the cursor
    EXPECT_EQ(line(), "echo ac");
    command_window_key(127);                     // delete before the cursor
    EXPECT_EQ(line(), "echo c");
    command_window_key(5);                       // Control-E to the end
    command_window_key(8);
    EXPECT_EQ(line(), "echo ");
    command_window_key(1);
    command_window_key(201);                     // right
    command_window_key(11);                      // Control-K kills to the end
    EXPECT_EQ(line(), "e");
    command_window_key(21);                      // Control-U empties
    EXPECT_EQ(line(), "");
}

TEST_F(Console, enter_echoes_runs_and_remembers_the_line) {
    type("echo hello");
    EXPECT_EQ(enter(), "Yarnwork> echo hello\nhello\n");
    EXPECT_EQ(line(), "");
    EXPECT_STREQ(console.history[0], "echo hello");
    EXPECT_EQ(console.history_write, 1);
    enter();                                     // an empty line is not remembered
    EXPECT_EQ(console.history_write, 1);
}

TEST_F(Console, history_goes_back_to_the_oldest_then_shows_empty) {
    command_window_key(200);
    EXPECT_EQ(line(), "");                       // a fresh run has nothing
    for (const char* l : {"echo 1", "echo 2", "echo 3"}) {
        type(l);
        enter();
    }
    const char* expected[] = {"echo 3", "echo 2", "echo 1", ""};
    for (const char* e : expected) {
        command_window_key(200);
        EXPECT_EQ(line(), e);
    }
    command_window_key(202);
    command_window_key(202);
    EXPECT_EQ(line(), "echo 2");
    command_window_key(202);
    command_window_key(202);
    EXPECT_EQ(line(), "");                       // down at depth 1 empties
    EXPECT_EQ(console.history_depth, 0);
}

TEST_F(Console, history_depth_stops_at_53) {
    for (int k = 0; k < 60; k++) command_window_key(200);
    EXPECT_EQ(console.history_depth, kHistorySlots - 1);
}

}  // namespace
