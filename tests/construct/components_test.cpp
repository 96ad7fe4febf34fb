/*
 * Runs knot-editing commands as typed lines and checks their printed text and their effect on the
 * arena, the global store of beads and components. A test fills the arena with small squares,
 * lines or circles whose coordinates tell which beads survived, then runs a line and looks at
 * counts, positions and record fields. The fixture empties the arena and its records beforehand
 * and checks its consistency afterwards, so a command that leaves broken bookkeeping fails even
 * where the test looks at something else. The last test applies the same check to a long random
 * mix of commands.
 */
#include "construct/components.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>

#include "../model/arena_check.h"
#include "../model/arena_fixture.h"

namespace {

// Both first and last belong to the component, hence the 1: beads 4 to 6 are three beads.
int beads_of(int c) { return arena.components[c].last - arena.components[c].first + 1; }

// n points on a circle of the given radius in the xy plane.
std::vector<Point3> circle_points(int n, double radius = 5, double z = 0) {
    // The last point stops one step short of the first and does not repeat it. Whether the ring is
    // closed is said by the flag given to set_arena.
    std::vector<Point3> points;
    for (int i = 0; i < n; ++i) {
        const double a = 2 * M_PI * i / n;
        points.push_back({radius * std::cos(a), radius * std::sin(a), z});
    }
    return points;
}

}  // namespace

class ComponentsTest : public ::testing::Test {
protected:
    void SetUp() override {
        fresh_arena();
        // Emptying the arena is not enough, because fields such as cyl_radius outlive the deletion
        // of their component and would leak into the next test.
        for (int c = 0; c < arena.component_capacity + 2; ++c) arena.components[c] = ComponentRecord();
    }
    void TearDown() override { EXPECT_TRUE(arena_consistent(false)); }
};

TEST_F(ComponentsTest, deleting_a_component_renumbers_the_rest_and_respaces_hues) {
    set_arena({{square_points(), true}, {line_points(3, 5), false}});
    EXPECT_EQ(run_line("delete 0"), "");
    ASSERT_EQ(arena.component_count, 1);
    EXPECT_EQ(arena.bead_count, 3);
    // The square had beads 0 to 3, so after its removal the line's first bead, at x = 5, must have
    // moved down to index 0.
    EXPECT_EQ(arena.bead_pos[0][0], 5);
    EXPECT_FALSE(arena.components[0].closed);
    EXPECT_EQ(params.hincr, 180.0);
    EXPECT_TRUE(arena_consistent());
    EXPECT_EQ(run_line("delete last"), "");
    EXPECT_EQ(arena.component_count, 0);
    EXPECT_EQ(run_line("delete last"), " *** nothing to delete: the knot has no components\n");
    EXPECT_TRUE(arena_consistent());
}

TEST_F(ComponentsTest, delete_all_empties_the_arena_but_keeps_capacity_and_record_fields) {
    set_arena({{square_points(), true}, {line_points(3, 5), false}});
    arena.components[1].cyl_radius = 0.3;
    strcpy(arena.components[1].draw_mode, "c");
    strcpy(arena.components[1].name, "arc");
    arena.components[1].flags = kComponentHidden;
    arena.cluster_count = 3;
    // One byte for each bead the arena can hold, so that the deletion finds clusters to reset.
    arena.cluster_of = static_cast<signed char*>(calloc(arena.bead_capacity, 1));
    const int capacity = arena.bead_capacity;
    run_line("delete all");
    EXPECT_EQ(arena.bead_count, 0);
    EXPECT_EQ(arena.component_count, 0);
    EXPECT_EQ(arena.cluster_count, 0);
    EXPECT_EQ(arena.bead_capacity, capacity);
    // Radius and draw mode stay in the record after the deletion, while the name and the flags are
    // cleared. A later component in this place would otherwise inherit a name or be hidden.
    EXPECT_EQ(arena.components[1].cyl_radius, 0.3);
    EXPECT_STREQ(arena.components[1].draw_mode, "c");
    EXPECT_STREQ(arena.components[1].name, "");
    EXPECT_EQ(arena.components[1].flags, 0u);
    EXPECT_TRUE(arena_consistent());
}

// Words that are neither keywords with a meaning nor component names must
// never fall through to deleting component 0.
TEST_F(ComponentsTest, delete_with_a_meaningless_word_deletes_nothing) {
    const struct {
        const char* line;
        const char* output;
    } cases[] = {
        {"delete foo", " *** no component with name `foo'\n"},
        {"delete largest", " *** unknown option `largest'\n"},
        {"delete toggle", " *** unknown option `toggle'\n"},
        {"delete", " *** needs an argument\n"},
        {"delete bead", " *** missing bead number\n"},
    };
    for (const auto& c : cases) {
        // The arena is filled anew for each line, so a deletion caused by one word cannot upset
        // the counts for the next.
        set_arena({{square_points(), true}, {line_points(3, 5), false}});
        EXPECT_EQ(run_line(c.line), c.output) << c.line;
        EXPECT_EQ(arena.component_count, 2) << c.line;
        EXPECT_EQ(arena.bead_count, 7) << c.line;
    }
}

TEST_F(ComponentsTest, a_component_name_selects_that_component) {
    set_arena({{square_points(), true}, {line_points(3, 5), false}, {line_points(2, 9), false}});
    strcpy(arena.components[1].name, "middle");
    run_line("delete middle");
    ASSERT_EQ(arena.component_count, 2);
    // With 3 beads gone, the last component starts at index 4 instead of 7, and its x of 9
    // identifies it.
    EXPECT_EQ(arena.bead_pos[4][0], 9);
    // A keyword such as last is not taken for a component name. The component called middle is
    // already deleted here, and its word still counts as a selector.
    EXPECT_FALSE(component_selector("last", nullptr));
    EXPECT_TRUE(component_selector("middle", nullptr));
}

TEST_F(ComponentsTest, keep_chooses_by_number_name_size_and_last) {
    const auto three = [] {
        set_arena({{line_points(3), false}, {square_points(), true}, {line_points(4, 7), false}});
        strcpy(arena.components[0].name, "short");
    };
    three();
    // On a tie the earlier component wins. The square at index 1 is closed and the line at index 2
    // is open, so the closed flag tells which one was kept.
    run_line("keep longest");   // components 1 and 2 both have four beads
    ASSERT_EQ(arena.component_count, 1);
    EXPECT_TRUE(arena.components[0].closed);
    three();
    run_line("keep last");
    ASSERT_EQ(arena.component_count, 1);
    EXPECT_EQ(arena.bead_pos[0][0], 7);
    three();
    run_line("keep short");
    ASSERT_EQ(arena.component_count, 1);
    EXPECT_EQ(arena.bead_count, 3);
    three();
    // A number out of range gets a message and a fraction is ignored silently, but neither removes
    // a component.
    EXPECT_EQ(run_line("keep 7"), " *** invalid parameter `7\n");
    EXPECT_EQ(run_line("keep 1.5"), "");
    EXPECT_EQ(arena.component_count, 3);
    EXPECT_NE(run_line("keep").find("       keep last\n"), std::string::npos);
}

TEST_F(ComponentsTest, close_and_open_by_range_word_and_listing) {
    set_arena({{line_points(3), false}, {line_points(3, 5), false}, {line_points(3, 9), false},
               {line_points(3, 13), false}});
    // A range may be given backwards: 2 to 0 closes components 0, 1 and 2.
    run_line("close 2 to 0");
    for (int c = 0; c < 4; ++c) EXPECT_EQ(arena.components[c].closed != 0, c <= 2) << c;
    // A number without a component changes nothing.
    run_line("open 9");
    EXPECT_TRUE(arena.components[2].closed);
    // Two numbers are the ends of a range, in either order, so this opens 1, 2 and 3 and leaves 0
    // closed. The listing that follows shows component 2 open as well.
    run_line("open 3 1");
    EXPECT_TRUE(arena.components[0].closed);
    EXPECT_FALSE(arena.components[1].closed);
    EXPECT_EQ(run_line("close info"), "close 0\nopen 1\nopen 2\nopen 3\n");
    EXPECT_EQ(run_line("close"),
              "Component #0 is closed.  Component #1 is opened.  Component #2 is opened.  \n"
              "Component #3 is opened.  \n");
    run_line("close toggle");
    EXPECT_EQ(run_line("open info"), "open 0\nclose 1\nclose 2\nclose 3\n");
    EXPECT_EQ(run_line("close 1 2 3"), " *** unknown option `1'\n");
}

TEST_F(ComponentsTest, per_component_values_repeat_and_clamp) {
    set_arena({{square_points(), true}, {line_points(3, 5), false}, {line_points(3, 9), false}});
    // With fewer values than components the list starts over: 0.5, 0.8 and then 0.5 again for the
    // third.
    run_line("cyl-rad 0.5 0.8");
    EXPECT_EQ(arena.components[0].cyl_radius, 0.5);
    EXPECT_EQ(arena.components[1].cyl_radius, 0.8);
    EXPECT_EQ(arena.components[2].cyl_radius, 0.5);
    EXPECT_TRUE(arena.per_component_radius);
    // Values out of range are moved to the nearest limit and not refused: ncur 0 becomes 1, and
    // nseg 1000 and 1 become 40 and 2.
    run_line("ncur 0");
    for (int c = 0; c < 3; ++c) EXPECT_EQ(arena.components[c].ncur, 1);
    run_line("nseg 1000 1");
    EXPECT_EQ(arena.components[0].nseg, 40);
    EXPECT_EQ(arena.components[1].nseg, 2);
    strcpy(arena.components[2].name, "tail");
    run_line("twist tail 2.5");
    EXPECT_EQ(arena.components[2].twist, 2.5);
    EXPECT_EQ(arena.components[0].twist, 0);
    EXPECT_EQ(params.itw, 1);
    EXPECT_EQ(run_line("twist tail"), " *** missing parameter\n");
    EXPECT_EQ(run_line("cyl-rad"), " *** needs at least one parameter\n");
}

TEST_F(ComponentsTest, hide_by_bead_count_and_listing) {
    set_arena({{line_points(2), false}, {line_points(3, 5), false}, {square_points(), true},
               {line_points(6, 20), false}});
    strcpy(arena.components[1].name, "three");
    // The components have 2, 3, 4 and 6 beads. The limits are put in order and both are included,
    // so 5 and 3 hide the components with 3 and 4 beads.
    EXPECT_EQ(run_line("hide nbeads 5 3"), "hiding components with 3 <= nbeads <= 5\n");
    EXPECT_EQ(run_line("unhide"), "2 hidden components\n1 (three), 2\n");
    EXPECT_EQ(run_line("unhide nbeads 4"), "unhiding components with 4 beads\n");
    EXPECT_EQ(run_line("hide"), "1 hidden component\n1 (three)\n");
    EXPECT_EQ(run_line("hide 9"), " *** bad value (9) for component number\n");
    // Component 1 is the only hidden one at this point, so toggling shows it and hides 0, 2 and 3.
    run_line("hide toggle");
    EXPECT_EQ(run_line("hide"), "3 hidden components\n0, 2, 3\n");
    EXPECT_EQ(run_line("hide 1 2"), " *** incorrect usage of command\n");
    set_arena({});
    EXPECT_EQ(run_line("unhide all"), "nothing to hide (or unhide)\n");
}

TEST_F(ComponentsTest, duplicate_appends_a_shifted_copy_with_the_same_record) {
    set_arena({{square_points(), true}, {line_points(3, 5), false}});
    arena.components[0].rgb[0] = 0.25;
    strcpy(arena.components[0].name, "sq");
    params.dofz = 2;
    params.auto_colour = 0;
    run_line("duplicate sq");
    ASSERT_EQ(arena.component_count, 3);
    EXPECT_EQ(beads_of(2), 4);
    EXPECT_TRUE(arena.components[2].closed);
    EXPECT_EQ(arena.components[2].rgb[0], 0.25);
    EXPECT_STREQ(arena.components[2].name, "sq");
    // The copy is appended behind the 4 + 3 existing beads, so it begins at bead 7, and its height
    // of 2 comes from dofz.
    EXPECT_EQ(arena.bead_pos[7][2], 2);
    EXPECT_TRUE(arena_consistent());
    // The copies made by this command are not copied again, so 3 components become 6.
    run_line("dup all");
    EXPECT_EQ(arena.component_count, 6);
    EXPECT_EQ(run_line("dup 17"), " *** illegal value (17) for parameter\n");
    EXPECT_TRUE(arena_consistent());
}

TEST_F(ComponentsTest, allocate_grows_and_puts_the_knot_back) {
    set_arena({{square_points(), true}, {line_points(3, 5), false}});
    const int grown = arena.bead_capacity + 10000;
    run_line("all " + std::to_string(grown));
    EXPECT_EQ(arena.bead_capacity, grown);
    ASSERT_EQ(arena.component_count, 2);
    // The second component still starts at bead 4 with x = 5, so the beads were carried over into
    // the larger arena.
    EXPECT_EQ(arena.bead_pos[4][0], 5);
    EXPECT_TRUE(arena.components[0].closed);
    // The limit reported is two less than component_capacity.
    EXPECT_EQ(run_line("allocate components"),
              "Current maximum number of components is " + std::to_string(arena.component_capacity - 2) +
                  ".\n");
    run_line("allocate comps " + std::to_string(arena.component_capacity + 5));
    EXPECT_EQ(arena.component_count, 2);
    EXPECT_FALSE(arena.alloc_pending);
    EXPECT_TRUE(arena_consistent());
}

TEST_F(ComponentsTest, delete_downto_aims_at_its_target_and_dbfail_zero_removes_nothing) {
    set_arena({{circle_points(100), true}});
    params.dbfail = 0;
    // The target cannot be reached, so something else has to end the deletion. With dbfail 0 no
    // bead goes at all, and with 10 it ends with 5 of the 100 beads left.
    run_line("delete downto -1000");
    EXPECT_EQ(arena.bead_count, 100);
    params.dbfail = 10;
    run_line("delete downto -1000");
    EXPECT_EQ(arena.bead_count, 5);
    EXPECT_TRUE(arena_consistent());
}

TEST_F(ComponentsTest, single_beads_go_by_index_or_round_robin_down_to_dbmin) {
    set_arena({{circle_points(12), true}, {line_points(8, 20), false}});
    run_line("delete bead 3");
    EXPECT_EQ(beads_of(0), 11);
    // Component 0 has shrunk from 12 beads to 11, so the second component must now begin at index
    // 11.
    EXPECT_EQ(arena.bead_pos[11][0], 20);
    run_line("delete rrobin");
    // Both components end at the same minimum, although they started with 11 and 8 beads.
    EXPECT_EQ(beads_of(0), params.dbmin);
    EXPECT_EQ(beads_of(1), params.dbmin);
    EXPECT_TRUE(arena_consistent());
}

TEST_F(ComponentsTest, delete_open_reaps_open_components) {
    set_arena({{line_points(3), false}, {square_points(), true}, {line_points(2, 7), false}});
    run_line("delete open");
    ASSERT_EQ(arena.component_count, 1);
    EXPECT_TRUE(arena.components[0].closed);
    EXPECT_TRUE(arena_consistent());
}

TEST_F(ComponentsTest, bead_prints_one_position) {
    set_arena({{line_points(3, 1, 2), false}});
    // The line starts at x = 1 with y = 2, so its third bead lies at (3, 2, 0). Indices count from
    // 0, which makes 3 the first one beyond the end.
    EXPECT_EQ(run_line("bead 2"), "3.000000 2.000000 0.000000\n");
    EXPECT_EQ(run_line("beadInfo 3"), " *** no bead with index 3\n");
}

TEST_F(ComponentsTest, pairs_lists_the_cylinder_pairs_that_share_no_bead) {
    set_arena({{square_points(), true}});
    // A closed square has four cylinders, and each shares a bead with the ones before and after
    // it. That leaves the two opposite pairs, 0 with 2 and 1 with 3, and the histogram below
    // likewise counts 2.
    EXPECT_EQ(run_line("pairs list"), "0 (0)  2 (0)\n1 (0)  3 (0)\n");
    EXPECT_EQ(run_line("pairs nonadj 3"), "Cylinder 3 is non-adjacent to:\n1 in comp 0\n");
    EXPECT_EQ(run_line("pairs dhist 20 0.5"), "Using 20 + 1 bins of size 0.500000.\n0 0 2 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 \n");
    EXPECT_EQ(run_line("pairs dhist 1 0"), " *** Bad value of 0.000000 for bin size.\n");
    EXPECT_EQ(run_line("pairs what"), " *** Unknown option (choose from: list nonadj dhist\n");
}

TEST_F(ComponentsTest, selected_components_are_deleted_or_kept) {
    for (int keep : {0, 1}) {
        set_arena({{line_points(3), false}, {square_points(), true}, {line_points(2, 7), false}});
        // Components 0 and 2 are selected. Deleting them leaves the square with 4 beads, while
        // keeping them leaves two lines, the first with 3 beads.
        for (int c = 0; c < 3; ++c) arena.components[c].flags = c == 1 ? 0 : kComponentSelected;
        delete_selected_components(keep);
        ASSERT_EQ(arena.component_count, keep ? 2 : 1);
        EXPECT_EQ(beads_of(0), keep ? 3 : 4);
    }
}

// Every edit, in any order, leaves the arena consistent.
TEST_F(ComponentsTest, random_edit_sequences_keep_the_arena_consistent) {
    const char* const lines[] = {
        "unknot 12", "torus 2 5", "new=0", "new=1", "refine", "refine 3", "refine nbeads x7",
        "refine equilateral 0.5", "refine merge 5", "split", "split cyl 3 2", "split 0.3", "split redux 2",
        "split maxaccel 3", "delete 0", "delete last", "delete bead 3", "delete us-bead 5", "delete downto 20",
        "delete rrobin", "delete collapse 170", "delete random", "delete open", "delete minaccel",
        "keep longest", "keep shortest", "keep last", "duplicate all", "dup last", "close 0 to 3",
        "open toggle", "glue auto 2", "glue 3 17", "glue F0 L1", "glue fixclusters", "copy f",
        "copy t", "copy +", "copy T", "copy v", "copy o", "line", "helix", "delete all"};
    // The seed is fixed, and the C++ standard defines the output of mt19937, so a failure at some
    // step can be repeated. Taking the remainder avoids the distribution classes, whose results
    // differ between libraries.
    std::mt19937 pick(2026);
    int most_components = 0;
    for (int step = 0; step < 400; ++step) {
        const char* line = lines[pick() % (sizeof lines / sizeof *lines)];
        run_line(line);
        // The check comes after every command and names the command and the step, so damage is
        // reported where it arises and not many edits later.
        ASSERT_TRUE(arena_consistent(false)) << "after " << line << " at step " << step;
        most_components = std::max(most_components, arena.component_count);
    }
    // Shows that the sequence really built up several components. A run that stayed near an empty
    // arena would pass the checks above without testing much.
    EXPECT_GE(most_components, 3);
}
