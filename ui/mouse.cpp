/*
 * Turns mouse presses and motions in the view window into rotation, translation and zoom.
 * mouse_button offers an event to the text handler, then to the Lua handler, and otherwise starts
 * a drag by storing its kind and start values in mouse_track; mouse_motion acts on that state
 * until the release sets the kind to 4. Axis turns, moves and zooms are computed from values saved
 * at the press, while the trackball multiplies small steps into its matrix. trackball_begin and
 * trackball_drag turn a caller's matrix through the same shared state, so the two trackballs can't
 * run at once.
 */
#include "core/util/vec3.h"
#include "ui/panel_toolkit.h"
#include "ui/mouse.h"

#include <GL/freeglut.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "ui/history.h"
#include "core/messages.h"
#include "core/registry.h"
#include "core/startup.h"
#include "core/util/numeric.h"
#include "core/values.h"
#include "model/reset_hooks.h"
#include "render/scene.h"
#include "scene/clip_plane.h"
#include "scene/info_texts.h"
#include "ui/camera.h"
#include "ui/windows.h"

MouseTrackState mouse_track;

static constexpr double kPi = 3.14159265358979323846;

static void view_size(int* w, int* h) {
    *w = windows.records[0].reshaped_width;
    *h = windows.records[0].reshaped_height;
}

static void show_drag_cursor() {
    if (graphics_enabled()) glutSetCursor(windows.drag_cursor);
}

// Folds the second half of a side-by-side stereo window onto the first, so both images react
// alike: with a width of 400, pixel 650 becomes 250.
static int stereo_corrected_x(int x) {
    int w, h;
    view_size(&w, &h);
    return startup.side_by_side_stereo && x > w ? x - w : x;
}

// Window y grows downwards, hence cy - y. With r = 1/600 a pixel 300 to the right of the centre
// gives (0.5, 0, 0.866); beyond the unit disc z is 0 and the point is left longer than 1.
void trackball_sphere_point(double* s, double x, double y, double cx, double cy, double r) {
    s[0] = (x - cx) * r;
    s[1] = (cy - y) * r;
    double d2 = s[0] * s[0] + s[1] * s[1];
    s[2] = d2 <= 1 ? std::sqrt(1 - d2) : 0.0;
}

// The cross product gives the axis and its length the sine of the turn. From (0, 0, 1) to (0.5, 0,
// 0.866) the axis is (0, 0.5, 0) and the result 30 degrees.
double trackball_turn(const double* p0, const double* p1, double* axis) {
    axis[0] = p0[1] * p1[2] - p0[2] * p1[1];
    axis[1] = p0[2] * p1[0] - p0[0] * p1[2];
    axis[2] = p0[0] * p1[1] - p0[1] * p1[0];
    double sine = std::sqrt(axis[0] * axis[0] + axis[1] * axis[1] + axis[2] * axis[2]);
    // Points off the unit disc are not normalised, so on a wide window one
    // large jump can give a sine above 1; the turn is then a quarter turn.
    double angle = std::asin(std::min(sine, 1.0));
    if (p0[0] * p1[0] + p0[1] * p1[1] + p0[2] * p1[2] < 0) angle += kPi / 2;
    return angle * 180 / kPi;
}

static void view_trackball_begin(int state, int x, int y) {
    MouseTrackState& m = mouse_track;
    int w, h;
    view_size(&w, &h);
    int side = std::min(w, h);
    // The shorter side sets the scale, so a wide window reaches past the unit disc sideways. A
    // window without a size yet gets 1.0 instead of a division by zero.
    m.sphere_factor = side > 0 ? 1.0 / side : 1.0;
    m.centre_x = w / 2.0;
    m.centre_y = h / 2.0;
    m.trackball_button = state;
    m.general_trackball = false;
    if (state == GLUT_DOWN)
        trackball_sphere_point(m.p0, x, y, m.centre_x, m.centre_y, m.sphere_factor);
}

// Like view_trackball_begin, but with the caller's centre and matrix. The pointer is kept for
// trackball_drag, so the matrix must outlive the drag.
void trackball_begin(double cx, double cy, double* matrix, int state, int x, int y) {
    MouseTrackState& m = mouse_track;
    int w, h;
    view_size(&w, &h);
    int side = std::min(w, h);
    m.sphere_factor = side > 0 ? 1.0 / side : 1.0;
    m.centre_x = cx;
    m.centre_y = cy;
    m.trackball_button = state;
    m.trackball_matrix = matrix;
    m.general_trackball = true;
    if (state == GLUT_DOWN)
        trackball_sphere_point(m.p0, x, y, m.centre_x, m.centre_y, m.sphere_factor);
}

// One trackball step turning `matrix` from the left.
static void trackball_step(double* matrix, int x, int y) {
    MouseTrackState& m = mouse_track;
    if (m.trackball_button != GLUT_DOWN) return;
    double p1[3], axis[3];
    trackball_sphere_point(p1, x, y, m.centre_x, m.centre_y, m.sphere_factor);
    // trackball_turn leaves out the gain: with a tbgain of 1, a 30 degree step turns the matrix by
    // 90 degrees.
    double turn = trackball_turn(m.p0, p1, axis) * params.tbgain * 3;
    // The turn goes through single precision, as it always has.
    double single_axis[3] = {static_cast<float>(axis[0]), static_cast<float>(axis[1]),
                             static_cast<float>(axis[2])};
    double r[16];
    mat4_rotation(r, static_cast<float>(turn), single_axis);
    // The result is written over one of the operands, so mat4_product has to allow that.
    mat4_product(matrix, r, matrix);
    // The next step starts from this point; without the copy, each motion would add the whole turn
    // since the press again.
    std::memcpy(m.p0, p1, sizeof p1);
}

void trackball_drag(int x, int y) {
    if (!mouse_track.trackball_matrix) return;
    trackball_step(mouse_track.trackball_matrix, x, y);
    post_view_redisplay();
}

// Keeps the rotation at the press, from which axis_drag computes the whole turn anew at each
// motion, so rounding errors don't pile up.
static void axis_drag_begin(int x) {
    MouseTrackState& m = mouse_track;
    show_drag_cursor();
    post_view_redisplay();
    std::memcpy(m.saved_rotation, view_rotation.knot_rotation, sizeof m.saved_rotation);
    m.press_x = x;
}

static void axis_drag(int x) {
    MouseTrackState& m = mouse_track;
    double r[16];
    // Half a degree per pixel: 90 pixels to the right of the press turn by 45 degrees.
    mat4_rotation(r, 0.5 * (x - m.press_x), m.axis);
    // The side of the product decides what the axis belongs to: on the right of the saved rotation
    // it is an axis of the knot, on the left one of the view.
    if (m.axis_mode == 1)
        mat4_product(view_rotation.knot_rotation, m.saved_rotation, r);
    else
        mat4_product(view_rotation.knot_rotation, r, m.saved_rotation);
    view_state.cache_state = 1;
    post_view_redisplay();
}

// Takes the start values of a move or zoom through the target pointers, which must not be null.
// The last values start out equal, so a motion that changes nothing causes no redraw.
void mouse_drag_begin(int x, int y) {
    MouseTrackState& m = mouse_track;
    m.press_x = x;
    m.press_y = y;
    m.start_scale = m.last_scale = *m.target_scale;
    m.start_x = m.last_x = *m.target_x;
    m.start_y = m.last_y = *m.target_y;
}

// Moves by 0.01 per pixel from the start values: a drag from (100, 100) to (150, 80) adds 0.5 to x
// and 0.2 to y.
static void translation_drag(int x, int y) {
    MouseTrackState& m = mouse_track;
    double tx = m.start_x + 0.01 * (x - m.press_x);
    double ty = m.start_y + 0.01 * (m.press_y - y);
    if (tx == m.last_x && ty == m.last_y) return;
    *m.target_x = tx;
    *m.target_y = ty;
    post_view_redisplay();
    m.last_x = tx;
    m.last_y = ty;
    view_state.cache_state = 1;
}

// 300 pixels to the right double the scale and 300 to the left halve it. The translation is scaled
// by the same ratio from its start value: at twice the scale, a start x of 0.4 becomes 0.8.
static void scale_drag(int x) {
    MouseTrackState& m = mouse_track;
    double s = m.start_scale * std::pow(2.0, (x - m.press_x) / 300.0);
    if (s == m.last_scale) return;
    *m.target_scale = s;
    // The zoom keeps the window centre where it is.
    if (m.start_scale != 0) {
        *m.target_x = s / m.start_scale * m.start_x;
        *m.target_y = s / m.start_scale * m.start_y;
    }
    post_view_redisplay();
    m.last_scale = s;
    view_state.cache_state = 1;
    refresh_sliders();
    // Called last, when the new scale is already stored in the target.
    if (startup.shared_memory && m.scale_changed) m.scale_changed();
}

// Starts the drag of a press of the (modifier-chosen) button.
static void start_drag(int button, int state, int x, int y, bool check_flags) {
    // With check_flags unset, the rotate, translate and scale switches don't stop the drag from
    // starting; mouse_motion still tests them.
    MouseTrackState& m = mouse_track;
    if (button == GLUT_RIGHT_BUTTON) {
        if (check_flags && !m.scale) return;
        m.drag_kind = 1;
        show_drag_cursor();
        mouse_drag_begin(x, y);
    } else if (button == GLUT_MIDDLE_BUTTON) {
        if (check_flags && !m.translate) return;
        m.drag_kind = 2;
        mouse_drag_begin(x, y);
    } else if (button == GLUT_LEFT_BUTTON) {
        // Set before the switch is tested; if rotation is off, mouse_motion finds m.rotate clear
        // and turns nothing.
        m.drag_kind = 0;
        if (check_flags && !m.rotate) return;
        if (m.axis_mode != 0)
            axis_drag_begin(x);
        else
            view_trackball_begin(state, x, y);
    }
}

void mouse_button(int button, int state, int x, int y) {
    MouseTrackState& m = mouse_track;
    if (!m.tracking) return;
    x = stereo_corrected_x(x);
    if (button == GLUT_LEFT_BUTTON && graphics_enabled()) {
        int mods = glutGetModifiers();
        bool shift = mods & GLUT_ACTIVE_SHIFT, control = mods & GLUT_ACTIVE_CTRL;
        // Shift and control together mean a plain left button. This must be tested first, or shift
        // alone would already choose the zoom.
        if (shift && control) button = GLUT_LEFT_BUTTON;
        else if (shift) button = GLUT_RIGHT_BUTTON;
        else if (control || (mods & GLUT_ACTIVE_ALT)) button = GLUT_MIDDLE_BUTTON;
    }
    // The text handler comes first. A press it takes also claims the following motions, and taking
    // the release gives them up again.
    if (m.text_mouse && m.text_mouse(button, state, x, y)) {
        m.text_owns_press = state == GLUT_DOWN;
        return;
    }
    m.text_owns_press = false;
    // The Lua handlers get y measured from the bottom of the window, unlike the text handlers.
    int height = windows.records[0].reshaped_height;
    if (m.lua_mouse && m.lua_mouse(x, height - y, button, state)) {
        m.lua_owns_press = true;
        return;
    }
    m.lua_owns_press = false;
    m.editing_button_state = state;
    if (m.cancel_bead_pull) m.cancel_bead_pull();
    // Without an axis key the drag falls back to the free trackball. This has to happen before
    // start_drag, which reads axis_mode.
    if (!m.axis_key_held) set_rotation_axis_mode(0, 0);
    if (state == GLUT_DOWN) {
        start_drag(button, state, x, y, true);
    } else {
        // Any button's release ends the drag, whichever button began it, since modifiers may have
        // changed in between. Kind 4 matches no branch of mouse_motion.
        set_cursor_mode(0, 0);
        history_update_view();
        m.drag_kind = 4;
    }
}

// Skips the tracking switch, the stereo correction, the modifier keys and the handlers that
// mouse_button goes through.
void mouse_button_plain(int button, int state, int x, int y) {
    mouse_track.editing_button_state = state;
    if (state == GLUT_DOWN)
        start_drag(button, state, x, y, false);
    else
        set_cursor_mode(0, 0);
}

void mouse_motion(int x, int y) {
    MouseTrackState& m = mouse_track;
    if (!m.tracking) return;
    x = stereo_corrected_x(x);
    // The owner of the press gets the motion even when it has no motion handler; the view must not
    // turn under it.
    if (m.text_owns_press) {
        if (m.text_motion) m.text_motion(x, y);
        return;
    }
    if (m.lua_owns_press) {
        if (m.lua_motion) m.lua_motion(x, windows.records[0].reshaped_height - y);
        return;
    }
    if (m.pull_bead_to_point && m.pull_bead_to_point(x, y)) return;
    info_reset_frame_counter();
    if (m.drag_kind == 0 && m.rotate) {
        if (m.axis_mode == 0) {
            trackball_step(view_rotation.knot_rotation, x, y);
            view_state.cache_state = 1;
            post_view_redisplay();
        } else {
            axis_drag(x);
        }
    } else if (m.drag_kind == 2 && m.translate) {
        translation_drag(x, y);
    } else if (m.drag_kind == 1 && m.scale) {
        scale_drag(x);
    } else {
        // Nothing moved, so the clip plane needs no update.
        return;
    }
    // The clip plane stays fixed to the knot.
    if (scene.clip_plane) set_clip_plane();
}

void mouse_motion_forward(int x, int y) { mouse_motion(x, y); }

// Keeps the pointers, so the variables must stay alive. Change them between drags: the start
// values of a running drag come from the old targets.
void set_mouse_targets(double* scale, double* tx, double* ty) {
    mouse_track.target_scale = scale;
    mouse_track.target_x = tx;
    mouse_track.target_y = ty;
}

// Makes the axis a unit vector along x, y or z. An index out of range is clamped, so 5 means z;
// mode 0 resets the axis to x.
void set_rotation_axis_mode(int mode, int axis_index) {
    MouseTrackState& m = mouse_track;
    m.axis_mode = mode;
    m.axis[0] = m.axis[1] = m.axis[2] = 0;
    m.axis[mode == 0 ? 0 : std::clamp(axis_index, 0, 2)] = 1;
}

void trackmouse_enable_all() {
    MouseTrackState& m = mouse_track;
    m.tracking = m.rotate = m.translate = m.scale = 1;
}

static void trackmouse_command(COMMAND_ARGS) {
    MouseTrackState& m = mouse_track;
    if (nargs == 0) {
        const struct {
            const char* name;
            unsigned char value;
        } flags[] = {{"trackmouse", m.tracking}, {"rotate", m.rotate},
                     {"translate", m.translate}, {"scale", m.scale}};
        for (const auto& f : flags)
            message_out(std::string(f.name) + " is " + (f.value ? "on\n" : "off\n"));
        return;
    }
    const char* word = words[1];
    bool ok = true;
    if (abbrev_match(word, "rotate"))
        ok = parse_on_off(&m.rotate, words[2], ivals[1], nargs, "rotate");
    else if (abbrev_match(word, "scale"))
        ok = parse_on_off(&m.scale, words[2], ivals[1], nargs, "scale");
    else if (abbrev_match(word, "translate"))
        ok = parse_on_off(&m.translate, words[2], ivals[1], nargs, "translate");
    else if (abbrev_match(word, "reset") || abbrev_match(word, "init"))
        trackmouse_enable_all();
    else
        ok = parse_on_off(&m.tracking, word, ivals[0], nargs + 1, "trackmouse");
    if (!ok) complainf("!unknown option `%s'", words[nargs]);
}

void register_trackmouse_command() {
    register_command("trackmouse", trackmouse_command);
    add_reset_hook(trackmouse_enable_all, "mouse tracking");
}
