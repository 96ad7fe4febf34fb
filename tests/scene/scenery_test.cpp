// The scenery list and its services (IDs, sharing of eobj data, deletion,
// the depth sort, following the knot's centring, the forces and obstacles of
// the relaxation step, the lattice hand-over), the `scenery` command's words
// with a stand-in window, and the save that reads back to the same geometry.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>

#include "app/registrars.h"
#include "core/interpreter.h"
#include "core/parameters.h"
#include "dynamics/forces.h"
#include "dynamics/relax.h"
#include "model/arena.h"
#include "model/transform.h"
#include "scene/extras_pass.h"
#include "scene/scenery.h"
#include "tests/scene/window_stand_in.h"
#include "tests/scene/eobj_fixtures.h"
#include "tests/shown_output.h"

namespace {

struct SceneryTest : testing::Test {
    // Runs once for the suite. The capacity check leaves a large enough arena alone, so beads are
    // allocated just when nothing before this suite has done so.
    static void SetUpTestSuite() {
        init_commands();
        if (arena.bead_capacity < kStartBeads) {
            allocate_beads(kStartBeads, 1);
            allocate_components(kStartComponents, 1);
        }
    }
    // The scenery is emptied before a test as well as after it, so objects left by another suite
    // cannot shift the IDs, which the tests compare with fixed numbers. mkdtemp writes the real
    // name into its argument, which is why the pattern is a local array and not a literal.
    void SetUp() override {
        param_set_defaults();
        shown([] { scenery_reset(); });
        char pattern[] = "/tmp/yw-scenery-XXXXXX";
        folder = mkdtemp(pattern);
        // With a null buffer getcwd allocates the string itself, so the fixture owns it and
        // TearDown must free it.
        saved_folder = getcwd(nullptr, 0);
        ASSERT_EQ(chdir(folder.c_str()), 0);
    }
    // The window is restored after every test, also after those that never installed it or have
    // restored it already, so restore() has to put up with both. The process leaves the temporary
    // folder before that is removed.
    void TearDown() override {
        shown([] { scenery_reset(); });
        window.restore();
        EXPECT_EQ(chdir(saved_folder), 0);
        free(saved_folder);
        std::system(("rm -rf '" + folder + "'").c_str());
    }
    // The name is relative and so lands in the test's folder. The stream is a temporary that
    // closes at the end of the statement, so the text is on disk before a load asks for it.
    void write(const std::string& name, const std::string& text) { std::ofstream(name) << text; }
    // Executes one command line and returns what it printed, so that a reply can be compared as a
    // string.
    static std::string run(const std::string& line) { return shown([&] { execute_line(line); }, true); }
    std::string folder;
    char* saved_folder = nullptr;
    WindowStandIn window;
};

TEST_F(SceneryTest, ids_count_from_zero_until_a_reset_and_a_full_delete_keeps_counting) {
    scenery_add_eobj_text(cube_text(1), 0);
    scenery_add_eobj_text(cube_text(1), 0);
    ASSERT_EQ(scenery.objects.size(), 2u);
    EXPECT_EQ(scenery.objects[1]->id, 1);
    // An empty name deletes every object but leaves the ID counter alone: after IDs 0 and 1 the
    // next object gets 2. The reset further down is what starts again at 0.
    scenery_delete("", 0);
    EXPECT_TRUE(scenery.objects.empty());
    scenery_add_eobj_text(cube_text(1), 0);
    EXPECT_EQ(scenery.objects[0]->id, 2);
    scenery_reset();
    scenery_add_eobj_text(cube_text(1), 0);
    EXPECT_EQ(scenery.objects[0]->id, 0);
    // Group and priority are copied at creation.
    scenery.group = 3;
    scenery.priority = 5;
    scenery_add_eobj_text(cube_text(1), 0);
    EXPECT_EQ(scenery.objects[1]->group_number, 3);
    EXPECT_EQ(scenery.objects[1]->priority, 5);
    // The first object was made before the group became 3, so it survives with its ID of 0.
    scenery_delete_group(3);
    ASSERT_EQ(scenery.objects.size(), 1u);
    EXPECT_EQ(scenery.objects[0]->id, 0);
}

TEST_F(SceneryTest, a_second_read_with_the_same_flags_shares_the_data_until_a_deletion) {
    write("cube.eobj", cube_text(1));
    shown([] {
        EXPECT_TRUE(load_scenery("object", "cube", "", 0, 0, 0, 0, 0, 2));
        EXPECT_TRUE(load_scenery("object", "cube", "", 0, 0, 0, 0, 0, 2));
    });
    ASSERT_EQ(scenery.objects.size(), 2u);
    // The pointer is kept to tell shared data from data that was read again.
    EobjObject* shared = scenery.objects[0]->eobj;
    EXPECT_EQ(scenery.objects[1]->eobj, shared);
    EXPECT_EQ(shared->refs, 2);
    // Deleting either forgets the cache: the next request reads the file.
    scenery_delete("cube", 1);
    ASSERT_EQ(scenery.objects.size(), 1u);
    EXPECT_EQ(shared->refs, 1);
    shown([] { EXPECT_TRUE(load_scenery("object", "cube", "", 0, 0, 0, 0, 0, 2)); });
    // The old data is still held by the first object, so its address cannot have been used again,
    // and a different pointer proves a new read.
    EXPECT_NE(scenery.objects[1]->eobj, shared);
    // Other read flags read anew too.
    scenery.read_flags = kEobjActive;
    shown([] { EXPECT_TRUE(load_scenery("object", "cube", "", 0, 0, 0, 0, 0, 2)); });
    EXPECT_NE(scenery.objects[2]->eobj, scenery.objects[1]->eobj);
    // Loading with the active flag also raises the scene-wide obstacle mark, on which the bounce
    // test below relies.
    EXPECT_TRUE(scenery.active_obstacle);
    // A missing file is reported by the lookup.
    std::string out = shown([] { EXPECT_FALSE(load_scenery("object", "none", "", 0, 0, 0, 0, 0, 2)); });
    // The name was given without its extension; the report has the completed file name.
    EXPECT_NE(out.find("none.eobj"), std::string::npos) << out;
}

TEST_F(SceneryTest, placement_forms_attach_place_and_refuse) {
    write("cube.eobj", cube_text(1));
    execute_line(std::string("unknot 10"));
    // The hook is global, so it is saved here and put back after the table. Without it the 4D row
    // with the point 1 2 3 4 lands at 1 2 3.
    const auto projection = scenery_hooks.project_4d;
    scenery_hooks.project_4d = nullptr;   // w dropped
    // A row holds the arguments of one call and what must come of it. `words` counts the words of
    // the command: `object cube bead 3.25` is 4 and `object cube 1 2 3` is 5. r1 is the number in
    // the third word, 0 when that is a keyword, so a bead number arrives in r2. Bead 3.25 splits
    // into index 3 and fraction 0.25; arc length 0.5 of a ten-bead ring is bead 5. In the placed
    // rows the index 2 is just r2, and no attachment flag goes with it.
    struct Case {
        const char* third;
        double r1, r2, r3, r4;
        int words;
        bool made;
        uint32_t flags;
        int index;
        double position[3];
        const char* message;
    } cases[] = {
        {"bead", 0, 3.25, 0, 0, 4, true, kSceneryBead, 3, {0, 0, 0}, ""},
        {"arc", 0, 0.5, 0, 0, 4, true, kSceneryBead, 5, {0, 0, 0}, ""},
        {"bc", 0, 1, 0, 0, 4, true, kSceneryBcomp, 1, {0, 0, 0}, ""},
        {"sideways", 0, 1, 0, 0, 4, false, 0, 0, {0, 0, 0},
         " *** Unknown option, try one of:  bead  bcomp  ecomp  arclength  txt\n"},
        {"bead", 0, -1, 0, 0, 4, false, 0, 0, {0, 0, 0}, " *** absurd value of -1 for bead number\n"},
        {"cm", 0, 1e12, 0, 0, 4, false, 0, 0, {0, 0, 0}, " *** ridiculous value of -2147483648 for component number\n"},
        {"1", 1, 2, 3, 0, 5, true, 0, 2, {1, 2, 3}, ""},
        {"res", 0, 0, 0, 0, 3, true, 0, 0, {108, 16008, 1022}, "making scenery resident\n"},
        {"1", 1, 2, 3, 4, 6, true, kScenery4d, 2, {1, 2, 3}, ""},
        {"1", 1, 2, 3, 4, 7, false, 0, 0, {0, 0, 0}, " *** bad use of this command\n"},
    };
    for (const Case& c : cases) {
        const size_t before = scenery.objects.size();
        std::string out = shown([&] {
            EXPECT_EQ(load_scenery("object", "cube", c.third, 0, c.r1, c.r2, c.r3, c.r4, c.words), c.made)
                << c.third;
        });
        EXPECT_EQ(out, c.message) << c.third;
        // A refused row must not leave a half-made object behind. The rest of the loop is skipped,
        // since the last object in the list would be that of an earlier row.
        if (!c.made) {
            EXPECT_EQ(scenery.objects.size(), before);
            continue;
        }
        ASSERT_EQ(scenery.objects.size(), before + 1) << c.third;
        const SceneryObject& o = *scenery.objects.back();
        EXPECT_EQ(o.flags, c.flags) << c.third;
        EXPECT_EQ(o.attach_index, c.index) << c.third;
        for (int k = 0; k < 3; k++) EXPECT_EQ(o.position[k], c.position[k]) << c.third;
    }
    scenery_hooks.project_4d = projection;
    EXPECT_NEAR(scenery.objects[0]->attach_fraction, 0.25, 1e-12);
    // Instances of the resident eobj.
    shown([] { EXPECT_TRUE(load_scenery(nullptr, "|0", "", 0, 5, 6, 7, 0, 5)); });
    // The `res` row of the table has to run first, as it installs the resident data that `|0`
    // refers to.
    EXPECT_EQ(scenery.objects.back()->eobj, scenery.resident);
    // Viewport objects sit at z = 0; midpoints of beads.
    shown([] { EXPECT_TRUE(load_scenery("viewport", "cube", "1", 0, 1, 2, 9, 0, 5)); });
    EXPECT_EQ(scenery.objects.back()->position[2], 0.0);
    // The two bead numbers arrive in r2 and r3, here 0 and 1.
    std::string mid = shown([] { EXPECT_TRUE(load_scenery("object", "cube", "mb", 0, 0, 0, 1, 0, 5)); });
    EXPECT_NE(mid.find("midpoint of beads 0.0 and 1.0"), std::string::npos) << mid;
    for (int k = 0; k < 3; k++)
        EXPECT_NEAR(scenery.objects.back()->position[k], (arena.bead_pos[0][k] + arena.bead_pos[1][k]) / 2, 1e-12);
    // Avoidance refuses a second object on the same bead, with a report.
    scenery.avoidance = true;
    // The first row of the table sits at 3.25, which counts as bead 3, so bead 3 is taken although
    // the fractions differ. Bead 4 is free and is accepted below.
    std::string out = shown([] { EXPECT_FALSE(load_scenery("object", "cube", "bead", 0, 0, 3, 0, 0, 4)); });
    EXPECT_EQ(out, "something already attached bead 3.000000, ignoring\n");
    shown([] { EXPECT_TRUE(load_scenery("object", "cube", "bead", 0, 0, 4, 0, 0, 4)); });
}

TEST_F(SceneryTest, knot_sources_make_faces_lines_and_a_tube_that_keeps_the_knot_closed) {
    execute_line(std::string("unknot 12"));
    std::string out = shown([] { EXPECT_TRUE(load_scenery("object", ".c", "", 0, 0, 0, 0, 0, 2)); });
    EXPECT_EQ(out, "Current link installed as scenery object\n");
    // The whole ring becomes one face with a corner for each of its twelve beads.
    EXPECT_EQ(scenery.objects[0]->eobj->entities[0].n(), 12);
    shown([] { EXPECT_TRUE(load_scenery("object", ".f", "", 0, 0, 0, 0, 0, 2)); });
    EXPECT_EQ(scenery.objects[1]->eobj->entities[0].kind, kEobjLineLoop);
    // A single ring gives this source nothing to build from. The failed load adds no object, so
    // the tube made next is number 2 in the list.
    out = shown([] { EXPECT_FALSE(load_scenery("object", ".l", "", 0, 0, 0, 0, 0, 2)); });
    EXPECT_EQ(out, " *** no entities created!\nSomething terrible happened, can't do it!\n");
    // The flag is checked before and after the tube is built: making scenery from the knot must
    // leave the knot itself as it was.
    ASSERT_TRUE(arena.components[0].closed);
    out = shown([] { EXPECT_TRUE(load_scenery("object", ".t", "", 0, 0, 0, 0, 0, 2)); });
    EXPECT_TRUE(arena.components[0].closed);
    ASSERT_EQ(scenery.objects.size(), 3u);
    const EobjObject* tube = scenery.objects[2]->eobj;
    // More than 36 vertices for 12 beads means more than three around each bead on average, enough
    // for a tube and not just a line. The faces take the colour of the component they came from.
    EXPECT_GT(tube->nverts, 12 * 3);
    EXPECT_GT(tube->entities.size(), 12u);
    for (int k = 0; k < 3; k++) EXPECT_EQ(tube->entities[0].rgb[k], arena.components[0].rgb[k]);
}

// Two square rings of four beads, one above the other (the second ring
// SIZE beads long).
void two_rings(int size) {
    // The rings are written straight into the arena, without a command. `last` is inclusive: the
    // first ring is beads 0 to 3 and the second 4 to 3 + size, so 4 to 6 for a size of 3.
    arena.bead_count = 4 + size;
    arena.component_count = 2;
    // Fresh records drop the colours and other settings that a knot of an earlier test may have
    // left.
    arena.components[0] = ComponentRecord();
    arena.components[1] = ComponentRecord();
    arena.components[0].first = 0, arena.components[0].last = 3, arena.components[0].closed = 1;
    arena.components[1].first = 4, arena.components[1].last = 3 + size, arena.components[1].closed = 1;
    const double square[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    // Bead b takes corner b % 4, so bead 4 stands right above bead 0 and bead 5 above bead 1. A
    // ring of three lacks the last corner.
    for (int b = 0; b < 4 + size; b++) {
        arena.bead_pos[b][0] = square[b % 4][0];
        arena.bead_pos[b][1] = square[b % 4][1];
        arena.bead_pos[b][2] = b < 4 ? 0 : 1;
    }
    // Must come last, as the links between neighbouring beads depend on the first, last and closed
    // values set above.
    relink_all_components();
}

TEST_F(SceneryTest, the_link_source_joins_paired_components_with_quadrilaterals) {
    two_rings(4);
    EobjObject* e = nullptr;
    std::string out = shown([&] { e = eobj_from_knot(2, kEobjCullBack); });
    EXPECT_EQ(out, "eobj_flags are 4\n");
    ASSERT_NE(e, nullptr);
    ASSERT_EQ(e->entities.size(), 4u);
    // The faces are the sides of the unit box between the rings.
    for (int k = 0; k < 4; k++) {
        // Face k goes along the lower ring from bead k to the next and comes back along the upper
        // one. For k = 3 the modulo closes the ring: 3, 0, 4, 7.
        EXPECT_EQ(e->entities[k].indices, (std::vector<int>{k, (k + 1) % 4, 4 + (k + 1) % 4, 4 + k}));
        EXPECT_EQ(e->entities[k].eflags, kEntityLit | kEobjCullBack);
        // The walls are upright, so their normals have no z part and their whole unit length lies
        // in x and y.
        EXPECT_NEAR(e->entities[k].normal[2], 0, 1e-12);
        EXPECT_NEAR(std::hypot(e->entities[k].normal[0], e->entities[k].normal[1]), 1, 1e-12);
    }
    // No scenery object holds this data, so the test counts itself as the one holder before it
    // gives the data back.
    e->refs = 1;
    eobj_delete(e);
    // Four beads against three cannot be paired one to one. The pair is skipped, and with no face
    // made the result is null.
    two_rings(3);
    out = shown([&] { e = eobj_from_knot(2, 0); });
    EXPECT_EQ(e, nullptr);
    EXPECT_EQ(out, " *** skipping components 0 and 1 because they differ in number of beads\n *** no entities created!\n");
}

TEST_F(SceneryTest, centring_moves_following_objects_with_the_knot) {
    execute_line(std::string("unknot 10"));
    // Puts the knot off centre, so that centring has a real distance to undo: -5, 3, -2.
    execute_line(std::string("translate 5 -3 2"));
    write("cube.eobj", cube_text(1));
    scenery.movable = true;
    shown([] {
        load_scenery("object", "cube", "1", 0, 1, 2, 3, 0, 5);   // placed: follows
        load_scenery("object", "cube", "bead", 0, 0, 2, 0, 0, 4);   // attached: does not
    });
    ASSERT_EQ(scenery.objects.size(), 2u);
    EXPECT_TRUE(scenery.objects[0]->flags & kSceneryFollows);
    EXPECT_FALSE(scenery.objects[1]->flags & kSceneryFollows);
    // Copied before the command, since centring overwrites the bead positions.
    const double bead_before[3] = {arena.bead_pos[0][0], arena.bead_pos[0][1], arena.bead_pos[0][2]};
    shown([] { execute_line(std::string("centre")); });
    for (int k = 0; k < 3; k++) {
        // The movement of one bead stands for the movement of the whole knot. The object started
        // at k + 1 on axis k, so 1 2 3 should end near -4 5 1. The attached object takes its place
        // from its bead, and its own position stays 0.
        const double knot_shift = arena.bead_pos[0][k] - bead_before[k];
        EXPECT_NEAR(scenery.objects[0]->position[k] - (k + 1), knot_shift, 1e-9) << k;
        EXPECT_EQ(scenery.objects[1]->position[k], 0.0);
    }
    // The checks above would also pass if nothing had moved at all; this one ties the shift to the
    // translation of 5.
    EXPECT_NEAR(scenery.objects[0]->position[0], 1 - 5, 1e-6);
}

TEST_F(SceneryTest, dynamic_objects_move_by_the_bead_field_and_the_screen_up_direction) {
    execute_line(std::string("unknot 10"));
    scenery_add_eobj_text(cube_text(1), 0);   // made before dynamics: stays still
    scenery.dynamics = true;
    scenery_add_eobj_text(cube_text(1), 0);
    SceneryObject& o = *scenery.objects[1];
    o.position[0] = 7;
    // The field is sampled before the step, at the point where the object then stands. After the
    // step the object has moved and the field there would be another.
    double field[3], up[3];
    bead_field_at_point(field, o.position);
    get_view_axes(nullptr, up, nullptr);
    params.par0 = 0.5;
    params.par1 = 2;
    ASSERT_TRUE(relax_hooks.scenery_forces);
    relax_hooks.scenery_forces();
    // One step adds par0 times the field and par1 times the up direction. The object started at 7
    // 0 0, so just the first line has an offset.
    const double expected[3] = {7 + 0.5 * field[0] + 2 * up[0], 0.5 * field[1] + 2 * up[1],
                                0.5 * field[2] + 2 * up[2]};
    for (int k = 0; k < 3; k++) EXPECT_NEAR(o.position[k], expected[k], 1e-12);
    // With a zero field the comparison above could not tell whether the par0 term was applied.
    EXPECT_GT(std::fabs(field[0]) + std::fabs(field[1]), 0);
    for (double v : scenery.objects[0]->position) EXPECT_EQ(v, 0.0);
    // With dynamics off the step moves nothing, not even dynamic objects.
    scenery.dynamics = false;
    relax_hooks.scenery_forces();
    EXPECT_NEAR(o.position[0], expected[0], 1e-12);
}

TEST_F(SceneryTest, beads_inside_an_active_obstacle_reverse_their_velocity) {
    execute_line(std::string("unknot 10"));
    write("wall.eobj", cube_text(0.5));
    scenery.read_flags = kEobjActive;
    shown([] { load_scenery("object", "wall", "", 0, 0, 0, 0, 0, 2); });
    ASSERT_TRUE(scenery.active_obstacle);
    // Puts bead 0 inside the wall, while bead 1 keeps its place on the ring outside it. Both get
    // the same velocity, so the position alone explains why one is reversed and the other is not.
    for (int k = 0; k < 3; k++) arena.bead_pos[0][k] = 0.25;
    arena.bead_vel[0][0] = 1;
    arena.bead_vel[1][0] = 1;
    // The hook is called directly, so no relaxation step moves the beads or changes their
    // velocities between the setup and the checks.
    relax_hooks.scenery_bounce();
    EXPECT_EQ(arena.bead_vel[0][0], -1);
    EXPECT_EQ(arena.bead_vel[1][0], 1);
    EXPECT_TRUE(inside_scenery(arena.bead_pos[0]));
}

TEST_F(SceneryTest, the_lattice_hand_over_names_missing_and_wrong_objects) {
    scenery_add_eobj_text(cube_text(1), 0);
    // A lattice of 16 cells a side, all empty. The offset of 8 puts the origin of the scene, which
    // lies inside the cube, at cell 8 8 8.
    std::vector<unsigned char> lattice(16 * 16 * 16, 0);
    const int offset[3] = {8, 8, 8};
    std::string out = shown([&] { EXPECT_FALSE(find_scenery(4, 1, lattice.data(), 16, offset)); });
    EXPECT_EQ(out, " *** no scenery with ID number 4\n");
    out = shown([&] { EXPECT_TRUE(find_scenery(0, 9, lattice.data(), 16, offset)); });
    // The cell at 8 8 8 is number (8 * 16 + 8) * 16 + 8 = 2184, and it must hold the value 9
    // passed in.
    EXPECT_EQ(lattice[(8 * 16 + 8) * 16 + 8], 9);
    // The quad gets ID 1. It exists but has no eobj data to fill the lattice with, so the refusal
    // differs from that for an unknown ID.
    new_scenery_object(kSceneryQuad, 0);
    out = shown([&] { EXPECT_FALSE(find_scenery(1, 1, lattice.data(), 16, offset)); });
    EXPECT_EQ(out, " *** scenery object #1 is not of the right kind\n");
}

TEST_F(SceneryTest, the_depth_sort_orders_by_depth_then_priority_and_keeps_ties_in_order) {
    // Without a camera every window point is 0 0 0: plain eobj objects come
    // first (depth 100000), then by priority, ties in list order.
    for (int p : {0, 2, 0, 2, 1}) {
        scenery.priority = p;
        scenery_add_eobj_text(cube_text(1), 0);
        // The flag takes an object out of the plain kind. Just the one with priority 1 stays
        // plain, and that is ID 4.
        if (p != 1) scenery.objects.back()->eobj->flags |= kEobjRecoloured;
    }
    scenery_sort();
    // ID 4 leads by its depth although its priority is not the highest. Then come 1 and 3 with
    // priority 2, then 0 and 2 with priority 0, each pair in the order in which it was made. An
    // unstable sort could swap the pairs.
    const int order[] = {4, 1, 3, 0, 2};
    for (int i = 0; i < 5; i++) EXPECT_EQ(scenery.objects[i]->id, order[i]) << i;
}

TEST_F(SceneryTest, shift_wraps_bead_attachments_into_the_knot) {
    execute_line(std::string("unknot 10"));
    SceneryObject* o = new_scenery_object(kSceneryEobj, kSceneryBead);
    o->attach_index = 3;
    // 3 - 25 is -22, which wraps to 8 in a knot of ten beads. A bare % would give -2 in C++, no
    // valid bead number.
    scenery_shift(-25);
    EXPECT_EQ(o->attach_index, 8);
    // 8 + 12 is 20, which wraps to 0 and not to the bead count.
    scenery_shift(12);
    EXPECT_EQ(o->attach_index, 0);
}

// `play bead` walks a marker along the knot: the first object attached to a
// bead moves to each bead the walk reaches.
TEST_F(SceneryTest, the_bead_walk_moves_the_first_bead_attached_object) {
    execute_line(std::string("unknot 10"));
    SceneryObject* marker = new_scenery_object(kSceneryEobj, kSceneryBead);
    SceneryObject* second = new_scenery_object(kSceneryEobj, kSceneryBead);
    // Both objects start on the same bead, so their order in the list alone decides which one the
    // walk takes along.
    marker->attach_index = second->attach_index = 0;
    execute_line(std::string("play bead 3 0"));
    execute_line(std::string("play bead"));
    EXPECT_EQ(marker->attach_index, 4);
    EXPECT_EQ(second->attach_index, 0);
}

TEST_F(SceneryTest, the_command_words_with_a_window) {
    // Comes before any command line, as `scenery` does nothing without graphics.
    window.install();
    write("cube.eobj", cube_text(1));
    const struct {
        const char* line;
        const char* expected;
    } cases[] = {
        {"scenery", "0 scenery objects\n"},
        {"scenery object cube 1 2 3", ""},
        {"scenery object cube bead 2", ""},
        {"scenery list",
         "#0, object: cube  loc 1.000000 2.000000 3.000000  scale 1.000000 1.000000 1.000000 1.000000  flags 0\n"
         "#1, object: cube  loc 0.000000 0.000000 0.000000  scale 1.000000 1.000000 1.000000 1.000000  flags 8\n"
         "2 scenery objects\n"},
        {"scenery of", ""},
        {"scenery avoid on", "scenery avoidance is on\n"},
        {"scenery avoid", "scenery avoidance is on\n"},
        {"scenery dyn 0", "scenery dynamics is off\n"},
        {"scenery sort no", "Snapshot sorting is off.\n"},
        {"scenery ofn", "using old fancy normals: no\n"},
        {"scenery group", " *** scenery: unknown option `group'\n"},
        {"scenery priority 1 2", " *** scenery: unknown option `priority'\n"},
        {"scenery group 4", ""},
        {"scenery zrot 2 3", "2.000000 * T + 3.000000\n"},
        {"scenery rotate sideways", " *** Unknown option, choose from: none  billboard  orientation  yorientation  walk\n"},
        {"scenery rotate bill", ""},
        {"scenery set axis 0 0 0", " *** can't have the zero vector as a rotation axis\n"},
        {"scenery set rotate colour 3 bogus", " *** unknown option `bogus', choose from: rotate offset alpha colour autorotate\n"},
        {"scenery colour 0 1 0", ""},
        {"scenery set rotate colour 4", ""},
        {"scenery snsize 3", " *** absurd value of 3 for snapshot viewport size\n"},
        {"scenery snsize 5000", " *** snapshot viewport size must not be greater than minimum window dimensions (600)\n"},
        {"scenery snsize 64", "Scenery snapshot is 64 pixels, will reset to 64 pixels upon a Yarnwork reset.\n"},
        {"scenery knot", " *** needs an index\n"},
        {"scenery knot nobody", " *** unknown group name `nobody\n"},
        {"scenery knot 1 bcomp", " *** bad use of this command\n"},
        {"scenery knot 1 bcomp -1", " *** illegal value for component number\n"},
        {"scenery map time", "Subdivision time limit set to 8.00 seconds (8.0 seconds).\n"},
        {"scenery map level -1", " *** subdivision level must not be negative (-1)\n"},
        {"scenery rolling on", "scenery rolling is on\n"},
        {"scenery bogus", " *** scenery: unknown option `bogus'\n"},
    };
    for (const auto& c : cases) EXPECT_EQ(run(c.line), c.expected) << c.line;
    // The rotate mode and the colour on the entities of four vertex numbers.
    for (const auto& o : scenery.objects) {
        // Both cubes were made before the rotate mode was chosen, so the flag can just have come
        // from the `set` line.
        EXPECT_TRUE(o->flags & kSceneryBillboard);
        for (const auto& e : o->eobj->entities) EXPECT_EQ(e.rgb[0], 0.0);
    }
    EXPECT_EQ(scenery.group, 4);
    // Spin rates are drawn for each object from the one stream.
    run("scenery set zrot 10 20 0 0");
    // Equal rates would mean one draw was used for all objects; each must have its own, between
    // the two given limits.
    EXPECT_NE(scenery.objects[0]->spin_rate, scenery.objects[1]->spin_rate);
    for (const auto& o : scenery.objects) {
        EXPECT_GE(o->spin_rate, 10);
        EXPECT_LE(o->spin_rate, 20);
    }
    run("scenery delete group 4");
    EXPECT_EQ(scenery.objects.size(), 2u);   // made before the group was set
    // A delete by name removes one match, the first in the list, so the cube with ID 1 remains.
    run("scenery delete cube");
    EXPECT_EQ(scenery.objects.size(), 1u);
    EXPECT_EQ(scenery.objects[0]->id, 1);
    // Without graphics the command does nothing at all.
    window.restore();
    EXPECT_EQ(shown([] { execute_line(std::string("scenery list")); }), "");
}

TEST_F(SceneryTest, save_writes_one_vertex_table_with_offset_faces_that_reads_back) {
    window.install();
    write("cube.eobj", cube_text(1));
    // Twice the size of the first cube, so that vertices taken from the wrong object would show up
    // when the file is read back.
    write("big.eobj", cube_text(2, 0, 0, 0, "# big"));
    EXPECT_EQ(run("scenery save"), " *** nothing to save\n");
    run("scenery object cube");
    run("scenery object big");
    // The second word becomes the name stored in the file, checked below as `pair`. The first cube
    // has 8 vertices, so the faces of the second start at offset 8.
    EXPECT_EQ(run("scenery save both.EOBJ pair"),
              "saving faces with offset 0\nsaving faces with offset 8\nscenery saved to file `both.EOBJ'\n");
    std::ifstream in("both.EOBJ");
    std::stringstream text;
    text << in.rdbuf();
    std::istringstream again(text.str());
    EobjObject* back = nullptr;
    shown([&] { back = eobj_read(again, 0, 1); });
    ASSERT_NE(back, nullptr) << text.str();
    EXPECT_EQ(back->name, "pair");
    ASSERT_EQ(back->nverts, 16);
    ASSERT_EQ(back->entities.size(), 12u);
    for (int i = 0; i < 8; i++)
        for (int k = 0; k < 3; k++) {
            // The coordinates have passed through decimal text, so they are compared with a
            // tolerance and not for equality.
            EXPECT_NEAR(back->vertex(i)[k], scenery.objects[0]->eobj->vertex(i)[k], 1e-6);
            EXPECT_NEAR(back->vertex(8 + i)[k], scenery.objects[1]->eobj->vertex(i)[k], 1e-6);
        }
    for (size_t i = 0; i < 6; i++) {
        EXPECT_EQ(back->entities[i].indices, scenery.objects[0]->eobj->entities[i].indices);
        // A copy, so that the object in the scenery keeps its own numbering. Its vertex 3 is
        // vertex 11 in the shared table.
        std::vector<int> shifted = scenery.objects[1]->eobj->entities[i].indices;
        for (int& v : shifted) v += 8;
        EXPECT_EQ(back->entities[6 + i].indices, shifted);
    }
    // The data read back belongs to no scenery object, so the test sets the one reference that the
    // delete releases.
    back->refs = 1;
    eobj_delete(back);
    // The default name.
    run("scenery save");
    // A save without a name writes to a fixed file in the current folder, here the test's own.
    EXPECT_TRUE(std::ifstream("scenery.eobj").good());
}

}  // namespace
