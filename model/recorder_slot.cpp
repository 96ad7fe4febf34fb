#include "model/recorder_slot.h"

RecorderSlot recorder_slot;

bool data_recorder_on() { return recorder_slot.recording && recorder_slot.recording(); }

void data_set_double(char field, double value) {
    if (recorder_slot.set_double) recorder_slot.set_double(field, value);
}
