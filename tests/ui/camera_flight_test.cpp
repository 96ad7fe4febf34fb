// The flight's eye along its paths and around a followed component, the
// projection's undo snapshot, the stored form of blinkers and the value
// plot's ring.
#include <gtest/gtest.h>

#include <cmath>

#include "construct/warp.h"
#include "model/knot_memory.h"
#include "tests/model/arena_fixture.h"
#include "ui/camera_flight.h"
#include "ui/value_plot.h"

namespace {

// n points round a circle of radius r about the origin, at height z.
std::vector<Point3> circle(int n, double r, double z) {
    std::vector<Point3> points;
    for (int i = 0; i < n; i++)
        points.push_back({r * std::cos(2 * M_PI * i / n), r * std::sin(2 * M_PI * i / n), z});
    return points;
}

class FlightTest : public testing::Test {
protected:
    void SetUp() override {
        fresh_arena();
        fly_state = FlyState();
    }
    void TearDown() override {
        fly_state = FlyState();
        fresh_arena();
    }
};

TEST_F(FlightTest, a_quarter_of_the_period_puts_the_eye_on_the_quarter_bead_of_the_first_path) {
    set_arena({{circle(40, 5, 0), true}, {circle(12, 1, 2), true}, {circle(8, 1, 4), true}});
    run_line("fly paths");
    ASSERT_EQ(fly_state.method, 3);
    // Moving the knot afterwards leaves the copied paths alone.
    arena.bead_pos[10][0] = 99;
    double eye[3], centre[3], up[3];
    ASSERT_TRUE(fly_view(0.25, eye, centre, up));
    EXPECT_NEAR(eye[0], 0, 1e-12);
    EXPECT_NEAR(eye[1], 5, 1e-12);
    EXPECT_NEAR(centre[0], 0, 1e-12);   // bead 3 of 12
    EXPECT_NEAR(centre[1], 1, 1e-12);
    EXPECT_NEAR(centre[2], 2, 1e-12);
    // Up points from the centre to the third path (bead 2 of 8).
    EXPECT_NEAR(up[0], 0, 1e-12);
    EXPECT_NEAR(up[1], 0, 1e-12);
    EXPECT_NEAR(up[2], 2, 1e-12);
    // Between beads the eye runs along the chord.
    ASSERT_TRUE(fly_view(0.25 + 0.5 / 40, eye, centre, up));
    EXPECT_NEAR(eye[1], (5 + 5 * std::cos(2 * M_PI / 40)) / 2, 1e-12);
}

TEST_F(FlightTest, the_follow_eye_looks_at_the_origin_from_beyond_the_component) {
    std::vector<Point3> square = {{10, 0, 0}, {12, 0, 0}, {12, 2, 0}, {10, 2, 0}};
    set_arena({{square, true}});
    fly_state.method = 2;
    fly_state.component = 0;
    double eye[3], centre[3], up[3];
    ASSERT_TRUE(fly_view(0, eye, centre, up));
    // Centre of mass (11, 1, 0), box diagonal 2 sqrt 2, offset (0, 0, 3).
    const double reach = 1.5 * 2 * std::sqrt(2.0) / std::sqrt(122.0);
    EXPECT_NEAR(eye[0], 11 + 11 * reach, 1e-12);
    EXPECT_NEAR(eye[1], 1 + reach, 1e-12);
    EXPECT_NEAR(eye[2], 3, 1e-12);
    const double length = std::sqrt(eye[0] * eye[0] + eye[1] * eye[1] + 9);
    EXPECT_NEAR(centre[0] - eye[0], -eye[0] / length, 1e-12);
    EXPECT_EQ(up[2], 1);
}

TEST_F(FlightTest, flying_stops_when_the_followed_component_is_gone) {
    set_arena({{circle(8, 1, 0), true}, {circle(8, 1, 3), true}});
    run_line("fly follow 1");
    ASSERT_TRUE(fly_state.flying);
    set_arena({{circle(8, 1, 0), true}});
    std::string out = shown([] { fly_step(); });
    EXPECT_FALSE(fly_state.flying);
    EXPECT_NE(out.find("no longer exists"), std::string::npos) << out;
}

TEST_F(FlightTest, the_warp_method_flies_nowhere_without_a_warping_link) {
    double eye[3], centre[3], up[3];
    EXPECT_FALSE(fly_view(0.5, eye, centre, up));
}

TEST_F(FlightTest, project_takes_one_undo_snapshot_of_the_knot_before_it) {
    set_arena({{square_points(2), true}});
    knot_memory.undo_dirty = 1;
    run_line("project x");
    ASSERT_EQ(knot_memory.knots.count("undo0"), 1u);
    EXPECT_EQ(knot_memory.knots.at("undo0").config_string(), "4c");
    EXPECT_EQ(knot_memory.undo_counter, 1);
    EXPECT_EQ(arena.bead_pos[1][0], 0);   // (2, 0, 0) seen along x
    EXPECT_EQ(arena.bead_pos[1][2], 2);
}

TEST(Blinkers, a_plain_word_is_a_knot_to_load_and_a_command_line_stays) {
    EXPECT_EQ(blinker_line("trefoil"), "load trefoil");
    EXPECT_EQ(blinker_line("echo one"), "echo one");
    EXPECT_EQ(blinker_line("x=1;y=2"), "x=1;y=2");
}

TEST(ValuePlot, after_n_plus_three_values_the_drawing_starts_with_the_fourth) {
    plot_state = PlotState();
    plot_add_value(5);   // no ring yet: nothing is kept
    EXPECT_EQ(plot_state.count, 0);
    plot_state.capacity = 40;
    plot_state.buffer.assign(40, 0.0);
    for (int k = 1; k <= 43; k++) plot_add_value(-k);
    EXPECT_EQ(plot_state.oldest, 3);
    EXPECT_EQ(plot_value_at(0), 4);   // the magnitude
    EXPECT_EQ(plot_value_at(39), 43);
    plot_reset();
    EXPECT_FALSE(plot_state.on);
    EXPECT_EQ(plot_state.count, 0);
    EXPECT_EQ(plot_state.buffer.size(), 40u);
    plot_state = PlotState();
}

}  // namespace

// With a warping link installed the camera flies along the band's midline:
// at phase 0 the eye sits between the two rails' first beads.
TEST_F(FlightTest, the_warp_method_flies_between_the_rails_of_the_installed_link) {
    set_arena({{circle(40, 4, 0), true}, {circle(40, 6, 0), true}});
    run_line("warp install");
    double eye[3], centre[3], up[3];
    ASSERT_TRUE(fly_view(0, eye, centre, up));
    EXPECT_NEAR(std::hypot(eye[0], eye[1]), 5, 1e-9);
    EXPECT_NEAR(eye[2], 0, 1e-9);
    warp_link.n = 0;
}
