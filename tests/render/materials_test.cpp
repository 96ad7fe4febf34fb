/*
 * Checks the sine-based colour function through its returned channels and packed value, then the
 * command that randomises or shuffles its parameters. Both tests work on the global material
 * state, which the fixture copies beforehand and puts back afterwards.
 */
#include "render/materials.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "core/messages.h"
#include "core/parameters.h"
#include "core/registry.h"
#include "render/colours.h"

namespace {

class ColourCycling : public testing::Test {
protected:
    void SetUp() override {
        saved = materials;
        // Only one stdout capture can be open at a time, so a test in this fixture must not start
        // its own.
        testing::internal::CaptureStdout();
    }
    void TearDown() override {
        testing::internal::GetCapturedStdout();
        materials = saved;
        // The saved state does not cover this global, so it is reset separately.
        colour_function = hsv_to_rgb;
    }
    MaterialState saved;
};

TEST_F(ColourCycling, default_phases_give_shifted_sines) {
    double r, g, b;
    uint32_t packed = cmode_colour(&r, &g, &b, 0, 1, 1);
    EXPECT_DOUBLE_EQ(r, 0.5);
    EXPECT_NEAR(g, 0.5 + 0.5 * std::sin(M_PI / 3), 1e-12);
    EXPECT_NEAR(b, 0.5 + 0.5 * std::sin(2 * M_PI / 3), 1e-12);
    // Red sits in the lowest byte: 0.5 x 255 = 127.5, cut to 127.
    EXPECT_EQ(packed & 255u, 127u);            // truncated, not rounded
    EXPECT_EQ(packed >> 24, 255u);
    cmode_colour(&r, &g, &b, -90, 1, 1);       // negative hues are taken 7200 degrees on
    // -90 + 7200 = 7110, which is 270 past a whole turn, so the sine is -1 and red 0.5 - 0.5.
    EXPECT_NEAR(r, 0.0, 1e-12);
}

TEST_F(ColourCycling, random_parameters_stay_in_their_ranges_and_shuffle_keeps_them) {
    cmode_command(kKindInteger, -1, 1, 0, 0, 0);
    EXPECT_EQ(colour_function, cmode_colour);
    for (int c = 0; c < 3; c++) {
        EXPECT_GE(materials.phases[c], 0);
        EXPECT_LT(materials.phases[c], 360);
        EXPECT_GE(materials.amplitudes[c], 0);
        EXPECT_LE(materials.amplitudes[c], 1);
        EXPECT_GE(materials.frequencies[c], 2);
        EXPECT_LE(materials.frequencies[c], 5);
        EXPECT_EQ(materials.frequencies[c], std::floor(materials.frequencies[c]));
    }
    double before[3];
    std::copy(materials.phases, materials.phases + 3, before);
    cmode_command(kKindInteger, 102, 1, 0, 0, 0);
    double after[3];
    std::copy(materials.phases, materials.phases + 3, after);
    // Sorting both copies makes the comparison ignore order, so a shuffle that changes nothing
    // passes too.
    std::sort(before, before + 3);
    std::sort(after, after + 3);
    EXPECT_TRUE(std::equal(before, before + 3, after));
    EXPECT_EQ(colour_function, cmode_colour);   // a shuffle leaves the function alone
}

}  // namespace
