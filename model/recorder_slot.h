// Measurements hand their values to the data recorder while it records.
// The recorder, which lives with the relaxation above this layer, fills the
// slot when it registers; until then nothing records.
#pragma once

struct RecorderSlot {
    bool (*recording)() = nullptr;
    void (*set_double)(char field, double value) = nullptr;
};
extern RecorderSlot recorder_slot;

bool data_recorder_on();
void data_set_double(char field, double value);
