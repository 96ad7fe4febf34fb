// What bead weights do to the relaxation, compared with an unweighted run
// from the same start; and the control panel's delete button.
#include "dynamics/bead_weights.h"

#include <gtest/gtest.h>

#include "relax_fixture.h"

namespace {

class BeadWeights : public ::testing::Test {
protected:
    void SetUp() override {
        run_line("noop");   // the commands are registered
        fresh_relaxation();
    }
    void TearDown() override { bead_weights.in_use = false; }
};

// A ring with uneven spacing, so that every bead feels a force.
std::vector<Point3> uneven_ring() {
    std::vector<Point3> p;
    const int n = 16;
    for (int i = 0; i < n; ++i) {
        const double t = 2 * M_PI * (i + 0.1 * std::sin(2.0 * i)) / n;
        p.push_back({3 * std::cos(t), 3 * std::sin(t), 0.2 * std::cos(3 * t)});
    }
    return p;
}

Point3 position(int b) { return {arena.bead_pos[b][0], arena.bead_pos[b][1], arena.bead_pos[b][2]}; }

TEST_F(BeadWeights, the_position_mover_scales_the_first_step_by_the_weight) {
    const auto ring = uneven_ring();
    set_knot({{ring, true}});
    run_steps(1);
    const Point3 free_step5 = {arena.bead_pos[5][0] - ring[5][0], arena.bead_pos[5][1] - ring[5][1],
                               arena.bead_pos[5][2] - ring[5][2]};
    const double length = std::sqrt(free_step5[0] * free_step5[0] + free_step5[1] * free_step5[1] +
                                    free_step5[2] * free_step5[2]);
    ASSERT_GT(length, 1e-4);
    ASSERT_LT(length, 0.9 * params.max_dr);   // not clamped, so halving the force halves the step

    set_knot({{ring, true}});
    run_line("verbose = 0");
    run_line("rmass all 1");
    run_line("rmass 3 0");
    run_line("rmass 5 0.5");
    EXPECT_EQ(relax.mover, move_bead_step_weighted);
    run_steps(1);
    for (int k = 0; k < 3; ++k) {
        EXPECT_NEAR(arena.bead_pos[5][k] - ring[5][k], free_step5[k] / 2, 1e-12);
        EXPECT_EQ(arena.bead_pos[3][k], ring[3][k]);
    }
    run_steps(20);
    EXPECT_EQ(position(3), ring[3]);

    // Off again: the same weights are kept, but the plain mover moves bead 3.
    run_line("rmass off");
    EXPECT_EQ(relax.mover, move_bead_step);
    run_steps(1);
    EXPECT_NE(position(3), ring[3]);
    run_line("rmass on");
    EXPECT_EQ(arena.bead_rmass[3], 0);
}

TEST_F(BeadWeights, a_bead_of_weight_zero_never_moves_under_the_velocity_mover) {
    const auto ring = uneven_ring();
    set_knot({{ring, true}});
    run_line("verbose = 0");
    run_line("rmass all 1");
    run_line("rmass 7 0");
    mover_settings.ForceType = 1;
    run_steps(30);
    EXPECT_EQ(relax.mover, move_velocity_step_weighted);
    EXPECT_EQ(position(7), ring[7]);
    EXPECT_NE(position(6), ring[6]);
    mover_settings.ForceType = 2;
}

TEST_F(BeadWeights, the_delete_button_explains_itself_five_times) {
    set_knot({{uneven_ring(), true}});
    params.dbmin = 20;   // nothing to delete
    bead_weights.delete_button_presses = 0;
    for (int press = 1; press <= 6; ++press) {
        const std::string out = shown(delete_downto_button);
        EXPECT_EQ(out.find("equivalent to `delete downto 0'") != std::string::npos, press <= 5) << press;
        EXPECT_NE(out.find("try changing `stusplit'"), std::string::npos);
    }
    params.stusplit = 3;
    EXPECT_EQ(shown(delete_downto_button).find("stusplit"), std::string::npos);
    EXPECT_EQ(arena.bead_count, 16);
}

}  // namespace
