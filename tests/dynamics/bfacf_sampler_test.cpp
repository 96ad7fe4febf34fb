// The lattice sampler against independent truths: a plain reference engine
// written move by move makes the identical walk from the same seed; the
// lengths it samples follow the counts of lattice polygons (detailed
// balance); without strand passage the knot type never changes.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <functional>
#include <filesystem>
#include <map>
#include <regex>
#include <string>
#include <vector>

#include "../model/arena_fixture.h"
#include "bench/bfacf_reference.h"
#include "core/registry.h"
#include "core/util/random.h"
#include "dynamics/bfacf.h"
#include "dynamics/bfacf_kernel.h"
#include "dynamics/bfacf_moves.h"
#include "dynamics/lattice_files.h"
#include "dynamics/lattice_obstacles.h"
#include "dynamics/lattice_probabilities.h"
#include "knot_determinant.h"
#include "model/arena.h"

namespace {

namespace fs = std::filesystem;

// Built from the tests' own folder, so the knot files are found whatever directory the test
// program is started from.
const fs::path kMscl = fs::path(YW_TESTS_DIR) / ".." / "home" / "basic" / "mscl";

// The engine, its box and the energy constants are globals that outlive a test, so each test here
// begins from a fresh arena and a 256 box, and puts back afterwards what it may have changed.
class Sampler : public ::testing::Test {
protected:
    void SetUp() override {
        fresh_arena();
        params.verbose = 0;
        run_line("bfacf init");
        // Resized only when a side differs, so the usual test does without the extra command.
        if (lattice_box.dimx != 256 || lattice_box.dimy != 256 || lattice_box.dimz != 256) run_line("bfacf size 256");
        run_line("bfacf jitter 0");
    }
    void TearDown() override {
        if (lattice_box.dimx != 256) run_line("bfacf size 256");
        run_line("bfacf init");
        // The three constants go back to the values that the energy tests below write out as
        // literals (0.01, 0.32, -0.26); a test that left others behind would upset those numbers.
        energy_set_A(0.01);
        energy_set_kappa(0.32);
        energy_set_nu(-0.26);
    }
    // The empty reply is part of the check: a file from this folder must load without a message.
    // The function returns void because ASSERT needs that, and a failed ASSERT leaves only this
    // helper.
    static void load(const std::string& name) {
        ASSERT_EQ(run_line("bfacf load " + (kMscl / name).string()), "");
        ASSERT_NE(bfacf.knot, nullptr);
    }
};

// Runs the same sequence of calls twice from the same state, first through the program's generator
// and then through BatchRandom, and asks for exact equality. Each of the 3000 rounds makes one
// uniform and seven range calls, so both kinds of draw are interleaved.
TEST(BatchRandom, draws_what_the_program_generator_draws) {
    const int32_t ranges[][2] = {{0, 4}, {1, 8}, {0, 1}, {5, 6}, {17, 108000}, {0, 108000}, {107990, 108000}};
    for (int32_t seed : {1, 77, 2024, 2147483646}) {
        random_set_state(seed);
        std::vector<double> want_u;
        std::vector<int32_t> want_i;
        for (int k = 0; k < 3000; ++k) {
            want_u.push_back(random_uniform());
            for (const auto& r : ranges) want_i.push_back(random_int(r[0], r[1]));
        }
        // The end state is noted before reseeding; the batch has to arrive at the same state.
        const int32_t end = random_stream.random_state;
        random_set_state(seed);
        {
            BatchRandom b(100);   // blocks smaller than the draws, so that refills are crossed
            size_t i = 0;
            for (int k = 0; k < 3000; ++k) {
                ASSERT_EQ(b.uniform(), want_u[static_cast<size_t>(k)]) << seed << " " << k;
                for (const auto& r : ranges) ASSERT_EQ(b.range(r[0], r[1]), want_i[i++]) << r[0] << " " << r[1];
            }
            // A block is fetched ahead of its use, so the global state agrees with the draws
            // really made only after this call. Without it, later draws from the program's
            // generator would not continue the sequence.
            b.hand_back();
        }
        EXPECT_EQ(random_stream.random_state, end);
    }
}

// The program's engine and the reference, from the same knot and seed.
class SameWalk : public Sampler, public ::testing::WithParamInterface<const char*> {};

// Engine and reference start from copies of one knot and one random state, then take the same
// number of attempts. Equal walks alone could hide an extra or missing draw, so the random states
// are compared as well.
TEST_P(SameWalk, the_engine_and_the_reference_make_the_identical_walk) {
    // A small box, so that the walk meets the walls and recentres.
    run_line("bfacf size 64");
    run_line("bfacf jitter 0");
    load("3_1.k");
    const std::string method = GetParam();
    run_line("bfacf method " + method);
    run_line("bfacf z 0.2134");
    // The reference is taken only after the box, the knot and the method are set, so that it
    // refers to the knot the walk will use.
    LatticeKnot& k = *bfacf.knot;
    sRand(1234);
    // Copied after seeding. The reference carries its own random state from here on, so its steps
    // do not consume draws of the global stream.
    auto r = reference::copy_of(k, random_stream.random_state);
    const int32_t code = bfacf.step_method;
    int64_t attempts = 0;
    // The pivot's search for two edges makes each of its attempts long.
    const std::vector<int64_t> batches =
        method == "pivot" ? std::vector<int64_t>{1, 999, 9000} : std::vector<int64_t>{1, 999, 20000, 179000};
    // Comparisons fall after 1, 1000, 21000 and 200000 attempts (1, 1000 and 10000 for the pivot).
    // The short early batches narrow down where a difference began.
    for (int64_t batch : batches) {
        bfacf_attempts(k, code, batch);
        for (int64_t i = 0; i < batch; ++i) r->step(code);
        attempts += batch;
        ASSERT_TRUE(reference::same_walk(*r, k)) << "after " << attempts << " attempts";
        ASSERT_EQ(r->random.x, random_stream.random_state);
    }
    EXPECT_EQ(lattice_integrity_code(k), 0);
    // The occupancy must hold as many sites as the knot itself: a site not cleared after a move,
    // or not set, would make the two counts differ.
    EXPECT_EQ(lattice_count_occupied(&k), lattice_count_knot_sites(&k, 1));
    // Two walks that both stood still would also be identical; the accepted moves show that this
    // one really moved.
    if (method != "pivot") {
        EXPECT_GT(k.accepted_moves[0] + k.accepted_moves[1] + k.accepted_moves[2], 1000);
    }
}

// Each string is passed as it stands to `bfacf method' and makes a test of its own, with its own
// set-up.
INSTANTIATE_TEST_SUITE_P(Methods, SameWalk, ::testing::Values("BFACF", "BFACFq", "kjc", "move0", "pivot"));

TEST_F(Sampler, single_attempts_and_batches_make_the_same_walk_and_a_growing_walk_recentres) {
    run_line("bfacf size 24");
    run_line("bfacf jitter 0");
    run_line("bfacf news NESW");
    ASSERT_NE(bfacf.knot, nullptr);
    run_line("bfacf z 0.3");
    LatticeKnot& k = *bfacf.knot;
    sRand(99);
    auto r = reference::copy_of(k, random_stream.random_state);
    // All engine steps may run before the reference takes its first, because the two share neither
    // lattice nor random state.
    for (int i = 0; i < 50000; ++i) bfacf_step_standard(k);
    for (int i = 0; i < 50000; ++i) r->step(kMethodBfacf);
    EXPECT_TRUE(reference::same_walk(*r, k));
    EXPECT_EQ(r->random.x, random_stream.random_state);
    int hits = 0;
    // One counter for each of the six lattice directions; a positive sum proves that the walk did
    // reach the walls of the small box.
    for (int d = 0; d < 6; ++d) hits += k.wall_hits[d];
    EXPECT_GT(hits, 0);
    EXPECT_GT(k.edge_count, 100);   // grown until the box holds it no more
    EXPECT_EQ(lattice_integrity_code(k), 0);
}

// ---- lengths by detailed balance

// Polygons of n edges per lattice site (public enumeration values).
const std::map<int, double> kPolygons = {{4, 3},         {6, 22},         {8, 207},       {10, 2412},
                                         {12, 31754},    {14, 452640},    {16, 6840774},  {18, 108088232}};

// Mean length under the weight n^q p_n z^n, with the sum cut off at 18 edges. That is enough for z
// = 0.12: at q = 1 the last term is less than 2e-5 of the sum. A larger z would need more terms.
double expected_mean(double z, double q) {
    double sum = 0, weighted = 0;
    for (const auto& [n, p] : kPolygons) {
        const double w = std::pow(n, q) * p * std::pow(z, n);
        sum += w;
        weighted += n * w;
    }
    return weighted / sum;
}

// Counts of sampled lengths. The mean needs at least one sample, and the ratio throws when one of
// its lengths was never recorded.
struct LengthHistogram {
    std::map<int32_t, int64_t> count;
    int64_t total = 0;
    double mean() const {
        double s = 0;
        for (const auto& [n, c] : count) s += static_cast<double>(n) * c;
        return s / total;
    }
    double ratio(int32_t a, int32_t b) const { return static_cast<double>(count.at(a)) / count.at(b); }
};

// Callback for the sampling run; data points to the caller's histogram. It returns false every
// time, so it never asks the run to end before its attempts are used up.
bool record_length(const LatticeKnot& k, void* data) {
    auto& h = *static_cast<LengthHistogram*>(data);
    ++h.count[k.edge_count];
    ++h.total;
    return false;
}

LengthHistogram sample_lengths(LatticeKnot& k, int32_t method, int64_t attempts) {
    bfacf_attempts(k, method, 100000);   // forget the start
    LengthHistogram h;
    bfacf_attempts_until(k, method, attempts, record_length, &h);
    return h;
}

TEST_F(Sampler, bfacf_samples_lengths_with_weight_n_p_n_z_to_the_n) {
    run_line("bfacf news NESW");
    run_line("bfacf z 0.12");
    sRand(7);
    const LengthHistogram h = sample_lengths(*bfacf.knot, kMethodBfacf, 10000000);
    // Checks the formula against the number first, so that a failure of the next line points to
    // the sampler and not to the expectation.
    EXPECT_NEAR(expected_mean(0.12, 1), 4.404, 0.001);
    EXPECT_NEAR(h.mean(), 4.404, 0.01);
    // That is 11 * 0.0144 = 0.1584, or roughly one hexagon for six squares.
    EXPECT_NEAR(h.ratio(6, 4), 11 * 0.12 * 0.12, 0.004);   // 132 z^6 / 12 z^4
}

TEST_F(Sampler, bfacfq_samples_lengths_with_weight_n_to_the_q_p_n_z_to_the_n) {
    run_line("bfacf news NESW");
    run_line("bfacf method BFACFq");
    run_line("bfacf q 2");
    run_line("bfacf z 0.12");
    sRand(8);
    const LengthHistogram h = sample_lengths(*bfacf.knot, kMethodBfacfQ, 10000000);
    EXPECT_NEAR(expected_mean(0.12, 2), 4.642, 0.002);
    EXPECT_NEAR(h.mean(), 4.642, 0.012);
    // With q = 2 each weight gains another factor n, hence 6 / 4 = 1.5: 36 * 22 / (16 * 3) = 16.5
    // = 11 * 1.5, and the ratio becomes 0.2376.
    EXPECT_NEAR(h.ratio(6, 4), 11 * 1.5 * 0.12 * 0.12, 0.006);
}

// Rooted, oriented self-avoiding polygons of n edges from the origin: for
// each, the number of pairs of neighbouring sites that no edge joins.
void polygons_from_origin(int n, std::vector<int>& contacts) {
    // Depth-first search over site lists. The origin is fixed as the first site, so each polygon
    // turns up once for each of its n sites as root and each of its two directions.
    std::vector<std::array<int, 3>> walk = {{0, 0, 0}};
    auto occupied = [&](const std::array<int, 3>& p, size_t upto) {
        for (size_t i = 0; i < upto; ++i)
            if (walk[i] == p) return true;
        return false;
    };
    // A std::function rather than a plain lambda, because the search calls itself by name.
    std::function<void()> extend = [&] {
        for (int d = 0; d < 6; ++d) {
            std::array<int, 3> p = walk.back();
            for (int a = 0; a < 3; ++a) p[a] += kLatticeIncrements[d][a];
            // With n sites placed, the next step may only be the closing edge back to the origin;
            // it is tested here and never pushed.
            if (static_cast<int>(walk.size()) == n) {
                if (p != walk[0]) continue;
                int c = 0;
                for (int i = 0; i < n; ++i)
                    for (int j = i + 2; j < n; ++j) {
                        // The first and last sites are joined by the closing edge, so they are no
                        // contact. Neighbours along the walk are already left out by starting j at
                        // i + 2.
                        if (i == 0 && j == n - 1) continue;
                        int dist = 0;
                        for (int a = 0; a < 3; ++a) dist += std::abs(walk[i][a] - walk[j][a]);
                        c += dist == 1;
                    }
                contacts.push_back(c);
                continue;
            }
            if (occupied(p, walk.size())) continue;
            walk.push_back(p);
            extend();
            // Backtracks, so that the next direction starts from the same partial walk.
            walk.pop_back();
        }
    };
    extend();
}

TEST_F(Sampler, the_energy_filter_weights_each_contact_by_the_contact_energy) {
    std::vector<int> squares, hexagons;
    polygons_from_origin(4, squares);
    polygons_from_origin(6, hexagons);
    ASSERT_EQ(squares.size(), 24u);    // 2 n p_n
    ASSERT_EQ(hexagons.size(), 264u);
    const double eps = lattice_contact_energy(), z = 0.12;
    double weight = 0;
    for (int c : hexagons) weight += std::exp(-eps * c);
    // In a square the only pairs without an edge are the diagonals, so it has no contact and each
    // of the 24 squares weighs 1. Without contact energy the quotient would be 264 / 24 = 11, as
    // in the unfiltered test.
    const double expected = weight / static_cast<double>(squares.size()) * z * z;
    run_line("bfacf news NESW");
    run_line("bfacf z 0.12");
    EXPECT_EQ(run_line("bfacf energy on"), "energy filtering is on\nA = 0.010000, kappa = 0.320000, nu = -0.260000\n");
    ASSERT_EQ(bfacf.knot->energy_filter, 1);
    sRand(9);
    const LengthHistogram h = sample_lengths(*bfacf.knot, kMethodBfacf, 10000000);
    EXPECT_GT(expected, 11 * z * z * 1.05);   // the contacts attract
    EXPECT_NEAR(h.ratio(6, 4), expected, 0.005);
    // A knot loaded later is filtered too.
    run_line("bfacf news NESW");
    run_line("bfacf step 1");
    EXPECT_EQ(bfacf.knot->energy_filter, 1);
    run_line("bfacf energy off");
}

// ---- knot types

TEST_F(Sampler, without_strand_passage_the_knot_type_never_changes) {
    for (const auto& [name, determinant] : std::vector<std::pair<std::string, long>>{{"3_1.k", 3}, {"4_1.k", 5}}) {
        SCOPED_TRACE(name);
        load(name);
        sRand(31);
        const int32_t before = bfacf.knot->edge_count;
        bfacf_attempts(*bfacf.knot, kMethodBfacf, 10000000);
        // Guards against a walk that never moved, which would keep its knot type trivially. The
        // seed is fixed, so the outcome repeats.
        EXPECT_NE(bfacf.knot->edge_count, before);
        EXPECT_EQ(lattice_integrity_code(*bfacf.knot), 0);
        // The determinant function takes no knot: it works on what is in the arena, so the lattice
        // walk has to be copied there and turned first. The unknot has determinant 1, so 3 and 5
        // also tell these knots from it.
        bfacf_show_in_arena(bfacf.knot.get());
        turn_generic();
        EXPECT_EQ(knot_determinant_here(), determinant);
    }
}

// ---- the moves one by one

TEST_F(Sampler, moves_refuse_as_the_walk_the_limits_and_the_box_demand) {
    run_line("bfacf news NESW");
    LatticeKnot& k = *bfacf.knot;
    LatticeComponent& c = *k.first;
    // In NESW the edge before e runs West and the one after it East, so e is already the middle of
    // a U-turn. The -2 refusal below therefore does not come from the shape: removing two edges
    // would leave only two.
    LatticeEdge* e = c.first;   // North, from the square's first site
    // A unit square has no -2 move, and no corner flip (the corner is taken).
    EXPECT_FALSE(bfacf_minus2_move(k, c, e));
    EXPECT_FALSE(bfacf_zero_move(k, e));
    // A +2 move needs both new sites free.
    int32_t west_site[3];
    // The two new sites are those west of e's ends. Blocking one is enough for a refusal, and it
    // must be cleared again or the accepted +2 move further down would fail.
    for (int a = 0; a < 3; ++a) west_site[a] = e->start[a] + kLatticeIncrements[2][a];
    k.occupancy.set(west_site);
    EXPECT_FALSE(bfacf_plus2_move(k, c, e, 2));
    k.occupancy.clear(west_site);
    // The bounds are tested on the count before the move.
    lattice_set_edge_limits(k, 0, 3, -1);
    EXPECT_FALSE(bfacf_plus2_move(k, c, e, 2));
    // With an upper limit of 3 the count 4 is already too high; with 4 it passes, although the
    // move leaves 6 edges. A walk can thus end up two edges above its limit.
    lattice_set_edge_limits(k, 0, 4, -1);
    EXPECT_TRUE(bfacf_plus2_move(k, c, e, 2));
    EXPECT_EQ(k.edge_count, 6);
    // Index 2 counts +2 moves and index 0 counts -2 moves. The value is 1 after several refusals,
    // so refused attempts are not counted.
    EXPECT_EQ(k.accepted_moves[2], 1);
    EXPECT_EQ(lattice_integrity_code(k), 0);
    // e is now a U-turn (West, North, East).
    ASSERT_EQ(kLatticeShapes.shape[e->prev->direction][e->direction][e->next->direction], kUTurn);
    lattice_set_edge_limits(k, 8, 100, -1);
    EXPECT_FALSE(bfacf_minus2_move(k, c, e));
    // The lower limit works the same way: 6 edges are refused under a minimum of 8 but allowed
    // under 6, even though 4 remain.
    lattice_set_edge_limits(k, 6, 100, -1);
    // A frozen neighbour blocks the move, since the -2 move would take that edge away.
    e->next->frozen = 1;
    EXPECT_FALSE(bfacf_minus2_move(k, c, e));
    e->next->frozen = 0;
    EXPECT_TRUE(bfacf_minus2_move(k, c, e));
    EXPECT_EQ(k.edge_count, 4);
    EXPECT_EQ(k.accepted_moves[0], 1);
    EXPECT_EQ(lattice_integrity_code(k), 0);
}

TEST_F(Sampler, the_bond_aware_moves_keep_the_projected_bonds) {
    run_line("bfacf news NESW");
    run_line("bfacf method BFACFx");
    LatticeKnot& k = *bfacf.knot;
    ASSERT_FALSE(k.bond_map.empty());
    LatticeComponent& c = *k.first;
    LatticeEdge* north = c.first;
    // Pushing a horizontal edge up or down lands on its own projection.
    EXPECT_FALSE(bfacfx_plus2_move(k, c, north, 4));
    EXPECT_FALSE(bfacfx_plus2_move(k, c, north, 5));
    EXPECT_TRUE(bfacfx_plus2_move(k, c, north, 2));
    // Every bond of the walk is marked, and only those.
    std::vector<unsigned char> marked = k.bond_map;
    // The rebuild overwrites the map, so the copy taken before it is what the moves maintained
    // step by step. Equality shows that the incremental marks agree with a map made from the walk
    // alone.
    bond_map_build(k);
    EXPECT_EQ(marked, k.bond_map);
    int64_t bonds = 0;
    for (unsigned char b : marked) bonds += b;
    EXPECT_EQ(bonds, 6);
    sRand(5);
    bfacf_attempts(k, kMethodBfacfX, 200000);
    EXPECT_EQ(lattice_integrity_code(k), 0);
    marked = k.bond_map;
    bond_map_build(k);
    EXPECT_EQ(marked, k.bond_map);
    // The walk never puts two edges on one projection.
    bonds = 0;
    for (unsigned char b : marked) bonds += b;
    EXPECT_EQ(bonds, k.edge_count);
}

// Each row holds the probabilities for one length n: entry 0 for +2, entry 1 for the 0 move, entry
// 2 for -2. Balance ties entry 0 of row n to entry 2 of row n + 2, the rate of growing against
// that of shrinking back.
TEST_F(Sampler, q_table_rows_keep_detailed_balance) {
    run_line("bfacf news NESW");
    LatticeKnot& k = *bfacf.knot;
    const double z = 0.20815, q = 2;
    init_q_probs(k, 16008, false, z, q);
    ASSERT_EQ(k.q_rows, 16008);
    for (int n : {4, 5, 6, 100, 1001, 16000}) {
        const double* row = &k.q_table[static_cast<size_t>(n) * kQRowSize];
        const double* up = &k.q_table[static_cast<size_t>(n + 2) * kQRowSize];
        if (n + 2 < 16008) {
            // Both sides grow in proportion to n when q = 2, so the tolerance is scaled by n too.
            EXPECT_NEAR(row[0] * std::pow(n, q - 1), z * z * std::pow(n + 2, q - 1) * up[2], 1e-14 * n);
        }
        EXPECT_DOUBLE_EQ(row[1], (row[0] + row[2]) / 2);
        EXPECT_DOUBLE_EQ(row[3], 4 * row[0]);
        EXPECT_DOUBLE_EQ(row[7], 2 * row[0] + 2 * row[1]);
    }
    const double* r100 = &k.q_table[100 * kQRowSize];
    // Worked out for n = 100: z * z is about 0.04333, so the -2 entry is 98 / (98 + 13.0) = 0.883
    // and the +2 entry below is 4.419 / 113.26 = 0.039.
    EXPECT_DOUBLE_EQ(r100[2], 98 / (98 + 3 * z * z * 100));
    EXPECT_DOUBLE_EQ(r100[0], z * z * 102 / (100 + 3 * z * z * 102));
    // Rows 0 to 3 stay zero: no lattice polygon has fewer than four edges.
    for (int i = 0; i < 4 * kQRowSize; ++i) EXPECT_EQ(k.q_table[static_cast<size_t>(i)], 0.0);
    // q = 1 gives the fixed probabilities.
    init_q_probs(k, 16008, false, z, 1);
    // At q = 1 the powers of n become 1, so the entry no longer depends on the length; row 50
    // stands for the others.
    EXPECT_DOUBLE_EQ(k.q_table[50 * kQRowSize + 2], 1 / (1 + 3 * z * z));
}

// A single trailing s is ignored, so `3_1s' finds the value of `3_1' while `3_1sss' does not. A
// failed lookup can still leave 108.0 in z, so the return value, not z, tells whether a value was
// found.
TEST(ZValues, lookups_drop_one_s_and_know_only_the_table_values) {
    struct Case {
        int length;
        const char* name;
        bool found;
        double z;
    };
    const Case cases[] = {
        {100, "3_1s", true, 0.20799753418}, {100, "3_1x", false, 0},       {101, "3_1", false, 0},
        {56, "0_1", false, 108.0},          {56, "3_1", true, 0.196565332031}, {300, "3_1", true, 0.21258205671},
        {56, "4_1", true, 0.183241210937},  {56, "8c_5", true, 0.0691484375},  {100, "8c_5", true, 0.182283789063},
        {300, "5_2", false, 108.0},         {60, "3_1", false, 108.0},         {56, "10_1", false, 0},
        {56, "3_1sss", false, 0},
    };
    for (const Case& c : cases) {
        // Reset for every case, so an expected 0 cannot be met by a value left from the case
        // before.
        double z = 0;
        EXPECT_EQ(zvalue_lookup(c.length, c.name, &z), c.found) << c.length << " " << c.name;
        EXPECT_EQ(z, c.z) << c.length << " " << c.name;
    }
    // The lengths come as one string with a blank after each, the last included; a knot without
    // values gives an empty string.
    EXPECT_EQ(zvalue_lengths("3_1"), "56 100 300 ");
    EXPECT_EQ(zvalue_lengths("8c_5"), "56 100 ");
    EXPECT_EQ(zvalue_lengths("9_49"), "");
    EXPECT_EQ(zvalue_lengths("banana"), "");
}

TEST_F(Sampler, the_screened_energy_sums_the_first_components_site_pairs) {
    run_line("bfacf news NESW");
    // Of the square's four sites only the pair (0, 2) counts, at lattice distance 2. The other
    // diagonal (1, 3) is left out, because j stops one short of the last site.
    EXPECT_DOUBLE_EQ(lattice_screened_energy(*bfacf.knot), 0.01 * std::exp(-0.32 * 2) / 2);
    // A 2 x 1 rectangle: sites 0..5, pairs i + 2 <= j <= 4; (1, 4) are
    // neighbours (the contact across the middle).
    run_line("bfacf news NNESSW");
    double E = 0;
    const int sites[6][2] = {{0, 0}, {0, 1}, {0, 2}, {1, 2}, {1, 1}, {1, 0}};
    for (int i = 0; i < 6; ++i)
        for (int j = i + 2; j <= 4; ++j) {
            // Distance is counted along the axes. Pair (1, 4) has d = 1 and adds 0.01 * exp(-0.32)
            // - 0.26, about -0.2527; d is never 0, because the sites are distinct.
            const int d = std::abs(sites[i][0] - sites[j][0]) + std::abs(sites[i][1] - sites[j][1]);
            E += 0.01 * std::exp(-0.32 * d) / d + (d == 1 ? -0.26 : 0);
        }
    EXPECT_DOUBLE_EQ(lattice_screened_energy(*bfacf.knot), E);
}

TEST_F(Sampler, a_timed_batch_reports_the_moves_it_made_and_their_rate) {
    run_line("bfacf news NESW");
    run_line("bfacf z 0.2134");
    // Kept in a named string because the match results point into it and are read afterwards.
    const std::string said = run_line("bfacf tstep 100000");
    std::smatch m;
    ASSERT_TRUE(std::regex_match(said, m, std::regex("(\\d+) moves in (.+) \\((\\d+\\.\\d) moves per second\\)\n")))
        << said;
    EXPECT_GT(std::stol(m[1]), 1000);
    EXPECT_EQ(bfacf.knot->iteration, 0);   // a timed batch is not counted
    EXPECT_EQ(arena.bead_count, bfacf.knot->edge_count);   // and is shown
}

TEST_F(Sampler, a_knot_files_command_line_cannot_leave_a_pre_step_command_behind) {
    run_line("bfacf news NESW");
    // The call returns the former mask, which is put back below so that the same command can be
    // shown to work once nothing is refused.
    const unsigned saved = set_refused_effects(kEffectsUntrusted);
    EXPECT_EQ(run_line("bfacf prestep \"echo later\""),
              " *** `bfacf prestep' is not allowed in a knot file's command line\n");
    EXPECT_EQ(run_line("bfacf prestep"), "pre-step command not set\n");   // asking is allowed
    set_refused_effects(saved);
    // The refusal must also have stored nothing, not merely printed its message.
    EXPECT_TRUE(bfacf.prestep_command.empty());
    EXPECT_EQ(run_line("bfacf prestep \"echo later\""), "pre-step command set to `echo later'\n");
    EXPECT_EQ(run_line("bfacf step 1"), "later\n");
    // TearDown does not mention the pre-step command, so the test takes its own back here.
    run_line("bfacf prestep \"\"");
}

}  // namespace
