/*
 * Runs the sequence reader against an arena whose bead capacity has been cut to a handful. Each
 * input is written to a temporary file and opened, which reads the first knot at once; the tests
 * then look at the printed report and at the arena's counts. Where a second knot fits, stepping on
 * to it shows that a refusal does not end the sequence.
 */
#include "model/sequence.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>
#include <string>

#include "arena_fixture.h"
#include "core/registry.h"

namespace {

// Each reader holds its knot to the arena's bead capacity; here the
// capacity is lowered to a few beads (the arrays stay as large as they are).
class SequenceCapacityTest : public FileFixture {
protected:
    void SetUp() override {
        FileFixture::SetUp();
        saved_capacity_ = arena.bead_capacity;
        arena.bead_capacity = 6;
    }
    // The capacity is global, so it goes back before anything else runs. A test may end with its
    // sequence still open, and the stream is closed here, its output swallowed.
    void TearDown() override {
        arena.bead_capacity = saved_capacity_;
        if (sequence_state.read_stream) shown([] { sequence_close(); });
        FileFixture::TearDown();
    }
    int saved_capacity_ = 0;
};

TEST_F(SequenceCapacityTest, knots_larger_than_the_arena_are_refused_and_smaller_ones_read) {
    struct Case {
        const char* text;
        const char* report;   // the refusal
        // -1 marks a case that ends after the refusal, with no step to a second knot.
        int beads_that_fit;   // beads of the second knot, which fits
    };
    const Case cases[] = {
        {"Zelk\n0 0 0 1 1 1 3 2 2 2 4 -111\n0 0 0 1 3 2 4 -111\n-999\n", " *** too many vertices\n", 4},
        {"0 0 0 1 0 0 2 0 0 3 0 0 4 0 0 5 0 0 6 0 0\n0 0 0 1 0 0 1 1 0 0 1 0\n",
         " *** excessive number (7) of vertices!\n", 4},
        {"7\n0 0 0 1 0 0 2 0 0 3 0 0 4 0 0 5 0 0 6 0 0.5\n", " *** Unacceptable value of 7 for number of vertices\n",
         -1},
        {"EEEEEEEEEEEEEE:N:E:S\nEE:N:E:SSSSSSSS\nE:N:E:S\n", " *** too many vertices on a short path line\n", -1},
    };
    for (const Case& c : cases) {
        const std::string path = write("s.txt", c.text);
        const std::string out = shown([&] { sequence_open(path.c_str()); });
        EXPECT_NE(out.find(c.report), std::string::npos) << c.text << out;
        // A refused knot must not leave a count above the lowered capacity.
        EXPECT_LE(arena.bead_count, 6) << c.text;
        if (c.beads_that_fit < 0) continue;
        shown([] { sequence_next(); });
        EXPECT_EQ(arena.bead_count, c.beads_that_fit) << c.text;
        EXPECT_EQ(arena.component_count, 1) << c.text;
    }
}

TEST_F(SequenceCapacityTest, a_short_path_within_the_capacity_reads_both_arcs) {
    arena.bead_capacity = 7;
    const std::string path = write("s.txt", "EE:N:E:S\nE:N:E:S\n");
    shown([&] { sequence_open(path.c_str()); });
    // Seven beads fill the capacity exactly: 0 to 3 form the first arc, 4 to 6 the second.
    ASSERT_EQ(arena.bead_count, 7);
    ASSERT_EQ(arena.component_count, 2);
    EXPECT_EQ(arena.components[1].first, 4);
    EXPECT_EQ(arena.components[1].last, 6);
    EXPECT_EQ(arena.bead_pos[6][1], -1.0);
}

}  // namespace
