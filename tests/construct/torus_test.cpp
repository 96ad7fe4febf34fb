#include "construct/torus.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numeric>
#include <utility>
#include <vector>

#include "construct_fixture.h"
#include "knot_truths.h"

namespace {

class TorusTest : public ConstructTest {};

struct TorusCase {
    int p, q, n;
    double R, d;
};

// Distance of a point from the torus surface of radii R, d about the z axis.
double off_torus(const P3& b, double R, double d) {
    const double rho = std::hypot(b[0], b[1]);
    return std::abs(std::hypot(rho - R, b[2]) - d);
}

// |Delta(-1)| of the (p, q) torus knot, from its Alexander polynomial
// (t^pq - 1)(t - 1) / ((t^p - 1)(t^q - 1)) divided out exactly.
int64_t torus_knot_determinant(int p, int q) {
    std::vector<int64_t> a(static_cast<size_t>(p * q) + 2, 0);
    a[p * q + 1] += 1, a[p * q] -= 1, a[1] -= 1, a[0] += 1;
    for (const int e : {p, q}) {
        std::vector<int64_t> quotient(a.size() - e, 0);
        for (size_t i = a.size() - 1; i >= static_cast<size_t>(e); --i) {
            quotient[i - e] = a[i];
            a[i - e] += a[i];
            a[i] = 0;
        }
        for (int i = 0; i < e; ++i) EXPECT_EQ(a[i], 0) << "divides out";
        a = quotient;
    }
    int64_t at_minus_one = 0;
    for (size_t i = 0; i < a.size(); ++i) at_minus_one += i % 2 ? -a[i] : a[i];
    return std::abs(at_minus_one);
}

// The component seen along z from a little aside: the beads of torus
// curves can lie right above each other.
std::vector<P3> seen_along_z(int c) {
    std::vector<P3> out;
    const double a = 1.37e-4, b = 2.11e-4;
    for (const P3& p : component_points(c)) {
        const double y = std::cos(a) * p[1] - std::sin(a) * p[2], z = std::sin(a) * p[1] + std::cos(a) * p[2];
        out.push_back({std::cos(b) * p[0] + std::sin(b) * z, y, -std::sin(b) * p[0] + std::cos(b) * z});
    }
    return out;
}

}  // namespace

TEST_F(TorusTest, knots_and_links_lie_on_their_torus_and_wind_as_their_pair_says) {
    const TorusCase cases[] = {
        {2, 3, 300, 8.25, 2.75}, {3, 2, 300, 5, 1}, {2, 5, 400, 8, 3},   {3, 5, 600, 10, 4},
        {3, 6, 600, 8, 2},       {4, 6, 600, 9, 3}, {5, 5, 500, 7, 2.5}, {-2, 7, 700, 6, 1.5},
    };
    for (const TorusCase& tc : cases) {
        SCOPED_TRACE(testing::Message() << "(" << tc.p << ", " << tc.q << ")");
        construct_torus_knot("", tc.p, tc.q, tc.n, 5, tc.R, tc.d, 0, 0);
        const int p = std::abs(tc.p), q = std::abs(tc.q), g = std::gcd(p, q);
        ASSERT_EQ(arena.component_count, g);
        EXPECT_EQ(arena.bead_count, tc.n / g * g);
        for (int i = 0; i < arena.bead_count; ++i)
            ASSERT_NEAR(off_torus({arena.bead_pos[i][0], arena.bead_pos[i][1], arena.bead_pos[i][2]}, tc.R, tc.d), 0, 1e-9) << i;
        for (int c = 0; c < g; ++c) {
            const std::vector<P3> pts = component_points(c);
            EXPECT_TRUE(arena.components[c].closed);
            // Longitude: turns about the z axis; meridian: turns about the core circle.
            EXPECT_NEAR(winding(pts, [](const P3& b) { return std::atan2(b[1], b[0]); }), p / g, 1e-9);
            const double R = tc.R;
            const double meridian = winding(pts, [R](const P3& b) { return std::atan2(b[2], std::hypot(b[0], b[1]) - R); });
            EXPECT_NEAR(std::abs(meridian), q / g, 1e-9);
        }
    }
}

TEST_F(TorusTest, projections_cross_as_the_braid_closure_and_links_link_pairwise) {
    // Along z the (p, q) curve is the closure of a p-strand braid with q(p - 1)
    // crossings, all of one sign; any two strands of a link cross 2 p' q' times
    // for the component pair (p', q') = (p/g, q/g), so they link p' q' times.
    const std::pair<int, int> knots[] = {{2, 3}, {3, 2}, {2, 5}, {3, 4}, {3, 5}, {4, 3}};
    for (auto [p, q] : knots) {
        construct_torus_knot("", p, q, 16 * p * q, 7, 8.25, 2.75, 3.1, 7.3);
        const std::vector<int> signs = projection_crossings(component_points(0), component_points(0), true);
        EXPECT_EQ(static_cast<int>(signs.size()), q * (p - 1)) << p << "," << q;
        EXPECT_EQ(std::abs(sum(signs)), q * (p - 1)) << p << "," << q;
    }
    const std::pair<int, int> links[] = {{2, 2}, {2, 4}, {3, 3}, {4, 6}, {6, 9}};
    for (auto [p, q] : links) {
        construct_torus_knot("", p, q, 24 * p * q, 7, 8.25, 2.75, 3.1, 7.3);
        const int g = std::gcd(p, q);
        ASSERT_EQ(arena.component_count, g);
        for (int a = 0; a < g; ++a)
            for (int b = a + 1; b < g; ++b) {
                const int twice_lk = sum(projection_crossings(component_points(a), component_points(b), false));
                EXPECT_EQ(std::abs(twice_lk), 2 * (p / g) * (q / g)) << p << "," << q << " " << a << b;
            }
    }
}

TEST_F(TorusTest, a_negative_number_mirrors_the_knot_and_two_negatives_cancel) {
    construct_torus_knot("", 2, 3, 80, 2, 0, 0, 0, 0);
    std::vector<P3> plain = component_points(0);
    EXPECT_EQ(arena.knot_name, "torus knot (2, 3)");
    construct_torus_knot("", -2, 3, 80, 2, 0, 0, 0, 0);
    EXPECT_EQ(arena.knot_name, "torus knot (-2, 3)");
    std::vector<P3> mirrored = component_points(0);
    construct_torus_knot("", -2, -3, 80, 2, 0, 0, 0, 0);
    std::vector<P3> both = component_points(0);
    ASSERT_EQ(mirrored.size(), plain.size());
    for (size_t i = 0; i < plain.size(); ++i) {
        EXPECT_DOUBLE_EQ(mirrored[i][0], plain[i][0]);
        EXPECT_DOUBLE_EQ(mirrored[i][2], -plain[i][2]);
        EXPECT_DOUBLE_EQ(both[i][2], plain[i][2]);
    }
    const int sign_plain = sum(projection_crossings(plain, plain, true));
    EXPECT_EQ(sum(projection_crossings(mirrored, mirrored, true)), -sign_plain);
}

// At the default count the knot or link is the one its pair names, however
// many turns it makes: a knot has the determinant of the torus knot, and
// every two components of a link link p q / g^2 times. (A meridian of the
// tube links its core -1 under this curve and a longitude 0, so a copy of
// a (p', q') curve beside it links it -p' q' times; a negative p or q
// mirrors.) The default used to sample the curve too thinly: 80 beads made
// the (2, 41) curve the (2, 39) knot and laid the (3, 40) one flat.
TEST_F(TorusTest, the_default_count_keeps_the_knot_its_pair_names) {
    params.verbose = 0;
    const std::pair<int, int> knots[] = {{2, 41}, {2, 81}, {2, 401}, {3, 40}, {-3, 40},
                                         {41, 2}, {14, 3}, {16, 3},  {100, 3}};
    for (auto [p, q] : knots) {
        SCOPED_TRACE(testing::Message() << "(" << p << ", " << q << ")");
        run("torus " + std::to_string(p) + " " + std::to_string(q));
        ASSERT_EQ(arena.component_count, 1);
        EXPECT_EQ(truths::determinant(seen_along_z(0), false), torus_knot_determinant(std::abs(p), q));
    }
    const std::pair<int, int> links[] = {{2, 40}, {5, 45}, {-5, 45}, {3, 6}, {40, 100}, {100, 100}};
    for (auto [p, q] : links) {
        SCOPED_TRACE(testing::Message() << "(" << p << ", " << q << ")");
        run("torus " + std::to_string(p) + " " + std::to_string(q));
        const int g = std::gcd(p, q), sign = p < 0 ? 1 : -1;
        ASSERT_EQ(arena.component_count, g);
        std::vector<std::vector<P3>> k;
        for (int c = 0; c < g; ++c) k.push_back(seen_along_z(c));
        for (int a = 0; a < g; ++a)
            for (int b = a + 1; b < g; ++b)
                ASSERT_EQ(sum(projection_crossings(k[a], k[b], false)), 2 * sign * std::abs(p * q) / (g * g))
                    << a << " and " << b;
    }
}

// A default count too low for the curve gives way to the count it needs,
// in one line; a count asked for is kept, with a warning.
TEST_F(TorusTest, a_count_too_low_for_the_curve_is_raised_or_warned_of) {
    params.verbose = 0;
    EXPECT_EQ(run("torus 2 41"), "(2, 41) torus knot: 80 beads may lose crossings, using 176\n");
    EXPECT_EQ(arena.bead_count, 176) << "3 x 41 + 2 + 41 + 10";
    EXPECT_EQ(run("torus 2 40"), "(2, 40) torus link: 80 beads may lose crossings, using 182\n");
    EXPECT_EQ(arena.bead_count, 182) << "two of 3 x 20 + 1 + 20 + 10";
    EXPECT_EQ(run("torus 2 41 80"), " *** (2, 41) torus knot: 80 beads may lose crossings, 176 keep them\n");
    EXPECT_EQ(arena.bead_count, 80);
    EXPECT_EQ(run("torus 2 3"), "");
    EXPECT_EQ(run("torus 2 41 0"), "");
    EXPECT_EQ(arena.bead_count, 176);
}

TEST_F(TorusTest, bead_counts_follow_the_argument_count) {
    struct Case {
        const char* line;
        int beads, components;
        const char* name;
    };
    const Case cases[] = {
        {"torus 2 3", 80, 1, "torus knot (2, 3)"},
        {"torus 3 6", 78, 3, "3-component torus link (3, 6)"},
        {"toru 2 3 0", 24, 1, "torus knot (2, 3)"},     // 3 max + p + q + 10
        {"torus 2 3 -1", 80, 1, "torus knot (2, 3)"},   // at least N-torus
        {"torus 2 3 -1", 80, 1, "torus knot (2, 3)"},
        {"torus 5 7 -3", 80, 1, "torus knot (5, 7)"},
        {"torus 9 17 -1", 87, 1, "torus knot (9, 17)"},
        {"torus 2 3 50 8 2", 50, 1, "torus knot (2, 3)"},
        {"torus number 1", 80, 1, "torus knot (1, 1)"},
        {"torus number 1 0", 15, 1, "torus knot (1, 1)"},
        {"torus number 3", 80, 1, "torus knot (2, 3)"},
        {"torus number 7", 78, 3, "3-component torus link (3, 3)"},
    };
    for (const Case& c : cases) {
        run(c.line);
        EXPECT_EQ(arena.bead_count, c.beads) << c.line;
        EXPECT_EQ(arena.component_count, c.components) << c.line;
        EXPECT_EQ(arena.knot_name, c.name) << c.line;
    }
}

TEST_F(TorusTest, refusals_report_and_keep_the_knot) {
    run("torus 2 5");
    const struct {
        const char* line;
        const char* shown;
    } cases[] = {
        {"torus 2 3 2", " *** less than 3 beads per component\n"},
        {"torus 2 3 80 0 0", " *** bad value for parameter\n"},
        {"torus 2 3 80 1 2 3 4 5", " *** incorrect number of arguments\n"},
        {"torus function 7", " *** unknown option `7'\n"},
        {"torus 2 3 2000000000", " *** too many beads (2000000000) to make construction\n"},
        {"torus 2 3 8 0 0", " *** bad value for parameter\n"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(run(c.line), c.shown) << c.line;
        EXPECT_EQ(arena.bead_count, 80) << c.line;
        EXPECT_EQ(arena.knot_name, "torus knot (2, 5)") << c.line;
    }
}

TEST_F(TorusTest, the_report_names_the_knot_and_with_radii_the_sizes) {
    EXPECT_EQ(run("torus 2 3"), "Constructing torus knot (2, 3)\n");
    EXPECT_EQ(run("torus 4 6 90 5 1.5"),
              "Constructing 2-component torus link (4, 6) (90 beads, R = 5.000000, d = 1.500000)\n");
    EXPECT_EQ(arena.knot_name, "2-component torus link (4, 6)");
    params.verbose = 0;
    EXPECT_EQ(run("torus 2 3"), "");
}

TEST_F(TorusTest, enumeration_lists_every_pair_once_by_crossing_number) {
    const std::pair<int, int> first[] = {{2, 2}, {2, 3}, {2, 4}, {2, 5},  {2, 6},  {3, 3},
                                         {2, 7}, {2, 8}, {3, 4}, {2, 9},  {2, 10}, {3, 5},
                                         {2, 11}, {2, 12}, {3, 6}, {4, 4}};
    for (int i = 0; i < 16; ++i) {
        int64_t p = 0, q = 0;
        ASSERT_TRUE(torus_pair_of_index(i + 2, &p, &q));
        EXPECT_EQ(std::make_pair(static_cast<int>(p), static_cast<int>(q)), first[i]) << i + 2;
    }
    // Against a plain listing of all pairs up to crossing number 300.
    std::vector<std::pair<int64_t, int64_t>> listed;
    for (int64_t c = 2; c <= 300; ++c)
        for (int64_t p = 2; p <= c + 1; ++p)
            for (int64_t q = p; q <= c + 1; ++q)
                if (std::min(p * (q - 1), q * (p - 1)) == c) listed.emplace_back(p, q);
    for (size_t i = 0; i < listed.size(); ++i) {
        int64_t p = 0, q = 0;
        ASSERT_TRUE(torus_pair_of_index(static_cast<int64_t>(i) + 2, &p, &q));
        ASSERT_EQ(std::make_pair(p, q), listed[i]) << i + 2;
    }
    int64_t p = 0, q = 0;
    EXPECT_FALSE(torus_pair_of_index(1, &p, &q));
    EXPECT_TRUE(torus_pair_of_index(2000000000, &p, &q));   // quick even far out
    EXPECT_EQ(q * (p - 1) > 0, true);
}

TEST_F(TorusTest, profile_pairs_shape_the_tube_cross_section) {
    const double R = 8, d = 2;
    run("torus function 1");
    construct_torus_knot("", 3, 5, 300, 5, R, d, 0, 0);
    for (int i = 0; i < arena.bead_count; ++i) {
        const double* b = arena.bead_pos[i];
        ASSERT_NEAR(std::abs(std::hypot(b[0], b[1]) - R) + std::abs(b[2]), d, 1e-9) << i;
    }
    run("torus function 2");
    construct_torus_knot("", 3, 5, 301, 5, R, d, 0, 0);
    for (int i = 0; i < arena.bead_count; ++i) {
        const double* b = arena.bead_pos[i];
        ASSERT_NEAR(std::abs(std::hypot(b[0], b[1]) - R), d, 1e-9) << i;
        ASSERT_NEAR(std::abs(b[2]), d, 1e-12) << i;
    }
    run("torus function 7");   // refused: the square waves stay
    construct_torus_knot("", 2, 3, 100, 5, R, d, 0, 0);
    EXPECT_NEAR(std::abs(arena.bead_pos[7][2]), d, 1e-12);
    run("torus function 0");
    construct_torus_knot("", 2, 3, 100, 5, R, d, 0, 0);
    EXPECT_NEAR(arena.bead_pos[0][0], R + d, 1e-12);
    EXPECT_NEAR(arena.bead_pos[0][2], 0, 1e-12);
}

TEST_F(TorusTest, wave_functions_follow_their_shapes) {
    const double xs[] = {-7.1, -2.0, -0.3, 0, 0.4, 1.2, 2.5, 3.9, 6.0, 11.3};
    for (double x : xs) {
        EXPECT_NEAR(std::abs(tri_cos(x)) + std::abs(tri_sin(x)), 1, 1e-12) << x;
        EXPECT_GE(tri_cos(x) * std::cos(x), -1e-12) << x;   // same sign as cos
        EXPECT_GE(tri_sin(x) * std::sin(x), -1e-12) << x;
        EXPECT_EQ(std::abs(square_cos(x)), 1);
        EXPECT_NEAR(chirp_tri_sin(x), tri_sin(x * x), 1e-12);
        EXPECT_NEAR(chirp_tri_cos(x), tri_cos(x * x), 1e-12);
    }
    EXPECT_DOUBLE_EQ(tri_sin(M_PI / 2), 1);
    EXPECT_DOUBLE_EQ(tri_sin(M_PI / 4), 0.5);
    EXPECT_EQ(square_sin(0.0), -1);   // at or below zero counts as -1
}

TEST_F(TorusTest, nth_knot_replaces_quietly_and_hands_back_its_pair) {
    run("torus 2 3");
    params.new_ = 0;
    params.panic = 102;
    int p = 0, q = 0;
    construct_nth_torus_knot(10, &p, &q);
    EXPECT_EQ(std::make_pair(p, q), std::make_pair(3, 4));
    EXPECT_EQ(arena.component_count, 1);
    EXPECT_EQ(arena.bead_count, 3 * 4 + 3 + 4 + 10);
    EXPECT_EQ(params.panic, 102);
    for (int i = 0; i < 20; ++i) {
        construct_nth_torus_knot(0, &p, &q);
        EXPECT_TRUE(p >= 2 && p <= 8 && q > p && q <= 3 * p) << p << " " << q;
        EXPECT_EQ(arena.component_count, std::gcd(p, q));
    }
}

TEST_F(TorusTest, random_pairs_stay_in_their_ranges) {
    for (int i = 0; i < 30; ++i) {
        run("torus");
        const int g = arena.component_count;
        int p = 0, q = 0;
        ASSERT_EQ(sscanf(arena.knot_name->c_str() + arena.knot_name->find('('), "(%d, %d)", &p, &q), 2);
        EXPECT_TRUE(p >= 2 && p <= 8 && q >= p && q <= 3 * p) << *arena.knot_name;
        EXPECT_EQ(g, std::gcd(p, q));
    }
}
