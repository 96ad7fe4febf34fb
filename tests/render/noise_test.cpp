#include "render/noise.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// Gradient noise is zero at every lattice point, whatever the gradients,
// and stays within [-1, 1] between them.
TEST(GradientNoise, is_zero_on_the_lattice_and_bounded_between) {
    set_noise_frequency(8);
    for (int x = -3; x <= 3; ++x)
        for (int y = 0; y <= 9; y += 3) {
            const double p[3] = {double(x), double(y), 5.0};
            EXPECT_EQ(noise3(p), 0.0) << x << " " << y;
        }
    double lowest = 0, highest = 0;
    for (int i = 0; i < 2000; ++i) {
        const double p[3] = {i * 0.137, i * 0.071 + 0.3, i * 0.213 + 0.7};
        double v = noise3(p);
        lowest = std::min(lowest, v);
        highest = std::max(highest, v);
    }
    EXPECT_GE(lowest, -1.0);
    EXPECT_LE(highest, 1.0);
    EXPECT_LT(lowest, -0.2);
    EXPECT_GT(highest, 0.2);
}

// Octave o fills channel o with (noise + 1) x 128 / 2^(o+1): the first
// between 0 and 128, the fourth between 0 and 16; builds repeat exactly.
TEST(NoiseTexture, channels_hold_their_octaves_and_builds_repeat) {
    std::vector<unsigned char> first = noise_texture_3d_build();
    const size_t texels = size_t(kNoiseTextureSize) * kNoiseTextureSize * kNoiseTextureSize;
    ASSERT_EQ(first.size(), texels * 4);
    const int ceiling[4] = {128, 64, 32, 16};
    for (int o = 0; o < 4; ++o) {
        int lo = 255, hi = 0;
        for (size_t t = 0; t < texels; ++t) {
            lo = std::min<int>(lo, first[t * 4 + o]);
            hi = std::max<int>(hi, first[t * 4 + o]);
        }
        EXPECT_GE(lo, 0) << "octave " << o;
        EXPECT_LE(hi, ceiling[o]) << "octave " << o;
        // The noise swings well to both sides of its middle.
        EXPECT_LT(lo, ceiling[o] * 2 / 5) << "octave " << o;
        EXPECT_GT(hi, ceiling[o] * 3 / 5) << "octave " << o;
    }
    EXPECT_EQ(noise_tables.size, 32);   // left at the last octave's frequency
    EXPECT_EQ(noise_texture_3d_build(), first);
}

}  // namespace
