// Spinning the knotted arc into 4-space, suspending the knot into two
// cones, the spin plane between two beads, depth colouring and the control
// panel's 4-D callbacks.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <new>
#include <string>

#include "core/clock.h"
#include "core/interpreter.h"
#include "core/messages.h"
#include "core/parameters.h"
#include "core/util/numeric.h"
#include "core/util/random.h"
#include "core/util/vec3.h"
#include "core/values.h"
#include "core/view_hooks.h"
#include "model/arena.h"
#include "models/fourd.h"
#include "render/arrow.h"
#include "render/colours.h"
#include "render/draw.h"
#include "render/geometry_sink.h"
#include "render/materials.h"
#include "scene/specials.h"

// Turns a knot into a surface in 4-space and keeps both the 4-D corners and their projections, so
// a change of view need only reproject. The plane code stores a frame, a centre and an arc of
// beads in `spin4d`; a spin walks that arc, writes patches from each bead pair, then colours them
// by depth in draw modes of 10 and up. Suspension is the other route and joins each knot edge to
// two apexes on the w axis. Commands and the panel both end in `spin_knot` or `spin_segments`,
// which set the rotation and projection before they project a point. The two surfaces exclude each
// other: drawing one marks the other invalid.
Spin4dState spin4d;
// Callbacks may be unset, so test a hook before calling it, as `spin_suspend_command` does.
Spin4dHooks fourd_hooks;

// More records than this are refused as a failed allocation: a mistyped
// `4dss` must not take the machine's whole memory.
static constexpr int64_t kMaxSpinRecords = int64_t(1) << 23;

// Keeps the low 24 bits and forces the top byte to 0xFF, whatever `colour_function` put there.
static PackedColour opaque(PackedColour c) { return (c & 0x00FFFFFFu) | 0xFF000000u; }

// Maps the two colour parameters to one mode number, where 10 and up means colouring by depth.
// With `p4dscm` 1 and `p4dsm` 3 the mode is 13; with `p4dscm` 2 it is 3. Other `p4dscm` values
// leave the mode as it was.
void derive_draw_mode() {
    if (params.p4dscm == 1)
        spin4d.draw_mode = params.p4dsm % 10 + 10;
    else if (params.p4dscm == 2)
        spin4d.draw_mode = params.p4dsm;
}

// The third coordinate is the height above the spin plane, because e3 is the plane's normal. It is
// the one the spin turns into w, so points on the plane stay fixed.
void spin_to_coordinates(double* out, const double* x) {
    const Spin4dState& s = spin4d;
    Vec3 d;
    vec3_sub(d, x, s.spin_point);
    out[0] = vec3_dot(d, s.e1);
    out[1] = vec3_dot(d, s.e2);
    out[2] = vec3_dot(d, s.e3);
}

static void project_point(double* out, const double* v) {
    // The projection function is chosen on first use, so a caller that has not applied a mode
    // still finds one here.
    if (!spin4d.point_projection) apply_projection_mode();
    spin4d.point_projection(out, v);
}

// Crosses the two diagonals of the projected patch, P1 - Q0 and P0 - Q1, so all four corners count
// even when the patch is not flat. The normal is zeroed first, to hold a defined value should
// normalizing a zero cross product write nothing.
static void record_normals(SpinSegment4d& r) {
    Vec3 a, b, n;
    vec3_sub(a, r.projected[3], r.projected[1]);
    vec3_sub(b, r.projected[0], r.projected[2]);
    vec3_cross(n, a, b);
    vec3_zero(r.normal);
    vec3_normalize(r.normal, n);
    vec3_negate(r.back_normal, r.normal);
}

// Appends one patch with corners P0, Q0, Q1, P1; never past the array.
static void append_patch(const double* p0, const double* q0, const double* q1, const double* p1) {
    Spin4dState& s = spin4d;
    // A full array drops the patch silently, so `spin_knot` must size it for beads times steps
    // before a respin.
    if (s.records >= static_cast<int>(s.spun.size())) return;
    SpinSegment4d& r = s.spun[s.records++];
    const double* corners[4] = {p0, q0, q1, p1};
    for (int c = 0; c < 4; c++) {
        std::memcpy(r.corner[c], corners[c], sizeof r.corner[c]);
        project_point(r.projected[c], r.corner[c]);
    }
    record_normals(r);
    r.colour = s.segment_colour;
    r.visible = 1;
}

// The 4dss patches of one bead pair (A and B in spin coordinates) at
// increasing angles; with TWISTED each point is first turned about the
// twist axis by tsn times the spin angle.
static void spin_pair_patches(const double* a, const double* b, bool twisted) {
    // Each step joins the previous pair of points to the next, so `steps` patches close the full
    // turn. With 4 steps, the first takes (x, y, z, 0) to (x, y, 0, z), the second to (x, y, -z,
    // 0).
    const int steps = params.p4dss;
    if (steps <= 0) return;
    const double dt = 2 * M_PI / steps;
    double p0[4] = {a[0], a[1], a[2], 0}, q0[4] = {b[0], b[1], b[2], 0};
    for (int k = 1; k <= steps; k++) {
        const double t = k * dt, c = std::cos(t), sn = std::sin(t);
        Vec3 ta, tb;
        if (twisted) {
            // The twist starts from the original point with the whole angle t each time, so
            // rounding errors do not build up from step to step.
            twist_rotate(ta, a, t);
            twist_rotate(tb, b, t);
        } else {
            vec3_copy(ta, a);
            vec3_copy(tb, b);
        }
        double p1[4] = {ta[0], ta[1], ta[2] * c, ta[2] * sn};
        double q1[4] = {tb[0], tb[1], tb[2] * c, tb[2] * sn};
        append_patch(p0, q0, q1, p1);
        // The far edge becomes the next patch's near edge bit for bit, which leaves no cracks
        // between neighbours.
        std::memcpy(p0, p1, sizeof p0);
        std::memcpy(q0, q1, sizeof q0);
    }
}

void spin_pair(const double* a, const double* b) { spin_pair_patches(a, b, false); }

void twist_spin_pair(const double* a, const double* b) { spin_pair_patches(a, b, true); }

// Linear between the two ends and clamped outside them. With depths 0 to 2 mapped to hues 0 to 240
// the slope is 120, so depth 0.5 gives hue 60 and depth 5 gives 240.
double curve_hue(double depth) {
    const Spin4dState& s = spin4d;
    if (depth < s.curve_low) return s.curve_hue_low;
    if (depth > s.curve_high) return s.curve_hue_high;
    return (depth - s.curve_low) * s.curve_slope + s.curve_hue_low;
}

// The value of a patch whose first corner lies at depth D, as `4dvalue`
// fades patches away from the depth `4dvdepth`.
static double depth_value(double d) {
    if (params.p4dvalue == 0) return 1;
    // `e` is the distance from the centre depth, and `beyond` is how far it passes the fully
    // bright zone. With `p4dv0` 1 and `p4dv1` 2, a distance of 2 gives 1 - 1/2 = 0.5, and a
    // distance above 3 gives 0.
    const double e = std::fabs(d - params.p4dvdepth), beyond = e - params.p4dv0;
    if (e < params.p4dv0) return 1;
    if (beyond > params.p4dv1) return 0;
    // A fading band of width 0 has no inside: the patch is either kept or gone.
    if (params.p4dv1 <= 0) return 1;
    return 1 - beyond / params.p4dv1;
}

// Works from the stored 4-D corners, so a new viewing angle costs no respin. Geometry and normals
// are refreshed in all draw modes, colours only in the depth modes.
void reproject_spun_segments() {
    Spin4dState& s = spin4d;
    if (!s.depth_projection) apply_projection_mode();
    for (int i = 0; i < s.records; i++) {
        SpinSegment4d& r = s.spun[i];
        double depth[4];
        for (int c = 0; c < 4; c++) s.depth_projection(r.projected[c], &depth[c], r.corner[c]);
        record_normals(r);
        if (s.draw_mode < 10) continue;   // slices and spin colours stay
        if (s.curve_on) {
            // The curve map reads the depth of the first corner alone and uses full value, so
            // `4dvalue` fading does not apply here.
            r.colour = opaque(colour_function(nullptr, nullptr, nullptr, curve_hue(depth[0]),
                                              params.p4dsat, 1.0));
            continue;
        }
        const double v = depth_value(depth[0]);
        // The hue uses the sum of the four corner depths, not their mean, so `p4dhmult` acts on
        // four times the average depth.
        const double hue = (depth[0] + depth[1] + depth[2] + depth[3]) * params.p4dhmult + params.p4dhue;
        r.colour = opaque(colour_function(nullptr, nullptr, nullptr, hue, params.p4dsat, v));
        // Patches faded below a tenth of full value are hidden outright.
        r.visible = v >= 0.1 ? 1 : 0;
    }
}

static void project_axis_tips() {
    // The tips lie a tenth beyond `p4dw`, the distance at which the suspension puts its apexes.
    const double l = 1.1 * params.p4dw;
    for (int k = 0; k < 4; k++) {
        double v[4] = {0, 0, 0, 0};
        v[k] = l;
        project_point(spin4d.axis_tip[k], v);
    }
}

static bool allocate_spun(int64_t count) {
    Spin4dState& s = spin4d;
    if (params.Debug) message_out("Getting memory for SpinSegment4ds.\n");
    s.spun.clear();
    s.records = 0;
    // The limit is tested before any memory is requested, and a refusal takes the same failure
    // path as `bad_alloc`.
    bool ok = count <= kMaxSpinRecords;
    if (ok) {
        try {
            s.spun.assign(static_cast<size_t>(count), SpinSegment4d{});
        } catch (const std::bad_alloc&) {
            ok = false;
        }
    }
    if (!ok) {
        s.spun.clear();
        // `clear` alone would keep the old capacity; this asks for the memory back after a
        // failure.
        s.spun.shrink_to_fit();
        s.spun_valid = 0;
        complain("!Can't get memory for SpinSegment4ds.");
        return false;
    }
    if (params.Debug)
        message_printf("Got %d segments (%d bytes).\n", static_cast<int>(count),
                       static_cast<int>(count * static_cast<int64_t>(sizeof(SpinSegment4d))));
    return true;
}

// Exact comparison is intended: the cached values are plain copies, so any difference means an
// input was set anew. e1 and e2 are not compared; `spin_plane_update` requests a respin itself
// when it sets the frame.
static bool inputs_unchanged() {
    const Spin4dState& s = spin4d;
    for (int k = 0; k < 3; k++)
        if (s.spin_point[k] != s.cached_spin_point[k] || s.e3[k] != s.cached_e3[k]) return false;
    return s.cached_tsn == params.tsn && s.cached_draw_mode == s.draw_mode;
}

// Walks the bead pairs from the start bead to the pair that ends at the end
// bead, spinning each plainly or with the twist.
static void respin() {
    Spin4dState& s = spin4d;
    s.records = 0;
    // Records the inputs this surface is built from, for `inputs_unchanged` to compare on the next
    // spin.
    std::memcpy(s.cached_spin_point, s.spin_point, sizeof s.cached_spin_point);
    std::memcpy(s.cached_e3, s.e3, sizeof s.cached_e3);
    s.cached_draw_mode = s.draw_mode;
    s.cached_tsn = params.tsn;
    if (params.Debug) message_out("\nRespinning ... ");
    s.hue = 0;
    const bool twisting = params.tsn != 0 && twist_spin_setup();
    const int n = arena.bead_count;
    if (n <= 0) return;
    // A knot edited since `splane` may have fewer beads than the plane's.
    int i = ((s.start_bead % n) + n) % n;
    const int end = ((s.end_bead % n) + n) % n;
    // Both bounds are exclusive, but a pair is twisted when either of its beads is inside. With
    // `tsba` 2 and `tsbb` 5, the pairs 2-3, 3-4 and 4-5 are twisted.
    auto between = [](int b) { return params.tsba < b && b < params.tsbb; };
    for (int pairs = 0;; pairs++) {
        // A walk visits at most n pairs. Without this stop, an end bead that is not on the start
        // bead's cycle would keep the loop running for ever.
        if (pairs == n) {
            complain("!The end bead of the spin is not reached along the knot; spinning stopped.");
            return;
        }
        const int j = arena.bead_next[i];
        if (j < 0 || j >= n) return;
        Vec3 a, b;
        spin_to_coordinates(a, arena.bead_pos[i]);
        spin_to_coordinates(b, arena.bead_pos[j]);
        if (s.draw_mode >= 1 && s.draw_mode <= 3) {
            // One hue is set per bead pair, so all the patches of a pair form a band of a single
            // colour.
            s.segment_colour = opaque(colour_function(nullptr, nullptr, nullptr, s.hue, 1.0, 1.0));
            s.hue += s.hue_step;
        }
        if (twisting && (between(i) || between(j)))
            twist_spin_pair(a, b);
        else
            spin_pair(a, b);
        // Tested after the pair is spun, so the pair ending at the end bead is included, and equal
        // start and end beads give the whole loop.
        if (j == end) return;
        i = j;
    }
}

static void show_4d_scene() {
    draw_state.show_flags = kShowFourD;
    draw_state.fourd_knot = 1;
    params.dirty = 1;
    if (graphics_enabled() && spin4d.draw_mode == 0) cull_backface(1);
}

int spin_knot() {
    Spin4dState& s = spin4d;
    const int n = arena.bead_count;
    if (arena.component_count != 1 && !s.loaded_from_file) {
        complain("!Spinning only implemented for proper knots.");
        return 0;
    }
    // This is a warning only; the spin goes ahead with whatever frame is stored.
    if (!s.positioned && !s.loaded_from_file)
        complain("!Spin plane not positioned! \n         Results are unpredictable.");
    s.mode = 2;
    // These three calls must come before any patch is made, since patches are projected as they
    // are appended and `respin` reads the draw mode.
    compose_4d_rotation();
    derive_draw_mode();
    apply_projection_mode();

    const int steps = params.p4dss;
    // Computed in 64 bits so that a huge `4dss` cannot overflow before the limit is checked. 200
    // beads and 30 steps need 6000 records; a negative step count needs none.
    const int64_t needed = static_cast<int64_t>(n) * std::max(steps, 0);
    // A surface loaded from a file is left out, because allocating clears the records it consists
    // of.
    if (!s.loaded_from_file && (n != s.cached_beads || steps != s.cached_steps || s.spun.empty())) {
        s.cached_beads = n;
        s.cached_steps = steps;
        s.respin_needed = 1;
        if (!allocate_spun(needed)) return 0;
    }
    project_axis_tips();
    // Patches keep colour 0 unless `respin` sets a spin hue (modes 1 to 3) or a depth colour
    // replaces it.
    s.segment_colour = 0;
    if (!inputs_unchanged() && !s.loaded_from_file) s.respin_needed = 1;
    if (s.respin_needed) {
        // A respin replaces a loaded surface by the knot's, so the knot
        // must be one that spins.
        if (s.loaded_from_file) {
            s.loaded_from_file = 0;
            if (arena.component_count != 1) {
                complain("!Spinning only implemented for proper knots.");
                return 0;
            }
            s.cached_beads = n;
            s.cached_steps = steps;
        }
        // Every respin must fit the array, whatever sized it last.
        if (needed > static_cast<int64_t>(s.spun.size()) && !allocate_spun(needed)) return 0;
        respin();
        s.respin_needed = 0;
        if (params.Debug) message_out("Done.\n\n");
        // The spin gives the patches their spin colours only; depth colours
        // come from a projection with depths.
        if (s.draw_mode >= 10) reproject_spun_segments();
    } else {
        reproject_spun_segments();
    }
    show_4d_scene();
    s.suspension_valid = 0;
    s.spun_valid = 1;
    set_special_mode("-labels", "", 1);
    return 1;
}

static void unit_normal(double* out, const double* from, const double* to1, const double* to2) {
    Vec3 a, b, n;
    vec3_sub(a, to1, from);
    vec3_sub(b, to2, from);
    vec3_cross(n, a, b);
    vec3_zero(out);
    vec3_normalize(out, n);
}

// Each knot edge, placed at w = 0, makes two triangles, one to the apex at +`p4dw` and one to that
// at -`p4dw`. Mode 1 is stored even without graphics, so the panel knows which surface to rebuild.
void spin_segments() {
    Spin4dState& s = spin4d;
    s.mode = 1;
    if (!graphics_enabled()) return;   // the suspension is only ever drawn
    compose_4d_rotation();
    apply_projection_mode();
    const int n = arena.bead_count;
    if (n != s.cached_beads || s.suspension.empty()) {
        s.suspension.clear();
        s.cached_beads = n;
        try {
            s.suspension.assign(static_cast<size_t>(n), Segment4d{});
        } catch (const std::bad_alloc&) {
            complain("Can't get memory for Segment4ds.");
            s.suspension_valid = 0;
            return;
        }
    }
    const double top[4] = {0, 0, 0, params.p4dw}, bottom[4] = {0, 0, 0, -params.p4dw};
    project_point(s.apex_plus, top);
    project_point(s.apex_minus, bottom);
    project_axis_tips();
    for (int i = 0; i < n && i < static_cast<int>(s.suspension.size()); i++) {
        Segment4d& r = s.suspension[i];
        const double* x = arena.bead_pos[i];
        const double* y = arena.bead_pos[(i + 1) % n];
        const double p4[4] = {x[0], x[1], x[2], 0}, q4[4] = {y[0], y[1], y[2], 0};
        project_point(r.p, p4);
        project_point(r.q, q4);
        unit_normal(r.upper_normal, r.p, r.q, s.apex_plus);
        // The edge is given in reverse for the lower triangle. The two triangles share that edge,
        // so opposite directions along it give them a consistent orientation.
        unit_normal(r.lower_normal, r.q, r.p, s.apex_minus);
        vec3_negate(r.upper_back, r.upper_normal);
        vec3_negate(r.lower_back, r.lower_normal);
    }
    show_4d_scene();
    s.suspension_valid = 1;
    s.spun_valid = 0;
}

void spin_plane_update() {
    Spin4dState& s = spin4d;
    const int n = arena.bead_count;
    const bool graphics = graphics_enabled();
    if (n <= 0) return;
    // While the 4-D scene is on display the plane is left alone, so the frame and arc behind the
    // surface do not change.
    if (graphics && draw_state.show_flags == kShowFourD) return;
    s.bead_a = ((s.bead_a % n) + n) % n;
    s.bead_b = ((s.bead_b % n) + n) % n;
    // Two distinct beads are needed to define the line the plane contains, so equal ones are moved
    // apart by one index.
    if (s.bead_a == s.bead_b) s.bead_b = (s.bead_a + 1) % n;
    if (graphics) call_display_list(1);

    const double* pa = arena.bead_pos[s.bead_a];
    const double* pb = arena.bead_pos[s.bead_b];
    Vec3 d, dn = {0, 0, 0}, perp, u = {0, 0, 0}, uxd, v = {0, 0, 0}, normal, e1, m;
    vec3_sub(d, pa, pb);
    vec3_normalize(dn, d);
    vec3_perpendicular(perp, d);
    vec3_normalize(u, perp);
    vec3_cross(uxd, u, d);
    vec3_normalize(v, uxd);
    const double phi = params.p4dspangle * M_PI / 180;
    // u and v are unit vectors at right angles to the line through the beads, so `p4dspangle`
    // swings the plane about that line: 0 degrees gives u, 90 gives v. Both beads stay on the
    // plane and do not move in the spin.
    for (int k = 0; k < 3; k++) normal[k] = std::sin(phi) * v[k] + std::cos(phi) * u[k];
    // With e2 = dn this order makes e1, e2, e3 right-handed: e1 x e2 gives back the normal.
    vec3_cross(e1, dn, normal);
    vec3_midpoint(m, pa, pb);
    vec3_copy(s.e1, e1);
    vec3_copy(s.e2, dn);
    vec3_copy(s.e3, normal);
    vec3_copy(s.spin_point, m);

    if (graphics && !channels.exhibit) {
        const double size = params.p4dw;
        sink.begin_polygon();
        sink.normal(normal);
        const double* dirs[4] = {e1, dn, e1, dn};
        const double signs[4] = {1, 1, -1, -1};
        for (int c = 0; c < 4; c++) {
            Vec3 corner;
            // The corners lie `size` from the midpoint along +e1, +e2, -e1 and -e2, so the
            // square's diagonals, not its sides, are 2 * `p4dw` long.
            for (int k = 0; k < 3; k++) corner[k] = m[k] + signs[c] * size * dirs[c][k];
            sink.vertex(corner);
        }
        sink.end_polygon();
        for (const double* dir : {static_cast<const double*>(normal), static_cast<const double*>(e1),
                                  static_cast<const double*>(dn)})
            draw_arrow(m, dir, 0.3 * size, 26, 77, 122, 45);
    }
    s.positioned = 1;
    s.respin_needed = 1;

    // The arc to spin starts on the side of the plane the bead after a lies on.
    const double* q = arena.bead_pos[arena.bead_next[s.bead_a]];
    Vec3 qm;
    vec3_sub(qm, q, m);
    // Positive means the knot leaves bead a on the normal's side, so the arc runs from a to b.
    // Otherwise the walk takes the other arc: with a = 3, b = 8 and n = 20 it goes 8, 9, ... 19,
    // 0, ... 3 in a knot numbered in order.
    if (vec3_dot(qm, normal) > 0) {
        s.start_bead = s.bead_a;
        s.end_bead = s.bead_b;
    } else {
        s.start_bead = s.bead_b;
        s.end_bead = s.bead_a;
    }
    s.loaded_from_file = 0;
    // Spreads 260 units of hue over the whole knot: 100 beads advance 2.6 per pair, and a shorter
    // arc covers a matching share.
    s.hue_step = 260.0 / n;
}

// Records the starting x, angle and beads of a drag. The plane is about to change, so a loaded
// surface is given up and a respin requested.
void spin_plane_set_beads(int mode, double x) {
    Spin4dState& s = spin4d;
    if (arena.bead_count <= 0) return;
    cull_backface(0);
    s.drag_mode = mode;
    s.drag_x = x;
    s.drag_angle = params.p4dspangle;
    s.drag_a = s.bead_a;
    s.drag_b = s.bead_b;
    s.loaded_from_file = 0;
    s.respin_needed = 1;
}

static bool begins_with(const char* word, char c) { return word && word[0] == c; }

void spin_suspend_command(const char* word0, char (*words)[kWordSize], const double* rvals,
                          int nargs) {
    Spin4dState& s = spin4d;
    const bool suspend = std::strcmp(word0, "suspend") == 0;
    if (arena.component_count == 0 && !s.loaded_from_file) return;
    if (suspend && arena.component_count != 1 && !s.loaded_from_file)
        complain("A suspended link may self intersect in 4d,\n       but proceeding anyway.");
    // Argument k (0 = the first); words not given count as 0.
    auto value = [&](int k) { return k < nargs ? rvals[k] : 0.0; };
    auto word = [&](int k) -> const char* { return k < nargs ? words[k + 1] : ""; };
    if (nargs >= 1 && abbrev_match(word(0), "tincr")) {
        if (nargs == 2) {
            s.time_scale = value(1);
            return;
        }
        const double now = elapsed_time();
        // Rates are in degrees per unit of elapsed time: a rate of 20 over 0.5 at scale 1 adds 10
        // degrees. Because the time is measured, the speed does not depend on how often the
        // command runs.
        for (int k = 0; k < 3; k++)
            s.theta[k] += value(k + 1) * M_PI / 180 * (now - s.last_tincr) * s.time_scale;
        s.last_tincr = now;
    } else if (nargs >= 1 && abbrev_match(word(0), "incr")) {
        for (int k = 0; k < 3; k++) s.theta[k] += value(k + 1) * M_PI / 180;
    } else {
        for (int k = 0; k < 3 && k < nargs; k++)
            if (!begins_with(word(k), '`')) s.theta[k] = value(k) * M_PI / 180;
        for (int k = 0; k < 3 && k < nargs; k++)
            if (begins_with(word(k), 'r')) s.theta[k] = random_real(0, 2 * M_PI);
    }
    bool drawn = false;
    for (int k = 0; k < 3; k++) {
        // Wrapped in radians first, then copied to degrees, so the sliders and the rotation agree:
        // 370 degrees becomes 10.
        s.theta[k] = fmod_positive(s.theta[k], 2 * M_PI);
        s.theta_degrees[k] = s.theta[k] * 180 / M_PI;
        if (k < nargs && begins_with(word(k), 'r')) drawn = true;
    }
    if (drawn)
        message_printf("4d rotation angles: theta0 = %.1f, theta1 = %.1f, theta2 = %.1f\n",
                       s.theta_degrees[0], s.theta_degrees[1], s.theta_degrees[2]);
    if (suspend)
        spin_segments();
    else
        spin_knot();
    if (fourd_hooks.refresh_sliders) fourd_hooks.refresh_sliders();
}

void set_curve_hue_map(const double* values, int count) {
    Spin4dState& s = spin4d;
    if (count == 0) {
        s.curve_on = 0;
        message_out("curve colour mode set to default.\n");
        return;
    }
    if (count != 4) {
        complain("!4dcurve needs four numbers: LO HI HUELO HUEHI.");
        return;
    }
    const double low = values[0], high = values[1], hue_low = values[2], hue_high = values[3];
    // Guards the division in the slope. All checks come before the first store, so a refused
    // command leaves the previous map in force.
    if (high - low == 0) {
        complain("!range must be non-zero.");
        return;
    }
    s.curve_low = low;
    s.curve_high = high;
    s.curve_hue_low = hue_low;
    s.curve_hue_high = hue_high;
    s.curve_slope = (hue_high - hue_low) / (high - low);
    s.curve_on = 1;
    message_printf("%f maps to hue of %f\n%f maps to hue of %f\n", low, hue_low, high, hue_high);
}

// ---------------------------------------------------------------------------
// The control panel's 4-D page.

static void rebuild_and_redisplay() {
    // Bit 0 suppresses both the rebuild and the redisplay; the changed parameters then wait for
    // the next explicit spin or suspend.
    if (spin4d.update_choice & 1) return;   // Noupdate
    if (spin4d.mode == 2)
        spin_knot();
    else if (spin4d.mode == 1)
        spin_segments();
    post_view_redisplay();
}

// With no arguments the command keeps the current angles, so this rebuilds the spin at the present
// orientation.
void spin_from_panel() {
    char words[1][kWordSize] = {"spin"};
    spin_suspend_command("spin", words, nullptr, 0);
}

void spin4d_update_increments() {
    // The sliders hold degrees while the rotation uses radians, so the copy must precede the
    // rebuild.
    for (int k = 0; k < 3; k++) spin4d.theta[k] = spin4d.theta_degrees[k] * M_PI / 180;
    rebuild_and_redisplay();
}

void respin_and_redisplay() { rebuild_and_redisplay(); }

void spin4d_toggle_from_panel() {
    const Spin4dState& s = spin4d;
    if (!s.movie_on) {
        execute_line(std::string("idle none"));
        return;
    }
    if (s.increment[0] == 0 && s.increment[1] == 0 && s.increment[2] == 0)
        message_out("\n\n *** Adjust the three `inc' sliders to non-zero values.\n\n");
    // Zero rates turn nothing but set `last_tincr` to now. Without this, the first idle step would
    // add all the time since the last `tincr` and the picture would jump.
    execute_line(std::string("spin tincr 0 0 0"));
    char line[160];
    snprintf(line, sizeof line, "idle \"spin tincr %f %f %f\"", s.increment[0], s.increment[1],
             s.increment[2]);
    execute_line(std::string(line));
}

// ---------------------------------------------------------------------------
// Start-up and `reset`.

static void default_axis_labels() {
    static const char* labels[4] = {"x", "y", "z", "w"};
    for (int k = 0; k < 4; k++) spin4d.axis_label[k] = labels[k];
}

void fourd_startup() {
    set_4d_projection(0, "persp", 1);
    default_axis_labels();
}

// The angles, the spin frame and the surfaces stay as they are.
void fourd_reset() {
    Spin4dState& s = spin4d;
    set_4d_draw_mode("s", "", 0);   // the surface alone
    set_4d_rotation_planes(0, 0, 3, 3);
    set_4d_rotation_planes(1, 1, 2, 3);
    set_4d_rotation_planes(2, 2, 3, 3);
    set_4d_projection(0, "persp", 1);
    default_axis_labels();
    s.movie_on = 0;
    s.time_scale = 1.0;
}
