// Display functions, per-component drawing letters and per-component radii,
// read back through a recording geometry sink. No graphics context is made.
#include "render/display_commands.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "core/interpreter.h"
#include "core/messages.h"
#include "recording_sink.h"
#include "render/component_modes.h"
#include "render/scene.h"

using namespace drawing_test;

namespace {

// Executes one command line and returns its output. Callers that ignore the result use it to keep
// that output out of the test log.
std::string run_quietly(const std::string& line) {
    testing::internal::CaptureStdout();
    execute_line(line);
    return testing::internal::GetCapturedStdout();
}

class DisplayCommands : public testing::Test {
protected:
    // Small values keep the expected counts easy to follow: with 6 segments and 2 curve steps, a
    // closed smooth tube of 10 beads is 10 x 2 x 6 = 120 quads.
    void SetUp() override {
        channels.graphics = 0;
        fresh_drawing();
        display_commands = DisplayCommandState{};
        select_display_function(kDisplayKnot);
        params.nsegments = 6;
        params.ncurve = 2;
    }
    // The display function is global, so the plain knot is selected again for whatever test runs
    // next in the process.
    void TearDown() override { select_display_function(kDisplayKnot); }
};

TEST_F(DisplayCommands, each_component_is_drawn_by_its_own_letters) {
    add_component(circle_points(10), true);
    add_component(circle_points(8, 9), true);
    add_component(circle_points(6, 13), true);
    // The command prints the first and last component it applied to, here component 0 alone.
    EXPECT_EQ(run_quietly("mode sc 0"), "0 0\n");
    EXPECT_EQ(scene.scene_slot, draw_all_component_modes);   // `dfunc new` came with it
    run_quietly("mode cc 1");
    run_quietly("mode zz 2");
    arena.components[0].cyl_radius = 0.25;
    arena.components[1].cyl_radius = 0.5;
    scene.scene_slot();
    // The letters sc give 120 + 60 = 180 quads, cc draws the 8 cylinders twice for 96, and zz
    // names nothing that is drawn, for 0.
    int per_component[3] = {0, 0, 0};
    for (const auto& q : recorder.quads) per_component[q.component]++;
    // A closed smooth tube is beads x ncurve x nsegments quads, the
    // cylinders one ring of nsegments per bead, repeated letters repeat.
    EXPECT_EQ(per_component[0], 10 * 2 * 6 + 10 * 6);
    EXPECT_EQ(per_component[1], 2 * 8 * 6);
    EXPECT_EQ(per_component[2], 0);
    // The cylinders take the component's own radius: a cylinder's first
    // corner stands that far from its bead.
    for (const auto& q : recorder.quads) {
        if (q.component != 1) continue;
        // A quad does not say which bead it belongs to, so the distance is taken to the closest
        // one, starting from a value larger than any in the drawing.
        double nearest = 1e9;
        for (const P3& b : circle_points(8, 9)) nearest = std::min(nearest, distance(q.corner[0], b));
        EXPECT_NEAR(nearest, 0.5, 1e-9);
    }
    // A trough needs a context: nothing goes to the sink for it.
    recorder = Recorder{};
    run_quietly("mode x all");
    scene.scene_slot();
    EXPECT_TRUE(recorder.quads.empty());
}

TEST_F(DisplayCommands, symmetry_copies_and_the_radius_series_draw_the_knot_repeatedly) {
    add_component(circle_points(10), true);
    const int per_pass = 10 * 2 * 6;
    // The second number multiplies the copies: 6 1 gives 6 x 2 = 12 passes and 3 2 gives 3 x 2 =
    // 6, while 4 alone or 108 0 gives the plain count. The rows depend on their order: the refused
    // 109 expects the 6 passes left by the row before it.
    const struct {
        const char* line;
        int passes;
    } cases[] = {
        {"dfunc symmetry 4", 4},
        {"dfunc symmetry 6 1", 12},
        {"dfunc symmetry 3 2", 6},
        {"dfunc symmetry 109", 6},   // refused: the count stays
        {"dfunc symmetry 108 0", 108},
    };
    for (const auto& c : cases) {
        recorder = Recorder{};
        run_quietly(c.line);
        EXPECT_EQ(display_commands.mode, kDisplaySymmetry);
        scene.scene_slot();
        EXPECT_EQ(recorder.quads.size(), static_cast<size_t>(c.passes * per_pass)) << c.line;
    }
    // Counts outside the range are brought to its ends, 1 to 2 and 500 to 222, instead of being
    // refused as with symmetry.
    const struct {
        const char* line;
        int copies;
    } glowing[] = {{"dfunc glowing 1", 2}, {"dfunc glowing 500", 222}, {"dfunc glowing 7", 7}};
    for (const auto& c : glowing) {
        recorder = Recorder{};
        run_quietly(c.line);
        // The series draws its copies at varying radii by changing cyl_rad, so the value set here
        // must be back when it returns.
        params.cyl_rad = 0.9;
        call_display_function();
        EXPECT_EQ(recorder.quads.size(), static_cast<size_t>(c.copies * per_pass)) << c.line;
        EXPECT_EQ(params.cyl_rad, 0.9);
    }
    run_quietly("dfunc reset");
    EXPECT_EQ(scene.scene_slot, draw_knot);
    EXPECT_EQ(scene.display_callback, display_scene);
}

TEST_F(DisplayCommands, mcyl_sets_the_radii_of_component_ranges) {
    for (int c = 0; c < 6; ++c) add_component(circle_points(60, 3 + 3 * c), true);
    params.cfat = 0.3;
    // The rows build on one another: radii holds the state after all commands so far, so a refused
    // row repeats the radii of the one above. Ranges may be given in either order, and a negative
    // first number is raised to 0, while component 9 or a radius of 0 is refused.
    const struct {
        const char* line;
        const char* output;
        double radii[6];
    } cases[] = {
        {"mcyl 2 5 0", " *** bad value for parameter\n", {0.3, 0.3, 0.3, 0.3, 0.3, 0.3}},
        {"mcyl 5 2 1.5", "Setting radius of components #2 to #5 to 1.500000.\n",
         {0.3, 0.3, 1.5, 1.5, 1.5, 1.5}},
        {"mcyl last 2", "Setting radius of components #5 to #5 to 2.000000.\n",
         {0.3, 0.3, 1.5, 1.5, 1.5, 2}},
        {"mcyl -3 1 0.7", "Setting radius of components #0 to #1 to 0.700000.\n",
         {0.7, 0.7, 1.5, 1.5, 1.5, 2}},
        {"mcyl 9 1", " *** bad value for parameter\n", {0.7, 0.7, 1.5, 1.5, 1.5, 2}},
        {"mcyl 1", " *** Needs another parameter.\n", {0.7, 0.7, 1.5, 1.5, 1.5, 2}},
        {"mcyl all 0.4", "Setting radius of components #0 to #5 to 0.400000.\n",
         {0.4, 0.4, 0.4, 0.4, 0.4, 0.4}},
        {"mcyl off", "Multi-valued cylinders disabled.\n", {0.4, 0.4, 0.4, 0.4, 0.4, 0.4}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(run_quietly(c.line), c.output) << c.line;
        for (int k = 0; k < 6; ++k) EXPECT_EQ(arena.components[k].cyl_radius, c.radii[k]) << c.line;
    }
    // Switching the feature off clears the flag but keeps the stored radii, so switching it on
    // again brings back 0.4.
    EXPECT_FALSE(arena.per_component_radius);
    run_quietly("mcyl on");
    EXPECT_TRUE(arena.per_component_radius);
    // The smooth tubes then take each component's radius.
    draw_knot();
    for (const auto& q : recorder.quads) {
        double centre = 3 + 3 * q.component;
        // Component c lies on a circle of radius 3 + 3c in the xy plane, so this is the distance
        // of a corner from that circle. For component 1 a corner at (6.4, 0, 0) gives 6.4 - 6 =
        // 0.4. The tolerance allows for the tube following a curve through 60 beads rather than
        // the exact circle.
        double d = std::hypot(std::hypot(q.corner[0][0], q.corner[0][1]) - centre, q.corner[0][2]);
        EXPECT_NEAR(d, 0.4, 0.05);
    }
}

}  // namespace
