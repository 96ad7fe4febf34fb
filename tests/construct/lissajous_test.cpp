/*
 * Runs the lissa and 2lissa commands and compares each bead with the cosine formula evaluated at t
 * = 2 pi k / n. The arguments are the frequencies, then the phases, then the bead count; phases
 * and count may be left out. Settings such as params.R_torus and the torus function are read by
 * the commands, so the tests change them before building the curve.
 */
#include "construct/lissajous.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "construct_fixture.h"

namespace {

class LissajousTest : public ConstructTest {};

}  // namespace

TEST_F(LissajousTest, beads_satisfy_the_parametric_equations) {
    EXPECT_EQ(run("lissa 3 2 7 0.1 0.7"),
              "Constructing Lissajous knot of type (3, 2, 7) with \nphi_x = 0.1000, phi_y = 0.7000\n");
    EXPECT_EQ(arena.knot_name, "Lissajous knot of type (3, 2, 7) with \nphi_x = 0.1000, phi_y = 0.7000");
    ASSERT_EQ(arena.bead_count, 80);
    EXPECT_TRUE(arena.components[0].closed);
    // The amplitude when the test leaves params.R_torus alone; the z coordinate has no phase, so
    // bead 0 sits at z = R exactly.
    const double R = 8.25;
    EXPECT_NEAR(arena.bead_pos[0][0], R * std::cos(0.1), 1e-12);
    EXPECT_NEAR(arena.bead_pos[0][1], R * std::cos(0.7), 1e-12);
    EXPECT_NEAR(arena.bead_pos[0][2], R, 1e-12);
    for (int k = 0; k < 80; ++k) {
        const double t = 2 * M_PI * k / 80;
        ASSERT_NEAR(arena.bead_pos[k][0], R * std::cos(3 * t + 0.1), 1e-9) << k;
        ASSERT_NEAR(arena.bead_pos[k][1], R * std::cos(2 * t + 0.7), 1e-9) << k;
        ASSERT_NEAR(arena.bead_pos[k][2], R * std::cos(7 * t), 1e-9) << k;
    }
    run("lissajous 2 3 5 0 0 40");
    EXPECT_EQ(arena.bead_count, 40);
}

TEST_F(LissajousTest, two_mode_curves_mix_two_frequencies_in_z) {
    params.R_torus = 4;
    params.verbose = 0;
    EXPECT_EQ(run("2lissajous 3 2 5 4 0.2 0.3 0.4 60"), "");
    EXPECT_EQ(arena.knot_name,
              "2-mode Lissajous knot of type (3, 2, 5, 4) with \nphi_x = 0.2000, phi_y = 0.3000, phi_z = 0.4000");
    ASSERT_EQ(arena.bead_count, 60);
    for (int k = 0; k < 60; ++k) {
        const double t = 2 * M_PI * k / 60;
        ASSERT_NEAR(arena.bead_pos[k][0], 4 * std::cos(3 * t + 0.2), 1e-9) << k;
        ASSERT_NEAR(arena.bead_pos[k][1], 4 * std::cos(2 * t + 0.3), 1e-9) << k;
        // Each z mode gets half the radius, 2 of 4, so their sum stays within R_torus. The phase
        // phi_z applies to the first mode only.
        ASSERT_NEAR(arena.bead_pos[k][2], 2 * (std::cos(5 * t + 0.4) + std::cos(4 * t)), 1e-9) << k;
    }
    run("2lissa 1 2 3 4 0 0 0 8");   // 8 beads are enough here
    EXPECT_EQ(arena.bead_count, 8);
    run("2lissa 1 2 3 4");
    EXPECT_EQ(arena.bead_count, 80);
}

TEST_F(LissajousTest, refusals_keep_the_knot) {
    // The 12 beads serve as a marker: a refused command that still built a curve would change the
    // count. Nine beads are refused here while 8 passed for 2lissa 1 2 3 4, so the minimum is not
    // one fixed number.
    run("unknot 12");
    const struct {
        const char* line;
        const char* shown;
    } cases[] = {
        {"lissa 1 2", " *** needs at least 3 arguments\n"},
        {"lissa 3 2 7 0 0 9", " *** too few beads\n"},
        {"2lissa 1 2 3", " *** needs at least 4 arguments\n"},
        {"2lissa 1 2 3 4 0 0 0 2", " *** too few beads\n"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(run(c.line), c.shown) << c.line;
        EXPECT_EQ(arena.bead_count, 12) << c.line;
    }
}

TEST_F(LissajousTest, the_profile_function_turns_coordinates_into_triangle_waves) {
    run("torus function 1");
    run("lissa 3 2 7 0.1 0.7 200");
    for (int k = 0; k < 200; ++k) {
        const double t = 2 * M_PI * k / 200;
        ASSERT_NEAR(arena.bead_pos[k][0], 8.25 * tri_cos(3 * t + 0.1), 1e-9) << k;
        ASSERT_NEAR(arena.bead_pos[k][2], 8.25 * tri_cos(7 * t), 1e-9) << k;
    }
    // Piecewise linear: away from the wave's corners, second differences vanish.
    int straight = 0;
    // The x wave has 3 periods with 2 corners each, and a corner can disturb at most 2
    // neighbouring differences, so at least 186 of the 198 should vanish. For a true cosine they
    // would reach about 0.07, far above 1e-9.
    for (int k = 1; k + 1 < 200; ++k) {
        const double dd = arena.bead_pos[k + 1][0] - 2 * arena.bead_pos[k][0] + arena.bead_pos[k - 1][0];
        if (std::abs(dd) < 1e-9) ++straight;
    }
    EXPECT_GT(straight, 150);
}
