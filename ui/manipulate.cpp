/*
 * Turns mouse and key events of the view window into edits of the knot. A press picks what lies
 * under the pointer and records it in the shared `manipulate` state, motion events drag it or pick
 * again, and the release completes the edit. edit_mouse is the entry point for buttons: it hands
 * the event to the worm tool, to apply_tool or to plain navigation, and release_steps clears the
 * press state after an edit. While a bead is dragged, join_search keeps the closest pair of open
 * ends, which join_attempt joins at the release.
 */
#include "ui/manipulate.h"

#include <GL/freeglut.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "construct/components.h"
#include "construct/join.h"
#include "construct/modify.h"
#include "construct/shapes.h"
#include "core/interpreter.h"
#include "core/messages.h"
#include "core/parameters.h"
#include "core/clock.h"
#include "core/util/numeric.h"
#include "core/util/vec3.h"
#include "core/view_hooks.h"
#include "dynamics/bead_deletion.h"
#include "dynamics/forces.h"
#include "dynamics/movers.h"
#include "dynamics/relax.h"
#include "model/arena.h"
#include "model/knot_memory.h"
#include "model/refine.h"
#include "models/worm.h"
#include "scene/txt.h"
#include "ui/camera.h"
#include "ui/edit.h"
#include "ui/mouse.h"
#include "ui/select.h"
#include "ui/windows.h"

ManipulateState manipulate;

static constexpr double kPi = 3.14159265358979323846;

// Guards the GLUT calls below. Without graphics, or with the view closed, the state changes still
// take place and just the calls to GLUT are left out.
static bool view_gl() { return graphics_enabled() && windows.records[0].open; }

static int view_height() { return windows.records[0].reshaped_height; }

static bool is_drag_tool(int tool) {
    return tool == kToolDepthAway || tool == kToolDepthToward || tool == kToolDrag;
}

static void set_motion_handler(void (*motion)(int, int)) {
    if (view_gl()) glutMotionFunc(motion);
}

// The depth drag moves the target along the drag ray, in its direction.
static void aim_depth_drag() {
    for (int k = 0; k < 3; k++)
        forces.drag_target_velocity[k] = manipulate.depth_direction * manipulate.ray[k];
}

// ---------------------------------------------------------------------------
// Installing the handlers.

static void install_editing_handlers() {
    manipulate.handlers = true;
    if (!view_gl()) return;
    // GLUT registers callbacks for the current window, so the view has to be made current first.
    // The motion callback starts out empty because the tools set their own when a button goes
    // down.
    make_view_current();
    glutMotionFunc(nullptr);
    glutMouseFunc(edit_mouse);
    glutPassiveMotionFunc(edit_passive_motion);
}

static void remove_editing_handlers() {
    manipulate.handlers = false;
    if (!view_gl()) return;
    make_view_current();
    glutMouseFunc(mouse_button);
    glutMotionFunc(mouse_motion);
    // With autohide on, passive motion still has to reach txt_note_activity, which
    // edit_passive_motion took care of while the editing handlers were in place.
    if (txt.autohide)
        glutPassiveMotionFunc([](int x, int y) { txt_note_activity(x, y); });
    else
        glutPassiveMotionFunc(nullptr);
}

void set_manipulate_callbacks(int on) {
    if (on)
        install_editing_handlers();
    else
        remove_editing_handlers();
}

void set_manipulate_mode(int on) {
    ManipulateState& m = manipulate;
    if (on) {
        // The relaxation calls this on every step, so a repeated "on" must do nothing: installing
        // again would clear the motion handler in the middle of a drag.
        if (m.manipulate) return;
        m.manipulate = true;
        // The edit page's tools have the values 1 to 64 and the drag tools start at 16384, so this
        // replaces an ordinary edit tool and leaves a default that is already a drag tool alone.
        if (m.default_tool < 10000) m.default_tool = m.tool = kToolDrag;
        install_hover_drawer();
        set_pickable_kinds("bc");
        install_editing_handlers();
    } else {
        // Returning here when the mode is already off keeps editing handlers that were installed
        // on their own through set_manipulate_callbacks.
        if (!m.manipulate) return;
        m.manipulate = false;
        remove_editing_handlers();
        dragged_bead = -1;
        m.hovered_bead = -1;
        forget_pick();
    }
}

void reset_manipulation_state() {
    manipulate.handlers = false;
    manipulate.manipulate = false;
    dragged_bead = -1;
}

// ---------------------------------------------------------------------------
// Geometry.

static const double* pos(int b) { return arena.bead_pos[b]; }

// The result points to the outer side of the bend. For neighbours at (0,0,0) and (2,0,0) and the
// bead at (1,1,0), a x b is (0,0,-2) and c x (a x b) is (0,4,0), which scales to (0,1,0), from the
// chord towards the bead.
void bead_normal(int i, double* out) {
    out[0] = out[1] = out[2] = 0;
    if (is_open_end_bead(i)) return;
    const double *p = pos(arena.bead_prev[i]), *q = pos(i), *n = pos(arena.bead_next[i]);
    Vec3 a, b, c, axb;
    vec3_sub(a, q, p);
    vec3_sub(b, n, q);
    vec3_sub(c, n, p);
    vec3_cross(axb, a, b);
    vec3_cross(out, c, axb);
    const double length = vec3_length(out);
    // Three beads in a straight line give a zero product. The vector then stays zero instead of
    // being divided by zero, so callers must expect a normal of length 0 as well as 1.
    if (length > 0) vec3_scale(out, out, 1 / length);
}

// The beads are spread evenly round the circle: with 6 beads, bead 0 lies at centre + radius * u
// and bead 3, at t = pi, opposite it at centre - radius * u.
void LoopGeometry::bead(int k, double* out) const {
    const double t = 2 * kPi * k / beads;
    for (int i = 0; i < 3; i++) out[i] = centre[i] + radius * (std::cos(t) * u[i] + std::sin(t) * v[i]);
}

// Works from a base point, a tangent and a normal. The tangent fixes the plane of the loop, and
// the normal fixes the direction in which its centre is moved away from the strand. A cylinder is
// named by the bead it starts at.
LoopGeometry loop_geometry(int kind, int index) {
    const EditSettings& e = edit_settings;
    LoopGeometry g;
    Vec3 base, tangent, normal;
    const int prev = arena.bead_prev[index], next = arena.bead_next[index];
    if (kind == kPickCylinder) {
        for (int k = 0; k < 3; k++) base[k] = 0.5 * (pos(index)[k] + pos(next)[k]);
        vec3_sub(tangent, pos(next), pos(index));
        Vec3 n1, n2;
        bead_normal(index, n1);
        bead_normal(next, n2);
        // The cylinder's normal is the mean direction of the normals at its two ends. An open end
        // contributes zero, so the other end decides alone; if both are zero or they cancel, the
        // normal stays zero and the loop is centred on the midpoint.
        vec3_add(normal, n1, n2);
        const double length = vec3_length(normal);
        if (length > 0) vec3_scale(normal, normal, 1 / length);
    } else {
        vec3_copy(base, pos(index));
        bead_normal(index, normal);
        const ComponentRecord& rec = arena.components[comp_of_bead(index)];
        // Inside a strand the tangent is the chord between both neighbours. The first and last
        // bead of an open component lack one neighbour, so they take the one edge they have, still
        // directed from first to last.
        if (rec.closed || (index != rec.first && index != rec.last))
            vec3_sub(tangent, pos(next), pos(prev));
        else if (index == rec.first)
            vec3_sub(tangent, pos(next), pos(index));
        else
            vec3_sub(tangent, pos(index), pos(prev));
    }
    const double length = vec3_length(tangent);
    if (length > 0) vec3_scale(tangent, tangent, 1 / length);
    vec3_perpendicular_frame(g.u, g.v, tangent);
    g.beads = e.loop_beads;
    // Circumradius of a regular polygon with the wanted edge length. For 6 beads and edge 1,
    // sin(pi / 6) is 0.5 and the radius is 1. It needs at least 2 beads, since sin(pi) for a
    // single one is practically zero.
    g.radius = e.loop_edge / (2 * std::sin(kPi / e.loop_beads));
    // In mode 2 the offset counts in loop radii, otherwise in the knot's own length units: an
    // offset of 1.5 with radius 2 moves the centre by 3 in mode 2 and by 1.5 otherwise.
    const double offset = e.offset * (e.offset_mode == 2 ? g.radius : 1.0);
    for (int k = 0; k < 3; k++) g.centre[k] = base[k] + normal[k] * offset;
    return g;
}

// ---------------------------------------------------------------------------
// Joins.

void join_search() {
    ManipulateState& m = manipulate;
    // The old pair is cleared before the tests, so each early return leaves no join pending for
    // the next release.
    m.join_a = m.join_b = -1;
    const PickResult& pick = selection.pick;
    if (!edit_settings.join_open_ends || (pick.kind != kPickBead && pick.kind != kPickCylinder) ||
        arena.component_count <= 0 || pick.index < 0 || pick.index >= arena.bead_count)
        return;
    const int d = comp_of_bead(pick.index);
    if (arena.components[d].closed) return;
    const WindowProjector projector;
    auto window = [&](int b, double* w) {
        // The coordinates start as NAN so that a bead whose projection writes nothing yields a NAN
        // distance. That fails the `e <= limit` test and keeps the bead out of the join.
        w[0] = w[1] = w[2] = NAN;
        projector.project(pos(b), w);
    };
    const double limit = 4 * selection.pick_radius;
    double best = 1e8;
    const int fd = arena.components[d].first, ld = arena.components[d].last;
    for (int c = 0; c < arena.component_count; c++) {
        const ComponentRecord& rec = arena.components[c];
        if (rec.closed) continue;
        // Pairs both ends of each open component with both ends of the picked one. The picked
        // component takes part too, so its own two ends can be joined to close it.
        const int pairs[4][2] = {{rec.first, fd}, {rec.first, ld}, {rec.last, fd}, {rec.last, ld}};
        for (const auto& pair : pairs) {
            double distance = 1e8;
            // Within the picked component two of the four pairs name the same bead twice; their
            // distance of 0 would otherwise win over any real pair.
            if (pair[0] != pair[1]) {
                double a[3], b[3];
                window(pair[0], a);
                window(pair[1], b);
                const double e = vec3_distance(a, b);
                if (e <= limit) distance = e;
            }
            // Pairs beyond the limit keep the distance 1e8, which is not less than the starting
            // value of best, so they never become the join pair. On a tie the pair found first
            // stays.
            if (distance < best) {
                best = distance;
                m.join_a = pair[0];
                m.join_b = pair[1];
            }
        }
    }
}

void join_attempt() {
    ManipulateState& m = manipulate;
    if (m.join_a < 0 || m.join_b < 0) return;
    // The checkpoint has to come before swap_beads, as it is both the user's undo step and the way
    // back from an unsafe join. The snapshot is named by the counter less one: a counter of 8
    // after the checkpoint gives "undo7".
    knot_memory.undo_dirty = 1;
    const bool stored = undo_checkpoint();
    const std::string snapshot = "undo" + std::to_string(knot_memory.undo_counter - 1);
    swap_beads(m.join_a, m.join_b);
    post_view_redisplay();
    if (!is_safe_position()) {
        // Whether or not the press kept ".temp", the snapshot taken just
        // before the join holds the knot as it was.
        if (stored) recall(snapshot.c_str(), false, false, false);
        complain("Not allowing join because it would lead to unsafe position.");
    } else {
        message_out("\n\n *** Joining ends, click `undo' button if you didn't want that.\n\n");
    }
}

// ---------------------------------------------------------------------------
// The tools' motions.

static bool pick_is_pressed() {
    const PickResult& p = selection.pick;
    return p.kind == manipulate.pressed_kind && p.index == manipulate.pressed_index;
}

static void move_motion(int x, int y) {
    move_drag(x, y);
    join_search();
}

// Serves tools that act at the release on what was pressed. Moving off the pressed item forgets
// the pick, and moving back onto it picks it again, so the user can cancel by releasing elsewhere.
static void repick_forgetting(int x, int y) {
    pick_under_mouse(x, y);
    if (!pick_is_pressed()) {
        selection.pick.kind = kPickNothing;
        selection.pick.index = -1;
    }
}

static void repick(int x, int y) { pick_under_mouse(x, y); }

void length_drag(int x) {
    ManipulateState& m = manipulate;
    const PickResult& p = selection.pick;
    if (p.kind != kPickCylinder || p.index < 0 || p.index >= arena.bead_count) return;
    // The factor is exponential in the pointer's travel: 200 pixels to the right double the
    // length, 200 to the left halve it, and it never reaches zero or changes sign.
    const double f = std::pow(2.0, (x - m.press_x) / 200.0);
    double* a = arena.bead_pos[p.index];
    double* b = arena.bead_pos[arena.bead_next[p.index]];
    // Both ends are computed from the midpoint and half vector saved at the press, not from their
    // present positions, so rounding does not build up and returning to press_x restores the
    // length.
    for (int k = 0; k < 3; k++) {
        b[k] = m.length_mid[k] + f * m.length_half[k];
        a[k] = m.length_mid[k] - f * m.length_half[k];
    }
    params.dirty = params.locdirty = 1;
    post_view_redisplay();
}

static void length_motion(int x, int) { length_drag(x); }

static void length_button(int state) {
    ManipulateState& m = manipulate;
    const PickResult& p = selection.pick;
    if (state == GLUT_DOWN) {
        if (p.kind == kPickCylinder) {
            const double* a = pos(p.index);
            const double* b = pos(arena.bead_next[p.index]);
            for (int k = 0; k < 3; k++) {
                m.length_mid[k] = 0.5 * (a[k] + b[k]);
                m.length_half[k] = 0.5 * (b[k] - a[k]);
            }
            message_out(
                "\n\n *** Move mouse to the left to decrease length, to the right to increase "
                "length.\n\n");
            set_cursor_mode(11, 1);
        } else {
            message_out("\n\n *** Not implemented for beads yet, try clicking on a cylinder.\n\n");
        }
    } else {
        set_cursor_mode(0, 1);
    }
}

static void drag_target_follows_pointer() {
    // During a depth drag the target moves by its own velocity; setting it from the pointer as
    // well would pull it back to the old depth.
    if (forces.drag_target_moving) return;
    window_to_world(arena.bead_pos[arena.bead_capacity], manipulate.mouse_record);
}

static void drag_motion(int x, int y) {
    if (selection.pick.kind != kPickBead) return;
    manipulate.mouse_record[0] = x;
    // GLUT counts y from the top of the window and the projection counts it from the bottom: in a
    // view 600 high, y = 100 becomes 500.
    manipulate.mouse_record[1] = view_height() - y;
    drag_target_follows_pointer();
    join_search();
    post_view_redisplay();
}

static void drag_button(int state, int x, int y) {
    ManipulateState& m = manipulate;
    if (state == GLUT_DOWN) {
        double origin[3];
        window_point_to_ray(x, y, origin, m.ray);
        aim_depth_drag();
        // The bead comes from the last passive motion, not from the pick of this press, so it can
        // be -1 if no bead was hovered. The range test must stand before the index is used on the
        // arena.
        dragged_bead = m.hovered_bead;
        if (dragged_bead < 0 || dragged_bead >= arena.bead_count) {
            printf("hover_bead is %d!!\n", dragged_bead);
            fflush(stdout);
            return;
        }
        double* target = arena.bead_pos[arena.bead_capacity];
        vec3_copy(m.drag_start, pos(dragged_bead));
        vec3_copy(target, pos(dragged_bead));
        view_state.cache_state = 1;
        // The projection supplies the depth of the bead; x and y are then replaced by the
        // pointer's. The target thus moves in a plane at the bead's depth for as long as the
        // pointer leads it.
        world_to_window(m.mouse_record, pos(dragged_bead));
        m.mouse_record[0] = x;
        m.mouse_record[1] = view_height() - y;
        drag_target_follows_pointer();
        join_search();
        post_view_redisplay();
    } else {
        join_attempt();
        dragged_bead = -1;
    }
}

// The depth is renewed together with x and y, so when the pointer takes over again after a depth
// drag, the target carries on from its new depth.
void update_drag_target_window_position() {
    world_to_window(manipulate.mouse_record, arena.bead_pos[arena.bead_capacity]);
}

// ---------------------------------------------------------------------------
// Worm angles.

static double* worm_angle_slot(WormSegment* s, int angle) {
    return angle == 0 ? &s->theta : angle == 1 ? &s->phi : &s->tau;
}

void worm_angle_drag(int x) {
    ManipulateState& m = manipulate;
    if (!m.worm_segment) return;
    // 108 pixels turn the angle by one radian. A start of 6.0 and 54 pixels to the right give 6.5,
    // which wraps to about 0.217.
    const double value = fmod_positive((x - m.press_x) / 108.0 + m.worm_start, 2 * kPi);
    // With worm_to_end set, the following segments receive this same value and not the same
    // change, so their own earlier angles are overwritten.
    for (WormSegment* s = m.worm_segment; s; s = m.worm_to_end ? s->next : nullptr)
        *worm_angle_slot(s, m.worm_angle) = value;
    post_view_redisplay();
}

static void worm_button(int state, int x) {
    ManipulateState& m = manipulate;
    const PickResult& p = selection.pick;
    if (state == GLUT_DOWN) {
        m.worm_segment = p.kind == kPickBead ? worm_find_segment(p.index) : nullptr;
        if (!m.worm_segment) return;
        m.worm_to_end = graphics_enabled() && (glutGetModifiers() & GLUT_ACTIVE_SHIFT);
        m.worm_press_time = now_seconds();
        m.worm_start = *worm_angle_slot(m.worm_segment, m.worm_angle);
        set_motion_handler([](int x, int) { worm_angle_drag(x); });
        return;
    }
    if (!m.worm_segment) return;
    // A press shorter than 0.2 seconds that ends within 10 pixels counts as a click and moves on
    // to the next angle: theta, phi, tau, then theta again. Anything longer or wider was a drag,
    // and its new angles are embedded now.
    if (now_seconds() - m.worm_press_time < 0.2 && std::abs(x - m.press_x) < 10)
        m.worm_angle = (m.worm_angle + 1) % 3;
    else
        worms_embed_all();
    m.worm_segment = nullptr;
}

// ---------------------------------------------------------------------------
// The editing mouse handler.

static void run_select_callback(char digit) {
    const std::string& callback = selection.callback;
    // A callback name of fewer than four characters counts as none set.
    if (callback.size() < 4) return;
    execute_line(callback + " " + digit);
}

// Gives the event to the ordinary mouse code. Clearing the pick keeps the editing tools from
// acting on it, and mouse_motion replaces whatever motion handler a tool had left.
static void pass_to_navigation(int button, int state, int x, int y) {
    selection.pick.kind = kPickNothing;
    mouse_track.editing_button_state = state;
    set_motion_handler(mouse_motion);
    mouse_button(button, state, x, y);
}

// Ends an edit. The pressed, hovered and join indices are dropped first, because the edit may have
// renumbered or removed beads and a recall below may replace the whole knot.
static void release_steps() {
    ManipulateState& m = manipulate;
    m.join_a = m.join_b = -1;
    dragged_bead = -1;
    m.hovered_bead = m.hovered_cylinder = -1;
    m.pressed_index = -1;
    m.pressed_kind = kPickNothing;
    forget_pick();
    run_select_callback('1');
    set_motion_handler(nullptr);
    // The edit (and the pick it forgot) shows at once, not at the next event.
    post_view_redisplay();
    // The tool's letter was let go while the button was still down. The switch back to the default
    // tool waited until now so that the drag could finish with the tool it began with.
    if (m.key_released_during_drag) {
        m.tool = m.default_tool;
        install_hover_drawer();
    }
    // ".temp" was memorized at the press, so recalling it undoes everything this drag did.
    if (edit_settings.prohibit_unsafe && !is_safe_position()) {
        post_view_redisplay();
        recall(".temp", false, true, false);
        message_out("\n");
        complain("!Prohibiting operation because it creates an unsafe position.");
    }
}

static void apply_tool(int state, int x, int y) {
    ManipulateState& m = manipulate;
    PickResult& p = selection.pick;
    const bool press = state == GLUT_DOWN;
    const bool bead_or_cylinder = p.kind == kPickBead || p.kind == kPickCylinder;
    switch (m.tool) {
        case kToolMove:
            if (!bead_or_cylinder) break;
            set_motion_handler(move_motion);
            if (press) move_press(0);
            // The pair is searched again at the release too, so the join uses the beads' final
            // positions.
            join_search();
            post_view_redisplay();
            if (!press) {
                join_attempt();
                move_press(1);
            }
            break;
        case kToolDelete:
            set_motion_handler(repick_forgetting);
            // Deletion waits for the release and needs the pick to be the pressed item still; a
            // press alone changes nothing.
            if (!press && pick_is_pressed()) {
                knot_memory.undo_dirty = 1;
                if (p.kind == kPickCylinder)
                    cut_component_at(p.index, 1);
                else if (p.kind == kPickBead)
                    remove_bead(p.index);
            }
            break;
        case kToolSplit:
            set_motion_handler(repick_forgetting);
            // Just cylinders can be split. A press on a bead clears both the pick and the pressed
            // item, so the release that follows has nothing to split.
            if (press && p.kind != kPickCylinder) {
                m.pressed_index = -1;
                m.pressed_kind = kPickNothing;
                p.kind = kPickNothing;
                p.index = -1;
            } else if (!press && p.kind == kPickCylinder && pick_is_pressed()) {
                knot_memory.undo_dirty = 1;
                split_cylinders("cyl", p.index, 0, 2, 0.0);
            }
            break;
        case kToolLoop:
            set_motion_handler(nullptr);
            if (press) break;
            // The loop goes to the item that was pressed, wherever the pointer is at the release;
            // that is why no motion handler is needed to pick again.
            if (m.pressed_kind == kPickBead || m.pressed_kind == kPickCylinder) {
                const LoopGeometry g = loop_geometry(m.pressed_kind, m.pressed_index);
                const int32_t saved_new = params.new_;
                // The loop is constructed with params.new_ at 0 whatever the user has set, and the
                // setting is put back right after.
                params.new_ = 0;
                knot_memory.undo_dirty = 1;
                construct_unknot(g.beads, g.u, g.v, g.centre, g.radius);
                params.new_ = saved_new;
            } else {
                message_out("Not implemented yet.\n");
            }
            break;
        case kToolLength:
            if (!bead_or_cylinder) break;
            set_motion_handler(length_motion);
            length_button(state);
            break;
        case kToolFlex:
            if (p.kind != kPickBead) break;
            set_motion_handler(repick);
            // Unlike deletion, this takes the bead picked last, so the user can slide to another
            // bead before letting go.
            if (!press && p.kind == kPickBead && bead_can_flex(p.index)) {
                knot_memory.undo_dirty = 1;
                flex_bead(p.index);
                post_view_redisplay();
            }
            break;
        case kToolDepthAway:
        case kToolDepthToward:
        case kToolDrag:
            set_motion_handler(drag_motion);
            drag_button(state, x, y);
            break;
        default: break;
    }
}

void edit_mouse(int button, int state, int x, int y) {
    ManipulateState& m = manipulate;
    PickResult& p = selection.pick;
    if (state == GLUT_DOWN) {
        pick_under_mouse(x, y);
        m.pressed_index = p.index;
        m.pressed_kind = p.kind;
        m.press_x = x;
        m.press_y = y;
        // Saved before any tool runs, since several tools change the knot already during the drag.
        if (edit_settings.prohibit_unsafe) memorize(".temp");
    }
    if (button != GLUT_LEFT_BUTTON) {
        pass_to_navigation(button, state, x, y);
        return;
    }
    mouse_track.editing_button_state = state;
    // A press on empty space makes the left button navigate. The pick is not renewed at a release,
    // so one whose pick was forgotten during the drag takes this way as well.
    if (p.kind == kPickNothing) {
        pass_to_navigation(button, state, x, y);
        return;
    }
    run_select_callback('0');
    if (p.kind == kPickHandle) {
        // The toggle happens at the press alone; doing it at the release too would undo it.
        if (state == GLUT_DOWN && p.index >= 0 && p.index < arena.component_count)
            arena.components[p.index].flags ^= kComponentSelected;
        set_motion_handler(nullptr);
        post_view_redisplay();
    } else if (m.tool == kToolWorm && p.kind == kPickBead) {
        // The worm tool keeps its press state to the release.
        worm_button(state, x);
        return;
    } else {
        apply_tool(state, x, y);
    }
    if (state == GLUT_DOWN) return;
    release_steps();
}

void edit_passive_motion(int x, int y) {
    ManipulateState& m = manipulate;
    pick_under_mouse(x, y);
    const PickResult& p = selection.pick;
    m.hovered_bead = p.kind == kPickBead ? p.index : -1;
    m.hovered_cylinder = p.kind == kPickCylinder ? p.index : -1;
    if (txt.autohide) txt_note_activity(x, y);
}

// ---------------------------------------------------------------------------
// Keys of the view window.

static int32_t tool_of_letter(unsigned char key) {
    // Returns 0 for a letter without a tool, which is free for this because the tool values are
    // nonzero bits. The letters `c` and `d` share one tool, as cutting a cylinder and deleting a
    // bead depend just on what is picked.
    switch (key) {
        case 'm': return kToolMove;
        case 'c':
        case 'd': return kToolDelete;
        case 's': return kToolSplit;
        case 'u': return kToolLoop;
        case 'a': return kToolLength;
        case 'f': return kToolFlex;
        case 'p': return kToolWorm;
        default: return 0;
    }
}

static void for_each_component_flag(bool toggle) {
    for (int c = 0; c < arena.component_count; c++) {
        uint32_t& flags = arena.components[c].flags;
        flags = toggle ? flags ^ kComponentSelected : flags | kComponentSelected;
    }
    post_view_redisplay();
}

// Keys while the relaxation drags a bead; true when the key was handled.
static bool drag_key(unsigned char key, int down, int x, int y) {
    ManipulateState& m = manipulate;
    if (!down) {
        // Letting go of one of the three drag keys returns to the plain drag. Other releases are
        // reported as not handled, so view_keyboard goes on with them.
        if (key != 'e' && key != 'q' && key != 'w') return false;
        m.tool = kToolDrag;
        return true;
    }
    double origin[3];
    window_point_to_ray(x, y, origin, m.ray);
    if (key == 'e' || key == 'q' || key == 'w') {
        if (key == 'e') {
            m.tool = kToolDrag;
        } else {
            m.depth_direction = key == 'q' ? -1 : 1;
            // view_keyboard clears this flag on every key event it handles itself, so it has to be
            // set again here for the depth drag to run while the key is down.
            forces.drag_target_moving = true;
            m.tool = key == 'q' ? kToolDepthAway : kToolDepthToward;
        }
        aim_depth_drag();
        install_hover_drawer();
        post_view_redisplay();
        return true;
    }
    printf("%d\n", key);
    fflush(stdout);
    return false;
}

void view_keyboard(unsigned char key, int down, int x, int y) {
    ManipulateState& m = manipulate;
    MouseTrackState& t = mouse_track;
    if (t.lua_keyboard && t.lua_keyboard(key, down, x, y)) return;
    // The depth drag lasts only while its key is held.
    forces.drag_target_moving = false;
    m.key_released_during_drag = false;
    t.axis_key_held = down != 0;
    // These are the ASCII codes of Delete, Ctrl-A and Ctrl-Z: delete the selected components,
    // select all, and invert the selection.
    if (key == 127 || key == 1 || key == 26) {
        if (!down) return;
        if (key == 127) {
            const bool shift = graphics_enabled() && (glutGetModifiers() & GLUT_ACTIVE_SHIFT);
            // A key in the view is an interactive action: the deletion can be undone.
            knot_memory.undo_dirty = 1;
            delete_selected_components(shift ? 1 : 0);
            post_view_redisplay();
        } else {
            for_each_component_flag(key == 26);
        }
        return;
    }
    if (relax.relaxing && is_drag_tool(m.tool) && drag_key(key, down, x, y)) return;
    // The field holds the GLUT state of the last button event, where 0 is pressed. A nonzero value
    // means the button is up, and tools are switched only then, never in the middle of a drag.
    if (t.editing_button_state != 0) {
        if (down) {
            const char* axis_keys = "xyzijk";
            // The range test keeps key 0 away from strchr, which would find it as the string's
            // terminator.
            const char* axis = key >= 'a' && key <= 'z' ? std::strchr(axis_keys, key) : nullptr;
            const int32_t tool = key >= 'a' && key <= 'z' ? tool_of_letter(key) : 0;
            if (tool)
                m.tool = tool;
            else if (axis)
                set_rotation_axis_mode(axis - axis_keys < 3 ? 1 : 2, (axis - axis_keys) % 3);
            else
                anger_warning();
        } else {
            m.tool = m.default_tool;
            set_rotation_axis_mode(0, 0);
        }
        install_hover_drawer();
        post_view_redisplay();   // the feedback of the tool now in hand
    } else if (!down) {
        // The button is still down, so the release is just noted here and release_steps acts on
        // it.
        m.key_released_during_drag = true;
    }
}
