/*
 * Manages the text overlays of the view and the control panel drawn inside it. txt_create builds
 * an overlay from the current settings in `txt.state` and appends it to the list `txt.objects`;
 * txt_draw_overlays drops expired ones and draws the rest under a pixel projection. Mouse events
 * go to the panel first and then to overlays with an action, which runs when the button is
 * released over the overlay it was pressed on. Deletion goes through erase_object, because the
 * display code may hold a pointer into an overlay's text. txt_init sets the defaults and empties
 * the list.
 */
#include "scene/txt.h"

#include <GL/freeglut.h>
#include <GL/gl.h>

#include <cctype>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "core/clock.h"
#include "core/conditions.h"
#include "core/interpreter.h"
#include "core/messages.h"
#include "core/parameters.h"
#include "core/startup.h"
#include "core/timed_commands.h"
#include "core/timers.h"
#include "core/view_hooks.h"
#include "invariants/overlay_labels.h"
#include "model/arena.h"
#include "model/display_link.h"
#include "render/stereo.h"
#include "render/scene.h"
#include "scene/bitmap_text.h"

TxtHooks txt_hooks;
TxtModule txt;

namespace {

void view_size(double* w, double* h) {
    int width = 0, height = 0;
    view_window_size(&width, &height);
    *w = width;
    *h = height;
}

void redisplay_unless_batch() {
    if (!txt.batch) post_view_redisplay();
}

// The display pass must never write into a buffer that no overlay owns.
void unregister_buffers(TxtObject& o) {
    // Both pointers are compared with the string's present storage, so this must run before the
    // text is replaced or the overlay erased; afterwards the address may have changed.
    if (o.s.empty()) return;
    void* p = o.s.data();
    if (scene.dowker_text_object == p) set_dowker_text_object(nullptr);
    if (scene.dowker_text_buffer == p) set_dowker_text_buffer(nullptr);
}

// Compares addresses without reading through the argument, so a pointer to an overlay already
// erased just gives end().
std::list<TxtObject>::iterator find_object(const TxtObject* object) {
    for (auto it = txt.objects.begin(); it != txt.objects.end(); ++it)
        if (&*it == object) return it;
    return txt.objects.end();
}

void erase_object(std::list<TxtObject>::iterator it) {
    unregister_buffers(*it);
    txt.objects.erase(it);
}

void copy4(double* to, const double* from) {
    for (int k = 0; k < 4; k++) to[k] = from[k];
}

// The window point of a model point, and back.
void project(const double* point, double* window) { model_to_window(point, window); }
void unproject(const double* window, double* point) { window_to_model(window, point); }

// Moves the drawing start so that `pos` names the left end, the right end (1) or the middle (2): a
// width of 80 gives 0, -80 or -40. It must run again whenever the width changes.
void offset_for_alignment(TxtObject& o) {
    if (o.align == 1)
        o.offset[0] = -o.width;
    else if (o.align == 2)
        o.offset[0] = -o.width / 2.0;
    else
        o.offset[0] = 0;
}

// Skips the GL call when the colour is already current. Code that sets a GL colour directly must
// put -1 into `cached_colour[0]`, or the next overlay may be drawn in that other colour.
void set_gl_colour(const double* c) {
    if (std::memcmp(c, txt.cached_colour, sizeof txt.cached_colour) == 0) return;
    copy4(txt.cached_colour, c);
    glColor4dv(c);
}

// Everything scales with the letter M: if it is 12 pixels wide, the margins are 6 left, 6 right,
// 15 above the baseline and 6 below it.
void margins_from_font(TxtObject& o) {
    const double m = bitmap_text_width(o.font, "M");
    o.mleft = 0.5 * m;
    o.mright = 0.5 * m;
    o.mtop = 1.25 * m;
    o.mbottom = 0.5 * m;
}

// One overlay's text and box at window point P (offset already added).
void draw_text_and_box(const TxtObject& o, const double* p, double width, double height) {
    // `relx` and `rely` choose the origin as a fraction of the window: in a width of 800, `relx`
    // 0.5 and p[0] = -40 start at 360. The sum is formed at drawing time, so the overlay follows a
    // resized window.
    const double x = width * o.relx + p[0], y = height * o.rely + p[1];
    const bool selected = o.flags & kTxtSelected;
    set_gl_colour(selected ? o.scolour : o.colour);
    // `pad` shifts the text alone; the box keeps the full width around it.
    draw_bitmap_text(o.font, o.text(), x + o.pad, y, p[2]);
    if (!(o.flags & kTxtFill)) return;
    set_gl_colour(selected ? o.sfill : o.fill);
    // Under the overlay projection a larger z is farther away, so the box lies just behind its
    // text.
    const double z = p[2] + 0.01;
    glBegin(GL_QUADS);
    glVertex3d(x - o.mleft, y - o.mbottom, z);
    glVertex3d(x + o.width + o.mright, y - o.mbottom, z);
    glVertex3d(x + o.width + o.mright, y + o.mtop, z);
    glVertex3d(x - o.mleft, y + o.mtop, z);
    glEnd();
}

// Turns mouse pixels (y from the top) into the panel's own units (y up) and tells whether they
// fall inside its extent. With the panel at x = 100 and scale 0.5, mouse x 150 becomes 100. The
// outputs are set even for a point outside, which txt_mouse_motion relies on.
bool panel_point(int x, int y, double* px, double* py) {
    double w, h, ew = 0, eh = 0;
    view_size(&w, &h);
    if (txt_hooks.panel_extent) txt_hooks.panel_extent(&ew, &eh);
    const double s = txt.panel_scale;
    *px = (x - txt.panel_x) / s;
    *py = ((h - y) - txt.panel_y) / s;
    return *px >= 0 && *px <= ew && *py >= 0 && *py <= eh;
}

// Clicks on the control panel inside the view: the left button works the
// panel (or moves the panel when the panel does not take it), the middle
// button moves it and the right button zooms it.
bool txt_drag(int button, int state, int x, int y) {
    double px, py;
    if (!panel_point(x, y, &px, &py)) return false;
    if (state == GLUT_DOWN) {
        // Other buttons are swallowed over the panel, so that they do not reach what lies beneath
        // it.
        if (button != GLUT_LEFT_BUTTON && button != GLUT_MIDDLE_BUTTON &&
            button != GLUT_RIGHT_BUTTON)
            return true;
        // The state at the press is kept, and txt_mouse_motion computes from it each time instead
        // of adding small steps, so rounding does not build up during a drag.
        txt.drag_scale = txt.panel_scale;
        txt.drag_offset[0] = txt.panel_x;
        txt.drag_offset[1] = txt.panel_y;
        txt.drag_point[0] = px;
        txt.drag_point[1] = py;
        txt.drag_mouse[0] = x;
        txt.drag_mouse[1] = y;
        if (button == GLUT_RIGHT_BUTTON)
            txt.drag_mode = 3;
        else if (button == GLUT_MIDDLE_BUTTON)
            txt.drag_mode = 2;
        else
            txt.drag_mode = txt_hooks.panel_click_at && txt_hooks.panel_click_at(button, state, px, py)
                                ? 1
                                : 2;
        return true;
    }
    // A drag ends with its release: a later release goes to the panel only
    // after a new press inside it.
    if (txt.drag_mode != 0) {
        if (txt_hooks.panel_click_at) txt_hooks.panel_click_at(button, state, px, py);
        post_view_redisplay();
        params.dirty = 1;
        txt.drag_mode = 0;
    }
    return true;
}

void draw_panel_in_view() {
    if (!txt_hooks.panel_draw_alt_scale) return;
    double ew = 0, eh = 0;
    if (txt_hooks.panel_extent) txt_hooks.panel_extent(&ew, &eh);
    const double s = txt.panel_scale;
    // The panel learns its pixel size at the first drawing; later changes are passed on by the
    // zoom in txt_mouse_motion.
    if (!txt.panel_sized) {
        txt.panel_sized = true;
        if (txt_hooks.panel_set_size)
            txt_hooks.panel_set_size(static_cast<int>(ew * s), static_cast<int>(eh * s));
        if (startup.side_by_side_stereo) queue_timed_command(0.1, "<sstereo_winfo.yws");
    }
    // In side-by-side stereo each eye's half of the window shows the overlay
    // projection of the whole width, squeezed to half: the panel is widened
    // by the same factor, so that it keeps its own size as its texts do.
    double widen = 1;
    if (startup.side_by_side_stereo) {
        GLint viewport[4] = {0, 0, 0, 0};
        glGetIntegerv(GL_VIEWPORT, viewport);
        double width = 0, height = 0;
        view_size(&width, &height);
        // With a window 1600 wide and a viewport of 800 the factor is 2, which cancels the
        // squeeze.
        if (viewport[2] > 0 && width > 0) widen = width / viewport[2];
    }
    glPushMatrix();
    glTranslated(txt.panel_x * widen, txt.panel_y, 0.4);
    // The negative z scale turns the background's -0.1 into 0.4 + 0.03 = 0.43, behind panel
    // content at z = 0, which lands on 0.4.
    glScaled(s * widen, s, -0.3);
    glColor4d(0, 0, 0.25, 0.6);
    // The colour was set past set_gl_colour, so its cache no longer holds.
    txt.cached_colour[0] = -1;
    glBegin(GL_QUADS);
    glVertex3d(0, 0, -0.1);
    glVertex3d(ew, 0, -0.1);
    glVertex3d(ew, eh, -0.1);
    glVertex3d(0, eh, -0.1);
    glEnd();
    txt_hooks.panel_draw_alt_scale();
    glPopMatrix();
}

void begin_overlay_projection(double width, double height) {
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    // One unit is one pixel, with y up. Near 0 and far -1 make z equal to window depth, 0 in front
    // and 1 at the back, so the depth that model_to_window gives can be used as z unchanged.
    glOrtho(0, width, 0, height, 0, -1);
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
    // With lighting on, the vertices would take material colours instead of glColor.
    glDisable(GL_LIGHTING);
}

// Pops both matrices pushed by begin_overlay_projection and leaves GL_MODELVIEW as the current
// mode.
void end_overlay_projection() {
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    glPopMatrix();
}

void draw_hover_label(double width, double height) {
    TxtObject& h = txt.hover;
    // Font, margins and colours are set at the first drawing and then kept; the text and its width
    // are renewed each time.
    if (!txt.hover_ready) {
        txt.hover_ready = true;
        h.font = helvetica_18();
        margins_from_font(h);
        h.flags = kTxtScreen | kTxtFill;
        const double black[4] = {0, 0, 0, 1}, white[4] = {1, 1, 1, 0.7};
        copy4(h.colour, black);
        copy4(h.fill, white);
    }
    // The caller has checked that `hover_text` is not null; a std::string cannot be assigned from
    // a null pointer.
    h.s = txt.hover_text;
    h.width = bitmap_text_width(h.font, h.text());
    // The label is centred on the pointer here, not through `offset`.
    const double p[3] = {txt.hover_x - h.width / 2.0, txt.hover_y, 0.05};
    draw_text_and_box(h, p, width, height);
}

}  // namespace

// ---------------------------------------------------------------------------

void txt_measure(TxtObject& o) {
    // The natural width comes first, then a fixed width replaces it: a text of 60 in a fixed 100
    // gets a pad of 20 and a width of 100. A text wider than the fixed width gets a negative pad
    // and sticks out evenly on both sides.
    o.width = bitmap_text_width(o.font, o.text());   // a new timer's text is empty
    o.pad = 0;
    if (o.fixed > 0) {
        o.pad = (o.fixed - o.width) / 2;
        o.width = static_cast<int>(o.fixed);
    }
}

// The overlays live in a std::list, so the pointer stays good while others are added or removed,
// until this one is erased.
TxtObject* txt_last() { return txt.objects.empty() ? nullptr : &txt.objects.back(); }

// Changes the text but not its width or alignment offset; txt_measure has to follow for the width
// to fit.
void txt_replace_text(TxtObject& o, const std::string& text) {
    unregister_buffers(o);
    o.s = text;
    // A replaced text is a plain text: the timer would write its running
    // time over it, into a buffer no longer of the timer's size.
    o.flags &= ~(kTxtTimer | kTxtDowker);
}

void txt_set_colour(double* target, double r, double g, double b, double a) {
    // In anaglyph mode a colour becomes the grey of its mean: (1, 0.5, 0) turns into 0.5 for all
    // three, with alpha unchanged.
    if (anaglyph_mode_on()) r = g = b = (r + g + b) / 3;
    target[0] = r;
    target[1] = g;
    target[2] = b;
    target[3] = a;
}

void txt_set_overlays_off(bool off) { txt.overlays_off = off; }

// Fills a local overlay from `txt.state`, places it, and moves it into the list at the end.
// `xword` and `yword` may be null, which leaves x and y as given; `text` must not be. The order
// matters: font before margins and width, width before relative placement and alignment.
void txt_create(uint32_t kind, int index, const char* text, const char* action,
                const char* xword, const char* yword, double bead, double x, double y, double z) {
    const TxtState& st = txt.state;
    int bead_index = 0;
    double frac = 0;
    if (kind == kTxtBead) {
        // Bead 12.25 means a quarter of the way from bead 12 to its successor. floor sends -0.5 to
        // -1, which is refused, where a plain cast would give 0.
        bead_index = static_cast<int>(std::floor(bead));
        if (bead_index < 0 || bead_index > arena.bead_capacity) {
            complain("!illegal value for bead number");
            return;
        }
        frac = bead - bead_index;
    } else if (kind == kTxtComponentFirst || kind == kTxtComponentLast) {
        if (index < 0 || index > arena.component_capacity) {
            complain("!illegal value for component number");
            return;
        }
    }
    const double now = elapsed_time();
    TxtObject o;
    o.expire = now + st.expire_delay;
    o.id = txt.next_id++;
    o.group = st.group;
    o.flags = kind | st.flags;
    if (std::strcmp(text, "TIMER") == 0) {
        // A timer gets its whole buffer now, because txt_render_aux later prints the running time
        // into it in place.
        o.s.assign(kTxtTimerSize, '\0');
        o.flags |= kTxtTimer;
        o.tstart = now;
    } else {
        o.s = text;
        if (txt.blank)
            for (char& c : o.s)
                if (c == txt.blank) c = ' ';
    }
    for (int k = 0; k < 3; k++) o.voffset[k] = st.voffset[k];
    copy4(o.colour, st.colour);
    copy4(o.fill, st.fill_colour);
    copy4(o.border, txt.border_colour);
    copy4(o.scolour, txt.selected_colour);
    copy4(o.sfill, txt.selected_fill);
    o.index = kind == kTxtBead ? bead_index : index;
    o.frac = frac;
    // An action shorter than two characters counts as none. `buttons_exist` is the early exit of
    // txt_mouse and stays set until txt_init.
    if (action && std::strlen(action) >= 2) {
        o.action = action;
        txt.buttons_exist = true;
    }
    o.font = st.font ? st.font : helvetica_12();
    margins_from_font(o);
    if (st.fill) o.flags |= kTxtFill;
    if (st.select) o.flags |= kTxtSelect;
    if (st.silent) o.flags |= kTxtSilentAction;
    o.fixed = st.fixed_width;
    o.align = st.align;
    txt_measure(o);

    // For `r` and `l` the new text goes beside the previous one, with a margin on both sides and
    // `hspace` between. Left aligned, with the last text at 100 and 50 wide, a margin of 6 and a
    // gap of 5, `r` gives 100 + 50 + 12 + 5 = 167. Right aligned, x names the right end, so the
    // new width is added instead of the old one.
    const double H = txt.hspace, W = o.width, m = o.mleft;
    bool x_centred = false, y_centred = false;
    const char xc = xword ? static_cast<char>(std::tolower(static_cast<unsigned char>(xword[0]))) : 0;
    if (xc == 'r' || xc == 'l') {
        if (st.align == 2)
            complain_printf("!option `%c' not available for centre aligned txt objects", xword[0]);
        else if (xc == 'r')
            x = st.align == 0 ? txt.last_x + txt.last_width + 2 * m + H : txt.last_x + W + 2 * m + H;
        else
            x = st.align == 0 ? txt.last_x - W - 2 * m - H : txt.last_x - txt.last_width - 2 * m - H;
    } else if (xc == 'c') {
        // The number after `c` is a distance from the middle: "c-20" starts 20 pixels left of it.
        o.relx = 0.5;
        x = std::atof(xword + 1);
        x_centred = true;
    }
    // Recorded even for absolute positions, so that a following `r` or `l` has something to attach
    // to.
    txt.last_x = x;
    txt.last_width = o.width;

    const char yc = yword ? yword[0] : 0;
    // `a` goes below the previous text: with the last y at 200 and a line skip of 20, "a" gives
    // 180 and "a1.5" gives 170. A pending `ypos` is used once in place of this and then forgotten.
    if (yc == 'a') {
        if (txt.ypos_pending) {
            y = txt.ypos;
            txt.ypos_pending = false;
        } else {
            const double f = yword[1] ? std::atof(yword + 1) : 1.0;
            y = txt.last_y - f * st.line_skip;
        }
        // Keeps the vertical origin of the previous text, since `last_y` was measured from it.
        o.rely = txt.last_rely;
    } else if (yc == 'k') {
        // `k` stacks upwards from the bottom: y is 30 if the list is empty or the lowest text is
        // above 50, otherwise 25 over the highest. With texts at 30 and 80 the next goes to 105.
        if (txt.objects.empty()) {
            y = 30;
        } else {
            double lowest = txt.objects.front().pos[1], highest = lowest;
            for (const TxtObject& other : txt.objects) {
                lowest = std::min(lowest, other.pos[1]);
                highest = std::max(highest, other.pos[1]);
            }
            y = lowest > 50 ? 30 : highest + 25;
        }
    } else if (yc == 'c') {
        o.rely = 0.5;
        y = std::atof(yword + 1);
        y_centred = true;
    }
    o.pos[0] = x;
    o.pos[1] = y;
    o.pos[2] = z;
    if (kind == kTxtScreen) {
        // A negative coordinate counts from the right or top edge: x = -100 in a window 800 wide
        // lands on 700. Centred positions are exempt, as there a minus sign means left of or below
        // the middle.
        if (x < 0 && !x_centred) o.relx = 1;
        if (y < 0 && !y_centred) o.rely = 1;
    }
    // The delay runs from the start of the global timer or from now, as the state chooses.
    o.awake = (st.awake_base == 1 ? timers.global_timer_start : now) + st.awake_delay;
    o.hide = st.hide_delay;
    offset_for_alignment(o);
    if (txt.clobber) {
        // An overlay with the same flags and position gives way to the new one. This comes before
        // push_back, or the new overlay would match itself. The loop must end after the erase,
        // which invalidates the iterator.
        for (auto it = txt.objects.begin(); it != txt.objects.end(); ++it) {
            if (it->flags != o.flags) continue;
            bool same = true;
            for (int k = 0; k < 3; k++) same = same && std::fabs(it->pos[k] - o.pos[k]) <= 1e-5;
            if (same) {
                erase_object(it);
                break;
            }
        }
    }
    txt.objects.push_back(std::move(o));
    txt.last_y = y;
    // Read from the list, because `o` has been moved from.
    txt.last_rely = txt.objects.back().rely;
    if (!txt.overlays_off && !txt.batch) post_view_redisplay();
}

// Accepts null and pointers to overlays that are already gone; both do nothing.
void txt_delete(TxtObject* object) {
    if (!object) return;
    auto it = find_object(object);
    if (it == txt.objects.end()) return;
    erase_object(it);
    redisplay_unless_batch();
}

void txt_init() {
    while (!txt.objects.empty()) erase_object(txt.objects.begin());
    set_dowker_text_object(nullptr);
    set_dowker_text_buffer(nullptr);
    txt.hover_text = nullptr;
    txt.state = TxtState();
    txt.state.group = "0";
    txt.state.fill_colour[3] = 0.6;
    const double selected_colour[4] = {0, 0, 0, 1}, selected_fill[4] = {1.0, 0.73, 0.0, 0.7},
                 border[4] = {0, 0, 0, 1};
    copy4(txt.selected_colour, selected_colour);
    copy4(txt.selected_fill, selected_fill);
    if (anaglyph_mode_on()) {
        for (int k = 0; k < 3; k++) {
            // Grey stands in for the fill colours here; for the selected one (1.0 + 0.73 + 0) / 3
            // = 0.5767.
            txt.state.fill_colour[k] = 0.5133;
            txt.selected_fill[k] = 0.5767;
        }
    }
    copy4(txt.border_colour, border);
    txt.border = false;
    txt.hspace = 5;
    txt.clobber = false;
    txt.blank = 0;
    txt.default_alpha = 1.0;
    txt.autohide = false;
    txt.crossing_labels = false;
    txt.overlays_off = true;
    txt.cursor_hide_delay = 10222333;
    if (channels.exhibit || startup.exhibit) txt.subwindows = false;
    txt.ypos_pending = false;
    txt.buttons_exist = false;
    txt.last_rely = 0;
    txt.batch = false;
    txt.cursor_hidden = false;
    // Identifiers start at 1 because 0 in `pressed_id` means that no overlay is pressed.
    txt.next_id = 1;
}

// A nonzero argument saves the current settings and zero restores the latest saved ones. Popping
// an empty stack reports it and changes nothing.
void txt_pop(int push) {
    if (push) {
        txt.stack.push_back(txt.state);
        return;
    }
    if (txt.stack.empty()) {
        complain("nothing to pop");
        return;
    }
    txt.state = txt.stack.back();
    txt.stack.pop_back();
}

void txt_reserved_group(int on) {
    if (on) {
        // Set before the deletion so that removing the old labels posts no redisplay. Calls come
        // in pairs, on and then off; the closing call restores the settings but posts no redisplay
        // itself.
        txt.batch = true;
        txt_pop(1);
        txt_delete_group(kTxtReservedGroup);
        txt.state.group = std::to_string(kTxtReservedGroup);
    } else {
        txt_pop(0);
        txt.batch = false;
    }
}

void txt_noop() {}

void txt_delete_group(int group) {
    const std::string name = std::to_string(group);
    while (txt_delete_named(name.c_str())) {
    }
}

bool txt_delete_named(const char* group) {
    for (auto& o : txt.objects)
        if (o.group == group) {
            // The loop must not go on after this, since its current element is gone.
            // txt_delete_group therefore starts a new search for each overlay.
            txt_delete(&o);
            return true;
        }
    return false;
}

void txt_linking_label(int lk2, int tw2, int wr2) {
    char text[96];
    // The arguments are twice the values shown: 4, 2, 2 print as 2, 1, 1. One odd argument is
    // enough for "?"; testing for a nonzero remainder also catches negative odd numbers.
    if (lk2 % 2 || tw2 % 2 || wr2 % 2)
        snprintf(text, sizeof text, "?\n");
    else
        snprintf(text, sizeof text, "Lk = %d, Tw = %d, Wr = %d\n", lk2 / 2, tw2 / 2, wr2 / 2);
    // Font and colour are written into `txt.state` and remain there, so a caller that needs the
    // old ones brackets the call with a push and a pop.
    txt.state.font = helvetica_18();
    const double white[4] = {1, 1, 1, 1};
    copy4(txt.state.colour, white);
    double w, h;
    view_size(&w, &h);
    txt_create(kTxtScreen, 0, text, nullptr, nullptr, nullptr, 0, w / 2, 108,
               txt.state.default_depth);
}

void txt_crossing_label(int sign, int number, double x, double y, double angle) {
    const bool off = txt.overlays_off;
    txt.overlays_off = true;   // no redisplay for each label
    txt.state.font = helvetica_12();
    txt.state.select = false;
    txt.state.fill = false;
    txt.state.align = 2;
    if (x > 0 && y > 0) {
        char text[32] = "";
        if (!overlay_labels.lk_tw_wr_mode) snprintf(text, sizeof text, "%d", std::abs(number));
        // The number goes 18 pixels from the crossing along `angle` and the sign 18 pixels at a
        // right angle to that: for (100, 50) and angle 0 they land at (118, 50) and (100, 68).
        const double d = txt.state.default_depth;
        txt_create(kTxtScreen, 0, text, nullptr, nullptr, nullptr, 0, x + 18 * std::cos(angle),
                   y + 18 * std::sin(angle), d);
        txt_create(kTxtScreen, 0, sign == 1 ? "+" : "-", nullptr, nullptr, nullptr, 0,
                   x + 18 * std::cos(angle + M_PI / 2), y + 18 * std::sin(angle + M_PI / 2), d);
    }
    txt.overlays_off = off;
}

void txt_hover_label(const char* text, int mouse_x, int mouse_y) {
    // The pointer itself is kept, so the text must live until another call replaces it; null
    // removes the label.
    txt.hover_text = text;
    if (!text) return;
    double w, h;
    view_size(&w, &h);
    txt.hover_x = mouse_x;
    // Flips y and raises the label above the pointer: height 600 and mouse y 200 give 410.2.
    txt.hover_y = h + 10.2 - mouse_y;
}

void txt_attach_to_component(double* point, int id) {
    point[0] = point[1] = point[2] = 0;
    for (const TxtObject& o : txt.objects)
        if (o.id == id) {
            // An unknown identifier leaves the point at the origin.
            unproject(o.pos, point);
            return;
        }
}

void txt_delete_marked() {
    for (auto it = txt.objects.begin(); it != txt.objects.end();) {
        // The successor is fetched first, because deletion invalidates the current iterator.
        auto next = std::next(it);
        if (it->flags & kTxtRemoveOnChange) txt_delete(&*it);
        it = next;
    }
}

void txt_note_activity(int, int) {
    const double now = elapsed_time();
    // Overlays that inactivity hid show again at once, not at the next redraw.
    bool hidden_by_inactivity = false;
    // This has to be found out before `last_activity` is overwritten: with activity at 100 and a
    // hide delay of 5, an overlay is hidden at 106 by the old time but not by the new one.
    if (txt.autohide && !txt.overlays_off)
        for (const TxtObject& o : txt.objects)
            if (!(o.flags & kTxtHidden) && now > txt.last_activity + o.hide) hidden_by_inactivity = true;
    txt.last_activity = now;
    if (txt.cursor_hidden) {
        txt.cursor_hidden = false;
        if (txt_hooks.set_cursor) txt_hooks.set_cursor(0);
    }
    if (hidden_by_inactivity) post_view_redisplay();
}

void txt_render_aux(TxtObject& o) {
    const double now = elapsed_time();
    if ((o.flags & kTxtHidden) || now < o.awake) return;
    if (txt.autohide && now > txt.last_activity + o.hide) return;
    // The size test keeps the print below from running past a buffer that is smaller than a full
    // timer's.
    if ((o.flags & kTxtTimer) && o.s.size() >= static_cast<size_t>(kTxtTimerSize)) {
        snprintf(o.s.data(), kTxtTimerSize, "for %s", format_duration(now - o.tstart).c_str());
        // The running time changes its width as it grows, so width and alignment follow each
        // print.
        o.width = bitmap_text_width(o.font, o.text());
        offset_for_alignment(o);
    }
    double p[3];
    if (o.flags & kTxtScreen) {
        for (int k = 0; k < 3; k++) p[k] = o.pos[k];
    } else {
        double a[3];
        if (o.flags & kTxtBead) {
            // The bead count can differ from what it was at creation; a label without its bead is
            // skipped but stays in the list.
            if (o.index >= arena.bead_count) return;
            int next = arena.bead_next[o.index];
            // A bead without a successor is blended with itself, so any fraction gives its own
            // position.
            if (next < 0) next = o.index;
            for (int k = 0; k < 3; k++)
                a[k] = (1 - o.frac) * arena.bead_pos[o.index][k] + o.frac * arena.bead_pos[next][k];
        } else if (o.flags & (kTxtComponentFirst | kTxtComponentLast)) {
            if (o.index >= arena.component_count) return;
            const ComponentRecord& c = arena.components[o.index];
            const int b = (o.flags & kTxtComponentFirst) ? c.first : c.last;
            for (int k = 0; k < 3; k++) a[k] = arena.bead_pos[b][k];
        } else {
            for (int k = 0; k < 3; k++) a[k] = o.pos[k];
        }
        if (o.flags & kTxtViewOffset) {
            double w[3], near_point[3], far_point[3];
            // Finds the line of sight through the anchor by taking its pixel back into the model
            // at depths 0 and 1, then shifts the anchor along it by `voffset[2]` in model units.
            // Positive values move it away from the viewer.
            project(a, w);
            w[0] = std::round(w[0]);
            w[1] = std::round(w[1]);
            w[2] = 0;
            unproject(w, near_point);
            w[2] = 1;
            unproject(w, far_point);
            double d[3], length = 0;
            for (int k = 0; k < 3; k++) {
                d[k] = far_point[k] - near_point[k];
                length += d[k] * d[k];
            }
            length = std::sqrt(length);
            // Coinciding points give no direction, and dividing by their distance would spoil the
            // position.
            if (length > 0)
                for (int k = 0; k < 3; k++) a[k] += o.voffset[2] * d[k] / length;
        }
        project(a, p);
    }
    for (int k = 0; k < 3; k++) p[k] += o.offset[k];
    double width, height;
    view_size(&width, &height);
    draw_text_and_box(o, p, width, height);
}

void txt_draw_overlays() {
    if (txt_hooks.tiled_render_active && txt_hooks.tiled_render_active()) return;
    if (!graphics_enabled()) return;
    const double now = elapsed_time();
    // Expired overlays go even while the overlays are switched off, since this runs before that
    // test.
    for (auto it = txt.objects.begin(); it != txt.objects.end();) {
        auto next = std::next(it);
        if (now > it->expire) erase_object(it);
        it = next;
    }
    if (now > txt.last_activity + txt.cursor_hide_delay && !txt.cursor_hidden) {
        txt.cursor_hidden = true;
        if (txt_hooks.set_cursor) txt_hooks.set_cursor(1);
    }
    double width, height;
    view_size(&width, &height);
    // This saves the blend switch and function for glPopAttrib but not the lighting switch, which
    // is why lighting is enabled by hand at the end.
    glPushAttrib(GL_COLOR_BUFFER_BIT);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    // Other drawing has changed the GL colour since the last pass, so the first overlay must set
    // its own.
    txt.cached_colour[0] = -1;
    // Anchored overlays project through the camera's cached matrices: they
    // are read now, before the orthographic projection replaces the camera's.
    if (txt_hooks.refresh_projection) txt_hooks.refresh_projection();
    begin_overlay_projection(width, height);
    if (!txt.overlays_off) {
        for (TxtObject& o : txt.objects) txt_render_aux(o);
    }
    // The value plot has its own switch: it shows whether or not the text
    // overlays do.
    if (txt_hooks.draw_value_plot) txt_hooks.draw_value_plot();
    if (!txt.overlays_off && txt.hover_text) draw_hover_label(width, height);
    if (txt.subwindows) draw_panel_in_view();
    glEnable(GL_LIGHTING);
    end_overlay_projection();
    glPopAttrib();
}

bool txt_mouse(int button, int state, int x, int y) {
    if (txt.subwindows && txt_drag(button, state, x, y)) return true;
    if (!txt.buttons_exist || txt.overlays_off) return false;
    txt.last_activity = elapsed_time();
    double width, height;
    view_size(&width, &height);
    const double my = height - y;
    // The first hit in creation order wins. Overlays anchored to the model are passed over, as
    // their `pos` is not a window point.
    for (TxtObject& o : txt.objects) {
        if (!o.has_action() || !(o.flags & kTxtScreen) || (o.flags & kTxtHidden)) continue;
        // This must stay the same box as in draw_text_and_box plus the alignment offset, or clicks
        // would miss what is seen.
        const double bx = width * o.relx + o.pos[0] + o.offset[0];
        const double by = height * o.rely + o.pos[1] + o.offset[1];
        const bool hit = x > bx - o.mleft && my > by - o.mbottom && bx + o.width + o.mright > x &&
                         by + o.mtop > my;
        if (!hit) continue;
        if (state == GLUT_DOWN) {
            // The identifier is kept rather than a pointer, because the overlay may be deleted
            // before the release.
            txt.pressed_id = o.id;
            return true;
        }
        if (txt.pressed_id == o.id) {
            txt.pressed_id = 0;
            // The action may change the list, so the press is cleared before it and the loop is
            // left right after it.
            txt_run_action(&o);
            return true;
        }
    }
    // Reached when no overlay took the event; a press that is released elsewhere is thereby
    // cancelled.
    txt.pressed_id = 0;
    return false;
}

void txt_mouse_motion(int x, int y) {
    switch (txt.drag_mode) {
        case 1: {
            double px, py;
            // The result is ignored so that a drag begun on the panel continues beyond its edge.
            panel_point(x, y, &px, &py);
            if (txt_hooks.panel_drag_to) txt_hooks.panel_drag_to(px, py);
            break;
        }
        case 2:
            txt.panel_x = txt.drag_offset[0] + (x - txt.drag_mouse[0]);
            txt.panel_y = txt.drag_offset[1] + (txt.drag_mouse[1] - y);
            break;
        case 3: {
            const double s0 = txt.drag_scale;
            // Every 300 pixels to the right double the scale and 300 to the left halve it.
            const double s = s0 * std::pow(2.0, (x - txt.drag_mouse[0]) / 300.0);
            txt.panel_scale = s;
            // Keeps the point under the press in place: with offset 100, point 40 and scale 1
            // going to 2, the panel moves to 60, and 60 + 40 * 2 is again 140.
            txt.panel_x = txt.drag_offset[0] + txt.drag_point[0] * (s0 - s);
            txt.panel_y = txt.drag_offset[1] + txt.drag_point[1] * (s0 - s);
            double ew = 0, eh = 0;
            if (txt_hooks.panel_extent) txt_hooks.panel_extent(&ew, &eh);
            if (txt_hooks.panel_set_size)
                txt_hooks.panel_set_size(static_cast<int>(ew * s), static_cast<int>(eh * s));
            break;
        }
        default: return;
    }
    post_view_redisplay();
}

void txt_run_action(TxtObject* o) {
    if (!o || !o->has_action()) return;
    if (o->flags & kTxtSelect) {
        // Selection works like radio buttons: the rest of the group is cleared before this overlay
        // is marked.
        for (TxtObject& other : txt.objects)
            if (other.group == o->group) other.flags &= ~kTxtSelected;
        o->flags |= kTxtSelected;
        params.dirty = 1;
    }
    txt.last_activity = elapsed_time();
    // The action may delete the overlay: nothing of it is read after it ran.
    std::string line = o->action;
    const bool silent_action = o->flags & kTxtSilentAction;
    // The former value is put back after a silent action, even if the action itself changed it.
    const int32_t silent = params.silent;
    if (silent_action) params.silent = 1;
    execute_line(line);
    if (silent_action) params.silent = silent;
    if (params.dirty) post_view_redisplay();
}
