// The B-spline evaluation against independent truths: Bezier curves,
// uniform cubics at their knots, the partition of unity, and the length of
// a degree-1 spline.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/parameters.h"
#include "scene/splines.h"
#include "tests/mutations.h"
#include "tests/shown_output.h"

namespace {

// Creation appends to the global `splines`, so each test starts from a fresh state. Otherwise the
// checks on the list's size and on the names given by the counter would depend on which tests ran
// before.
struct SplinesTest : testing::Test {
    void SetUp() override {
        param_set_defaults();
        splines = SplineState();
    }
    // Adds a spline quietly; null when the data are refused.
    BSplineRecord* add(int n, const std::vector<SplinePoint>& points, const std::vector<double>& knots,
                       double t_min, double t_max) {
        BSplineRecord* s = nullptr;
        // The creator takes last indices, not counts: four points and eight knots go in as K = 3
        // and q = 7, which satisfies K = q - n - 1 for degree 3.
        shown([&] {
            s = bspline_create("s", n, points.data(), static_cast<int>(points.size()) - 1,
                               knots.data(), static_cast<int>(knots.size()) - 1, t_min, t_max);
        });
        return s;
    }
};

const std::vector<SplinePoint> kFour = {{0, 0, 0}, {1, 2, 0}, {3, 2, 0}, {4, 0, 0}};

// The sum is not normalised, so the weights must add up to one to give a point on the curve, and
// `w` needs at least as many entries as `p`.
SplinePoint weighted(const std::vector<SplinePoint>& p, const std::vector<double>& w) {
    SplinePoint out{0, 0, 0};
    for (size_t i = 0; i < p.size(); i++)
        for (int k = 0; k < 3; k++) out[k] += w[i] * p[i][k];
    return out;
}

void expect_near(const SplinePoint& got, const SplinePoint& want) {
    for (int k = 0; k < 3; k++) EXPECT_NEAR(got[k], want[k], 1e-12) << k;
}

TEST_F(SplinesTest, a_clamped_cubic_with_four_control_points_is_its_bezier_curve) {
    const BSplineRecord* s = add(3, kFour, {0, 0, 0, 0, 1, 1, 1, 1}, 0, 1);
    ASSERT_NE(s, nullptr);
    EXPECT_FALSE(s->closed);
    for (double t : {0.0, 0.25, 0.5, 0.75, 0.9}) {
        const double u = 1 - t;
        // These are the cubic Bernstein weights. At t = 0.5 they are 1/8, 3/8, 3/8 and 1/8, which
        // puts the point at (2, 1.5, 0).
        expect_near(bspline_point(*s, t), weighted(kFour, {u * u * u, 3 * t * u * u, 3 * t * t * u, t * t * t}));
    }
    // Every basis function vanishes at the clamped end, which is why the
    // samplers never evaluate t_max.
    expect_near(bspline_point(*s, 1.0), {0, 0, 0});
}

TEST_F(SplinesTest, a_uniform_cubic_at_a_knot_is_a_one_four_one_average) {
    // With n = 3 and K = 3 the valid range runs from knot 3 to knot 4, a single segment. The curve
    // counts as closed although its ends differ: x goes from 7/6 to 17/6.
    const BSplineRecord* s = add(3, kFour, {0, 1, 2, 3, 4, 5, 6, 7}, 3, 4);
    ASSERT_NE(s, nullptr);
    EXPECT_TRUE(s->closed);
    expect_near(bspline_point(*s, 3), weighted(kFour, {1 / 6.0, 4 / 6.0, 1 / 6.0, 0}));
    // Unlike the clamped curve, this one can be evaluated at its upper end, because the knots go
    // on past 4 and three basis functions are still non-zero there.
    expect_near(bspline_point(*s, 4), weighted(kFour, {0, 1 / 6.0, 4 / 6.0, 1 / 6.0}));
    // The centroid is the plain mean of the control points: x = (0 + 1 + 3 + 4) / 4 = 2 and y = (0
    // + 2 + 2 + 0) / 4 = 1.
    const double c[3] = {2, 1, 0};
    for (int k = 0; k < 3; k++) EXPECT_DOUBLE_EQ(s->centroid[k], c[k]);
}

TEST_F(SplinesTest, the_basis_functions_sum_to_one_over_the_valid_range) {
    struct Case {
        int n;
        std::vector<double> knots;
    };
    const Case cases[] = {
        {3, {0, 0, 0, 0, 1, 1, 1, 1}},
        {3, {0, 1, 2, 3, 4, 5, 6, 7}},
        {2, {0, 0, 0, 0.5, 0.5, 2, 3, 3, 3}},   // an inner double knot
        {1, {0, 0, 1, 2, 3, 3}},
        {5, {0, 0, 0, 0, 0, 0, 1, 2, 3, 3, 3, 3, 3, 3}},
        {4, {0, 0.1, 0.4, 1, 1.5, 2, 2.2, 3, 3.7, 4}},
    };
    for (const Case& c : cases) {
        // For the degree 2 case, nine knots give q = 8 and K = 5, so the range runs from knot 2
        // (0) to knot 6 (3).
        const int q = static_cast<int>(c.knots.size()) - 1, K = q - c.n - 1;
        const double lo = c.knots[c.n], hi = c.knots[K + 1];
        for (int j = 0; j < 200; j++) {
            // j stops at 199, so t stays below `hi`, where the basis functions of a clamped knot
            // vector are all zero and the sum would fail.
            const double t = lo + (hi - lo) * j / 200;
            double sum = 0;
            for (int i = 0; i <= K; i++) {
                const double b = bspline_basis(i, c.n, c.knots.data(), t);
                // Checked one by one, since a negative value could be cancelled by the others in
                // the sum.
                EXPECT_GE(b, 0) << "n " << c.n << " i " << i << " t " << t;
                sum += b;
            }
            EXPECT_NEAR(sum, 1.0, 1e-12) << "n " << c.n << " t " << t;
        }
    }
}

TEST_F(SplinesTest, a_degree_one_spline_is_as_long_as_its_polygon_less_the_last_step) {
    // Edges of length 3, 4 and 12 over the parameter intervals [0, 1], [1, 2]
    // and [2, 3]: the samples, 3 / 9999 apart, fall on both corners, and the
    // last one lies a step short of the end of the 12-long edge.
    const BSplineRecord* open =
        add(1, {{0, 0, 0}, {3, 0, 0}, {3, 4, 0}, {3, 4, 12}}, {0, 0, 1, 2, 3, 3}, 0, 3);
    ASSERT_NE(open, nullptr);
    // The last interval has length 1 and its edge length 12, so the missing step of 3 / 9999 costs
    // 12 times that, about 0.0036.
    EXPECT_NEAR(bspline_length(*open), 19 - 12 * 3.0 / 9999, 1e-9);
}

TEST_F(SplinesTest, refused_data_add_nothing_and_the_first_failed_check_is_reported) {
    const std::string out = shown([&] {
        EXPECT_EQ(bspline_create(nullptr, 3, kFour.data(), 3, std::vector<double>{0, 0, 0, 0, 1, 1, 1}.data(),
                                 6, 0, 1),
                  nullptr);
        // Every ordered comparison with NaN is false, so a check that only looked for a decreasing
        // pair would let this knot through.
        const std::vector<double> nan_knots = {0, 0, NAN, 1, 2, 2};
        EXPECT_EQ(bspline_create(nullptr, 1, kFour.data(), 3, nan_knots.data(), 5, 0, 1), nullptr);
        EXPECT_EQ(bspline_create(nullptr, 1, kFour.data(), 3, std::vector<double>{0, 0, 1, 2, 3, 3}.data(), 5,
                                 NAN, 1),
                  nullptr);
    });
    EXPECT_NE(out.find(" *** bad data: K (3) != q (6) - n (3) - 1\n"), std::string::npos) << out;
    EXPECT_NE(out.find(" *** x [1] (0.000000) > x [2] (nan)\n"), std::string::npos) << out;
    EXPECT_NE(out.find(" *** tMin (nan) not less than tMax (1.000000)\n"), std::string::npos) << out;
    EXPECT_TRUE(splines.splines.empty());
    // Unnamed splines take the counter's names.
    shown([&] {
        bspline_create(nullptr, 1, kFour.data(), 3, std::vector<double>{0, 0, 1, 2, 3, 3}.data(), 5, 0, 1);
        bspline_create(nullptr, 1, kFour.data(), 3, std::vector<double>{0, 0, 1, 2, 3, 3}.data(), 5, 0, 1);
    });
    ASSERT_EQ(splines.splines.size(), 2u);
    // The refused calls above were unnamed too, so numbering from 1 also shows that a refusal uses
    // up no number.
    EXPECT_EQ(splines.splines.front().name, "spline 1");
    EXPECT_EQ(splines.splines.back().name, "spline 2");
}

}  // namespace

namespace {

// Damaged OBJ curve files are read or refused, never with a fault.
TEST_F(SplinesTest, damaged_curve_files_are_read_or_refused_without_a_fault) {
    const std::string seed =
        "# two curves\nv 0 0 0\nv 1 2 0\nv 3 2 0\nv 4 0 0\nv 5 1 1\ncstype bspline\ndeg 3\n"
        "curv 0 1 1 2 3 4\nparm u 0 0 0 0 1 1 1 1\nend\ncstype bspline\ndeg 1\ncurv 0 1 2 3 5\n"
        "parm u 0 1 2 3\nend\n";
    // mkdtemp writes the chosen name over the X's, so this has to be a writable array.
    char folder[] = "/tmp/yw-splines-XXXXXX";
    ASSERT_NE(mkdtemp(folder), nullptr);
    const std::string path = std::string(folder) + "/m.obj";
    for (const std::string& bytes : mutations::of(seed, 300)) {
        // The temporary stream truncates the file and is closed at the end of the statement, so
        // the loader sees exactly these bytes, with no tail from a longer predecessor.
        std::ofstream(path, std::ios::binary) << bytes;
        splines = SplineState();
        // Nothing is asserted about the result, as a damaged file may still hold a valid curve;
        // the test passes if every load returns.
        shown([&] { load_bspline_obj(path.c_str(), "", 1); });
    }
    splines = SplineState();
    std::filesystem::remove_all(folder);
}

}  // namespace
