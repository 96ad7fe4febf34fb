// Warps: rolling into a ring, annuli, the Lorenz template and carrying a
// knot along an installed link.
#include "construct/warp.h"

#include <gtest/gtest.h>

#include <cmath>

#include "edit_fixture.h"

namespace {

class WarpTest : public EditTest {
protected:
    void SetUp() override {
        EditTest::SetUp();
        warp_link = WarpLink();
    }
};

double radius_xy(int b) { return std::hypot(arena.bead_pos[b][0], arena.bead_pos[b][1]); }

TEST_F(WarpTest, x_rolls_a_line_onto_a_circle_about_the_y_axis) {
    for (const char* line : {"warp x", "warp y", "warp z"}) {
        knot({{line_points(10, 0, 0.5), false}});
        params.dirty = params.locdirty = 0;
        run(line);
        for (int b = 0; b < 10; ++b) {
            const double* p = arena.bead_pos[b];
            EXPECT_NEAR(std::hypot(p[0], p[2]), 10 / (2 * M_PI), 1e-12) << line;
            EXPECT_EQ(p[1], 0.5);
            EXPECT_NEAR(std::atan2(p[0], p[2]), std::remainder(2 * M_PI * b / 10, 2 * M_PI), 1e-12);
        }
        EXPECT_EQ(params.dirty, 1);
        EXPECT_EQ(params.locdirty, 0);   // the braid closure draws it as it is
    }
    knot({{line_points(10, -3), false}});
    run("warp x 0");   // no gap: the ends meet; the seam stays at x = 0
    EXPECT_NEAR(std::hypot(arena.bead_pos[0][0], arena.bead_pos[0][2]), 9 / (2 * M_PI), 1e-12);
    EXPECT_NEAR(arena.bead_pos[3][0], 0, 1e-12);
    knot({{{{2, 0, 0}}, false}});
    EXPECT_EQ(run("warp x 0"), " *** the circumference is 0 (no extent in x and no gap): nothing to roll up\n");
    EXPECT_EQ(arena.bead_pos[0][0], 2);
    knot({});
    params.dirty = 0;
    run("warp x");
    EXPECT_EQ(params.dirty, 1);
}

TEST_F(WarpTest, annulus_maps_keep_angles_and_move_radii) {
    knot({{{{1.5, 0, 1}, {0, 5, 2}, {-0.5, 0, 0}, {0, -2, 0}}, true}});
    run("warp ann2ann 1 2 3");   // the width 1 is kept: [1, 2] -> [3, 4]
    EXPECT_NEAR(radius_xy(0), 3.5, 1e-12);
    EXPECT_NEAR(radius_xy(1), 7, 1e-12);
    EXPECT_NEAR(radius_xy(2), 1.5, 1e-12);
    EXPECT_NEAR(radius_xy(3), 4, 1e-12);
    EXPECT_NEAR(arena.bead_pos[1][1], 7, 1e-12);
    EXPECT_EQ(arena.bead_pos[1][2], 2);
    EXPECT_EQ(run("warp ann2ann 0 2 3"), " *** Bad values for arguments.\n");
    EXPECT_EQ(run("warp ann2ann 2 2 3"), " *** Bad values for arguments.\n");
    EXPECT_EQ(run("warp ann2ann 1 2"), " *** Needs more arguments.\n");
    // Squeezing halves the annulus about its middle.
    std::vector<Point3> wide = ring_points(40, 4);
    for (const auto& p : ring_points(40, 6)) wide.push_back(p);
    knot({{wide, true}});
    run("warp sannulus 0.5");
    double lo = 1e9, hi = 0;
    for (int b = 0; b < 80; ++b) lo = std::min(lo, radius_xy(b)), hi = std::max(hi, radius_xy(b));
    EXPECT_NEAR(lo, 4.5, 0.01);
    EXPECT_NEAR(hi, 5.5, 0.01);
}

TEST_F(WarpTest, rectangle_to_annulus) {
    knot({{{{0.5, 0.25, 3}, {0, 0, 0}, {1, 0.5, 0}}, true}});
    run("warp rec2ann 0 0 1 1");   // width 1, inner radius max(1/pi, 1/2)
    EXPECT_NEAR(arena.bead_pos[0][0], 0, 1e-12);
    EXPECT_NEAR(arena.bead_pos[0][1], 0.5, 1e-12);
    EXPECT_EQ(arena.bead_pos[0][2], 3);
    EXPECT_NEAR(radius_xy(1), 0, 1e-12);
    EXPECT_NEAR(arena.bead_pos[2][0], -1, 1e-12);
    knot({{{{0, 0, 0}, {2, 1, 0}}, false}});
    run("warp rec2ann 0 0 2 1 3 4");   // inner radius 3, radial width 4
    EXPECT_NEAR(radius_xy(0), 3 - 4 * 0.5, 1e-12);
    EXPECT_NEAR(radius_xy(1), 3 + 4 * 0.5, 1e-12);
    // From the box: y runs once round, widened by half the gap at each end.
    knot({{line_points(5, 0, 0), false}, {line_points(5, 0, 2), false}});
    run("warp rec2ann 2");   // y from -1 to 3
    EXPECT_NEAR(std::atan2(arena.bead_pos[9][1], arena.bead_pos[9][0]), 1.5 * M_PI - 2 * M_PI, 1e-12);
    EXPECT_NEAR(radius_xy(9), 4, 1e-12);
    EXPECT_EQ(run("warp rec2ann 1 2 3"), " *** bad use of this command\n");
    EXPECT_EQ(run("warp rec2ann 0 0 0 1"), " *** bad values for rectangle\n");
}

TEST_F(WarpTest, lorenz_ears) {
    params.verbose = 2;
    knot({{{{0, 0, 0}, {0.25, 0.5, 0}, {0.75, 0.5, 0}}, true}});
    EXPECT_EQ(run("warp xlorenz"),
              "Warping along 5.500000 2.750000 -6.283185 0.000000 -5.500000 0.000000 0.000000\n");
    const double expected[3][3] = {{-2.75, 0, 0}, {-5.5, -5.5, 0}, {-5.5, 5.5, 0.24}};
    for (int b = 0; b < 3; ++b)
        for (int k = 0; k < 3; ++k) EXPECT_NEAR(arena.bead_pos[b][k], expected[b][k], 1e-12) << b << k;
    params.verbose = 1;
    knot({{{{0.75, 0.5, 0}}, false}});
    run("warp ylorenz");
    EXPECT_NEAR(arena.bead_pos[0][0], 5.5, 1e-12);
    EXPECT_NEAR(arena.bead_pos[0][1], 5.5, 1e-12);
    EXPECT_NEAR(arena.bead_pos[0][2], -0.24, 1e-12);
}

// A link of two concentric circles in the xy plane; the conformal frame
// then scales an annulus about the z axis by the link's midline length
// over the knot's middle circumference.
TEST_F(WarpTest, along_an_installed_link) {
    EXPECT_EQ(run("warp along"), " *** nothing installed as warping link\n");
    knot({{ring_points(10, 3), true}});
    EXPECT_EQ(run("warp install"), " *** Can't use that thing as warping link.\n");
    knot({{ring_points(10, 3), true}, {ring_points(11, 3), true}});
    EXPECT_EQ(run("warp install"), " *** Can't use that thing as warping link.\n");
    knot({{ring_points(200, 10), true}, {ring_points(200, 12), true}});
    params.verbose = 2;
    EXPECT_EQ(run("warp install"), "warp path length is 69.11, (bytes = 9600)\n");
    params.verbose = 1;
    EXPECT_EQ(warp_link.n, 200);

    std::vector<Point3> flat = ring_points(50, 3);
    for (auto p : ring_points(50, 4)) flat.push_back(p);
    knot({{flat, true}});
    run("warp a");   // along, conformal frame
    const double s = warp_link.path_length / (2 * M_PI * 3.5);
    for (int b = 0; b < 100; ++b) {
        const double rho = b < 50 ? 3 : 4;
        EXPECT_NEAR(radius_xy(b), 11 + (rho - 3.5) * s, 0.02) << b;
        EXPECT_NEAR(arena.bead_pos[b][2], 0, 1e-9);
    }
    params.verbose = 2;
    knot({{flat, true}});
    EXPECT_EQ(run("warp boundary; warp about"), "using boundary warping\n");
    for (int b = 0; b < 100; ++b) EXPECT_NEAR(radius_xy(b), b < 50 ? 10 : 12, 0.01) << b;
    knot({{flat, true}});
    EXPECT_EQ(run("warp b; warp along"), "using bbconformal warping\n");
    for (int b = 0; b < 100; ++b) EXPECT_NEAR(radius_xy(b), 11 + ((b < 50 ? 3 : 4) - 3.5) * s, 0.02) << b;
    // On the axis the conformal frames would divide by the middle radius.
    knot({{{{0, 0, 0}, {0, 0, 1}, {0, 0, 2}}, true}});
    EXPECT_EQ(run("warp conformal; warp along"),
              " *** the knot's middle radius is 0: nothing to carry along the link\n");
    EXPECT_EQ(arena.bead_pos[2][2], 2);
    EXPECT_EQ(run("warp q"), " *** unknown warping option `q'\n");
    EXPECT_EQ(run("warp"), " *** unknown warping option `'\n");
    run("reset");
    EXPECT_EQ(warp_link.mode, 0);
    run("warp bou; reset");
    EXPECT_EQ(warp_link.mode, 1);   // the mode is kept across a reset
}

}  // namespace
