// The obstacle keywords of the lattice engine, checked site by site: the
// image columns, the curb dilation that spares the knot, the tube round the
// shown knot after a recentre, and the wall that follows a retreating knot.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "../model/arena_fixture.h"
#include "dynamics/bfacf.h"
#include "dynamics/lattice_obstacles.h"
#include "model/arena.h"
#include "scene/scenery.h"
#include "tests/scene/eobj_fixtures.h"

namespace {

class BfacfObstacles : public FileFixture {
protected:
    void SetUp() override {
        FileFixture::SetUp();
        fresh_arena();
        params.verbose = 0;
        run_line("bfacf init");
    }
    void TearDown() override {
        run_line("bfacf init");
        FileFixture::TearDown();
    }
    LatticeKnot* load_square(double x0 = 0) {
        set_arena({{{{x0, 0, 0}, {x0 + 1, 0, 0}, {x0 + 1, 1, 0}, {x0, 1, 0}}, true}});
        run_line("bfacf load");
        return bfacf.knot.get();
    }
    // Moves the knot by (dx, dy, dz) in world coordinates, its sites with it.
    static void shift(LatticeKnot* k, int dx, int dy, int dz) {
        lattice_mark_knot_sites(k, 0);
        const int32_t d[3] = {dx, dy, dz};
        for (LatticeComponent* c = k->first; c; c = c->next) {
            LatticeEdge* e = c->first;
            for (int32_t i = 0; i < c->edge_count; ++i, e = e->next)
                for (int a = 0; a < 3; ++a) e->start[a] += d[a];
        }
        lattice_fill_knot(k);
    }
    static unsigned char at(const LatticeKnot* k, int x, int y, int z) {
        const int32_t s[3] = {x + k->origin[0], y + k->origin[1], z + k->origin[2]};
        return k->occupancy.at(s);
    }
};

TEST_F(BfacfObstacles, an_image_blocks_the_columns_of_its_lit_pixels_and_clears_the_dark_ones) {
    LatticeKnot* k = load_square();
    ASSERT_NE(k, nullptr);
    // 3 x 1, white black white.
    FILE* f = fopen(path("bars.ppm").c_str(), "wb");
    ASSERT_NE(f, nullptr);
    const unsigned char pixels[9] = {255, 255, 255, 0, 0, 0, 255, 255, 255};
    fprintf(f, "P6\n3 1\n255\n");
    fwrite(pixels, 1, 9, f);
    fclose(f);
    run_line("bfacf fill -1 0 5 1 0 7");
    EXPECT_EQ(lattice_count_occupied(k), 4 + 9);
    const std::string said = run_line("bfacf image " + path("bars") + " 5 7");
    EXPECT_EQ(said, "filled / cleared lattice with image `" + path("bars.ppm") + "' from z = 5 to z = 7\n");
    for (int z = 5; z <= 7; ++z) {
        EXPECT_EQ(at(k, -1, 0, z), 1);
        EXPECT_EQ(at(k, 0, 0, z), 0);
        EXPECT_EQ(at(k, 1, 0, z), 1);
    }
    EXPECT_EQ(lattice_count_occupied(k), 4 + 6);
    // The whole default z range with a single word, 253 sites a column.
    run_line("bfacf image " + path("bars.ppm"));
    EXPECT_EQ(at(k, -1, 0, -126), 1);
    EXPECT_EQ(at(k, -1, 0, 126), 1);
    EXPECT_EQ(at(k, -1, 0, 127), 0);
}

TEST_F(BfacfObstacles, dilate_curb_grows_the_obstacles_but_not_the_knot) {
    LatticeKnot* k = load_square();
    ASSERT_NE(k, nullptr);
    run_line("bfacf fill 5 0 0 5 0 0");   // one obstacle site at (5, 0, 0)
    run_line("bfacf dilate curb");
    EXPECT_EQ(at(k, 4, 0, 0), 1);
    EXPECT_EQ(at(k, 5, 0, 1), 1);
    EXPECT_EQ(at(k, 2, 0, 0), 0);   // beside the knot only
    EXPECT_EQ(at(k, -1, 0, 0), 0);
    EXPECT_EQ(lattice_count_occupied(k), 4 + 7);
    run_line("bfacf dilate");
    EXPECT_EQ(at(k, -1, 0, 0), 1);   // now the knot grows too
}

TEST_F(BfacfObstacles, the_tube_surrounds_the_shown_knot_after_a_recentre) {
    params.sradius = 0.4;   // a stamp of one cell round each sample
    LatticeKnot* k = load_square();
    ASSERT_NE(k, nullptr);
    // Move the engine knot off the box's middle, then show it.
    shift(k, 20, -30, 7);
    run_line("bfacf recentre");
    run_line("bfacf copy");
    ASSERT_NE(k->origin[0], lattice_box.dimx / 2);
    run_line("bfacf clear tube");
    EXPECT_EQ(lattice_count_knot_sites(k, 0), 4);
    run_line("bfacf fill tube");
    EXPECT_EQ(lattice_count_knot_sites(k, 1), 4);
    EXPECT_GE(lattice_count_occupied(k), 4);
}

TEST_F(BfacfObstacles, the_wall_follows_the_knot_and_announces_each_new_position_once) {
    LatticeKnot* k = load_square();
    ASSERT_NE(k, nullptr);
    int32_t mn[3], mx[3];
    lattice_bounding_box(*k, mn, mx);
    // Nobody listens yet: the wall is placed without an error.
    EXPECT_EQ(run_line("bfacf wall"), "");
    EXPECT_EQ(at(k, mx[0] + 1, 0, 0), 1);
    EXPECT_EQ(at(k, mx[0] + 3, 54, 54), 1);
    EXPECT_EQ(at(k, mx[0] + 4, 0, 0), 0);
    run_line("alias ~moveWallAnnounce \"echo moved\"");
    EXPECT_EQ(run_line("bfacf wall"), "");   // the same position: no announcement
    // Shift the knot towards -x: the wall moves after it, announced once.
    shift(k, -1, 0, 0);
    lattice_bounding_box(*k, mn, mx);
    ASSERT_EQ(mx[0], 0);
    EXPECT_EQ(run_line("bfacf wall"), "moved\n");
    EXPECT_EQ(run_line("bfacf wall"), "");
    EXPECT_EQ(bfacf.wall_position, 1);
    EXPECT_EQ(at(k, 1, 0, 0), 1);
    // Once the knot's largest x is negative the action runs, once.
    run_line("bfacf wall action \"echo gone\"");
    shift(k, -3, 0, 0);
    EXPECT_EQ(run_line("bfacf wall"), "moved\ngone\n");
    EXPECT_EQ(run_line("bfacf wall"), "");
    EXPECT_EQ(bfacf.wall_position, 0);
}

TEST_F(BfacfObstacles, a_scenery_object_is_stamped_into_the_lattice_round_the_shown_knot) {
    LatticeKnot* k = load_square();
    ASSERT_NE(k, nullptr);
    scenery_reset();
    scenery_add_eobj_text(cube_text(1.5, 10, 0, 0), 0);
    ASSERT_EQ(scenery.objects.size(), 1u);
    const int id = scenery.objects[0]->id;
    run_line("bfacf object " + std::to_string(id) + " fill");
    EXPECT_EQ(at(k, 10, 0, 0), 1);
    EXPECT_EQ(at(k, 11, 1, -1), 1);
    EXPECT_EQ(at(k, 5, 0, 0), 0);
    EXPECT_EQ(lattice_count_knot_sites(k, 1), 4);
    run_line("bfacf object " + std::to_string(id));
    EXPECT_EQ(at(k, 10, 0, 0), 0);
    EXPECT_EQ(run_line("bfacf object " + std::to_string(id + 7)),
              " *** no scenery with ID number " + std::to_string(id + 7) + "\n");
    scenery_reset();
}

}  // namespace
