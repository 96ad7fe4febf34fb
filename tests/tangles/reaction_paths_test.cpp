/*
 * Checks the distance and enumeration requests for rational knots from both ends. The constructor
 * mains are called in process with their argument words, and their answers are read as command
 * lines plus binary files of number pairs. On the program side the requests work through the
 * global sorvane settings, with hooks standing in for the constructor and the control panel. That
 * state outlives a test, so the fixture puts back the hooks and the legacy switch, while the tests
 * themselves reset the fraction, the remembered request and the memo list they touched.
 */
#include "tangles/reaction_paths.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "construct/knot_distance_constructors.h"
#include "core/home.h"
#include "core/interpreter.h"
#include "invariants/knot_distance.h"
#include "invariants/rational_knots.h"
#include "tangles/sorvane.h"
#include "tests/shown_output.h"

namespace {

const std::string kBitfield = std::string(YW_SOURCE_HOME) + "/basic/tDistvalues3.dat.gz";

class ReactionPathsTest : public testing::Test {
protected:
    std::string dir;
    void SetUp() override {
        // The process id and the test's name keep runs side by side from sharing, and then
        // deleting, one folder.
        dir = testing::TempDir() + "yw-rpaths-" + std::to_string(getpid()) + "-" +
              testing::UnitTest::GetInstance()->current_test_info()->name();
        std::filesystem::create_directories(dir);
        // A static initialiser runs once in the process, so the search path is added once although
        // SetUp runs for each test.
        static const bool paths = [] {
            // The installation's data files, found as the program finds them.
            add_search_path(std::string(YW_SOURCE_HOME) + "/basic", 'r');
            return true;
        }();
        (void)paths;
        saved_legacy = sorvane.legacy;
        saved = reaction_path_hooks;
    }
    void TearDown() override {
        sorvane.legacy = saved_legacy;
        reaction_path_hooks = saved;
        std::filesystem::remove_all(dir);
    }
    bool saved_legacy = true;
    ReactionPathHooks saved;
};

// What a constructor main writes, and its exit status.
template <class Main>
std::pair<int, std::string> answer(Main main, const std::vector<std::string>& args) {
    char* text = nullptr;
    size_t length = 0;
    // The buffer and its length are valid only after the stream is flushed or closed, so fclose
    // comes before the string is made; the buffer is the caller's to free.
    FILE* out = open_memstream(&text, &length);
    testing::internal::CaptureStderr();
    const int status = main(args, out);
    testing::internal::GetCapturedStderr();
    fclose(out);
    std::string s(text, length);
    free(text);
    return {status, s};
}

// Reads 32-bit integers in the machine's byte order, numerator and denominator in turn. A missing
// file gives an empty vector, and leftover bytes too few for an integer are dropped.
std::vector<int32_t> pairs_in(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::vector<int32_t> v;
    int32_t x;
    while (in.read(reinterpret_cast<char*>(&x), sizeof x)) v.push_back(x);
    return v;
}

TEST_F(ReactionPathsTest, the_constructor_answers_with_binary_files_and_the_lines_that_read_them) {
    build_rational_knot_table();
    const RationalKnotTable& t = rational_knot_table;
    const std::string base = dir + "/kd";
    // Distance 1 from N(5/2) = 4_1, found as table knot 3 (5/3).
    auto [status, out] = answer(knot_distance_constructor_main,
                                {base, "0", "3267646", "5", "2", kBitfield, dir, "260"});
    EXPECT_EQ(status, 0);
    const std::vector<int> near = distance_neighbours(3);
    // With no neighbours, the file comparison below would pass even if no file had been written.
    ASSERT_FALSE(near.empty());
    EXPECT_EQ(out, "% Yarnwork\ntsolver distances \"" + base + ".dist\" " + std::to_string(near.size()) + "\n");
    std::vector<int32_t> expected;
    for (int j : near) expected.push_back(t.p[j]), expected.push_back(t.q[j]);
    EXPECT_EQ(pairs_in(base + ".dist"), expected);

    // The children of N(7/3) with at most 5 crossings: fewer crossings than 5_2.
    std::tie(status, out) = answer(knot_distance_constructor_main,
                                   {base, "0", "3267646", "7", "3", kBitfield, dir, "261", "5"});
    // The 2 counts fractions, not integers: the file holds 1/1 and 3/1.
    EXPECT_EQ(out, "% Yarnwork\ntsolver rpdata 0 0 2 \"" + base + ".rpdata\"\n");
    EXPECT_EQ(pairs_in(base + ".rpdata"), (std::vector<int32_t>{1, 1, 3, 1}));

    // A wrong marker, and a missing bitfield file.
    std::tie(status, out) = answer(knot_distance_constructor_main, {base, "0", "3267", "7", "3", kBitfield, dir, "0"});
    // Besides the exit status, the refusal reaches the program as an echo command in the normal
    // answer.
    EXPECT_EQ(status, 1);
    EXPECT_EQ(out, "% Yarnwork\necho \"KnotDistance: wrong marker `3267'\"\n");
    std::tie(status, out) = answer(knot_distance_constructor_main,
                                   {base, "0", "3267646", "7", "3", dir + "/none.gz", dir, "0"});
    EXPECT_NE(out.find("can't open the distances file"), std::string::npos) << out;

    // The enumeration: N fractions after skipping FIRST.
    std::tie(status, out) = answer(tzoo_constructor_main, {base, "0", "4", "0"});
    EXPECT_EQ(out, "% Yarnwork\ntsolver tzoo \"" + base + ".tzoo\" 4\n");
    EXPECT_EQ(pairs_in(base + ".tzoo"), (std::vector<int32_t>{0, 1, 1, 0, 1, 1, -1, 1}));
    std::tie(status, out) = answer(tzoo_constructor_main, {base, "0", "0", "0"});
    EXPECT_EQ(out, "% Yarnwork\necho \"tzoo: invalid arguments\"\n");
}

TEST_F(ReactionPathsTest, the_distance_one_request_checks_its_fraction_and_sends_each_one_once) {
    sorvane.legacy = false;
    SorvaneProblem saved_problem = sorvane;
    // 6/4 fails both checks, and the common factor is reported first; 4/1 passes that check and
    // then fails for its even numerator.
    sorvane.A = 6, sorvane.B = 4;
    std::string out = shown([] { EXPECT_FALSE(sorvane_knot_distance()); });
    EXPECT_EQ(out, " *** A and B must be co-prime\n");
    sorvane.A = 4, sorvane.B = 1;
    out = shown([] { EXPECT_FALSE(sorvane_knot_distance()); });
    EXPECT_EQ(out, " *** A must be odd\n");
    // In the program the request only loads the matrix: no table, no zoo.
    sorvane.A = 5, sorvane.B = 2;
    out = shown([] { EXPECT_FALSE(sorvane_knot_distance()); });
    EXPECT_NE(out.find("A: construct KnotDistance 3267646 5 2 "), std::string::npos) << out;
    // Through the constructor the answer fills the distance-1 table, and the
    // same A/B again sends nothing.
    sorvane.legacy = true;
    std::vector<std::string> sent;
    // The hook lambda captures nothing; it reaches the local list through this static pointer,
    // which needs no capture.
    static std::vector<std::string>* words = nullptr;
    words = &sent;
    reaction_path_hooks.run_constructor = [](const char*, const std::string& name, const std::vector<std::string>& args) {
        words->push_back(name);
        words->insert(words->end(), args.begin(), args.end());
    };
    EXPECT_TRUE(sorvane_knot_distance());
    ASSERT_GE(sent.size(), 7u);
    EXPECT_EQ(sent[0], "KnotDistance");
    EXPECT_EQ(sent[1], "3267646");
    EXPECT_EQ(sent[2], "5");
    EXPECT_EQ(std::filesystem::path(sent[4]).filename(), "tDistvalues3.dat.gz");   // the path as it is
    sent.clear();
    out = shown([] { EXPECT_TRUE(sorvane_knot_distance()); });
    EXPECT_TRUE(sent.empty());
    EXPECT_EQ(out, "");
    // Forgets the pair 5/2, so that a later request for it is sent again.
    reaction_paths.last_A = reaction_paths.last_B = -10221022;
    const int32_t a = saved_problem.A, b = saved_problem.B;
    sorvane.A = a, sorvane.B = b;
}

TEST_F(ReactionPathsTest, tables_from_the_enumeration_and_a_full_memo_list) {
    FractionTable table;
    // Three integers hold one whole fraction, so one is found where two were announced.
    std::string out = shown([&] { EXPECT_FALSE(sorvane_read_fractions({1, 2, 3}, 2, &table)); });
    EXPECT_EQ(out, " *** number expected (2) != number found (1)\n");
    sorvane.legacy = false;
    // Skipping the first two fractions, 0/1 and 1/0, leaves 1/1, -1/1 and 2/1.
    table.first = 2;
    out = shown([&] { EXPECT_TRUE(sorvane_tzoo(&table, 3)); });
    EXPECT_EQ(out, "reading 3 tangles (new method)\n3 fractions read (new method)\n");
    EXPECT_EQ(table.count, 3);
    EXPECT_EQ(table.paged, 1);
    EXPECT_EQ(table.numerators, (std::vector<int32_t>{1, -1, 2}));
    EXPECT_EQ(reaction_paths.last_enumeration, &table);
    // The table is local, so the global pointer must not outlive it.
    reaction_paths.last_enumeration = nullptr;
    out = shown([] { EXPECT_FALSE(sorvane_tzoo(nullptr, 3)); });
    EXPECT_EQ(out, " *** rslzfg: null pointer\n");

    // Without a control panel nothing is remembered; with one, seven pairs
    // keep the last six, and a pair already there is ignored.
    reaction_path_memo(3, 1, 1, 1);
    EXPECT_EQ(reaction_paths.memo_count, 0);
    reaction_path_hooks.control_panel_exists = [] { return true; };
    for (int k = 1; k <= 7; ++k) reaction_path_memo(2 * k + 1, 1, 1, 1);
    reaction_path_memo(15, 1, 1, 1);
    // The pairs have A = 3, 5, ... 15. The seventh pushes out 3, so the list runs from 5 to 15,
    // and the repeated 15 changes nothing. memo_count still goes to 7: it counts the pairs taken
    // in, not the six entries held.
    EXPECT_EQ(reaction_paths.memo[0].A, 5);
    EXPECT_EQ(reaction_paths.memo[5].A, 15);
    EXPECT_EQ(reaction_paths.memo_labels[5], "15/1 <> 1/1");
    EXPECT_EQ(memo_button_command(0), "sorvane 3drp short 5 1 1 1");
    EXPECT_EQ(reaction_paths.memo_count, 7);
    reaction_paths.memo_count = 0;
    for (ReactionMemoEntry& e : reaction_paths.memo) e = {};
}

}  // namespace
