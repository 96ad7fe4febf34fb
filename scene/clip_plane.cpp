/*
 * Keeps one clip plane, stored as a point and a normal in `clip_plane`, and derives from them the
 * equation OpenGL clips with and the frame the marker is drawn in. The command and the mouse drags
 * change the point or the normal and then call set_clip_plane; a change of normal also has to
 * reach the frame, because the marker and the next rotation start from it. Hover comes first: the
 * passive handler sets it, a press then starts a drag, and motion follows that drag until a
 * release. Events the plane does not want go on to the view through `clip_plane_hooks`.
 */
#include "scene/clip_plane.h"

#include <GL/freeglut.h>

#include <cmath>

#include "core/messages.h"
#include "core/parameters.h"
#include "core/registry.h"
#include "core/util/vec3.h"
#include "core/values.h"
#include "core/view_hooks.h"
#include "model/display_link.h"
#include "model/view_rotation.h"
#include "render/scene.h"
#include "scene/extras_pass.h"
#include "scene/sphere.h"

ClipPlaneHooks clip_plane_hooks;
ClipPlane clip_plane;

namespace {

int view_height() {
    int width = 0, height = 0;
    view_window_size(&width, &height);
    return height;
}

void view_mouse(int button, int state, int x, int y) {
    if (clip_plane_hooks.view_mouse) clip_plane_hooks.view_mouse(button, state, x, y);
}

void view_motion(int x, int y) {
    if (clip_plane_hooks.view_motion) clip_plane_hooks.view_motion(x, y);
}

}  // namespace

void set_clip_plane() {
    ClipPlane& c = clip_plane;
    for (int k = 0; k < 3; k++) c.equation[k] = c.normal[k];
    // With P = (0, 0, 2) and N = (0, 0, 1) the equation is (0, 0, 1, -2), which keeps z >= 2. It
    // is brought up to date even when OpenGL is not ready.
    c.equation[3] = -vec3_dot(c.point, c.normal);
    if (!scene_gl_ready()) return;
    make_view_current();
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    // glClipPlane converts the equation with the modelview matrix in force at the call, so the
    // model transform must be applied before it; the pop afterwards does not disturb the stored
    // plane.
    apply_model_transform();
    glClipPlane(GL_CLIP_PLANE0, c.equation);
    glPopMatrix();
}

void clip_plane_frame() {
    ClipPlane& c = clip_plane;
    double u[3] = {1, 0, 0}, v[3];
    if (!vec3_is_zero(c.normal)) {
        double p[3];
        vec3_perpendicular(p, c.normal);
        vec3_normalize(u, p);
    }
    vec3_cross(v, u, c.normal);
    const double* columns[3] = {v, u, c.normal};
    for (int j = 0; j < 3; j++) {
        // Column by column, as glMultMatrixd expects. N lands in elements 8 to 10, where
        // clip_plane_motion reads it back.
        for (int k = 0; k < 3; k++) c.frame[4 * j + k] = columns[j][k];
        c.frame[4 * j + 3] = 0;
    }
    c.frame[12] = c.frame[13] = c.frame[14] = 0;
    c.frame[15] = 1;
}

void draw_clip_plane() {
    if (!scene_gl_ready()) return;
    const ClipPlane& c = clip_plane;
    const PackedColour colour = c.hover ? 0x00FFAA66 : 0x00AA7733;
    // The marker lies in the plane itself: left enabled, the clipping would cut away half of the
    // sphere.
    if (scene.clip_plane) glDisable(GL_CLIP_PLANE0);
    glPushMatrix();
    glTranslated(c.point[0], c.point[1], c.point[2]);
    glMultMatrixd(c.frame);
    draw_square_grid(colour, 0, 19, 0, params.grsize);
    if (c.drag == kClipNoDrag) sphere_draw_cheapo();
    glPopMatrix();
    if (scene.clip_plane) glEnable(GL_CLIP_PLANE0);
}

void clip_plane_passive(int x, int y) {
    ClipPlane& c = clip_plane;
    if (!scene.clip_plane) return;
    double w[3], q[3];
    model_to_window(c.point, w);
    // The pointer borrows P's window depth, so the distance is measured level with P. The mouse
    // counts y from the top, window coordinates from the bottom.
    const double pointer[3] = {static_cast<double>(x), static_cast<double>(view_height() - y), w[2]};
    window_to_model(pointer, q);
    const bool hover = vec3_distance(q, c.point) < 1.0;
    if (hover != c.hover) {
        c.hover = hover;
        post_view_redisplay();
    }
}

void clip_plane_mouse(int button, int state, int x, int y) {
    ClipPlane& c = clip_plane;
    if (c.drag != kClipNoDrag && state != GLUT_DOWN) {
        c.drag = kClipNoDrag;
        post_view_redisplay();
        return;
    }
    if (!scene.clip_plane || !c.hover || state != GLUT_DOWN) {
        view_mouse(button, state, x, y);
        return;
    }
    // An exact match: Shift together with Ctrl does not count, and a left press then rotates.
    const bool shift_only =
        clip_plane_hooks.modifiers && clip_plane_hooks.modifiers() == GLUT_ACTIVE_SHIFT;
    c.drag = button != GLUT_LEFT_BUTTON || shift_only ? kClipMove : kClipRotate;
    model_to_window(c.point, c.press_window);
    const double* rotation = knot_rotation_matrix();
    // The transpose of a rotation is its inverse, so during the drag the frame can be recovered
    // from the turned trackball matrix.
    transpose4(c.view_inverse, rotation);
    mat4_product(c.trackball, rotation, c.frame);
    if (c.drag == kClipRotate) {
        if (clip_plane_hooks.trackball_begin)
            clip_plane_hooks.trackball_begin(c.press_window[0],
                                             view_height() - std::lround(c.press_window[1]),
                                             c.trackball, state, x, y);
    } else {
        c.press_mouse[0] = x;
        c.press_mouse[1] = y;
    }
}

void clip_plane_motion(int x, int y) {
    ClipPlane& c = clip_plane;
    if (c.drag == kClipNoDrag) {
        view_motion(x, y);
        return;
    }
    if (c.drag == kClipRotate) {
        if (clip_plane_hooks.trackball_drag) clip_plane_hooks.trackball_drag(x, y);
        // Undoes the view rotation taken at the press, which leaves the plane's new frame in knot
        // coordinates; its third column is the new normal.
        mat4_product(c.frame, c.view_inverse, c.trackball);
        for (int k = 0; k < 3; k++) c.normal[k] = c.frame[8 + k];
        set_clip_plane();
        return;
    }
    // Measured from the press, not from the last event, so rounding does not build up. A pointer
    // that went from y 300 to 290 raises the window y by 10.
    const double w[3] = {c.press_window[0] + (x - c.press_mouse[0]),
                         c.press_window[1] + (c.press_mouse[1] - y), c.press_window[2]};
    window_to_model(w, c.point);
    set_clip_plane();
    post_view_redisplay();
}

void clip_plane_switch(bool on) {
    scene.clip_plane = on ? 1 : 0;
    if (!graphics_enabled()) return;
    make_view_current();
    if (on) {
        glutPassiveMotionFunc(clip_plane_passive);
        glutMouseFunc(clip_plane_mouse);
        glutMotionFunc(clip_plane_motion);
    } else {
        // The mouse and motion handlers stay: with the plane off they hand
        // every event on.
        glutPassiveMotionFunc(nullptr);
        // With no passive handler nothing else would clear this, and after switching on again a
        // press could grab the plane from anywhere.
        clip_plane.hover = false;
    }
}

static void clipplane_command(COMMAND_ARGS) {
    if (!graphics_enabled()) return;
    ClipPlane& c = clip_plane;
    const char* word = nargs >= 1 ? words[1] : "";
    if (abbrev_match(word, "reset")) {
        vec3_set(c.point, 0, 0, 0);
        vec3_set(c.normal, 0, 0, 1);
    } else if (abbrev_match(word, "flip")) {
        vec3_negate_inplace(c.normal);
    } else if (abbrev_match(word, "normal")) {
        // A zero vector stays zero: the plane then cuts nothing.
        const double n[3] = {rvals[1], rvals[2], rvals[3]};
        vec3_copy(c.normal, n);
        vec3_normalize(c.normal, n);
    } else if (abbrev_match(word, "random")) {
        random_unit_vec3(c.normal);
    } else if (abbrev_match(word, "point")) {
        vec3_set(c.point, rvals[1], rvals[2], rvals[3]);
    } else if (abbrev_match(word, "toggle")) {
        clip_plane_switch(!scene.clip_plane);
    } else if (abbrev_match(word, "on")) {
        clip_plane_switch(true);
    } else if (abbrev_match(word, "off")) {
        clip_plane_switch(false);
    } else {
        if (nargs >= 1) {
            complainf("!unknown option `%s'", word);
            return;
        }
        message_printf("clipplane point %f %f %f\n", c.point[0], c.point[1], c.point[2]);
        message_printf("clipplane normal  %f %f %f\n", c.normal[0], c.normal[1], c.normal[2]);
        return;
    }
    set_clip_plane();
    post_view_redisplay();
    params.dirty = 1;
    clip_plane_frame();
}

void register_clip_plane_command() {
    clip_plane_frame();
    extras_hooks.clip_plane_marker = draw_clip_plane;
    register_command("clipplane,clip", clipplane_command);
}
