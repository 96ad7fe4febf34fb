/*
 * Turns bead positions into a tube: a bead piece samples a cubic curve and hands the samples to
 * one of two emitters, which build rings of vertices around the path and join neighbouring rings
 * with quads. The standard emitter carries its frame from ring to ring; the Frenet one takes it
 * from the bend of the path. Both keep rings, radius and frames in the shared `tube`, so one path
 * must be finished before another starts. A standard piece begins with tube_path_restart(1) and,
 * when closed, ends with close_smooth_tube; a Frenet path begins with tube_path_reset.
 */
#include "render/tube.h"

#include <algorithm>
#include <cmath>

#include "core/messages.h"
#include "core/parameters.h"
#include "core/util/vec3.h"
#include "model/arena.h"
#include "render/geometry_sink.h"
#include "render/materials.h"
#include "render/radius_program.h"

SmoothTubeState tube;

// A bead's own colour goes into the tube material, as a component's does.
static void apply_tube_material(const double* rgb) {
    set_material_simple("smoothtubes", 4, rgb[0], rgb[1], rgb[2]);
}

TubeHooks tube_hooks{.radius_program = radfunction_run,
                     .bead_colour = radfunction_bead_colour,
                     .apply_tube_colour = apply_tube_material};

static int nseg_limit_calls = 0;

void ensure_tube_buffers() {
    if (tube.max_nseg == 0) set_max_nseg(40);
}

// Fills the unit circle for the present ring size. With n = 4 the entries stand at 0, 90, 180, 270
// and 360 degrees; the last repeats the first and needs the one extra place in the buffers.
void tube_circle_tables() {
    ensure_tube_buffers();
    // The ring size never exceeds what the buffers hold, whatever
    // `nsegments` says: the emitters loop over `segments`, not the parameter.
    int n = std::clamp(params.nsegments, 2, tube.max_nseg);
    tube.segments = n;
    for (int j = 0; j <= n; ++j) {
        tube.cos_table[j] = std::cos(j * 2 * M_PI / n);
        tube.sin_table[j] = std::sin(j * 2 * M_PI / n);
    }
}

void set_max_nseg(int n) {
    if (n < 3) {
        complainf_int("!the value of %d is unacceptable", n);
        return;
    }
    // The limit must be stored before tube_circle_tables runs below: with max_nseg still 0,
    // ensure_tube_buffers would call back into this function without end.
    tube.max_nseg = n;
    params.nsegments = std::max(2, std::min(params.nsegments, n));
    size_t size = static_cast<size_t>(n) + 1;
    tube.cos_table.assign(size, 0.0);
    tube.sin_table.assign(size, 0.0);
    for (auto* ring : {&tube.prev_vertex, &tube.cur_vertex, &tube.cur_normal, &tube.prev_normal,
                       &tube.saved_ring, &tube.spare_ring})
        ring->assign(size, TubePoint{});
    tube_circle_tables();
    tube.synced_nsegments = tube.synced_ncurve = -1;
    if (nseg_limit_calls++ > 0) message_printf("maximum allowable value for nseg set to %d\n", n);
}

void set_max_ncur(int n) {
    if (n < 1) return;
    tube.max_ncur = n;
    message_printf("maximum allowable value for ncur set to %d\n", n);
}

int max_curve_count() { return tube.max_ncur; }

int max_segment_count() {
    ensure_tube_buffers();
    return tube.max_nseg;
}

// Returns normally, so a caller still has to leave its own work after raising the panic.
void graphics_panic() {
    params.Drawing = 0;
    if (tube_hooks.stop_relaxation) tube_hooks.stop_relaxation();
    tube.graphics_panic = 1;
    complain("Graphics PANIC!  Setting parameter `Draw' to `off'.");
}

void tube_path_restart(int flag) { tube.first_point = flag; }

// On a straight path the frame stays put: with t = (0,0,1) and prev_b = (0,-1,0), n = t x prev_b =
// (1,0,0) and b = n x t = (0,-1,0) again.
void ring_frame(const double* t, bool first, const double* prev_n, const double* prev_b, double* n,
                double* b) {
    Vec3 m;
    if (first) {
        vec3_perpendicular(m, t);
        vec3_normalize(n, m);
    } else {
        vec3_cross(m, t, prev_b);
        vec3_copy(n, prev_n);
        vec3_normalize(n, m);
    }
    vec3_cross(b, n, t);
}

// One bead's curve runs between the midpoints on either side of it, and `bezcpp` pulls the inner
// control points from those midpoints towards the bead. With prev, p, next = 0, 2, 6 and w = 0.5,
// a = 1, b = 1.5, c = 3 and d = 4. Neighbouring pieces share a midpoint and, for w above 0, the
// direction through it, so they join without a corner.
static void bezier_piece(const double* p, const double* prev, const double* next,
                         void (*add)(const double*)) {
    double w = params.bezcpp;
    Vec3 a, b, c, d;
    for (int k = 0; k < 3; ++k) {
        a[k] = (prev[k] + p[k]) / 2;
        d[k] = (p[k] + next[k]) / 2;
        b[k] = a[k] + w * (p[k] - a[k]);   // w p + (1 - w) a
        c[k] = d[k] + w * (p[k] - d[k]);
    }
    int steps = params.ncurve < 1 ? 1 : params.ncurve;
    double t = 0, dt = 1.0 / steps;
    // De Casteljau's steps in the form x + t (y - x), so that coinciding
    // control points give exactly that point and its repeats are dropped.
    auto between = [](double x, double y, double t) { return x + t * (y - x); };
    // Stops one step short of t = 1, since that point is the next bead's first sample; four steps
    // give t = 0, 0.25, 0.5 and 0.75.
    for (int i = 0; i < steps; ++i, t += dt) {
        Vec3 q;
        for (int k = 0; k < 3; ++k) {
            double ab = between(a[k], b[k], t), bc = between(b[k], c[k], t),
                   cd = between(c[k], d[k], t);
            q[k] = between(between(ab, bc, t), between(bc, cd, t), t);
        }
        add(q);
    }
}

void smooth_tube_bead_piece(const double* p, const double* prev, const double* next) {
    bezier_piece(p, prev, next, tube_add_path_point);
}

void smooth_tube_bead_piece_frenet(const double* p, const double* prev, const double* next) {
    bezier_piece(p, prev, next, tube_add_path_point_frenet);
}

// The radius program has the first say; without one, vcn = 0 gives a plain tube and other values a
// wave whose phase moves with HVB. With sradius 0.5 and vcA 0.2 the radius swings between 0.4 and
// 0.6. Must run before build_ring, which reads tube.radius.
static void ring_radius() {
    double r = 0;
    if (tube_hooks.radius_program && tube_hooks.radius_program(&r)) {
        tube.radius = r;
    } else if (params.vcn == 0) {
        tube.radius = params.sradius;
    } else {
        tube.radius = params.sradius * (1 + params.vcA * std::cos(params.vcn * params.HVB + params.vcphi));
    }
    // The bead is remembered even if it has no colour, so the hook is asked once per change of
    // bead, not at every sample.
    if (tube_hooks.bead_colour && quad.bead != tube.last_bead_coloured) {
        const double* rgb = tube_hooks.bead_colour(quad.bead);
        if (rgb && rgb[0] > -0.5 && tube_hooks.apply_tube_colour) tube_hooks.apply_tube_colour(rgb);
        tube.last_bead_coloured = quad.bead;
    }
}

// Whether the quads' normals are read. The STL writer keeps only the
// corners of the quads it captures: for it the rings' normals, a square
// root and a division each, are neither made nor copied into the quads,
// which carry the last ones made.
static bool ring_normals_wanted() {
    return !(sink.normal == sink_noop && sink.end_quad == sink_state.callbacks.stl_facet_sink);
}

// Ring of the tube's current size at centre q with frame (n, b), into the
// current-ring buffers.
static void build_ring(const double* q, const double* n, const double* b, bool twisted,
                       double theta0) {
    int segments = tube.segments;
    double step = 2 * M_PI / segments;
    const bool normals = ring_normals_wanted();
    for (int j = 0; j < segments; ++j) {
        double c, s;
        if (twisted) {
            c = std::cos(theta0 + j * step);
            s = std::sin(theta0 + j * step);
        } else {
            c = tube.cos_table[j];
            s = tube.sin_table[j];
        }
        Vec3 d;
        for (int k = 0; k < 3; ++k) d[k] = n[k] * c + b[k] * s;
        if (normals) vec3_normalize(tube.cur_normal[j].data(), d);
        // Uses d, not the stored normal, so the positions are the same whether or not normals are
        // made.
        for (int k = 0; k < 3; ++k) tube.cur_vertex[j][k] = q[k] + tube.radius * d[k];
    }
}

// Band between the previous ring (shifted by offset) and the current ring.
static void emit_band(int offset) {
    int n = tube.segments;
    const bool normals = ring_normals_wanted();
    // The offset turns the previous ring against the current one. With n = 6 and offset 2, j = 5
    // joins current points 5 and 0 to previous points 1 and 2.
    for (int j = 0; j < n; ++j) {
        int j1 = (j + 1) % n;
        int a = (j + offset) % n;
        int b = (a + 1) % n;
        for (int k = 0; k < 3; ++k) {
            quad.corner[0][k] = tube.prev_vertex[a][k];
            quad.corner[1][k] = tube.prev_vertex[b][k];
            quad.corner[2][k] = tube.cur_vertex[j1][k];
            quad.corner[3][k] = tube.cur_vertex[j][k];
        }
        if (normals)
            for (int k = 0; k < 3; ++k) {
                quad.normal[0][k] = tube.prev_normal[a][k];
                quad.normal[1][k] = tube.prev_normal[b][k];
                quad.normal[2][k] = tube.cur_normal[j1][k];
                quad.normal[3][k] = tube.cur_normal[j][k];
            }
        emit_quad();
    }
}

static void current_ring_to_previous() {
    int n = tube.segments;
    std::copy(tube.cur_vertex.begin(), tube.cur_vertex.begin() + n, tube.prev_vertex.begin());
    std::copy(tube.cur_normal.begin(), tube.cur_normal.begin() + n, tube.prev_normal.begin());
}

static void copy3(TubePoint& to, const double* from) { std::copy(from, from + 3, to.begin()); }

// A ring needs a tangent, which comes from the step between two points, so the first ring stands
// at the second distinct point and close_smooth_tube fills the gap at the start. Bands go out from
// the second ring on.
void tube_add_path_point(const double* q) {
    if (tube.segments < 2) tube_circle_tables();
    ring_radius();
    if (tube.first_point) {
        tube.first_point = 0;
        copy3(tube.prev_point, q);
        copy3(tube.piece_start, q);
        tube.first_ring_pending = true;
        tube.rings_in_piece = 0;
        tube.twist_mode = params.twist != 0;
        tube.ring_angle = 0;
        tube.angle_step = 2 * M_PI / tube.segments;
        return;
    }
    Vec3 t;
    vec3_sub(t, tube.prev_point.data(), q);
    double length = vec3_length(t);
    // A repeated point has no tangent. It is dropped with prev_point unchanged, so the next
    // distinct point is measured from the last one kept.
    if (length == 0) {
        if (params.PanicAllow) {
            assert_fail("Null vector along path.", __LINE__, "stuff");
            graphics_panic();
        }
        return;
    }
    vec3_scale(t, t, 1 / length);
    Vec3 n, b;
    ring_frame(t, tube.first_ring_pending, tube.prev_n.data(), tube.prev_b.data(), n, b);
    if (tube.first_ring_pending) {
        copy3(tube.first_n, n);
        copy3(tube.first_b, b);
        copy3(tube.first_centre, q);
    }
    // The angle is read before it grows, so the first ring is unturned, as the closing ring
    // expects. `twist` counts thousandths of a radian: 50 turns each ring 0.05 further than the
    // last.
    double theta0 = tube.ring_angle;
    tube.ring_angle += params.twist / 1000;
    build_ring(q, n, b, tube.twist_mode, theta0);
    ++tube.rings_in_piece;
    if (tube.first_ring_pending)
        tube.first_ring_pending = false;
    else
        emit_band(0);
    current_ring_to_previous();
    copy3(tube.prev_point, q);
    copy3(tube.prev_n, n);
    copy3(tube.prev_b, b);
    params.HVB += params.HVC;
}

// Closes the loop in two steps: a ring back at the start point, then the first ring rebuilt from
// its saved centre and frame. The carried frame need not come back to where it began, so the last
// band may be shifted by k points. first_point is not raised here; the next piece needs its own
// tube_path_restart.
void close_smooth_tube() {
    // A piece whose points all coincided has no first ring to close onto;
    // the frame and rings left from the previous piece must not be joined.
    if (tube.segments < 2 || tube.rings_in_piece == 0) return;
    Vec3 start;
    vec3_copy(start, tube.piece_start.data());
    tube_add_path_point(start);
    ring_radius();
    build_ring(tube.first_centre.data(), tube.first_n.data(), tube.first_b.data(), false, 0);
    int n = tube.segments;
    int k = 0;
    double best = vec3_distance2(tube.cur_vertex[0].data(), tube.prev_vertex[0].data());
    // Finds the previous ring's point nearest to point 0 of the first ring; with `match` set the
    // rings are joined index to index.
    if (!params.match) {
        for (int j = 1; j < n; ++j) {
            double d = vec3_distance2(tube.cur_vertex[0].data(), tube.prev_vertex[j].data());
            if (d < best) {
                best = d;
                k = j;
            }
        }
    }
    tube.closing_offset = k;
    // The measuring point wraps into the ring, so no setting of `twalign`
    // reaches past it.
    int m = params.atw ? ((params.twalign % n) + n) % n : k;
    int c = quad.component;
    int beads = (c >= 0 && c < arena.component_count)
                    ? arena.components[c].last - arena.components[c].first + 1
                    : 0;
    double rings = static_cast<double>(beads) * params.ncurve;
    // Spreads the angle left between the two rings over the loop, in the units of `twist`: 0.6
    // radians over 10 beads of 6 samples gives 0.6 * 1000 / 60 = 10. With no rings to divide by,
    // the earlier results stay.
    if (rings != 0) {
        Vec3 u, v, w, uv;
        vec3_sub(u, tube.cur_vertex[0].data(), tube.first_centre.data());
        vec3_normalize(u, u);
        vec3_sub(v, tube.prev_vertex[m].data(), tube.piece_start.data());
        vec3_normalize(v, v);
        vec3_sub(w, tube.first_centre.data(), tube.piece_start.data());
        // Rounding can carry the dot product of two unit vectors just past 1, where acos gives
        // NaN.
        double cosine = std::clamp(vec3_dot(u, v), -1.0, 1.0);
        double angle = std::acos(cosine) * 1000 / rings;
        params.best_twist = angle;
        vec3_cross(uv, u, v);
        params.test_twist = vec3_dot(uv, w) < 0 ? angle : -angle;
    }
    emit_band(k);
}

void tube_path_reset(int rings) {
    tube.ring_budget = rings;
    tube.warm_up = 3;
    tube.last_point = TubePoint{};
    tube.second_last_point = TubePoint{};
}

static void frenet_null(const char* what) {
    if (!params.PanicAllow) return;
    assert_fail(what, __LINE__, "stuff");
    graphics_panic();
}

void tube_add_path_point_frenet(const double* q) {
    if (tube.segments < 2) tube_circle_tables();
    bool warming = tube.warm_up > 0;
    if (warming) {
        --tube.warm_up;
        if (tube.warm_up != 1) {
            tube.second_last_point = tube.last_point;
            copy3(tube.last_point, q);
            return;
        }
    } else {
        // Once the budget is used up, further points are ignored until tube_path_reset grants
        // more.
        if (tube.ring_budget < 1) return;
        --tube.ring_budget;
    }
    Vec3 t, l;
    vec3_sub(t, q, tube.last_point.data());
    vec3_sub(l, tube.last_point.data(), tube.second_last_point.data());
    if (vec3_length(t) == 0) {
        frenet_null("Null vector along path (tangent).");
    } else {
        vec3_normalize(t, t);
    }
    if (vec3_length(l) == 0) {
        frenet_null("Null vector along path (last_tangent).");
        if (params.PanicAllow) {
            print_vec3_plain("   loc ", q);
            print_vec3_plain("   last_loc ", tube.last_point.data());
            print_vec3_plain("   second_last_loc ", tube.second_last_point.data());
            message_out("\n");
            print_vec3_plain("   tangent ", t);
            print_vec3_plain("   last_tangent ", l);
        }
    } else {
        vec3_normalize(l, l);
    }
    Vec3 u, b, n;
    // The change of unit tangent points to the inside of the bend. From l = (1,0,0) to t =
    // (0,1,0), u lies along (-1,1,0), which gives b = (0,0,1) and n = (-1,0,0), square to t.
    vec3_sub(u, t, l);
    if (vec3_length(u) == 0) frenet_null("Null vector along path (u).");
    vec3_normalize(u, u);
    vec3_cross(b, t, u);
    vec3_normalize(b, b);
    vec3_cross(n, b, t);
    tube.second_last_point = tube.last_point;
    copy3(tube.last_point, q);
    // The radius program, the wave and the bead colours play no part in this emitter.
    tube.radius = params.sradius;
    build_ring(q, n, b, false, 0);
    if (!warming) emit_band(0);
    current_ring_to_previous();
}
