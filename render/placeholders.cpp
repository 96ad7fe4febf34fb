#include "render/placeholders.h"

#include "core/messages.h"

int anaglyph_flag = 0;
double anaglyph_grey_left = 1.0, anaglyph_grey_right = 1.0, anaglyph_saturation = 0.29;

bool anaglyph_mode_on() { return anaglyph_flag != 0; }
bool stereo_mode_on() { return false; }
bool split_screen_stereo_on() { return false; }
bool accumulation_buffer_in_use() { return false; }

double image_magnification() { return 1.0; }

double broken_transform[9] = {0, 0, 0, 0, 0, 0, 1, 1, 1};

// A report, not an error: a slider drag calls it at every step, and the
// message output shows a repeated report once.
void broken_transform_setup() { complain("broken-surface transforms are not available yet"); }
