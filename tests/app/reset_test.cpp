/*
 * Checks that nonprop_command only stores its three factors, leaving scene.nonprop unchanged until
 * reset_program applies them. Both states are global, so the test ends by setting the permanent
 * factors to 1 and resetting again.
 */
#include "app/reset.h"

#include <gtest/gtest.h>

#include "render/scene.h"
#include "tests/shown_output.h"

namespace {

TEST(Reset, permanent_scaling_takes_effect_at_the_next_reset_only) {
    const double start[3] = {scene.nonprop[0], scene.nonprop[1], scene.nonprop[2]};
    // The command name takes words[0], so words[k + 1] belongs to entry k of the value and kind
    // arrays.
    char words[4][kWordSize] = {"NONPROP", "1", "2", "3"};
    int ivals[3] = {1, 2, 3};
    double rvals[3] = {1, 2, 3};
    unsigned char kinds[3] = {kKindInteger, kKindInteger, kKindInteger};
    EXPECT_EQ(shown([&] { nonprop_command(words, ivals, rvals, kinds, 3); }),
              "PERMANENT non-proportional scaling set to 1.000000, 2.000000, 3.000000\n");
    for (int k = 0; k < 3; k++) EXPECT_EQ(scene.nonprop[k], start[k]);
    shown([] { reset_program(""); });
    EXPECT_EQ(scene.nonprop[0], 1);
    EXPECT_EQ(scene.nonprop[1], 2);
    EXPECT_EQ(scene.nonprop[2], 3);
    for (double& v : reset_state.nonprop_permanent) v = 1.0;
    shown([] { reset_program(""); });
    EXPECT_EQ(scene.nonprop[1], 1);
}

}  // namespace
