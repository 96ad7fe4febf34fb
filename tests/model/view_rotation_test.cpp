// Setting the view rotation from the rows of a frame: composing with the
// frame's transpose undoes, on screen, the frame turn that the beads got.
#include <gtest/gtest.h>

#include <cmath>

#include "model/view_rotation.h"
#include "ui/camera.h"

namespace {

TEST(ViewRotationRows, composing_with_the_transpose_keeps_turned_points_in_place) {
    view_state = ViewState();
    const double c = std::cos(0.5), s = std::sin(0.5);
    const double a[3] = {c, s, 0}, b[3] = {-s, c, 0}, n[3] = {0, 0, 1};
    const double* rows[3] = {a, b, n};
    const double p[3] = {1.0, 2.0, 3.0};
    double turned[3];
    for (int i = 0; i < 3; i++)
        turned[i] = rows[i][0] * p[0] + rows[i][1] * p[1] + rows[i][2] * p[2];

    view_rotation_from_rows(a, b, n, 1);
    const double* m = knot_rotation_matrix();
    for (int r = 0; r < 3; r++) {
        double seen = m[r] * turned[0] + m[4 + r] * turned[1] + m[8 + r] * turned[2];
        EXPECT_NEAR(seen, p[r], 1e-12) << r;
    }
    EXPECT_EQ(view_state.cache_state, 1);

    view_rotation_from_rows(a, b, n, 0);   // the rows themselves
    for (int r = 0; r < 3; r++)
        for (int k = 0; k < 3; k++) EXPECT_DOUBLE_EQ(m[4 * k + r], rows[r][k]);
    view_state = ViewState();
}

}  // namespace
