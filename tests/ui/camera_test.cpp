// The coupling of the field of view and the eye distance in the camera
// settings: coupled, their product stays at its reference value, up to
// the sliders' ranges.
#include <gtest/gtest.h>

#include "core/parameters.h"
#include "ui/camera.h"

namespace {

TEST(CameraSettings, coupled_fov_and_distance_keep_their_product_within_the_ranges) {
    param_set_defaults();
    view_state.fov_coupling = 2;
    view_state.reference_fov = params.fov;        // 60
    view_state.reference_distance = params.v_dist;   // 8
    params.fov = 30;
    fov_slider_changed();
    EXPECT_DOUBLE_EQ(params.v_dist, 16);
    params.fov = 5;
    fov_slider_changed();
    EXPECT_DOUBLE_EQ(params.v_dist, 96);
    params.fov = 1;   // 480 / 1 lies beyond the longest distance
    fov_slider_changed();
    EXPECT_DOUBLE_EQ(params.v_dist, 102.2);

    view_state.reference_fov = 60;
    view_state.reference_distance = 8;
    params.v_dist = 102.2;   // 480 / 102.2 = 4.7 lies below the narrowest angle
    distance_slider_changed();
    EXPECT_DOUBLE_EQ(params.fov, 5);

    view_state.fov_coupling = 1;
    params.v_dist = 20;
    distance_slider_changed();
    EXPECT_DOUBLE_EQ(params.fov, 5);   // uncoupled: the angle stays
    EXPECT_DOUBLE_EQ(view_state.reference_distance, 20);
    param_set_defaults();
    view_state = ViewState();
}

}  // namespace
