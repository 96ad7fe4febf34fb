/*
 * Draws and measures bitmap text through GLUT, with hooks that can take over either job. The GLUT
 * paths check for graphics first, and the hooks are consulted before that check.
 */
#include "scene/bitmap_text.h"

#include <GL/freeglut.h>

#include "core/view_hooks.h"

int (*bitmap_text_measurer)(void* font, const char* text) = nullptr;
SceneTextHooks scene_text_hooks;

void* bitmap_font(int index) {
    switch (index) {
        case 0: return GLUT_BITMAP_TIMES_ROMAN_10;
        case 1: return GLUT_BITMAP_TIMES_ROMAN_24;
        case 2: return GLUT_BITMAP_HELVETICA_10;
        case 3: return GLUT_BITMAP_HELVETICA_12;
        case 4: return GLUT_BITMAP_HELVETICA_18;
        case 5: return GLUT_BITMAP_8_BY_13;
        case 6: return GLUT_BITMAP_9_BY_15;
        default: return GLUT_BITMAP_HELVETICA_12;
    }
}

void* helvetica_12() { return GLUT_BITMAP_HELVETICA_12; }
void* helvetica_18() { return GLUT_BITMAP_HELVETICA_18; }
void* font_8x13() { return GLUT_BITMAP_8_BY_13; }

void draw_bitmap_text(void* font, const char* text, double x, double y, double z) {
    if (!graphics_enabled()) return;
    glRasterPos3d(x, y, z);
    glutBitmapString(font, reinterpret_cast<const unsigned char*>(text));
}

int bitmap_text_width(void* font, const char* text) {
    // Asked before the graphics check, so an installed measurer gives widths with no window open.
    if (bitmap_text_measurer) return bitmap_text_measurer(font, text);
    if (!text[0] || !graphics_enabled()) return 0;
    return glutBitmapLength(font, reinterpret_cast<const unsigned char*>(text));
}

void draw_scene_text(int set_position, int font, const char* text, double x, double y, double z) {
    // Suppression outranks the draw hook, so a hook receives no text while output is off.
    if (scene_text_hooks.suppressed && scene_text_hooks.suppressed()) return;
    if (scene_text_hooks.draw) {
        scene_text_hooks.draw(set_position, font, text, x, y, z);
        return;
    }
    if (!graphics_enabled()) return;
    // GLUT advances the raster position past each string it draws, so leaving it alone continues
    // the line where the last text ended.
    if (set_position) glRasterPos3d(x, y, z);
    glutBitmapString(bitmap_font(font), reinterpret_cast<const unsigned char*>(text));
}

int scene_text_width(const char* text) {
    void* font = scene_text_hooks.current_font ? scene_text_hooks.current_font() : helvetica_12();
    return bitmap_text_width(font, text);
}
