/*
 * Finds what lies under the pointer in the view window and runs the select modes built on it. A
 * pick projects the model to window pixels and tries component handles, then beads, then
 * cylinders, leaving its result in the shared selection state, which asks for a redraw when the
 * result changes. The select command swaps the GLUT mouse callbacks; these update the hover state
 * from each pick and pass the mouse to ordinary navigation while nothing is hovered. Window
 * positions here count y from the bottom, while GLUT's mouse y comes from the top, so it is turned
 * over on entry.
 */
#include "ui/select.h"

#include <GL/freeglut.h>
#include <GL/glu.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

#include "core/interpreter.h"
#include "core/messages.h"
#include "core/parameters.h"
#include "core/registry.h"
#include "core/util/segments.h"
#include "core/values.h"
#include "core/view_hooks.h"
#include "dynamics/bead_deletion.h"
#include "model/arena.h"
#include "model/component_texts.h"
#include "scene/extras_pass.h"
#include "scene/txt.h"
#include "ui/camera.h"
#include "ui/manipulate.h"
#include "ui/mouse.h"
#include "ui/windows.h"

SelectState selection;

// GLUT callbacks can be set only on an existing window, so the select modes ask this before they
// touch them. Without a window the modes still change their state.
static bool view_gl() { return graphics_enabled() && windows.records[0].open; }

static int view_height() { return windows.records[0].reshaped_height; }

// ---------------------------------------------------------------------------
// Projection from the camera's cache.

WindowProjector::WindowProjector() {
    // The cache is brought up to date before it is copied. The projector is a snapshot, so one
    // made before a camera change goes on giving the old positions.
    update_projection_cache();
    std::memcpy(modelview, view_state.cached_modelview, sizeof modelview);
    std::memcpy(projection, view_state.cached_projection, sizeof projection);
    std::memcpy(viewport, view_state.cached_viewport, sizeof viewport);
}

// The operations and their order are gluProject's, so every window
// position is the one world_to_window gives, to the last bit.
bool WindowProjector::project(const double* p, double* out) const {
    const double in[4] = {p[0], p[1], p[2], 1.0};
    // The matrices are stored by columns as in OpenGL, so row i of column k is element 4 * k + i.
    double eye[4], clip[4];
    for (int i = 0; i < 4; i++)
        eye[i] = in[0] * modelview[i] + in[1] * modelview[4 + i] + in[2] * modelview[8 + i] +
                 in[3] * modelview[12 + i];
    for (int i = 0; i < 4; i++)
        clip[i] = eye[0] * projection[i] + eye[1] * projection[4 + i] +
                  eye[2] * projection[8 + i] + eye[3] * projection[12 + i];
    // A point that cannot be divided out leaves the output untouched, so callers set a fallback
    // value beforehand.
    if (clip[3] == 0.0) return false;
    for (int i = 0; i < 3; i++) clip[i] /= clip[3];
    // Maps -1..1 to 0..1 before the viewport is applied: with an 800 pixel wide viewport starting
    // at 0, an x of 0.5 becomes 0.75 and then 600.
    for (int i = 0; i < 3; i++) clip[i] = clip[i] * 0.5 + 0.5;
    out[0] = clip[0] * viewport[2] + viewport[0];
    out[1] = clip[1] * viewport[3] + viewport[1];
    out[2] = clip[2];
    return true;
}

// ---------------------------------------------------------------------------
// Handles.

static void normalise_or_keep(double* v) {
    // A zero vector stays zero instead of turning into NaN, and handle_window_point counts on
    // that.
    const double n = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
    if (n > 0)
        for (int k = 0; k < 3; k++) v[k] /= n;
}

static void cross(double* out, const double* a, const double* b) {
    // The result is built in a temporary, so out may be the same array as a or b.
    const double r[3] = {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2],
                         a[0] * b[1] - a[1] * b[0]};
    std::memcpy(out, r, sizeof r);
}

// The handle's window point of component c, depth 0.
static void handle_window_point(const WindowProjector& projector, int c, double* h) {
    // The handle sits beside the component's first cylinder, 40 pixels from its middle and on the
    // side away from the window's centre.
    const ComponentRecord& rec = arena.components[c];
    const int f = rec.first, g = arena.bead_next[f];
    const double centre[3] = {windows.records[0].reshaped_width / 2.0, view_height() / 2.0, 0};
    double mid[3], p[3] = {0, 0, 0}, q[3] = {0, 0, 0}, m[3] = {0, 0, 0};
    // The middle is taken in the model and projected on its own, since under perspective the
    // middle of the two projected ends can be another point.
    for (int k = 0; k < 3; k++) mid[k] = 0.5 * (arena.bead_pos[f][k] + arena.bead_pos[g][k]);
    projector.project(arena.bead_pos[f], p);
    projector.project(arena.bead_pos[g], q);
    projector.project(mid, m);
    p[2] = q[2] = m[2] = 0;
    double s[3], n[3], t[3];
    for (int k = 0; k < 2; k++) {
        // Measured from the window's centre, the middle's own position is also the outward
        // direction.
        p[k] -= centre[k];
        q[k] -= centre[k];
        m[k] -= centre[k];
        s[k] = q[k] - p[k];
    }
    s[2] = 0;
    std::memcpy(n, m, sizeof n);
    normalise_or_keep(n);
    // The part of the outward direction across the cylinder.
    cross(t, n, s);
    // s x (n x s) leaves the part of n at right angles to s. With s = (10, 0, 0) and n = (0.6,
    // 0.8, 0), t is (0, 0, -8) and the result (0, 80, 0), which normalises to straight up. If the
    // cylinder points at the window's centre both products are zero, and the handle falls on the
    // middle of the cylinder.
    cross(n, s, t);
    normalise_or_keep(n);
    for (int k = 0; k < 2; k++) h[k] = m[k] + 40 * n[k] + centre[k];
    h[2] = 0;
}

void component_handle_position(double* out_window, double* out_world, int c) {
    const WindowProjector projector;
    double h[3];
    handle_window_point(projector, c, h);
    // The window point has no depth of its own. The shared handle depth decides how far into the
    // scene the world position lies; either output may be null when it is not wanted.
    h[2] = selection.handle_depth;
    if (out_window) std::memcpy(out_window, h, sizeof h);
    if (out_world) window_to_world(out_world, h);
}

// ---------------------------------------------------------------------------
// Picking.

static double distance_2d(const double* a, const double* b) {
    const double dx = a[0] - b[0], dy = a[1] - b[1];
    return std::sqrt(dx * dx + dy * dy);
}

static void report_pick_change() {
    PickResult& r = selection.pick;
    // Moving about over the same item changes nothing on screen, so a redraw is posted only for a
    // new kind or index.
    if (r.kind == r.last_kind && r.index == r.last_index) return;
    post_view_redisplay();
    r.last_kind = r.kind;
    r.last_index = r.index;
}

static void begin_pick(int x, int y) {
    PickResult& r = selection.pick;
    r.mouse[0] = x;
    r.mouse[1] = view_height() - y;
    r.mouse[2] = 0;
    r.kind = kPickNothing;
    r.index = -1;
    // Starts well beyond the pick radius, so the radius test and not this value limits the first
    // candidate.
    r.best = selection.pick_radius * 102.2;
}

static void pick_handles(const WindowProjector& projector) {
    SelectState& s = selection;
    PickResult& r = s.pick;
    if (!(s.flags & kSelectHandles) || arena.component_count <= 0) return;
    for (int c = 0; c < arena.component_count; c++) {
        double h[3];
        handle_window_point(projector, c, h);
        const double d = distance_2d(h, r.mouse);
        // The strict comparison keeps the lower component number when two handles are equally
        // near.
        if (d <= s.pick_radius && d < r.best) {
            r.best = d;
            r.index = c;
            r.kind = kPickHandle;
        }
    }
}

// The cylinder walk's test: the last cylinder whose window segment passes
// within the radius wins, in the order of the walk.
template <class WindowOf>
static void pick_cylinders(WindowOf window_of) {
    SelectState& s = selection;
    PickResult& r = s.pick;
    for (int c = 0; c < arena.component_count; c++) {
        const int last = last_cylinder_bead(c);
        for (int i = arena.components[c].first; i <= last; i++) {
            double a[3], b[3];
            window_of(i, a);
            window_of(arena.bead_next[i], b);
            a[2] = b[2] = 0;
            if (point_near_segment_2d(a, b, r.mouse, s.pick_radius)) {
                r.index = i;
                r.kind = kPickCylinder;
            }
        }
    }
}

// Every bead's window x and y, in gluProject's operations and order (so
// the places are world_to_window's to the last bit); a point that projects
// to no finite place gets a place that is never picked.
static void project_all_beads(const WindowProjector& p, std::vector<double>& xs,
                              std::vector<double>& ys) {
    const int n = arena.bead_count;
    // Resizing to the present bead count keeps the index of a place equal to the index of its
    // bead, and reuses the memory when the count has not grown.
    xs.resize(static_cast<size_t>(n));
    ys.resize(static_cast<size_t>(n));
    const double* mv = p.modelview;
    const double* pr = p.projection;
    for (int i = 0; i < n; i++) {
        const double* q = arena.bead_pos[i];
        double eye[4];
        for (int k = 0; k < 4; k++)
            eye[k] = q[0] * mv[k] + q[1] * mv[4 + k] + q[2] * mv[8 + k] + 1.0 * mv[12 + k];
        const double cx = eye[0] * pr[0] + eye[1] * pr[4] + eye[2] * pr[8] + eye[3] * pr[12];
        const double cy = eye[0] * pr[1] + eye[1] * pr[5] + eye[2] * pr[9] + eye[3] * pr[13];
        const double cw = eye[0] * pr[3] + eye[1] * pr[7] + eye[2] * pr[11] + eye[3] * pr[15];
        const bool finite = cw != 0.0;
        // NaN makes every ordered comparison false, so the bead pass in pick_under_mouse drops
        // such a bead without a separate check.
        xs[i] = finite ? (cx / cw * 0.5 + 0.5) * p.viewport[2] + p.viewport[0] : NAN;
        ys[i] = finite ? (cy / cw * 0.5 + 0.5) * p.viewport[3] + p.viewport[1] : NAN;
    }
}

// A handle beats a bead and a bead beats a cylinder, however near the lower kind is: a later kind
// is tried only when the earlier ones found nothing.
void pick_under_mouse(int x, int y) {
    SelectState& s = selection;
    PickResult& r = s.pick;
    begin_pick(x, y);
    const WindowProjector projector;
    pick_handles(projector);
    if (r.kind == kPickNothing && (!s.bead_picking_off || !s.cylinder_picking_off)) {
        // The arrays are static so that their memory lasts from one mouse movement to the next;
        // the contents are worked out afresh for each pick that needs them.
        static std::vector<double> xs, ys;
        project_all_beads(projector, xs, ys);
        const double mx = r.mouse[0], my = r.mouse[1], radius = s.pick_radius;
        // Squares only sort out the beads that are plainly too far; the test
        // itself is the distance, as the plain pick measures it.
        const double near2 = (radius + 1) * (radius + 1);
        if (!s.bead_picking_off)
            for (int i = 0; i < arena.bead_count; i++) {
                const double dx = xs[i] - mx, dy = ys[i] - my;
                // With a radius of 10 the limit is 121: a bead off by (8, 8) gives 128 and is
                // skipped, while one off by (7, 8) gives 113 and goes on to the exact test, which
                // rejects it at 10.6. The test is written as a negation so that NaN is skipped as
                // well.
                if (!(dx * dx + dy * dy <= near2)) continue;
                const double w[2] = {xs[i], ys[i]};
                const double d = distance_2d(w, r.mouse);
                // The nearest bead wins, and the lowest index among equals.
                if (d <= radius && d < r.best) {
                    r.best = d;
                    r.index = i;
                    r.kind = kPickBead;
                }
            }
        if (r.kind == kPickNothing && !s.cylinder_picking_off) {
            // A pointer that passes the strip test lies in the segment's box
            // widened by the radius; the box, a pixel wider still, sorts out
            // the rest.
            const double margin = radius + 1;
            for (int c = 0; c < arena.component_count; c++) {
                const int last = last_cylinder_bead(c);
                for (int i = arena.components[c].first; i <= last; i++) {
                    // Cylinder i joins bead i to the next bead along the component, which need not
                    // be i + 1. Both places were projected above, so nothing is projected twice.
                    const int j = arena.bead_next[i];
                    const double ax = xs[i], ay = ys[i], bx = xs[j], by = ys[j];
                    if (!(mx >= std::min(ax, bx) - margin && mx <= std::max(ax, bx) + margin &&
                          my >= std::min(ay, by) - margin && my <= std::max(ay, by) + margin))
                        continue;
                    const double a[3] = {ax, ay, 0}, b[3] = {bx, by, 0};
                    if (point_near_segment_2d(a, b, r.mouse, radius)) {
                        // No distance is compared here: a later cylinder replaces an earlier one,
                        // the same rule as in pick_cylinders.
                        r.index = i;
                        r.kind = kPickCylinder;
                    }
                }
            }
        }
    }
    report_pick_change();
}

// The window position of a model point with the modelview rebuilt from the
// camera, as the cache's rebuild makes it.
static void project_rebuilding(const double* p, double* w) {
    double modelview[16];
    // Only the modelview is built anew. The projection and viewport come from the cache, so the
    // caller has to update it first.
    knot_modelview(modelview);
    const ViewState& v = view_state;
    gluProject(p[0], p[1], p[2], modelview, v.cached_projection, v.cached_viewport, &w[0], &w[1],
               &w[2]);
}

// Follows the same order of kinds and the same limits as pick_under_mouse, but projects bead by
// bead and without the quick rejections. A rule changed in one has to be changed in the other if
// their answers are to agree.
void pick_under_mouse_reference(int x, int y) {
    SelectState& s = selection;
    PickResult& r = s.pick;
    begin_pick(x, y);
    update_projection_cache();
    pick_handles(WindowProjector());
    if (r.kind == kPickNothing && !s.bead_picking_off)
        for (int i = 0; i < arena.bead_count; i++) {
            // If the projection fails these values remain; the distance is then NaN, and the
            // radius test below turns the bead down.
            double w[3] = {NAN, NAN, 0};
            project_rebuilding(arena.bead_pos[i], w);
            w[2] = 0;
            const double d = distance_2d(w, r.mouse);
            if (d <= s.pick_radius && d < r.best) {
                r.best = d;
                r.index = i;
                r.kind = kPickBead;
            }
        }
    if (r.kind == kPickNothing && !s.cylinder_picking_off)
        pick_cylinders([](int i, double* w) {
            // NaN marks a place that world_to_window may leave unset, so an old value in the array
            // is not mistaken for a position.
            w[0] = w[1] = NAN;
            world_to_window(w, arena.bead_pos[i]);
        });
    report_pick_change();
}

void forget_pick() {
    PickResult& r = selection.pick;
    // The last reported pick is cleared too, unlike in reset_selection_state. The next pick that
    // finds nothing then counts as no change and posts no redraw.
    r.kind = r.last_kind = kPickNothing;
    r.index = r.last_index = -1;
}

void set_pickable_kinds(const char* letters) {
    SelectState& s = selection;
    // Both kinds are switched off first and the letters switch them on again: "c" leaves just
    // cylinders, "bc" both, and null or an empty text neither. Other letters are ignored. Handles
    // have their own flag and are not affected.
    s.bead_picking_off = s.cylinder_picking_off = true;
    for (const char* p = letters; p && *p; p++) {
        if (*p == 'b') s.bead_picking_off = false;
        if (*p == 'c') s.cylinder_picking_off = false;
    }
}

void install_hover_drawer() {
    // Starting from the empty drawer means that a tool not listed below still leaves a callable
    // function in the slot.
    void (*drawer)() = hover_draw_nothing;
    switch (manipulate.tool) {
        case kToolMove:
        case kToolLength: drawer = hover_draw_default; break;
        case kToolDelete: drawer = hover_draw_delete; break;
        case kToolSplit: drawer = hover_draw_split; break;
        case kToolLoop: drawer = hover_draw_loop; break;
        case kToolFlex: drawer = hover_draw_flex; break;
        case kToolWorm: drawer = hover_draw_worm; break;
        case kToolDepthAway:
        case kToolDepthToward: drawer = hover_draw_depth_drag; break;
        case kToolDrag: drawer = hover_draw_drag; break;
        default: break;
    }
    selection.hover_drawer = drawer;
}

void reset_selection_state() {
    // Clears what is picked and hovered, the mode, the scale and the callback. The pick radius,
    // the handle flag and the pickable kinds stay as they are.
    SelectState& s = selection;
    s.pick.kind = kPickNothing;
    s.pick.index = -1;
    s.mode = 0;
    s.hovered_component = -1;
    s.scale = 1.0;
    s.callback.clear();
}

// ---------------------------------------------------------------------------
// Rays.

void window_point_to_ray(int x, int y, double* origin, double* direction) {
    // The same pixel is taken at window depth 0, the near plane, and at depth 1, the far plane.
    // The origin is the near point.
    const double near_point[3] = {static_cast<double>(x), static_cast<double>(view_height() - y), 0};
    const double far_window[3] = {near_point[0], near_point[1], 1};
    double far_point[3];
    window_to_world(origin, near_point);
    window_to_world(far_point, far_window);
    // The direction runs from the far point back towards the viewer. bead_most_aligned_with_ray
    // takes the absolute value of its products, so it does not mind the sign.
    for (int k = 0; k < 3; k++) direction[k] = origin[k] - far_point[k];
    normalise_or_keep(direction);
}

// Compares angles as seen from the ray's origin, not distances from the ray: along (0, 0, 1), a
// bead in direction (0, 0.6, 0.8) scores 0.8 and loses to one in direction (0, 0, -1) with 1.
// Starting below zero lets the first bead in; with no beads the answer is 0.
int bead_most_aligned_with_ray(const double* origin, const double* direction) {
    int best = 0;
    double best_dot = -1;
    for (int i = 0; i < arena.bead_count; i++) {
        double u[3];
        for (int k = 0; k < 3; k++) u[k] = arena.bead_pos[i][k] - origin[k];
        normalise_or_keep(u);
        const double d = std::fabs(u[0] * direction[0] + u[1] * direction[1] + u[2] * direction[2]);
        if (params.Debug) message_printf("%d:  %f\n", i, d);
        if (d > best_dot) {
            best_dot = d;
            best = i;
        }
    }
    return best;
}

// There is no radius here, so a point in empty space still yields the component of the best
// aligned bead, unlike a pick.
int component_at_window_point(int x, int y) {
    double origin[3], direction[3];
    window_point_to_ray(x, y, origin, direction);
    return comp_of_bead(bead_most_aligned_with_ray(origin, direction));
}

// ---------------------------------------------------------------------------
// Actions of select mode 4.

static std::string text_of(int c, ComponentText kind) {
    // A component without a text gives an empty string, so callers need only test for that.
    const std::string* text = component_text(c, kind);
    return text ? *text : std::string();
}

std::string selection_action_command(int c) { return text_of(c, ComponentText::action_command); }

std::string selection_action_label(int c) { return text_of(c, ComponentText::action_label); }

void free_selection_actions() {
    txt_hover_label(nullptr, 0, 0);   // it points at a label about to go
    forget_component_texts(ComponentText::action_command);
    forget_component_texts(ComponentText::action_label);
}

// ---------------------------------------------------------------------------
// Select modes.

static void install_navigation() {
    if (!view_gl()) return;
    // GLUT attaches callbacks to the current window, so the view has to be current before they are
    // set. The null passive callback ends the hover picking.
    make_view_current();
    glutMouseFunc(mouse_button);
    glutMotionFunc(mouse_motion);
    glutPassiveMotionFunc(nullptr);
}

void mouse_move_select(int x, int y) {
    SelectState& s = selection;
    const int before = s.hovered_component;
    // The hover state is cleared first and set again only for a cylinder. While no_hover is true,
    // presses and drags go to navigation.
    s.hovered_component = -1;
    s.no_hover = true;
    pick_under_mouse(x, y);
    txt_hover_label(nullptr, x, y);
    if (s.pick.kind == kPickCylinder) {
        s.hovered_component = comp_of_bead(s.pick.index);
        s.no_hover = false;
        // The overlay keeps the pointer: it points at the kept text itself.
        const std::string* label = component_text(s.hovered_component, ComponentText::action_label);
        if (label) txt_hover_label(label->c_str(), x, y);
    }
    s.last_hovered = s.hovered_component;
    if (s.hovered_component != before) post_view_redisplay();
}

void select_mode4_mouse(int button, int state, int x, int y) {
    SelectState& s = selection;
    if (s.no_hover) {
        mouse_button(button, state, x, y);
        return;
    }
    // A press only remembers the component. Its command waits for the release, so moving off
    // before letting go cancels it.
    if (state == GLUT_DOWN) {
        s.pressed_component = s.hovered_component;
        return;
    }
    if (s.hovered_component >= 0 && s.hovered_component == s.pressed_component) {
        // A copy: the line may replace the actions.
        const std::string line = selection_action_command(s.hovered_component);
        if (!line.empty()) execute_line(line);
    }
    // The hover is dropped after the release, so a second press without any movement in between
    // goes to navigation.
    s.hovered_component = s.pressed_component = -1;
    s.no_hover = true;
}

void select_mode4_motion(int x, int y) {
    SelectState& s = selection;
    if (s.no_hover) {
        mouse_motion(x, y);
        return;
    }
    mouse_move_select(x, y);
    // The pick may just have set no_hover because the pointer left the component. It is put back
    // to false so that the rest of this drag and the release stay with the selection and do not
    // reach navigation halfway through.
    s.no_hover = false;
    // Off the pressed component nothing is hovered, so a release there runs nothing; coming back
    // to it before the release makes the command available again.
    if (s.hovered_component != s.pressed_component) {
        s.hovered_component = -1;
        txt_hover_label(nullptr, x, y);
    }
}

void flex_preview_passive(int x, int y) {
    SelectState& s = selection;
    s.no_hover = true;
    pick_under_mouse(x, y);
    // Only a bead takes the mouse away from navigation. Cylinders may be picked in this mode as
    // well, but they leave no_hover true.
    if (s.pick.kind == kPickBead) {
        s.hover_drawer = hover_draw_flex;
        s.no_hover = false;
    }
    if (s.pick.kind != s.last_flex_kind) post_view_redisplay();
    s.last_flex_kind = s.pick.kind;
}

void flex_preview_motion(int x, int y) {
    // Navigation moves first, on the hover state of the previous event, and the pick after it sees
    // the moved camera.
    if (selection.no_hover) mouse_motion(x, y);
    flex_preview_passive(x, y);
}

void flex_preview_mouse(int button, int state, int x, int y) {
    if (selection.no_hover) {
        mouse_button(button, state, x, y);
        return;
    }
    // A press or release on a bead is kept from navigation, and any item remembered as pressed is
    // dropped.
    manipulate.pressed_index = -1;
    manipulate.pressed_kind = kPickNothing;
}

// select off|init|on|z|bfacf|action C LABEL [COMMAND]|scale [S]|callback CMD
static void select_command(COMMAND_ARGS) {
    SelectState& s = selection;
    make_view_current();
    const char* word = words[1];
    if (abbrev_match(word, "off") || abbrev_match(word, "init")) {
        // The first letter tells the two words apart: `init` also deletes the labels and commands,
        // while `off` keeps them for the next `on`.
        if (word[0] == 'i') free_selection_actions();
        s.mode = 0;
        install_navigation();
        // The editing handlers of select mode 3 are gone with it, and so is
        // the feedback they drew.
        manipulate.handlers = false;
        // Clears the pick of the mode being left, so that no stale bead or cylinder index stays
        // behind.
        forget_pick();
        s.hovered_component = -1;
    } else if (abbrev_match(word, "on")) {
        // Mode 4 works on whole components and finds them through their cylinders, so beads are
        // left out; a bead would win over the cylinder and hide it.
        set_pickable_kinds("c");
        s.mode = 4;
        if (view_gl()) {
            glutPassiveMotionFunc(mouse_move_select);
            glutMotionFunc(select_mode4_motion);
            glutMouseFunc(select_mode4_mouse);
        }
    } else if (abbrev_match(word, "z")) {
        // Sets just the press handler; the mode and the motion callbacks stay as they were.
        if (view_gl()) glutMouseFunc(select_mode4_mouse);
    } else if (abbrev_match(word, "bfacf")) {
        manipulate.handlers = true;
        set_pickable_kinds("bc");
        s.mode = 3;
        if (view_gl()) {
            glutPassiveMotionFunc(flex_preview_passive);
            glutMotionFunc(flex_preview_motion);
            glutMouseFunc(flex_preview_mouse);
        }
    } else if (abbrev_match(word, "action")) {
        // The numbers are indexed one lower than the words: ivals[1] belongs to words[2], the
        // component.
        const int c = ivals[1];
        // The limit is the capacity and not the present count, so an action can be set for a
        // component that does not exist yet.
        if (c < 0 || c >= arena.component_capacity) {
            complain("!Bad value for component number");
            return;
        }
        if (nargs >= 3) {
            set_component_text(c, ComponentText::action_label, words[3]);
            // A label without a command stores an empty command, which replaces an earlier one,
            // and a click then runs nothing.
            set_component_text(c, ComponentText::action_command, nargs >= 4 ? words[4] : "");
        }
    } else if (std::strcmp(word, "scale") == 0) {
        // `select scale` alone has one argument, the word itself, and prints the value; a second
        // argument sets it.
        if (nargs == 1)
            message_printf("select scale is %f\n", s.scale);
        else if (nargs == 2)
            s.scale = rvals[1];
    } else if (std::strcmp(word, "callback") == 0) {
        s.callback = words[2];
    } else {
        complainf("!unknown option `%s'", word);
    }
}

void register_select_commands() {
    register_command("select", select_command);
    // The overlay is drawn through this hook, so the scene's extras pass needs no direct call into
    // the selection code.
    extras_hooks.selection_overlay = draw_selection_overlay;
}
