/*
 * Measures knots held in the global arena and compares the results with values worked out by hand,
 * with plain reference passes or with independent calculations from pair_truths. Each test writes
 * its beads with set_arena and then calls a measure directly or runs its command line and compares
 * the printed text. Several measures leave results in crossing_measures, thickness_search or
 * params, where the next pass overwrites them, so the order of calls matters. The fixture clears
 * the arena and registers the commands before each test.
 */
#include "model/geometry.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>

#include "geometry_fixture.h"
#include "pair_truths.h"
#include "model/measure_axes.h"
#include "model/measure_crossings.h"
#include "model/measure_hausdorff.h"
#include "model/measure_thickness.h"
#include "model/pair_kernels.h"
#include "model/reset_hooks.h"
#include "core/util/random.h"

using namespace geometry_test;

namespace {

// The tolerance applies to each coordinate by itself, not to the distance between the vectors.
void expect_vec(const double* v, double x, double y, double z, double tolerance = 1e-9) {
    EXPECT_NEAR(v[0], x, tolerance);
    EXPECT_NEAR(v[1], y, tolerance);
    EXPECT_NEAR(v[2], z, tolerance);
}

// A random closed walk of n unit steps, kept for comparing fast and plain passes.
std::vector<Point3> random_walk(int n) {
    std::vector<Point3> points;
    Point3 p = {0, 0, 0};
    // The point is stored before the step is taken, so the walk starts at the origin and the last
    // step drawn is not used. Successive beads are one unit apart, but the closing edge can have
    // another length.
    for (int k = 0; k < n; ++k) {
        points.push_back(p);
        Vec3 d;
        random_unit_vec3(d);
        for (int c = 0; c < 3; ++c) p[c] += d[c];
    }
    return points;
}

// The eight corners of a box with half-sides 2, 1 and 0.5 about (1, 2, 3).
std::vector<Point3> box_corners() {
    std::vector<Point3> points;
    // The three bits of k choose the signs of x, y and z. For k = 5 (binary 101) the corner is (3,
    // 1, 3.5).
    for (int k = 0; k < 8; ++k)
        points.push_back({1.0 + (k & 1 ? 2 : -2), 2.0 + (k & 2 ? 1 : -1), 3 + (k & 4 ? 0.5 : -0.5)});
    return points;
}

using pair_truths::cut_edges;
using pair_truths::repeat_bead;

// What is left of the trefoil polygon the cases start from: nothing, its
// curve (edges cut in pieces), or its curve and its cylinders (beads
// repeated, which adds edges of no length and nothing else).
enum class Kept { nothing, curve, cylinders };

// One knot, the command line that turns or resamples it first, and what it
// keeps of the trefoil.
struct CurveCase {
    const char* name;
    std::vector<Point3> points;
    // Run after the points are in the arena, so expected values have to be calculated from the
    // arena afterwards, not from points.
    const char* command;
    // Tells a test which measures of the uncut trefoil it may demand again for this case.
    Kept kept;
};

// Curves whose beads lie in straight runs (where three beads in line give
// cross products of rounding noise) or repeat (where the cylinders beside
// the repeat touch): neither changes the curve.
std::vector<CurveCase> straight_runs_and_repeats(const std::vector<Point3>& trefoil) {
    // Each unit side becomes ten edges of 0.1, forty in all. The bead numbers used below, up to
    // 74, need a trefoil of at least 75 beads; with exactly 75, bead 74 is the last one and its
    // repeat sits next to the closing edge.
    const std::vector<Point3> square = cut_edges(square_points(1), 10);
    return {
        {"cut square", square, "", Kept::nothing},
        {"cut square turned", square, "about x 30", Kept::nothing},
        {"cut square turned twice", square, "about x 30; about y 70", Kept::nothing},
        {"trefoil cut in ten, turned", cut_edges(trefoil, 10), "about y 20", Kept::curve},
        // Resampling puts the beads on the old edges but cuts the corners.
        {"trefoil resampled on its edges", trefoil, "refine nbeads 750", Kept::nothing},
        {"trefoil with its first bead repeated", repeat_bead(trefoil, 0), "", Kept::cylinders},
        {"trefoil with a bead repeated", repeat_bead(trefoil, 30), "", Kept::cylinders},
        {"trefoil with its last bead repeated", repeat_bead(trefoil, 74), "", Kept::cylinders},
        {"trefoil with a bead written three times, turned", repeat_bead(trefoil, 40, 2), "about z 10",
         Kept::cylinders},
    };
}

}  // namespace

class GeometryTest : public ::testing::Test {
protected:
    void SetUp() override {
        fresh_arena();
        // The commands must be registered before any test passes a line to run, which goes through
        // the interpreter.
        register_geometry_commands();
        register_hausdorff_command();
        // The thread setting outlasts a test, and one test below changes it several times, so it
        // is set anew here.
        set_pair_threads(0);
    }
};

TEST_F(GeometryTest, extents_of_a_knot_and_its_components) {
    set_arena({{{{0, 0, 0}, {4, 0, 0}, {4, 2, 0}}, true}, {{{0, 0, 6}, {0, 0, 8}}, false}});
    Vec3 max, min, centre;
    double radius;
    knot_extent(max, min, centre, &radius);
    expect_vec(max, 4, 2, 8);
    expect_vec(min, 0, 0, 0);
    // The centre is the mean of the five beads, (1.6, 0.4, 2.8), not the middle of the box, which
    // would be (2, 1, 4). The radius reaches from there to the farthest bead, number 4.
    expect_vec(centre, 8.0 / 5, 2.0 / 5, 14.0 / 5);
    EXPECT_NEAR(radius, vec3_distance(centre, arena.bead_pos[4]), 1e-12);
    // Being twice the radius about the bead mean, this is an upper bound: about 10.91 here, while
    // the two beads farthest apart are about 9.17 from each other.
    EXPECT_NEAR(knot_diameter(), 2 * radius, 1e-12);
    component_extent(max, min, centre, &radius, 1);
    expect_vec(max, 0, 0, 8);
    expect_vec(centre, 0, 0, 7);
    EXPECT_NEAR(radius, 1, 1e-12);
    component_centre_of_mass(centre, 0);
    expect_vec(centre, 8.0 / 3, 2.0 / 3, 0);
    // A value no centre here could have, so that a write for the missing component would show.
    centre[0] = 99;
    component_centre_of_mass(centre, 2);   // no such component: untouched
    EXPECT_EQ(centre[0], 99);
    EXPECT_NEAR(max_bead_distance_from_origin(), 8, 1e-12);
    double rmax, rmin;
    radial_extent_xy(&rmax, &rmin);
    // Distance from the z axis, with z ignored: the bead (4, 2, 0) gives the root of 20, and the
    // beads on the axis give 0.
    EXPECT_NEAR(rmax, std::sqrt(20.0), 1e-12);
    EXPECT_NEAR(rmin, 0, 1e-12);
}

TEST_F(GeometryTest, empty_arena_extent_is_zero) {
    // Filled with ones so that the zeros checked below must have been written by the call.
    Vec3 max = {1, 1, 1}, min = {1, 1, 1}, centre = {1, 1, 1};
    double radius = 5;
    knot_extent(max, min, centre, &radius);
    expect_vec(max, 0, 0, 0);
    expect_vec(centre, 0, 0, 0);
    EXPECT_EQ(radius, 0);
    EXPECT_EQ(knot_total_length(), 0);
    EXPECT_EQ(radius_of_gyration(), 0);
}

TEST_F(GeometryTest, origin_distance_range_reaches_into_the_cylinders) {
    // The square of side 2 about the origin: the sides pass at distance 1.
    set_arena({{{{-1, -1, 0}, {1, -1, 0}, {1, 1, 0}, {-1, 1, 0}}, true}});
    double max, min;
    origin_distance_range(&max, &min);
    EXPECT_NEAR(max, std::sqrt(2.0), 1e-12);
    // The nearest points are the middles of the sides, where no bead lies; a search over the beads
    // alone would give the root of 2 for both values.
    EXPECT_NEAR(min, 1, 1e-12);
}

TEST_F(GeometryTest, edge_statistics_count_open_and_closed_edges) {
    set_arena({{square_points(1), true}, {{{0, 0, 5}, {1, 0, 5}, {3, 0, 5}}, false}});
    double ratio, average, total;
    // The return value is the total, 1 + 2 = 3. The ratio is that of the longest to the shortest
    // edge.
    EXPECT_NEAR(component_edge_stats(false, 1, &ratio, &average, &total), 3, 1e-12);
    EXPECT_NEAR(average, 1.5, 1e-12);   // two edges, not three
    EXPECT_NEAR(ratio, 2, 1e-12);
    EXPECT_NEAR(knot_total_length(), 7, 1e-12);
    // The aspect is the component's length over the length in the short direction: 4 / 5.654867 =
    // 0.71 and 3 / 5.654867 = 0.53. Nb counts beads, so the open component shows 3 with two edges,
    // and the numbers in brackets count through the whole knot.
    EXPECT_EQ(run("length"),
              "Length in short direction = 5.654867\n"
              "#0: Nb 4 tot 4.000000 aspect 0.71 min 1.000000 (0) max 1.000000 (0) max/min "
              "1.000000 aver 1.000000\n"
              "#1: Nb 3 tot 3.000000 aspect 0.53 min 1.000000 (4) max 2.000000 (5) max/min "
              "2.000000 aver 1.500000\n");
    // A component number beyond the last one is no error: the heading is printed and no component
    // line follows.
    EXPECT_EQ(run("length 7"), "Length in short direction = 5.654867\n");
}

TEST_F(GeometryTest, angles_internal_turning_and_forms) {
    set_arena({{square_points(1), true}, {line_points(2), false}});
    for (int i = 0; i < 4; ++i) EXPECT_NEAR(bead_angle(i), 90, 1e-12);
    EXPECT_EQ(run("angle 0"),
              "#0: min 90.000000 (3<--0-->1) max 90.000000 (3<--0-->1)  max/min 1.000000  "
              "aver 90.000000\n");
    // An open component of two beads has no inner bead to measure.
    EXPECT_EQ(run("angle 1"), "");
    // These options stay in force for later angle commands. At the corners of a square the
    // internal and the turning angle are both 90, so the next line differs in its form only.
    EXPECT_EQ(run("angle turning short"), "computing turning angle\nusing short form\n");
    EXPECT_EQ(run("angle 0"), "0 90.000000 0 90.000000 0 1.000000 90.000000\n");
    // Options are handled from left to right: short has already switched back to the long form
    // when q is refused.
    EXPECT_EQ(run("angle short q"), "using long form\n *** unknown option `q'\n");
    run_reset_hooks();
    EXPECT_EQ(run("angle 0").substr(0, 15), "#0: min 90.0000");
}

TEST_F(GeometryTest, straight_run_and_fold_angles) {
    set_arena({{{{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {1, 0, 0}}, false}});
    // The internal angle is measured between the two edges leaving the bead: 180 where the line
    // runs straight on, 0 where it turns back on itself.
    EXPECT_NEAR(bead_angle(1), 180, 1e-12);
    EXPECT_NEAR(bead_angle(2), 0, 1e-12);
}

TEST_F(GeometryTest, principal_axes_of_a_box_are_its_edges) {
    set_arena({{box_corners(), false}});
    Vec3 max, min, c, w, u;
    knot_extent(max, min, c);
    // The first axis belongs to the largest moment and the second to the middle one; the result is
    // the largest moment over the smallest, 40 / 10 = 4.
    const double ratio = principal_moments(w, u, 0, 7, c);
    // Moments 8 (1 + 0.25), 8 (4 + 0.25), 8 (4 + 1): largest about z, middle about y.
    EXPECT_NEAR(std::fabs(w[2]), 1, 1e-12);
    // An axis has no preferred sign, so only the size of its component along y can be checked.
    EXPECT_NEAR(std::fabs(u[1]), 1, 1e-12);
    EXPECT_NEAR(ratio, 5.0 / 1.25, 1e-12);
    const std::string out = run("cofm cvwux");
    double v[12];
    // The array is not initialised, so the test has to stop if fewer than twelve numbers were
    // read.
    ASSERT_EQ(sscanf(out.c_str(), "%lf %lf %lf %lf %lf %lf %lf %lf %lf %lf %lf %lf", &v[0], &v[1],
                     &v[2], &v[3], &v[4], &v[5], &v[6], &v[7], &v[8], &v[9], &v[10], &v[11]),
              12);
    expect_vec(v, 1, 2, 3, 1e-6);                 // c
    EXPECT_NEAR(std::fabs(v[3]), 1, 1e-6);        // v = w x u is along x
    EXPECT_NEAR(std::fabs(v[8]), 1, 1e-6);        // w along z
    EXPECT_NEAR(std::fabs(v[10]), 1, 1e-6);       // u along y
    EXPECT_EQ(run("cofm"), "1.000000 2.000000 3.000000\n");
    // The letter q yields no vector, but its separator is still printed, hence the leading blank.
    EXPECT_EQ(run("cofm qc"), " 1.000000 2.000000 3.000000\n");
    EXPECT_EQ(run("cofm \"\""), "\n");
}

TEST_F(GeometryTest, principal_moment_ratios_of_ring_rod_and_point) {
    set_arena({{circle_points(12, 1), true}});
    Vec3 a1, a2;
    // A ring's moment about its normal is twice that about a diameter: 12 against 6 for twelve
    // beads of radius 1.
    EXPECT_NEAR(knot_principal_moments(a1, a2), 2, 1e-9);
    EXPECT_NEAR(std::fabs(a1[2]), 1, 1e-12);
    set_arena({{line_points(5, -2), false}});
    // A rod has no moment about its own line, so the ratio divides by zero and is infinite. For
    // the single bead below all moments vanish, and 0 / 0 is not a number.
    EXPECT_TRUE(std::isinf(knot_principal_moments(a1, a2)));
    EXPECT_NEAR(a1[0], 0, 1e-12);   // a perpendicular direction
    set_arena({{{{0, 0, 0}}, false}});
    EXPECT_TRUE(std::isnan(knot_principal_moments(a1, a2)));
}

TEST_F(GeometryTest, jacobi_diagonalises_a_known_matrix) {
    double a[3][3] = {{2, 1, 0}, {1, 2, 0}, {0, 0, 5}}, d[3], v[3][3];
    int rotations;
    ASSERT_TRUE(jacobi_eigen(a, 3, d, v, &rotations));
    // Sorted in a copy, since the test does not rely on the order in which the eigenvalues come
    // out.
    double sorted[3] = {d[0], d[1], d[2]};
    std::sort(sorted, sorted + 3);
    EXPECT_NEAR(sorted[0], 1, 1e-12);
    EXPECT_NEAR(sorted[1], 3, 1e-12);
    EXPECT_NEAR(sorted[2], 5, 1e-12);
    // A single pair of entries off the diagonal is nonzero, so one rotation is enough; the
    // eigenvalues are 2 - 1, 2 + 1 and 5.
    EXPECT_EQ(rotations, 1);
}

TEST_F(GeometryTest, radius_of_gyration_and_rocco) {
    set_arena({{{{-1, -1, 0}, {1, -1, 0}, {1, 1, 0}, {-1, 1, 0}}, true}, {circle_points(8, 3), true}});
    // Called without a component this measures the first one. All twelve beads together would give
    // about 2.58. The command prints one value for each component.
    EXPECT_NEAR(radius_of_gyration(), std::sqrt(2.0), 1e-12);
    EXPECT_EQ(run("rog"), "1.414214 3.000000 \n");
    fresh_arena();
    EXPECT_EQ(run("rog"), "\n");
}

TEST_F(GeometryTest, sunny_lifts_beads_by_index) {
    set_arena({{line_points(10), false}});
    run("sunny");
    // The default lift is 0.2 per bead number: 9 * 0.2 = 1.8.
    EXPECT_NEAR(arena.bead_pos[9][2], 1.8, 1e-12);
    EXPECT_EQ(arena.bead_pos[9][0], 9);
    run("sunny 1");
    // The height is set, not added: an addition to the earlier 0.6 would give 3.6.
    EXPECT_EQ(arena.bead_pos[3][2], 3);
}

TEST_F(GeometryTest, trefoil_diagram_has_three_crossings_and_a_circle_none) {
    set_arena({{trefoil_points(120), true}});
    EXPECT_EQ(run("xing"), "3\n");
    set_arena({{circle_points(30, 2), true}});
    EXPECT_EQ(run("xing"), "0\n");
}

TEST_F(GeometryTest, fast_crossing_count_agrees_with_the_plain_walk) {
    // A fixed seed makes the walks and directions repeatable, so a disagreement can be reproduced.
    sRand(7);
    // Mixes a long closed walk, an open one and a closed triangle, whose edges are all neighbours
    // of each other and can add no crossings of their own.
    set_arena({{random_walk(150), true}, {random_walk(40), false}, {random_walk(3), true}});
    for (int k = 0; k < 10; ++k) {
        Vec3 d;
        random_unit_vec3(d);
        EXPECT_EQ(projection_crossings(d), projection_crossings_reference(d));
    }
}

TEST_F(GeometryTest, debug_lists_every_tested_pair) {
    set_arena({{square_points(1), true}});
    params.Debug = 1;
    const Vec3 z = {0, 0, 1};
    testing::internal::CaptureStdout();
    const int n = projection_crossings(z);
    fflush(stdout);
    // Of the six pairs of sides the four that share a corner are never tested, which leaves the
    // two pairs of opposite sides.
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "0 2\n1 3\n");
    EXPECT_EQ(n, 0);
}

TEST_F(GeometryTest, hopf_link_writhe_is_twice_its_linking_number) {
    set_arena(hopf_link(60));
    double acn, writhe;
    gauss_acn_writhe_out(&acn, &writhe);
    // Each ring is flat and has no writhe of its own, so the writhe comes from the pair alone, and
    // it counts the linking number of 1 or -1 twice. The sign depends on the directions of the
    // rings and is therefore left open.
    EXPECT_NEAR(std::fabs(writhe), 2, 1e-9);
    // The linking number printed by the matrix has the writhe's sign.
    const std::string out = shown([] { acn_matrix(); });
    EXPECT_EQ(out, writhe > 0 ? "0, 1: 1.000000\n" : "0, 1: -1.000000\n");
    // The matrix is attached to the shared state for no longer than the call: the pointer is null
    // afterwards.
    EXPECT_EQ(crossing_measures.linking, nullptr);
}

TEST_F(GeometryTest, planar_knot_has_no_writhe) {
    set_arena({{trefoil_points(60), true}});
    for (int i = 0; i < arena.bead_count; ++i) arena.bead_pos[i][2] = 0;
    // Edges in one plane contribute exactly zero, not just a small amount, so the comparison needs
    // no tolerance.
    EXPECT_EQ(gauss_writhe(), 0);
}

TEST_F(GeometryTest, fast_exact_pass_agrees_with_plain_walk_whatever_the_threads) {
    sRand(11);
    set_arena({{random_walk(1200), true}, {random_walk(300), false}});
    double ref_acn, ref_writhe;
    gauss_acn_writhe_reference(&ref_acn, &ref_writhe);
    set_pair_threads(1);
    double acn1, writhe1;
    gauss_acn_writhe_out(&acn1, &writhe1);
    EXPECT_NEAR(acn1, ref_acn, 1e-9 * ref_acn) << acn1 << " " << ref_acn;
    // The tolerance is scaled by the crossing number because the writhe is a sum of terms of both
    // signs and can cancel to almost nothing, which would make a bound relative to itself far too
    // tight.
    EXPECT_NEAR(writhe1, ref_writhe, 1e-9 * std::fabs(ref_acn)) << writhe1 << " " << ref_writhe;
    for (int threads : {3, 8}) {
        set_pair_threads(threads);
        double acn, writhe;
        gauss_acn_writhe_out(&acn, &writhe);
        // Exact equality on purpose: the number of threads must not affect the order in which
        // partial sums are combined, or the last digits would change. Against the plain walk,
        // which may add in another order, a small tolerance is allowed.
        EXPECT_EQ(acn, acn1) << threads;
        EXPECT_EQ(writhe, writhe1) << threads;
    }
}

// The exact pass, fast and plain, against a quadrature of the Gauss
// integral; how the edges are cut must not change it.
TEST_F(GeometryTest, exact_acn_and_writhe_are_the_gauss_integral_however_the_edges_are_cut) {
    const std::vector<Point3> trefoil = trefoil_points(75);
    set_arena({{trefoil, true}});
    double trefoil_acn, trefoil_writhe;
    // The uncut trefoil is measured before the loop, which replaces the arena in every case.
    gauss_acn_writhe_out(&trefoil_acn, &trefoil_writhe);
    for (const CurveCase& c : straight_runs_and_repeats(trefoil)) {
        SCOPED_TRACE(c.name);
        set_arena({{c.points, true}});
        run_line(c.command);
        // Calculated after the command, from the beads as they now are, since resampling changes
        // the curve.
        const pair_truths::GaussTruth truth = pair_truths::gauss_by_quadrature();
        double acn, writhe, plain_acn, plain_writhe;
        gauss_acn_writhe_out(&acn, &writhe);
        gauss_acn_writhe_reference(&plain_acn, &plain_writhe);
        EXPECT_NEAR(acn, truth.acn, 1e-6);
        EXPECT_NEAR(writhe, truth.writhe, 1e-6);
        EXPECT_NEAR(plain_acn, truth.acn, 1e-6);
        EXPECT_NEAR(plain_writhe, truth.writhe, 1e-6);
        if (c.kept != Kept::nothing) {
            EXPECT_NEAR(acn, trefoil_acn, 1e-6);
            EXPECT_NEAR(writhe, trefoil_writhe, 1e-6);
        }
    }
}

TEST_F(GeometryTest, acn_forms_and_their_messages) {
    set_arena({{trefoil_points(30), true}});
    const std::string gauss = run("acn gauss");
    // Searching backwards from position 0 can match only at the start, so this tests that the
    // output begins with the text.
    EXPECT_EQ(gauss.rfind(" *** Option is deprecated, simply enter `acn'\n"
                          "Average xing # (Gauss approx) = ", 0), 0u);
    EXPECT_EQ(run("acn gauss"), gauss);
    // The value 20 is refused with a message, yet the result line is still printed, with zeros.
    EXPECT_EQ(run("acn sgauss 20"),
              " *** Bad value for number of splits.\n"
              " *** Option is deprecated, simply enter `acn'\n"
              "Average xing # (Gauss approx, splitting) = 0.000000, space writhe = 0.000000\n");
    EXPECT_EQ(run("acn check"), run("acn check 7"));
    // The trefoil is a single component, so there are no pairs between components and both sums
    // are zero.
    EXPECT_EQ(run("acn isgauss 2"),
              "Average xing # (Gauss approx, splitting) = 0.000000, space writhe = 0.000000, "
              "interdomainal\n");
    EXPECT_EQ(run("acn zz"),
              " *** Unknown option (choose from: bf #-of-views | gauss | sgauss #-of-splits | "
              "abn).\n");
    // The expected line is built from the exact pass itself, so this checks the command's choice
    // of measure and its format; the values are tested elsewhere.
    double acn, writhe;
    gauss_acn_writhe_out(&acn, &writhe);
    char line[200];
    snprintf(line, sizeof line, "Average xing # = %f (exact), space writhe = %f\n", acn, writhe);
    EXPECT_EQ(run("acn"), line);
    EXPECT_EQ(run("acn ex"), line);
}

TEST_F(GeometryTest, split_and_midpoint_passes_approach_the_exact_writhe) {
    set_arena(hopf_link(40));
    split_gauss_acn(16);
    // Cutting edges into 16 parts is still an approximation, hence the wide tolerance around the
    // true value of 2.
    EXPECT_NEAR(std::fabs(crossing_measures.last_space_writhe), 2, 0.02);
    split_gauss_acn_all(1);
    // Saved at once, because the next pass overwrites last_space_writhe. With one part per edge
    // the split pass must match the midpoint pass.
    const double split_one = crossing_measures.last_space_writhe;
    gauss_acn_writhe();
    EXPECT_NEAR(crossing_measures.last_space_writhe, split_one, 1e-12);
}

TEST_F(GeometryTest, random_view_average_leaves_the_least_crossing_frame) {
    set_arena({{circle_points(20, 2), true}});
    sRand(3);
    // A flat convex ring shows no crossing from any direction, so mean, deviation and minimum are
    // zero whichever views are drawn.
    const std::string out = run("acn bf 10");
    EXPECT_EQ(out.substr(0, 69),
              "Average xing # (bf: 10 views) = 0.000000 +- 0.000000   (min = 0, dir ");
    // No view beats the first, along z: the frame is (y, x, z).
    for (int i = 0; i < arena.bead_count; ++i) {
        // The positions in the arena serve as the reference; the turned frame is read from
        // bead_prev_pos.
        const double* p = arena.bead_pos[i];
        expect_vec(arena.bead_prev_pos[i], p[1], p[0], p[2], 1e-12);
    }
    set_arena({{trefoil_points(60), true}});
    // No view of a trefoil can show fewer than three crossings, so neither can the average,
    // whatever views are drawn.
    EXPECT_GE(average_crossing_number(20, false), 3);
}

TEST_F(GeometryTest, plane_count_of_a_circle_is_two) {
    set_arena({{circle_points(16, 1), true}});
    const Vec3 x = {1, 0, 0};
    // A closed curve meets a crossing plane an even number of times, twice for a circle; the
    // straight open line below passes through it once.
    EXPECT_EQ(max_plane_crossings(x), 2);
    set_arena({{line_points(5), false}});
    EXPECT_EQ(max_plane_crossings(x), 1);
    fresh_arena();
    EXPECT_EQ(max_plane_crossings(x), 0);
}

TEST_F(GeometryTest, random_test_link_has_small_components_in_the_ball) {
    sRand(5);
    for (int trial = 0; trial < 20; ++trial) {
        run("acn test");
        ASSERT_GE(arena.bead_count, 3);
        ASSERT_GE(arena.component_count, 1);
        ASSERT_LE(arena.component_count, 3);
        for (int c = 0; c < arena.component_count; ++c) {
            const ComponentRecord& r = arena.components[c];
            EXPECT_GE(r.last - r.first + 1, 2);
            EXPECT_LE(r.last - r.first + 1, 5);
            // The bead range is inclusive, so a difference below 2 means two beads, too few to
            // close.
            if (r.last - r.first < 2) {
                EXPECT_FALSE(r.closed);
            }
        }
        for (int i = 0; i < arena.bead_count; ++i) EXPECT_LE(vec3_length(arena.bead_pos[i]), 6);
    }
}

TEST_F(GeometryTest, abn_needs_one_knot_and_averages_over_the_default_views) {
    set_arena(hopf_link(10));
    EXPECT_EQ(run("abn 5"), " *** Must be a proper knot\n");
    EXPECT_EQ(run("abn nviews 50"), "Default number of views set to 50.\n");
    EXPECT_EQ(crossing_measures.default_views, 50);
    set_arena({{trefoil_points(30), true}});
    // The crossing codes count the bridges; here a count of the views
    // stands in, and each view must see the beads turned.
    const CrossingMeasures saved = crossing_measures;
    // Static because the lambdas capture nothing and could not reach ordinary locals. They are set
    // by hand below, since a static keeps its value if the test runs again.
    static int views;
    static double first_x;
    views = 0;
    first_x = arena.bead_pos[0][0];
    crossing_measures.crossings_allowed = [] { return true; };
    crossing_measures.bridge_count_along_z = [] {
        ++views;
        // Gives 3 only when bead 0 has moved, so an average of exactly 3 means that all fifty
        // views saw turned beads.
        return arena.bead_pos[0][0] != first_x ? 3 : 0;
    };
    EXPECT_EQ(run("abn"), "Average bridge number (50 views) is 3.000000\n");
    EXPECT_EQ(views, 50);
    // The views must leave the knot where it was, down to the last bit.
    EXPECT_EQ(arena.bead_pos[0][0], first_x);
    crossing_measures = saved;
    EXPECT_EQ(run("clacn"), "clacn is being implemented...\n");
}

TEST_F(GeometryTest, thickness_of_a_square_is_its_side) {
    set_arena({{square_points(2), true}});
    EXPECT_EQ(run("thickness"), "thickness = 2.000000 (from 0 to 2)\n");
    EXPECT_EQ(run("thickness alt"), "alt thickness = 2.000000 (from 0 to 2)\n");
    // The option is case-sensitive: in capitals it is not taken as alt, and the normal thickness
    // is printed.
    EXPECT_EQ(run("thickness ALT"), "thickness = 2.000000 (from 0 to 2)\n");
    // After the thickness and the two bead numbers come the two closest points, here (2, 0, 0) on
    // the first side and (2, 2, 0) on the opposite one.
    EXPECT_EQ(run("thickness full"),
              "2.000000 0 2 2.000000 0.000000 0.000000 2.000000 2.000000 0.000000\n");
    EXPECT_EQ(run("thickness setcyl"), "");
    // The cylinder radius becomes half the thickness, so that cylinders at the closest place just
    // touch.
    EXPECT_EQ(params.cyl_rad, 1);
    // The sum over both pairs of opposite sides, 2 + 2.
    EXPECT_EQ(run("ted"), "4.000000\n");
    EXPECT_EQ(run("othickness"),
              "Thickness = 2.000000 from 0 to 2, length = 8.000000, ratio = 4.000000\n");
    EXPECT_EQ(inverse_thickness(), 0.5);
}

// Pieces of one straight edge are measured end to end, exactly, and the
// cylinders beside a repeated bead are neighbours: the distance sum and the
// closest pair against exact segment distances worked out in the test.
TEST_F(GeometryTest, distances_of_pieces_in_line_are_exact_and_repeated_beads_touch_nothing) {
    const std::vector<Point3> trefoil = trefoil_points(75);
    set_arena({{trefoil, true}});
    const double trefoil_thickness = knot_thickness();
    const double trefoil_distance = min_cylinder_distance();
    for (const CurveCase& c : straight_runs_and_repeats(trefoil)) {
        SCOPED_TRACE(c.name);
        set_arena({{c.points, true}});
        run_line(c.command);
        const pair_truths::DistanceTruth truth = pair_truths::distances_exactly();
        // Run for its side effect: it leaves the sum in thickness_search, which is read next.
        run("ted");
        EXPECT_NEAR(thickness_search.distance_sum, truth.distance_sum, 1e-12 * truth.distance_sum);
        EXPECT_NEAR(min_cylinder_distance(), truth.smallest, 1e-12);
        if (c.kept == Kept::cylinders) {
            // A repeated bead puts the edges on both sides of it at distance 0 although they are
            // two apart in the list. Taken as an ordinary pair they would bring the thickness down
            // to 0.
            EXPECT_NEAR(knot_thickness(), trefoil_thickness, 1e-12);
            EXPECT_NEAR(min_cylinder_distance(), trefoil_distance, 1e-12);
        }
    }
    // The unit square's pieces 0.1 long.
    set_arena({{cut_edges(square_points(1), 10), true}});
    run_line("about x 30");
    const std::string ted = run("ted");
    // Takes the last line: the search starts before the final newline, and if there is no earlier
    // one, npos + 1 wraps to 0 and the whole text is used.
    EXPECT_EQ(ted.substr(ted.rfind('\n', ted.size() - 2) + 1), "538.203903\n");
}

TEST_F(GeometryTest, a_repeated_bead_leaves_the_bead_pair_thickness) {
    set_arena({{trefoil_points(30), true}});
    const std::string plain = run("othickness");
    set_arena({{repeat_bead(trefoil_points(30), 0), true}});
    const std::string repeated = run("othickness");
    // The same thickness and length; the beads are numbered one further on.
    EXPECT_EQ(repeated.substr(0, 20), plain.substr(0, 20));
    EXPECT_EQ(repeated.substr(repeated.find(',')), plain.substr(plain.find(',')));
}

TEST_F(GeometryTest, thickness_skips_cylinders_beyond_the_ends) {
    // An L of three cylinders: the far ends see each other only beyond
    // the ends, so no pair qualifies.
    set_arena({{{{0, 0, 0}, {1, 0, 0}, {1.5, 1, 0}, {3, 1, 0}}, false}});
    // The search's starting value comes back when no pair qualifies, with -1 for both beads; it
    // stands for no result and is not a distance.
    EXPECT_EQ(knot_thickness(), 1e18);
    EXPECT_EQ(run("thickness"), "thickness = 1000000000000000000.000000 (from -1 to -1)\n");
}

TEST_F(GeometryTest, link_thickness_measures_the_last_component_against_the_rest) {
    set_arena({{square_points(10), true}, {{{20, 0, 3}, {21, 0, 3}, {21, 1, 3}}, true},
               {{{0, 0, 1}, {1, 0, 1}, {1, 1, 1}}, true}});
    // The last triangle lies 1 above the square, over its corner. The closest pair starts from a
    // bead of that last component, number 7 or higher.
    EXPECT_NEAR(link_thickness(), 1, 1e-12);
    EXPECT_EQ(arena.components[2].first <= thickness_search.from_bead, true);
}

TEST_F(GeometryTest, othickness_and_eqmeasure_refuse_links_and_open_knots) {
    set_arena(hopf_link(8));
    // The number of components is tested before openness, and each has its own message.
    EXPECT_EQ(run("othickness"), " *** Only implemented for one component knots.\n");
    EXPECT_EQ(run("eqmeasure"), " *** must be a proper knot\n");
    set_arena({{line_points(5), false}});
    EXPECT_EQ(run("othickness"), " *** Not implemented for open knots.\n");
}

TEST_F(GeometryTest, eqmeasure_of_a_square_with_a_split_side) {
    // Edges 0.5, 0.5, 1, 1, 1: average 0.8, worst deviation 0.375; nearest
    // non-adjacent cylinders 0.5 apart, so r = 0.625 and m = r^2 / 4.
    set_arena({{{{0, 0, 0}, {0.5, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}}, true}});
    // The ratio is 0.0976562 / 0.375 = 0.260417, and its logarithm is to base ten: about -0.58.
    EXPECT_EQ(run("eqmeasure"), "0.375 0.0976562  ratio is 0.260417 log(ratio) is -0.58 bad \n");
}

TEST_F(GeometryTest, hausdorff_distances_between_components) {
    set_arena({{circle_points(12, 1), true}});
    EXPECT_EQ(run("hausdorff"), " *** must be a proper link\n");
    set_arena({{circle_points(12, 1), true},
               {circle_points(12, 1, 2, 0, 0, 0.75), true},
               {{{0, 0, 0}}, false}});
    // Copies of the ring 0.75 apart give that shift. The single bead at the centre is 1 from each
    // bead of the first ring and the root of 1 + 0.5625, 1.25, from those of the raised one.
    EXPECT_EQ(run("hausdorff"),
              "distance between component 0 and 1 is 0.750000\n"
              "distance between component 0 and 2 is 1.000000\n"
              "distance between component 1 and 2 is 1.250000\n");
}
