// Groups of components: the morph between the two states, the refusals of
// `group add`, the full table, look-ups by name, the rolling distance, and
// group objects of the scenery placed relative to their group; with them the
// scenery pass's attachment and size rules, which need no window.
#include "models/groups.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>

#include "core/clock.h"
#include "scene/scenery.h"
#include "tests/model/arena_fixture.h"

namespace {

// These tests drive the group table and the scenery pass through global state: `groups`, `scenery`
// and the arena. A test fills the arena with components, `group_add` turns them into the states of
// one record in `groups.table`, and the morph, the look-ups and the scenery objects then work from
// that record by its slot. Since `group_add` empties the arena, `two_states` has to run again
// before every further add. The last three tests add no group and check the attachment, size and
// colour rules directly.
class GroupTest : public testing::Test {
protected:
    void SetUp() override {
        run_line("group init");
        fresh_arena();
    }
    void TearDown() override {
        run_line("group init");
        scenery.objects.clear();
    }
    // Two states of one open component of three beads each: state 0 on the
    // x axis, state 1 shifted by (0, 2, 4).
    static void two_states() {
        set_arena({{{{1, 0, 0}, {2, 0, 0}, {3, 0, 0}}, false}, {{{1, 2, 4}, {2, 2, 4}, {3, 2, 4}}, false}});
    }
};

TEST_F(GroupTest, a_morph_at_state_one_half_puts_each_bead_at_the_midpoint_of_its_states) {
    two_states();
    ASSERT_TRUE(group_add("g", 2));
    EXPECT_EQ(arena.bead_count, 0);   // making a group empties the arena
    GroupRecord& g = groups.table[0];
    EXPECT_EQ(g.beads_per_state, 3);
    EXPECT_EQ(g.components_per_state, 1);
    EXPECT_DOUBLE_EQ(g.radius, 3.0);
    // There is no x column because both states share x = b + 1. At state 0.5, y is (0 + 2) / 2 = 1
    // and z is (0 + 4) / 2 = 2.
    const struct {
        double state;
        double y, z;
    } cases[] = {{0, 0, 0}, {0.5, 1, 2}, {1, 2, 4}};
    for (const auto& c : cases) {
        g.state = c.state;
        group_morph(g);
        for (int b = 0; b < 3; b++) {
            EXPECT_DOUBLE_EQ(g.current[3 * b], b + 1.0) << c.state;
            EXPECT_DOUBLE_EQ(g.current[3 * b + 1], c.y) << c.state;
            EXPECT_DOUBLE_EQ(g.current[3 * b + 2], c.z) << c.state;
        }
    }
}

TEST_F(GroupTest, states_of_different_bead_counts_are_refused) {
    set_arena({{line_points(3), false}, {line_points(4), false}});
    // The refusal comes before anything is consumed: no record is counted and all 3 + 4 beads stay
    // in the arena.
    EXPECT_EQ(shown([] { group_add("g", 2); }), " *** number of beads (3) is not equal to (4)\n");
    EXPECT_EQ(groups.count, 0);
    EXPECT_EQ(arena.bead_count, 7);
}

TEST_F(GroupTest, not_found_is_no_slot_and_a_full_table_refuses_the_next_add) {
    EXPECT_EQ(group_find("g"), kNoGroup);
    two_states();
    ASSERT_TRUE(group_add("g", 2));
    EXPECT_EQ(group_find("g"), 0);
    EXPECT_EQ(group_find("h"), kNoGroup);
    // Fill the table to its last record: look-ups keep telling slots from "not found".
    groups.count = kGroupTableSize - 1;
    // With the count at kGroupTableSize - 1, this is the last record in use, so the look-up has to
    // walk all of them to find it. One slot is still free.
    groups.table[kGroupTableSize - 2].name = "near";
    EXPECT_EQ(group_find("near"), kGroupTableSize - 2);
    EXPECT_EQ(group_find("missing"), kNoGroup);
    two_states();
    ASSERT_TRUE(group_add("last", 2));
    EXPECT_EQ(group_find("last"), kGroupTableSize - 1);
    // The arena needs two valid states again, so that the full table is the only reason left to
    // refuse.
    two_states();
    EXPECT_EQ(shown([] { group_add("over", 2); }), " *** too many groups\n");
    EXPECT_EQ(groups.count, kGroupTableSize);
}

TEST_F(GroupTest, the_rolling_distance_is_two_pi_r_per_turn) {
    two_states();
    ASSERT_TRUE(group_add("g", 2));
    groups.table[0].rotation_frequency = 360;   // a turn a second
    // Starting two seconds ago at 360 degrees a second gives two turns, 2 * 2 pi * 3 = 37.7. The
    // distance grows by about 18.8 a second, so the tolerance of 0.1 allows some 5 ms between the
    // two clock readings.
    const double t0 = elapsed_time() - 2;
    EXPECT_NEAR(group_rotation_angle(0, t0), 2 * 2 * M_PI * 3.0, 0.1);
    EXPECT_EQ(group_rotation_angle(5, t0), 0.0);   // a slot without a name
}

TEST_F(GroupTest, oknot_stores_its_point_relative_to_the_group) {
    two_states();
    ASSERT_TRUE(group_add("g", 2));
    std::copy_n(std::array<double, 3>{1, 2, 3}.data(), 3, groups.table[0].drawn_position);
    // The group is named "g" but "0" reaches it by slot. Its drawn position (1, 2, 3) is taken
    // from (5, 5, 5), which leaves (4, 3, 2).
    ASSERT_TRUE(scenery_add_group_object("0", 0, 5, 5, 5, 0, "5", true, 5));
    ASSERT_TRUE(scenery_add_group_object("g", 0, 0, 0, 0, 0, "", false, 2));
    ASSERT_EQ(scenery.objects.size(), 2u);
    EXPECT_EQ(scenery.objects[0]->kind, kSceneryGroup);
    EXPECT_DOUBLE_EQ(scenery.objects[0]->position[0], 4);
    EXPECT_DOUBLE_EQ(scenery.objects[0]->position[1], 3);
    EXPECT_DOUBLE_EQ(scenery.objects[0]->position[2], 2);
    EXPECT_EQ(scenery.objects[1]->group_index, 0);
}

TEST_F(GroupTest, attachments_outside_the_knot_skip_the_frame_and_return_with_it) {
    set_arena({{line_points(3), false}, {line_points(3, 10), false}, {line_points(3, 20), false}});
    SceneryObject o;
    // Three components have indices 0 to 2, so 5 is outside. Once there are six of three beads,
    // component 5 begins at bead 5 * 3 = 15, x = 50, and ends at x = 52.
    o.flags = kSceneryBcomp;
    o.attach_index = 5;
    double p[3];
    int bead = -1;
    EXPECT_FALSE(scenery_attachment(o, p, &bead));
    set_arena({{line_points(3), false}, {line_points(3, 10), false}, {line_points(3, 20), false},
               {line_points(3, 30), false}, {line_points(3, 40), false}, {line_points(3, 50), false}});
    ASSERT_TRUE(scenery_attachment(o, p, &bead));
    EXPECT_EQ(bead, 15);
    EXPECT_DOUBLE_EQ(p[0], 50);
    o.flags = kSceneryEcomp;
    ASSERT_TRUE(scenery_attachment(o, p, &bead));
    EXPECT_DOUBLE_EQ(p[0], 52);
    o.flags = kSceneryBead;
    o.attach_index = 1;
    // A quarter of the way from bead 1 at x = 1 to bead 2 at x = 2.
    o.attach_fraction = 0.25;
    ASSERT_TRUE(scenery_attachment(o, p, &bead));
    EXPECT_DOUBLE_EQ(p[0], 1.25);
    // Six components of three beads hold beads 0 to 17, so 18 is the first index outside.
    o.attach_index = 18;
    EXPECT_FALSE(scenery_attachment(o, p, &bead));
}

TEST_F(GroupTest, growth_and_shrinking_reach_the_target_without_overshoot) {
    SceneryObject o;
    o.size = 1;
    o.target_size = 3;
    o.grow_rate = 1;
    o.shrink_rate = 4;
    o.size = scenery_next_size(o, 1.5);
    EXPECT_DOUBLE_EQ(o.size, 2.5);
    // 2.5 + 1 * 1.5 would be 4, so the step stops at the target.
    o.size = scenery_next_size(o, 1.5);
    EXPECT_DOUBLE_EQ(o.size, 3);
    o.target_size = 0.5;
    // The result isn't stored, so both shrinking steps start from 3: 3 - 4 * 0.25 = 2, while 3 - 4
    // * 10 stops at 0.5.
    EXPECT_DOUBLE_EQ(scenery_next_size(o, 0.25), 2);
    EXPECT_DOUBLE_EQ(scenery_next_size(o, 10), 0.5);
}

TEST_F(GroupTest, sphere_colours_come_from_the_clamped_crossing_count) {
    // Negative counts act as 0. Hue is 20 per crossing and isn't wrapped at 360; alpha is a
    // quarter per crossing and stops at 0.75 from three on.
    const struct {
        int n;
        double hue, alpha;
    } cases[] = {{-3, 0, 0}, {0, 0, 0}, {1, 20, 0.25}, {3, 60, 0.75}, {7, 140, 0.75}, {25, 400, 0.75}};
    for (const auto& c : cases) {
        double hue = -1, alpha = -1;
        sphere_colour_for(c.n, &hue, &alpha);
        EXPECT_DOUBLE_EQ(hue, c.hue) << c.n;
        EXPECT_DOUBLE_EQ(alpha, c.alpha) << c.n;
    }
}

}  // namespace
