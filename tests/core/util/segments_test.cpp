#include "core/util/segments.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "core/messages.h"
#include "core/parameters.h"
#include "tests/shown_output.h"

namespace {

void expect_point(const double* v, double x, double y, double z, double tolerance = 1e-9) {
    EXPECT_NEAR(v[0], x, tolerance);
    EXPECT_NEAR(v[1], y, tolerance);
    EXPECT_NEAR(v[2], z, tolerance);
}

struct DistanceCase {
    const char* name;
    Vec3 a0, a1, b0, b1;
    double distance;
    Vec3 pa, pb;
};

}  // namespace

TEST(SegmentDistance, closest_points_of_known_pairs) {
    const DistanceCase cases[] = {
        {"crossing perpendicular", {-1, 0, 0}, {1, 0, 0}, {0, -1, 1}, {0, 1, 1}, 1, {0, 0, 0}, {0, 0, 1}},
        {"parallel, clamped", {0, 0, 0}, {1, 0, 0}, {2, 1, 0}, {3, 1, 0}, std::sqrt(2.0), {1, 0, 0}, {2, 1, 0}},
        {"skew, ends closest", {0, 0, 0}, {1, 0, 0}, {3, -1, 2}, {3, 1, 2}, std::sqrt(8.0), {1, 0, 0}, {3, 0, 2}},
        {"end touches middle", {0, 0, 0}, {2, 0, 0}, {1, 0, 0}, {1, 3, 0}, 0, {1, 0, 0}, {1, 0, 0}},
        // A second segment of no length is a point, not a division by zero.
        {"second is a point", {0, 0, 0}, {2, 0, 0}, {1, 1, 0}, {1, 1, 0}, 1, {1, 0, 0}, {1, 1, 0}},
        {"second is a point past the end", {0, 0, 0}, {2, 0, 0}, {3, 0, 0}, {3, 0, 0}, 1, {2, 0, 0}, {3, 0, 0}},
    };
    for (const DistanceCase& c : cases) {
        SCOPED_TRACE(c.name);
        Vec3 pa, pb;
        EXPECT_NEAR(segment_distance(c.a0, c.a1, c.b0, c.b1, pa, pb), c.distance, 1e-9);
        expect_point(pa, c.pa[0], c.pa[1], c.pa[2]);
        expect_point(pb, c.pb[0], c.pb[1], c.pb[2]);
    }
}

TEST(SegmentDistance, first_segment_of_no_length_is_measured_as_a_point) {
    const Vec3 a = {1, 1, 0}, b0 = {0, 0, 0}, b1 = {2, 0, 0};
    Vec3 pa = {7, 7, 7}, pb = {7, 7, 7};
    EXPECT_NEAR(segment_distance(a, a, b0, b1, pa, pb), 1, 1e-12);
    expect_point(pa, 7, 7, 7);
}

TEST(SegmentDistance, collinear_segments_report_and_measure_between_their_nearest_ends) {
    param_set_defaults();
    const Vec3 a0 = {0, 0, 0}, a1 = {1, 0, 0}, b0 = {2, 0, 0}, b1 = {3, 0, 0};
    Vec3 pa, pb;
    double d = 0;
    const std::string out = shown([&] { d = segment_distance(a0, a1, b0, b1, pa, pb); });
    EXPECT_EQ(out,
              " *** khat_mag is zero! the knot embedding may be bad or the projection is not "
              "well defined!\n");
    EXPECT_EQ(d, 1);
    EXPECT_EQ(pa[0], 1);
}

// Pieces of one line at positions [a_from, a_to] and [b_from, b_to] along
// it: the distance is the gap between the two intervals, and the closest
// points are the nearest ends. Pieces 0.3 long are where samples a thirtieth
// apart fall short of the end.
TEST(SegmentDistance, pieces_of_one_line_are_as_far_apart_as_their_nearest_ends) {
    struct Case {
        const char* name;
        double a_from, a_to, b_from, b_to;
    };
    const Case cases[] = {
        {"b after a", 0, 0.3, 0.6, 0.9},
        {"b after a, reversed", 0, 0.3, 0.9, 0.6},
        {"b before a", 0.6, 0.9, 0, 0.3},
        {"both reversed", 0.3, 0, 0.9, 0.6},
        {"apart by little", 0, 2.5, 2.6, 5.1},
        {"end to end", 0, 0.3, 0.3, 0.6},
        {"overlapping", 0, 0.3, 0.2, 0.5},
    };
    // Along x, and along a slanted direction whose points round off the line.
    const Vec3 directions[] = {{1, 0, 0}, {1.0 / 3, 2.0 / 3, 2.0 / 3}};
    const Vec3 origin = {0.25, -1.5, 3};
    auto at = [&](Vec3 p, const double* d, double t) {
        for (int k = 0; k < 3; ++k) p[k] = origin[k] + t * d[k];
    };
    for (const double* d : directions)
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            Vec3 a0, a1, b0, b1, pa, pb;
            at(a0, d, c.a_from), at(a1, d, c.a_to), at(b0, d, c.b_from), at(b1, d, c.b_to);
            const double a_lo = std::min(c.a_from, c.a_to), a_hi = std::max(c.a_from, c.a_to);
            const double b_lo = std::min(c.b_from, c.b_to), b_hi = std::max(c.b_from, c.b_to);
            const double gap = std::max({0.0, b_lo - a_hi, a_lo - b_hi});
            bool in_line = false;
            EXPECT_NEAR(segment_distance_quiet(a0, a1, b0, b1, pa, pb, &in_line), gap, 1e-12);
            EXPECT_NEAR(vec3_distance(pa, pb), gap, 1e-12);
            if (gap > 0) {
                Vec3 near_a, near_b;
                at(near_a, d, b_lo > a_hi ? a_hi : a_lo);
                at(near_b, d, b_lo > a_hi ? b_lo : b_hi);
                expect_point(pa, near_a[0], near_a[1], near_a[2], 1e-12);
                expect_point(pb, near_b[0], near_b[1], near_b[2], 1e-12);
            }
        }
}

TEST(SegmentDistance, bounded_form_rejects_far_boxes_without_writing_points) {
    param_set_defaults();   // close = 0.12
    const Vec3 a0 = {0, 0, 0}, a1 = {1, 0, 0}, b0 = {0, 1, 0}, b1 = {1, 1, 0};
    Vec3 pa = {5, 5, 5}, pb = {5, 5, 5};
    EXPECT_EQ(segment_distance_bounded(a0, a1, b0, b1, pa, pb), 1e6);
    expect_point(pa, 5, 5, 5);
    expect_point(pb, 5, 5, 5);
    params.close = 1.5;
    EXPECT_NEAR(segment_distance_bounded(a0, a1, b0, b1, pa, pb), 1, 1e-12);
    param_set_defaults();
}

TEST(SegmentDistance, counted_form_reports_outcomes_every_hundredth_call) {
    param_set_defaults();
    const Vec3 a0 = {0, 0, 0}, a1 = {1, 0, 0}, far0 = {0, 5, 0}, far1 = {1, 5, 0};
    Vec3 pa, pb;
    const std::string out = shown([&] {
        for (int k = 0; k < 100; ++k) segment_distance_counted(a0, a1, far0, far1, pa, pb);
    });
    // The 100th call reports the 99 before it, all rejected by "y low".
    EXPECT_EQ(out, "0 0 99 0 0 0 0\n");
}

TEST(PointSegmentDistance, clamps_to_the_ends) {
    const Vec3 a = {0, 0, 0}, b = {2, 0, 0};
    struct Case {
        Vec3 p;
        double distance;
        Vec3 c;
    } cases[] = {
        {{1, 1, 0}, 1, {1, 0, 0}},
        {{-1, 0, 0}, 1, {0, 0, 0}},
        {{3, 0, 1}, std::sqrt(2.0), {2, 0, 0}},
    };
    for (const Case& k : cases) {
        Vec3 c;
        EXPECT_NEAR(point_segment_distance(c, k.p, a, b), k.distance, 1e-12);
        expect_point(c, k.c[0], k.c[1], k.c[2]);
        EXPECT_NEAR(point_segment_distance_simple(k.p, a, b), k.distance, 1e-12);
    }
}

TEST(SegmentsCross2d, crossings_touching_ends_and_parallels) {
    struct Case {
        const char* name;
        Vec3 p0, p1, q0, q1;
        bool cross;
    } cases[] = {
        {"x through +", {-1, 0, 0}, {1, 0, 0}, {0, -1, 5}, {0, 1, -5}, true},
        {"touching ends", {0, 0, 0}, {1, 0, 0}, {1, 0, 0}, {2, 1, 0}, true},
        {"apart", {0, 0, 0}, {1, 0, 0}, {2, -1, 0}, {2, 1, 0}, false},
        {"parallel apart", {0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}, false},
        {"collinear overlapping", {0, 0, 0}, {2, 0, 0}, {1, 0, 0}, {3, 0, 0}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(segments_cross_2d(c.p0, c.p1, c.q0, c.q1), c.cross);
    }
}

TEST(SegmentsIntersect2d, gives_distances_and_reports_t_even_when_rejecting) {
    const Vec3 p0 = {0, 0, 0}, p1 = {4, 0, 0}, q0 = {1, -1, 0}, q1 = {1, 1, 0};
    Vec3 hit;
    double s = -1, t = -1;
    ASSERT_TRUE(segments_intersect_2d(p0, p1, q0, q1, hit, &s, &t));
    EXPECT_NEAR(s, 1, 1e-12);
    EXPECT_NEAR(t, 1, 1e-12);
    expect_point(hit, 1, 0, 0);
    // The crossing of the lines lies on q but beyond the end of p: t is
    // still handed back.
    const Vec3 short1 = {0.5, 0, 0}, r0 = {1, -1, 0}, r1 = {0, 3, 0};
    t = -1;
    EXPECT_FALSE(segments_intersect_2d(p0, short1, r0, r1, nullptr, nullptr, &t));
    EXPECT_GT(t, 0);
}

// A segment that is vertical but for rounding (as a turn by 90 degrees
// leaves it): its place is read on its long axis, not divided out of the
// rounding of the short one.
TEST(SegmentsIntersect2d, an_almost_vertical_segment_gives_its_true_place) {
    const Vec3 p0 = {0, 0, 0}, p1 = {2.4492935982947064e-16, 4, 0};
    const Vec3 q0 = {1, 1, 0}, q1 = {-2, 2, 0};
    Vec3 hit;
    double s = -1, t = -1;
    ASSERT_TRUE(segments_intersect_2d(p0, p1, q0, q1, hit, &s, &t));
    EXPECT_NEAR(s, 4.0 / 3, 1e-12);
    expect_point(hit, 0, 4.0 / 3, 0);
}

TEST(LinesIntersectXy, parallel_lines_leave_the_point_alone) {
    const Vec3 p1 = {0, 0, 0}, p2 = {1, 1, 0}, q1 = {0, 2, 0}, q2 = {2, 0, 0};
    Vec3 c = {9, 9, 9};
    ASSERT_TRUE(lines_intersect_xy(c, p1, p2, q1, q2));
    expect_point(c, 1, 1, 0);
    const Vec3 r1 = {0, 1, 0}, r2 = {1, 2, 0};
    c[0] = c[1] = c[2] = 9;
    EXPECT_FALSE(lines_intersect_xy(c, p1, p2, r1, r2));
    expect_point(c, 9, 9, 9);
    // Two equal points give no line and so no intersection.
    EXPECT_FALSE(lines_intersect_xy(c, p1, p1, q1, q2));
}

TEST(LineHelpers, equations_through_two_points) {
    Vec3 e;
    const Vec3 p = {0, 1, 0}, q = {2, 3, 0};
    line_equation_xy(e, p, q);   // y = x + 1: -x + y - 1 = 0, b set to 1 (|dx| = |dy|)
    EXPECT_NEAR(e[0] * p[0] + e[1] * p[1] + e[2], 0, 1e-12);
    EXPECT_NEAR(e[0] * q[0] + e[1] * q[1] + e[2], 0, 1e-12);
    EXPECT_EQ(e[0], 1);
    ASSERT_TRUE(line_through_points_xy(e, 0, 1, 2, 3));
    EXPECT_NEAR(e[0], -1, 1e-12);   // k x + y = c
    EXPECT_NEAR(e[1], 1, 1e-12);
    EXPECT_FALSE(line_through_points_xy(e, 1, 0, 1, 5));
    double k, c;
    line_slope_intercept(&k, &c, 0, 1, 2, 3);
    EXPECT_NEAR(k, -1, 1e-12);
    EXPECT_NEAR(c, 1, 1e-12);
}

TEST(PointNearSegment2d, strip_has_square_ends_and_half_open_width) {
    const Vec3 a = {0, 0, 0}, b = {2, 0, 0};
    const double r = 0.5;
    struct Case {
        Vec3 p;
        bool near;
    } cases[] = {
        {{0, 0, 0}, false},    // on a
        {{2, 0, 0}, true},     // on b
        {{1, -0.5, 0}, true},  // across = -r
        {{1, 0.5, 0}, false},  // across = r
        {{2.1, 0, 0}, false},
    };
    for (const Case& c : cases) EXPECT_EQ(point_near_segment_2d(a, b, c.p, r), c.near);
}

TEST(RayAndSideTests, ray_crossing_and_sides_of_a_line) {
    const Vec3 p = {0, 0, 0}, up = {0, 1, 0}, a = {-1, 1, 0}, b = {1, 1, 0}, a2 = {-1, -1, 0},
               b2 = {1, -1, 0};
    EXPECT_TRUE(ray_crosses_segment_2d(p, up, a, b));
    EXPECT_FALSE(ray_crosses_segment_2d(p, up, a2, b2));
    const Vec3 right = {1, 0, 0}, left = {-1, 0, 0}, origin = {0, 0, 0};
    EXPECT_TRUE(point_right_of_line_xy(right, origin, up));
    EXPECT_FALSE(point_right_of_line_xy(left, origin, up));
    EXPECT_TRUE(point_not_right_of_line_xy(origin, origin, up));
}

// The row routine against the general one: random segments in a small box
// (so that many closest pairs are clamped at ends), plus pairs that share an
// end, a point, and parallel segments, which must be left to the general
// routine.
TEST(SegmentDistance, row_routine_matches_the_general_routine) {
    std::mt19937 gen(12345);
    std::uniform_real_distribution<double> u(-2, 2);
    std::vector<std::array<double, 6>> segs;
    for (int k = 0; k < 400; ++k) segs.push_back({u(gen), u(gen), u(gen), u(gen), u(gen), u(gen)});
    segs.push_back({0, 0, 0, 1, 0, 0});      // shares an end with the next
    segs.push_back({1, 0, 0, 1, 1, 0.5});
    segs.push_back({0.5, 0.5, 0.5, 0.5, 0.5, 0.5});  // a point
    segs.push_back({0, 1, 0, 1, 1, 0});      // parallel to the first special one
    const int n = static_cast<int>(segs.size());
    std::vector<double> col(7 * static_cast<size_t>(n));
    for (int j = 0; j < n; ++j) {
        double len2 = 0;
        for (int k = 0; k < 3; ++k) {
            col[k * n + j] = segs[j][k];
            col[(3 + k) * n + j] = segs[j][3 + k] - segs[j][k];
            len2 += col[(3 + k) * n + j] * col[(3 + k) * n + j];
        }
        col[6 * n + j] = len2;
    }
    const double* c = col.data();
    const SegmentArrays q{c, c + n, c + 2 * n, c + 3 * n, c + 4 * n, c + 5 * n, c + 6 * n};
    std::vector<double> out(n);
    std::vector<unsigned char> hard(n);
    int hard_pairs = 0;
    for (int i = 0; i < n; ++i) {
        const double d[3] = {segs[i][3] - segs[i][0], segs[i][4] - segs[i][1], segs[i][5] - segs[i][2]};
        segment_distances_row(segs[i].data(), d, q, i, n - i, out.data(), hard.data());
        for (int j = i; j < n; ++j) {
            Vec3 pa, pb;
            bool in_line = false;
            const double want =
                segment_distance_quiet(segs[i].data(), segs[i].data() + 3, segs[j].data(), segs[j].data() + 3, pa, pb, &in_line);
            if (hard[j - i]) {
                ++hard_pairs;
                continue;
            }
            ASSERT_NEAR(out[j - i], want, 1e-12) << "pair " << i << ", " << j;
        }
    }
    // Each segment with itself, the point with everything, the parallel pair.
    EXPECT_GE(hard_pairs, n + n - 1);
    EXPECT_LT(hard_pairs, 2 * n + 10);
}
