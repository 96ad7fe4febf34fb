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

// The text routine of the information line and the text slots, and what it
// asks of the window layer's text settings. Tests put a recorder in `draw`.
struct SceneTextHooks {
    // TEXT in the bitmap font of index FONT, at (x, y, z) when SET_POSITION
    // is 1, else where the last text ended.
    void (*draw)(int set_position, int font, const char* text, double x, double y,
                 double z) = nullptr;
    bool (*suppressed)() = nullptr;     // text output is off (stroke fonts); empty: never
    void* (*current_font)() = nullptr;  // the `font` command's font; empty: Helvetica 12
};
extern SceneTextHooks scene_text_hooks;

// Through the hook, or the bitmap routine when it is empty; nothing while
// text output is suppressed or without graphics.
void draw_scene_text(int set_position, int font, const char* text, double x, double y, double z);
// The width of TEXT in the current text font.
int scene_text_width(const char* text);
