// Coordinate maps of `trform`.
#include "construct/trform.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <complex>

#include "edit_fixture.h"
#include "core/util/vec3.h"
#include "knot_truths.h"

namespace {

class TrformTest : public EditTest {};

// Returns a copy, so a position read before a later `run` stays as it was. The index runs over the
// whole arena, not over one component.
P3 bead(int b) { return {arena.bead_pos[b][0], arena.bead_pos[b][1], arena.bead_pos[b][2]}; }

void expect_near(const P3& got, const P3& want, double tolerance = 1e-12) {
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(got[k], want[k], tolerance) << k;
}

TEST_F(TrformTest, radcyl_and_thetastretch_act_in_cylindrical_coordinates) {
    // The first two beads lie at r = 5 and r = 2, so doubling the radius gives whole numbers, with
    // z carried over.
    knot({{{{3, 4, 1}, {0, -2, 5}, {-1, 0, 0}}, true}});
    run("trform radcyl 0 2");
    expect_near(bead(0), {6, 8, 1});
    expect_near(bead(1), {0, -4, 5});
    run("trform rad 1 0 1");   // r -> 1 + r^2
    // The previous command left this bead at r = 10, so r becomes 1 + 100 = 101 along the
    // unchanged direction (0.6, 0.8).
    expect_near(bead(0), {101 * 0.6, 101 * 0.8, 1});
    EXPECT_EQ(run("trform radcyl"), " *** needs more arguments\n");
    // A ring about the axis winds twice after the angle is doubled.
    knot({{ring_points(60, 3), true}});
    run("trform thetastretch 2");
    EXPECT_NEAR(winding(component_points(0), [](const P3& p) { return std::atan2(p[1], p[0]); }), 2, 1e-9);
    run("trform th");   // F = 0: every bead on the positive x half-plane
    for (int b = 0; b < 60; ++b) EXPECT_NEAR(arena.bead_pos[b][1], 0, 1e-12);
}

TEST_F(TrformTest, toroidal_reads_beads_as_toroidal_coordinates) {
    // Each bead is read as (sigma, phi, tau). The last one has cosh 1 - cos 1 above zero, so only
    // the third is counted as left in place.
    knot({{{{M_PI, 0, 1}, {M_PI / 2, M_PI / 2, 1}, {0, 0, 0}, {1, 1, 1}}, true}});
    EXPECT_EQ(run("trform toroidal"), "1 bead left where it was: the map divides by zero there\n");
    expect_near(bead(0), {8.25 * std::sinh(1) / (std::cosh(1) + 1), 0, 0});
    expect_near(bead(1), {0, 8.25 * std::sinh(1) / std::cosh(1), 8.25 / std::cosh(1)});
    expect_near(bead(2), {0, 0, 0});   // sigma = tau = 0 divides by zero: left
    knot({{{{M_PI, 0, 1}}, false}});
    // The argument replaces the default scale of 8.25 and leaves the rest of the formula alone.
    run("trform tor 2");
    expect_near(bead(0), {2 * std::sinh(1) / (std::cosh(1) + 1), 0, 0});
}

TEST_F(TrformTest, legendre_lifts_by_the_slope_and_refuses_open_components_first) {
    knot({{ring_points(40, 5), true}});
    run("trform legendre 2");
    for (int b = 0; b < 40; ++b) {
        // Previous and next bead around the ring: adding 39 instead of subtracting 1 keeps the
        // index from going negative at b = 0.
        const double* p = arena.bead_pos[(b + 39) % 40];
        const double* n = arena.bead_pos[(b + 1) % 40];
        // `a` is the neighbour with the larger x. Swapping the two flips the sign of both
        // differences, so the slope is the same either way.
        const double* a = p[0] > n[0] ? p : n;
        const double* c = a == p ? n : p;
        if (a[0] != c[0]) {
            EXPECT_DOUBLE_EQ(arena.bead_pos[b][2], 2 * (a[1] - c[1]) / (a[0] - c[0]));
        }
    }
    // A closed component first, then an open one: neither changes.
    knot({{ring_points(30, 4), true}, {line_points(5), false}});
    EXPECT_EQ(run("trform leg"), " *** doesn't work for open components\n");
    // All 30 + 5 beads must still have z = 0. A check made one component at a time would have
    // lifted the ring before it met the open line.
    for (int b = 0; b < 35; ++b) EXPECT_EQ(arena.bead_pos[b][2], 0);
    // Neighbours with the same x: the bead keeps its z.
    knot({{{{0, 0, 0}, {1, 1, 7}, {0, 2, 0}, {-1, 1, 0}}, true}});
    // Beads 1 and 3 both have beads 0 and 2 as neighbours, which share x = 0. Beads 0 and 2 see a
    // difference of 2 in x and are mapped.
    EXPECT_EQ(run("trform legendre"), "2 beads left where they were: the map divides by zero there\n");
    EXPECT_EQ(arena.bead_pos[1][2], 7);
}

TEST_F(TrformTest, icosahedron_places_the_plane_on_a_face) {
    const double X = 0.5257311121191336, Z = 0.8506508083520399;
    knot({{{{0, 0, 0}, {0, 1, 0}, {0, 0, 1}}, true}});
    run("trform icosahedron 0");
    // The centroid of face 0, whose corners are (-X, 0, Z), (0, Z, X) and (X, 0, Z), at the
    // default scale of 5. The plane's origin lands here.
    const P3 g = {5 * (-X + 0 + X) / 3, 5 * (0 + Z + 0) / 3, 5 * (Z + X + Z) / 3};
    expect_near(bead(0), g);
    // y points at the face's first vertex, z along the outward normal.
    const P3 first = {-5 * X, 0, 5 * Z};
    P3 to_first, out;
    for (int k = 0; k < 3; ++k) {
        to_first[k] = bead(1)[k] - g[k];
        out[k] = bead(2)[k] - g[k];
    }
    // Both offsets start with length 1 in the plane, so a projection of 1 onto a unit direction
    // means that they point exactly along it. The scale of 5 moves the face but does not stretch
    // the knot.
    const double gl = std::sqrt(g[0] * g[0] + g[1] * g[1] + g[2] * g[2]);
    double along = 0, dot = 0, fl = 0;
    for (int k = 0; k < 3; ++k) {
        along += out[k] * g[k] / gl;
        dot += to_first[k] * (first[k] - g[k]);
        fl += (first[k] - g[k]) * (first[k] - g[k]);
    }
    EXPECT_NEAR(along, 1, 1e-12);
    EXPECT_NEAR(dot / std::sqrt(fl), 1, 1e-12);
    // Face 19 joins vertices 7, 2 and 11.
    knot({{{{0, 0, 0}}, false}});
    run("trform ico 19 2");
    // Over the three corners each coordinate sums to -(X + Z); a third of that at scale 2 is about
    // -0.918.
    const double w = -2 * (X + Z) / 3;
    expect_near(bead(0), {w, w, w});
    // Faces run from 0 to 19, so these are the nearest values outside at either end.
    for (const char* line : {"trform icosahedron 20", "trform icosahedron -1"}) {
        const std::string value = std::string(line).substr(std::string(line).rfind(' ') + 1);
        EXPECT_EQ(run(line), " *** bad value `" + value + "' for parameter\n");
    }
}

// The map written with the standard library's complex numbers: the same
// formula, computed independently.
TEST_F(TrformTest, conformal_follows_its_series) {
    for (const auto& c : std::vector<std::array<double, 2>>{{0.3, -0.2}, {-0.7, 0.1}, {0.9, 0.9}, {0.01, 0.02}}) {
        // (x + iy)(1 + i) = (x - y) + i(x + y), so this turns the point by 45 degrees and scales
        // it; the factor 0.7071 cancels the length of 1 + i.
        const std::complex<double> u = 1.854074677 * 0.707106781186548 * std::complex<double>(c[0] - c[1], c[0] + c[1]);
        const std::complex<double> w = u * u;
        const std::complex<double> s = 1.0 / w + 0.00158367705168545 * w + 3.880791916685714e-05 * w * w +
                                       8.360110013450399e-07 * w * w * w + 1.6761603002240615e-08 * w * w * w * w;
        // The principal root has a real part of zero or more, which is the half-plane checked
        // below. For the point with x = y, `u` is purely imaginary and the real part is 0.
        const std::complex<double> want = 0.5 * std::sqrt(1.0 / s);
        double x = c[0], y = c[1];
        conformal_square_to_disk(&x, &y);
        EXPECT_NEAR(x, want.real(), 1e-12);
        EXPECT_NEAR(y, want.imag(), 1e-12);
        EXPECT_GE(x, 0);
        double mx = -c[0], my = -c[1];   // the map depends on the square of the point
        conformal_square_to_disk(&mx, &my);
        EXPECT_DOUBLE_EQ(mx, x);
    }
    // The bead at x = y = 0 makes the 1/w term divide by zero, so it stays put; z plays no part in
    // the map.
    knot({{{{0, 0, 3}, {10, 0, 4}, {0, 10, 5}}, true}});
    EXPECT_EQ(run("trform conformal"), "1 bead left where it was: the map divides by zero there\n");
    expect_near(bead(0), {0, 0, 3});
    EXPECT_EQ(bead(1)[2], 4);
    EXPECT_EQ(bead(2)[2], 5);
    EXPECT_TRUE(std::isfinite(bead(1)[0]) && std::isfinite(bead(2)[1]));
}

TEST_F(TrformTest, stellate_splits_long_edges_and_can_be_undone) {
    run("trform stellate");   // empty arena: nothing
    EXPECT_EQ(arena.bead_count, 0);
    knot({{{{0, 0, 0}, {3.5, 0, 0}, {3.5, 0.5, 0}}, true}, {line_points(3), false}});
    knot_memory.undo_dirty = 1;
    run("trform stellate");
    EXPECT_EQ(layout(), "9c:3o");   // 3.5 in four parts, 0.5 whole, the closing 3.54 in four
    for (int c = 0; c < arena.component_count; ++c) {
        const ComponentRecord& r = arena.components[c];
        // `last` is the index of the component's final bead, so the loop stops one short to keep b
        // + 1 inside. The closing edge is covered by the count in `layout()`: 4 + 1 + 4 = 9.
        for (int b = r.first; b < r.last; ++b) EXPECT_LE(vec3_distance(arena.bead_pos[b], arena.bead_pos[b + 1]), 1.0);
    }
    knot_memory.undo_last_step = -1e9;   // a step of its own, not a walk back
    run("undo");
    EXPECT_EQ(layout(), "3c:3o");
    // Nothing to split: no snapshot and no change.
    knot({{line_points(4), false}});
    const int snapshots = knot_memory.undo_counter;
    // Set as before the first split, so that the unchanged counter comes from there being nothing
    // to split.
    knot_memory.undo_dirty = 1;
    run("trform st");
    EXPECT_EQ(knot_memory.undo_counter, snapshots);
    EXPECT_EQ(run("trform x"), " *** unknown option `x'\n");
}

TEST(SplitLongEdges, splits_only_edges_over_the_length) {
    Knot k;
    k.filaments.push_back(Filament({{0, 0, 0}, {2.5, 0, 0}, {2.5, 1, 0}}, false));
    // The result tells whether anything was split. An edge of exactly the given length is kept,
    // and the pieces of 2.5 / 3 = 0.83 are short enough that a second call finds no work.
    EXPECT_TRUE(k.split_long_edges(1.0));
    EXPECT_EQ(k.num_edges(), 4);   // 2.5 in three parts, 1 kept
    EXPECT_FALSE(k.split_long_edges(1.0));
    // A length of 0 gives no finite number of parts, so the call splits nothing and returns false.
    EXPECT_FALSE(k.split_long_edges(0));
}

}  // namespace
