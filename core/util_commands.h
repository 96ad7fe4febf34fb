// Small utility commands for scripts, and the text slots the whole program
// uses to keep owned texts.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

// An owned text or none.
using OwnedText = std::optional<std::string>;

struct UtilState {
    int32_t saved_random_state = 0;  // one slot, written by `seed push`
    bool random_state_saved = false; // `seed pop` before any push keeps the stream
    // What `util last` shows while the loader remembers no file name.
    OwnedText last_loaded_file = std::string("/dev/null");
    // The name of the file the loader remembers ("" for none); the knot
    // files fill it.
    std::string (*last_loaded_name)() = nullptr;
};
extern UtilState util;

// Stores a copy of TEXT in the slot, or empties it when TEXT is null.
void set_string(OwnedText& slot, const char* text);
// As set_string, but a text abbreviating "none" empties the slot.
void set_string_or_none(OwnedText& slot, const char* text);
// Prints the slot's text, or "<< none >>", and a newline.
void message_out_or_none(const OwnedText& slot);

// Waits SECONDS on the run clock with graphics (nothing else runs
// meanwhile); returns at once without graphics.
void nap(double seconds);
void sleep_seconds(double seconds);
// Naps when exactly one argument word was given and it is a number.
void nap_if_numeric(unsigned char kind, int count, double seconds);

void register_util_commands();
