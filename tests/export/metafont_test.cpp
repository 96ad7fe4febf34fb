// METAFONT characters: the crossings found, the points, pens and strokes of
// a trefoil, METAFONT itself reading every character the writer appends
// (through a small base of stand-in macros that stop at a stroke naming a
// point without an equation), the arena's velocities left as they were,
// and the failure of a segment that crosses two others.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "core/parameters.h"
#include "export/metafont.h"
#include "model/arena.h"
#include "tests/export/export_fixture.h"

namespace {

using export_test::ExportTest;

class MetafontTest : public ExportTest {
protected:
    void SetUp() override {
        ExportTest::SetUp();
        metafont.last_code = -1;
    }
};

int count_of(const std::string& text, const std::string& word) {
    int n = 0;
    for (size_t at = text.find(word); at != std::string::npos; at = text.find(word, at + 1)) ++n;
    return n;
}

TEST_F(MetafontTest, a_trefoil_has_six_crossing_segments_and_a_stroke_pair_for_each_crossing) {
    set_arena({{export_test::trefoil(61), true}});
    const std::string out = run("mf");
    EXPECT_NE(out.find("Finding crossings ... done.\nFinding bridges "), std::string::npos) << out;
    EXPECT_NE(out.find(" done.\nFound 6 crossings.\n"), std::string::npos) << out;
    EXPECT_NE(out.find("Data written to file `knotchar.mf' as character [0].\n"), std::string::npos);
    const std::string text = file("knotchar.mf");
    EXPECT_EQ(text.rfind("\nbeginknotchar (0);  \n", 0), 0u) << text.substr(0, 60);
    // Three over-strand pieces erased and drawn again, three under-strand
    // pieces drawn.
    EXPECT_EQ(count_of(text, "\nerasestringdraw ("), 3);
    EXPECT_EQ(count_of(text, "\nstringdraw ("), 6);
    EXPECT_EQ(count_of(text, "ywpenpos"), 12);   // six crossing beads, six midpoints
    EXPECT_EQ(text.substr(text.size() - 10), "endchar;\n\n");
}

TEST_F(MetafontTest, a_crossing_on_a_bead_counts_once) {
    // Sixty beads put the trefoil's crossings exactly on beads, where one
    // segment meets both segments of the other strand's bead.
    set_arena({{export_test::trefoil(60), true}});
    const std::string trefoil = run("mf");
    EXPECT_NE(trefoil.find(" done.\nFound 6 crossings.\n"), std::string::npos) << trefoil;
    // Two straight strands crossing at a bead of the lower one.
    set_arena({{{{-2, 0, 1}, {2, 0, 1}, {2, 3, 1}, {0, 3, 0}, {0, 0, 0}, {0, -3, 0}, {-2, -3, 0}, {-3, -1, 0}},
                true}});
    const std::string out = run("mf");
    EXPECT_NE(out.find(" done.\nFound 2 crossings.\n"), std::string::npos) << out;
    EXPECT_EQ(out.find("Catastrophic"), std::string::npos) << out;
}

TEST_F(MetafontTest, codes_count_up_and_take_the_quoted_form_where_they_can) {
    set_arena({{export_test::trefoil(30), true}});
    struct Case {
        const char* command;
        const char* begins;
    };
    const Case cases[] = {
        {"mf 33", "\nbeginknotchar (33);  \"The punctuation !\";\n"},
        {"mf", "\nbeginknotchar (34);  \n"},   // the double quote stays a number
        {"mf", "\nbeginknotchar (\"#\");  \"The punctuation #\";\n"},
        {"mf A", "\nbeginknotchar (\"A\");  \"The letter A\";\n"},
        {"mf", "\nbeginknotchar (\"B\");  \"The letter B\";\n"},
        {"mf 55", "\nbeginknotchar (55);  \"The numeral 7\";\n"},
        {"mf 10", "\nbeginknotchar (10);  \n"},
    };
    std::string all;
    for (const Case& c : cases) {
        const std::string before = file("knotchar.mf");
        run(c.command);
        const std::string added = file("knotchar.mf").substr(before.size());
        EXPECT_EQ(added.rfind(c.begins, 0), 0u) << c.command << ": " << added.substr(0, 50);
        all += added;
    }
    EXPECT_EQ(file("knotchar.mf"), all);   // appended one after another
    run("mf 1 other w");
    run("mf 2 other w");
    EXPECT_EQ(file("other.mf").rfind("\nbeginknotchar (2);", 0), 0u);
    const std::string out = run("mf 3 other r");
    EXPECT_NE(out.find(" *** The mode must be a (append) or w (a new file)."), std::string::npos) << out;
}

TEST_F(MetafontTest, knots_without_crossings_or_with_too_few_beads_write_what_they_have) {
    set_arena({{export_test::circle(6, 1), true}});
    EXPECT_EQ(run("mf"), "");
    set_arena({{export_test::circle(12, 1), true}});
    const std::string out = run("mf");
    EXPECT_NE(out.find("Found 0 crossings."), std::string::npos);
    EXPECT_EQ(file("knotchar.mf"), "\nbeginknotchar (0);  \nendchar;\n\n");
}

TEST_F(MetafontTest, crossings_between_components_are_not_found) {
    set_arena({{export_test::circle(12, 1), true}, {export_test::circle(12, 1, 1), true}});
    for (int b = 12; b < 24; ++b) arena.bead_pos[b][0] += 1;
    EXPECT_NE(run("mf").find("Found 0 crossings."), std::string::npos);
}

TEST_F(MetafontTest, a_segment_that_crosses_two_others_fails_and_closes_its_character) {
    // A long segment from bead 0 to bead 1 crosses two segments of a zigzag
    // that comes back under it.
    set_arena({{{{-5, 0, 1}, {5, 0, 1}, {5, 5, 0}, {2, 5, 0}, {2, -3, 0}, {0, -3, 0}, {0, 3, 0}, {-3, 3, 0},
                  {-5, 5, 0}},
                 true}});
    const std::string out = run("mf");
    EXPECT_NE(out.find("Catastrophic failure of mechanism."), std::string::npos) << out;
    EXPECT_NE(out.find("Error #1: i = 0, j = 5\n"), std::string::npos) << out;
    EXPECT_NE(out.find("bridge [0].type = 1, bridge [5].type = 0,   itype = 1, jtype = 2.\n"), std::string::npos)
        << out;
    EXPECT_NE(out.find("bridge [0].other = 3, bridge [5].other = -102.\n"), std::string::npos) << out;
    EXPECT_NE(out.find("Data written to file `knotchar.mf' as character [0]."), std::string::npos);
    EXPECT_EQ(file("knotchar.mf"), "\nbeginknotchar (0);  \nendchar;\n\n");
}

TEST_F(MetafontTest, the_arena_velocities_and_forces_survive) {
    set_arena({{export_test::trefoil(40), true}});
    for (int b = 0; b < arena.bead_count; ++b)
        for (int k = 0; k < 3; ++k) arena.bead_vel[b][k] = b + 0.25 * k, arena.bead_force[b][k] = -b - 0.5 * k;
    run("mf");
    for (int b = 0; b < arena.bead_count; ++b)
        for (int k = 0; k < 3; ++k) {
            EXPECT_EQ(arena.bead_vel[b][k], b + 0.25 * k);
            EXPECT_EQ(arena.bead_force[b][k], -b - 0.5 * k);
        }
}

// A base of stand-ins: the macros check that every point a stroke names has
// its equation, and stop METAFONT with an error otherwise.
const char* const kBase = R"(delimiters ();
numeric w, h, thin, thick;
def beginknotchar (expr c) = begingroup save p, theta; pair p[]; w := 10; h := 12; enddef;
def endchar = endgroup enddef;
def known_point (expr n) = if unknown p[n]: errmessage "a stroke names a point without an equation"; fi enddef;
vardef ywpenpos@# (expr a, b, d) = known_point (@#); enddef;
def labels (text t) = enddef;
def stringdraw (expr a, b, c, d, e, f, g, hh, i) =
  known_point (a); known_point (b); known_point (c); known_point (d); known_point (e);
  known_point (f); known_point (g); known_point (hh); known_point (i); enddef;
def erasestringdraw (expr a, b, c, d, e, f, g, hh, i) = stringdraw (a, b, c, d, e, f, g, hh, i); enddef;
thin := 1; thick := 3;
)";

TEST_F(MetafontTest, metafont_reads_every_character_without_an_error) {
    if (!export_test::program_exists("/usr/bin/inimf")) GTEST_SKIP() << "no METAFONT";
    set_arena({{export_test::trefoil(61), true}});
    run("mf A");
    set_arena({{export_test::trefoil(37, 0.8), true}});
    run("mf");
    set_arena({{export_test::circle(20, 2), true}});
    run("mf");
    write("base.mf", kBase);
    // The run is good only when METAFONT got to the end of the file. The
    // files are named by path, so that no TeX configuration is needed.
    write("run.mf", "input ./base.mf; input ./knotchar.mf; message \"all characters read\"; end\n");
    const std::string said =
        export_test::command_output("cd '" + folder_ + "' && inimf -interaction=batchmode ./run.mf >/dev/null; "
                                    "cat run.log");
    EXPECT_NE(said.find("all characters read"), std::string::npos) << said;
    EXPECT_EQ(said.find("\n! "), std::string::npos) << said;
    // The check itself: a stroke naming a bead without an equation stops it.
    write("bad.mf", "input ./base.mf; beginknotchar (0); p1 = (0, 0); stringdraw (1, 1, 1, 1, 1, 1, 1, 1, 2); "
                    "endchar; end\n");
    const std::string bad = export_test::command_output(
        "cd '" + folder_ + "' && inimf -interaction=batchmode ./bad.mf >/dev/null; cat bad.log");
    EXPECT_NE(bad.find("! a stroke names a point without an equation"), std::string::npos) << bad;
}

}  // namespace
