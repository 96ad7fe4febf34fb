// The stereo geometry: the screen rectangle from the window's physical
// size, and the two eyes' off-axis frustums.
#include <gtest/gtest.h>

#include <cmath>

#include "core/startup.h"
#include "render/stereo.h"

namespace {

TEST(StereoScreen, the_screen_follows_the_window_at_92_pixels_per_inch) {
    stereo = StereoState();
    stereo_setup_screen(1840, 1020);
    const StereoState& s = stereo;
    const double width = s.screen_upper_right[0] - s.screen_lower_left[0];
    const double height = s.screen_upper_right[1] - s.screen_lower_left[1];
    EXPECT_NEAR(width, 20.63, 0.005);
    EXPECT_NEAR(height, 11.44, 0.005);
    EXPECT_NEAR(s.near_plane, 5.52, 0.005);
    EXPECT_EQ(s.far_plane, 1022);
    // The screen lies 68 cm in front of the eye, centred on its line of sight.
    EXPECT_NEAR(s.screen_lower_left[2], -68 * kUnitsPerCm, 1e-12);
    EXPECT_NEAR(s.screen_lower_left[0] + s.screen_upper_right[0], 0, 1e-12);
    EXPECT_NEAR(s.eye[2], 68 * kUnitsPerCm, 1e-12);
    EXPECT_NEAR(s.separation_units, 3 * kUnitsPerCm, 1e-12);
    EXPECT_FALSE(s.matrices_stored);

    startup.side_by_side_stereo = true;
    stereo_setup_screen(1840, 1020);
    EXPECT_NEAR(stereo.screen_upper_right[0] - stereo.screen_lower_left[0], width / 2, 1e-9);
    startup.side_by_side_stereo = false;
}

TEST(StereoScreen, the_eyes_look_through_mirrored_off_axis_frustums) {
    stereo = StereoState();
    stereo_setup_screen(920, 920);
    double left[6], right[6], left_eye[3], right_eye[3];
    stereo_eye_frustum(0, left, left_eye);
    stereo_eye_frustum(1, right, right_eye);
    const double half = stereo.separation_units / 2;
    EXPECT_NEAR(right_eye[0], half, 1e-12);
    EXPECT_NEAR(left_eye[0], -half, 1e-12);
    // Each eye sees the one screen rectangle: its frustum leans towards the
    // other eye, and the two mirror each other.
    EXPECT_NEAR(left[0], -right[1], 1e-12);
    EXPECT_NEAR(left[1], -right[0], 1e-12);
    EXPECT_GT(-right[0], right[1]);
    EXPECT_NEAR(left[2], right[2], 1e-12);
    EXPECT_NEAR(left[3], -left[2], 1e-12);
    // The frustum's edges at the screen's distance are the screen's corners
    // as that eye sees them.
    const double distance = 68 * kUnitsPerCm, n = stereo.near_plane;
    EXPECT_NEAR(right[0] * distance / n, stereo.screen_lower_left[0] - half, 1e-9);
    EXPECT_NEAR(right[1] * distance / n, stereo.screen_upper_right[0] - half, 1e-9);
}

TEST(StereoScreen, a_new_camera_keeps_its_unit_direction_and_up) {
    stereo = StereoState();
    const double eye[3] = {1, 2, 3}, dir[3] = {0, 0, -4}, up[3] = {0, 2, 0};
    stereo_set_camera(eye, dir, up);
    EXPECT_EQ(stereo.eye[1], 2);
    EXPECT_EQ(stereo.dir[2], -1);
    EXPECT_EQ(stereo.up[1], 1);
    stereo = StereoState();
}

}  // namespace
