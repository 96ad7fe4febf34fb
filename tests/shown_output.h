// Captures what code prints through message_out, for tests.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "core/messages.h"

// Runs f with the screen destination on standard output and returns what it
// printed. The repeat filter starts afresh, so a warning an earlier test gave
// is shown again. With KEEP_GRAPHICS the graphics switch stays as it is (code
// that works only with graphics runs) and the console's writer is set aside.
template <class F>
std::string shown(F f, bool keep_graphics = false) {
    int saved = channels.graphics;
    ScreenWriter writer = channels.screen_writer;
    if (keep_graphics)
        channels.screen_writer = nullptr;
    else
        channels.graphics = 0;
    memset(channels.repeat_prefix, 0, sizeof channels.repeat_prefix);
    testing::internal::CaptureStdout();
    f();
    std::string out = testing::internal::GetCapturedStdout();
    channels.graphics = saved;
    channels.screen_writer = writer;
    return out;
}
