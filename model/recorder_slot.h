// Measurements hand their values to the data recorder while it records.
// The recorder, which lives with the relaxation above this layer, fills the
// slot when it registers; until then nothing records.
#pragma once

#include <cstdint>

struct RecorderSlot {
    bool (*recording)() = nullptr;
    void (*set_double)(char field, double value) = nullptr;
    void (*set_int)(char field, int32_t value) = nullptr;
    // A text field: a text beginning with "!" empties it, any other text is
    // appended.
    void (*add_text)(char field, const char* text) = nullptr;
    // A copy of an n x n matrix, row by row.
    void (*set_matrix)(char field, const int32_t* entries, int n) = nullptr;
};
extern RecorderSlot recorder_slot;

bool data_recorder_on();
void data_set_double(char field, double value);
void data_set_int(char field, int32_t value);
void data_alloc_text(char field, const char* text);
void data_set_matrix(char field, const int32_t* entries, int n);
