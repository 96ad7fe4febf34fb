// Spinning: the records' order and corners, the lazy rule, depth colours,
// the spin plane, the commands' arguments and the twist.
#include <cmath>
#include <cstring>

#include "core/clock.h"
#include "scene/specials.h"
#include "tests/models/fourd_fixture.h"

namespace fourd_test {
namespace {

// Multiplying by this turns degrees into radians. The commands and parameters take degrees, while
// `spin4d.theta` and `std::cos` work in radians, so an expected angle such as 12 degrees has to
// pass through it.
constexpr double kDeg = M_PI / 180;

// Compares the four coordinates one by one with EXPECT, so a wrong corner reports each bad
// coordinate instead of stopping at the first. The tolerance is absolute, which suits the small
// coordinates used here.
void expect_corner(const double* c, std::array<double, 4> want, double tolerance = 1e-12) {
    for (int k = 0; k < 4; k++) EXPECT_NEAR(c[k], want[k], tolerance) << "coordinate " << k;
}

// No `splane` runs first, so the warning is expected and the raw bead coordinates are spun: z
// turns into (z cos t, z sin t) while x and y stay. Three pairs of 30 steps give 90 records, each
// 12 degrees wide.
TEST_F(FourD, the_three_bead_knot_gives_ninety_records_in_the_hand_computed_order) {
    three_bead_knot();
    const std::string out = run("spin");
    EXPECT_EQ(out, " *** Spin plane not positioned! \n         Results are unpredictable.\n");
    ASSERT_EQ(spin4d.records, 90);
    EXPECT_EQ(spin4d.spun.size(), 90u);
    const SpinSegment4d& r = spin4d.spun[0];
    const double c = std::cos(12 * kDeg), s = std::sin(12 * kDeg);
    // Corners run round the patch: 0 and 1 are the pair's first and second bead at the starting
    // angle, 2 and 3 are the second and first bead at the ending angle.
    expect_corner(r.corner[0], {1, 2, 3, 0});
    expect_corner(r.corner[1], {4, 5, 6, 0});
    expect_corner(r.corner[2], {4, 5, 6 * c, 6 * s});
    expect_corner(r.corner[3], {1, 2, 3 * c, 3 * s});
    // Record j belongs to pair j / 30 of the walk 0-1, 1-2, 2-0, at
    // increasing angles, and each pair's last patch closes at 2 pi.
    const int order[4] = {0, 1, 2, 0};
    // `t` is the ending angle of the patch. Record 31 has pair 1 and step 1, so it joins beads 1
    // and 2 from 12 to 24 degrees. The fourth entry of `order` lets pair 2 wrap back to bead 0.
    for (int j = 0; j < 90; j++) {
        const int pair = j / 30, step = j % 30;
        const double* first = arena.bead_pos[order[pair]];
        const double* second = arena.bead_pos[order[pair + 1]];
        const double t = (step + 1) * 2 * M_PI / 30;
        const SpinSegment4d& q = spin4d.spun[j];
        expect_corner(q.corner[1], {second[0], second[1], second[2] * std::cos(t - 2 * M_PI / 30),
                                    second[2] * std::sin(t - 2 * M_PI / 30)});
        expect_corner(q.corner[3], {first[0], first[1], first[2] * std::cos(t), first[2] * std::sin(t)});
        EXPECT_EQ(q.visible, 1);
    }
    // Step 29 ends at a full turn, so its far corners must land on the beads' own positions with
    // no fourth coordinate left; otherwise the surface would show a seam.
    expect_corner(spin4d.spun[29].corner[2], {4, 5, 6, 0});
    expect_corner(spin4d.spun[29].corner[3], {1, 2, 3, 0});
    // The surface reaches the display pass.
    EXPECT_EQ(draw_state.show_flags, kShowFourD);
    EXPECT_EQ(spin4d.mode, 2);
    EXPECT_EQ(spin4d.spun_valid, 1);
}

TEST_F(FourD, the_display_pass_hands_the_spun_surface_to_the_4d_scene) {
    three_bead_knot();
    run("spin");
    drawing_test::install_recorder();
    draw_knot();
    int strips = 0;
    for (const std::string& call : drawing_test::recorder.calls) strips += call == "begin strip";
    // One strip per record gives 90, and the counted vertex calls come to three per record, 270 in
    // all.
    EXPECT_EQ(strips, 90);
    EXPECT_EQ(drawing_test::recorder.vertex_calls, 270);
}

// The distance of bead X from the spin plane through beads a and b.
double plane_distance(const double* x) {
    // The dot product is a true distance only while `e3` has unit length, which the test below
    // checks. `fabs` drops the side of the plane, so both sides compare alike.
    Vec3 d;
    vec3_sub(d, x, spin4d.spin_point);
    return std::fabs(vec3_dot(d, spin4d.e3));
}

TEST_F(FourD, every_corner_keeps_its_beads_distance_from_the_spin_plane) {
    add_component(trefoil(40), true);
    // Set before `splane`, because that command computes the plane and its frame; the angle tilts
    // the plane about the line through the two beads.
    params.p4dspangle = 30;
    run("splane 5 25");
    // The plane holds both beads, and its frame is orthonormal.
    for (int b : {5, 25}) EXPECT_NEAR(plane_distance(arena.bead_pos[b]), 0, 1e-12);
    EXPECT_NEAR(vec3_dot(spin4d.e1, spin4d.e2), 0, 1e-12);
    EXPECT_NEAR(vec3_dot(spin4d.e1, spin4d.e3), 0, 1e-12);
    EXPECT_NEAR(vec3_length(spin4d.e3), 1, 1e-12);
    params.p4dss = 12;
    run("spin 20 40 60");
    // Without this a spin with no records would pass the remainder check and skip the whole loop.
    ASSERT_GT(spin4d.records, 0);
    EXPECT_EQ(spin4d.records % 12, 0);
    int bead = spin4d.start_bead;
    for (int j = 0; j < spin4d.records; j++) {
        // With 12 steps per pair, records 0 to 11 belong to the start bead's pair, 12 to 23 to the
        // next, so the walk moves on one link at each multiple of 12.
        if (j > 0 && j % 12 == 0) bead = arena.bead_next[bead];
        const SpinSegment4d& r = spin4d.spun[j];
        const double first = plane_distance(arena.bead_pos[bead]);
        const double second = plane_distance(arena.bead_pos[arena.bead_next[bead]]);
        // Spinning turns the distance from the plane into the third and fourth coordinates, so
        // their hypotenuse must stay equal to it at every angle. Corners 0 and 3 come from the
        // pair's first bead, 1 and 2 from its second.
        for (int c : {0, 3}) EXPECT_NEAR(std::hypot(r.corner[c][2], r.corner[c][3]), first, 1e-12);
        for (int c : {1, 2}) EXPECT_NEAR(std::hypot(r.corner[c][2], r.corner[c][3]), second, 1e-12);
    }
    // The walk ends at the pair that reaches the end bead.
    EXPECT_EQ(arena.bead_next[bead], spin4d.end_bead);
}

TEST_F(FourD, the_side_test_picks_the_start_bead) {
    // A square in z = 0 with a bump: the bead after a lies above or below
    // the plane through a and b, and the arc starts on that side.
    add_component({{0, 0, 0}, {1, 1, 0}, {2, 0, 0}, {1, -1, 0}}, true);
    run("splane 0 2");
    // The signed distance of bead 1 from the plane, written out as a dot product with the normal.
    // Its sign decides which of the two beads starts the arc.
    const double q_side = (arena.bead_pos[1][2] - spin4d.spin_point[2]) * spin4d.e3[2] +
                          (arena.bead_pos[1][0] - spin4d.spin_point[0]) * spin4d.e3[0] +
                          (arena.bead_pos[1][1] - spin4d.spin_point[1]) * spin4d.e3[1];
    // A bead lying in the plane has no side, and the expectations below would then prove nothing
    // about the choice.
    ASSERT_NE(q_side, 0);
    EXPECT_EQ(spin4d.start_bead, q_side > 0 ? 0 : 2);
    EXPECT_EQ(spin4d.end_bead, q_side > 0 ? 2 : 0);
    // The same two beads with the normal reversed flip the sign of `q_side`, so start and end must
    // change places. `q_side` keeps its earlier value on purpose.
    params.p4dspangle = 180;   // the plane's normal turned over: the other side
    run("splane 0 2");
    EXPECT_EQ(spin4d.start_bead, q_side > 0 ? 2 : 0);
}

TEST_F(FourD, splane_maps_bead_numbers_into_the_knot) {
    add_component(drawing_test::circle_points(100), true);
    // Numbers wrap modulo the 100 beads, negative ones too: -1 becomes 99 and 150 becomes 50. Two
    // numbers that land on the same bead cannot fix a line, so the second moves two beads on: 150
    // and -150 both give 50, hence 50 and 52, and 99 with 99 gives 99 and 1.
    const struct {
        const char* line;
        int a, b;
    } cases[] = {
        {"splane 3 3", 3, 5}, {"splane -1 4", 99, 4}, {"splane 150 -150", 50, 50 + 2},
        {"splane 99 99", 99, 1}, {"splane -100 7", 0, 7},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(run(c.line), "") << c.line;
        EXPECT_EQ(spin4d.last_pair[0], c.a) << c.line;
        EXPECT_EQ(spin4d.last_pair[1], c.b) << c.line;
    }
    // Without arguments the command only reports, so it shows the pair left by the last case of
    // the loop.
    EXPECT_EQ(run("splane"), "Current spin plane beads: 0 7   angle: 0.00\n");
    EXPECT_TRUE(specials.flags & kSpecialSpin);
    EXPECT_EQ(spin4d.positioned, 1);
    // The first command of the line prints nothing, so the whole output comes from the second; the
    // optional third number is the plane's angle.
    EXPECT_EQ(run("splane 1 2 33.5; splane"), "Current spin plane beads: 1 2   angle: 33.50\n");
}

TEST_F(FourD, splane_on_an_empty_arena_changes_nothing) {
    // Cleared first, so that the zero expected below shows that the refused command did not raise
    // the spin flag.
    specials.flags = 0;
    EXPECT_EQ(run("splane 3 4 10"), " *** There are no beads to put the spin plane through.\n");
    EXPECT_EQ(spin4d.bead_a, 0);
    EXPECT_EQ(spin4d.bead_b, 1);
    EXPECT_EQ(spin4d.last_pair[0], -1022);
    // The angle given on the refused line, 10, must not be stored either.
    EXPECT_EQ(params.p4dspangle, 0);
    EXPECT_EQ(specials.flags, 0u);
    EXPECT_EQ(spin4d.positioned, 0);
}

TEST_F(FourD, changing_an_angle_only_reprojects_and_4dss_respins) {
    add_component(trefoil(20), true);
    run("splane 0 10");
    run("spin");
    ASSERT_EQ(spin4d.records, 300);   // the arc of ten pairs between the two beads
    // A full copy, since the next spins rewrite the same array in place.
    const std::vector<SpinSegment4d> before = spin4d.spun;
    EXPECT_EQ(spin4d.respin_needed, 0);
    // Marks that only a respin would overwrite.
    spin4d.spun[0].visible = 0;
    spin4d.spun[7].colour = 0x12345678;
    run("spin 30 0 0");
    for (int j = 0; j < 300; j++)
        EXPECT_EQ(std::memcmp(spin4d.spun[j].corner, before[j].corner, sizeof before[j].corner), 0) << j;
    EXPECT_EQ(spin4d.spun[0].visible, 0);   // below mode 10 the slices stay
    EXPECT_EQ(spin4d.spun[7].colour, 0x12345678u);
    // The corners stayed the same but the projection moved, which shows that the new angle was
    // applied without a respin.
    EXPECT_NE(spin4d.spun[40].projected[0][0], before[40].projected[0][0]);
    // A change of projection also leaves the planted mark alone, so it too goes only through the
    // projection step.
    run("4dto3d h; spin");
    EXPECT_EQ(spin4d.spun[0].visible, 0);

    params.p4dss = 7;
    run("spin");
    // The array has room for the whole knot, 20 pairs of 7 steps, while the arc fills only 10
    // pairs, 70 records. Loops over the surface must therefore stop at `records`, not at the size
    // of the array.
    EXPECT_EQ(spin4d.spun.size(), 140u);
    EXPECT_EQ(spin4d.records, 70);
    EXPECT_EQ(spin4d.spun[0].visible, 1);
    // A changed tsn respins too.
    spin4d.spun[0].visible = 0;
    params.tsn = 1;
    run("spin");
    EXPECT_EQ(spin4d.spun[0].visible, 1);
}

TEST_F(FourD, a_respin_never_writes_past_an_array_sized_for_something_else) {
    three_bead_knot();
    run("spin");
    // An array the model did not size for this knot (as a loaded surface
    // leaves it), with the bead count and steps the same.
    spin4d.spun.resize(5);
    // Neither the bead count nor the step count differs from the last spin, so the respin has to
    // be asked for by hand.
    spin4d.respin_needed = 1;
    run("spin");
    EXPECT_EQ(spin4d.records, 90);
    EXPECT_GE(spin4d.spun.size(), 90u);
}

TEST_F(FourD, a_walk_that_never_reaches_the_end_bead_stops) {
    add_component(drawing_test::circle_points(6), true);
    run("splane 0 3");
    // The side test may have made bead 3 the start. Once bead 2 links back to 0, no bead links to
    // 3, so the walk cannot arrive there from either start.
    spin4d.end_bead = 3;
    // Links that run round beads 0-1-2 only.
    arena.bead_next[2] = 0;
    const std::string out = run("spin");
    EXPECT_NE(out.find("The end bead of the spin is not reached along the knot"), std::string::npos) << out;
    EXPECT_LE(spin4d.records, static_cast<int>(spin4d.spun.size()));
    // The walk gives up after one pair per bead, 6 pairs of 30 steps. That bound also keeps the
    // records within the array.
    EXPECT_EQ(spin4d.records, 6 * 30);
}

TEST_F(FourD, spin_refuses_links_and_suspend_warns) {
    add_component({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}}, true);
    add_component({{5, 0, 0}, {6, 0, 0}, {6, 1, 0}}, true);
    // A known value different from the 4-D flag, so that a refused spin can be seen to leave the
    // display alone.
    draw_state.show_flags = kShowSmoothTubes;
    EXPECT_EQ(run("spin"), " *** Spinning only implemented for proper knots.\n");
    EXPECT_EQ(spin4d.mode, 0);
    EXPECT_EQ(draw_state.show_flags, kShowSmoothTubes);
    EXPECT_EQ(run("suspend"), " *** A suspended link may self intersect in 4d,\n       but proceeding anyway.\n");
    EXPECT_EQ(spin4d.mode, 1);
    EXPECT_EQ(spin4d.suspension_valid, 0);   // without graphics nothing is built
}

TEST_F(FourD, angle_words_keep_draw_or_set_angles) {
    three_bead_knot();
    run("spin 10 20 30");
    EXPECT_NEAR(spin4d.theta_degrees[1], 20, 1e-12);
    // The backquote keeps the second angle at 20 and the third is set to 45. The word `r` draws
    // the first angle, so the expected message below has to read it back from the state.
    const std::string out = run("spin r ` 45");
    EXPECT_NEAR(spin4d.theta_degrees[1], 20, 1e-12);
    EXPECT_NEAR(spin4d.theta_degrees[2], 45, 1e-12);
    char expected[120];
    snprintf(expected, sizeof expected, "4d rotation angles: theta0 = %.1f, theta1 = 20.0, theta2 = 45.0\n",
             spin4d.theta_degrees[0]);
    EXPECT_NE(out.find(expected), std::string::npos) << out;
    // The increments add to the current angles: 45 + 5 gives 50, and 20 - 30 gives -10, which
    // wraps to 350. The first angle was drawn, so it is not checked.
    run("spin incr 350 -30 5");
    EXPECT_NEAR(spin4d.theta[2], 50 * kDeg, 1e-12);
    EXPECT_NEAR(spin4d.theta[1], 350 * kDeg, 1e-12);   // kept in [0, 2 pi)
    run("spin -90");
    EXPECT_NEAR(spin4d.theta_degrees[0], 270, 1e-12);
}

TEST_F(FourD, tincr_turns_by_degrees_per_second_on_the_run_clock) {
    three_bead_knot();
    run("spin 0 0 0");
    const int records = spin4d.records;
    // A single number after `tincr` sets the speed factor and turns nothing; three numbers make a
    // step.
    EXPECT_EQ(run("spin tincr 2"), "");
    EXPECT_EQ(spin4d.time_scale, 2);
    EXPECT_EQ(spin4d.theta[0], 0);
    // One second since the last step, at twice the speed; the step itself
    // takes a moment more, however long the run clock says it took.
    const double start = elapsed_time();
    // Moving the last step back by a second replaces a real wait. The step then turns 10 * 2 * 1 =
    // 20 degrees in the first plane and -5 * 2 * 1 = -10, kept as 350, in the third.
    spin4d.last_tincr = start - 1.0;
    run("spin tincr 10 0 -5");
    // Taken after the command returns, so it is an upper bound on the extra time the step saw. The
    // angles may overshoot by at most that share, which keeps the test steady on a slow machine.
    const double late = elapsed_time() - start + 1e-9;
    EXPECT_GE(spin4d.theta_degrees[0], 20 - 1e-9);
    EXPECT_LE(spin4d.theta_degrees[0], 20 * (1 + late));
    EXPECT_LE(spin4d.theta_degrees[2], 350 + 1e-9);
    EXPECT_GE(spin4d.theta_degrees[2], 360 - 10 * (1 + late));
    EXPECT_NEAR(spin4d.last_tincr, elapsed_time(), 0.5);
    EXPECT_EQ(spin4d.records, records);
}

TEST_F(FourD, depth_colours_sum_the_four_depths_and_fade_away_from_the_depth) {
    add_component(trefoil(12), true);
    run("splane 0 6");
    params.p4dsm = 12;
    params.p4dss = 10;
    params.p4dhue = 15;
    params.p4dhmult = 3;
    run("spin 0 0 0");
    ASSERT_EQ(spin4d.draw_mode, 12);
    ASSERT_EQ(spin4d.records, 60);
    for (int j : {0, 17, 59}) {
        const SpinSegment4d& r = spin4d.spun[j];
        // Hue is the sum of the four corner depths times `p4dhmult` plus `p4dhue`: depths adding
        // up to 2 give 2 * 3 + 15 = 21. The colour's low 24 bits come from the colour function and
        // the top byte is forced to 0xFF.
        const double hue = (r.corner[0][3] + r.corner[1][3] + r.corner[2][3] + r.corner[3][3]) * 3 + 15;
        EXPECT_EQ(r.colour, (colour_function(nullptr, nullptr, nullptr, hue, params.p4dsat, 1.0) &
                             0x00FFFFFFu) | 0xFF000000u)
            << j;
    }
    params.p4dvalue = 1;
    params.p4dvdepth = 0;
    params.p4dv0 = 0.5;
    params.p4dv1 = 0.2;
    run("spin");
    int hidden = 0;
    for (int j = 0; j < spin4d.records; j++) {
        const SpinSegment4d& r = spin4d.spun[j];
        // With the reference depth at 0, a patch goes once its first corner lies more than 0.2
        // beyond the 0.5 margin: a depth of 0.8 is hidden, 0.6 still shows.
        const bool far = std::fabs(r.corner[0][3]) - 0.5 > 0.2;
        EXPECT_EQ(r.visible, far ? 0 : 1) << j;
        hidden += far;
    }
    // Guards against a knot so flat that no patch is far enough away for the hiding to be tested.
    EXPECT_GT(hidden, 0);
    // The 4dcurve map colours by the first corner's depth alone.
    EXPECT_EQ(run("4dcurve -1 1 0 100"), "-1.000000 maps to hue of 0.000000\n1.000000 maps to hue of 100.000000\n");
    // Colours are stored in the records, so the new map shows only after another spin.
    run("spin");
    const SpinSegment4d& r = spin4d.spun[5];
    // The map is linear from -1..1 to 0..100 and clamped at both ends: a depth of 0.5 gives hue
    // 75, and a depth of 3 gives 100.
    const double d = r.corner[0][3], hue = d < -1 ? 0 : d > 1 ? 100 : (d + 1) * 50;
    EXPECT_EQ(r.colour, (colour_function(nullptr, nullptr, nullptr, hue, params.p4dsat, 1.0) & 0x00FFFFFFu) |
                            0xFF000000u);
    // The depth modifier: 4dscm 1 takes the latitude style into the depth modes.
    params.p4dsm = 4;
    params.p4dscm = 1;
    run("spin");
    EXPECT_EQ(spin4d.draw_mode, 14);
}

// The state starts without any colours, so the very first spin must fill them in after the corners
// exist, not leave that to a later one.
TEST_F(FourD, the_first_spin_in_a_depth_mode_already_has_depth_colours) {
    three_bead_knot();
    params.p4dsm = 10;
    run("spin 0 0 0");
    const SpinSegment4d& r = spin4d.spun[3];
    EXPECT_NE(r.colour, 0u);
    EXPECT_EQ(r.colour >> 24, 0xFFu);
}

TEST_F(FourD, fourdcurve_needs_four_numbers_and_a_range) {
    // The order of the cases matters: the third turns the map on, so the last one shows that the
    // bare command turns it off. Only equal ends are refused; a falling range such as 2 to 1 is
    // accepted.
    const struct {
        const char* line;
        const char* shown;
        int on;
    } cases[] = {
        {"4dcurve 0 0 1 2", " *** range must be non-zero.\n", 0},
        {"4dcurve 1 2", " *** 4dcurve needs four numbers: LO HI HUELO HUEHI.\n", 0},
        {"4dcurve 2 1 10 20", "2.000000 maps to hue of 10.000000\n1.000000 maps to hue of 20.000000\n", 1},
        {"4dcurve", "curve colour mode set to default.\n", 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(run(c.line), c.shown) << c.line;
        EXPECT_EQ(spin4d.curve_on, c.on) << c.line;
    }
}

// ---------------------------------------------------------------------------
// Twist spinning.

TEST_F(FourD, the_twist_rotation_keeps_distances_from_its_axis) {
    add_component(trefoil(30), true);
    run("splane 0 15");
    params.tsn = 3;
    params.tsba = 4;
    params.tsbb = 12;
    // Fills the axis, centre and perpendicular vectors that `twist_rotate` reads, so it must
    // succeed before the rotation is called directly.
    ASSERT_TRUE(twist_spin_setup());
    const Spin4dState& s = spin4d;
    EXPECT_NEAR(vec3_length(s.twist_axis), 1, 1e-12);
    EXPECT_NEAR(vec3_dot(s.twist_axis, s.twist_u), 0, 1e-12);
    // Removes the part of the offset that runs along the unit axis; the length of what remains is
    // the distance from the axis.
    auto axis_distance = [&](const double* p) {
        Vec3 q, along;
        vec3_sub(q, p, s.twist_centre);
        vec3_scale(along, s.twist_axis, vec3_dot(q, s.twist_axis));
        vec3_sub(q, q, along);
        return vec3_length(q);
    };
    // The axis runs through beads tsba and tsbb, which stay put.
    Vec3 a, b, out;
    // The axis is held in the spin plane's coordinates, so beads must be converted to them before
    // they are compared or rotated.
    spin_to_coordinates(a, arena.bead_pos[4]);
    spin_to_coordinates(b, arena.bead_pos[12]);
    EXPECT_NEAR(axis_distance(a), 0, 1e-12);
    EXPECT_NEAR(axis_distance(b), 0, 1e-12);
    // Bead 20 lies outside the bounds 4 and 12 and still turns, because `twist_rotate` sees only a
    // point; choosing which beads to twist is left to the spin.
    for (int bead : {5, 8, 11, 20})
        for (double t : {0.3, 1.0, 2.9, 6.0}) {
            Vec3 x;
            spin_to_coordinates(x, arena.bead_pos[bead]);
            twist_rotate(out, x, t);
            EXPECT_NEAR(axis_distance(out), axis_distance(x), 1e-12);
            EXPECT_NEAR(vec3_dot(out, s.twist_axis), vec3_dot(x, s.twist_axis), 1e-12);
        }
    // A whole turn of phi brings every point back.
    Vec3 x;
    spin_to_coordinates(x, arena.bead_pos[8]);
    // With `tsn` 3 the twist turns three times as fast as the spin, so a third of a spin is
    // already one whole turn about the axis.
    twist_rotate(out, x, 2 * M_PI / 3);
    for (int k = 0; k < 3; k++) EXPECT_NEAR(out[k], x[k], 1e-12);
}

TEST_F(FourD, pairs_with_a_bead_strictly_between_the_bounds_are_twisted_and_close) {
    add_component(trefoil(12), true);
    run("splane 0 6");
    params.p4dss = 8;
    run("spin");
    const std::vector<SpinSegment4d> plain = spin4d.spun;
    const int pairs = spin4d.records / 8;
    ASSERT_EQ(pairs, 6);
    // Follows the links from the start bead, giving seven beads for six pairs. The side test may
    // start at 0 or 6, and taking the bounds from this walk makes the test hold for both.
    std::vector<int> walk = {spin4d.start_bead};
    for (int p = 0; p < pairs; p++) walk.push_back(arena.bead_next[walk.back()]);
    params.tsn = 2;
    // Strictly between `walk[1]` and `walk[4]` lie `walk[2]` and `walk[3]`, so the pairs 1-2, 2-3
    // and 3-4 are twisted, three of the six.
    params.tsba = walk[1];
    params.tsbb = walk[4];
    run("spin");
    ASSERT_EQ(spin4d.records, 48);
    int twisted_pairs = 0;
    for (int pair = 0; pair < pairs; pair++) {
        const int bead = walk[pair], next = walk[pair + 1];
        auto between = [](int b) { return params.tsba < b && b < params.tsbb; };
        const bool twisted = between(bead) || between(next);
        twisted_pairs += twisted;
        // One differing record is enough to call the pair twisted. The comparison is bit for bit,
        // so untouched pairs must come out of exactly the same arithmetic as a plain spin.
        bool same = true;
        for (int step = 0; step < 8; step++) {
            const int j = pair * 8 + step;
            if (std::memcmp(spin4d.spun[j].corner, plain[j].corner, sizeof plain[j].corner)) same = false;
        }
        EXPECT_EQ(same, !twisted) << "pair from bead " << bead;
        // An integer tsn: the last patch closes on the first corners.
        const SpinSegment4d& first = spin4d.spun[pair * 8];
        const SpinSegment4d& last = spin4d.spun[pair * 8 + 7];
        for (int k = 0; k < 4; k++) {
            EXPECT_NEAR(last.corner[3][k], first.corner[0][k], 1e-12) << pair;
            EXPECT_NEAR(last.corner[2][k], first.corner[1][k], 1e-12) << pair;
        }
    }
    EXPECT_EQ(twisted_pairs, 3);   // beads 2 and 3 of the walk and the pairs that reach them
}

TEST_F(FourD, bad_twist_bounds_are_refused_and_the_spin_is_ordinary) {
    add_component(trefoil(12), true);
    run("splane 0 6");
    params.p4dss = 6;
    run("spin");
    const std::vector<SpinSegment4d> plain = spin4d.spun;
    // Reversed bounds and bounds off the knot give different messages. For 12 beads the highest
    // valid number is 11, so 12 is refused although it is only one past the end.
    const struct {
        int a, b;
        const char* message;
    } cases[] = {
        {10, 5, " *** Bad order for tsba and tsbb.  You'll get ordinary spinning.\n"},
        {3, 12, " *** tsba and tsbb must be bead numbers from 0 to 11.  You'll get ordinary spinning.\n"},
        {-1, 5, " *** tsba and tsbb must be bead numbers from 0 to 11.  You'll get ordinary spinning.\n"},
    };
    for (const auto& c : cases) {
        params.tsn = params.tsn == 1 ? 2 : 1;   // a changed tsn respins
        params.tsba = c.a;
        params.tsbb = c.b;
        EXPECT_EQ(run("spin"), c.message);
        ASSERT_EQ(spin4d.records, 36);
        for (int j = 0; j < 36; j++)
            EXPECT_EQ(std::memcmp(spin4d.spun[j].corner, plain[j].corner, sizeof plain[j].corner), 0) << j;
    }
    // tsn 0 spins plainly whatever the bounds.
    params.tsn = 0;
    // These bounds are valid and would twist the arc if `tsn` were not zero, so the unchanged
    // corners show that zero alone switches the twist off.
    params.tsba = 2;
    params.tsbb = 8;
    EXPECT_EQ(run("spin"), "");
    for (int j = 0; j < 36; j++)
        EXPECT_EQ(std::memcmp(spin4d.spun[j].corner, plain[j].corner, sizeof plain[j].corner), 0) << j;
}

TEST_F(FourD, tscheck_without_graphics_only_says_so) {
    three_bead_knot();
    EXPECT_EQ(run("tscheck 5"), "tscheck works only with graphics.\n");
    EXPECT_EQ(spin4d.preview_running, 0);
}

// ---------------------------------------------------------------------------
// The control panel and reset.

TEST_F(FourD, the_panel_sliders_rebuild_unless_noupdate) {
    three_bead_knot();
    run("spin");
    // Writes the degrees directly, as a slider would; the update call has to carry them over to
    // the radians in `theta`.
    spin4d.theta_degrees[1] = 90;
    spin4d.update_choice = 1;   // Noupdate
    // Under Noupdate the angle is taken over but the projected points must stay exactly as they
    // were, hence the comparison without tolerance.
    const double before = spin4d.spun[4].projected[0][1];
    spin4d_update_increments();
    EXPECT_NEAR(spin4d.theta[1], M_PI / 2, 1e-15);
    EXPECT_EQ(spin4d.spun[4].projected[0][1], before);
    spin4d.update_choice = 2;
    spin4d_update_increments();
    EXPECT_NE(spin4d.spun[4].projected[0][1], before);
    // Setting the eye distance and projection in the state moves nothing by itself; the projected
    // points change when `respin_and_redisplay` runs.
    params.p4deye = 5;
    spin4d.projection_mode = kProjectPerspective;
    const double orthographic = spin4d.spun[4].projected[0][1];
    respin_and_redisplay();
    EXPECT_NE(spin4d.spun[4].projected[0][1], orthographic);
}

TEST_F(FourD, reset_restores_the_planes_projection_flags_and_movie_toggle) {
    // Each field that the reset restores first gets some other value, so a field it forgot would
    // show. The angle is changed as well, to show that it is left alone.
    spin4d.plane[0][0] = 4;
    spin4d.projection_mode = kProjectHopf;
    spin4d.draw_flags = 7;
    spin4d.movie_on = 1;
    spin4d.axis_label[2] = "Z";
    spin4d.theta[1] = 1.5;
    params.silent = 1;
    fourd_reset();
    params.silent = 0;
    EXPECT_EQ(spin4d.plane[0][0], 8u);
    EXPECT_EQ(spin4d.plane[0][1], 1u);
    EXPECT_EQ(spin4d.plane[2][0], 2u);
    EXPECT_EQ(spin4d.projection_mode, kProjectPerspective);
    EXPECT_EQ(spin4d.draw_flags, 1u);
    EXPECT_EQ(spin4d.movie_on, 0);
    EXPECT_EQ(spin4d.axis_label[2], "z");
    EXPECT_EQ(spin4d.theta[1], 1.5);   // the angles stay
}

TEST_F(FourD, a_changed_knot_unpositions_the_spin_plane_and_is_spun_anew) {
    three_bead_knot();
    run("splane 0 1");
    EXPECT_EQ(spin4d.positioned, 1);
    run("spin");
    // Another knot of as many beads, with the same spin plane.
    arena.bead_pos[2][2] = 20;
    knot_changed();
    EXPECT_EQ(spin4d.positioned, 0);
    run("spin");
    Vec3 moved;
    // Converted only after the spin, so that the bead and the records are compared in the same
    // plane coordinates.
    spin_to_coordinates(moved, arena.bead_pos[2]);
    bool has_new_bead = false;
    // The first patch of the pair from bead 2 begins at angle 0, where corner 0 still holds the
    // bead's own x and z, before any of z has turned into the fourth coordinate.
    for (int j = 0; j < spin4d.records; j++)
        has_new_bead |= std::fabs(spin4d.spun[j].corner[0][2] - moved[2]) < 1e-12 &&
                        std::fabs(spin4d.spun[j].corner[0][0] - moved[0]) < 1e-12;
    EXPECT_TRUE(has_new_bead);   // corner 0 of a patch of the pair that starts at bead 2
}

}  // namespace
}  // namespace fourd_test
