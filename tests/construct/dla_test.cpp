/*
 * Grows small aggregation clusters and checks their geometry, tie-breaking, repeatability and the
 * effects of the dla commands. The tests work on the global dla state: seed segments go in first,
 * then walkers are written straight into it, and dla_walk moves them and turns captures into new
 * segments. Random steps come from the shared generator, so a run is repeatable only if the reset,
 * the seeding and the walker set-up happen in the same order. The command tests also read the
 * arena and the dirty flag in params.
 */
#include "construct/dla.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "core/util/random.h"
#include "core/util/segments.h"
#include "construct_fixture.h"

namespace {

class DlaTest : public ConstructTest {
protected:
    void SetUp() override {
        ConstructTest::SetUp();
        dla_reset(false);
        dla.indexed = true;
        sRand(7);
    }
    void TearDown() override { dla_reset(false); }
    static void walkers_at(int count, double x, double y, double z) {
        dla.walkers.assign(count, {x, y, z});
    }
    // Closes a ring of n chords in the xy plane. Neighbouring chords compute their shared corner
    // from the same expression, so the joints match exactly; only the last end differs from the
    // first start by rounding.
    static void ring_seed(int n, double r) {
        for (int k = 0; k < n; ++k) {
            const double a = 2 * M_PI * k / n, b = 2 * M_PI * (k + 1) / n;
            const double p[3] = {r * cos(a), r * sin(a), 0}, q[3] = {r * cos(b), r * sin(b), 0};
            dla_add_segment(p, q);
        }
    }
};

// Distance from p to the nearest of the segments before `before`.
double distance_to_earlier(const double* p, size_t before) {
    // A plain scan that does not use the index, so it can judge clusters grown with it. With no
    // earlier segments the huge starting value is returned, which fails any closeness check.
    double best = 1e300;
    for (size_t k = 0; k < before; ++k) {
        Vec3 c;
        best = std::fmin(best, point_segment_distance(c, p, dla.segments[k].start, dla.segments[k].end));
    }
    return best;
}

TEST_F(DlaTest, walkers_at_a_seed_point_all_stick_in_one_sweep) {
    const double origin[3] = {0, 0, 0};
    dla_add_segment(origin, origin);
    walkers_at(25, 0, 0, 0);
    // Raised beforehand so that the zero below is the work of dla_walk and not a leftover.
    params.dirty = 1;
    dla_walk(1);
    EXPECT_EQ(dla.segments.size(), 26u);
    EXPECT_EQ(params.dirty, 0);
}

TEST_F(DlaTest, every_added_segment_is_short_and_starts_on_an_earlier_one) {
    ring_seed(24, 1.0);
    walkers_at(60, 0, 0, 0);
    dla_set_threshold(0.2);
    dla_set_step(0.1);
    dla_walk(300);
    // 24 ring chords plus more than ten captures, so the checks below have grown segments to look
    // at.
    ASSERT_GT(dla.segments.size(), 34u);
    double radius = 0;
    for (size_t k = 0; k < dla.segments.size(); ++k) {
        const DlaSegment& s = dla.segments[k];
        radius = std::fmax(radius, std::sqrt(s.mid[0] * s.mid[0] + s.mid[1] * s.mid[1] + s.mid[2] * s.mid[2]));
        // The ring chords count towards the radius but not the length limit: each is 2 sin(pi/24),
        // about 0.26, which is already over 0.2.
        if (k < 24) continue;
        const double dx = s.end[0] - s.start[0], dy = s.end[1] - s.start[1], dz = s.end[2] - s.start[2];
        EXPECT_LT(std::sqrt(dx * dx + dy * dy + dz * dz), 0.2) << k;
        EXPECT_LT(distance_to_earlier(s.start, k), 1e-12) << k;
    }
    // The radius is the farthest midpoint, and no other point sets it.
    EXPECT_DOUBLE_EQ(dla.cluster_radius, radius);
}

TEST_F(DlaTest, in_two_d_mode_walks_and_releases_stay_in_the_plane) {
    ring_seed(12, 0.5);
    dla.flat = true;
    walkers_at(40, 0.1, 0.2, 0);
    dla_walk(200);
    // Without a capture the loop over the segments would only look at the twelve seeds again.
    ASSERT_GT(dla.segments.size(), 12u);
    for (const auto& w : dla.walkers) EXPECT_EQ(w[2], 0.0);
    for (const DlaSegment& s : dla.segments) {
        EXPECT_EQ(s.start[2], 0.0);
        EXPECT_EQ(s.end[2], 0.0);
    }
}

TEST_F(DlaTest, the_index_grows_the_same_cluster_as_the_plain_scan_and_a_seed_repeats_it) {
    struct Run {
        bool indexed;
        double threshold;
    };
    // A threshold changed mid-way refiles the midpoints; a negative one
    // still captures nothing, as the scan's test does.
    const Run runs[] = {{false, 0.1}, {true, 0.1}, {false, 0.25}, {true, 0.25}, {false, -0.1}, {true, -0.1}};
    std::vector<std::vector<double>> grown;
    for (const Run& run : runs) {
        dla_reset(false);
        dla.indexed = run.indexed;
        // Each run restarts the generator, so scan and index must also draw the same numbers in
        // the same order; one differing capture would shift everything after it.
        sRand(11);
        ring_seed(30, 0.3);
        walkers_at(50, 0, 0, 0);
        dla_walk(60);
        dla_set_threshold(run.threshold);
        dla_walk(60);
        std::vector<double> flat;
        for (const DlaSegment& s : dla.segments) flat.insert(flat.end(), {s.start[0], s.start[1], s.start[2], s.end[0], s.end[1], s.end[2]});
        // Walker positions are compared too, which exposes a divergence that has not yet led to a
        // different segment.
        for (const auto& w : dla.walkers) flat.insert(flat.end(), w.begin(), w.end());
        grown.push_back(flat);
    }
    // Even entries are the scan, and the odd entry after each is the index at the same threshold.
    // Equality is exact, with no tolerance.
    for (size_t k = 0; k < grown.size(); k += 2) EXPECT_EQ(grown[k], grown[k + 1]) << "threshold " << runs[k].threshold;
    // Entries 4, 0 and 2 end with thresholds -0.1, 0.1 and 0.25, so the sizes must rise in that
    // order.
    EXPECT_GT(grown[0].size(), grown[4].size());
    EXPECT_GT(grown[2].size(), grown[0].size());
    // The same seed again gives the same cluster.
    dla_reset(false);
    dla.indexed = true;
    sRand(11);
    ring_seed(30, 0.3);
    walkers_at(50, 0, 0, 0);
    dla_walk(60);
    dla_set_threshold(0.1);
    dla_walk(60);
    std::vector<double> again;
    for (const DlaSegment& s : dla.segments) again.insert(again.end(), {s.start[0], s.start[1], s.start[2], s.end[0], s.end[1], s.end[2]});
    for (const auto& w : dla.walkers) again.insert(again.end(), w.begin(), w.end());
    EXPECT_EQ(again, grown[1]);
}

TEST_F(DlaTest, ties_go_to_the_earliest_segment_in_the_list) {
    // Two points at the same distance from a walker that does not move: the
    // earlier one lies in the cell the index visits last.
    const double right[3] = {0.06, 0, 0}, left[3] = {-0.06, 0, 0};
    for (bool indexed : {false, true}) {
        dla_reset(false);
        dla.indexed = indexed;
        dla_add_segment(right, right);
        dla_add_segment(left, left);
        walkers_at(1, 0, 0, 0);
        // A zero step keeps the walker at the origin, exactly 0.06 from both points; a real step
        // would break the tie.
        dla_set_step(0);
        dla_walk(1);
        ASSERT_EQ(dla.segments.size(), 3u) << indexed;
        EXPECT_EQ(dla.segments[2].start[0], 0.06) << indexed;
    }
}

TEST_F(DlaTest, releases_and_compact_go_round_the_origin) {
    const double far[3] = {50, 0, 0};
    dla_add_segment(far, far);
    EXPECT_DOUBLE_EQ(dla.cluster_radius, 50);
    walkers_at(20, 0, 0, 0);
    // Releases are called directly, without a walk; with the radius at 50 each walker must land 54
    // from the origin.
    for (size_t i = 0; i < dla.walkers.size(); ++i) dla_release(i);
    for (const auto& w : dla.walkers)
        EXPECT_NEAR(std::sqrt(w[0] * w[0] + w[1] * w[1] + w[2] * w[2]), 54, 1e-9);
    // With a radius of 0 compact puts every walker off the origin onto it.
    dla_reset(false);
    const double origin[3] = {0, 0, 0};
    dla_add_segment(origin, origin);
    // The walker already at the origin has length zero, so scaling it by a division by that length
    // would give NaN and fail the comparison.
    dla.walkers = {{0, 0, 0}, {1, 2, 3}, {-4, 0, 0}};
    run("dla compact");
    for (const auto& w : dla.walkers) EXPECT_EQ(w, (std::array<double, 3>{0, 0, 0}));
}

TEST_F(DlaTest, seeding_from_the_knot_takes_its_cylinders_and_deletes_it) {
    run("unknot 10 2");
    ASSERT_EQ(arena.bead_count, 10);
    // Copied now because seeding empties the arena.
    const double first[3] = {arena.bead_pos[0][0], arena.bead_pos[0][1], arena.bead_pos[0][2]};
    run("dla seed knot");
    EXPECT_EQ(dla.segments.size(), 10u);
    EXPECT_EQ(arena.bead_count, 0);
    EXPECT_TRUE(dla.shown);
    EXPECT_DOUBLE_EQ(dla.segments[0].start[0], first[0]);
    EXPECT_DOUBLE_EQ(dla.segments[9].end[0], first[0]);   // the closing cylinder
    run("unknot 7 3");
    run("dla points knot");
    EXPECT_EQ(dla.walkers.size(), 7u);
    EXPECT_EQ(arena.bead_count, 0);
    run("dla init");
    EXPECT_TRUE(dla.shown);   // never cleared
    EXPECT_TRUE(dla.segments.empty());
}

TEST_F(DlaTest, forms_that_change_the_cluster_mark_it_dirty_and_init_keeps_tube_drawing) {
    for (const char* line : {"dla seed 0 0 0", "dla seed 0 0 0 1 1 1", "dla seed clear", "dla points clear",
                             "dla luxo on", "dla compact", "dla init"}) {
        // Cleared before each command, so every one has to raise the flag itself.
        params.dirty = 0;
        run(line);
        EXPECT_EQ(params.dirty, 1) << line;
    }
    // Tubes were switched on before compact and init in the list, so this shows that init left
    // them on; the order of the list matters.
    EXPECT_TRUE(dla.tubes);
    run("dla luxo toggle");
    EXPECT_FALSE(dla.tubes);
    params.dirty = 0;
    run("dla threshold 0.3");
    run("dla info");
    EXPECT_EQ(params.dirty, 0);
}

}  // namespace
