// Sums and products of two rational tangles, closed by the numerator: the
// knot or link a fraction says, in any projection, with no strand meeting
// another.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <numeric>
#include <random>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "core/interpreter.h"
#include "model/arena.h"
#include "tests/dynamics/relax_fixture.h"
#include "tests/shown_output.h"
#include "tests/tangles/link_determinant.h"
#include "tests/tangles/tangle_fixture.h"

namespace {

using P3 = std::array<double, 3>;

std::vector<std::vector<P3>> closed_components() {
    std::vector<std::vector<P3>> out;
    for (int c = 0; c < arena.component_count; ++c) {
        const ComponentRecord& r = arena.components[c];
        std::vector<P3> points;
        for (int b = r.first; b <= r.last; ++b)
            points.push_back({arena.bead_pos[b][0], arena.bead_pos[b][1], arena.bead_pos[b][2]});
        out.push_back(points);
    }
    return out;
}

// The components turned by the rotation with these angles about x, y, z.
std::vector<std::vector<P3>> turned(std::vector<std::vector<P3>> comps, double a, double b, double c) {
    const double ca = std::cos(a), sa = std::sin(a), cb = std::cos(b), sb = std::sin(b), cc = std::cos(c),
                 sc = std::sin(c);
    for (auto& comp : comps)
        for (P3& p : comp) {
            const double x = p[0], y = ca * p[1] - sa * p[2], z = sa * p[1] + ca * p[2];
            const double x2 = cb * x + sb * z, z2 = -sb * x + cb * z;
            p = {cc * x2 - sc * y, sc * x2 + cc * y, z2};
        }
    return comps;
}

// Calls f(ca, i, cb, j) for every pair of segments i of component ca and j
// of component cb that share no bead, each pair once.
template <class F>
void for_each_segment_pair(const std::vector<std::vector<P3>>& comps, F f) {
    for (size_t ca = 0; ca < comps.size(); ++ca)
        for (size_t cb = ca; cb < comps.size(); ++cb)
            for (size_t i = 0; i < comps[ca].size(); ++i)
                for (size_t j = ca == cb ? i + 2 : 0; j < comps[cb].size(); ++j)
                    if (ca != cb || i != 0 || j != comps[ca].size() - 1) f(ca, i, cb, j);
}

// The determinant of the link of these closed polygons, from their
// projection along z: the Fox colouring matrix of its crossings.
int64_t projected_determinant(const std::vector<std::vector<P3>>& comps) {
    struct Event {
        double place;
        link_det::Passage passage;
    };
    std::vector<std::vector<Event>> events(comps.size());
    int crossings = 0;
    for_each_segment_pair(comps, [&](size_t ca, size_t i, size_t cb, size_t j) {
        const auto &A = comps[ca], &B = comps[cb];
        const P3 &p0 = A[i], &p1 = A[(i + 1) % A.size()], &q0 = B[j], &q1 = B[(j + 1) % B.size()];
        // Sides by the sign of a turn, a point on the line counting as the
        // left side: a strand through a bead crosses at one of the bead's
        // two segments, never at both or neither.
        const auto left = [](const P3& a, const P3& b, const P3& c) {
            return (b[0] - a[0]) * (c[1] - a[1]) - (b[1] - a[1]) * (c[0] - a[0]) >= 0;
        };
        if (left(p0, p1, q0) == left(p0, p1, q1) || left(q0, q1, p0) == left(q0, q1, p1)) return;
        const double dx = p1[0] - p0[0], dy = p1[1] - p0[1], ex = q1[0] - q0[0], ey = q1[1] - q0[1];
        const double den = dx * ey - dy * ex;
        // Segments of one straight run are no crossing.
        if (std::fabs(den) <= 1e-9 * std::hypot(dx, dy) * std::hypot(ex, ey)) return;
        const double fx = q0[0] - p0[0], fy = q0[1] - p0[1];
        const double s = (fx * ey - fy * ex) / den, t = (fx * dy - fy * dx) / den;
        const double za = p0[2] + s * (p1[2] - p0[2]), zb = q0[2] + t * (q1[2] - q0[2]);
        events[ca].push_back({i + s, {crossings, za < zb}});
        events[cb].push_back({j + t, {crossings, zb < za}});
        ++crossings;
    });
    std::vector<std::vector<link_det::Passage>> passages;
    for (auto& e : events) {
        if (e.empty()) continue;
        std::sort(e.begin(), e.end(), [](const Event& x, const Event& y) { return x.place < y.place; });
        std::vector<link_det::Passage> p;
        for (const Event& x : e) p.push_back(x.passage);
        passages.push_back(p);
    }
    return link_det::from_passages(passages, crossings);
}

// The smallest distance between two segments of the link that share no bead.
double closest_approach(const std::vector<std::vector<P3>>& comps) {
    double best = 1e300;
    for_each_segment_pair(comps, [&](size_t ca, size_t i, size_t cb, size_t j) {
        const auto &A = comps[ca], &B = comps[cb];
        best = std::min(best, pair_truths::segment_to_segment(A[i].data(), A[(i + 1) % A.size()].data(),
                                                              B[j].data(), B[(j + 1) % B.size()].data()));
    });
    return best;
}

// A random fraction p/q of a rational tangle that is not an integer.
std::pair<int, int> random_fraction(std::mt19937& random) {
    for (;;) {
        const int p = std::uniform_int_distribution<int>(-13, 13)(random);
        const int q = std::uniform_int_distribution<int>(2, 11)(random);
        if (std::gcd(p, q) == 1) return {p, q};
    }
}

std::string fraction_text(std::pair<int, int> f) {
    return "(" + std::to_string(f.first) + "/" + std::to_string(f.second) + ")";
}

// The sum L R # has the fraction F(L) + F(R); the product L R * reflects L
// first, and the reflection (x, y) -> (-y, -x) turns F into 1/F, so its
// fraction is F(R) + 1/F(L). The numerator closure of p/q has determinant
// |p|: N(p/q + r/s) has |ps + qr|, N of the product |rp + qs|.
int64_t expected_determinant(std::pair<int, int> left, std::pair<int, int> right, bool product) {
    const int64_t p = left.first, q = left.second, r = right.first, s = right.second;
    return product ? std::llabs(r * p + q * s) : std::llabs(p * s + q * r);
}

// Three generic turns of the finished link.
const double kTurns[3][3] = {{0.3716, 0.5293, 0.1187}, {1.1, -0.4, 0.77}, {2.1, 1.3, 0.4}};

// The rule on knots of the table: N(3 * 2) = N(2 + 1/3) = N(7/3) is 5_2,
// N(2 * 2) = N(5/2) the figure-eight knot 4_1, N(1/2 * 1/3) = N(1/3 + 2)
// = N(7/3) is 5_2 again; the sum N(1/2 + 1/3) = N(5/6) is N(5/1) (6 is
// 1 modulo 5), the torus knot 5_1.
TEST(TangleSums, the_fraction_rules_name_table_knots) {
    fresh_tangle_state();
    const struct {
        const char* line;
        int64_t det;
        const char* knot;
    } cases[] = {
        {"tangle 32*N", 7, "5.2"},
        {"tangle 22*N", 5, "4.1"},
        {"tangle (1/2)(1/3)*N", 7, "5.2"},
        {"tangle (1/2)(1/3)#N", 5, "5.1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        const std::string out = shown([&] {
            execute_line(std::string(c.line));
            execute_line(std::string("id"));
        });
        EXPECT_NE(out.find(std::string("identified as ") + c.knot), std::string::npos) << out;
        EXPECT_EQ(projected_determinant(turned(closed_components(), 0.3716, 0.5293, 0.1187)), c.det);
    }
    EXPECT_EQ(expected_determinant({3, 1}, {2, 1}, true), 7);
    EXPECT_EQ(expected_determinant({1, 2}, {1, 3}, true), 7);
    EXPECT_EQ(expected_determinant({1, 2}, {1, 3}, false), 5);
}

// The joining links of a sum run clear of both tangles: where the straight
// link would cut through strands of the other tangle (an end on its bottom
// edge, say), the link goes round, and the closed sum or product is the
// link of its fraction, with no strand touching another. The issue's
// example, N(-4/3 + -7/10) of determinant 61, leads the table.
TEST(TangleSums, sums_and_products_of_rational_tangles_close_to_the_link_of_their_fraction) {
    fresh_tangle_state();
    std::mt19937 random(1022);
    std::vector<std::tuple<std::pair<int, int>, std::pair<int, int>, bool>> cases = {{{-4, 3}, {-7, 10}, false}};
    while (cases.size() < 200) {
        const auto left = random_fraction(random), right = random_fraction(random);
        const bool product = std::uniform_int_distribution<int>(0, 1)(random);
        // A zero determinant is the unlink of two, which no colouring tells.
        if (expected_determinant(left, right, product) != 0) cases.emplace_back(left, right, product);
    }
    for (const auto& [left, right, product] : cases) {
        const std::string line = "tangle " + fraction_text(left) + fraction_text(right) + (product ? "*N" : "#N");
        SCOPED_TRACE(line);
        shown([&] { execute_line(line); });
        const auto components = closed_components();
        const int64_t det = expected_determinant(left, right, product);
        ASSERT_EQ(arena.component_count, det % 2 ? 1 : 2);
        for (const auto& turn : kTurns)
            EXPECT_EQ(projected_determinant(turned(components, turn[0], turn[1], turn[2])), det)
                << "turned by " << turn[0] << " " << turn[1] << " " << turn[2];
        EXPECT_GT(closest_approach(components), 1e-3);
    }
}

}  // namespace
