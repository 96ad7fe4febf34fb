/*
 * Draws bitmap and stroke text, measures it, and interprets a small markup for scripts, groups and
 * font changes. The fonts live in the shared text_fonts, where an unset font falls back to a
 * Helvetica default. The font command changes the plain text font or switches to stroke mode,
 * while rich text keeps its own pair of fonts, changed by backquote codes inside the strings.
 */
#include "ui/panel_toolkit.h"
#include "ui/text.h"

#include <GL/freeglut.h>
#include <GL/glu.h>

#include "core/registry.h"
#include "ui/console.h"

TextFontState text_fonts;

static void* text_font() { return text_fonts.text_font ? text_fonts.text_font : GLUT_BITMAP_HELVETICA_12; }
static void* rich_font() { return text_fonts.rich_font ? text_fonts.rich_font : GLUT_BITMAP_HELVETICA_12; }
static void* rich_small() { return text_fonts.rich_small ? text_fonts.rich_small : GLUT_BITMAP_HELVETICA_10; }

// Draws from the current raster position, which the caller must have set.
static void draw_string(void* font, const char* text) {
    glutBitmapString(font, reinterpret_cast<const unsigned char*>(text));
}

void draw_text_8x13(const char* text, double x, double y, double z) {
    draw_text_font(GLUT_BITMAP_8_BY_13, text, x, y, z);
}

void draw_text_font(void* font, const char* text, double x, double y, double z) {
    glRasterPos3f(static_cast<float>(x), static_cast<float>(y), static_cast<float>(z));
    draw_string(font, text);
}

void draw_text_at(const char* text, double x, double y, double z) {
    draw_text_font(text_font(), text, x, y, z);
}

// With set_position 0 the text continues where the last bitmap text ended. In stroke mode nothing
// is drawn and the raster position stays as it was.
void draw_text_3d(int set_position, const char* text, double x, double y, double z) {
    if (text_fonts.stroke_mode) return;
    if (set_position)
        glRasterPos3f(static_cast<float>(x), static_cast<float>(y), static_cast<float>(z));
    draw_string(text_font(), text);
}

void draw_stroke_text(const char* text, const double* position, double size) {
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glTranslated(position[0], position[1], position[2]);
    glScaled(size, size, size);
    // Each stroke character moves the modelview matrix on by its own width, which lines the
    // letters up; the pop undoes these moves.
    for (const char* p = text; *p; p++) glutStrokeCharacter(GLUT_STROKE_ROMAN, *p);
    glPopMatrix();
}

int text_width(void* font, const char* text) {
    if (!text[0]) return 0;
    return glutBitmapLength(font, reinterpret_cast<const unsigned char*>(text));
}

int text_width_default(const char* text) { return text_width(text_font(), text); }

int text_width_small(const char* text) {
    void* font = console.style.font ? console.style.font : GLUT_BITMAP_9_BY_15;
    return text_width(font, text);
}

void set_full_viewport(int width, int height) { glViewport(0, 0, width, height); }

void ignore_event(...) {}

// Moves the current raster position by dy window pixels: read it in window
// coordinates, shift, and set it again in model coordinates.
static void shift_raster_position(double dy) {
    GLfloat raster[4];
    glGetFloatv(GL_CURRENT_RASTER_POSITION, raster);
    GLdouble model[16], projection[16];
    GLint viewport[4];
    glGetDoublev(GL_MODELVIEW_MATRIX, model);
    glGetDoublev(GL_PROJECTION_MATRIX, projection);
    glGetIntegerv(GL_VIEWPORT, viewport);
    GLdouble x, y, z;
    // Window y grows upwards, so a positive dy raises the text. If the matrices cannot be
    // inverted, the raster position is left alone.
    if (gluUnProject(raster[0], raster[1] + dy, raster[2], model, projection, viewport, &x, &y,
                     &z) == GL_TRUE)
        glRasterPos3d(x, y, z);
}

static void set_rich_fonts(void* font, void* small) {
    // The width of 'M' sets the script offsets, so it is measured again only when the main font
    // changes.
    if (font != rich_font()) text_fonts.m_width = glutBitmapWidth(font, 'M');
    text_fonts.rich_font = font;
    text_fonts.rich_small = small;
}

// Walks the string byte by byte, drawing plain characters and acting on '^', '_', braces and '`'.
// Font changes made outside a script stay in text_fonts and so carry over to later strings.
void draw_rich_text(const char* text, int set_position, const double* position) {
    if (set_position)
        glRasterPos3f(static_cast<float>(position[0]), static_cast<float>(position[1]),
                      static_cast<float>(position[2]));
    // Every attribute push is counted, so that a string that leaves a script
    // or a brace group open still leaves the attribute stack as it found it.
    int pushed = 0;
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text); *p; p++) {
        unsigned char c = *p;
        if ((c == '^' || c == '_') && text_fonts.script == 0) {
            // GL_CURRENT_BIT covers the raster position as well as the colour, so the matching pop
            // takes the pen back to where the script began. In "x^{2}_{3}" the 3 therefore starts
            // below the 2, not after it.
            glPushAttrib(GL_CURRENT_BIT);
            pushed++;
            text_fonts.saved_font = rich_font();
            text_fonts.script = c == '^' ? 1 : 2;
            text_fonts.rich_font = rich_small();
            // With an 'M' 15 pixels wide, a superscript rises 4.5 pixels and a subscript drops 6.
            shift_raster_position(c == '^' ? 0.3 * text_fonts.m_width : -0.4 * text_fonts.m_width);
        } else if (c == '^' || c == '_') {
            // inside a script: nothing
        } else if (c == '{') {
            // The brace that opens a script needs no push of its own: '^' or '_' has already made
            // the one that '}' pops.
            if (text_fonts.script == 0) {
                glPushAttrib(GL_CURRENT_BIT);
                pushed++;
            }
        } else if (c == '}') {
            if (text_fonts.saved_font) text_fonts.rich_font = text_fonts.saved_font;
            text_fonts.script = 0;
            // A stray '}' has no push to match, and popping anyway would take an entry that
            // belongs to the caller.
            if (pushed > 0) {
                glPopAttrib();
                pushed--;
            }
        } else if (c == '`') {
            unsigned char next = p[1];
            // A '`' at the very end has no code after it; stepping past it would run over the
            // terminating zero.
            if (!next) break;
            p++;
            switch (next) {
                case '0': set_rich_fonts(GLUT_BITMAP_HELVETICA_10, GLUT_BITMAP_HELVETICA_10); break;
                case 'H': set_rich_fonts(GLUT_BITMAP_HELVETICA_18, GLUT_BITMAP_HELVETICA_10); break;
                case 'h': set_rich_fonts(GLUT_BITMAP_HELVETICA_12, GLUT_BITMAP_HELVETICA_10); break;
                case 'P': set_rich_fonts(GLUT_BITMAP_9_BY_15, GLUT_BITMAP_8_BY_13); break;
                case 'p': set_rich_fonts(GLUT_BITMAP_8_BY_13, GLUT_BITMAP_8_BY_13); break;
                case 'T': set_rich_fonts(GLUT_BITMAP_TIMES_ROMAN_24, GLUT_BITMAP_HELVETICA_10); break;
                case 't': set_rich_fonts(GLUT_BITMAP_TIMES_ROMAN_10, GLUT_BITMAP_HELVETICA_10); break;
                // An unknown code is drawn as itself, so "``" prints one '`'. In "`H3" the code
                // picks Helvetica 18 and the 3 is then drawn in it.
                default: glutBitmapCharacter(rich_font(), next); break;
            }
        } else {
            glutBitmapCharacter(rich_font(), c);
        }
    }
    // A script left open ends with its string.
    if (text_fonts.script) {
        if (text_fonts.saved_font) text_fonts.rich_font = text_fonts.saved_font;
        text_fonts.script = 0;
    }
    while (pushed-- > 0) glPopAttrib();
}

static void font_command(COMMAND_ARGS) {
    static void* const kFonts[] = {GLUT_BITMAP_TIMES_ROMAN_10, GLUT_BITMAP_TIMES_ROMAN_24,
                                   GLUT_BITMAP_HELVETICA_10,   GLUT_BITMAP_HELVETICA_12,
                                   GLUT_BITMAP_HELVETICA_18,   GLUT_BITMAP_8_BY_13,
                                   GLUT_BITMAP_9_BY_15};
    int n = ivals[0];
    // Repeating the current number skips the font change and the button relayout.
    if (n != text_fonts.text_font_index) {
        text_fonts.stroke_mode = false;
        // 0 to 6 pick a bitmap font from the table and 21 turns on stroke mode. Other numbers
        // leave the bitmap font as it is, but still end stroke mode.
        if (n >= 0 && n <= 6) {
            text_fonts.text_font = kFonts[n];
        } else if (n == 21) {
            text_fonts.stroke_mode = true;
            panel_toolkit.own_stroke_size = false;
            text_fonts.stroke_size = 16.0;
        }
        text_fonts.text_font_index = n;
        panel_relayout_buttons();
    }
    // Comes after the branch for 21, so a given size replaces the 16.0 set there; it also applies
    // when the font number has not changed.
    if (nargs >= 2) text_fonts.stroke_size = rvals[1];
}

void register_text_commands() { register_command("font", font_command); }
