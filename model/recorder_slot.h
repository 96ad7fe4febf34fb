// Measurements hand their values to the data recorder while it records.
// The recorder, which lives with the relaxation above this layer, fills the
// slot when it registers; until then nothing records. Every deposit is
// dropped while no data file is open, so a producer may deposit without
// asking first (asking first saves it the work of preparing a value).
#pragma once

#include <cstdint>
#include <string>

struct RecorderSlot {
    bool (*recording)() = nullptr;
    void (*set_double)(char field, double value) = nullptr;
    void (*set_int)(char field, int32_t value, int index) = nullptr;
    void (*set_matrix)(char field, const int32_t* values, int n) = nullptr;
    void (*alloc_text)(char field, const std::string& text) = nullptr;
};
extern RecorderSlot recorder_slot;

// Whether a data file is open.
bool data_recorder_on();
// A real value: the field's real slot, or the catch-all M for a letter
// without one.
void data_set_double(char field, double value);
// An integer value: the field's integer slot (B: its 0-move counter);
// ignored for a letter without one.
void data_set_int(char field, int32_t value);
// As data_set_int; for B the index -2, 0 or 2 names the counter.
void data_set_int_slot(char field, int32_t value, int index);
// The n x n linking matrix (field F), copied.
void data_set_matrix(char field, const int32_t* values, int n);
// Text fields: d and h append ("!" empties them), f, i and 0 replace.
void data_alloc_text(char field, const std::string& text);
