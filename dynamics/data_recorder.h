// The data recorder: while a data file is open, measuring commands deposit
// their latest values under one-letter fields, and `data` writes one row of
// them in the user's format, to the screen and to the file. Rows may also
// average the values deposited over several samples.
#pragma once

#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

struct DataRecorderState {
    FILE* file = nullptr;              // open exactly while `open` is set
    std::string file_name;
    bool open = false;
    int32_t rows_written = 0;          // value rows the file took since it opened
    int32_t trial = 1;                 // increased after every value row
    std::optional<std::string> format;
    bool emit = true;                  // off while a format is checked, and after a bad one
    bool no_newline = false;           // only while `data -n` writes its row
    bool averaging = false;
    int32_t samples = 0;               // `data +` counts; every row sets it to 0

    // The value slots. Integers are summed without overflow while
    // averaging; they are deposited as 32-bit values.
    int64_t integers[128] = {};        // D L P T U w, by letter
    int64_t alexander_pair[2] = {};    // E
    int alexander_toggle = 0;          // the E slot the next deposit takes
    int64_t bfacf_moves[3] = {};       // B: moves -2, 0 and +2
    double reals[128] = {};            // = R V W a b e g l q t, by letter
    double catch_all = 0;              // M: real deposits to letters without a slot
    std::vector<int32_t> linking;      // F, n x n by rows
    int linking_size = 0;
    // d and h: appended texts, created on first use, with the running
    // length of everything offered since they were last emptied.
    std::optional<std::string> dt_code, homfly;
    size_t dt_length = 0, homfly_length = 0;
    std::optional<std::string> file_text, id_text, user_text;   // f, i, 0
};
extern DataRecorderState data_recorder;

// Writes one row in FORMAT (none: no format set): the header names, or the
// values. False when the row stopped at an error.
bool data_write_row(bool header, const std::optional<std::string>& format);

// Averaging off, as `reset` leaves the recorder.
void data_recorder_reset();

// Registers `data` and fills the recorder slot of the measurements.
void register_data_command();
