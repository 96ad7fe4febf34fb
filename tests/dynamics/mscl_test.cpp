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
#include "knot_determinant.h"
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
