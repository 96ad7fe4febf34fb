/*
 * Forwards each deposit to the function installed for its kind, once the recorder reports that it
 * is recording and that pointer is set; otherwise the value is dropped.
 */
#include "model/recorder_slot.h"

RecorderSlot recorder_slot;

bool data_recorder_on() { return recorder_slot.recording && recorder_slot.recording(); }

void data_set_double(char field, double value) {
    if (data_recorder_on() && recorder_slot.set_double) recorder_slot.set_double(field, value);
}

// Index 0 names the 0-move counter when the field is B.
void data_set_int(char field, int32_t value) { data_set_int_slot(field, value, 0); }

void data_set_int_slot(char field, int32_t value, int index) {
    if (data_recorder_on() && recorder_slot.set_int) recorder_slot.set_int(field, value, index);
}

void data_set_matrix(char field, const int32_t* values, int n) {
    if (data_recorder_on() && recorder_slot.set_matrix) recorder_slot.set_matrix(field, values, n);
}

void data_alloc_text(char field, const std::string& text) {
    if (data_recorder_on() && recorder_slot.alloc_text) recorder_slot.alloc_text(field, text);
}
