// A fresh arena, drawing state and 4-D model for the 4-D tests, and the
// small 4-D helpers they check against.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "core/interpreter.h"
#include "core/parameters.h"
#include "core/util/vec3.h"
#include "render/colours.h"
#include "models/fourd.h"
#include "tests/render/recording_sink.h"
#include "tests/shown_output.h"

namespace fourd_test {

using drawing_test::add_component;
using drawing_test::P3;

inline void fresh_model() {
    drawing_test::fresh_drawing();
    spin4d = Spin4dState{};
    register_4d_commands();   // the slots fresh_drawing emptied
    set_4d_projection(0, "orthographic", 1);
    spin4d.applied_projection_mode = spin4d.projection_mode;
    spin4d.announced = 1;   // as after the start-up's own call
}

// What a line prints; with WINDOWED the graphics stay on (window tests).
inline std::string run(const std::string& line, bool windowed = false) {
    return shown([&] { execute_line(line); }, windowed);
}

// The knot of the hand computation: three beads, closed.
inline void three_bead_knot() { add_component({{1, 2, 3}, {4, 5, 6}, {7, 8, 10}}, true); }

inline std::vector<P3> trefoil(int n) { return drawing_test::trefoil_points(n); }

// R v with R column-major.
inline std::array<double, 4> times(const double* r, const std::array<double, 4>& v) {
    std::array<double, 4> p{};
    for (int row = 0; row < 4; row++)
        for (int c = 0; c < 4; c++) p[row] += r[c * 4 + row] * v[c];
    return p;
}

class FourD : public testing::Test {
protected:
    void SetUp() override { fresh_model(); }
    void TearDown() override {
        spin4d = Spin4dState{};
        draw_state = DrawState{};
    }
};

}  // namespace fourd_test
