/*
 * Builds tube surfaces along chains of beads and hands them out as quads and caps through
 * replaceable sinks, so that one builder can serve drawing and export. draw_tube loads the shared
 * `tube_mesh` from a component, then feeds points of a smooth curve to tube_emit_ring, which
 * places a copy of the profile at each point and joins it to the previous ring. Open chains get a
 * cap before and after the curve, and closed ones repeat their first two points. The builder state
 * is global, so tubes have to be built one after another.
 */
#include "render/mesh_tube.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "core/messages.h"
#include "core/parameters.h"
#include "core/util/vec3.h"
#include "model/arena.h"
#include "render/cross_sections.h"
#include "render/extras.h"

TubeSinks tube_sinks;
TubeMeshState tube_mesh;

// Replaces all seven sinks together and leaves the ring hook alone. Null is allowed: the matching
// output is skipped, and a null `normal` also saves the work of computing normals.
void tube_set_sinks(TubeComponentHook component, PrimitiveSink begin_quads,
                    PrimitiveSink begin_polygon, PrimitiveSink begin_triangles, PrimitiveSink end,
                    PointSink vertex, PointSink normal) {
    tube_sinks.component = component;
    tube_sinks.begin_quads = begin_quads;
    tube_sinks.begin_polygon = begin_polygon;
    tube_sinks.begin_triangles = begin_triangles;
    tube_sinks.end = end;
    tube_sinks.vertex = vertex;
    tube_sinks.normal = normal;
}

// While a hook is set, caps are passed to it instead of being sent as polygons or triangles.
void tube_set_ring_hook(TubeRingHook hook) { tube_sinks.ring_hook = hook; }

void tube_set_debug_hooks(void (*)(const double*, int),
                          void (*)(const double*, const double*, const double*, const double*)) {}

// The radius is 10 because tube_emit_ring scales profiles by 0.1, which makes this a unit circle.
// For m = 4 the points are (10, 0), (0, 10), (-10, 0) and (0, -10). A count of zero or less leaves
// the profile empty.
void xsection_circle_profile(std::vector<TubePoint>& profile, int m) {
    profile.clear();
    for (int k = 0; k < m; ++k) {
        double a = 2 * M_PI * k / m;
        profile.push_back({10 * std::cos(a), 10 * std::sin(a), 0});
    }
}

static void begin(PrimitiveSink s) {
    if (s) s();
}
static void put(PointSink s, const double* p) {
    if (s) s(p);
}

static void copy3(TubePoint& to, const double* from) { std::copy(from, from + 3, to.begin()); }

// Takes the path one point at a time. The first point is only remembered, the second yields a ring
// without walls, and each later one yields a ring and the quads back to the ring before it.
void tube_emit_ring(const double* q) {
    TubeMeshState& m = tube_mesh;
    if (params.verbose >= 3 && sink_state.gl_ready) print_bead_label(q, m.marker_count++);
    if (m.first_point_pending) {
        copy3(m.prev_point, q);
        copy3(m.first_point, q);
        m.first_point_pending = false;
        m.first_ring_pending = true;
        m.spare_ring_pending = true;
        m.theta = 0;
        m.smallest_step = 1e9;
        m.largest_step = -1e9;
        m.ring_calls = 1;
        return;
    }
    ++m.ring_calls;
    Vec3 t;
    // Points from the new point back to the previous one.
    vec3_sub(t, m.prev_point.data(), q);
    double length = vec3_length(t);
    // A repeated point has no direction and would cause a division by zero. It is dropped before
    // the stored ring, twist and path angle are touched, so the next point continues from the last
    // good one.
    if (length == 0) {
        if (params.Debug) message_printf("mag diff is zero!  call is %d\n", m.ring_calls);
        return;
    }
    vec3_scale(t, t, 1 / length);
    if (params.Debug > 3) {
        m.smallest_step = std::min(m.smallest_step, length);
        m.largest_step = std::max(m.largest_step, length);
    }
    Vec3 n, b;
    ring_frame(t, m.first_ring_pending, m.prev_n.data(), m.prev_b.data(), n, b);
    if (m.first_ring_pending) copy3(m.second_point, q);
    double ct = std::cos(m.theta), st = std::sin(m.theta);
    Vec3 u, v;
    // Turns the frame about the path by the twist gathered so far; the profile's x runs along `u`
    // and its y along `v`.
    for (int k = 0; k < 3; ++k) {
        u[k] = n[k] * ct - b[k] * st;
        v[k] = n[k] * st + b[k] * ct;
    }
    double r = m.radius;
    if (params.vcn != 0) {
        r *= 1 + params.vcA * std::cos(params.vcphi + params.vcn * m.path_angle);
        // The radius trace goes straight to standard output.
        printf("%d: %f %d %f  %f  %f\n", m.trace_count++, m.path_angle, params.vcn, m.path_step,
               r, params.vcn * m.path_angle);
    }
    // Without a normal slot (a writer that keeps only the points) no
    // normal is made: their square roots and divisions would cost more
    // than the rest of the ring.
    const bool normals = tube_sinks.normal != nullptr;
    for (int k = 0; k < m.n; ++k) {
        Vec3 d;
        const TubePoint& p = m.profile[k];
        for (int i = 0; i < 3; ++i) d[i] = u[i] * (0.1 * p[0]) + v[i] * (0.1 * p[1]);
        if (normals) vec3_normalize(tube.cur_normal[k].data(), d);
        for (int i = 0; i < 3; ++i) tube.cur_vertex[k][i] = q[i] + r * d[i];
    }
    // Grows after the ring is placed, so the first ring is untwisted. A twist of 100 over a step
    // of length 2 adds 100 * 2 * 0.0005 = 0.1 radians.
    m.theta += m.twist * length * 0.0005;
    if (m.first_ring_pending) {
        m.first_ring_pending = false;
    } else {
        for (int j = 0; j < m.n; ++j) {
            int j1 = (j + 1) % m.n;
            const double* cj = tube.cur_vertex[j].data();
            const double* cj1 = tube.cur_vertex[j1].data();
            const double* pj = tube.prev_vertex[j].data();
            const double* pj1 = tube.prev_vertex[j1].data();
            begin(tube_sinks.begin_quads);
            // One normal per quad, taken from two of its edges, so the sides are shaded flat.
            if (normals) {
                Vec3 e1, e2, normal;
                vec3_sub(e1, cj, cj1);
                vec3_sub(e2, pj1, cj1);
                vec3_cross(normal, e1, e2);
                vec3_normalize(normal, normal);
                tube_sinks.normal(normal);
            }
            put(tube_sinks.vertex, pj);
            put(tube_sinks.vertex, pj1);
            put(tube_sinks.vertex, cj1);
            put(tube_sinks.vertex, cj);
            begin(tube_sinks.end);
        }
    }
    // The first ring is kept because tube_end_cap needs it for the start cap, after later rings
    // have overwritten the working buffers.
    if (m.spare_ring_pending) {
        std::copy(tube.cur_vertex.begin(), tube.cur_vertex.begin() + m.n, tube.spare_ring.begin());
        m.spare_ring_pending = false;
    }
    std::copy(tube.cur_vertex.begin(), tube.cur_vertex.begin() + m.n, tube.prev_vertex.begin());
    if (normals) std::copy(tube.cur_normal.begin(), tube.cur_normal.begin() + m.n, tube.prev_normal.begin());
    if (params.verbose > 2 && sink_state.gl_ready) {
        Vec3 nb;
        vec3_cross(nb, n, b);
        draw_axes_triad(q, n, b, nb);
    }
    // The next call measures its direction from this point and passes this frame to ring_frame.
    copy3(m.prev_point, q);
    copy3(m.prev_n, n);
    copy3(m.prev_b, b);
    m.path_angle += m.path_step;
}

static const double* bead(int b) { return arena.bead_pos[b]; }

// Runs rings over the half segment between an end bead and the midpoint to its neighbour, then
// closes the end. `which` is 0 for the start and 1 for the end; `direction` points out of the tube
// in both cases.
void tube_end_cap(int which, const std::vector<uint32_t>& triangles) {
    TubeMeshState& m = tube_mesh;
    int h = m.ncur < 4 ? 2 : m.ncur / 2;
    Vec3 d, direction, mid;
    if (which == 1) {
        int last = m.last_bead;
        vec3_midpoint(mid, bead(last), bead(arena.bead_prev[last]));
        vec3_sub(d, bead(last), mid);
        vec3_scale(d, d, 1.0 / h);
        vec3_copy(direction, d);
        for (int i = 0; i <= h; ++i) {
            Vec3 q;
            for (int k = 0; k < 3; ++k) q[k] = mid[k] + i * d[k];
            tube_emit_ring(q);
        }
        std::copy(tube.cur_vertex.begin(), tube.cur_vertex.begin() + m.n, tube.saved_ring.begin());
        if (params.Debug >= 4) message_printf("End Endcap %f\n", tube.saved_ring[0][2]);
    } else {
        int first = m.first_bead;
        vec3_midpoint(mid, bead(first), bead(arena.bead_next[first]));
        vec3_sub(d, mid, bead(first));
        vec3_scale(d, d, 1.0 / h);
        vec3_negate(direction, d);
        // Starts one step outside the bead, since the first point only supplies a direction. With
        // h = 2 the points are first - d, first and first + d. The ring at i = 1 lies on the bead
        // itself and becomes the cap; the curve takes over at the midpoint, first + 2d.
        for (int i = 0; i <= h; ++i) {
            Vec3 q;
            for (int k = 0; k < 3; ++k) q[k] = bead(first)[k] + (i - 1) * d[k];
            tube_emit_ring(q);
            if (i == 1) {
                std::copy(tube.spare_ring.begin(), tube.spare_ring.begin() + m.n,
                          tube.saved_ring.begin());
                if (params.Debug >= 4) message_printf("Begin Endcap %f\n", tube.saved_ring[0][2]);
            }
        }
    }
    // Fewer than three points enclose no area to close.
    if (m.n < 3) return;
    Vec3 normal;
    vec3_normalize(normal, direction);
    put(tube_sinks.normal, normal);
    if (tube_sinks.ring_hook) {
        if (which == 0) {
            // The exporter writes the start cap from the ring it is given and
            // numbers the end cap's vertices itself.
            static std::vector<TubePoint> ring;
            ring.assign(tube.saved_ring.begin(), tube.saved_ring.begin() + m.n);
            tube_sinks.ring_hook(triangles, ring);
        }
        return;
    }
    if (triangles.empty()) {
        begin(tube_sinks.begin_polygon);
        // The start cap runs through the ring backwards, so that both caps have their front side
        // facing outwards.
        for (int j = 0; j < m.n; ++j)
            put(tube_sinks.vertex, tube.saved_ring[which == 1 ? j : m.n - 1 - j].data());
        begin(tube_sinks.end);
        return;
    }
    if (!tube_sinks.begin_triangles) return;
    tube_sinks.begin_triangles();
    size_t count = triangles.size();
    for (size_t i = 0; i < count; ++i) {
        // Reading the whole list backwards reverses the winding of each triangle: 0 1 2, 3 4 5 is
        // sent as 5 4 3, 2 1 0.
        uint32_t index = triangles[which == 1 ? i : count - 1 - i];
        if (index < static_cast<uint32_t>(m.n)) put(tube_sinks.vertex, tube.saved_ring[index].data());
    }
    begin(tube_sinks.end);
}

// The component's profile into the builder: its named cross section, or the
// circle when it names none, the table lacks the name, or the profile holds
// more points than the ring buffers (their size can have been lowered since
// the profile was installed).
static void choose_profile(const ComponentRecord& rec) {
    TubeMeshState& m = tube_mesh;
    const std::vector<TubePoint>* points = nullptr;
    const std::vector<uint32_t>* triangles = nullptr;
    int capacity = max_segment_count();
    if (rec.xsect_name[0] && xsection_find(rec.xsect_name, &points, &triangles) &&
        static_cast<int>(points->size()) <= capacity) {
        m.profile.assign(points->begin(), points->end());
        m.triangles.assign(triangles->begin(), triangles->end());
    } else {
        // A segment count below 2 falls back to the general setting. The triangles are cleared
        // because a circle is convex and can be capped as one polygon.
        int count = rec.nseg >= 2 ? rec.nseg : params.nsegments;
        xsection_circle_profile(m.profile, std::min(count, capacity));
        m.triangles.clear();
    }
    m.n = static_cast<int>(m.profile.size());
}

void draw_tube(const ComponentRecord& rec) {
    TubeMeshState& m = tube_mesh;
    if (rec.flags & kComponentHidden) return;
    // Comes before any ring is made, since the rings are written into these buffers by index.
    ensure_tube_buffers();
    if (params.Debug >= 4) message_out("\ndraw\n");
    m.radius = rec.cyl_radius != 0 ? rec.cyl_radius : params.sradius;
    choose_profile(rec);
    m.first_bead = rec.first;
    m.last_bead = rec.last;
    m.twist = rec.twist;
    m.ncur = rec.ncur >= 1 ? rec.ncur : params.ncurve;
    // Made even so that the caps, which use half the count, step exactly as far as a halved count
    // allows: 7 becomes 8 and gives 4 cap steps.
    if (m.ncur % 2) ++m.ncur;
    if (tube_sinks.component) tube_sinks.component(rec);
    if (params.Debug >= 6 && (m.ncur != m.last_ncur || m.n != m.last_n)) {
        message_printf("end cap triangle count is %d\n", static_cast<int>(m.triangles.size()));
        message_printf("ncur = %d, nseg = %d\n", m.ncur, m.n);
    }
    m.last_ncur = m.ncur;
    m.last_n = m.n;
    // Makes the next emitted point start a new tube instead of joining the previous component.
    m.first_point_pending = true;
    m.marker_count = 0;
    if (m.n < 1) return;
    // The path-angle step follows `ncurve`, not the component's own count.
    // It is set before the start cap too, so that no angle of the previous
    // component reaches the cap's rings.
    int ncurve = params.ncurve < 1 ? 1 : params.ncurve;
    m.path_step = 2 * M_PI / ((rec.last - rec.first + 1) * static_cast<double>(ncurve));
    m.path_angle = 0;
    int from = rec.first, to = rec.last;
    if (!rec.closed) {
        tube_end_cap(0, m.triangles);
        ++from;
        --to;
    }
    // The start cap's rings have advanced the angle, so it is set back to begin the curve at zero.
    m.path_angle = 0;
    double w = params.bezcpp, dt = 1.0 / m.ncur;
    for (int b = from; b <= to; ++b) {
        quad.bead = b;
        const double* p = bead(b);
        const double* prev = bead(arena.bead_prev[b]);
        const double* next = bead(arena.bead_next[b]);
        Vec3 a, bb, c, d;
        // Each bead gets a cubic from the midpoint before it to the midpoint after it.
        // Neighbouring pieces share a midpoint and a tangent line there, so they join smoothly. A
        // weight of 1 puts both inner control points on the bead; 0 gives a straight line between
        // the midpoints.
        for (int k = 0; k < 3; ++k) {
            a[k] = (prev[k] + p[k]) / 2;
            d[k] = (p[k] + next[k]) / 2;
            bb[k] = w * p[k] + (1 - w) * a[k];
            c[k] = w * p[k] + (1 - w) * d[k];
        }
        double t = 0;
        // t = 1 is left out because it is the next piece's t = 0. With ncur = 4 the values are 0,
        // 0.25, 0.5 and 0.75.
        for (int i = 0; i < m.ncur; ++i, t += dt) {
            double s = 1 - t;
            Vec3 q;
            for (int k = 0; k < 3; ++k)
                q[k] = s * s * s * a[k] + 3 * t * s * s * bb[k] + 3 * t * t * s * c[k] +
                       t * t * t * d[k];
            tube_emit_ring(q);
        }
    }
    if (rec.closed) {
        // Copies: emitting moves the builder's own points on.
        TubePoint first = m.first_point, second = m.second_point;
        // The first point never got a ring of its own, and the first ring stood at the second
        // point. Sending both again adds the missing ring and closes the wall.
        tube_emit_ring(first.data());
        tube_emit_ring(second.data());
    } else {
        tube_end_cap(1, m.triangles);
    }
    if (params.Debug >= 4)
        message_printf("Y magDiff in (%f, %f) for ncur = %d, nseg = %d\nend of draw %d\n",
                       m.smallest_step, m.largest_step, m.ncur, m.n, m.ring_calls);
}
