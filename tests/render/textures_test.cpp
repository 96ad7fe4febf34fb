#include "render/textures.h"

#include <gtest/gtest.h>

#include <cmath>

#include "model/geometry.h"
#include "recording_sink.h"

using namespace drawing_test;

namespace {

// Squares of 8 texels, white where bit 3 of x and of y differ.
TEST(Checkerboard, has_squares_of_eight_texels) {
    std::vector<unsigned char> board = checkerboard(64, 32);
    ASSERT_EQ(board.size(), 64u * 32 * 3);
    auto at = [&](int x, int y) { return board[(size_t(y) * 64 + x) * 3]; };
    EXPECT_EQ(at(0, 0), 0);
    EXPECT_EQ(at(7, 7), 0);
    EXPECT_EQ(at(8, 0), 255);
    EXPECT_EQ(at(0, 8), 255);
    EXPECT_EQ(at(8, 8), 0);
    EXPECT_EQ(at(63, 31), 0);
    EXPECT_EQ(at(63, 24), 0);
    EXPECT_EQ(at(56, 23), 255);
    int white = 0;
    for (size_t i = 0; i < board.size(); ++i) white += board[i] == 255;
    EXPECT_EQ(white, 64 * 32 * 3 / 2);
}

// Repeats: 0 around means 4; 0 along means each component's length over
// its circumference times the repeats around, rounded; -1 along means one
// per ring.
TEST(TextureRepeats, follow_the_requests_and_the_component_lengths) {
    fresh_drawing();
    params.cyl_rad = 0.5;
    add_component(circle_points(20, 5), true);
    add_component(circle_points(10, 2), true);
    set_texture_repeats(0, 0);
    for (int c = 0; c < 2; ++c) {
        double length = component_edge_stats(false, c, nullptr, nullptr, nullptr);
        EXPECT_EQ(arena.components[c].u_repeat, 4);
        EXPECT_EQ(arena.components[c].v_repeat, std::round(length / (2 * M_PI * 0.5) * 4)) << c;
    }
    EXPECT_NE(arena.components[0].v_repeat, arena.components[1].v_repeat);
    set_texture_repeats(-1, -1);
    EXPECT_EQ(arena.components[0].u_repeat, params.nsegments);
    EXPECT_EQ(arena.components[1].v_repeat, 10 * params.ncurve);
    set_texture_repeats(3, 7);
    EXPECT_EQ(arena.components[1].u_repeat, 3);
    EXPECT_EQ(arena.components[1].v_repeat, 7);
}

}  // namespace
