// The software accumulation buffer's passes on small arrays: the sums, the
// rounding and clamping of the returned bytes, the one-sweep frame step
// against the three passes, and when the arrays start afresh.
#include <gtest/gtest.h>

#include <GL/gl.h>

#include <cstdint>
#include <vector>

#include "render/accumulation.h"

namespace {

// The passes work on float sums where 1.0 stands for the byte 255: `accum_add` adds a frame scaled
// by a factor, `accum_multiply` decays the sums, and `accum_return` turns them back into bytes.
// `accum_frame_step` does all three in one sweep and must agree with them exactly. The first four
// tests use arrays of their own, while the others work on the global `accumulation` and end by
// allocating size 0, so that no sums stay behind for the next test.
struct ReturnCase {
    float sum, factor;
    int byte;
};

TEST(SoftwareAccumulation, returned_bytes_round_half_away_from_zero_and_clamp) {
    const ReturnCase cases[] = {
        {2.5f / 255, 1, 3},           // a half rounds up
        {3.5f / 255, 1, 4},           // not to the even neighbour
        {0.49999997f / 255, 1, 0},    // just below a half stays down
        {1.0f, 1, 255},
        {1.5f, 1, 255},               // clamped above
        {-0.25f, 1, 0},               // clamped below
        {0.5f, 2, 255},               // the return factor scales
        {0.5f, 0.5f, 64},             // 63.75
        {0.2f, 1, 51},
    };
    for (const ReturnCase& c : cases) {
        // 7 is the result of no case, so a pass that writes nothing is noticed.
        uint8_t byte = 7;
        accum_return(&c.sum, &byte, 1, c.factor);
        EXPECT_EQ(byte, c.byte) << c.sum << " x " << c.factor;
    }
}

TEST(SoftwareAccumulation, accumulate_adds_the_bytes_scaled_and_multiply_decays) {
    std::vector<float> sums = {0, 0.5f, 1, 0.25f};
    const std::vector<uint8_t> frame = {255, 51, 0, 255};
    // The byte 51 is 0.2 of 255, so the second sum becomes 0.5 + 0.2 * 0.2 = 0.54.
    accum_add(sums.data(), frame.data(), 4, 0.2f);
    EXPECT_FLOAT_EQ(sums[0], 0.2f);
    EXPECT_FLOAT_EQ(sums[1], 0.54f);
    EXPECT_FLOAT_EQ(sums[2], 1);
    EXPECT_FLOAT_EQ(sums[3], 0.45f);   // alpha is summed too
    accum_multiply(sums.data(), 4, 0.5f);
    EXPECT_FLOAT_EQ(sums[1], 0.27f);
}

TEST(SoftwareAccumulation, the_frame_step_gives_the_bytes_and_sums_of_the_three_passes) {
    const size_t n = 4 * 301;   // not a multiple of any vector width
    std::vector<float> step_sums(n), pass_sums(n);
    std::vector<uint8_t> frame(n);
    for (size_t i = 0; i < n; i++) {
        // The sums start between 0 and 96 / 61, about 1.57, so some of them have to be clamped on
        // return.
        step_sums[i] = pass_sums[i] = static_cast<float>(i % 97) / 61;
        frame[i] = static_cast<uint8_t>(i * 37 % 256);
    }
    struct Factors {
        float decay, accumulate, ret;
    };
    for (const Factors f : {Factors{0.8f, 0.2f, 1}, Factors{1, 1, 1}, Factors{1.5f, 0.3f, 0.7f}}) {
        // The step reads the frame and writes its result in the same array, so it gets a copy; the
        // passes still need the original.
        std::vector<uint8_t> step_bytes = frame, pass_bytes(n);
        accum_frame_step(step_sums.data(), step_bytes.data(), n, f.decay, f.accumulate, f.ret);
        // A decay of 1 or more is skipped.
        if (f.decay < 1) accum_multiply(pass_sums.data(), n, f.decay);
        accum_add(pass_sums.data(), frame.data(), n, f.accumulate);
        accum_return(pass_sums.data(), pass_bytes.data(), n, f.ret);
        // The floats are compared exactly, so the sweep has to do the same operations in the same
        // order as the passes. The sums carry over to the next set of factors.
        EXPECT_EQ(step_sums, pass_sums) << f.decay;
        EXPECT_EQ(step_bytes, pass_bytes) << f.decay;
    }
}

TEST(SoftwareAccumulation, a_still_frame_converges_to_itself_with_decay_and_accumulate_summing_to_one) {
    std::vector<float> sums(4, 0);
    std::vector<uint8_t> shown;
    // Each round multiplies the distance from the frame by 0.8, and 0.8 to the 80th is about 2e-8,
    // far below half a byte step. The frame is filled in again each time because the step
    // overwrites it.
    for (int k = 0; k < 80; k++) {
        shown = {200, 100, 0, 255};
        accum_frame_step(sums.data(), shown.data(), 4, 0.8f, 0.2f, 1);
    }
    EXPECT_EQ(shown, (std::vector<uint8_t>{200, 100, 0, 255}));
}

TEST(SoftwareAccumulation, a_new_pixel_count_starts_from_empty_arrays_and_the_same_keeps_the_sums) {
    accbuffer_alloc_size(4, 3);
    // 4 * 3 pixels of four channels. 6 * 2 is also 12 pixels, so the array is kept although the
    // shape differs; 5 * 3 needs 60 floats and starts from zero.
    ASSERT_EQ(accumulation.sums.size(), 48u);
    accumulation.sums[5] = 0.75f;
    accbuffer_alloc_size(6, 2);   // the same count
    EXPECT_FLOAT_EQ(accumulation.sums[5], 0.75f);
    accbuffer_alloc_size(5, 3);
    ASSERT_EQ(accumulation.sums.size(), 60u);
    EXPECT_FLOAT_EQ(accumulation.sums[5], 0);
    accbuffer_alloc_size(0, 0);
}

TEST(SoftwareAccumulation, the_software_clear_fills_the_clear_colour_and_reset_keeps_the_implementation) {
    accbuffer_alloc_size(2, 1);
    accbuffer_set_clear_colour(0.1f, 0.2f, 0.3f, 0.4f);
    accbuffer_software_clear(GL_ACCUM_BUFFER_BIT);
    EXPECT_EQ(accumulation.sums, (std::vector<float>{0.1f, 0.2f, 0.3f, 0.4f, 0.1f, 0.2f, 0.3f, 0.4f}));
    accumulation.on = 1;
    accumulation.decay = 0.5;
    accumulation.depth = 0.25;
    accbuffer_reset();
    EXPECT_EQ(accumulation.on, 0);
    EXPECT_EQ(accumulation.decay, 1.0);
    // The reset leaves `depth` as it was, which is why the test puts it back to 0 by hand at the
    // end.
    EXPECT_EQ(accumulation.depth, 0.25);
    EXPECT_EQ(accumulation.ops.accumulate, ywAccum);
    for (float c : accumulation.clear_colour) EXPECT_EQ(c, 0);
    accbuffer_alloc_size(0, 0);
    accumulation.depth = 0;
}

TEST(SoftwareAccumulation, an_unknown_operation_is_reported_and_changes_nothing) {
    accbuffer_alloc_size(1, 1);
    accumulation.sums = {0.5f, 0.5f, 0.5f, 0.5f};
    testing::internal::CaptureStderr();
    // GL_LOAD is a valid operation of OpenGL's accumulation buffer, but `ywAccum` doesn't handle
    // it. It reports the call on stderr and leaves the sums alone.
    ywAccum(GL_LOAD, 1);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "ywAccum(): impossible situation\n");
    EXPECT_EQ(accumulation.sums, (std::vector<float>{0.5f, 0.5f, 0.5f, 0.5f}));
    accbuffer_alloc_size(0, 0);
}

}  // namespace
