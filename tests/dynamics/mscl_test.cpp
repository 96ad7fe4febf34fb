// The lattice knots of the installation folder mscl/: each is one closed
// self-avoiding lattice walk, and its knot type survives the lattice engine.
// The type is told by the determinant, computed here from the crossings of
// a generic projection (the colouring matrix of the diagram), against the
// table's values.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "../model/arena_fixture.h"
#include "dynamics/bfacf.h"
#include "dynamics/lattice_files.h"
#include "invariants/crossing_table.h"
#include "model/arena.h"

namespace {

namespace fs = std::filesystem;

const fs::path kFolder = fs::path(YW_TESTS_DIR) / ".." / "home" / "basic" / "mscl";

// Determinants of the table knots (public knot-table values).
const std::map<std::string, long> kDeterminants = {
    {"0_1", 1},  {"3_1", 3},  {"4_1", 5},  {"5_1", 5},  {"5_2", 7},  {"6_1", 9},  {"6_2", 11}, {"6_3", 13},
    {"7_1", 7},  {"7_2", 11}, {"7_3", 13}, {"7_4", 15}, {"7_5", 17}, {"7_6", 19}, {"7_7", 21},
};

// Turns the arena knot to a direction in which no lattice edge projects
// onto another or onto a point.
void turn_generic() {
    const double a = 0.3719, b = 0.5233, c = 0.1381;
    for (int i = 0; i < arena.bead_count; ++i) {
        double* p = arena.bead_pos[i];
        double x = p[0], y = p[1], z = p[2];
        double t = std::cos(a) * y - std::sin(a) * z;
        z = std::sin(a) * y + std::cos(a) * z;
        y = t;
        t = std::cos(b) * x + std::sin(b) * z;
        z = -std::sin(b) * x + std::cos(b) * z;
        x = t;
        t = std::cos(c) * x - std::sin(c) * y;
        y = std::sin(c) * x + std::cos(c) * y;
        x = t;
        p[0] = x;
        p[1] = y;
        p[2] = z;
    }
}

// |det| of a square matrix by elimination with partial pivoting.
long abs_determinant(std::vector<std::vector<long double>> m) {
    const size_t n = m.size();
    long double det = 1;
    for (size_t k = 0; k < n; ++k) {
        size_t pivot = k;
        for (size_t i = k + 1; i < n; ++i)
            if (std::fabs(m[i][k]) > std::fabs(m[pivot][k])) pivot = i;
        if (m[pivot][k] == 0) return 0;
        std::swap(m[pivot], m[k]);
        det *= m[k][k];
        for (size_t i = k + 1; i < n; ++i) {
            const long double f = m[i][k] / m[k][k];
            for (size_t j = k; j < n; ++j) m[i][j] -= f * m[k][j];
        }
    }
    return std::lround(std::fabs(static_cast<double>(det)));
}

// The determinant of the one-component arena knot seen along z: every
// crossing says twice its over arc equals the two under arcs; any minor of
// that matrix of order n - 1 is the determinant.
long knot_determinant_here() {
    const int n = compute_crossings();
    if (n <= 1) {
        free_crossings();
        return 1;
    }
    std::vector<int> over(n, -1), in(n, -1), out(n, -1);
    int arc = 0;
    const ComponentRecord& r = arena.components[0];
    for (int b = r.first; b <= r.last; ++b)
        for (CrossingRecord* c = crossing_table.chain_head[b]; c; c = chain_next(c, b)) {
            if (c->over_bead == b) {
                over[c->id] = arc;
            } else {
                in[c->id] = arc;
                out[c->id] = ++arc;
            }
        }
    free_crossings();
    // The stretch after the last under passage is the one before the first.
    for (int k = 0; k < n; ++k) {
        if (over[k] == n) over[k] = 0;
        if (in[k] == n) in[k] = 0;
        if (out[k] == n) out[k] = 0;
    }
    std::vector<std::vector<long double>> m(n - 1, std::vector<long double>(n - 1, 0));
    for (int k = 0; k < n - 1; ++k) {
        auto add = [&](int column, long double v) {
            if (column < n - 1) m[k][column] += v;
        };
        add(over[k], 2);
        add(in[k], -1);
        add(out[k], -1);
    }
    return abs_determinant(m);
}

class MsclKnots : public ::testing::Test {
protected:
    void SetUp() override {
        fresh_arena();
        params.verbose = 0;
        run_line("bfacf init");
        run_line("bfacf jitter 0");
    }
    void TearDown() override { run_line("bfacf init"); }
};

TEST_F(MsclKnots, the_determinant_counts_colourings_of_torus_knots) {
    // The (2, n) torus knots have determinant n; the unknot 1.
    for (int q : {3, 5, 7}) {
        run_line("torus 2 " + std::to_string(q) + " 120");
        turn_generic();
        EXPECT_EQ(knot_determinant_here(), q);
    }
    run_line("unknot 12");
    EXPECT_EQ(knot_determinant_here(), 1);
}

TEST_F(MsclKnots, every_knot_keeps_its_determinant_through_the_lattice_engine) {
    ASSERT_TRUE(fs::is_directory(kFolder)) << kFolder;
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(kFolder))
        if (entry.path().extension() == ".k") names.push_back(entry.path().stem().string());
    std::sort(names.begin(), names.end());
    ASSERT_FALSE(names.empty());
    EXPECT_EQ(names.front(), "0_1");   // the unit square
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        const auto known = kDeterminants.find(name);
        ASSERT_NE(known, kDeterminants.end()) << "not a table knot";
        const std::string path = (kFolder / (name + ".k")).string();
        run_line("load " + path);
        ASSERT_EQ(arena.component_count, 1);
        turn_generic();
        EXPECT_EQ(knot_determinant_here(), known->second) << "as saved";
        // Into the engine and shown back: one closed walk, every step a unit
        // step, and the same knot.
        EXPECT_EQ(run_line("bfacf load " + path), "");
        ASSERT_NE(bfacf.knot, nullptr);
        EXPECT_EQ(bfacf.knot->component_count, 1);
        EXPECT_FALSE(bfacf.knot->first->open());
        EXPECT_EQ(lattice_integrity_code(*bfacf.knot), 0);
        ASSERT_EQ(arena.component_count, 1);
        EXPECT_EQ(arena.components[0].last + 1, bfacf.knot->edge_count);
        turn_generic();
        EXPECT_EQ(knot_determinant_here(), known->second) << "shown back";
    }
}

}  // namespace
