// The sweep-hull Delaunay triangulation against CGAL's as the reference:
// the same triangles for random point sets, every circumcircle empty, one
// orientation for all triangles, 2n - 2 - h triangles over a knot's beads,
// and the degenerate sets that give none; then the command's OBJ lines.
#include <gtest/gtest.h>

#include <CGAL/Delaunay_triangulation_2.h>
#include <CGAL/Exact_predicates_inexact_constructions_kernel.h>
#include <CGAL/Triangulation_vertex_base_with_info_2.h>
#include <CGAL/convex_hull_2.h>

#include <algorithm>
#include <array>
#include <random>
#include <set>
#include <sstream>
#include <vector>

#include "export/delaunay.h"
#include "tests/export/export_fixture.h"

namespace {

using Kernel = CGAL::Exact_predicates_inexact_constructions_kernel;
using VertexBase = CGAL::Triangulation_vertex_base_with_info_2<size_t, Kernel>;
using Structure = CGAL::Triangulation_data_structure_2<VertexBase>;
using Reference = CGAL::Delaunay_triangulation_2<Kernel, Structure>;
using Triangle = std::array<size_t, 3>;

// With the corners in ascending order, two triangles compare equal whichever corner comes first
// and whichever way they turn. The turn is lost here, so it has a test of its own.
Triangle sorted(size_t a, size_t b, size_t c) {
    Triangle t = {a, b, c};
    std::sort(t.begin(), t.end());
    return t;
}

// The triangles are stored flat, three point indices each. A set hides a triangle that is given
// twice, so the random test also compares the count.
std::set<Triangle> triangles_of(const DelaunayTriangulation& d) {
    std::set<Triangle> set;
    for (size_t t = 0; t < d.triangles.size(); t += 3)
        set.insert(sorted(d.triangles[t], d.triangles[t + 1], d.triangles[t + 2]));
    return set;
}

std::set<Triangle> reference_triangles(const std::vector<double>& xy) {
    std::vector<std::pair<Kernel::Point_2, size_t>> points;
    // Each point carries its index along, because CGAL inserts a range in an order of its own and
    // the vertices could not otherwise be matched to the input.
    for (size_t i = 0; i < xy.size() / 2; ++i) points.push_back({{xy[2 * i], xy[2 * i + 1]}, i});
    Reference reference(points.begin(), points.end());
    std::set<Triangle> set;
    // CGAL closes the plane with faces that meet at an infinite vertex; the finite ones alone are
    // triangles of the set.
    for (auto f = reference.finite_faces_begin(); f != reference.finite_faces_end(); ++f)
        set.insert(sorted(f->vertex(0)->info(), f->vertex(1)->info(), f->vertex(2)->info()));
    return set;
}

// The hull holds corners only and leaves out points lying along an edge. The count 2n - 2 - h is
// therefore right only where no further point lies on a hull edge, as with random points.
size_t hull_size(const std::vector<double>& xy) {
    std::vector<Kernel::Point_2> points, hull;
    for (size_t i = 0; i < xy.size() / 2; ++i) points.push_back({xy[2 * i], xy[2 * i + 1]});
    CGAL::convex_hull_2(points.begin(), points.end(), std::back_inserter(hull));
    return hull.size();
}

// The same seed gives the same points, so a failure can be repeated from the n and seed in its
// message.
std::vector<double> random_points(size_t n, unsigned seed) {
    std::mt19937_64 random(seed);
    std::uniform_real_distribution<double> u(-10, 10);
    std::vector<double> xy(2 * n);
    for (double& v : xy) v = u(random);
    return xy;
}

// The turn of a, b, c: positive counter-clockwise, in extended precision.
long double turn(const std::vector<double>& xy, size_t a, size_t b, size_t c) {
    const long double ax = xy[2 * a], ay = xy[2 * a + 1], bx = xy[2 * b], by = xy[2 * b + 1],
                      cx = xy[2 * c], cy = xy[2 * c + 1];
    // For (0, 0), (1, 0), (1, 1) this is 1 * 1 - 0 * 1 = 1, a left turn. Three points on a line
    // give 0.
    return (bx - ax) * (cy - ay) - (by - ay) * (cx - ax);
}

TEST(Delaunay, random_point_sets_give_the_triangles_of_the_reference) {
    // Three points are the smallest set with a triangle: h is 3, and 2 * 3 - 2 - 3 = 1.
    for (size_t n : {3u, 4u, 10u, 57u, 500u, 4000u})
        for (unsigned seed : {1u, 2u, 3u}) {
            const std::vector<double> xy = random_points(n, seed * 7919 + n);
            const DelaunayTriangulation d(xy);
            // The flag is global and tells of the latest triangulation, so it is read before
            // another one is made.
            ASSERT_TRUE(delaunay_state.success) << n;
            // The two sets can be compared because the triangulation is unique unless four points
            // share an empty circle, which random coordinates practically rule out.
            EXPECT_EQ(triangles_of(d), reference_triangles(xy)) << "n " << n << " seed " << seed;
            EXPECT_EQ(d.triangle_count(), 2 * n - 2 - hull_size(xy)) << n;
        }
}

TEST(Delaunay, every_circumcircle_is_empty_and_every_triangle_turns_the_same_way) {
    const std::vector<double> xy = random_points(300, 99);
    const DelaunayTriangulation d(xy);
    // Stops the test here when there are no triangles, since the next line reads the first three
    // indices.
    ASSERT_GT(d.triangle_count(), 0u);
    // Either direction is accepted; what counts is that the other triangles follow the first.
    const bool first_turn = turn(xy, d.triangles[0], d.triangles[1], d.triangles[2]) > 0;
    const size_t n = xy.size() / 2;
    for (size_t t = 0; t < d.triangles.size(); t += 3) {
        size_t a = d.triangles[t], b = d.triangles[t + 1], c = d.triangles[t + 2];
        EXPECT_EQ(turn(xy, a, b, c) > 0, first_turn) << t / 3;
        // The determinant below changes sign with the turn, so a clockwise triangle has two
        // corners swapped to keep "inside" positive.
        if (turn(xy, a, b, c) < 0) std::swap(b, c);
        for (size_t p = 0; p < n; ++p) {
            // The corners lie on the circle itself, so they say nothing about whether it is empty.
            if (p == a || p == b || p == c) continue;
            // The in-circle determinant of a counter-clockwise triangle:
            // positive for a point inside.
            const long double ax = xy[2 * a] - xy[2 * p], ay = xy[2 * a + 1] - xy[2 * p + 1];
            const long double bx = xy[2 * b] - xy[2 * p], by = xy[2 * b + 1] - xy[2 * p + 1];
            const long double cx = xy[2 * c] - xy[2 * p], cy = xy[2 * c + 1] - xy[2 * p + 1];
            // For the triangle (0, 0), (1, 0), (0, 1), the point (0.25, 0.25) gives 0.375, inside,
            // and (1, 1) gives 0, on the circle.
            const long double det = (ax * ax + ay * ay) * (bx * cy - cx * by) -
                                    (bx * bx + by * by) * (ax * cy - cx * ay) +
                                    (cx * cx + cy * cy) * (ax * by - bx * ay);
            // The small allowance is for rounding when a point lies almost on the circle.
            EXPECT_LE(det, 1e-9L) << "point " << p << " inside triangle " << t / 3;
        }
    }
}

TEST(Delaunay, degenerate_sets_give_no_triangles_and_duplicates_are_left_out) {
    struct Case {
        std::vector<double> xy;
        bool success;
        std::set<Triangle> triangles;
    };
    // Success goes with having at least one triangle: too few points, points on a line, one
    // repeated point and a NaN coordinate each give false and an empty list.
    const Case cases[] = {
        {{}, false, {}},
        {{0, 0, 1, 1}, false, {}},
        {{0, 0, 1, 1, 2, 2, 3, 3}, false, {}},        // all on one line
        {{1, 1, 1, 1, 1, 1}, false, {}},              // one point three times
        {{0, 0, 1, 0, 1, 1}, true, {{0, 1, 2}}},
        {{0, 0, 1, 0, 1, 1, NAN, 2}, false, {}},      // a point at no finite place
    };
    for (const Case& c : cases) {
        const DelaunayTriangulation d(c.xy);
        EXPECT_EQ(delaunay_state.success, c.success) << c.xy.size();
        EXPECT_EQ(triangles_of(d), c.triangles) << c.xy.size();
    }
    // The later of two equal points is left out of every triangle.
    const std::vector<double> quad = {0, 0, 2, 0, 2, 2, 0, 2.5};
    std::vector<double> twice = quad;
    // Point 4 now equals point 2. Were the later one kept in its place, the triangles would name 4
    // and the sets would differ.
    twice.insert(twice.end(), {2, 2});
    const DelaunayTriangulation four(quad), five(twice);
    EXPECT_EQ(four.triangle_count(), 2u);
    EXPECT_EQ(triangles_of(five), triangles_of(four));
}

class DelaunayCommand : public export_test::ExportTest {};

TEST_F(DelaunayCommand, the_obj_lines_give_every_bead_and_2n_minus_2_minus_h_faces) {
    const int n = 37;
    set_arena({{export_test::trefoil(n), true}});
    std::vector<double> xy;
    for (int b = 0; b < n; ++b) {
        // The triangulation works on the view along z, so only x and y go to the reference.
        xy.push_back(arena.bead_pos[b][0]);
        xy.push_back(arena.bead_pos[b][1]);
    }
    const std::string out = run("delaunay");
    std::stringstream lines(out);
    std::string line;
    int vertices = 0;
    std::set<Triangle> faces;
    while (std::getline(lines, line)) {
        // The space after the letter matters: it keeps other OBJ lines that begin with v, such as
        // normals, out of the count.
        if (line.rfind("v ", 0) == 0) ++vertices;
        unsigned long a, b, c;
        if (sscanf(line.c_str(), "f %lu %lu %lu", &a, &b, &c) == 3) {
            EXPECT_GE(std::min({a, b, c}), 1u);
            EXPECT_LE(std::max({a, b, c}), static_cast<unsigned long>(n));
            // OBJ numbers vertices from 1, the reference from 0.
            faces.insert(sorted(a - 1, b - 1, c - 1));
        }
    }
    EXPECT_EQ(vertices, n);
    EXPECT_EQ(faces.size(), static_cast<size_t>(2 * n - 2) - hull_size(xy));
    EXPECT_EQ(faces, reference_triangles(xy));
}

TEST_F(DelaunayCommand, objout_writes_the_file_in_the_working_folder_with_the_faces_turning_counter_clockwise) {
    // Whichever way the first triangle of this square turns seen from +z,
    // the file holds the beads as they are and faces that turn
    // counter-clockwise: a clockwise triangulation is written reversed.
    set_arena({{{{0, 0, 1}, {2, 0, 2}, {2, 2.5, 3}, {0, 2.5, 4}}, true}});
    const std::string out = run("delaunay objout");
    // The corners of a rectangle lie on one circle, so either diagonal is a valid answer. The
    // expected faces therefore come from the same class and not from CGAL.
    const DelaunayTriangulation d(std::vector<double>{0, 0, 2, 0, 2, 2.5, 0, 2.5});
    const bool clockwise = turn({0, 0, 2, 0, 2, 2.5, 0, 2.5}, d.triangles[0], d.triangles[1],
                                d.triangles[2]) < 0;
    const std::string sign = clockwise ? "-" : "";
    EXPECT_EQ(out, "mult is " + sign + "1.000000\nnumber of triangles is 2\nexported to `del.obj'\n");
    std::string expected = "v 0.000000 0.000000 1.000000\nv 2.000000 0.000000 2.000000\n"
                           "v 2.000000 2.500000 3.000000\nv 0.000000 2.500000 4.000000\n";
    char face[64];
    for (size_t t = 0; t < 6; t += 3) {
        // Exchanging the last two corners reverses the turn and keeps the first corner in place.
        snprintf(face, sizeof face, "f %zu %zu %zu\n", d.triangles[t] + 1, d.triangles[t + (clockwise ? 2 : 1)] + 1,
                 d.triangles[t + (clockwise ? 1 : 2)] + 1);
        expected += face;
    }
    EXPECT_EQ(file("del.obj"), expected);
    // A suffix already given is kept in the user's own case and no second one is added.
    EXPECT_EQ(run("dela objout sq.OBJ"),
              "mult is " + sign + "1.000000\nnumber of triangles is 2\nexported to `sq.OBJ'\n");
    EXPECT_EQ(run("dela lw 3"), "");
    EXPECT_EQ(delaunay_state.line_width, 3.0);
    // The option is not taken as a short form of objout.
    EXPECT_EQ(run("dela obj"), " *** unknown option `obj'\n");
    set_arena({{{{0, 0, 0}, {1, 1, 0}, {2, 2, 5}}, true}});   // one line seen from above
    // The beads bend in space, but their x and y are (0, 0), (1, 1), (2, 2), so there is no
    // triangle and no file is made.
    EXPECT_EQ(run("delaunay objout none"), "");
    EXPECT_FALSE(std::filesystem::exists(path("none.obj")));
}

// A knot and its mirror image, both triangulated clockwise seen from +z:
// each file holds every bead at its own place, x with its own sign, under
// faces that all turn counter-clockwise over them, and assimp reads it.
TEST_F(DelaunayCommand, the_surface_lies_on_the_knot_itself_whichever_way_it_triangulates) {
    const int n = 37;
    // Collects the first line of each run's output; a set with one member at the end means that
    // both runs reported the same.
    std::set<std::string> reports;
    for (const double mirror : {1.0, -1.0}) {
        SCOPED_TRACE(mirror);
        std::vector<Point3> beads = export_test::trefoil(n);
        for (Point3& p : beads) p[0] *= mirror;
        set_arena({{beads, true}});
        const std::string out = run("delaunay objout surface");
        reports.insert(out.substr(0, out.find('\n')));
        std::stringstream lines(file("surface.obj"));
        std::vector<Point3> vertices;
        int faces = 0;
        for (std::string line; std::getline(lines, line);) {
            Point3 p;
            unsigned long a, b, c;
            if (sscanf(line.c_str(), "v %lf %lf %lf", &p[0], &p[1], &p[2]) == 3) {
                vertices.push_back(p);
            } else if (sscanf(line.c_str(), "f %lu %lu %lu", &a, &b, &c) == 3) {
                // The faces must come after all the vertices, since their corners are looked up as
                // each line is read.
                ASSERT_EQ(vertices.size(), static_cast<size_t>(n));
                ASSERT_TRUE(a >= 1 && b >= 1 && c >= 1 && a <= vertices.size() && b <= vertices.size() &&
                            c <= vertices.size())
                    << line;
                const Point3 &p0 = vertices[a - 1], &p1 = vertices[b - 1], &p2 = vertices[c - 1];
                EXPECT_GT((p1[0] - p0[0]) * (p2[1] - p0[1]) - (p1[1] - p0[1]) * (p2[0] - p0[0]), 0) << line;
                ++faces;
            }
        }
        ASSERT_EQ(vertices.size(), static_cast<size_t>(n));
        // The file has six decimals, so a coordinate may be off by half a unit of the last one,
        // 5e-7.
        for (int b = 0; b < n; ++b)
            for (int k = 0; k < 3; ++k) EXPECT_NEAR(vertices[b][k], beads[b][k], 1e-6) << b << " " << k;
        // Without assimp only this outside check is left out; the loop still goes on to the mirror
        // image.
        if (!export_test::program_exists("/usr/bin/assimp")) continue;
        const std::string info = export_test::command_output("assimp info " + path("surface.obj") + " -r");
        const size_t at = info.find("Faces:");
        ASSERT_NE(at, std::string::npos) << info;
        // The label is six characters long, and atoi skips the blanks between it and the number.
        EXPECT_EQ(atoi(info.c_str() + at + 6), faces) << info;
        EXPECT_EQ(info.find("ERROR"), std::string::npos) << info;
    }
    EXPECT_EQ(reports, std::set<std::string>{"mult is -1.000000"});
}

}  // namespace
