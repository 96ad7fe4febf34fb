// A geometry sink that records every call, and knots built straight into
// the arena, for the drawing tests. No graphics context is ever made.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "core/parameters.h"
#include "app/registrars.h"
#include "core/registry.h"
#include "model/arena.h"
#include "render/draw.h"
#include "render/geometry_sink.h"
#include "render/tube.h"

// In a namespace of their own: other test fixtures of the same test program
// define helpers of the same names with other bodies.
namespace drawing_test {

struct RecordedQuad {
    std::array<std::array<double, 3>, 4> corner;   // in the order the vertex slot saw them
    std::array<std::array<double, 3>, 4> normal;
    int component, bead;
};

struct Recorder {
    std::vector<RecordedQuad> quads;
    std::vector<std::string> calls;   // other primitives, by slot name
    RecordedQuad current{};
    int corners_seen = 0, normals_seen = 0;
    int vertex_calls = 0;
};
inline Recorder recorder;

inline void rec_begin_quad() {
    recorder.current = RecordedQuad{};
    recorder.corners_seen = recorder.normals_seen = 0;
}
inline void rec_end_quad() {
    EXPECT_EQ(recorder.corners_seen, 4);
    EXPECT_EQ(recorder.normals_seen, 4);
    recorder.current.component = quad.component;
    recorder.current.bead = quad.bead;
    recorder.quads.push_back(recorder.current);
}
inline void rec_vertex(const double* p) {
    ++recorder.vertex_calls;
    if (recorder.corners_seen < 4)
        for (int k = 0; k < 3; ++k) recorder.current.corner[recorder.corners_seen][k] = p[k];
    ++recorder.corners_seen;
}
inline void rec_normal(const double* n) {
    if (recorder.normals_seen < 4)
        for (int k = 0; k < 3; ++k) recorder.current.normal[recorder.normals_seen][k] = n[k];
    ++recorder.normals_seen;
}
inline void rec_begin_strip() { recorder.calls.push_back("begin strip"); }
inline void rec_end_strip() { recorder.calls.push_back("end strip"); }
inline void rec_begin_loop() { recorder.calls.push_back("begin loop"); }
inline void rec_end_loop() { recorder.calls.push_back("end loop"); }
inline void rec_begin_polygon() { recorder.calls.push_back("begin polygon"); }
inline void rec_end_polygon() { recorder.calls.push_back("end polygon"); }

inline void install_recorder() {
    recorder = Recorder{};
    sink.begin_quad = rec_begin_quad;
    sink.end_quad = rec_end_quad;
    sink.vertex = rec_vertex;
    sink.normal = rec_normal;
    sink.begin_line_strip = rec_begin_strip;
    sink.end_line_strip = rec_end_strip;
    sink.begin_line_loop = rec_begin_loop;
    sink.end_line_loop = rec_end_loop;
    sink.begin_polygon = rec_begin_polygon;
    sink.end_polygon = rec_end_polygon;
}

using P3 = std::array<double, 3>;

// Empties the arena (start-up size) and puts the parameters and drawing
// state at their defaults.
inline void fresh_drawing() {
    if (!find_command("mode")) init_commands();
    param_set_defaults();
    if (arena.bead_capacity < kStartBeads) allocate_beads(kStartBeads, 1);
    if (arena.component_capacity < kStartComponents + 2) allocate_components(kStartComponents, 1);
    arena.bead_count = 0;
    arena.component_count = 0;
    arena.per_component_radius = arena.per_component_resolution = false;
    draw_state = DrawState{};
    sink_state.exporter_gate = 1;
    sink_state.broken = 0;
    sink_state.name[0] = 0;
    sink = default_sink;
    set_max_nseg(40);
    tube.synced_nsegments = tube.synced_ncurve = -1;
    install_recorder();
}

inline void add_component(const std::vector<P3>& points, bool closed) {
    ComponentRecord& r = arena.components[arena.component_count];
    r = ComponentRecord{};
    r.first = arena.bead_count;
    r.closed = closed;
    for (const P3& p : points) {
        for (int k = 0; k < 3; ++k) arena.bead_pos[arena.bead_count][k] = p[k];
        ++arena.bead_count;
    }
    r.last = arena.bead_count - 1;
    ++arena.component_count;
    relink_component(arena.component_count - 1);
}

// n beads on a circle of radius R in the plane z = z0.
inline std::vector<P3> circle_points(int n, double R = 5, double z0 = 0) {
    std::vector<P3> points;
    for (int i = 0; i < n; ++i) {
        double t = 2 * M_PI * i / n;
        points.push_back({R * std::cos(t), R * std::sin(t), z0});
    }
    return points;
}

// n beads along a (2, 3) torus knot: non-planar, so its tube frame twists.
inline std::vector<P3> trefoil_points(int n) {
    std::vector<P3> points;
    for (int i = 0; i < n; ++i) {
        double t = 2 * M_PI * i / n;
        double r = 4 + 1.5 * std::cos(3 * t);
        points.push_back({r * std::cos(2 * t), r * std::sin(2 * t), 1.5 * std::sin(3 * t)});
    }
    return points;
}

inline double distance(const std::array<double, 3>& a, const std::array<double, 3>& b) {
    double s = 0;
    for (int k = 0; k < 3; ++k) s += (a[k] - b[k]) * (a[k] - b[k]);
    return std::sqrt(s);
}

}  // namespace drawing_test
