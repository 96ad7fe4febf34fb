/*
 * Checks that NEWSUD walk files turn into the right knot in the arena, both through the news
 * command and through load. The tests set or read global arena state, run command lines through
 * the fixture, and compare knots with relative_knot and expect_same. Those helpers ignore where
 * the whole knot lies, so a snapshot must be taken before a command changes the arena.
 */
#include "construct/news_file.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../model/arena_fixture.h"
#include "construct/turtle.h"

namespace {

class NewsFileTest : public FileFixture {
protected:
    void TearDown() override {
        // The setting is global and outlives a test, so it is put back even when a test stops
        // early at a failed assertion.
        turtle_settings.auto_centre = true;
        FileFixture::TearDown();
    }
};

// Every component's beads less the first bead of the knot, with its closed
// flag: the knot up to translation.
std::vector<TestComponent> relative_knot() {
    std::vector<TestComponent> knot;
    // One origin serves every component, so a shift of one component against another still shows
    // up as a difference. The arena must hold at least one component.
    const double* origin = arena.bead_pos[arena.components[0].first];
    for (int c = 0; c < arena.component_count; ++c) {
        const ComponentRecord& r = arena.components[c];
        TestComponent tc{{}, r.closed != 0};
        // The last index is inclusive.
        for (int i = r.first; i <= r.last; ++i)
            tc.points.push_back({arena.bead_pos[i][0] - origin[0], arena.bead_pos[i][1] - origin[1],
                                 arena.bead_pos[i][2] - origin[2]});
        knot.push_back(tc);
    }
    return knot;
}

// Beads are compared index by index, so a closed component that starts at another bead counts as
// different. The size assertions guard the indexing below them, but a failure returns only from
// this helper and the calling test goes on.
void expect_same(const std::vector<TestComponent>& a, const std::vector<TestComponent>& b, const char* how) {
    ASSERT_EQ(a.size(), b.size()) << how;
    for (size_t c = 0; c < a.size(); ++c) {
        EXPECT_EQ(a[c].closed, b[c].closed) << how << " component " << c;
        ASSERT_EQ(a[c].points.size(), b[c].points.size()) << how << " component " << c;
        for (size_t i = 0; i < a[c].points.size(); ++i)
            for (int j = 0; j < 3; ++j)
                EXPECT_NEAR(a[c].points[i][j], b[c].points[i][j], 1e-9) << how << " component " << c << " bead " << i;
    }
}

// A lattice knot saved as a NEWSUD string by `save` reads back with `news`
// and with `load` as the same edges, up to translation.
TEST_F(NewsFileTest, lattice_knots_saved_as_newsud_read_back_with_the_same_edges) {
    // A closed trefoil-like walk in three dimensions, a closed square away
    // from it and an open path: the moves between components must not draw.
    const std::vector<std::vector<TestComponent>> knots = {
        {{{{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {2, 1, 0}, {2, 1, 1}, {1, 1, 1}, {1, 0, 1}, {1, -1, 1},
           {1, -1, 0}, {1, -1, -1}, {0, -1, -1}, {0, 0, -1}},
          true}},
        {{square_points(), true}, {{{5, 3, 2}, {5, 4, 2}, {4, 4, 2}, {4, 3, 2}}, true},
         {{{-2, 0, 7}, {-2, 0, 8}, {-3, 0, 8}}, false}},
    };
    for (size_t k = 0; k < knots.size(); ++k) {
        for (const char* reader : {"news", "load"}) {
            // Set again for each reader, because the previous round left its own result in the
            // arena.
            set_arena(knots[k]);
            const std::vector<TestComponent> before = relative_knot();
            const std::string file = path("walk" + std::to_string(k) + ".news");
            EXPECT_EQ(run_line("save " + file + " newsud"), "") << k;
            // Puts a different knot in place, so a reader that did nothing could not pass by
            // leaving the saved one there.
            run_line("torus 2 3");
            // Centring is on for load and off for news; the comparison relative to the first bead
            // has to hold either way.
            turtle_settings.auto_centre = std::string(reader) == "load";
            run_line(std::string(reader) + " " + file);
            expect_same(relative_knot(), before, reader);
        }
    }
}

TEST_F(NewsFileTest, a_refused_walk_keeps_the_knot_also_through_load) {
    set_arena({{square_points(2), true}});
    const std::vector<TestComponent> before = relative_knot();
    const std::string long_walk = write("long.news", std::string(1023, 'E') + "\n");
    EXPECT_EQ(run_line("news " + long_walk), " *** too many edges (1023)\n");
    expect_same(relative_knot(), before, "news");
    // The walk's own message comes first and load adds its abort line after it.
    EXPECT_EQ(run_line("load " + long_walk), " *** too many edges (1023)\n *** aborting load\n");
    expect_same(relative_knot(), before, "load");
    // Combining adds the walk's components after the knot's.
    const std::string square = write("sq.news", "ENWS\n");
    run_line("load combine " + square);
    ASSERT_EQ(arena.component_count, 2);
    // Indexes are inclusive, so a difference of 3 means four beads: the steps E, N, W and S return
    // to the start, and the closing point is not stored twice.
    EXPECT_EQ(arena.components[1].last - arena.components[1].first, 3);
    EXPECT_TRUE(arena.components[1].closed);
}

TEST_F(NewsFileTest, carriage_returns_are_bytes_without_a_command) {
    const std::string file = write("cr.news", "walk 3 4 5\r\nNNEESSWW\r\n");
    // The carriage return stays in the echoed line, yet the last number still reads as 5.
    EXPECT_EQ(run_line("news " + file), "found `walk 3 4 5\r'\nstarting location set to 3 4 5\n");
    ASSERT_EQ(arena.component_count, 1);
    EXPECT_TRUE(arena.components[0].closed);
    // Eight steps that close give eight beads, so the carriage return after the moves added none.
    EXPECT_EQ(arena.bead_count, 8);
    // Absolute coordinates are tested here, since relative_knot would hide a wrong starting
    // location.
    EXPECT_EQ(arena.bead_pos[0][0], 3);
    EXPECT_EQ(arena.bead_pos[0][1], 4);
    EXPECT_EQ(arena.bead_pos[0][2], 5);
}

}  // namespace
