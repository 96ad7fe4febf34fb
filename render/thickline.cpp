/*
 * Draws a line through given points as a round tube of quads, sent through the geometry sink.
 * thickline_begin sets the cross-section and starts a line; the first point added is only stored,
 * and each later one builds a ring and joins it to the ring before. All state lives in
 * `thick_line`, so only one line can be in progress at a time.
 */
#include "render/thickline.h"

#include <cmath>
#include <cstdio>
#include <new>

#include "core/util/vec3.h"
#include "render/geometry_sink.h"

ThickLineState thick_line;

void thickline_begin(int sides, double radius) {
    ThickLineState& s = thick_line;
    // Set before the early return below, so a new line starts even when the tables are reused.
    s.starting = true;
    // The number of sides is held between 5 and 40: 3 becomes 5 and 60 becomes 40.
    int n = sides < 5 ? 5 : sides > 40 ? 40 : sides;
    if (n != sides) fprintf(stderr, "Number of segments set to %d.\n", n);
    if (n == s.sides && radius == s.radius) return;
    try {
        for (auto* ring : {&s.prev_vertex, &s.prev_normal, &s.cur_vertex, &s.cur_normal})
            ring->assign(n, TubePoint{});
    } catch (const std::bad_alloc&) {
        fputs("Error allocating memory.\n", stderr);
        return;
    }
    s.sides = n;
    s.radius = radius;
    for (int j = 0; j <= n; ++j) {
        // The tables already include the radius: with 8 sides and radius 0.5, j = 2 gives (0,
        // 0.5).
        double a = j * 2 * M_PI / n;
        s.cos_r[j] = radius * std::cos(a);
        s.sin_r[j] = radius * std::sin(a);
    }
}

static void copy3(TubePoint& to, const double* from) {
    for (int k = 0; k < 3; ++k) to[k] = from[k];
}

// N and B should be perpendicular unit vectors, or the ring is not a circle.
static void build_ring(std::vector<TubePoint>& vertex, std::vector<TubePoint>& normal,
                       const double* centre, const double* n, const double* b) {
    const ThickLineState& s = thick_line;
    for (int j = 0; j < s.sides; ++j) {
        Vec3 d;
        for (int k = 0; k < 3; ++k) d[k] = n[k] * s.cos_r[j] + b[k] * s.sin_r[j];
        vec3_normalize(normal[j].data(), d);
        for (int k = 0; k < 3; ++k) vertex[j][k] = centre[k] + d[k];
    }
}

void thickline_add_point(const double* p) {
    ThickLineState& s = thick_line;
    if (s.sides < 5 || static_cast<int>(s.cur_vertex.size()) < s.sides) return;
    if (s.starting) {
        copy3(s.prev_point, p);
        s.first_ring = true;
        s.starting = false;
        return;
    }
    Vec3 t, n, b;
    vec3_sub(t, s.prev_point.data(), p);
    vec3_normalize(t, t);
    ring_frame(t, s.first_ring, s.prev_n.data(), s.prev_b.data(), n, b);
    if (s.first_ring) {
        s.first_ring = false;
        copy3(s.first_n, n);
        copy3(s.first_b, b);
        copy3(s.first_point, p);
        // The first ring has to wait for the second point, which gives the direction, and shares
        // its frame.
        build_ring(s.prev_vertex, s.prev_normal, s.prev_point.data(), n, b);
    }
    build_ring(s.cur_vertex, s.cur_normal, p, n, b);
    for (int j = 0; j < s.sides; ++j) {
        // Joins the last side to the first: with 8 sides, 7 is followed by 0.
        int j1 = (j + 1) % s.sides;
        const TubePoint* corners[4] = {&s.prev_vertex[j], &s.prev_vertex[j1], &s.cur_vertex[j1],
                                       &s.cur_vertex[j]};
        const TubePoint* normals[4] = {&s.prev_normal[j], &s.prev_normal[j1], &s.cur_normal[j1],
                                       &s.cur_normal[j]};
        for (int i = 0; i < 4; ++i)
            for (int k = 0; k < 3; ++k) {
                quad.corner[i][k] = (*corners[i])[k];
                quad.normal[i][k] = (*normals[i])[k];
            }
        // Through the sink's slots, but not counted as a quad of the knot.
        sink.begin_quad();
        for (int i = 0; i < 4; ++i) {
            sink.normal(quad.normal[i]);
            sink.vertex(quad.corner[i]);
        }
        sink.end_quad();
    }
    // The new ring becomes the previous one without copying; the next point overwrites the other
    // buffers.
    s.prev_vertex.swap(s.cur_vertex);
    s.prev_normal.swap(s.cur_normal);
    copy3(s.prev_point, p);
    copy3(s.prev_n, n);
    copy3(s.prev_b, b);
}
