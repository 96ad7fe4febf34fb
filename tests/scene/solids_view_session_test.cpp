// The drawing mode's solids bit shows the demonstration row in a real view
// window on a private X server, and particles show as points.
#include <gtest/gtest.h>

#include <string>

#include "tests/ui/x_session.h"

namespace {

using xtest::Program;

class SolidsView : public xtest::ViewSessionTest {};

TEST_F(SolidsView, the_solids_bit_draws_the_row_and_particles_draw_points) {
    Program yw(server);
    start(yw);
    const std::string none = draw(yw, "unknot 8; mode 0; disp", "none");
    EXPECT_EQ(xtest::pixels_other_than(none, view, xtest::kViewBackground), 0);
    const std::string row = draw(yw, "mode 256; disp", "row");
    EXPECT_GT(xtest::pixels_other_than(row, view, xtest::kViewBackground), 500);
    const std::string points = draw(yw, "mode 0; particles lifespan 1000; particles ends; disp", "points");
    EXPECT_GT(xtest::pixels_other_than(points, view, xtest::kViewBackground), 0);
    yw.close_input();
    EXPECT_EQ(yw.wait_exit(), 0) << yw.errors();
}

}  // namespace
