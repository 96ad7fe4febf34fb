// Bitmap-font text of the scene objects: the fonts by index, strings at a
// raster position, and their widths in pixels. Widths need GLUT, which
// ends the process when it is asked before it is initialised: without
// graphics every width is 0, unless a measurer is installed (tests do).
#pragma once

// The fonts by index 0 to 6: Times Roman 10 and 24, Helvetica 10, 12 and
// 18, 8 by 13 and 9 by 15; any other index gives Helvetica 12.
void* bitmap_font(int index);
void* helvetica_12();
void* helvetica_18();
void* font_8x13();

// The string at (x, y, z) through the current matrices.
void draw_bitmap_text(void* font, const char* text, double x, double y, double z);
int bitmap_text_width(void* font, const char* text);

// Replaces the GLUT measurer (null: GLUT, guarded as above).
extern int (*bitmap_text_measurer)(void* font, const char* text);
