/*
 * Builds a knot bead by bead from mouse presses, keys and panel buttons. sketch_begin saves
 * settings and enters the sketching mode, sketch_add_bead appends a bead for an accepted press and
 * lets place_bead choose its height, and sketch_finish closes or drops the component in progress
 * and leaves the mode. The component being drawn is the last in the arena and its beads are the
 * last in the bead arrays, so adding and deleting both work at the end. sketch_state.drawn and the
 * counts copied into params must follow each such change.
 */
#include "ui/sketch.h"

#include <cmath>
#include <cstdio>
#include <string>

#include "construct/components.h"
#include "core/aliases.h"
#include "core/interpreter.h"
#include "core/messages.h"
#include "core/parameters.h"
#include "core/registry.h"
#include "core/util/segments.h"
#include "core/util/vec3.h"
#include "core/view_hooks.h"
#include "dynamics/movers.h"
#include "invariants/proximity_map.h"
#include "model/arena.h"
#include "model/arena_growth.h"
#include "model/knot_memory.h"
#include "model/transform.h"
#include "model/view_rotation.h"
#include "render/colours.h"
#include "render/draw.h"
#include "scene/specials.h"
#include "ui/interaction.h"
#include "ui/panel_commands.h"
#include "ui/select.h"
#include "ui/windows.h"

SketchState sketch_state;

namespace {

constexpr int kSketchMode = 2;
constexpr uint32_t kNoSketchingBit = 1u << 11;
constexpr uint32_t kBeadsAndCylinders = 18;
constexpr uint32_t kShowCylindersBit = 2;
// In pixels, measured from the last accepted press: after one at (100, 100), a press at (110, 102)
// is 10.198 away and ignored, while (110, 103) is 10.44 away and adds a bead.
constexpr double kLeastPressDistance = 10.2;

// The crossings a new segment makes with the strands drawn before it.
struct CrossingTest {
    double from[3], to[3];
    int limit = 0;        // segments whose first bead lies below this
    bool found = false;
    // Both start at 0, so lowest cannot end above 0 nor highest below it: crossing one strand with
    // ends at heights 2 and 3 leaves lowest 0 and highest 3.
    double lowest = 0, highest = 0;
};

void redraw() { post_view_redisplay(); }

void check_sketch(const char* step);

// True tells the calling button handler to return at once; by then the alert has been shown and
// the panel switched.
bool not_sketching() {
    if (sketch_state.active) return false;
    panel_alert("Not sketching, press `Draw' to sketch.", "OK", nullptr);
    execute_line(std::string("panel set 0"));
    return true;
}

// Solves origin + t * direction for height z: with the origin at height 10 and a direction of -1
// in z, height 2 gives t = 8. A ray almost level with the plane has no usable solution, so t stays
// 0 and the origin's x and y are taken. The final assignment makes the height exact in either
// case.
void ray_point_at_height(int x, int y, double z, double* out) {
    double origin[3], direction[3];
    window_point_to_ray(x, y, origin, direction);
    const double t = std::fabs(direction[2]) > 1e-12 ? (z - origin[2]) / direction[2] : 0;
    for (int k = 0; k < 3; k++) out[k] = origin[k] + direction[k] * t;
    out[2] = z;
}

// The offset scales with params.close, so it stays tiny beside the 1.1 * close clearances used
// below. It also keeps an inserted bead from standing exactly above or below the bead it was
// copied from.
void jitter(double* p) {
    double d[3];
    random_vec3_in_cube(d, 0.001 * params.close);
    vec3_add(p, p, d);
}

// Every segment whose first bead lies below the limit, except the closing
// segments of open components, against the segment under test.
void test_crossings(CrossingTest& t) {
    for (int c = 0; c < arena.component_count; c++) {
        const ComponentRecord& r = arena.components[c];
        // Bead ranges follow one another in component order, so the limit cuts off the newest
        // segments, whichever component they belong to.
        for (int i = r.first; i <= r.last && i < t.limit; i++) {
            if (i == r.last && !r.closed) break;
            const int j = i == r.last ? r.first : i + 1;
            const double* a = arena.bead_pos[i];
            const double* b = arena.bead_pos[j];
            if (!segments_intersect_2d(t.from, t.to, a, b, nullptr, nullptr, nullptr)) continue;
            t.found = true;
            t.lowest = std::fmin(t.lowest, std::fmin(a[2], b[2]));
            t.highest = std::fmax(t.highest, std::fmax(a[2], b[2]));
        }
    }
}

// Positions the new last bead for a press at (x, y); returns the choice for
// the next press.
int place_bead(int over, int x, int y) {
    if (!graphics_enabled()) return over;
    const double close = params.close;
    const int c = arena.component_count - 1;
    ComponentRecord& r = arena.components[c];
    const int bead = r.last;
    double h = over ? params.alpha : -params.alpha;
    if (interaction.object_drag_shift) {
        ray_point_at_height(x, y, 0, arena.bead_pos[bead]);
        return over;
    }
    double P[3];
    ray_point_at_height(x, y, h, P);
    const int n = r.last - r.first + 1;
    if (n == 1 || (sketch_state.options & 2)) {
        double origin[3], direction[3];
        window_point_to_ray(x, y, origin, direction);
        // Collects the beads near the line of sight and clears them by 1.1 * close. With close 1,
        // h 0.5 and such beads at heights 2 and -1, hi becomes 3.1 and lo -2.1; the positive h
        // then picks 3.1. With no bead near, the height stays h.
        double lo = h, hi = h;
        for (int i = 0; i < arena.bead_count; i++) {
            if (i == bead) continue;
            double to_bead[3], across[3];
            vec3_sub(to_bead, arena.bead_pos[i], origin);
            vec3_cross(across, to_bead, direction);
            if (vec3_length(across) > close) continue;
            const double z = arena.bead_pos[i][2];
            lo = std::fmin(lo, z - 1.1 * close);
            hi = std::fmax(hi, z + 1.1 * close);
        }
        ray_point_at_height(x, y, h < 0 ? lo : hi, arena.bead_pos[bead]);
        return over;
    }
    int previous = bead - 1;
    CrossingTest last;
    vec3_copy(last.from, arena.bead_pos[previous]);
    vec3_copy(last.to, P);
    // The segment ending at the previous bead shares that bead with the new one and would count as
    // a crossing, so it is left out. With beads 0 to 4 and 4 the new one, previous is 3 and the
    // limit 2, which tests the segments starting at 0 and 1. A second bead has no such neighbour;
    // there the larger limit takes in the closing segment of the component before.
    last.limit = n == 2 ? previous : previous - 1;
    test_crossings(last);
    bool inserted = false;
    if (n >= 3 && last.found) {
        CrossingTest before;
        vec3_copy(before.from, arena.bead_pos[previous - 1]);
        vec3_copy(before.to, arena.bead_pos[previous]);
        // The same exclusion, one segment further back: for beads 0 to 4 the segment from 2 to 3
        // is tested against the one starting at 0. With three beads nothing of this component
        // precedes it, so the limit need not shrink.
        before.limit = n == 3 ? last.limit : last.limit - 1;
        test_crossings(before);
        if (before.found) {
            // A bead between the previous one and the new one carries the
            // new segment over or under both sets of strands.
            const int extra = bead;
            // The inserted bead takes the index the new bead had, and the new one moves up by one.
            // The range, the bead count and drawn grow together before relinking, because
            // sketch_delete_bead relies on all three if the move is refused.
            r.last = bead + 1;
            arena.bead_count += 1;
            sketch_state.drawn += 1;
            relink_component(c);
            double* q = arena.bead_pos[extra];
            vec3_copy(q, arena.bead_pos[previous]);
            const double z = arena.bead_pos[previous][2];
            // With h -0.5, close 1, lowest values of -2 and -1 and the previous bead at 0, the
            // bead goes to -3.1: below both sets of strands and at least 1.1 * close below the
            // bead it was copied from.
            if (h < 0)
                q[2] = std::fmin(h, std::fmin(std::fmin(last.lowest, before.lowest) - 1.1 * close, z - 1.1 * close));
            else
                q[2] = std::fmax(h, std::fmax(std::fmax(last.highest, before.highest) + 1.1 * close, z + 1.1 * close));
            jitter(q);
            if (!move_is_safe(q, extra, previous, c)) {
                // Two deletions: the first takes the new bead, still unplaced, the second the
                // inserted one. The drawing is then as it was before the press.
                sketch_delete_bead(0);
                sketch_delete_bead(0);
                return over;
            }
            previous = extra;
            inserted = true;
        }
    }
    // The previous bead can itself be moved here, since the segment leading to it crosses nothing,
    // or does not exist when this is the second bead.
    if (last.found && !inserted) {
        double* q = arena.bead_pos[previous];
        q[2] = h < 0 ? std::fmin(h, last.lowest - 1.1 * close) : std::fmax(h, last.highest + 1.1 * close);
        jitter(q);
    }
    const int now = arena.components[c].last;
    double* p = arena.bead_pos[now];
    vec3_copy(p, P);
    jitter(p);
    // A refused move takes back the new bead alone; an inserted bead or a shifted previous bead
    // keeps its place. The choice is returned unchanged, so the next press tries the same side.
    if (!move_is_safe(p, now, previous, c)) {
        sketch_delete_bead(0);
        return over;
    }
    // Flipping after a crossing makes successive crossing segments alternate between over and
    // under; a segment that crosses nothing leaves the choice for the next one.
    return last.found ? !over : over;
}

void home_view() {
    std::copy(view_rotation.home_rotation, view_rotation.home_rotation + 16, knot_rotation_matrix());
}

// Closes (closed 1) or leaves open the component being drawn. False when it
// stays being drawn.
bool complete_component(int closed) {
    SketchState& s = sketch_state;
    const int c = arena.component_count - 1;
    ComponentRecord& r = arena.components[c];
    r.closed = closed;
    // Closing adds a segment from the last bead to the first, which is checked like any new one.
    // On refusal the flag is cleared and drawn is kept, so the user can go on adding beads to the
    // same component.
    if (closed && !move_is_safe(arena.bead_pos[r.last], r.last, r.first, c)) {
        message_out("\n *** Can't close component without becoming unsafe!\n");
        message_out("     Try adding a few beads so there is no obstruction between end points.\n");
        r.closed = 0;
        return false;
    }
    relink_component(c);
    // Zero makes the next press start a new component instead of extending this one.
    s.drawn = 0;
    redraw();
    map_invalidate(0);
    if (params.Debug) check_sketch("open closed");
    if (alias_table_contains(".sketch-complete")) execute_line(std::string(".sketch-complete"));
    return true;
}

// With `Debug` on: the links of every component run first to last and
// round, and the components tile the beads in order.
void check_sketch(const char* step) {
    message_printf("Sketching, checking stuff (%s) ", step);
    bool ok = true;
    int expected_first = 0;
    for (int c = 0; c < arena.component_count && ok; c++) {
        const ComponentRecord& r = arena.components[c];
        if (r.first != expected_first || r.last < r.first) ok = false;
        for (int i = r.first; ok && i <= r.last; i++) {
            const int next = i == r.last ? r.first : i + 1;
            const int prev = i == r.first ? r.last : i - 1;
            if (arena.bead_next[i] != next || arena.bead_prev[i] != prev) ok = false;
        }
        expected_first = r.last + 1;
    }
    if (ok && expected_first != arena.bead_count) ok = false;
    if (ok) {
        message_out("ok.\n");
        return;
    }
    char text[96];
    snprintf(text, sizeof text, "Failing sketching check at %s.\n", step);
    panel_alert(text, "OK", nullptr);
    for (int i = 0; i < arena.bead_count; i++)
        printf("%d <-- %d --> %d\n", arena.bead_prev[i], i, arena.bead_next[i]);
    for (int c = 0; c < arena.component_count; c++)
        printf("component %d:  first %d, last %d\n", c, arena.components[c].first, arena.components[c].last);
    fflush(stdout);
}

void add_bead_at(const double* p) {
    char line[160];
    snprintf(line, sizeof line, "addbead %.17g %.17g %.17g", p[0], p[1], p[2]);
    execute_line(std::string(line));
}

}  // namespace

// Leaves auto_split and the state of a running session alone; sketch_reset adds the former.
void sketch_set_defaults() {
    SketchState& s = sketch_state;
    s.z_scale = 0.5;
    s.threshold = 42;
    s.options = 1;
}

void sketch_reset() {
    sketch_set_defaults();
    sketch_state.auto_split = 0;
}

void screen_to_world(int x, int y, double* point, double z) {
    double origin[3], direction[3];
    window_point_to_ray(x, y, origin, direction);
    const double t = std::fabs(direction[2]) > 1e-12 ? (z - origin[2]) / direction[2] : 0;
    for (int k = 0; k < 3; k++) point[k] = origin[k] + direction[k] * t;
    point[2] = z;
}

int sketch_spacing() { return sketch_state.threshold; }

// Appends first and places afterwards: the bead is linked in at the end, then place_bead moves it,
// adds another before it, or removes it again. That is why the arena counts are copied into params
// both before and after the placing.
int sketch_add_bead(int over, int x, int y) {
    SketchState& s = sketch_state;
    // Two more beads at most (a press can insert one), and the slot behind
    // them stays free for the mouse-drag target.
    if (!construct_reserve(2, 1, 0)) {
        complain("!too many beads");
        return over;
    }
    if (std::hypot(x - s.last_x, y - s.last_y) < kLeastPressDistance) return over;
    s.last_x = x;
    s.last_y = y;
    const int bead = arena.bead_count;
    if (s.drawn > 0) {
        const int c = arena.component_count - 1;
        arena.components[c].last = bead;
        relink_component(c);
    } else {
        ComponentRecord& r = arena.components[arena.component_count++];
        r.first = r.last = bead;
        r.closed = 0;
        relink_component(arena.component_count - 1);
    }
    s.drawn += 1;
    arena.bead_count += 1;
    params.nbeads = arena.bead_count;
    params.ncomps = arena.component_count;
    arena.bead_pos[bead][0] = arena.bead_pos[bead][1] = arena.bead_pos[bead][2] = 0;
    const int next = place_bead(over, x, y);
    // False when place_bead took the new bead back, in which case there is no position to report.
    if (arena.bead_count > 0 && arena.bead_count > bead) {
        const int last = arena.bead_count - 1;
        const double* p = arena.bead_pos[last];
        message_printf("Bead #%d at (%.3f, %.3f, %.3f)\n", last, p[0], p[1], p[2]);
    }
    params.nbeads = arena.bead_count;
    params.ncomps = arena.component_count;
    redraw();
    map_invalidate(0);
    if (params.Debug) check_sketch("new bead");
    return next;
}

// Sketching can be entered from mode 0 alone, with graphics on and the forbidding flag clear; a
// call while already sketching does nothing. The checkpoint comes before any change to the knot.
void sketch_begin(int) {
    SketchState& s = sketch_state;
    if (current_interaction_mode() == kSketchMode) return;
    if (current_interaction_mode() != 0 || !graphics_enabled() || (draw_state.show_flags & kNoSketchingBit)) {
        complain("!Can't sketch while in this mode.");
        return;
    }
    s.active = true;
    undo_checkpoint();
    arena.knot_name.reset();
    set_interaction_mode(kSketchMode);
    if (!(draw_state.show_flags & kShowCylindersBit)) params.cyl_rad = params.cthin;
    execute_line(std::string("parsave"));
    s.saved_special_flags = specials.flags;
    specials.flags &= 4;
    home_view();
    params.trx = params.try_ = 0;
    s.saved_panic = params.panic;
    params.panic = 0;
    draw_state.show_flags = kBeadsAndCylinders;
    redraw();
    // Far outside the window, so that the first press passes the distance test wherever it lands.
    s.last_x = s.last_y = -1022;
    s.drawn = 0;
    s.reset_view_at_end = false;
}

void sketch_finish() {
    SketchState& s = sketch_state;
    if (!s.active) return;
    execute_line(std::string("unhide all"));
    if (s.auto_split && params.stusplit < 1) params.stusplit = 11;
    // One to three beads are too few to keep. They are the last in the arrays, so lowering the two
    // counts removes them without moving anything else.
    if (s.drawn >= 1 && s.drawn <= 3) {
        arena.component_count -= 1;
        arena.bead_count -= s.drawn;
        params.nbeads = arena.bead_count;
        params.ncomps = arena.component_count;
        s.drawn = 0;
        complain("!last component deleted due to lack of beads");
    } else if (s.drawn >= 4) {
        complete_component(1);
        // complete_component returns before clearing this when closing is refused; the component
        // is then left open and the session still ends.
        s.drawn = 0;
    }
    s.active = false;
    set_interaction_mode(0);
    execute_line(std::string("parrestore"));
    if (s.reset_view_at_end) home_view();
    s.reset_view_at_end = false;
    specials.flags = s.saved_special_flags;
    params.trx = params.try_ = 0;
    draw_state.show_flags = kBeadsAndCylinders;
    redraw();
    map_invalidate(0);
    message_out("\n\n");
    if (params.Debug) check_sketch("finish");
    if (params.clas) {
        centre_knot_default();
        message_out("centering link...  Click on `undo' button if you don't want it centered\n");
    }
    if (params.stusplit < 1)
        message_out("auto-splitting disabled, change `stusplit' to a non-zero value if things get stuck during relaxation\n");
    else
        message_out("auto-splitting enabled, change `stusplit' to 0 if you don't want auto-splitting\n");
    knot_changed();
    if (params.auto_colour)
        spread_hues_into_components();
    else
        auto_colour_components(false);
    params.panic = s.saved_panic;
    if (params.Debug) check_sketch("End Game");
    execute_line(std::string("panel set Main"));
}

void sketch_delete_all_button(int32_t) {
    if (not_sketching()) return;
    sketch_state.reset_view_at_end = true;
    sketch_state.drawn = 0;
    delete_components(0, "all", 1);
    redraw();
    map_invalidate(0);
}

void sketch_delete_bead(int32_t) {
    SketchState& s = sketch_state;
    if (not_sketching()) return;
    if (arena.component_count == 0) {
        complain("!No beads to delete.\n");
        return;
    }
    const int c = arena.component_count - 1;
    ComponentRecord& r = arena.components[c];
    // Nothing is in progress, so the last finished component is taken up again: drawn becomes its
    // full length, the flag below reopens it, and the next press continues it.
    if (s.drawn == 0) s.drawn = r.last - r.first + 1;
    const int removed = r.last;
    // A component's final bead takes the component with it, since a range cannot be empty.
    if (r.last == r.first) {
        arena.component_count -= 1;
    } else {
        r.last -= 1;
        r.closed = 0;
        relink_component(c);
    }
    arena.bead_count -= 1;
    s.drawn -= 1;
    params.nbeads = arena.bead_count;
    params.ncomps = arena.component_count;
    message_printf("Bead number #%d deleted.\n", removed);
    redraw();
    map_invalidate(0);
    if (params.Debug) check_sketch("delete bead");
}

void sketch_close_component(int32_t closed) {
    if (not_sketching()) return;
    if (sketch_state.drawn < 2) {
        panel_alert("Need at least 2 beads in component.", "OK", nullptr);
        redraw();
        return;
    }
    complete_component(closed ? 1 : 0);
}

void sketch_hide_toggle_button(int32_t) {
    execute_line(std::string("hide toggle"));
    redraw();
    map_invalidate(0);
    message_out("\n\n *** click button again to toggle hidden components\n");
}

// Keys 100 to 105 are GLUT's left, up, right, down, page up and page down, used as row numbers:
// 103 picks {0, -1, 0}. With no beads yet, one key press adds two, the origin and the point one
// step from it.
void sketch_nudge(int key, int, int) {
    static const double kSteps[6][3] = {{-1, 0, 0}, {0, 1, 0}, {1, 0, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
    if (key < 100 || key > 105) return;
    const double* step = kSteps[key - 100];
    message_printf("incr by %.0f %.0f %.0f to ", step[0], step[1], step[2]);
    if (arena.bead_count == 0) {
        const double origin[3] = {0, 0, 0};
        add_bead_at(origin);
    }
    double p[3];
    vec3_add(p, arena.bead_pos[arena.bead_count - 1], step);
    add_bead_at(p);
    post_view_redisplay();
    message_printf("%.0f %.0f %.0f\n", p[0], p[1], p[2]);
    knot_memory.undo_dirty = 1;
    undo_checkpoint();
}

// Letters that edit go through interpreter commands. `d' with 5 beads runs "cut 3", and both `d'
// and `n' need at least 3 beads and record an undo step first.
void sketch_edit_key(unsigned char key, int x, int y) {
    switch (key) {
        case 'a': sketch_nudge(104, x, y); return;
        case 'z': sketch_nudge(105, x, y); return;
        case 'd':
            if (arena.bead_count >= 3) {
                knot_memory.undo_dirty = 1;
                undo_checkpoint();
                execute_line("cut " + std::to_string(arena.bead_count - 2));
            }
            break;
        case 'n':
            if (arena.bead_count >= 3) {
                knot_memory.undo_dirty = 1;
                undo_checkpoint();
                execute_line(std::string("delete all"));
            }
            break;
        case 'u': execute_line(std::string("undo")); break;
        case 'q':
        case 'w': break;
        default: {
            char text[40];
            snprintf(text, sizeof text, "!unknown option `%c'", key);
            complain(text);
            return;
        }
    }
    post_view_redisplay();
}

static void sketch_command(COMMAND_ARGS) { sketch_begin(kSketchMode); }
static void qq_command(COMMAND_ARGS) {}

void register_sketch_commands() {
    InteractionState::Handlers& h = interaction.handlers[kSketchMode];
    h.key_up = sketch_edit_key;
    h.special_up = sketch_nudge;
    interaction.handlers[21].key_up = sketch_edit_key;
    interaction.handlers[21].special_up = sketch_nudge;
    register_command("sketch", sketch_command);
    register_command("qq", qq_command);
}
