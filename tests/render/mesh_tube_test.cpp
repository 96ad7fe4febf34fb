// Mesh tubes through recording tube sinks, cross sections, thick polylines
// and the subdivided icosahedron. No graphics context is made.
#include "render/mesh_tube.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "core/messages.h"
#include "core/util/vec3.h"
#include "recording_sink.h"
#include "render/cross_sections.h"
#include "render/extras.h"
#include "render/thickline.h"

using namespace drawing_test;

namespace {

// What the tube sinks saw: each quad with its one normal, every cap
// polygon and triangle list with its normal.
struct MeshRecord {
    struct Face {
        std::string kind;            // "quads", "polygon" or "triangles"
        P3 normal{};
        std::vector<P3> vertices;
    };
    std::vector<Face> faces;
    P3 pending_normal{};
    bool open = false;
    int begins = 0, ends = 0, components = 0, ring_hook_calls = 0;
    std::vector<uint32_t> hook_triangles;
    size_t hook_ring_size = 0;
};
MeshRecord mesh;

void open_face(const char* kind) {
    ++mesh.begins;
    EXPECT_FALSE(mesh.open) << "begin inside a face";
    mesh.open = true;
    mesh.faces.push_back({kind, mesh.pending_normal, {}});
}
void m_begin_quads() { open_face("quads"); }
void m_begin_polygon() { open_face("polygon"); }
void m_begin_triangles() { open_face("triangles"); }
void m_end() {
    ++mesh.ends;
    mesh.open = false;
}
void m_vertex(const double* p) {
    ASSERT_TRUE(mesh.open);
    mesh.faces.back().vertices.push_back({p[0], p[1], p[2]});
}
void m_normal(const double* n) {
    mesh.pending_normal = {n[0], n[1], n[2]};
    if (mesh.open) mesh.faces.back().normal = mesh.pending_normal;
}
void m_component(const ComponentRecord&) { ++mesh.components; }
void m_ring_hook(const std::vector<uint32_t>& triangles, const std::vector<TubePoint>& ring) {
    ++mesh.ring_hook_calls;
    mesh.hook_triangles = triangles;
    mesh.hook_ring_size = ring.size();
}

void install_mesh_recorder(bool with_triangles = true) {
    mesh = MeshRecord{};
    tube_set_sinks(m_component, m_begin_quads, m_begin_polygon,
                   with_triangles ? m_begin_triangles : nullptr, m_end, m_vertex, m_normal);
    tube_set_ring_hook(nullptr);
}

P3 sub(const P3& a, const P3& b) { return {a[0] - b[0], a[1] - b[1], a[2] - b[2]}; }
double dot(const P3& a, const P3& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }
double length(const P3& a) { return std::sqrt(dot(a, a)); }

// The normal that a polygon's vertex order gives (Newell's method).
P3 winding_normal(const std::vector<P3>& v) {
    P3 n{0, 0, 0};
    for (size_t i = 0; i < v.size(); ++i) {
        const P3& a = v[i];
        const P3& b = v[(i + 1) % v.size()];
        n[0] += (a[1] - b[1]) * (a[2] + b[2]);
        n[1] += (a[2] - b[2]) * (a[0] + b[0]);
        n[2] += (a[0] - b[0]) * (a[1] + b[1]);
    }
    return n;
}

// Distance from p to the closed or open polyline through a dense sample of
// the knot's own shape.
double distance_to_polyline(const P3& p, const std::vector<P3>& line, bool closed) {
    double best = 1e300;
    size_t n = line.size(), segments = closed ? n : n - 1;
    for (size_t i = 0; i < segments; ++i) {
        const P3& a = line[i];
        const P3& b = line[(i + 1) % n];
        P3 ab = sub(b, a);
        double t = std::clamp(dot(sub(p, a), ab) / dot(ab, ab), 0.0, 1.0);
        P3 q{a[0] + t * ab[0], a[1] + t * ab[1], a[2] + t * ab[2]};
        best = std::min(best, length(sub(p, q)));
    }
    return best;
}

std::vector<MeshRecord::Face> faces_of(const char* kind) {
    std::vector<MeshRecord::Face> out;
    for (const auto& f : mesh.faces)
        if (f.kind == kind) out.push_back(f);
    return out;
}

class MeshTube : public testing::Test {
protected:
    void SetUp() override {
        channels.graphics = 0;
        fresh_drawing();
        cross_sections.profiles.clear();
        cross_sections.triangles.clear();
        install_mesh_recorder();
    }
    void TearDown() override { tube_set_ring_hook(nullptr); }
};

// Every quad is one face of four corners whose one normal is perpendicular
// to it and points away from the centre curve.
void expect_flat_outward_quads(const std::vector<P3>& centre, bool closed) {
    auto quads = faces_of("quads");
    ASSERT_FALSE(quads.empty());
    for (const auto& q : quads) {
        ASSERT_EQ(q.vertices.size(), 4u);
        EXPECT_NEAR(length(q.normal), 1.0, 1e-9);
        // Exactly across the two edges at the third corner, which it is
        // made from; the fourth corner may stand a little off a twisting
        // band's plane.
        for (int k : {1, 3}) {
            P3 edge = sub(q.vertices[k], q.vertices[2]);
            if (length(edge) > 1e-9) {
                EXPECT_NEAR(dot(edge, q.normal) / length(edge), 0, 1e-9);
            }
        }
        for (int k = 0; k < 4; ++k) {
            P3 edge = sub(q.vertices[(k + 1) % 4], q.vertices[k]);
            if (length(edge) > 1e-9) {
                EXPECT_NEAR(dot(edge, q.normal) / length(edge), 0, 0.05);
            }
        }
        P3 mid{0, 0, 0};
        for (const P3& v : q.vertices)
            for (int i = 0; i < 3; ++i) mid[i] += v[i] / 4;
        P3 out{mid[0] + 0.3 * q.normal[0], mid[1] + 0.3 * q.normal[1], mid[2] + 0.3 * q.normal[2]};
        P3 in{mid[0] - 0.3 * q.normal[0], mid[1] - 0.3 * q.normal[1], mid[2] - 0.3 * q.normal[2]};
        EXPECT_GT(distance_to_polyline(out, centre, closed), distance_to_polyline(in, centre, closed));
    }
}

TEST_F(MeshTube, closed_components_give_beads_times_samples_bands_of_flat_outward_quads) {
    const struct {
        int beads, ncur, nseg, samples;
        bool trefoil;
    } cases[] = {
        {12, 2, 8, 2, false},
        {40, 4, 6, 4, true},
        {30, 3, 5, 4, true},   // an odd count is raised to even
        {20, 0, 7, 4, false},  // no count of its own: ncurve (3), raised to 4
    };
    for (const auto& c : cases) {
        fresh_drawing();
        install_mesh_recorder();
        auto points = c.trefoil ? trefoil_points(c.beads) : circle_points(c.beads);
        add_component(points, true);
        arena.components[0].ncur = c.ncur;
        arena.components[0].nseg = c.nseg;
        draw_tube(arena.components[0]);
        EXPECT_EQ(faces_of("quads").size(), static_cast<size_t>(c.beads * c.samples * c.nseg))
            << c.beads << " beads";
        EXPECT_EQ(mesh.begins, mesh.ends);
        EXPECT_EQ(mesh.components, 1);
        expect_flat_outward_quads(c.trefoil ? trefoil_points(400) : circle_points(400), true);
    }
}

TEST_F(MeshTube, the_display_pass_hands_every_component_to_the_builder) {
    add_component(circle_points(10), true);
    add_component(circle_points(10, 9), true);
    arena.components[1].flags |= kComponentHidden;
    draw_state.show_flags = kShowMeshTubes;
    draw_knot();
    // The pass installs the OpenGL sinks, which draw nothing without a
    // context; the geometry sink sees no quads of the mesh tube.
    EXPECT_TRUE(recorder.quads.empty());
    EXPECT_EQ(tube_sinks.begin_quads, gl_begin_quads);
    EXPECT_EQ(tube_sinks.component, nullptr);
    // The builder skips the hidden one itself.
    install_mesh_recorder();
    draw_tube(arena.components[1]);
    EXPECT_TRUE(mesh.faces.empty());
}

TEST_F(MeshTube, open_components_get_straight_ends_and_caps_facing_outwards) {
    std::vector<P3> line;
    for (int i = 0; i < 8; ++i) line.push_back({1.0 * i, 0.3 * std::sin(i), 0});
    add_component(line, false);
    arena.components[0].ncur = 2;
    arena.components[0].nseg = 6;
    draw_tube(arena.components[0]);
    int h = 2, n = 6;
    EXPECT_EQ(faces_of("quads").size(), static_cast<size_t>((2 * h + (8 - 2) * 2) * n));
    auto caps = faces_of("polygon");
    ASSERT_EQ(caps.size(), 2u);
    P3 start_out = {-1, 0, 0}, end_out = {1, 0, 0};
    // Start cap first, its ring at the first bead; end cap at the last.
    for (const P3& v : caps[0].vertices) EXPECT_NEAR(v[0], 0, 0.3);
    for (const P3& v : caps[1].vertices) EXPECT_NEAR(v[0], 7, 0.3);
    EXPECT_GT(dot(caps[0].normal, start_out), 0.9);
    EXPECT_GT(dot(caps[1].normal, end_out), 0.9);
    // The opposite vertex orders make both caps turn towards their outside.
    EXPECT_GT(dot(winding_normal(caps[0].vertices), caps[0].normal), 0);
    EXPECT_GT(dot(winding_normal(caps[1].vertices), caps[1].normal), 0);
    expect_flat_outward_quads(line, false);
}

TEST_F(MeshTube, profiles_with_triangles_get_triangle_caps_only_with_a_triangle_slot) {
    // A square profile (corners at one tube radius) with two cap triangles.
    std::vector<TubePoint> square = {{10, 0, 0}, {0, 10, 0}, {-10, 0, 0}, {0, -10, 0}};
    testing::internal::CaptureStdout();
    xsection_install("sq", square, {0, 1, 2, 0, 2, 3});
    xsection_install("flat", {{10, 0, 0}, {-10, 0, 0}}, {});
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "xsection `sq' installed with 4 points, 2 triangles\n"
              "xsection `flat' installed with 2 points\n");
    std::vector<P3> line;
    for (int i = 0; i < 6; ++i) line.push_back({1.0 * i, 0, 0});
    add_component(line, false);
    snprintf(arena.components[0].xsect_name, 9, "sq");
    draw_tube(arena.components[0]);
    auto tris = faces_of("triangles");
    ASSERT_EQ(tris.size(), 2u);
    EXPECT_TRUE(faces_of("polygon").empty());
    for (const auto& t : tris) EXPECT_EQ(t.vertices.size(), 6u);
    // Start cap in reverse index order: its first triangle is the last one reversed.
    EXPECT_LT(tris[0].vertices[0][0], 0.5);
    EXPECT_GT(tris[1].vertices[0][0], 4.5);
    for (const auto& q : faces_of("quads")) {
        // Flat faces: the four normals of a band are the square's side normals.
        EXPECT_NEAR(std::fabs(q.normal[1]) + std::fabs(q.normal[2]), std::sqrt(2.0), 1e-6);
    }
    EXPECT_EQ(faces_of("quads").size() % 4, 0u);

    install_mesh_recorder(false);
    draw_tube(arena.components[0]);
    EXPECT_TRUE(faces_of("triangles").empty());
    EXPECT_TRUE(faces_of("polygon").empty());
    EXPECT_FALSE(faces_of("quads").empty());

    // With the ring hook only the start cap is handed over, with its ring.
    install_mesh_recorder();
    tube_set_ring_hook(m_ring_hook);
    draw_tube(arena.components[0]);
    EXPECT_EQ(mesh.ring_hook_calls, 1);
    EXPECT_EQ(mesh.hook_triangles, (std::vector<uint32_t>{0, 1, 2, 0, 2, 3}));
    EXPECT_EQ(mesh.hook_ring_size, 4u);
    EXPECT_TRUE(faces_of("triangles").empty());

    // A profile of two points has no caps.
    install_mesh_recorder();
    snprintf(arena.components[0].xsect_name, 9, "flat");
    draw_tube(arena.components[0]);
    EXPECT_TRUE(faces_of("triangles").empty());
    EXPECT_TRUE(faces_of("polygon").empty());
}

TEST_F(MeshTube, a_profile_larger_than_the_ring_buffers_falls_back_to_the_circle) {
    std::vector<TubePoint> big;
    xsection_circle_profile(big, 30);
    testing::internal::CaptureStdout();
    xsection_install("big", big, {});
    set_max_nseg(8);
    testing::internal::GetCapturedStdout();
    add_component(circle_points(10), true);
    snprintf(arena.components[0].xsect_name, 9, "big");
    arena.components[0].nseg = 12;
    arena.components[0].ncur = 2;
    draw_tube(arena.components[0]);
    EXPECT_EQ(faces_of("quads").size(), 10u * 2 * 8);
    testing::internal::CaptureStdout();
    set_max_nseg(40);
    testing::internal::GetCapturedStdout();
}

TEST_F(MeshTube, twist_turns_the_profile_by_half_a_radian_per_unit_length_at_1000) {
    std::vector<P3> line;
    for (int i = 0; i < 10; ++i) line.push_back({1.0 * i, 0, 0});
    add_component(line, false);
    arena.components[0].ncur = 4;
    arena.components[0].nseg = 8;
    arena.components[0].twist = 1000;
    draw_tube(arena.components[0]);
    // In the middle, where the samples lie 1/4 apart, ring point 0 turns by
    // 0.5 / 4 about the axis from one ring to the next.
    int turned = 0;
    for (const auto& q : faces_of("quads")) {
        const P3& prev = q.vertices[0];
        const P3& cur = q.vertices[3];
        if (prev[0] < 2 || cur[0] > 7) continue;
        double a = std::atan2(prev[2], prev[1]), b = std::atan2(cur[2], cur[1]);
        double d = std::remainder(b - a, 2 * M_PI);
        EXPECT_NEAR(std::fabs(d), 0.125, 1e-6);
        ++turned;
    }
    EXPECT_GT(turned, 0);
}

TEST_F(MeshTube, the_path_angle_steps_by_ncurve_not_the_components_own_count) {
    add_component(circle_points(10), true);
    arena.components[0].ncur = 4;
    arena.components[0].nseg = 5;
    params.ncurve = 2;
    params.vcn = 1;
    testing::internal::CaptureStdout();
    draw_tube(arena.components[0]);
    std::string trace = testing::internal::GetCapturedStdout();
    params.vcn = 0;
    // "count: s vcn step  r  vcn*s": the step is 2 pi / (10 beads x 2).
    int count;
    double s, step, r, vs;
    int vcn;
    ASSERT_EQ(sscanf(trace.c_str(), "%d: %lf %d %lf %lf %lf", &count, &s, &vcn, &step, &r, &vs), 6)
        << trace;
    EXPECT_NEAR(step, 2 * M_PI / 20, 1e-6);
}

TEST(ThickLine, a_polyline_of_k_points_gives_k_minus_1_bands_from_its_first_point) {
    channels.graphics = 0;
    fresh_drawing();
    const struct {
        int asked, used, points;
        const char* message;
    } cases[] = {
        {8, 8, 5, ""},
        {3, 5, 4, "Number of segments set to 5.\n"},
        {50, 40, 3, "Number of segments set to 40.\n"},
    };
    for (const auto& c : cases) {
        install_recorder();
        testing::internal::CaptureStderr();
        thickline_begin(c.asked, 0.5);
        EXPECT_EQ(testing::internal::GetCapturedStderr(), c.message);
        std::vector<P3> line;
        for (int i = 0; i < c.points; ++i) line.push_back({1.0 * i, 0.2 * i * i, 0});
        for (const P3& p : line) thickline_add_point(p.data());
        ASSERT_EQ(recorder.quads.size(), static_cast<size_t>((c.points - 1) * c.used));
        // The first band starts at the first point, on the radius.
        for (int j = 0; j < c.used; ++j)
            EXPECT_NEAR(distance(recorder.quads[j].corner[0], line[0]), 0.5, 1e-9);
        EXPECT_NEAR(distance(recorder.quads.back().corner[2], line.back()), 0.5, 1e-9);
    }
}

int triangles_seen = 0;
double worst_radius_error = 0;
void count_triangle(const double* a, const double* b, const double* c) {
    ++triangles_seen;
    for (const double* p : {a, b, c})
        worst_radius_error = std::max(worst_radius_error, std::fabs(vec3_length(p) - 1));
}

TEST(Icosahedron, subdivision_gives_twenty_times_four_to_the_level_unit_triangles) {
    const struct {
        int level, triangles;
    } cases[] = {{0, 20}, {1, 80}, {2, 320}, {3, 1280}};
    for (const auto& c : cases) {
        triangles_seen = 0;
        worst_radius_error = 0;
        EXPECT_TRUE(icosahedron_subdivide_timed(c.level, count_triangle));
        EXPECT_EQ(triangles_seen, c.triangles);
        EXPECT_LT(worst_radius_error, 1e-5);
    }
    // A time limit already passed stops the walk at its first face.
    triangles_seen = 0;
    testing::internal::CaptureStdout();
    EXPECT_FALSE(icosahedron_subdivide_radius(2, count_triangle, -1));
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "icosahedron subdivision timeout\n");
    EXPECT_EQ(triangles_seen, 0);
    EXPECT_EQ(icosahedron.limit, 10000000);
}

}  // namespace
