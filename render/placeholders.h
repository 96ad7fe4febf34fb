// Stand-ins for drawing services whose modules are not built yet: stereo
// and anaglyph views, the accumulation buffer and image magnification.
// Each declaration moves to its module's header when that module is
// built, and its body leaves placeholders.cpp.
#pragma once

// Stereo views: anaglyph mode and its grey levels and saturation.
extern int anaglyph_flag;
extern double anaglyph_grey_left, anaglyph_grey_right, anaglyph_saturation;
bool anaglyph_mode_on();
bool stereo_mode_on();
bool split_screen_stereo_on();
// The accumulation buffer in use.
bool accumulation_buffer_in_use();

double image_magnification();

// The broken surface's transform style as the Broken page sets it: the
// rotations about z, y and x (degrees), the translations along z, y and x
// and the scales along z, y and x; and its set-up after a change (the
// stand-in reports that the transform style is not there yet).
extern double broken_transform[9];
void broken_transform_setup();
