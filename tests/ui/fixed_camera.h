// A camera of known matrices for the picking and editing tests: identity
// modelview and projection over a 256 x 256 viewport, so that the model
// point (X, Y, Z) lies at window pixel (128 X + 128, 128 Y + 128) (y from
// the bottom) and depth (Z + 1) / 2. No window and no OpenGL are needed:
// the conversions read the camera's cache, which stays fresh. Component
// handles are neither shown nor picked unless a test turns them on.
#pragma once

#include <gtest/gtest.h>

#include "core/util/vec3.h"
#include "tests/model/arena_fixture.h"
#include "ui/camera.h"
#include "ui/edit.h"
#include "ui/manipulate.h"
#include "ui/select.h"
#include "ui/windows.h"

class FixedCamera : public testing::Test {
public:
    static constexpr int kSide = 256;

protected:
    void SetUp() override {
        fresh_arena();
        selection = SelectState();
        selection.flags = 7;   // handles off unless a test wants them
        manipulate = ManipulateState();
        edit_settings = EditSettings();
        dragged_bead = -1;
        ViewState& v = view_state;
        static const double identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
        for (int k = 0; k < 16; k++) v.cached_modelview[k] = v.cached_projection[k] = v.base_modelview[k] = identity[k];
        v.cached_viewport[0] = v.cached_viewport[1] = 0;
        v.cached_viewport[2] = v.cached_viewport[3] = kSide;
        v.cache_state = 0;
        saved_size_[0] = windows.records[0].reshaped_width;
        saved_size_[1] = windows.records[0].reshaped_height;
        windows.records[0].reshaped_width = windows.records[0].reshaped_height = kSide;
    }
    void TearDown() override {
        windows.records[0].reshaped_width = saved_size_[0];
        windows.records[0].reshaped_height = saved_size_[1];
        view_state = ViewState();
        selection = SelectState();
        manipulate = ManipulateState();
        edit_settings = EditSettings();
        dragged_bead = -1;
        fresh_arena();
    }

public:
    // The model point at window pixel (x, y from the bottom) and depth 0.5.
    static Point3 at_pixel(double x, double y) { return {(x - 128) / 128, (y - 128) / 128, 0}; }
    // GLUT's y (from the top) of a pixel row counted from the bottom.
    static int glut_y(double y) { return static_cast<int>(kSide - y); }

private:
    int saved_size_[2] = {0, 0};
};
