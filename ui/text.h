// Text in OpenGL windows: bitmap-font strings at a raster position, their
// widths, rich text with inline font and script switches, and stroke text.
#pragma once

struct TextFontState {
    int text_font_index = -1;       // -1: none chosen yet
    void* text_font = nullptr;      // GLUT bitmap font; Helvetica 12 when null
    bool stroke_mode = false;       // font 21: bitmap text routines draw nothing
    double stroke_size = 3.0;

    // Rich text, kept between strings.
    void* rich_font = nullptr;      // Helvetica 12 when null
    void* rich_small = nullptr;     // Helvetica 10 when null
    double m_width = 11;            // width of M in the rich font
    void* saved_font = nullptr;     // the rich font when a script began
    int script = 0;                 // 0 none, 1 superscript, 2 subscript
};
extern TextFontState text_fonts;

void draw_text_8x13(const char* text, double x, double y, double z);
void draw_text_font(void* font, const char* text, double x, double y, double z);
void draw_text_at(const char* text, double x, double y, double z);
void draw_text_3d(int set_position, const char* text, double x, double y, double z);
void draw_stroke_text(const char* text, const double* position, double size);
void draw_rich_text(const char* text, int set_position, const double* position);
int text_width(void* font, const char* text);
int text_width_default(const char* text);
int text_width_small(const char* text);
void set_full_viewport(int width, int height);
void ignore_event(...);

void register_text_commands();   // font
