// The energy models against truths worked out from the geometry: the MD
// energy of regular polygons, models that similarity transforms leave
// alone, what an open component's closing gap adds to the models that walk
// the ring links, and the fast passes against the plain walks.
#include "dynamics/energy.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "../model/geometry_fixture.h"
#include "../model/pair_truths.h"
#include "core/parameters.h"
#include "core/util/random.h"
#include "core/util/vec3.h"
#include "model/pair_kernels.h"

namespace {

using geometry_test::circle_points;
using geometry_test::trefoil_points;

// Two beads of a regular n-gon's edges k apart are 2 R sin(m pi / n) apart
// at their nearest ends, m = min(k - 1, n - k - 1), and every edge is
// 2 R sin(pi / n) long.
double regular_polygon_md(int n) {
    double sum = 0;
    for (int k = 2; k <= n - 2; ++k) {
        const int m = std::min(k - 1, n - k - 1);
        const double s = std::sin(M_PI / n) / std::sin(m * M_PI / n);
        sum += s * s;
    }
    return n / 2.0 * sum;
}

// The selected model's energy, as `energy model NAME` computes it.
double energy_by(const std::string& name) {
    run_line("energy model " + name);
    return current_energy();
}

class EnergyTest : public ::testing::Test {
protected:
    void SetUp() override {
        fresh_arena();
        set_pair_threads(0);
        energy_state = EnergyState();
    }
    void TearDown() override { energy_state = EnergyState(); }
};

TEST_F(EnergyTest, md_of_regular_polygons_and_mdnorm_takes_it_away) {
    for (int n = 4; n <= 24; ++n) {
        set_arena({{circle_points(n, 1 + n / 7.0), true}});
        const double expected = regular_polygon_md(n);
        EXPECT_NEAR(energy_md(), expected, 1e-9 * expected) << n;
        EXPECT_NEAR(energy_md_reference(), expected, 1e-9 * expected) << n;
        // The table holds these energies to its digits, but for 15 and 17
        // beads, where its entries lie 0.004 lower.
        if (n <= 18) {
            EXPECT_NEAR(energy_mdnorm(), 0, n == 15 || n == 17 ? 5e-3 : 1e-5) << n;
        }
    }
    EXPECT_NEAR(regular_polygon_md(80), 131.383141, 5e-7);
}

// Pieces of one straight edge are as far apart as their nearest ends, and
// the cylinders beside a repeated bead touch, as neighbours do: the MD sum
// against exact segment distances worked out in the test.
TEST_F(EnergyTest, md_of_edges_cut_in_pieces_or_with_repeated_beads) {
    const std::vector<Point3> square = pair_truths::cut_edges(square_points(1), 10);
    const std::vector<Point3> trefoil = trefoil_points(75);
    struct Case {
        const char* name;
        std::vector<Point3> points;
        const char* command;
    };
    const Case cases[] = {
        {"cut square", square, ""},
        {"cut square turned", square, "about x 30"},
        {"trefoil resampled on its edges", trefoil, "refine nbeads 750"},
        {"trefoil with its first bead repeated", pair_truths::repeat_bead(trefoil, 0), ""},
        {"trefoil with a bead written three times", pair_truths::repeat_bead(trefoil, 40, 2), ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        set_arena({{c.points, true}});
        run_line(c.command);
        const double truth = pair_truths::distances_exactly().md;
        EXPECT_NEAR(energy_md(), truth, 1e-12 * truth);
        EXPECT_NEAR(energy_md_reference(), truth, 1e-12 * truth);
    }
    // A repeated bead adds an edge of no length, and so nothing.
    set_arena({{trefoil, true}});
    const double plain = energy_md();
    set_arena({{pair_truths::repeat_bead(trefoil, 74), true}});
    EXPECT_NEAR(energy_md(), plain, 1e-12 * plain);
    set_arena({{square, true}});
    EXPECT_EQ(run_line("energy"), " *** khat_mag is zero! the knot embedding may be bad or the "
                                  "projection is not well defined!\nE = 69.534125\n");
}

TEST_F(EnergyTest, mdnorm_reference_pieces) {
    EXPECT_EQ(mdnorm_reference(3), 0);
    EXPECT_EQ(mdnorm_reference(10), 14.750776);
    const double q = -5.88831e-9 * 200.0 * 200 * 200 * 200 + 3.00773e-6 * 200.0 * 200 * 200 -
                     0.000556206 * 200.0 * 200 + 1.69009 * 200 - 1.54393;
    EXPECT_NEAR(mdnorm_reference(200), q, 1e-9);
    EXPECT_NEAR(mdnorm_reference(201), 1.6450707307 * 201 - 0.10798721548, 1e-9);
}

// Scaling by 2.5 and turning about two axes keeps every angle and every
// ratio of lengths.
TEST_F(EnergyTest, similarity_transforms_keep_the_scale_free_models) {
    const char* models[] = {"MD", "MDnorm", "MDhu", "thickness", "angle", "turn", "eek", "symm"};
    for (const char* name : models) {
        fresh_arena();
        set_arena({{trefoil_points(60), true}, {circle_points(20, 0.5), true}});
        for (int i = 60; i < 80; ++i) arena.bead_pos[i][2] += 0.4;
        const double before = energy_by(name);
        run_line("scale 2.5");
        run_line("about x 33");
        run_line("about z 71");
        const double after = energy_by(name);
        EXPECT_NEAR(after, before, 1e-9 * (1 + std::fabs(before))) << name;
        EXPECT_GT(std::fabs(before), 0) << name;
    }
}

// The open U of three unit edges: the cylinder walks see the three edges,
// the ring walks also the gap that would close it into a unit square.
TEST_F(EnergyTest, ring_models_count_an_open_components_gap) {
    const std::vector<Point3> u = square_points(1);
    struct Case {
        const char* model;
        double open, closed;
    };
    const Case cases[] = {
        {"MD", 1, 2},         // one pair of opposite edges, or two
        {"MDold", 2, 2},      // the gap is the fourth edge
        {"length", 1.6, 1.6}, // four edges 0.4 short of spring-length
        {"angle", 180, 240},  // right angles at 3 beads (first excluded) or 4, bangle 30
        {"turn", 3, 4},       // quarter turns at the same beads
        {"cubic", 0, 0},
        {"size", std::sqrt(2.0), std::sqrt(2.0)},
    };
    for (const Case& c : cases) {
        for (bool closed : {false, true}) {
            set_arena({{u, closed}});
            params.bangle = 30;
            EXPECT_NEAR(energy_by(c.model), closed ? c.closed : c.open, 1e-12)
                << c.model << (closed ? " closed" : " open");
        }
    }
}

TEST_F(EnergyTest, lattice_models) {
    // Shifted by half a unit in x, each bead is 0.5 off the lattice.
    std::vector<Point3> loop = {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {2, 1, 0}, {2, 1, 1},
                                {1, 1, 1}, {0, 1, 1}, {0, 1, 0}};
    set_arena({{loop, true}});
    EXPECT_EQ(energy_cubic(), 0);
    for (Point3& p : loop) p[0] += 0.5;
    set_arena({{loop, true}});
    EXPECT_NEAR(energy_cubic(), 0.25 * loop.size(), 1e-12);
    // Beads closer than half a unit count as a missing edge in each axis.
    set_arena({{{{0, 0, 0}, {0.3, 0, 0}, {1, 1, 0}}, true}});
    EXPECT_GT(energy_cubic(), 3);
}

TEST_F(EnergyTest, maxmin_is_the_larger_directed_nearest_distance) {
    // A square of side 4 and a unit square above its corner: every cylinder
    // of the small one is within 2 of the big one, whose far side is 3 from
    // the small one's nearest cylinder.
    std::vector<Point3> big = square_points(4), small = square_points(1);
    for (Point3& p : small) p[2] = 2;
    set_arena({{big, true}, {small, true}});
    EXPECT_NEAR(energy_maxmin(), std::hypot(3.0, 2.0), 1e-12);
    set_arena({{big, true}});
    EXPECT_EQ(energy_maxmin(), 0);
}

TEST_F(EnergyTest, mdhu_is_md_less_each_components_own_pairs) {
    set_arena({{circle_points(12, 2), true}, {circle_points(9, 1), true}});
    for (int i = 12; i < 21; ++i) arena.bead_pos[i][2] = 5;
    EXPECT_NEAR(energy_mdhu(), energy_md() - regular_polygon_md(12) - regular_polygon_md(9), 1e-9);
}

TEST_F(EnergyTest, eek_of_regular_and_empty_knots) {
    set_arena({{circle_points(30, 3), true}});
    EXPECT_NEAR(energy_eek(), 0, 1e-9);
    set_arena({});
    EXPECT_EQ(energy_eek(), ((-102.2 / 1e9) * (-102.2 / 1e9) - 1) * 1000);
}

TEST_F(EnergyTest, combined_models_weigh_their_parts) {
    set_arena({{trefoil_points(40), true}});
    const double md = energy_by("MD"), angle = energy_by("angle");
    EXPECT_NEAR(energy_by("angMD 0 0 0 1"), md, 1e-9);
    EXPECT_NEAR(energy_by("angMD 1 0 1 0"), angle * angle + angle, 1e-9);
    EXPECT_NEAR(energy_by("lengthMD 0 2 0 0"), 2 * md * md, 1e-6);
    const double length = energy_by("length");
    EXPECT_NEAR(energy_by("lengthM 0 0 3 0"), 3 * length, 1e-9);
}

TEST_F(EnergyTest, fast_md_and_symm_agree_with_the_plain_walks) {
    sRand(3);
    std::vector<Point3> w;
    Point3 p = {0, 0, 0};
    for (int i = 0; i < 400; ++i) {
        w.push_back(p);
        Vec3 d;
        random_unit_vec3(d);
        for (int k = 0; k < 3; ++k) p[k] += d[k];
    }
    set_arena({{w, true}, {trefoil_points(50), false}});
    shown([] {
        const double md = energy_md(), symm = energy_symm();
        EXPECT_NEAR(md, energy_md_reference(), 1e-12 * md);
        EXPECT_NEAR(symm, energy_symm_reference(), 1e-12 * symm);
    });
}

}  // namespace
