// The capture stack: nesting keeps the outer capture alive, and the limits
// keep a capture from growing without end.
#include "core/capture.h"

#include <gtest/gtest.h>

#include "core/messages.h"
#include "tests/shown_output.h"

TEST(Capture, outer_capture_keeps_receiving_after_an_inner_one_ends) {
    CaptureBuffer outer, inner;
    capture_stack_push_pop(&outer);
    message_out("before\n");
    capture_stack_push_pop(&inner);
    message_out("inside\n");
    capture_stack_push_pop(nullptr);
    EXPECT_EQ(capture.flag, 1) << "the outer buffer is still stacked";
    message_out("after\n");
    capture_stack_push_pop(nullptr);
    EXPECT_EQ(capture.flag, 0);
    EXPECT_EQ(outer.lines, (std::vector<std::string>{"before\n", "after\n"}));
    EXPECT_EQ(inner.lines, (std::vector<std::string>{"inside\n"}));
}

TEST(Capture, pop_of_an_empty_stack_is_reported_and_changes_nothing) {
    EXPECT_EQ(shown([] { capture_stack_push_pop(nullptr); }), " *** nothing to pop!\n");
    EXPECT_EQ(capture.flag, 0);
}

TEST(Capture, limits_stop_storing_and_mark_the_buffer) {
    // A first-line capture keeps its first completed line and nothing after.
    CaptureBuffer first;
    first.line_limit = 1;
    capture_stack_push_pop(&first);
    message_out("one\n");
    message_out("two\n");
    message_out("three");
    capture_stack_push_pop(nullptr);
    EXPECT_EQ(first.lines, (std::vector<std::string>{"one\n"}));
    EXPECT_EQ(first.pending, "");
    EXPECT_TRUE(first.dropped);

    // The byte limit holds for a line that never ends.
    CaptureBuffer endless;
    capture_stack_push_pop(&endless);
    std::string chunk(300, 'x');
    for (size_t sent = 0; sent < kCaptureByteLimit + 1000; sent += chunk.size()) message_out(chunk);
    capture_stack_push_pop(nullptr);
    EXPECT_LE(endless.bytes, kCaptureByteLimit);
    EXPECT_EQ(endless.pending.size(), endless.bytes);
    EXPECT_TRUE(endless.dropped);
}
