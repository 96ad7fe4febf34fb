/*
 * Gauss codes are computed from plain polylines and compared with exact texts or with symmetries
 * that the code must respect. Most tests pass their points through stdout_of, which hands back the
 * code and, separately, whatever was printed. A code lists the passages met along each polyline as
 * letter, crossing number and sign, with a bar between components; a is the upper strand and b the
 * lower. The builder and the point collection are global, so tests that depend on their state
 * reset it first.
 */
#include "invariants/gauss_code.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "invariants/crossing_table.h"

namespace {

// Samples a closed curve that winds twice round the z axis while its radius and height go through
// three periods. The last point does not repeat the first; the closing segment is implied.
Polyline trefoil(int n) {
    Polyline points;
    for (int k = 0; k < n; ++k) {
        const double t = 2 * M_PI * (k + 0.3) / n;
        const double r = 2 + std::cos(3 * t);
        points.push_back({r * std::cos(2 * t), r * std::sin(2 * t), std::sin(3 * t)});
    }
    return points;
}

// The half step puts vertices at 7.5, 22.5, 37.5 degrees and so on, so none lies on an axis
// through the centre.
Polyline circle(double cx, double cy, double z, double r = 1) {
    Polyline points;
    for (int k = 0; k < 24; ++k) {
        const double t = 2 * M_PI * (k + 0.5) / 24;
        points.push_back({cx + r * std::cos(t), cy + r * std::sin(t), z});
    }
    return points;
}

// Negating z keeps the projection, and with it the order in which crossings are met, but exchanges
// over and under at each one.
Polyline mirrored(Polyline p) {
    for (auto& q : p) q[2] = -q[2];
    return p;
}

// a <-> b and + <-> -, everything else kept.
std::string swapped(std::string code) {
    // Each character is replaced once in a single pass; two successive replacements, a to b and
    // then b to a, would turn every letter into a.
    for (char& c : code) c = c == 'a' ? 'b' : c == 'b' ? 'a' : c == '+' ? '-' : c == '-' ? '+' : c;
    return code;
}

std::string stdout_of(const std::vector<Polyline>& polylines, std::string* code) {
    testing::internal::CaptureStdout();
    *code = gauss_code_of_polylines(polylines);
    fflush(stdout);
    return testing::internal::GetCapturedStdout();
}

TEST(GaussCode, the_first_use_grows_the_arrays_before_any_larger_input) {
    // A new builder forgets any growth caused by earlier tests, so the allocation messages can be
    // compared exactly. The 250 points of the second call fit the room already made for 300, hence
    // no message.
    gauss_code_builder = GaussCodeBuilder();
    std::string code;
    EXPECT_EQ(stdout_of({trefoil(300)}, &code),
              "allocated 22 components\nallocated 200 beads\nallocated 300 beads\n");
    EXPECT_EQ(stdout_of({trefoil(250)}, &code), "");
}

TEST(GaussCode, parts_without_crossings) {
    std::string code;
    // n components give n - 1 bars, even when one is a single point. In the last case that point
    // lies on the triangle's first edge and still makes no crossing.
    const struct {
        std::vector<Polyline> input;
        const char* code;
    } cases[] = {
        {{}, ""},
        {{circle(0, 0, 0)}, ""},
        {{circle(0, 0, 0), circle(5, 0, 0)}, "|"},
        {{circle(0, 0, 0), circle(5, 0, 0), circle(10, 0, 0)}, "||"},
        {{{{0, 0, 0}}, {{1, 1, 1}, {-1, -1, -1}, {0.5, -0.5, 0}}}, "|"},
    };
    for (const auto& c : cases) {
        stdout_of(c.input, &code);
        EXPECT_EQ(code, c.code);
    }
}

TEST(GaussCode, a_trefoil_and_its_mirror_differ_by_the_letters_and_signs) {
    std::string code, mirror;
    stdout_of({trefoil(90)}, &code);
    stdout_of({mirrored(trefoil(90))}, &mirror);
    // Three crossings, each passed twice, at three characters a passage: 3 * 2 * 3 = 18.
    EXPECT_EQ(code.size(), 18u) << code;
    EXPECT_TRUE(code == "a1+b2+a3+b1+a2+b3+" || code == "a1-b2-a3-b1-a2-b3-" ||
                code == "b1+a2+b3+a1+b2+a3+" || code == "b1-a2-b3-a1-b2-a3-")
        << code;
    EXPECT_EQ(mirror, swapped(code));
}

TEST(GaussCode, flat_polylines_put_the_later_one_over) {
    std::string code;
    // Both circles lie at height 0, so only their order in the input can decide which is over.
    // They meet on x = 1, inside edges and not at vertices.
    stdout_of({circle(0, 0, 0, 2), circle(2, 0, 0, 2)}, &code);
    const size_t bar = code.find('|');
    ASSERT_NE(bar, std::string::npos);
    EXPECT_EQ(std::count(code.begin(), code.begin() + bar, 'b'), 2) << code;
    EXPECT_EQ(std::count(code.begin() + bar, code.end(), 'a'), 2) << code;
}

TEST(GaussCode, a_vertex_on_another_segment_gives_the_crossings_of_a_tilted_view) {
    // A tooth whose tip touches the square's edge from outside crosses it
    // twice or not at all; a strand through a vertex crosses once there,
    // and the square's two segments at that vertex do not both count it.
    struct Case {
        const char* what;
        Polyline other;
        const char* code;
    };
    // The vertex (2, 0) lies midway on the bottom edge. In the "through" case the square meets x =
    // 2 and x = 2.5 there, then 2.5 and 2 on the top edge, which numbers the crossings 1 to 4. The
    // other polyline goes up x = 2 above the square (a1, a4) and down x = 2.5 below it (b3, b2).
    const Polyline square = {{0, 0, 0}, {2, 0, 0}, {4, 0, 0}, {4, 4, 0}, {0, 4, 0}};
    const Case cases[] = {
        {"touch", {{2, -1, 1}, {2, 0, 1}, {3, -1, 1}}, "|"},
        {"through", {{2, -1, 1}, {2, 5, 1}, {2.5, 5, -1}, {2.5, -1, -1}}, "b1-a2-a3+b4+|a1-a4+b3+b2-"},
    };
    for (const Case& c : cases) {
        std::string code;
        stdout_of({square, c.other}, &code);
        EXPECT_EQ(code, c.code) << c.what;
    }
}

// The sum of the signs in a text of passages.
int sign_sum(const std::string& part) {
    return static_cast<int>(std::count(part.begin(), part.end(), '+') -
                            std::count(part.begin(), part.end(), '-'));
}

TEST(GaussCode, reversing_a_polyline_flips_only_its_crossings_with_others) {
    Polyline knot = trefoil(90);
    const Polyline ring = circle(0, 0, 0.2, 2);
    std::string code, reversed;
    stdout_of({knot, ring}, &code);
    std::reverse(knot.begin(), knot.end());
    stdout_of({knot, ring}, &reversed);
    auto ring_part = [](const std::string& c) { return c.substr(c.find('|') + 1); };
    auto knot_part = [](const std::string& c) { return c.substr(0, c.find('|')); };
    auto signs = [](const std::string& c) {
        std::string s;
        for (char x : c)
            if (x == '+' || x == '-') s += x;
        return s;
    };
    ASSERT_FALSE(ring_part(code).empty()) << code;
    // The ring is walked as before, meeting the same crossings, now all of
    // the other sign; each self crossing appears twice in the knot's part.
    EXPECT_EQ(signs(ring_part(reversed)), swapped(signs(ring_part(code))));
    // Crossings with the ring count once in each part and cancel, leaving twice the sum over the
    // knot's own crossings: three of one sign give 6 or -6.
    const int self = sign_sum(knot_part(code)) - sign_sum(ring_part(code));
    const int self_reversed = sign_sum(knot_part(reversed)) - sign_sum(ring_part(reversed));
    EXPECT_EQ(self_reversed, self);
    EXPECT_EQ(std::abs(self), 6);
}

TEST(GaussCode, collected_points_and_empty_polylines) {
    gauss_code_clear();
    gauss_code_end_component();   // nothing collected: nothing added
    for (const auto& p : trefoil(60)) gauss_code_add_point(p[0], p[1], p[2]);
    gauss_code_end_component();
    std::string direct;
    stdout_of({trefoil(60)}, &direct);
    testing::internal::CaptureStdout();
    EXPECT_EQ(gauss_code_compute(), direct);
    EXPECT_EQ(gauss_code_compute(), direct);   // the collection stays
    testing::internal::GetCapturedStdout();
    // Empty polylines leave no bar behind, unlike the one-point component tested earlier, which
    // keeps its place in the code.
    std::string with_empty;
    stdout_of({{}, trefoil(60), {}}, &with_empty);
    EXPECT_EQ(with_empty, direct);
    gauss_code_clear();
}

TEST(GaussCode, the_builder_leaves_the_crossing_table_alone) {
    // Known values are set first, so a builder that wrote its crossings into the global table
    // would be noticed.
    crossing_table.first = nullptr;
    crossing_table.count = 0;
    std::string code;
    stdout_of({trefoil(60)}, &code);
    EXPECT_EQ(crossing_table.count, 0);
    EXPECT_EQ(crossing_table.first, nullptr);
}

}  // namespace
