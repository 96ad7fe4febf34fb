// Recombination, t-clasp reduction and strand passage on small lattice
// knots built here: after every rewiring the knot passes the integrity and
// occupancy checks and every shown step is a unit step.
#include "dynamics/lattice_recombination.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "../model/arena_fixture.h"
#include "dynamics/bfacf.h"
#include "dynamics/lattice_files.h"
#include "dynamics/lattice_obstacles.h"
#include "dynamics/news_strings.h"
#include "model/arena.h"
#include "tests/dynamics/lattice_fixture.h"

namespace {

using Walk = std::vector<Point3>;

class Recombination : public FreshLatticeEngine {
protected:

    LatticeKnot* load(const std::vector<TestComponent>& components) {
        set_arena(components);
        run_line("bfacf load");
        return bfacf.knot.get();
    }
};

// A closed walk through the given corners, filled in with unit steps.
Walk through(const std::vector<Point3>& corners) {
    Walk w;
    for (size_t i = 0; i < corners.size(); ++i) {
        Point3 p = corners[i];
        const Point3& q = corners[(i + 1) % corners.size()];
        while (p[0] != q[0] || p[1] != q[1] || p[2] != q[2]) {
            w.push_back(p);
            for (int a = 0; a < 3; ++a)
                if (p[a] != q[a]) {
                    p[a] += q[a] > p[a] ? 1 : -1;
                    break;
                }
        }
    }
    return w;
}

Walk rectangle(double x0, double y0, double w, double h) {
    return through({{x0, y0, 0}, {x0 + w, y0, 0}, {x0 + w, y0 + h, 0}, {x0, y0 + h, 0}});
}

// The knot is consistent, its sites are all taken, and the arena shows it
// with unit steps only.
void expect_sound(LatticeKnot* k) {
    ASSERT_NE(k, nullptr);
    EXPECT_EQ(lattice_integrity_code(*k), 0);
    testing::internal::CaptureStdout();
    OccupancyReport report;
    const bool ok = lattice_check_occupancy(k, &report);
    testing::internal::GetCapturedStdout();
    EXPECT_TRUE(ok);
    EXPECT_EQ(report.empty, 0);
    int32_t total = 0;
    for (LatticeComponent* c = k->first; c; c = c->next) total += c->edge_count;
    EXPECT_EQ(total, k->edge_count);
    run_line("bfacf copy");
    for (int32_t c = 0; c < arena.component_count; ++c) {
        const ComponentRecord& r = arena.components[c];
        for (int32_t i = r.first; i <= r.last; ++i) {
            const int32_t j = i == r.last ? r.first : i + 1;
            double d = 0;
            for (int a = 0; a < 3; ++a) d += std::abs(arena.bead_pos[j][a] - arena.bead_pos[i][a]);
            EXPECT_EQ(d, 1.0) << "bead " << i;
        }
    }
}

void record(LatticeEdge*, LatticeEdge*, void* data) { ++*static_cast<int*>(data); }

TEST_F(Recombination, two_squares_side_by_side_merge_into_the_three_by_one_rectangle) {
    LatticeKnot* k = load({{rectangle(0, 0, 1, 1), true}, {rectangle(2, 0, 1, 1), true}});
    ASSERT_EQ(k->component_count, 2);
    EXPECT_EQ(recombo_site_search(k, RecomboSettings{}, nullptr, nullptr), 1);
    EXPECT_EQ(recombo_random(k, RecomboSettings{}), 1);
    EXPECT_EQ(k->component_count, 1);
    EXPECT_EQ(k->first->edge_count, 8);
    std::string news;
    ASSERT_TRUE(bfacf_news_string(news, false));
    EXPECT_EQ(news, "DDDEUUUW");
    expect_sound(k);
}

TEST_F(Recombination, a_single_square_has_no_site_and_a_ring_splits_into_two_at_the_end) {
    LatticeKnot* k = load({{rectangle(0, 0, 1, 1), true}});
    EXPECT_EQ(recombo_site_search(k, RecomboSettings{}, nullptr, nullptr), 0);
    k = load({{rectangle(0, 0, 3, 1), true}, {rectangle(10, 0, 1, 1), true}});
    recombo_pairs.fill = 0;
    const int n = recombo_site_search(k, RecomboSettings{}, recombo_record_pair, nullptr);
    ASSERT_GE(n, 1);
    const RecomboPair p = recombo_pairs.pairs[0];
    ASSERT_EQ(p.e1->owner, k->first);
    ASSERT_TRUE(perform_recombination(k, RecomboSettings{}, p.e1, p.e2));
    ASSERT_EQ(k->component_count, 3);
    EXPECT_EQ(k->first->edge_count + k->last->edge_count, 8);
    EXPECT_EQ(k->last->index, 2);
    EXPECT_EQ(k->first->next->edge_count, 4);   // the other ring keeps its place
    expect_sound(k);
}

TEST_F(Recombination, limiting_keeps_only_pairs_between_components) {
    LatticeKnot* k = load({{rectangle(0, 0, 3, 1), true}, {rectangle(10, 0, 1, 1), true}});
    RecomboSettings limiting;
    limiting.limiting = true;
    EXPECT_GT(recombo_site_search(k, RecomboSettings{}, nullptr, nullptr), 0);
    EXPECT_EQ(recombo_site_search(k, limiting, nullptr, nullptr), 0);
    k = load({{rectangle(0, 0, 1, 1), true}, {rectangle(2, 0, 1, 1), true}});
    EXPECT_EQ(recombo_site_search(k, limiting, nullptr, nullptr), 1);
}

TEST_F(Recombination, every_pair_is_stored_across_growth_and_frozen_bytes_are_cleared) {
    // A ladder 1 wide and 200 tall: its two long sides are antiparallel
    // neighbours all the way up, so the list grows past its first capacity.
    LatticeKnot* k = load({{rectangle(0, 0, 1, 200), true}});
    for (LatticeEdge* e = k->first->first; e != k->first->last; e = e->next) e->frozen = 1;
    recombo_pairs.fill = 0;
    recombo_pairs.pairs.clear();
    testing::internal::CaptureStderr();
    const int n = recombo_site_search(k, RecomboSettings{}, recombo_record_pair, nullptr);
    testing::internal::GetCapturedStderr();
    EXPECT_GT(n, 108);
    EXPECT_EQ(recombo_pairs.fill, n);
    int frozen = 0;
    for (LatticeEdge* e = k->first->first; e != k->first->last; e = e->next) frozen += e->frozen;
    EXPECT_EQ(frozen, 0);
    // Distance range: none beyond the maximum.
    RecomboSettings near;
    near.max_distance = 10;
    int counted = 0;
    recombo_site_search(k, near, record, &counted);
    EXPECT_LT(counted, n);
    EXPECT_GT(counted, 0);
}

TEST_F(Recombination, inverted_mode_pairs_parallel_edges_and_reverses_the_stretch) {
    // A ring whose rows y = 0 and y = 1 (at z = 0) both run east.
    const Walk s = through({{0, 0, 0}, {4, 0, 0}, {4, 2, 0}, {1, 2, 0}, {1, 1, 0}, {3, 1, 0}, {3, 1, 1},
                            {0, 1, 1}, {0, 0, 1}});
    LatticeKnot* k = load({{s, true}});
    RecomboSettings inverted;
    inverted.direct = false;
    recombo_pairs.fill = 0;
    const int n = recombo_site_search(k, inverted, recombo_record_pair, nullptr);
    ASSERT_GT(n, 0);
    int done = 0;
    for (int i = 0; i < recombo_pairs.fill && !done; ++i) {
        const RecomboPair p = recombo_pairs.pairs[static_cast<size_t>(i)];
        EXPECT_EQ(p.e1->direction, p.e2->direction);
        done = perform_recombination(k, inverted, p.e1, p.e2);
    }
    EXPECT_TRUE(done);
    EXPECT_TRUE(lattice_take_fault().empty());
    expect_sound(k);
}

// Two interlocked hairpins: one in the plane z = 0 opening towards +y with
// its base middle at (1, 0, 0), one in the plane x = 1 opening towards -y
// with its base middle at (1, 1, 0); each ring closes far from the other.
std::vector<TestComponent> clasp() {
    const Walk a = through({{0, 0, 0}, {2, 0, 0}, {2, 6, 0}, {0, 6, 0}});
    const Walk b = through({{1, 1, -1}, {1, 1, 1}, {1, -6, 1}, {1, -6, -1}});
    return {{a, true}, {b, true}};
}

TEST_F(Recombination, a_t_clasp_is_counted_once_and_its_reduction_swaps_the_base_middles) {
    LatticeKnot* k = load(clasp());
    const int edges = k->edge_count;
    ASSERT_GE(edges, 24);
    EXPECT_EQ(tclasp_count(k, nullptr, nullptr), 1);
    EXPECT_EQ(tclasp_count_by_scan(k), 1);
    const int32_t o[3] = {k->origin[0], k->origin[1], k->origin[2]};
    auto occupied = [&](int x, int y, int z) {
        const int32_t s[3] = {x + o[0], y + o[1], z + o[2]};
        return k->occupancy.at(s);
    };
    ASSERT_TRUE(tclasp_reduce(k));
    EXPECT_EQ(k->edge_count, edges - 4);
    EXPECT_EQ(occupied(1, 0, 0), 1);
    EXPECT_EQ(occupied(1, 1, 0), 1);
    EXPECT_EQ(occupied(0, 0, 0), 0);
    EXPECT_EQ(occupied(2, 0, 0), 0);
    EXPECT_EQ(occupied(1, 1, -1), 0);
    EXPECT_EQ(occupied(1, 1, 1), 0);
    EXPECT_EQ(tclasp_count(k, nullptr, nullptr), 0);
    expect_sound(k);
}

// One ring with two straight strands running east two sites apart (y = 0
// and y = -2), the rest of it kept away below z = 0.
Walk parallel_strands() {
    return through({{0, 0, 0}, {10, 0, 0}, {10, -4, 0}, {-2, -4, 0}, {-2, -2, 0}, {8, -2, 0}, {8, -2, -3},
                    {-4, -2, -3}, {-4, 0, -3}, {-4, 0, 0}});
}

TEST_F(Recombination, a_strand_passage_at_a_parallel_site_adds_ten_edges) {
    LatticeKnot* k = load({{parallel_strands(), true}});
    const int edges = k->edge_count;
    const int sites = parsite_count(k, nullptr, nullptr);
    EXPECT_GT(sites, 0);
    EXPECT_EQ(parsite_count_by_scan(k), sites);
    testing::internal::CaptureStdout();
    const bool passed = parsite_pass_random(k);
    const std::string trace = testing::internal::GetCapturedStdout();
    ASSERT_TRUE(passed);
    EXPECT_NE(trace.find("ep, ID "), std::string::npos);
    EXPECT_NE(trace.find("YYYY"), std::string::npos);
    EXPECT_EQ(k->edge_count, edges + 10);
    EXPECT_EQ(k->first->edge_count, edges + 10);
    expect_sound(k);
}

struct DumpRow {
    int id, x, y, z, tclasp, parsite;
    std::string direction;
};

// The rows of `bfacf ywinfo`'s edge dump, keyed by edge ID.
std::map<int, DumpRow> dump_rows() {
    const std::string path = testing::TempDir() + "/ywinfo-partners.csv";
    run_line("bfacf ywinfo " + path);
    std::ifstream in(path);
    std::string line;
    std::getline(in, line);
    std::map<int, DumpRow> rows;
    while (std::getline(in, line)) {
        for (char& c : line)
            if (c == ',') c = ' ';
        std::istringstream words(line);
        DumpRow r;
        int component, locpool, prev, next;
        words >> r.id >> component >> r.x >> r.y >> r.z >> r.direction >> locpool >> prev >> next >> r.tclasp >>
            r.parsite;
        rows[r.id] = r;
    }
    std::remove(path.c_str());
    return rows;
}

TEST_F(Recombination, the_edge_dump_names_each_edges_t_clasp_and_parallel_site_partner) {
    load(clasp());
    std::map<int, DumpRow> rows = dump_rows();
    ASSERT_FALSE(rows.empty());
    int clasped = 0;
    for (const auto& [id, r] : rows) {
        EXPECT_EQ(r.parsite, -1) << id;
        if (r.tclasp < 0) continue;
        ++clasped;
        ASSERT_TRUE(rows.count(r.tclasp)) << id;
        EXPECT_EQ(rows[r.tclasp].tclasp, id);   // the two hairpins name each other
    }
    EXPECT_EQ(clasped, 2);

    LatticeKnot* k = load({{parallel_strands(), true}});
    const int sites = parsite_count(k, nullptr, nullptr);
    ASSERT_GT(sites, 0);
    rows = dump_rows();
    int parallel = 0;
    for (const auto& [id, r] : rows) {
        EXPECT_EQ(r.tclasp, -1) << id;
        if (r.parsite < 0) continue;
        ++parallel;
        ASSERT_TRUE(rows.count(r.parsite)) << id;
        const DumpRow& f = rows[r.parsite];
        // The partner runs the same way on the strand two sites across.
        EXPECT_EQ(f.direction, r.direction) << id;
        EXPECT_EQ(std::abs(f.x - r.x) + std::abs(f.y - r.y) + std::abs(f.z - r.z), 2) << id;
    }
    EXPECT_EQ(parallel, sites);
}

TEST_F(Recombination, a_broken_walk_is_dropped_with_a_complaint_instead_of_ending_the_program) {
    LatticeKnot* k = load({{rectangle(0, 0, 1, 1), true}, {rectangle(2, 0, 1, 1), true}});
    recombo_pairs.fill = 0;
    ASSERT_EQ(recombo_site_search(k, RecomboSettings{}, recombo_record_pair, nullptr), 1);
    RecomboPair p = recombo_pairs.pairs[0];
    // Turn the second edge so the pair is neither parallel nor antiparallel.
    p.e2->direction = 4;
    testing::internal::CaptureStderr();
    EXPECT_FALSE(perform_recombination(k, RecomboSettings{}, p.e1, p.e2));
    EXPECT_NE(testing::internal::GetCapturedStderr().find("edges are not anti-parallel as expected!"), std::string::npos);
    EXPECT_TRUE(bfacf_drop_on_fault());
    EXPECT_EQ(bfacf.knot, nullptr);
    EXPECT_GT(arena.bead_count, 0);   // the arena keeps its knot
}

}  // namespace
