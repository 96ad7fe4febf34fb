// What the scenery pass draws in a real view window on a private X server:
// an eobj cube at the origin, a snapshot of the knot that leaves the knot
// where it was, a group object, and the crossing-number sphere.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "tests/ui/x_session.h"

namespace {

using xtest::Program;

class SceneryView : public xtest::ViewSessionTest {
protected:
    // The centre pixel of the view in a screenshot.
    std::string centre(const std::string& shot) const {
        return xtest::XServer::pixel(shot, view.x + view.w / 2, view.y + view.h / 2);
    }
    static int channel(const std::string& colour, int k) {
        return static_cast<int>(std::strtol(colour.substr(1 + 2 * k, 2).c_str(), nullptr, 16));
    }
};

// Unlit faces ("g"), so that no highlight whitens the face towards the viewer.
const char kRedCube[] =
    "# cube\n8\n-1 -1 -1\n1 -1 -1\n1 1 -1\n-1 1 -1\n-1 -1 1\n1 -1 1\n1 1 1\n-1 1 1\n"
    "c 1 0 0\ng 0 3 2 1\ng 4 5 6 7\ng 0 1 5 4\ng 3 7 6 2\ng 0 4 7 3\ng 1 2 6 5\n";

TEST_F(SceneryView, a_red_cube_at_the_origin_colours_the_centre_only_while_scenery_is_shown) {
    Program yw(server);
    yw.write_file("cube.eobj", kRedCube);
    start(yw);
    const std::string hidden = draw(yw, "delete all; scenery object cube 0 0 0; disp", "hidden");
    EXPECT_EQ(centre(hidden), xtest::kViewBackground);
    const std::string shown = draw(yw, "scenery on; disp", "shown");
    EXPECT_NE(centre(shown), xtest::kViewBackground);
    // The cube's unlit faces are red about the centre.
    long red = 0;
    for (const auto& [colour, n] :
         xtest::XServer::colour_counts(shown, view.x + view.w / 2 - 20, view.y + view.h / 2 - 20, 40, 40))
        if (channel(colour, 0) > 100 && channel(colour, 1) < channel(colour, 0) / 2 &&
            channel(colour, 2) < channel(colour, 0) / 2)
            red += n;
    EXPECT_GT(red, 100);
    yw.close_input();
    EXPECT_EQ(yw.wait_exit(), 0) << yw.errors();
}

TEST_F(SceneryView, a_snapshot_becomes_a_picture_and_leaves_the_knot_where_it_was) {
    Program yw(server);
    start(yw);
    draw(yw, "unknot 40 3 20 0 0; coords before.txt; scenery on; disp", "knot");
    const std::string shot = draw(yw, "scenery snapshot; coords after.txt; scenery list; disp", "snapshot");
    EXPECT_EQ(xtest::read_file(yw.folder() + "/before.txt"), xtest::read_file(yw.folder() + "/after.txt"));
    EXPECT_FALSE(xtest::read_file(yw.folder() + "/before.txt").empty());
    EXPECT_NE(yw.output().find("#0, textured quad: \n"), std::string::npos) << yw.output();
    // The picture is attached to component 0's first bead, away from the centre.
    EXPECT_GT(xtest::pixels_other_than(shot, view, xtest::kViewBackground), 0);
    yw.close_input();
    EXPECT_EQ(yw.wait_exit(), 0) << yw.errors();
}

TEST_F(SceneryView, a_group_object_draws_the_frozen_knot_and_the_sphere_draws_its_level) {
    Program yw(server);
    start(yw);
    const std::string group = draw(yw,
                                   "unknot 30 4; duplicate all; group add g 2; scenery knot g; scenery on; disp",
                                   "group");
    EXPECT_GT(xtest::pixels_other_than(group, view, xtest::kViewBackground), 50);
    const std::string sphere = draw(yw,
                                    "scenery init; scenery on; unknot 30 4; verbose = 1; "
                                    "scenery map level 1; scenery map on; disp",
                                    "sphere");
    (void)sphere;
    EXPECT_NE(yw.output().find("Generating scenery sphere at level 1, minimum xing number 0, "
                               "hue start/incr = 0.0/20.0...\n"),
              std::string::npos)
        << yw.output();
    EXPECT_NE(yw.output().find("Done!  (80 triangles"), std::string::npos) << yw.output();
    // Out of time: the installation's advice, then how much time the level needs.
    draw(yw, "verbose = 0; scenery map time 0; scenery map level 7; disp", "late");
    EXPECT_NE(yw.output().find("The crossing-number sphere ran out of time"), std::string::npos);
    EXPECT_NE(yw.output().find("Current settings equivalent to `scenery acn time 0.0'\n"
                               "Required time for subdivision level 7 is about"),
              std::string::npos)
        << yw.output();
    yw.close_input();
    EXPECT_EQ(yw.wait_exit(), 0) << yw.errors();
}

}  // namespace
