// The vectorised cylinder-pair passes against the plain routines they
// replace: the segment distance value for value, the closest pair (its
// distance and which pair), and results that do not change with the number
// of threads.
#include "model/pair_kernels.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "geometry_fixture.h"
#include "core/util/random.h"
#include "core/util/segments.h"
#include "model/geometry.h"

namespace {

using geometry_test::circle_points;

std::vector<Point3> walk(int n, bool lattice) {
    std::vector<Point3> points;
    Point3 p = {0, 0, 0};
    for (int k = 0; k < n; ++k) {
        points.push_back(p);
        if (lattice) {
            const int axis = static_cast<int>(random_uniform() * 3) % 3;
            p[axis] += random_uniform() < 0.5 ? -1 : 1;
        } else {
            Vec3 d;
            random_unit_vec3(d);
            for (int c = 0; c < 3; ++c) p[c] += d[c];
        }
    }
    return points;
}

// Open straight runs of n unit cylinders turned by angle about z and moved
// to offset: runs at small angles are nearly parallel, on both sides of the
// threshold below which segment_distance treats lines as parallel.
std::vector<Point3> run_at(int n, double angle, Point3 offset) {
    std::vector<Point3> points;
    for (int i = 0; i < n; ++i)
        points.push_back({offset[0] + i * std::cos(angle), offset[1] + i * std::sin(angle), offset[2]});
    return points;
}

// Knots that reach every arm of the segment distance: general position,
// lattice walks (parallel and in-line cylinders, equal distances), nearly
// parallel runs, a regular polygon (many pairs at one distance), doubled
// beads (cylinders of no length), and open and closed components side by
// side.
struct KnotCase {
    const char* name;
    std::vector<TestComponent> (*make)();
};
const KnotCase kKnots[] = {
    {"random_walks", [] {
         sRand(5);
         return std::vector<TestComponent>{{walk(200, false), true}, {walk(60, false), false}};
     }},
    {"lattice_walks", [] {
         sRand(6);
         return std::vector<TestComponent>{{walk(160, true), true}, {walk(40, true), false}};
     }},
    {"nearly_parallel_runs", [] {
         return std::vector<TestComponent>{{run_at(8, 0, {0, 0, 0}), false},
                                           {run_at(8, 0.002, {0.3, 0, 0.7}), false},
                                           {run_at(8, 0.004, {0.45, 0, -0.6}), false},
                                           {run_at(8, -0.0025, {9.5, 0.2, 0.1}), false}};
     }},
    {"regular_polygon", [] { return std::vector<TestComponent>{{circle_points(90, 8.25), true}}; }},
    {"doubled_beads", [] {
         sRand(7);
         std::vector<Point3> p = walk(80, false);
         p.insert(p.begin() + 10, p[10]);
         p.insert(p.begin() + 40, p[40]);
         return std::vector<TestComponent>{{p, true}, {line_points(6, 0.3, 0.5), false}};
     }},
    {"small_components", [] {
         return std::vector<TestComponent>{{square_points(1), true},
                                           {line_points(3, 0, 2), false},
                                           {line_points(2, 0, 4), true},
                                           {{{0, 6, 0}}, true}};
     }},
};

void PrintTo(const KnotCase& c, std::ostream* os) { *os << c.name; }

class PairKernelTest : public ::testing::TestWithParam<KnotCase> {
protected:
    void SetUp() override {
        fresh_arena();
        set_arena(GetParam().make());
        set_pair_threads(0);
    }
    void TearDown() override { set_pair_threads(0); }
};

TEST_P(PairKernelTest, table_distances_are_segment_distances_bit_for_bit) {
    shown([] {
        // The ring set has a cylinder for every bead, in bead order.
        build_cylinder_table(arena.bead_pos, CylinderSet::Ring);
        {
            std::vector<double> d(arena.bead_count);
            for (int i = 0; i < arena.bead_count; ++i) {
                table_distances(i, d.data());
                for (int j = 0; j < arena.bead_count; ++j) {
                    Vec3 pa, pb;
                    const double plain =
                        segment_distance(arena.bead_pos[i], arena.bead_pos[arena.bead_next[i]],
                                         arena.bead_pos[j], arena.bead_pos[arena.bead_next[j]], pa, pb);
                    ASSERT_EQ(d[j], plain) << i << " " << j;
                }
            }
        }
    });
}

TEST_P(PairKernelTest, closest_pair_is_the_plain_walks_pair) {
    shown([] {
        const ClosestCylinders plain = min_cylinder_distance_reference();
        for (int threads : {1, 2, 0}) {
            set_pair_threads(threads);
            EXPECT_EQ(min_cylinder_distance(), plain.distance) << threads;
            EXPECT_EQ(closest_cylinders.first, plain.first) << threads;
            EXPECT_EQ(closest_cylinders.second, plain.second) << threads;
        }
    });
}

TEST_P(PairKernelTest, sums_do_not_depend_on_the_threads) {
    shown([] {
        double md[3], hu[3], symm[3];
        const int threads[3] = {1, 2, 0};
        for (int k = 0; k < 3; ++k) {
            set_pair_threads(threads[k]);
            build_cylinder_table(arena.bead_pos);
            md[k] = md_pair_sum(false);
            hu[k] = md_pair_sum(true);
            build_cylinder_table(arena.bead_pos, CylinderSet::Ring);
            symm[k] = symm_pair_sum();
        }
        for (int k = 1; k < 3; ++k) {
            EXPECT_EQ(md[k], md[0]) << threads[k];
            EXPECT_EQ(hu[k], hu[0]) << threads[k];
            EXPECT_EQ(symm[k], symm[0]) << threads[k];
        }
    });
}

INSTANTIATE_TEST_SUITE_P(Knots, PairKernelTest, ::testing::ValuesIn(kKnots),
                         [](const testing::TestParamInfo<KnotCase>& info) {
                             return std::string(info.param.name);
                         });

// A longer knot, whose rows the threads share in many pieces.
TEST(PairKernelThreads, a_long_walk_gives_the_same_results_on_any_number_of_threads) {
    fresh_arena();
    sRand(9);
    set_arena({{walk(1200, false), true}});
    const ClosestCylinders plain = min_cylinder_distance_reference();
    double md1 = 0, symm1 = 0;
    for (int threads : {1, 2, 0}) {
        set_pair_threads(threads);
        EXPECT_EQ(min_cylinder_distance(), plain.distance);
        EXPECT_EQ(closest_cylinders.first, plain.first);
        EXPECT_EQ(closest_cylinders.second, plain.second);
        build_cylinder_table(arena.bead_pos);
        const double md = md_pair_sum(false);
        build_cylinder_table(arena.bead_pos, CylinderSet::Ring);
        const double symm = symm_pair_sum();
        if (threads == 1) {
            md1 = md;
            symm1 = symm;
        }
        EXPECT_EQ(md, md1) << threads;
        EXPECT_EQ(symm, symm1) << threads;
    }
    set_pair_threads(0);
}

}  // namespace
