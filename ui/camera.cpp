/*
 * Keeps the camera: where the eye stands, which projection is in force, and the matrices that
 * convert between knot points and window positions. Commands, panel sliders and the reset hook
 * lead to look_at, set_perspective or set_orthographic, which load OpenGL and record the result in
 * view_state. Such changes set cache_state to 1, and the next conversion refreshes the cached
 * matrices through update_projection_cache before using them. While a stereo view owns the
 * projection, the two projection setters return at once, and a stereo hook fills the cache
 * directly.
 */
#include "ui/panel_toolkit.h"
#include "ui/camera.h"

#include <GL/freeglut.h>
#include <GL/glu.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cctype>
#include <cstring>

#include "core/interpreter.h"
#include "core/messages.h"
#include "core/parameters.h"
#include "core/registry.h"
#include "core/startup.h"
#include "core/values.h"
#include "model/display_link.h"
#include "model/reset_hooks.h"
#include "render/draw.h"
#include "render/scene.h"
#include "render/stereo.h"
#include "ui/camera_flight.h"
#include "ui/windows.h"

ViewState view_state;

static const double kIdentity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

// OpenGL calls need the view window's context, not only GLUT.
static bool view_gl() { return graphics_enabled() && windows.records[0].open; }

static bool stereo_owns_projection() { return stereo_mode_on() || anaglyph_mode_on(); }


// out = a x b in OpenGL's column order; out may be a or b.
static void multiply(double* out, const double* a, const double* b) {
    // The product is built in r because out may share storage with a or b. The element at (row, c)
    // sits at index c * 4 + row.
    double r[16];
    for (int c = 0; c < 4; c++)
        for (int row = 0; row < 4; row++) {
            double s = 0;
            for (int k = 0; k < 4; k++) s += a[k * 4 + row] * b[c * 4 + k];
            r[c * 4 + row] = s;
        }
    std::memcpy(out, r, sizeof r);
}

// Multiplies base, translation, rotation and scale in that order, so a point is scaled first, then
// turned, then shifted, and the look-at acts last. It works from stored values alone and needs no
// OpenGL context.
void knot_modelview(double* out) {
    double m[16];
    std::memcpy(m, view_state.base_modelview, sizeof m);
    double t[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, params.trx, params.try_, params.trz, 1};
    multiply(m, m, t);
    multiply(m, m, view_rotation.knot_rotation);
    double s[16] = {};
    s[0] = params.scale * scene.nonprop[0];
    s[5] = params.scale * scene.nonprop[1];
    s[10] = params.scale * scene.nonprop[2];
    s[15] = 1;
    multiply(m, m, s);
    std::memcpy(out, m, sizeof m);
}

// A cache_state of 0 means the matrices are current, 1 that the modelview is worked out from the
// parameters, and 2 that OpenGL's own modelview is taken as it stands. Without an open view window
// the state is left alone, so a later call tries again.
void update_projection_cache() {
    ViewState& v = view_state;
    if (v.cache_state == 0 || !view_gl()) return;
    make_view_current();
    if (v.cache_state == 2) {
        glGetDoublev(GL_MODELVIEW_MATRIX, v.cached_modelview);
    } else {
        knot_modelview(v.cached_modelview);
    }
    glGetDoublev(GL_PROJECTION_MATRIX, v.cached_projection);
    glGetIntegerv(GL_VIEWPORT, v.cached_viewport);
    v.cache_state = 0;
}

// The point is in the knot's own coordinates, because the knot_modelview matrix already holds its
// scale, rotation and shift. OpenGL counts window y upwards from the bottom, and out[2] is the
// depth value, not a distance.
void world_to_window(double* out, const double* p) {
    update_projection_cache();
    const ViewState& v = view_state;
    gluProject(p[0], p[1], p[2], v.cached_modelview, v.cached_projection, v.cached_viewport,
               &out[0], &out[1], &out[2]);
}

// The inverse of world_to_window: w[2] must be a depth of the kind that function returns.
void window_to_world(double* out, const double* w) {
    update_projection_cache();
    const ViewState& v = view_state;
    gluUnProject(w[0], w[1], w[2], v.cached_modelview, v.cached_projection, v.cached_viewport,
                 &out[0], &out[1], &out[2]);
}

// base_modelview holds the look-at only, so the result lies in the space where the knot is shifted
// and turned, not in the knot's own coordinates.
void window_to_world_unrotated(double* out, const double* w) {
    update_projection_cache();
    const ViewState& v = view_state;
    // With both matrices the identity, the result is in normalised device coordinates: the middle
    // of the viewport at depth 0.5 gives (0, 0, 0).
    if (stereo_mode_on() || anaglyph_mode_on() || split_screen_stereo_on())
        gluUnProject(w[0], w[1], w[2], kIdentity, kIdentity, v.cached_viewport, &out[0], &out[1],
                     &out[2]);
    else
        gluUnProject(w[0], w[1], w[2], v.base_modelview, v.cached_projection, v.cached_viewport,
                     &out[0], &out[1], &out[2]);
}

void project_to_window(const double* point, double* window) { world_to_window(window, point); }

// The look-at: the camera at e looking at c with up u becomes the base
// modelview and OpenGL's modelview.
static void look_at(const double* e, const double* c, const double* u) {
    // gluLookAt multiplies the current matrix, hence the identity first. The result is read back
    // so that knot_modelview can start from it; without a window the old base_modelview stays.
    if (view_gl()) {
        make_view_current();
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        gluLookAt(e[0], e[1], e[2], c[0], c[1], c[2], u[0], u[1], u[2]);
        glGetDoublev(GL_MODELVIEW_MATRIX, view_state.base_modelview);
    }
    params.dirty = 1;
    // OpenGL's modelview now lacks the knot's own transform, so the cache must be rebuilt with
    // knot_modelview (state 1) and not read from OpenGL (state 2).
    view_state.cache_state = 1;
}

void set_look_at() {
    if (params.v_dist == 0) {
        complain("!View point and eye point can't coincide.");
        return;
    }
    const double e[3] = {0, 0, params.v_dist}, c[3] = {0, 0, 0}, u[3] = {0, 1, 0};
    look_at(e, c, u);
}

// True when the line of sight e - c and the up vector u are (nearly) parallel.
static bool sight_parallel_to_up(const double* e, const double* c, const double* u) {
    double d[3] = {e[0] - c[0], e[1] - c[1], e[2] - c[2]};
    // The cross product vanishes for parallel vectors, and also when eye and centre coincide or up
    // is zero. Eye (0, 0, 8) looking at the origin gives length 8 with up (0, 1, 0), but 0 with up
    // (0, 0, 1). Nothing is normalised, so the limit depends on the vectors' lengths too.
    double x = d[1] * u[2] - d[2] * u[1], y = d[2] * u[0] - d[0] * u[2],
           z = d[0] * u[1] - d[1] * u[0];
    return std::sqrt(x * x + y * y + z * z) < 1e-5;
}

static void look_at_checked(const double* e, const double* c, const double* u) {
    if (sight_parallel_to_up(e, c, u)) {
        complain("!up vector can't be parallel to viewing direction");
        return;
    }
    look_at(e, c, u);
}

void camera_look_at(const double* eye, const double* centre, const double* up) {
    look_at_checked(eye, centre, up);
}

// The fov and distance only mean something in perspective: their widgets
// take presses only then.
static void set_camera_widgets_active(bool active) {
    // Remembered because the panel may not be built yet: the widget pointers are then null and
    // skipped, and camera_panel applies the flag once they exist.
    view_state.panel_controls_active = active;
    for (ControlPanelObject* o : view_state.panel_widgets)
        if (o) o->enabled = active ? 1 : 0;
}

// words[k] and values[k] describe the same argument, with the command name already dropped. An
// argument that is missing or "-" keeps its saved value, so "persp - 5 60" changes only the
// clipping planes.
void set_perspective(bool store_reference, int count, const char* const* words,
                     const double* values) {
    ViewState& v = view_state;
    if (!view_gl() || stereo_owns_projection()) return;
    v.cache_state = 1;
    v.projection_choice = 2;
    make_view_current();
    // The angle is only stored here; it reaches the projection matrix the next time a perspective
    // is set up.
    if (count >= 1 && abbrev_match(words[0], "rotate")) {
        v.viewport_rotation = count >= 2 ? values[1] : 0.0;
        message_printf("viewport rotation set to %.2f degrees\n", v.viewport_rotation);
        return;
    }
    v.projection_type = 2;
    auto given = [&](int k) { return count >= k + 1 && std::strcmp(words[k], "-") != 0; };
    // Before the first set-up nothing is saved: an omitted angle then keeps
    // `fov` rather than taking the -1 that marks the empty record.
    double fov = given(0) ? values[0] : v.saved_fov >= 0 ? v.saved_fov : params.fov;
    double near_plane = given(1) ? values[1] : v.saved_near;
    double far_plane = given(2) ? values[2] : v.saved_far;
    // Larger angles are read as tenths of a degree: 450 becomes 45.
    if (fov > 179) {
        complain("`perspective' command now takes angle               in degrees, dividing angle by 10");
        fov /= 10;
    }
    params.fov = fov;
    // gluPerspective needs a near plane in front of the eye. With none, the matrix and the saved
    // values stay as they were, although params.fov has already been set.
    if (near_plane <= 0) return;
    double aspect = windows.view_aspect * params.aspect * windows.pixel_aspect_x /
                    windows.pixel_aspect_y;
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    // Multiplied in before the perspective, the rotation acts after it and turns the finished
    // picture about its centre.
    if (v.viewport_rotation != 0) glRotated(v.viewport_rotation, 0, 0, 1);
    gluPerspective(params.fov * windows.pixel_aspect_y, aspect, near_plane, far_plane);
    v.last_near = near_plane;
    v.last_far = far_plane;
    v.orthographic = 0;
    glMatrixMode(GL_MODELVIEW);
    params.dirty = 1;
    // Saved only after a completed set-up, so a later call without arguments repeats the last
    // perspective that was really loaded.
    v.saved_fov = fov;
    v.saved_near = near_plane;
    v.saved_far = far_plane;
    if (params.verbose >= 3)
        message_printf("using `perspective (%d, %f, %f, %f)'\n",
                       static_cast<int>(fov * 10 + 0.5), aspect, near_plane, far_plane);
    // The reference angle is one half of the pair the coupled sliders work from;
    // apply_fov_distance passes false and stores both halves itself.
    if (store_reference) v.reference_fov = params.fov;
    set_camera_widgets_active(true);
}

void set_orthographic(int count, double a, double b, double c) {
    ViewState& v = view_state;
    if (!view_gl() || stereo_owns_projection()) return;
    make_view_current();
    v.projection_choice = 1;
    // glutGet reports on the current window, so make_view_current has to run first.
    int w = glutGet(GLUT_WINDOW_WIDTH), h = glutGet(GLUT_WINDOW_HEIGHT);
    double ratio = h > 0 ? static_cast<double>(w) / h : 1.0;
    double x, y, z = 22;
    // The numbers are half extents. With none, the half height is 4, and an 800 by 400 window
    // gives a half width of 8; one number sets the half height and the width follows the window;
    // two set both and ignore the window's shape.
    if (count <= 0) {
        y = 4;
        x = 4 * ratio;
    } else if (count == 1) {
        y = a;
        x = a * ratio;
    } else {
        x = a;
        y = b;
        if (count >= 3) z = c;
    }
    double px = windows.pixel_aspect_x, py = windows.pixel_aspect_y;
    if (params.verbose >= 2) {
        message_out("setting to orthographic projection\n");
        message_printf("clipping planes x = (%f, %f), y = (%f, %f), z = (%f, %f)\n", -x * px, x * px,
                       -y * py, y * py, -z, z);
    }
    v.projection_type = 1;
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    // The near plane at -z lies behind the eye, so the visible depth extends equally to both sides
    // of it.
    glOrtho(-x * px, x * px, -y * py, y * py, -z, z);
    v.orthographic = 1;
    v.ortho_extent[0] = x;
    v.ortho_extent[1] = y;
    v.ortho_extent[2] = z;
    glMatrixMode(GL_MODELVIEW);
    // The fov and distance widgets go inactive here until set_perspective completes again.
    set_camera_widgets_active(false);
    v.cache_state = 1;
    params.dirty = 1;
}

// A perspective comes back with its saved angle and planes, while an orthographic view returns to
// the default extents, not to those last given.
void reset_projection() {
    if (view_state.projection_type == 2)
        set_perspective(true, 0, nullptr, nullptr);
    else
        set_orthographic(0, 0, 0, 0);
}

void camera_initial_setup() {
    static const char* const kGiven[3] = {"", "", ""};
    // The clipping planes follow the distance: 7 nearer than the origin and 20 beyond it, so a
    // distance of 17 gives 10 and 37.
    const double triple[3] = {params.fov, params.v_dist - 7, params.v_dist + 20};
    set_perspective(true, 3, kGiven, triple);
    set_look_at();
    view_state.reference_fov = params.fov;
    view_state.reference_distance = params.v_dist;
    view_state.cache_state = 1;
}

void apply_fov_distance(bool notify) {
    static const char* const kGiven[3] = {"", "", ""};
    const double triple[3] = {params.fov, params.v_dist - 7, params.v_dist + 7};
    set_perspective(false, 3, kGiven, triple);
    if (params.v_dist == 0) {
        complain("!View point and eye point can't coincide.");
    } else {
        if (view_gl()) {
            const double e[3] = {0, 0, params.v_dist}, c[3] = {0, 0, 0}, u[3] = {0, 1, 0};
            look_at(e, c, u);
        }
        view_state.cache_state = 1;
    }
    if (notify) {
        params.dirty = 1;
        if (check_for_dirt()) post_view_redisplay();
    }
    // Stored last, because the slider callbacks need the old pair to work out the new partner
    // value. Reading params here also picks up any clamping or any change set_perspective made to
    // the angle.
    view_state.reference_fov = params.fov;
    view_state.reference_distance = params.v_dist;
}

void fov_slider_changed() {
    ViewState& v = view_state;
    if (v.fov_coupling == 2 && params.fov != 0) {
        // Coupled sliders keep angle times distance constant, so the knot stays at about the same
        // size. From 40 degrees at distance 20, moving to 50 gives 800 / 50 = 16. The clamp
        // matches the distance slider's range: 5 degrees would ask for 160 and gets 102.2, and
        // that pair becomes the new reference.
        params.v_dist = std::clamp(v.reference_distance * v.reference_fov / params.fov, 7.0, 102.2);
        refresh_sliders();
    }
    apply_fov_distance(true);
}

void distance_slider_changed() {
    ViewState& v = view_state;
    if (v.fov_coupling == 2 && params.v_dist != 0) {
        // The same product solved for the angle, clamped to the range of the FOV slider.
        params.fov = std::clamp(v.reference_fov * v.reference_distance / params.v_dist, 5.0, 75.0);
        refresh_sliders();
    }
    apply_fov_distance(true);
}

static void projection_radio_changed(uint32_t, uint32_t* value, uint32_t) {
    // Going through the interpreter makes the button act exactly as the typed command does.
    if (*value == 2) execute_line(std::string("persp"));
    if (*value == 1) execute_line(std::string("ortho"));
}

void camera_panel() {
    ViewState& v = view_state;
    // A new toolkit generation makes the stored widgets out of date, so the panel is built again
    // for it.
    if (v.panel_widgets[0] && v.panel_generation == panel_toolkit.generation) return;   // built once
    v.panel_generation = panel_toolkit.generation;
    constexpr uint32_t kSurface = 1u << 3;
    new_label_button("Camera settings", kSurface, 4, 59.78, 60, 15);
    const uint32_t linear = kSliderHorizontal | kSliderLinear;
    v.panel_widgets[0] = new_slider(linear, &params.fov, nullptr, " FOV", fov_slider_changed,
                                    kSurface, 4, 47.78, 10, 152, 5, 75);
    v.panel_widgets[1] = new_slider(linear, &params.v_dist, nullptr, " Distance",
                                    distance_slider_changed, kSurface, 4, 35.78, 10, 152, 7, 102.2);
    v.panel_widgets[2] = new_radio(0, &v.fov_coupling, " Uncoupled| Coupled  ", kSurface, 59,
                                   13.78, 30, 20);
    // This radio is left out of panel_widgets: it has to stay usable in the orthographic view,
    // where the other three are disabled, so that perspective can be chosen again.
    new_radio_cb(0, &v.projection_choice, " Orthographic| Perspective", projection_radio_changed,
                 kSurface, 1, 109, 13.78, 30, 20);
    set_camera_widgets_active(v.panel_controls_active);
}

// ---------------------------------------------------------------------------

static void lookat_command(COMMAND_ARGS) {
    if (!view_gl()) return;
    if (nargs != 9) {
        message_out(
            "Usage:\n  lookat EYE_x EYE_y EYE_z CEN_X CEN_Y CEN_Z UP_X UP_Y UP_Z\n"
            "  EYE is the position of the camera,\n"
            "  CEN is the point the camera is centred on,\n"
            "  UP is the direction of the up vector (can't be parallel\n"
            "  to the vector EYE - CEN)\n");
        return;
    }
    look_at_checked(&rvals[0], &rvals[3], &rvals[6]);
}

static void eye_command(COMMAND_ARGS) {
    double e[3] = {0, 0, 8}, c[3] = {0, 0, 0}, u[3] = {0, 1, 0}, d[3] = {0, 0, 1};
    double r = 8;
    bool from_direction = false;
    if (nargs == 0)
        message_out(
            "Usage:\n"
            "  eye at XE YE ZE lookat XL YL ZL up XU YU ZU\n"
            "  eye at XE YE ZE lookat XL YL ZL up x|y|z|X|Y|Z  (uppercase for negative axis)\n"
            "  replace XE YE ZY XL YL ZL XU YU ZU with numbers,\n"
            "  whereas x y z X Y Z are literals\n"
            "  more options are available\n");
    int k = 1;
    // words counts from the command name and rvals from the first argument, so words[k] pairs with
    // rvals[k - 1]. After a success k rests on the last number, and the loop's own step moves to
    // the next keyword. For "eye at 1 2 3 up z", at is word 1, rvals[1] to rvals[3] are read, k
    // becomes 4, and up is found at 5.
    auto take3 = [&](double* out) {
        if (k + 3 > nargs) return false;
        for (int i = 0; i < 3; i++) out[i] = rvals[k + i];   // words k+1 .. k+3
        k += 3;
        return true;
    };
    // Errors return from inside the loop before the camera is touched, so a faulty command leaves
    // the view unchanged.
    while (k <= nargs) {
        const char* word = words[k];
        if (abbrev_match(word, "at") || abbrev_match(word, "position")) {
            if (!take3(e)) return complain("!too few arguments");
            // The last of the position keywords decides: a later from or distance overrides this
            // point, and a later at overrides them.
            from_direction = false;
        } else if (abbrev_match(word, "centre") || abbrev_match(word, "center") ||
                   abbrev_match(word, "lookat")) {
            if (!take3(c)) return complain("!too few arguments");
        } else if (abbrev_match(word, "from")) {
            double g[3];
            if (!take3(g)) return complain("!too few arguments");
            double len = std::sqrt(g[0] * g[0] + g[1] * g[1] + g[2] * g[2]);
            // Only the direction counts, as the length comes from distance. A zero vector stays
            // zero rather than being divided by its length.
            for (int i = 0; i < 3; i++) d[i] = len > 0 ? g[i] / len : 0.0;
            from_direction = true;
        } else if (abbrev_match(word, "distance")) {
            if (k + 1 > nargs) return complain("!too few arguments");
            r = rvals[k];
            k += 1;
            from_direction = true;
        } else if (abbrev_match(word, "up")) {
            if (k + 1 > nargs) return complain("!too few arguments");
            const char* next = words[k + 1];
            if (std::isalpha(static_cast<unsigned char>(next[0]))) {
                char letter = next[0];
                // Either case maps x, y, z to 0, 1, 2, and an upper case letter flips the sign: Z
                // gives (0, 0, -1).
                int axis = std::tolower(letter) - 'x';
                if (axis < 0 || axis > 2) {
                    return complain_printf(
                        "!unknown option `%c', should be one of: x y z X Y Z (use upper case for "
                        "negative axis)",
                        letter);
                }
                u[0] = u[1] = u[2] = 0;
                u[axis] = std::isupper(static_cast<unsigned char>(letter)) ? -1 : 1;
                k += 1;
            } else {
                if (!take3(u)) return complain("!too few arguments");
                fputs("set up\n", stdout);
            }
        } else {
            return complainf("!unknown keyword `%s'", word);
        }
        k += 1;
    }
    // The eye is measured from the origin, not from the centre given: from 0 3 4 with distance 10
    // puts it at (0, 6, 8).
    if (from_direction)
        for (int i = 0; i < 3; i++) e[i] = r * d[i];
    if (params.Debug || nargs == 0)
        message_printf(
            "current setting:\n  eye at %.1f %.1f %.1f lookat %.1f %.1f %.1f up %.1f %.1f %.1f\n",
            e[0], e[1], e[2], c[0], c[1], c[2], u[0], u[1], u[2]);
    // With no arguments this still runs, so a bare eye command prints the usage and moves the
    // camera to the defaults set above.
    if (view_gl()) look_at_checked(e, c, u);
}

static void perspective_command(COMMAND_ARGS) {
    // Skips the command name, so that given[k] lines up with rvals[k] as set_perspective expects.
    const char* given[3] = {words[1], words[2], words[3]};
    set_perspective(true, nargs, given, rvals);
}

static void orthographic_command(COMMAND_ARGS) {
    set_orthographic(nargs, rvals[0], rvals[1], rvals[2]);
}

static void view_command(COMMAND_ARGS) {
    ViewState& v = view_state;
    if (nargs < 1) return;
    // The stack holds the knot's scale, radii, shift, rotation and display flags. The look-at and
    // the projection are not part of it, so a pop leaves them as they are.
    if (std::strcmp(words[1], "push") == 0) {
        SavedView s;
        s.vscale = params.scale;
        s.sradius = params.sradius;
        s.cradius = params.cradius;
        s.bradius = params.bradius;
        s.translation[0] = params.trx;
        s.translation[1] = params.try_;
        s.translation[2] = params.trz;
        s.show_flags = draw_state.show_flags;
        std::memcpy(s.rotation, view_rotation.knot_rotation, sizeof s.rotation);
        v.stack.push_back(s);
    } else if (std::strcmp(words[1], "pop") == 0) {
        if (v.stack.empty()) return complain("!no view to pop");
        SavedView s = v.stack.back();
        v.stack.pop_back();
        params.scale = s.vscale;
        params.sradius = s.sradius;
        params.cradius = s.cradius;
        params.bradius = s.bradius;
        params.trx = s.translation[0];
        params.try_ = s.translation[1];
        params.trz = s.translation[2];
        draw_state.show_flags = s.show_flags;
        std::memcpy(view_rotation.knot_rotation, s.rotation, sizeof s.rotation);
        // Scale, shift and rotation all enter knot_modelview, so the cached matrices no longer
        // apply.
        v.cache_state = 1;
        params.dirty = 1;
    } else if (std::strcmp(words[1], "matrix") == 0 && nargs == 7) {
        const double* a = &rvals[1];
        const double* b = &rvals[4];
        // The third axis is the cross product of the two given: (1, 0, 0) and (0, 1, 0) produce
        // (0, 0, 1), the identity rotation.
        double w[3] = {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2],
                       a[0] * b[1] - a[1] * b[0]};
        double* m = view_rotation.knot_rotation;
        for (int col = 0; col < 3; col++) {
            // The vectors become the rows of a column-ordered matrix. They are stored at the
            // length given, so the result is a pure rotation only if both have length 1 and are
            // perpendicular.
            m[col * 4 + 0] = a[col];
            m[col * 4 + 1] = b[col];
            m[col * 4 + 2] = w[col];
        }
        if (params.verbose >= 3)
            message_printf("mag = (%f, %f, %f)\n", std::sqrt(a[0] * a[0] + a[1] * a[1] + a[2] * a[2]),
                           std::sqrt(b[0] * b[0] + b[1] * b[1] + b[2] * b[2]),
                           std::sqrt(w[0] * w[0] + w[1] * w[1] + w[2] * w[2]));
        params.dirty = 1;
        v.cache_state = 1;
    }
}

static void vpproject_command(COMMAND_ARGS) {
    double out[3];
    world_to_window(out, rvals);
    message_printf("%f %f %f\n", out[0], out[1], out[2]);
}

// Takes window x, window y and a depth, the same three numbers vpproject prints.
static void vpunproject_command(COMMAND_ARGS) {
    double out[3];
    window_to_world(out, rvals);
    message_printf("%f %f %f\n", out[0], out[1], out[2]);
}

// After `reset` the knot is seen from the default eye, in the default
// perspective and the home orientation.
static void reset_camera() {
    // The orientation goes home even when keepview is in force; only the projection and the
    // look-at are kept.
    std::memcpy(view_rotation.knot_rotation, view_rotation.home_rotation, sizeof view_rotation.knot_rotation);
    // After `reset keepview` every reset leaves the projection alone.
    if (view_state.keep_on_reset) return;
    // Set here as well because set_perspective returns early without a window or in stereo, and
    // reset_projection later goes by this value.
    view_state.projection_type = 2;
    camera_initial_setup();
}

// The stereo views draw through their own frustums: picking follows the
// eye matrices they keep, and the camera's own view returns when they end.
static void record_stereo_frustum(double left, double right, double top, double bottom,
                                  double near_plane, double far_plane) {
    ViewState& v = view_state;
    v.projection_type = 2;
    v.orthographic = 0;
    const double f[6] = {left, right, top, bottom, near_plane, far_plane};
    std::memcpy(v.stereo_frustum, f, sizeof f);
}

// Reads whatever OpenGL holds at that moment, so the eye's matrices and viewport must be loaded
// and the window current. State 0 then stops update_projection_cache from replacing them until
// something marks the view as changed.
static void store_stereo_eye_matrices() {
    ViewState& v = view_state;
    glGetDoublev(GL_MODELVIEW_MATRIX, v.cached_modelview);
    glGetDoublev(GL_PROJECTION_MATRIX, v.cached_projection);
    glGetIntegerv(GL_VIEWPORT, v.cached_viewport);
    v.cache_state = 0;
}

static void restore_camera_view() {
    if (!view_gl()) return;
    // Takes effect only once the stereo and anaglyph modes report off, since the projection
    // setters do nothing before that.
    reset_projection();
    make_view_current();
    // The projection setters can return before selecting a matrix, so the mode is chosen again
    // here before the load.
    glMatrixMode(GL_MODELVIEW);
    glLoadMatrixd(view_state.base_modelview);
    view_state.cache_state = 1;
}

void register_view_commands() {
    add_reset_hook(reset_camera, "camera");
    stereo_hooks.record_frustum = record_stereo_frustum;
    stereo_hooks.store_eye_matrices = store_stereo_eye_matrices;
    stereo_hooks.restore_camera = restore_camera_view;
    // Code elsewhere that alters the knot's transform has to call this, or conversions keep using
    // the old matrices.
    display_link.view_changed = [] { view_state.cache_state = 1; };
    // The answer is 2 while stereo owns the projection, 1 for orthographic and 0 for perspective;
    // stereo is tested first because projection_type alone cannot show it.
    view_hooks.projection_kind = [] {
        if (stereo_owns_projection()) return 2;
        return view_state.projection_type == 1 ? 1 : 0;
    };
    display_link.project_to_window = project_to_window;
    // These hooks take the input first and the result second, the reverse of the functions they
    // call.
    display_link.window_to_world = [](const double* w, double* p) { window_to_world(p, w); };
    display_link.window_to_world_unrotated = [](const double* w, double* p) {
        window_to_world_unrotated(p, w);
    };
    register_command("lookat,look", lookat_command);
    // projection_radio_changed runs the short names persp and ortho, so both must stay registered.
    register_command("perspective,persp", perspective_command);
    register_command("orthographic,ortho", orthographic_command);
    register_project_command();
    register_blink_command();
    register_fly_command();
    register_command("eye", eye_command);
    register_command("view", view_command);
    register_command("vpproject,vpp", vpproject_command);
    register_command("vpunproject,vpunp", vpunproject_command);
}
