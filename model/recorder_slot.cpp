#include "model/recorder_slot.h"

RecorderSlot recorder_slot;

bool data_recorder_on() { return recorder_slot.recording && recorder_slot.recording(); }

void data_set_double(char field, double value) {
    if (recorder_slot.set_double) recorder_slot.set_double(field, value);
}

void data_set_int(char field, int32_t value) {
    if (recorder_slot.set_int) recorder_slot.set_int(field, value);
}

void data_alloc_text(char field, const char* text) {
    if (recorder_slot.add_text) recorder_slot.add_text(field, text);
}

void data_set_matrix(char field, const int32_t* entries, int n) {
    if (recorder_slot.set_matrix) recorder_slot.set_matrix(field, entries, n);
}
