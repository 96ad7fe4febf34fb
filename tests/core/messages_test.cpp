/*
 * Runs message_out, complain and assert_fail inside shown, which hands back the text they put out,
 * and compares that text exactly. The tests share the globals channels, params and capture, so a
 * test that turns on exhibit, silent, record_file or capture.flag puts it back before it ends.
 */
#include "core/messages.h"

#include <gtest/gtest.h>

#include "core/parameters.h"
#include "core/capture.h"
#include "tests/shown_output.h"

TEST(Messages, repeat_filter_compares_the_leading_characters) {
    memset(channels.repeat_prefix, 0, sizeof channels.repeat_prefix);
    EXPECT_EQ(shown([] { complain("nothing to pop"); complain("nothing to pop"); }),
              " *** nothing to pop\n");
    // The two words differ in their fifth character and the second is still dropped, so at most
    // four leading characters are compared.
    EXPECT_EQ(shown([] { complain("zoik1"); complain("zoik2"); }), " *** zoik1\n");
    // A leading ! is not shown, and it lets the same text through twice.
    EXPECT_EQ(shown([] { complain("!capturer is empty!!"); complain("!capturer is empty!!"); }),
              " *** capturer is empty!!\n *** capturer is empty!!\n");
}

TEST(Messages, one_character_warnings_are_never_shown_but_count) {
    params.panic = 0;
    int before = channels.complaint_count;
    EXPECT_EQ(shown([] { complain("x"); }), "");
    EXPECT_EQ(params.panic, 1);
    EXPECT_EQ(channels.complaint_count, before + 1);
}

TEST(Messages, exhibit_mode_shows_nothing_and_counts_nothing) {
    channels.exhibit = 1;
    params.panic = 0;
    int before = channels.complaint_count;
    EXPECT_EQ(shown([] { complain("!an error"); }), "");
    // Panic is raised even though the text and the count are held back.
    EXPECT_EQ(params.panic, 1);
    EXPECT_EQ(channels.complaint_count, before);
    channels.exhibit = 0;
}

TEST(Messages, assert_fail_frames_line_and_file) {
    memset(channels.repeat_prefix, 0, sizeof channels.repeat_prefix);
    EXPECT_EQ(shown([] { assert_fail("Null vector along path.", 558, "stuff"); }),
              " *** Null vector along path.\n         Line 558 in file stuff\n");
}

TEST(Messages, long_strings_pass_in_halves) {
    std::string text(800, 'q');
    EXPECT_EQ(shown([&] { message_out_string(text); }), text);
}

TEST(Messages, capture_without_capturer_reports_once_without_recursion) {
    capture.flag = 1;
    // The complaint is itself a message sent while the flag is set; a single line of output shows
    // that it is not captured in turn.
    std::string out = shown([] { message_out("lost\n"); });
    capture.flag = 0;
    EXPECT_EQ(out, " *** capturer is empty!!\n");
}

TEST(Messages, capture_collects_lines) {
    CaptureBuffer buffer;
    capture_stack_push_pop(&buffer);
    message_out("half ");
    message_out("line\n");
    capture_stack_push_pop(nullptr);
    EXPECT_EQ(capture.flag, 0);
    // Two calls make one entry: the line feed ends an entry, not the call.
    ASSERT_EQ(buffer.lines.size(), 1u);
    EXPECT_EQ(buffer.lines[0], "half line\n");
}

TEST(Messages, silent_reaches_only_the_record_file) {
    FILE* record = tmpfile();
    channels.record_file = record;
    params.silent = 1;
    EXPECT_EQ(shown([] { message_out("quiet\n"); }), "");
    params.silent = 0;
    channels.record_file = nullptr;
    rewind(record);
    char buf[32] = {};
    ASSERT_NE(fgets(buf, sizeof buf, record), nullptr);
    EXPECT_STREQ(buf, "quiet\n");
    fclose(record);
}
