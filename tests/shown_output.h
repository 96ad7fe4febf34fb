// Captures what code prints through message_out, for tests.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "core/messages.h"

// Runs f with the screen destination on standard output and returns what it
// printed. The repeat filter starts afresh, so a warning an earlier test gave
// is shown again.
template <class F>
std::string shown(F f) {
    int saved = channels.graphics;
    channels.graphics = 0;
    memset(channels.repeat_prefix, 0, sizeof channels.repeat_prefix);
    testing::internal::CaptureStdout();
    f();
    std::string out = testing::internal::GetCapturedStdout();
    channels.graphics = saved;
    return out;
}
