// NEWS equivalence classes grown by corner flips, and the stop of a search
// once a batch reaches its target.
#include "dynamics/eqclass.h"

#include <gtest/gtest.h>

#include <string>

#include "../model/arena_fixture.h"
#include "dynamics/bfacf.h"
#include "dynamics/news_strings.h"
#include "model/arena.h"

namespace {

class EqClasses : public ::testing::Test {
protected:
    void SetUp() override {
        fresh_arena();
        params.verbose = 0;
        run_line("bfacf init");
        run_line("eqclass init");
    }
    void TearDown() override {
        run_line("eqclass init");
        run_line("bfacf init");
    }
};

TEST_F(EqClasses, every_member_an_expansion_adds_has_the_class_length_and_is_canonical) {
    // A 3 x 2 rectangle: its corner flips make many configurations of 10 edges.
    set_arena({{{{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}, {3, 1, 0}, {3, 2, 0}, {2, 2, 0}, {1, 2, 0}, {0, 2, 0}, {0, 1, 0}},
                true}});
    run_line("bfacf load");
    run_line("eqclass settings 40 20 0");
    run_line("eqclass locate 1");
    ASSERT_EQ(eqclass_state.classes.size(), 1u);
    run_line("eqclass expand");
    const EqClass& c = eqclass_state.classes.back();
    EXPECT_GT(c.members.size(), 3u);
    EXPECT_EQ(c.lookup.size(), c.members.size());   // no member twice
    for (const std::string& m : c.members) {
        EXPECT_EQ(static_cast<int32_t>(m.size()), c.knot_length) << m;
        std::string canonical = m;
        news_canonical_form(canonical, false);
        EXPECT_EQ(canonical, m);
    }
    EXPECT_EQ(c.knot_length, 10);
}

TEST_F(EqClasses, members_of_the_wrong_length_are_refused_and_lines_end_at_the_first_blank) {
    EqClass c;
    EXPECT_TRUE(eqclass_add_member(c, "DEUW"));
    EXPECT_EQ(run_line("eqclass total"), "0 knots total in 0 eq classes\t\n");
    testing::internal::CaptureStdout();
    EXPECT_FALSE(eqclass_add_member(c, "DDEUUW"));
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(c.members.size(), 1u);
    // Long strings are taken whole.
    EqClass long_class;
    EXPECT_TRUE(eqclass_add_member(long_class, std::string(2000, 'E')));
    EXPECT_EQ(long_class.knot_length, 2000);
    const struct {
        const char* line;
        const char* member;
    } cases[] = {{"DEUW", "DEUW"}, {"DEUW  more words", "DEUW"}, {"DEUW\tx", "DEUW"}, {"DEUW\r", "DEUW"},
                 {"DE\bUW", "DE"},   {"", ""}};
    for (const auto& t : cases) EXPECT_EQ(eqclass_line_member(t.line), t.member) << t.line;
}

TEST_F(EqClasses, a_search_that_reaches_its_target_stops_and_takes_the_minimum_back) {
    set_arena({{{{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {2, 1, 0}, {1, 1, 0}, {0, 1, 0}}, true}});
    run_line("bfacf load");
    run_line("bfacf target stop on");
    run_line("bfacf search 1");
    run_line("bfacf target 4");   // a square of four edges is reached at once
    run_line("bfacf z 0.01");
    const std::string said = run_line("bfacf step 200000");
    EXPECT_NE(said.find("Found min step candidate with 6 steps"), std::string::npos) << said;
    EXPECT_EQ(bfacf.target, 2);
    // "bfacf stop" ran (a run stops only with graphics, so it says so here).
    EXPECT_NE(said.find("option only available in graphics mode"), std::string::npos) << said;
    // The batch's end saved the square as the new minimum, and the stop
    // loaded it back into the arena.
    EXPECT_NE(said.find("Found min step candidate with 4 steps"), std::string::npos) << said;
    EXPECT_EQ(arena.bead_count, 4);
}

}  // namespace
