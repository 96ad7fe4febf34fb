/*
 * Creates the control panel's GLUT window, draws the panel's objects in it and passes mouse and
 * keyboard events on to the panel's input code. Window record 1 ties it together: it holds the
 * window's size and the panel units per pixel, which reshaping updates and which drawing, label
 * layout and pointer conversion read. The same objects can also be drawn as a copy inside the
 * view, which borrows that record and the toolkit's font. Callbacks and GL calls act on the
 * current GLUT window, so functions that select the panel's window make the view current again
 * before they return. init_control_panel must run first, because drawing and input switching do
 * nothing until the toolkit is initialised.
 */
#include "ui/panel_window.h"

#include <GL/freeglut.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "core/interpreter.h"
#include "core/messages.h"
#include "core/parameters.h"
#include "core/startup.h"
#include "ui/console.h"
#include "ui/interaction.h"
#include "ui/panel_input.h"
#include "ui/panel_toolkit.h"
#include "ui/panel_pages.h"
#include "ui/text.h"
#include "ui/windows.h"

constexpr double kRadiansToDegrees = 57.29577951308232;
constexpr double kPanelAspect = 827.0 / 429.0;   // height / width of the reference window

namespace {

// The window's own state beside the toolkit's: the size at the last
// drawing, the aspect fixer's call count, the clear colour, and the pixel
// size of the copy drawn inside the view (0 until that copy is sized).
struct PanelWindowState {
    // No real window is -1 pixels wide, so the first drawing sees a changed size and lays the
    // panel out.
    int last_width = -1, last_height = -1;
    int fix_calls = 0;
    // In milliseconds, as GLUT_ELAPSED_TIME gives it.
    int last_fix_time = 0;
    PackedColour clear_colour = 0;
    int copy_width = 0, copy_height = 0;
};
PanelWindowState panel_window;

WindowRecord& panel_record() { return windows.records[1]; }

bool panel_window_exists() {
    const WindowRecord& r = panel_record();
    return r.open && r.glut_id != kNoWindow;
}

// Red sits in the lowest byte and alpha in the highest: 0xff0000ff is opaque red.
void set_colour(PackedColour c) {
    glColor4ub(c & 0xff, (c >> 8) & 0xff, (c >> 16) & 0xff, (c >> 24) & 0xff);
}

// Every colour but the value text is dimmed while the panel is not active.
PackedColour shown(PackedColour c) { return panel_toolkit.active ? c : panel_dimmed(c); }

void* panel_font() { return panel_toolkit.font ? panel_toolkit.font : GLUT_BITMAP_HELVETICA_12; }

void panel_text(const char* text, double x, double y) { draw_text_font(panel_font(), text, x, y, 0.2); }

// A box is stored as x, y, height, width, in that order, so index 3 extends it along x and index 2
// along y. The tracks and value boxes of sliders use the same order.
void outline_box(const double* box) {
    glBegin(GL_LINE_LOOP);
    glVertex2d(box[0], box[1]);
    glVertex2d(box[0] + box[3], box[1]);
    glVertex2d(box[0] + box[3], box[1] + box[2]);
    glVertex2d(box[0], box[1] + box[2]);
    glEnd();
}

// ---------------------------------------------------------------------------
// Drawing the objects

// The ribbed drum of a wheel slider, turned by the wheel angle; back faces
// are culled, so the ribs slide as the angle changes.
void draw_wheel(const PanelSlider* s) {
    const double* t = s->track;
    glPushMatrix();
    // GL applies these to a vertex from the last to the first: the unit drum is turned about its
    // vertical axis, then stretched to the track's size, then moved to the track's centre. Scaling
    // before the turn would distort the drum as it rotates.
    glTranslated(t[0] + t[3] / 2, t[1] + t[2] / 2, 0);
    glScaled(t[3], t[2], t[2]);
    glRotated(s->wheel_angle, 0, 1, 0);
    glBegin(GL_QUADS);
    for (int k = 0; k < 22; k++) {
        // There are 22 ribs, one every 16.4 degrees, and each covers 30 percent of its step, about
        // 4.9 degrees. The vertices run counterclockwise seen from outside, which is GL's default
        // front face, so culling removes the ribs on the far side.
        const double a = k * 2 * M_PI / 22, b = a + 0.3 * 2 * M_PI / 22;
        glVertex3d(0.5 * std::sin(a), -0.5, 0.5 * std::cos(a));
        glVertex3d(0.5 * std::sin(b), -0.5, 0.5 * std::cos(b));
        glVertex3d(0.5 * std::sin(b), 0.5, 0.5 * std::cos(b));
        glVertex3d(0.5 * std::sin(a), 0.5, 0.5 * std::cos(a));
    }
    glEnd();
    glPopMatrix();
}

// Replaces the value text while the user types: a white box, the edit buffer in black and a red
// underline as the cursor.
void draw_slider_edit(const PanelSlider* s) {
    const PanelToolkitState& t = panel_toolkit;
    const double* vb = s->value_box;
    glColor3ub(255, 255, 255);
    glRectd(vb[0], vb[1], vb[0] + vb[3], vb[1] + vb[2]);
    glColor3ub(0, 0, 0);
    const double baseline = vb[1] + vb[2] / 3;
    const double upp = panel_record().units_per_pixel_x;
    char before[kEditBufferSize] = {};
    // The buffer starts zeroed, so the copied part ends in a null as long as edit_cursor stays
    // below kEditBufferSize. Its text width in pixels, times the units per pixel, gives the
    // cursor's place; the 1.02 margin must match the one used to draw the text.
    memcpy(before, t.edit, t.edit_cursor);
    const double cursor_x = vb[0] + 1.02 + text_width(panel_font(), before) * upp;
    draw_text_font(panel_font(), t.edit, vb[0] + 1.02, baseline, 0.2);
    glColor3ub(255, 0, 0);
    glLineWidth(2);
    glBegin(GL_LINES);
    glVertex3d(cursor_x, baseline - 0.7, 0.2);
    // The underline is as wide as one "0" in the current font, so it follows the font's size.
    glVertex3d(cursor_x + text_width(panel_font(), "0") * upp, baseline - 0.7, 0.2);
    glEnd();
    // Line width is GL state that outlasts this call; without the reset the outlines drawn next
    // would be thick as well.
    glLineWidth(1);
}

void draw_slider(const ControlPanelObject* o) {
    const PanelSlider* s = o->slider;
    const bool stroke = text_fonts.stroke_mode;
    const PackedColour ghost = shown(panel_colours.ghost);
    const PackedColour knob = o->enabled ? shown(s->knob_colour) : ghost;
    set_colour(knob);
    if (s->flags & kSliderWheel) {
        draw_wheel(s);
    } else {
        glRectd(s->knob_x, s->knob_y, s->knob_x + s->knob_width, s->knob_y + s->knob_height);
    }
    const double* vb = s->value_box;
    set_colour(o->enabled ? panel_colours.svalue : knob);
    const PanelToolkitState& t = panel_toolkit;
    // Only the slider being edited shows the buffer; the others keep showing their current value.
    if (t.pointer_state == kPointerTyping && t.edited == s) {
        draw_slider_edit(s);
    } else if (!stroke) {
        if (s->int_only) {
            char text[32];
            snprintf(text, sizeof text, "%d", *s->int_value);
            // Centres the number by counting 2.5 panel units for each character, without measuring
            // the font. For "-12" in a box 20 units wide the text counts as 7.5 units and starts
            // 6.25 units in.
            panel_text(text, vb[0] + (vb[3] - 2.5 * strlen(text)) / 2, vb[1] + vb[2] / 3);
        } else {
            panel_text(slider_value_text(*s->value).c_str(), vb[0], vb[1] + vb[2] / 3);
        }
    }
    if (!stroke) {
        set_colour(o->enabled ? shown(panel_colours.label) : ghost);
        panel_text(s->label, s->label_box[0], s->label_box[1] + s->label_box[2] / 3);
    }
    set_colour(o->enabled ? shown(panel_colours.sbox) : ghost);
    outline_box(s->box);
    outline_box(s->track);
    outline_box(s->value_box);
    outline_box(s->label_box);
}

// Works out where the on and off labels start and stores it in the button, so it runs only when
// needs_layout is set. The result depends on the font and on the units per pixel, and is stale
// once either changes.
void layout_button(ControlPanelObject* o) {
    PanelButton* b = o->button;
    o->needs_layout = 0;
    const WindowRecord& r = panel_record();
    const double upp_x = r.units_per_pixel_x, upp_y = r.units_per_pixel_y;
    if (b->left_aligned) {
        b->on_label_x = b->off_label_x = b->x;
    } else {
        // Centring is done in pixels, since text width is known in pixels, and then turned back
        // into units. At 0.4 units per pixel an inner width of 40 units is 100 pixels; a 60 pixel
        // label leaves 40, so it starts 20 pixels, or 8 units, in. Before the record has a size
        // the width counts as 0, which avoids a division by zero.
        const double pixels = upp_x > 0 ? std::round(b->inner_width / upp_x) : 0;
        b->on_label_x =
            b->inner_x + (pixels - text_width(panel_font(), b->on_label.c_str())) * 0.5 * upp_x;
        b->off_label_x =
            b->inner_x + (pixels - text_width(panel_font(), b->off_label.c_str())) * 0.5 * upp_x;
    }
    // The text height is taken as 1.6 times the width of an "x", and half the space left over goes
    // below the text.
    b->on_label_y = b->off_label_y =
        b->inner_y + (b->inner_height - 1.6 * text_width(panel_font(), "x") * upp_y) * 0.5;
}

void draw_button(ControlPanelObject* o) {
    PanelButton* b = o->button;
    if (o->needs_layout) layout_button(o);
    // The state is read through a pointer at each drawing, so a variable changed elsewhere shows
    // up at the next redraw without any call to the button.
    const bool on = *b->state != 0;
    PackedColour fill = panel_colours.ghost;
    const std::string* text = &b->off_label;
    if (o->enabled && on) {
        fill = b->fill_on;
        text = &b->on_label;
    } else if (o->enabled) {
        fill = b->fill_off;
    }
    // Left-aligned buttons and tabs have no filled face: the first are text alone, and tabs get
    // the outline below.
    if (!b->left_aligned && !b->tab) {
        set_colour(shown(fill));
        glRectd(b->x, b->y, b->x + b->width, b->y + b->height);
    }
    const PackedColour text_colour = shown(on ? b->text_on : b->text_off);
    set_colour(text_colour);
    if (on)
        panel_text(text->c_str(), b->on_label_x, b->on_label_y);
    else
        panel_text(text->c_str(), b->off_label_x, b->off_label_y);
    if (b->tab) {
        // The tab of the panel on show is open towards its page.
        const bool current = static_cast<uint32_t>(b->id) == panel_toolkit.current_panel;
        // The path runs from the lower right corner over the top to the lower left, so the edge
        // that a strip leaves out is the bottom one.
        glBegin(current ? GL_LINE_STRIP : GL_LINE_LOOP);
        glVertex2d(b->x + b->width, b->y);
        glVertex2d(b->x + 0.9 * b->width, b->y + 0.9 * b->height);
        glVertex2d(b->x + 0.1 * b->width, b->y + 0.9 * b->height);
        glVertex2d(b->x, b->y);
        glEnd();
    }
}

// The corners run counterclockwise. With face culling on, the filled GL_QUADS form would vanish if
// they ran the other way.
void diamond(GLenum mode, double cx, double cy, double half) {
    glBegin(mode);
    glVertex2d(cx, cy - half);
    glVertex2d(cx + half, cy);
    glVertex2d(cx, cy + half);
    glVertex2d(cx - half, cy);
    glEnd();
}

void draw_radio(const ControlPanelObject* o) {
    const PanelRadio* r = o->radio;
    const double rh = r->row_height;
    const PackedColour ghost = shown(panel_colours.ghost);
    const PackedColour border = o->enabled ? shown(panel_colours.rbborder) : ghost;
    const PackedColour fill = o->enabled ? shown(panel_colours.rbfill) : ghost;
    const PackedColour text = o->enabled ? shown(panel_colours.label) : ghost;
    for (int i = 0; i < r->count; i++) {
        // Row 0 is at the top although y grows upwards. With three rows of height 5 and y at 10,
        // row 0 has its centre at 22.5 and row 2 at 12.5.
        const double cx = r->x + rh / 2, cy = r->y + (r->count - 1 - i) * rh + rh / 2;
        // The value is a bit mask with one bit for each row, so several rows can be set at once: 5
        // marks rows 0 and 2.
        const bool set = (*r->value >> i) & 1u;
        const double bh = r->border_half, fh = r->fill_half;
        // Style 1 draws squares and style 0 diamonds; with another style a row has only its label.
        if (r->style == 1) {
            set_colour(border);
            const double outline[4] = {cx - bh, cy - bh, 2 * bh, 2 * bh};
            outline_box(outline);
            if (set) {
                set_colour(fill);
                glRectd(cx - fh, cy - fh, cx + fh, cy + fh);
            }
        } else if (r->style == 0) {
            set_colour(border);
            diamond(GL_LINE_LOOP, cx, cy, bh);
            if (set) {
                set_colour(fill);
                diamond(GL_QUADS, cx, cy, fh);
            }
        }
        if (!text_fonts.stroke_mode) {
            set_colour(text);
            panel_text(r->labels[i].c_str(), r->x + rh, r->y + (r->count - 1 - i) * rh + rh / 3);
        }
    }
}

// ---------------------------------------------------------------------------
// Callbacks

void reshape_control_panel(int width, int height) {
    // In side-by-side stereo the record describes the copy in the view, as panel_set_size left it,
    // so the window's own size must not overwrite it.
    if (startup.side_by_side_stereo) return;
    if (width > 0 && height > 0) glViewport(0, 0, width, height);
    WindowRecord& r = panel_record();
    r.x = glutGet(GLUT_WINDOW_X);
    r.y = glutGet(GLUT_WINDOW_Y);
    r.width = r.reshaped_width = width;
    r.height = r.reshaped_height = height;
    // The panel's extent in units stays fixed while the window changes, so only the scale moves:
    // 160 units over 320 pixels give 0.5 units per pixel. A zero size keeps the old scale instead
    // of dividing by zero.
    if (width > 0) r.units_per_pixel_x = (r.x1 - r.x0) / width;
    if (height > 0) r.units_per_pixel_y = (r.y1 - r.y0) / height;
    snprintf(r.name, sizeof r.name, "cpanel");
    // The font is chosen from the record's width, so this must follow the assignments above.
    if (!text_fonts.stroke_mode) choose_panel_font();
}

void panel_mouse(int button, int state, int x, int y) {
    PanelToolkitState& t = panel_toolkit;
    if (!t.active || button == GLUT_RIGHT_BUTTON) return;
    console.user_activity = 0;
    double px, py;
    if (button == GLUT_MIDDLE_BUTTON ||
        (button == GLUT_LEFT_BUTTON && (glutGetModifiers() & GLUT_ACTIVE_SHIFT))) {
        // The coordinate probe: where the pointer is, in panel units.
        glutSetCursor(GLUT_CURSOR_TOP_SIDE);
        if (state == GLUT_UP) {
            panel_window_to_panel(x, y, &px, &py);
            // dx and dy are measured from the previous probe, so probing two corners of an object
            // in turn gives its size.
            message_printf("x = %.1f, y = %.1f, dx = %.1f, dy = %.1f\n", px, py, px - t.probe_x,
                           py - t.probe_y);
            t.probe_x = px;
            t.probe_y = py;
        }
        return;
    }
    if (button != GLUT_LEFT_BUTTON) return;
    panel_window_to_panel(x, y, &px, &py);
    if (state == GLUT_DOWN) {
        // When panel_click_at returns false for a press, the press serves to check the window's
        // proportions instead.
        if (!panel_click_at(kPanelLeftButton, kPanelDown, px, py)) fix_control_panel_aspect();
    } else {
        panel_release(px, py);
    }
}

// GLUT calls this only while a mouse button is held, so each call is a step of a drag.
void panel_motion(int x, int y) {
    double px, py;
    panel_window_to_panel(x, y, &px, &py);
    panel_drag_to(px, py);
}

// Typing in the panel types commands, unless a slider value is being typed.
void panel_keyboard(unsigned char key, int, int) {
    if (!panel_edit_key(key)) command_window_key(key);
}

void panel_special_key(int key, int x, int y) {
    if (!panel_edit_special_key(key)) special_key(key, x, y);
}

// A null function removes the callback. GLUT registers callbacks for the current window, so the
// panel's window must be selected before this is called.
void install_mouse(bool on) {
    glutMouseFunc(on ? panel_mouse : nullptr);
    glutMotionFunc(on ? panel_motion : nullptr);
}

}  // namespace

// ---------------------------------------------------------------------------

void choose_panel_font() {
    // Widths up to 386 pixels get the 10 point font, 387 to 516 the 12 point one, and wider
    // windows the 18 point one. A window 428 pixels wide thus uses 12 point.
    const int width = panel_record().width;
    panel_toolkit.font = width < 387   ? GLUT_BITMAP_HELVETICA_10
                         : width <= 516 ? GLUT_BITMAP_HELVETICA_12
                                        : GLUT_BITMAP_HELVETICA_18;
    // Centred labels depend on the text width in the new font, so the stored button positions have
    // to be renewed.
    panel_relayout_buttons();
}

void panel_window_to_panel(int x, int y, double* px, double* py) {
    const WindowRecord& r = panel_record();
    // GLUT counts y downwards from the top edge and the panel counts it upwards from the bottom,
    // hence height minus y. In a window 344 by 663 showing 160 units across, pixel (172, 663)
    // becomes (80, 0).
    double ux = x * r.units_per_pixel_x, uy = (r.height - y) * r.units_per_pixel_y;
    const double angle = panel_toolkit.angle;
    if (angle != 0) {
        const double cx = (r.x0 + r.x1) / 2, cy = (r.y0 + r.y1) / 2;
        const double c = std::cos(angle), s = std::sin(angle);
        // Turns the point by minus the angle about the panel's centre, which undoes the rotation
        // draw_control_panel applies. The two must stay exact opposites, or presses on a turned
        // panel miss the objects seen there.
        const double rx = c * (ux - cx) + s * (uy - cy) + cx;
        const double ry = c * (uy - cy) - s * (ux - cx) + cy;
        ux = rx;
        uy = ry;
        if (params.Debug >= 1000) putchar('r');
    }
    *px = ux;
    *py = uy;
}

void draw_panel_objects() {
    glNormal3d(0, 0, 1);
    const PanelToolkitState& t = panel_toolkit;
    // The page's own drawing comes first, so that the objects are painted after it.
    if (t.hooks.draw) t.hooks.draw(t.current_panel);
    for (ControlPanelObject* o = t.first_visible; o; o = o->next_visible) {
        // Hidden objects stay linked in the visible list and are skipped here.
        if (o->hidden) continue;
        switch (o->type) {
            case kPanelSlider: draw_slider(o); break;
            case kPanelButton: draw_button(o); break;
            case kPanelRadio: draw_radio(o); break;
            default: break;
        }
    }
}

// Lays the panel out for a size in pixels: the record carries the size and
// its units per pixel, and the font follows the width.
static void lay_out_panel_for(int width, int height) {
    panel_relayout_all();
    WindowRecord& r = panel_record();
    r.width = width;
    r.height = height;
    if (r.width > 0) r.units_per_pixel_x = (r.x1 - r.x0) / r.width;
    if (r.height > 0) r.units_per_pixel_y = (r.y1 - r.y0) / r.height;
    // Comes last because it reads the width just stored, and the button layout it renews needs the
    // new units per pixel.
    choose_panel_font();
}

// Whether the panel has a window of its own on show, whose record must
// follow that window: in side-by-side stereo the window is not drawn and
// the copy in the view is the panel.
static bool real_panel_shown() { return panel_window_exists() && !startup.side_by_side_stereo; }

void draw_panel_alt_scale() {
    PanelWindowState& w = panel_window;
    // Without a real window on show, panel_set_size has already laid the record out for the copy,
    // so nothing needs to be swapped.
    if (!real_panel_shown() || w.copy_width <= 0) {
        draw_panel_objects();
        return;
    }
    // The copy is laid out for its own size while it is drawn; the real
    // window's record, font and layout are put back afterwards, so that
    // presses in the real window keep landing where its objects are.
    WindowRecord& r = panel_record();
    // This is a copy by value, while r refers to the live record that the next call changes.
    const WindowRecord saved = r;
    void* const saved_font = panel_toolkit.font;
    lay_out_panel_for(w.copy_width, w.copy_height);
    draw_panel_objects();
    r = saved;
    panel_toolkit.font = saved_font;
    // The record and font must be back before this, so that the renewed layout is worked out from
    // the real window's size.
    panel_relayout_all();
}

void panel_set_size(double width, double height) {
    PanelWindowState& w = panel_window;
    w.copy_width = static_cast<int>(std::lround(width));
    w.copy_height = static_cast<int>(std::lround(height));
    // With a real window on show the size is only remembered, and draw_panel_alt_scale applies it
    // while it draws the copy. Otherwise the copy is the panel and takes over the record at once.
    if (real_panel_shown()) return;
    lay_out_panel_for(w.copy_width, w.copy_height);
}

void draw_control_panel() {
    if (!startup.panel_open || startup.exhibit) return;
    if (!graphics_enabled() || !panel_window_exists()) return;
    glutSetWindow(panel_record().glut_id);
    if (glIsEnabled(GL_LIGHTING)) {
        puts("draw_control_panel(): lighting got enabled!!  turning it off...");
        glDisable(GL_LIGHTING);
    }
    const PanelToolkitState& t = panel_toolkit;
    // While drawn is false the window keeps the last picture it was given, because this returns
    // before the clear.
    if (!t.initialised || !t.drawn || startup.side_by_side_stereo) {
        make_view_current();
        return;
    }
    const int width = glutGet(GLUT_WINDOW_WIDTH), height = glutGet(GLUT_WINDOW_HEIGHT);
    // Compares the window's actual size with that of the last drawing, so a resize brings a new
    // layout before the objects are drawn.
    if (width != panel_window.last_width || height != panel_window.last_height) {
        panel_relayout_all();
        panel_window.last_width = width;
        panel_window.last_height = height;
    }
    const PackedColour bg = panel_colours.bgcolour;
    panel_window.clear_colour = bg;
    glClearColor((bg & 0xff) / 255.0f, ((bg >> 8) & 0xff) / 255.0f, ((bg >> 16) & 0xff) / 255.0f,
                 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    const WindowRecord& r = panel_record();
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    if (t.angle != 0) {
        const double cx = (r.x0 + r.x1) / 2, cy = (r.y0 + r.y1) / 2;
        glTranslated(cx, cy, 0);
        // The angle is kept in radians and glRotated takes degrees. The translations around it
        // make the panel turn about its centre and not about its lower left corner.
        glRotated(t.angle * kRadiansToDegrees, 0, 0, 1);
        glTranslated(-cx, -cy, 0);
    }
    draw_panel_objects();
    glPopMatrix();
    // Runs after the matrix is popped, so the panel's rotation does not apply to what the hook
    // draws.
    if (t.hooks.draw_portals) t.hooks.draw_portals(t.current_panel);
    glutSwapBuffers();
    make_view_current();
}

void draw_control_panel_if_idle_drawing() {
    if (interaction.draw_panel_during_relaxation) draw_control_panel();
}

void fix_control_panel_aspect() {
    if (!graphics_enabled() || !panel_window_exists()) return;
    PanelWindowState& w = panel_window;
    const int now = glutGet(GLUT_ELAPSED_TIME);
    const int previous = w.last_fix_time;
    // Calls less than 20 seconds apart count as one run. The time is stored on every call that
    // gets this far, even an ignored one, so a run ends only after 20 seconds without a call. With
    // Debug set, the first five calls of a run go ahead and the sixth is ignored.
    const bool soon = w.fix_calls > 0 && now - previous < 20000;
    w.last_fix_time = now;
    if (params.Debug) {
        printf("iii: %d %d %d\n", now, previous, w.fix_calls);
        if (soon && w.fix_calls >= 5) {
            w.fix_calls++;
            puts("Ignoring fix_control_panel_aspect ().");
            return;
        }
    }
    w.fix_calls = soon ? w.fix_calls + 1 : 1;
    glutSetWindow(panel_record().glut_id);
    const int width = glutGet(GLUT_WINDOW_WIDTH), height = glutGet(GLUT_WINDOW_HEIGHT);
    if (width <= 0 || height <= 0) {
        make_view_current();
        return;
    }
    const double ratio = static_cast<double>(height) / width / kPanelAspect;
    // A ratio of 1 is the reference shape, and about 10 percent either way is accepted. A window
    // of 400 by 800 gives 1.04 and is left alone.
    if (ratio >= 0.9090909090909091 && ratio <= 1.1) {
        make_view_current();
        return;
    }
    const int fit_height = static_cast<int>(width * kPanelAspect + 0.5);
    const int fit_width = static_cast<int>(height / kPanelAspect + 0.5);
    int new_width = width, new_height = fit_height;
    // Chooses the candidate with the smaller area, so the window shrinks to fit and does not grow.
    // At 400 by 600 the choices are 400 by 771 and 311 by 600, and the second wins; at 300 by 800
    // the result is 300 by 578.
    if (static_cast<double>(height) * fit_width < static_cast<double>(width) * fit_height) {
        new_width = fit_width;
        new_height = height;
    }
    // The smallest size, 40 by 77, has nearly the reference proportions.
    if (new_width < 40) {
        new_width = 40;
        new_height = 77;
    }
    if (params.Debug) printf("Reshaping control panel to (%d, %d).\n", new_width, new_height);
    // GLUT carries this out later from its event loop; the record gets the new size through the
    // reshape callback.
    glutReshapeWindow(new_width, new_height);
    make_view_current();
}

void panel_window_input(bool on) {
    PanelToolkitState& t = panel_toolkit;
    if (!t.initialised || !graphics_enabled() || !panel_window_exists()) return;
    glutSetWindow(panel_record().glut_id);
    install_mouse(on);
    if (on) {
        t.drawn = true;
        t.active = true;
        glutPostRedisplay();
    } else {
        // Drawn once more, dimmed, before the window stops drawing: a posted
        // redisplay would come too late.
        t.active = false;
        // Needs active already false, so that the colours come out dimmed, and drawn still true,
        // or draw_control_panel would return before painting.
        draw_control_panel();
        // draw_control_panel leaves the view as the current window, so the panel has to be
        // selected again for the redisplay to be posted to it.
        glutSetWindow(panel_record().glut_id);
        glutPostRedisplay();
        t.drawn = false;
    }
    make_view_current();
}

void init_control_panel(int preferred_x) {
    if (!graphics_enabled() || startup.exhibit || !startup.panel_open) return;
    // Later calls do nothing, so the window is created at most once.
    if (panel_toolkit.initialised) return;
    panel_toolkit.initialised = true;
    panel_reset_remembered_pages();
    install_panel_hooks();

    const int sw = windows.screen_w, sh = windows.screen_h;
    int x, width, height, reference;
    WindowRecord& r = panel_record();
    const bool in_root = startup.root_window && windows.records[3].open;
    // The display mode applies to windows created after it is set; the startup mode is put back
    // further down for the windows that follow.
    glutInitDisplayMode(GLUT_RGB | GLUT_DOUBLE | GLUT_DEPTH);
    if (in_root) {
        int y;
        root_subwindow_rect(1, &x, &y, &width, &height);
        // The reference is the width in pixels that stands for 160 panel units; x1, y1 and with
        // them the panel's scale derive from it.
        reference = width;
        r.glut_id = glutCreateSubWindow(windows.records[3].glut_id, x, 0, width, height);
    } else {
        if (sw == 1440 && sh == 900) {
            x = 813; width = 344; height = 663; reference = 344;
        } else if (sh > 776) {
            // Screens narrower than 1283 pixels get a proportionally narrower panel: a width of
            // 1024 gives 343 by 661.
            reference = sw >= 1283 ? 429 : sw * 429 / 1280;
            width = reference;
            height = reference * 827 / 429;
            // Leaves at least 8 pixels between the panel and the right edge of the screen, even if
            // the caller prefers a place further right.
            x = std::min(sw - reference - 8, preferred_x);
        } else {
            x = 633; width = 283; height = 545; reference = 283;
        }
        // The reference width stays: a capped window shows a little less than
        // 160 units.
        if (width > 428 || height >= 826) {
            width = 428;
            height = 825;
        }
        glutInitWindowPosition(x, 15);
        glutInitWindowSize(width, height);
        r.glut_id = glutCreateWindow("Yarnwork Control Panel");
        glutCloseFunc(window_closed);
    }
    r.open = 1;
    r.x0 = 0;
    r.y0 = 0;
    r.x1 = width * 160.0 / reference;
    r.y1 = height * 160.0 / reference;
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    // The projection is set once, from the size in units. Reshaping changes only the viewport, so
    // the whole panel stays visible and stretches with the window.
    glOrtho(r.x0, r.x1, r.y0, r.y1, -50, 50);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glEnable(GL_CULL_FACE);

    glutDisplayFunc(draw_control_panel);
    glutReshapeFunc(reshape_control_panel);
    install_mouse(true);
    glutKeyboardFunc(panel_keyboard);
    glutSpecialFunc(panel_special_key);
    // Called directly so that the record has its size and units per pixel without waiting for the
    // first reshape event. It needs x1 and y1, which are set above.
    reshape_control_panel(glutGet(GLUT_WINDOW_WIDTH), glutGet(GLUT_WINDOW_HEIGHT));
    glutPostRedisplay();
    panel_toolkit.font = GLUT_BITMAP_HELVETICA_12;
    console.panel_present = true;
    glutInitDisplayMode(startup.display_mode);
    make_view_current();

    // The script and the first page come last, when the window already has its record, projection
    // and callbacks.
    execute_line(std::string("tfunc .2 <interface/init.yws"));
    select_subpanel(1, 1);
}
