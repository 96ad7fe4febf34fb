// Small utility commands for scripts.
#pragma once

#include <cstdint>

struct UtilState {
    int32_t saved_random_state = 0;  // one slot, written by `seed push`
    bool random_state_saved = false; // `seed pop` before any push keeps the stream
};
extern UtilState util;

void register_seed_command();
