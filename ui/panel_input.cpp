/*
 * Turns presses, moves, releases and keys into changes of the panel's objects. panel_click_at
 * finds the object under the pointer; its press function stores it in panel_toolkit with a
 * pointer_state, and panel_drag_to and panel_release then act on the stored object, not on what
 * the pointer has reached since. Sliders change while dragged, buttons and radio groups on
 * release. A double press on a slider's value starts typing instead: panel_edit_key then edits the
 * text in panel_toolkit until Enter stores it or Escape drops it. Callbacks run after the new
 * value is stored.
 */
#include "ui/panel_input.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "core/clock.h"
#include "core/util/numeric.h"
#include "core/messages.h"
#include "core/parameters.h"
#include "core/registry.h"
#include "core/view_hooks.h"
#include "model/knot_memory.h"
#include "ui/console.h"

static void redraw_panel() {
    post_window_redisplay(1);
    make_view_current();
}

static bool inside_box(const double* box, double px, double py) {
    // A box is x, y, height, width, and its edges do not count as inside: {10, 20, 5, 40} covers x
    // from 10 to 50 and y from 20 to 25.
    return box[0] < px && px < box[0] + box[3] && box[1] < py && py < box[1] + box[2];
}

// ---------------------------------------------------------------------------
// Sliders

static void slider_reset(PanelSlider* s) {
    // An int_only slider must have int_value, which is used unchecked here; the floating value is
    // kept equal to it.
    if (s->int_only) {
        *s->int_value = s->initial_int;
        *s->value = s->initial_int;
    } else {
        *s->value = s->initial_value;
        // The integer is what the slider shows: it goes back too.
        if (s->int_value) *s->int_value = s->initial_int;
    }
    if (s->callback) s->callback();
}

static void slider_press(ControlPanelObject* o, double px, double py) {
    if (!o->enabled) return;
    PanelSlider* s = o->slider;
    PanelToolkitState& t = panel_toolkit;
    const double now = elapsed_time();
    // A second press soon after the first edits the value or, on the label, restores the initial
    // one. It does not renew last_slider_press, so a third quick press is still timed from the
    // first.
    if (now - t.last_slider_press < kPanelDoubleClick && px > s->value_box[0]) {
        if (inside_box(s->value_box, px, py))
            slider_edit_begin(s);
        else if (inside_box(s->label_box, px, py))
            slider_reset(s);
        refresh_sliders();
        return;
    }
    t.last_slider_press = now;
    // A wheel is grabbed anywhere on its track, other sliders by the knob alone.
    const bool grabbable = (s->flags & kSliderWheel)
                               ? inside_box(s->track, px, py)
                               : (s->knob_x < px && px < s->knob_x + s->knob_width &&
                                  s->knob_y < py && py < s->knob_y + s->knob_height);
    if (!grabbable) {
        refresh_sliders();
        return;
    }
    t.last_px = px;
    t.last_py = py;
    // Saved before the grab colour replaces it; panel_release puts it back.
    t.saved_knob_colour = s->knob_colour;
    s->knob_colour = panel_colours.grab_colour;
    t.grabbed = s;
    t.pointer_state = kPointerSlider;
}

static void slider_drag(PanelSlider* s, double px, double py) {
    PanelToolkitState& t = panel_toolkit;
    // Relative: a knob held at the end of its track moves back at once.
    double pos = (s->knob_x + (px - t.last_px) - s->knob_x0) / (s->knob_x1 - s->knob_x0);
    // pos is the fraction of the way from knob_x0 to knob_x1: with a track from 100 to 300, a knob
    // at 150 and a move of 20, it is 0.35. A wheel may run past either end, so only other sliders
    // are clamped.
    if (s->flags & kSliderWheel)
        s->wheel_angle = (pos - s->wheel_origin) * 102.2;
    else
        pos = std::clamp(pos, 0.0, 1.0);
    s->position = pos;
    s->knob_x = s->knob_x0 + pos * (s->knob_x1 - s->knob_x0);
    slider_set_from_position(s, pos);
    t.last_px = px;
    t.last_py = py;
    if (s->callback) s->callback();
    redraw_panel();
}

// ---------------------------------------------------------------------------
// Buttons

static void button_press(ControlPanelObject* o) {
    if (!o->enabled) return;
    PanelButton* b = o->button;
    PanelToolkitState& t = panel_toolkit;
    // One set of saved colours is enough because a single button is pressed at a time. Nothing is
    // toggled yet; that waits for the release.
    t.saved_fill_on = b->fill_on;
    t.saved_fill_off = b->fill_off;
    b->fill_on = b->fill_off = b->press_colour;
    b->pressed_inside = 1;
    t.pressed = b;
    t.pointer_state = kPointerButton;
    post_window_redisplay(1);
}

static void button_track(PanelButton* b, double px, double py) {
    PanelToolkitState& t = panel_toolkit;
    // Leaving the button restores its colours and disarms it, so the release toggles nothing;
    // coming back arms it again.
    if (b->x < px && px < b->x + b->width && b->y < py && py < b->y + b->height) {
        b->pressed_inside = 1;
        b->fill_on = b->fill_off = b->press_colour;
    } else {
        b->pressed_inside = 0;
        b->fill_on = t.saved_fill_on;
        b->fill_off = t.saved_fill_off;
    }
    post_window_redisplay(1);
}

static void button_release(PanelButton* b) {
    PanelToolkitState& t = panel_toolkit;
    b->fill_on = t.saved_fill_on;
    b->fill_off = t.saved_fill_off;
    // The toggle below needs a state of 0 or 1 and comes before the callback, which can then read
    // the new state.
    if (b->pressed_inside) {
        *b->state = 1 - *b->state;
        if (b->callback) {
            // The callback may build pages; the button itself lives on.
            std::string label = b->off_label;
            b->callback(b->id);
            current_panel_label = label;
        }
    }
    b->pressed_inside = 0;
}

// ---------------------------------------------------------------------------
// Radio groups

static bool radio_hits(const PanelRadio* r, double px, double py) {
    const double dx = px - panel_toolkit.radio_cx, dy = py - panel_toolkit.radio_cy;
    if (r->style == 1) return std::fabs(dx) <= r->border_half && std::fabs(dy) <= r->border_half;
    // A circle, although the window draws a diamond.
    if (r->style == 0) return dx * dx + dy * dy <= r->border_half * r->border_half;
    return false;
}

static void radio_press(ControlPanelObject* o, double px, double py) {
    if (!o->enabled) return;
    PanelRadio* r = o->radio;
    PanelToolkitState& t = panel_toolkit;
    t.last_px = px;
    t.last_py = py;
    if (px > r->x + r->row_height) return;   // on the labels
    t.pressed_radio = r;
    t.radio_missed = true;
    t.pointer_state = kPointerRadio;
    // Rows count from the bottom and items from the top. With three rows of 10 from y = 0, a press
    // at 27 is row 2, item 0, with its centre at 25; the clamp keeps a press on the border in
    // range.
    const int row = std::max(
        std::min(r->count - 1, static_cast<int>(std::trunc((py - r->y) / r->row_height))), 0);
    t.radio_item = r->count - 1 - row;
    t.radio_cx = r->x + r->row_height / 2;
    t.radio_cy = r->y + (row + 0.5) * r->row_height;
    if (radio_hits(r, px, py)) t.radio_missed = false;
}

// The release is tested against the indicator that was pressed: releasing
// over another item changes nothing.
static void radio_release(PanelRadio* r, double px, double py) {
    PanelToolkitState& t = panel_toolkit;
    if (t.radio_missed) return;
    const uint32_t old = *r->value;
    // Style 1 flips one bit, style 0 keeps just the chosen one: for a value of 5 and item 1 the
    // results are 7 and 2. The callback gets the old value too and runs even when nothing changed.
    if (r->style == 0 || r->style == 1) {
        if (!radio_hits(r, px, py)) return;
        if (r->style == 1)
            *r->value ^= 1u << t.radio_item;
        else
            *r->value = 1u << t.radio_item;
    }
    if (r->callback) r->callback(old, r->value, *r->value);
}

// ---------------------------------------------------------------------------
// The pointer

int panel_click_at(int button, int state, double px, double py) {
    if (button != kPanelLeftButton) return 0;
    // Any state but down counts as a release. It returns 0; a press returns 1 once it lands on an
    // object, whatever the object makes of it.
    if (state != kPanelDown) {
        panel_release(px, py);
        return 0;
    }
    knot_memory.undo_dirty = 1;
    if (panel_toolkit.hooks.restart_frame_meter) panel_toolkit.hooks.restart_frame_meter();
    if (params.Debug >= 101) printf("mouse down at (%.2f, %.2f)\n", px, py);
    ControlPanelObject* o = panel_object_at(px, py);
    if (!o) return 0;
    switch (o->type) {
        case kPanelSlider: slider_press(o, px, py); break;
        case kPanelButton: button_press(o); break;
        case kPanelRadio: radio_press(o, px, py); break;
        default: break;
    }
    return 1;
}

static void impossible_state(const char* file, int line) {
    char text[64];
    snprintf(text, sizeof text, "THIS CAN'T HAPPEN! (pw is %d)", panel_toolkit.pointer_state);
    assert_fail(text, line, file);
    panel_toolkit.pointer_state = kPointerIdle;
}

void panel_drag_to(double px, double py) {
    PanelToolkitState& t = panel_toolkit;
    switch (t.pointer_state) {
        case kPointerSlider:
            if (t.grabbed) slider_drag(t.grabbed, px, py);
            break;
        case kPointerButton:
            if (t.pressed) button_track(t.pressed, px, py);
            break;
        case kPointerIdle:
        case kPointerRadio:
        case kPointerTyping: break;
        default: impossible_state(__FILE__, __LINE__); break;
    }
}

void panel_release(double px, double py) {
    PanelToolkitState& t = panel_toolkit;
    post_window_redisplay(1);
    switch (t.pointer_state) {
        // Returns before the reset at the end: the release of the double press that began the
        // typing would otherwise end it.
        case kPointerIdle:
        case kPointerTyping: return;   // typing goes on
        case kPointerSlider:
            if (!t.grabbed) {
                puts("the_slider is null");
                break;
            }
            t.grabbed->knob_colour = t.saved_knob_colour;
            t.grabbed = nullptr;
            break;
        case kPointerButton:
            if (!t.pressed) {
                puts("the_button is null");
                break;
            }
            {
                PanelButton* b = t.pressed;
                // Cleared before the callback runs, so that it finds no press in progress.
                t.pressed = nullptr;
                t.pointer_state = kPointerIdle;
                button_release(b);
            }
            break;
        case kPointerRadio:
            if (!t.pressed_radio) {
                puts("the_radio is null");
                break;
            }
            {
                PanelRadio* r = t.pressed_radio;
                t.pressed_radio = nullptr;
                t.pointer_state = kPointerIdle;
                radio_release(r, px, py);
            }
            break;
        default: impossible_state(__FILE__, __LINE__); break;
    }
    post_window_redisplay(1);
    t.pointer_state = kPointerIdle;
}

// ---------------------------------------------------------------------------
// Typing a slider value

void slider_edit_begin(PanelSlider* s) {
    PanelToolkitState& t = panel_toolkit;
    t.pointer_state = kPointerTyping;
    t.edited = s;
    char text[64];
    if (s->int_only) {
        snprintf(text, sizeof text, "%d", *s->int_value);
    } else {
        // Trailing zeros go, the point stays: 2.5 shows "2.5", 3.0 "3.".
        snprintf(text, sizeof text, "%f", *s->value);
        if (strchr(text, '.')) {
            size_t n = strlen(text);
            while (n > 0 && text[n - 1] == '0') text[--n] = '\0';
        }
    }
    // A long number is cut, not rounded: 1234567.5 starts as "1234567".
    text[7] = '\0';   // at most 7 characters
    memcpy(t.edit, text, 8);
    t.edit_cursor = t.edit_end = static_cast<int32_t>(strlen(t.edit));
    post_window_redisplay(1);
}

// Reads the whole text as a number; false when it is not one.
static bool parse_edit_integer(const char* text, int32_t* out) {
    errno = 0;
    char* end = nullptr;
    long long n = strtoll(text, &end, 10);
    // No digits, as in "-", or anything left over, as in "12a", is refused. A number too large is
    // brought to the nearest int32_t.
    if (end == text || *end) return false;
    *out = static_cast<int32_t>(std::clamp<long long>(n, INT32_MIN, INT32_MAX));
    return true;
}

void slider_edit_accept() {
    PanelToolkitState& t = panel_toolkit;
    // Typing ends on every path, and an empty text leaves the value as it was.
    t.pointer_state = kPointerIdle;
    if (t.edit_end == 0) return;
    PanelSlider* s = t.edited;
    if (!s) {
        complain("!null slider pointer discovered!");
        return;
    }
    t.edit[t.edit_end] = '\0';
    if (s->int_only) {
        int32_t n;
        if (parse_edit_integer(t.edit, &n)) {
            *s->int_value = n;
            *s->value = n;
        }
    } else {
        // Text such as "." yields no number and changes nothing, yet the callback still runs
        // below.
        double v;
        if (sscanf(t.edit, "%lf", &v) == 1) {
            *s->value = v;
            // A slider that also holds an integer keeps what was typed.
            if (s->int_value) *s->int_value = nint(v);
        }
    }
    if (s->callback) s->callback();
    refresh_sliders();
    post_window_redisplay(1);
}

static void edit_insert(char c) {
    PanelToolkitState& t = panel_toolkit;
    // Leaves the last byte for the terminator, which the move below does not carry along: "13"
    // with the cursor at 1 and a 2 typed becomes "123".
    if (t.edit_end >= kEditBufferSize - 1) return;
    memmove(t.edit + t.edit_cursor + 1, t.edit + t.edit_cursor, t.edit_end - t.edit_cursor);
    t.edit[t.edit_cursor++] = c;
    t.edit[++t.edit_end] = '\0';
}

bool panel_edit_key(int key) {
    PanelToolkitState& t = panel_toolkit;
    // False hands the key back to the caller; while typing, every key is used up, even one that
    // changes nothing.
    if (t.pointer_state != kPointerTyping) return false;
    char* e = t.edit;
    switch (key) {
        case 13: slider_edit_accept(); break;
        case 27: t.pointer_state = kPointerIdle; break;
        case 8:
            if (t.edit_cursor > 0) {
                // The extra 1 moves the terminator too: "123" with the cursor at 2 becomes "13".
                memmove(e + t.edit_cursor - 1, e + t.edit_cursor, t.edit_end - t.edit_cursor + 1);
                t.edit_cursor--;
                t.edit_end--;
            }
            break;
        case 127:
            if (t.edit_cursor < t.edit_end) {
                memmove(e + t.edit_cursor, e + t.edit_cursor + 1, t.edit_end - t.edit_cursor);
                t.edit_end--;
            }
            break;
        case 201: t.edit_cursor = std::min(t.edit_cursor + 1, t.edit_end); break;
        case 203: t.edit_cursor = std::max(t.edit_cursor - 1, 0); break;
        // Ctrl-C and Ctrl-X are swallowed without effect; 22 is Ctrl-V.
        case 3:
        case 24: break;
        case 22:
            if (console.paste_hook) console.paste_hook(2);
            break;
        case '-':
            if (t.edit_cursor == 0 && e[0] != '-') edit_insert('-');
            break;
        case '.':
            if (!strchr(e, '.') && t.edit_end <= 7 && t.edited && !t.edited->int_only)
                edit_insert('.');
            break;
        default:
            // The limit lets an eighth character in, one more than slider_edit_begin shows.
            if (key >= '0' && key <= '9' && t.edit_end <= 7) edit_insert(static_cast<char>(key));
            break;
    }
    post_window_redisplay(1);
    return true;
}

bool panel_edit_special_key(int key) {
    PanelToolkitState& t = panel_toolkit;
    // As in panel_edit_key, false means that no value is being typed.
    if (t.pointer_state != kPointerTyping) return false;
    if (key == 102)   // GLUT's right arrow
        t.edit_cursor = std::min(t.edit_cursor + 1, t.edit_end);
    else
        t.edit_cursor = std::max(t.edit_cursor - 1, 0);
    post_window_redisplay(1);
    return true;
}
