/*
 * Draws one picture for either eye, into two back buffers, through two colour masks or into two
 * halves of the window. The screen set-up turns the window's pixels into screen corners, a near
 * plane and an eye offset in `stereo`; the frustum and the look-at view of an eye are computed
 * from these. A set-up must therefore precede the first eye view, since the initial corners are
 * zero and the frustum divides by their z. The display functions are reached through scene hooks
 * and answer false when they do not apply. The commands change the same shared state and mostly
 * post a redisplay.
 */
#include "render/stereo.h"

#include <GL/freeglut.h>
#include <GL/gl.h>
#include <GL/glu.h>

#include <cctype>
#include <cmath>
#include <cstring>

#include "core/conditions.h"
#include "core/messages.h"
#include "core/parameters.h"
#include "core/registry.h"
#include "core/startup.h"
#include "core/values.h"
#include "core/view_hooks.h"
#include "render/accumulation.h"
#include "render/materials.h"
#include "render/scene.h"

StereoState stereo;
StereoHooks stereo_hooks;

bool anaglyph_mode_on() { return stereo.anaglyph != 0; }
bool stereo_mode_on() { return startup.quad_stereo; }
bool split_screen_stereo_on() { return startup.side_by_side_stereo; }

static void normalise(double* v) {
    double length = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
    // A zero vector is left as it is, which avoids a division by zero.
    if (length > 0)
        for (int k = 0; k < 3; k++) v[k] /= length;
}

// Rebuilds the geometry for a head-on viewer. It overwrites eye, direction and up, so a camera
// given through stereo_set_camera lasts only until the next set-up.
void stereo_setup_screen(int width, int height) {
    StereoState& s = stereo;
    s.window_width = width;
    s.window_height = height;
    const double cm_per_pixel = 2.54 / kPixelsPerInch;
    // A 920-pixel window is 920 * 2.54 / 92 = 25.4 cm wide, or about 10.31 model units. Side by
    // side, an eye has just half of these pixels, and the frustum must match that narrower
    // picture.
    const double w = (split_screen_stereo_on() ? width / 2 : width) * cm_per_pixel * kUnitsPerCm;
    const double h = height * cm_per_pixel * kUnitsPerCm;
    const double up[3] = {0, 1, 0}, dir[3] = {0, 0, -1};
    std::memcpy(s.up, up, sizeof up);
    std::memcpy(s.dir, dir, sizeof dir);
    for (int k = 0; k < 3; k++) s.eye[k] = kUnitsPerCm * s.viewer_cm[k];
    // New geometry makes the stored picking matrices stale; clearing the flag lets the next pair
    // of eye views store them again.
    s.matrices_stored = false;
    // The screen's centre as the eye sees it.
    double centre[3];
    // These coordinates are relative to the eye, hence the minus sign: the default viewer at 68 cm
    // puts the centre at z = -27.61.
    for (int k = 0; k < 3; k++) centre[k] = -kUnitsPerCm * s.viewer_cm[k];
    const double half[3] = {w / 2, h / 2, 0};
    for (int k = 0; k < 3; k++) {
        s.screen_upper_right[k] = centre[k] + half[k];
        s.screen_lower_left[k] = centre[k] - half[k];
    }
    s.far_plane = 1022;
    // A fifth of the viewing distance, 5.52 units by default, so parts of the knot in front of the
    // screen are not clipped until they come close to the eye.
    s.near_plane =
        0.2 * std::sqrt(centre[0] * centre[0] + centre[1] * centre[1] + centre[2] * centre[2]);
    s.half_offset[0] = s.separation_cm * kUnitsPerCm * 0.5;
    s.half_offset[1] = s.half_offset[2] = 0;
    s.separation_units = kUnitsPerCm * s.separation_cm;
}

// Runs the whole set-up again because the half offset derives from the separation; the camera is
// reset along with it.
void stereo_set_eye_separation(double centimetres) {
    stereo.separation_cm = centimetres;
    int width = 0, height = 0;
    view_window_size(&width, &height);
    stereo_setup_screen(width, height);
}

// Changes the camera but not the screen corners, so the frustum keeps the shape of the last
// set-up. The vectors are scaled to unit length here; eye_point and gluLookAt use them afterwards.
void stereo_set_camera(const double* eye, const double* dir, const double* up) {
    for (int k = 0; k < 3; k++) {
        stereo.eye[k] = eye[k];
        stereo.dir[k] = dir[k];
        stereo.up[k] = up[k];
    }
    normalise(stereo.dir);
    normalise(stereo.up);
}

void stereo_eye_frustum(int eye, double frustum[6], double eye_point[3]) {
    const StereoState& s = stereo;
    const double* d = s.dir;
    const double* u = s.up;
    // The cross product of direction and up points to the viewer's right: (0, 0, -1) and (0, 1, 0)
    // give (1, 0, 0). It is normalised next because an up that is not perpendicular to the
    // direction gives a shorter product.
    double x[3] = {d[1] * u[2] - d[2] * u[1], d[2] * u[0] - d[0] * u[2], d[0] * u[1] - d[1] * u[0]};
    normalise(x);
    for (double& c : x) c *= s.separation_units / 2;
    // The eye moves one way, the screen's corners the other way as it sees them.
    const double sign = eye == 1 ? 1 : -1;
    double ur[3], ll[3];
    // The corners are in eye coordinates, where right is always x, so they move by half_offset;
    // the eye point is in model coordinates and moves along the camera's own right.
    for (int k = 0; k < 3; k++) {
        ur[k] = s.screen_upper_right[k] - sign * s.half_offset[k];
        ll[k] = s.screen_lower_left[k] - sign * s.half_offset[k];
        eye_point[k] = s.eye[k] + sign * x[k];
    }
    const double n = s.near_plane;
    // Similar triangles bring the corners from the screen's depth to the near plane. For the
    // 920-pixel window and eye 1, the left corner is -5.157 - 0.609 = -5.766 and the right one
    // 4.548; the factor 0.2 gives about -1.153 and 0.910, an off-axis frustum.
    frustum[0] = -ll[0] * n / ll[2];
    frustum[1] = -ur[0] * n / ur[2];
    frustum[2] = -ll[1] * n / ll[2];
    frustum[3] = -ur[1] * n / ur[2];
    frustum[4] = n;
    frustum[5] = s.far_plane;
}

void stereo_eye_view(int eye) {
    if (!scene_gl_ready()) return;
    double f[6], p[3];
    stereo_eye_frustum(eye, f, p);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glFrustum(f[0], f[1], f[2], f[3], f[4], f[5]);
    // The hook takes top before bottom, unlike glFrustum, hence f[3] ahead of f[2].
    if (stereo_hooks.record_frustum) stereo_hooks.record_frustum(f[0], f[1], f[3], f[2], f[4], f[5]);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    const double* d = stereo.dir;
    const double* u = stereo.up;
    // Both eyes look along the same direction from their own points. The views stay parallel, and
    // the skewed frustums alone make them meet at the screen.
    gluLookAt(p[0], p[1], p[2], p[0] + d[0], p[1] + d[1], p[2] + d[2], u[0], u[1], u[2]);
    // Picking follows the eye views of the first frame after a set-up.
    if (!stereo.matrices_stored) {
        // Called after both matrices are loaded, as the hook reads them from OpenGL. The flag is
        // set at eye 1, so eye 0 has to be drawn first for both to be stored.
        if (stereo_hooks.store_eye_matrices) stereo_hooks.store_eye_matrices();
        if (eye == 1) stereo.matrices_stored = true;
    }
}

static void eye_view(int eye) {
    // With method 0 the matrices in place are kept. The side-by-side display calls stereo_eye_view
    // directly and so ignores this setting.
    if (stereo.eye_method == 1) stereo_eye_view(eye);
}

// What each eye sees: the knot and the 3-D extras under the model
// transform, then the texts over them.
static void draw_eye_scene() {
    // The push and pop keep the model transform away from the overlays and, when method 0 reloads
    // nothing, from piling up in the second eye's pass.
    glPushMatrix();
    apply_model_transform();
    if (scene.scene_slot) scene.scene_slot();
    if (scene_hooks.draw_extras) scene_hooks.draw_extras();
    glPopMatrix();
    if (scene_hooks.draw_overlays) scene_hooks.draw_overlays();
}

bool display_stereo_buffers() {
    const bool quad = stereo_mode_on(), anaglyph = anaglyph_mode_on();
    if (!(quad || anaglyph) || !scene_gl_ready()) return false;
    scene.local_dirty = params.locdirty;
    make_view_current();
    set_clear_colour_cached(params.background);
    if (quad) {
        glDrawBuffer(GL_BACK_LEFT);
        clear_frame();
    }
    const int* left = stereo.left_mask;
    const int* right = stereo.right_mask;
    if (anaglyph) {
        // Cleared while all channels are still writable, because OpenGL's colour mask limits
        // glClear too.
        if (!quad) glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        call_display_list(0);
        glColorMask(left[0], left[1], left[2], 1);
    }
    eye_view(0);
    draw_eye_scene();
    if (quad) {
        glDrawBuffer(GL_BACK_RIGHT);
        clear_frame();
    }
    if (anaglyph) {
        call_display_list(9);
        // The depth of the first picture would hide parts of the second, so it goes; the colours
        // stay, as the second pass adds its own channels to them.
        if (!quad) glClear(GL_DEPTH_BUFFER_BIT);
        glColorMask(right[0], right[1], right[2], 1);
    }
    eye_view(1);
    draw_eye_scene();
    // Left in place, the right eye's mask would also restrict the next frame's clear and drawing.
    if (anaglyph) glColorMask(1, 1, 1, 1);
    end_frame();
    return true;
}

bool display_stereo_side_by_side() {
    if (!split_screen_stereo_on() || !scene_gl_ready()) return false;
    scene.local_dirty = params.locdirty;
    make_view_current();
    set_clear_colour_cached(params.background);
    const int width = glutGet(GLUT_WINDOW_WIDTH), h = glutGet(GLUT_WINDOW_HEIGHT);
    // An odd width loses a column: 1001 pixels give two views of 500, starting at 0 and 500.
    const int hw = width / 2;
    if (stereo_hooks.set_view_half_width) stereo_hooks.set_view_half_width(hw);
    glViewport(0, 0, hw, h);
    // Cleared once, ahead of the loop: OpenGL does not confine a clear to the viewport, so
    // clearing per eye would erase the left half.
    clear_frame();
    for (int eye = 0; eye < 2; eye++) {
        glViewport(eye * hw, 0, hw, h);
        stereo_eye_view(eye);
        if (scene_hooks.draw_background_image) scene_hooks.draw_background_image();
        draw_eye_scene();
    }
    if (accumulation_active()) {
        // The accumulation step works on the finished window, so the viewport must cover both
        // halves again.
        glViewport(0, 0, width, h);
        accbuffer_after_frame();
    }
    end_frame();
    return true;
}

// ---------------------------------------------------------------------------

static void set_scene_options(int dark) {
    if (stereo_hooks.scene_options) stereo_hooks.scene_options(dark);
}

static void anaglyph_on(int nargs, const double* rvals) {
    post_view_redisplay();
    // The count includes the option word itself, so `anag on 0.8 0.6` arrives as three and its
    // numbers start at rvals[1].
    if (nargs == 3) {
        stereo.grey_left = rvals[1];
        stereo.grey_right = rvals[2];
    }
    // A second `on` must not take the 0 it set as the saturation to restore.
    if (!stereo.anaglyph) stereo.saved_saturation = params.saturation;
    // Greys have equal red, green and blue, so a surface shows up through either filter; a pure
    // red would vanish from the blue one.
    params.saturation = 0;
    stereo.anaglyph = 1;
    materials_reset();
    set_scene_options(1);
    message_out("\n\n *** Anaglyph stereo mode. Use ");
    message_out(stereo.left_mask[0] ? "red " : "blue (or cyan) ");
    message_out("filter over left eye, ");
    message_out(stereo.right_mask[2] ? "blue (or cyan) " : "red ");
    message_out("over right eye.\n");
    message_out("     To exit anaglyph mode, enter the command `anag off' or\n");
    message_out("     click on the `disable anaglyph stereo' button on the `Disp' panel.\n");
}

// A filter word such as r.gb: the letters before the '.' are the left
// eye's channels, those after it the right eye's.
static void set_filter_masks(const char* word) {
    int* mask = stereo.left_mask;
    // Channels not named must end up off, so both masks start empty. `r.gb` gives {1, 0, 0} and
    // {0, 1, 1}.
    for (int k = 0; k < 3; k++) stereo.left_mask[k] = stereo.right_mask[k] = 0;
    for (const char* c = word; *c; c++) {
        switch (std::tolower(static_cast<unsigned char>(*c))) {
            case '.': mask = stereo.right_mask; break;
            case 'r': mask[0] = 1; break;
            case 'g': mask[1] = 1; break;
            case 'b': mask[2] = 1; break;
            default: break;
        }
    }
    post_view_redisplay();
}

// The tests run in order and the first match wins; a filter word is considered only after the
// named options have failed.
static void anaglyph_command(COMMAND_ARGS) {
    params.dirty = 1;
    const char* w = words[1];
    StereoState& s = stereo;
    if (abbrev_match(w, "init") || abbrev_match(w, "on")) {
        anaglyph_on(nargs, rvals);
    } else if (abbrev_match(w, "z")) {
        double* settings[3] = {&s.znear, &s.zscreen, &s.zfar};
        // Missing or non-positive values keep the old setting: `anag z 5 0 20` changes znear and
        // zfar but not zscreen.
        for (int k = 1; k <= 3 && k < nargs; k++)
            if (rvals[k] > 0) *settings[k - 1] = rvals[k];
        message_printf("Z settings: znear = %.2f, zscreen = %.2f, zfar = %.2f\n", s.znear,
                       s.zscreen, s.zfar);
    } else if (abbrev_match(w, "eye")) {
        if (nargs >= 2) {
            s.eye_spacing = rvals[1];
            message_printf("eye spacing = %.2f\n", s.eye_spacing);
            stereo_set_eye_separation(rvals[1]);
            post_view_redisplay();
        } else {
            message_printf("eye spacing = %.2f\n", s.eye_spacing);
        }
    } else if (abbrev_match(w, "left") || abbrev_match(w, "right")) {
        post_view_redisplay();
        make_view_current();
        stereo_eye_view(abbrev_match(w, "left") ? 0 : 1);
    } else if (abbrev_match(w, "new")) {
        s.eye_method = 1;
        message_out("new\n");
        int width = 0, height = 0;
        view_window_size(&width, &height);
        stereo_setup_screen(width, height);
        post_view_redisplay();
    } else if (abbrev_match(w, "old")) {
        s.eye_method = 0;
        message_out("old\n");
        post_view_redisplay();
    } else if (abbrev_match(w, "stayon")) {
        complain("!Option `stayon' is now obsolete.");
    } else if (abbrev_match(w, "off")) {
        // Read before the flag is cleared, so that a repeated `off` does not disturb the camera.
        const bool was_on = s.anaglyph != 0;
        s.anaglyph = 0;
        params.saturation = s.saved_saturation;
        materials_reset();
        set_scene_options(0);
        // The ordinary frame needs the camera's own projection and eye back.
        if (was_on && stereo_hooks.restore_camera) stereo_hooks.restore_camera();
    } else if (abbrev_match(w, "sat")) {
        if (nargs >= 2) s.anaglyph_saturation = rvals[1];
        message_printf("Anaglyph saturation value set to %f.\n", s.anaglyph_saturation);
    } else if (std::strchr(w, '.')) {
        set_filter_masks(w);
    } else {
        complain("!unrecognized option");
    }
}

static void aa_command(COMMAND_ARGS) {
    // Nine numbers are eye, direction and up in turn; with another count the command just reports.
    // The printed vectors are the normalised ones.
    if (nargs == 9) stereo_set_camera(&rvals[0], &rvals[3], &rvals[6]);
    const StereoState& s = stereo;
    message_printf("Eye: %.3f %.3f %.3f\n", s.eye[0], s.eye[1], s.eye[2]);
    message_printf("Dir: %.3f %.3f %.3f\n", s.dir[0], s.dir[1], s.dir[2]);
    message_printf("Up:  %.3f %.3f %.3f\n", s.up[0], s.up[1], s.up[2]);
    post_view_redisplay();
}

void register_anaglyph_command() {
    scene_hooks.stereo_buffers = display_stereo_buffers;
    scene_hooks.side_by_side_stereo = display_stereo_side_by_side;
    register_command("anaglyph,anag", anaglyph_command);
    set_if_condition("anaglyph", [] { return anaglyph_mode_on(); });
    // True for either kind that goes through display_stereo_buffers; side-by-side stereo has its
    // own condition.
    set_if_condition("stereo", [] { return stereo_mode_on() || anaglyph_mode_on(); });
    set_if_condition("sstereo", [] { return split_screen_stereo_on(); });
}

void register_aa_command() { register_command("aa", aa_command); }
