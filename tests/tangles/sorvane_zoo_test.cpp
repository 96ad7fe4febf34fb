/*
 * Feeds small fraction lists from memory to the zoo parser and checks the entries, names and
 * complaints that result, then writes settings as preference lines and applies such settings
 * again. Name lookup and preferences work on the globals fraction_zoo and reaction_paths, so the
 * tests that change these copy the old values first and put them back at the end.
 */
#include "tangles/sorvane_zoo.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "tangles/reaction_paths.h"
#include "tests/shown_output.h"

namespace {

struct ZooCase {
    const char* text;
    bool ok;
    // Compared with both list.count and the size of entries; a failed parse must leave 0, even
    // when good lines came before the bad one.
    int count;
    const char* complaint;   // "" when none
};

TEST(SorvaneZoo, FilesGiveTheirListsOrAnEmptyOne) {
    const ZooCase cases[] = {
        {"2\n3_1 3 1\n4_1^ 5 2\n", true, 2, ""},
        {"0\n", false, 0, "Strange value of `0' found for number of fractions."},
        {"10221\n", false, 0, "Strange value of `10221'"},
        {"2\n3_1 3 1\n4_1 5\n", false, 0, "line #3 contains anomolous information of a disturbing sort!"},
        {"3\n3_1 3 1\n", false, 0, "line #3 contains anomolous"},
    };
    for (const ZooCase& c : cases) {
        // Mode "r" only reads, so casting away const never leads to a write into the literal.
        FILE* in = fmemopen(const_cast<char*>(c.text), strlen(c.text), "r");
        FractionZooList list;
        bool ok = false;
        const std::string out = shown([&] { ok = sorvane_zoo_parse(in, &list); });
        EXPECT_EQ(ok, c.ok) << c.text;
        fclose(in);
        EXPECT_EQ(list.count, c.count) << c.text;
        EXPECT_EQ(static_cast<int>(list.entries.size()), c.count) << c.text;
        if (*c.complaint) {
            EXPECT_NE(out.find(c.complaint), std::string::npos) << out;
        }
    }
}

TEST(SorvaneZoo, MarkedNamesShowAStarAndLoseTheirMarks) {
    // A caret sets marked and leaves the name: 4_1^ is stored as 4_1 and displayed as 4_1*. A star
    // inside a name is dropped as well, 5*_2 becoming 5_2.
    const char text[] = "3\n3_1 3 1\n4_1^ 5 2\n5*_2 7 3\n";
    FILE* in = fmemopen(const_cast<char*>(text), strlen(text), "r");
    FractionZooList list;
    ASSERT_TRUE(sorvane_zoo_parse(in, &list));
    fclose(in);
    EXPECT_EQ(list.entries[0].display_name, "3_1");
    EXPECT_EQ(list.entries[0].marked, 0);
    EXPECT_EQ(list.entries[1].name, "4_1");
    EXPECT_EQ(list.entries[1].display_name, "4_1*");
    EXPECT_EQ(list.entries[1].marked, 1);
    EXPECT_EQ(list.entries[2].name, "5_2");
    EXPECT_EQ(list.entries[2].p, 7);
    EXPECT_EQ(list.entries[2].q, 3);
}

TEST(SorvaneZoo, NamesComeFromTheCurrentListOnceItIsRead) {
    const FractionZoo saved = fraction_zoo;
    fraction_zoo = FractionZoo();
    EXPECT_EQ(sorvane_zoo_name(3, 1), "");   // no list read: no file is looked up
    const char text[] = "2\n3_1 3 1\n4_1^ 5 2\n";
    FILE* in = fmemopen(const_cast<char*>(text), strlen(text), "r");
    ASSERT_TRUE(sorvane_zoo_parse(in, &fraction_zoo.lists[0]));
    fclose(in);
    EXPECT_EQ(sorvane_zoo_name(3, 1), "3_1");
    EXPECT_EQ(sorvane_zoo_name(5, 2), "4_1");
    EXPECT_EQ(sorvane_zoo_name(7, 3), "");
    // Lookup searches the selected list alone: 3/1 is still in list 0, but list 1 has not been
    // read.
    fraction_zoo.current = 1;
    EXPECT_EQ(sorvane_zoo_name(3, 1), "");
    fraction_zoo = saved;
}

TEST(SorvaneZoo, GuiprefLinesOnlyForChangedSettingsAndReadBack) {
    const FractionZoo saved = fraction_zoo;
    const int32_t names = reaction_paths.name_mode, graph = reaction_paths.graph_mode;
    EXPECT_EQ(sorvane_preference_lines(), "");
    fraction_zoo.zoo_size = 7;
    fraction_zoo.tube_cyl_rad = 0.5;
    reaction_paths.graph_mode = 2;
    const std::string lines = sorvane_preference_lines();
    // One changed value brings out its whole line: tube_cyl_rad 0.5 is written together with the
    // untouched 0.35.
    EXPECT_EQ(lines,
              "guipref Sorvane zoo 7 1\nguipref Sorvane tube 0.350000 0.500000\nguipref Sorvane 3drpath 2\n");
    fraction_zoo = FractionZoo();
    // Moved off 2, so that the 2 expected below can only come from the applied preference.
    reaction_paths.graph_mode = 1;
    // Keywords match in either case and when shortened, as ZOO, t and 3DR show; an unknown one
    // returns false. The integers serve zoo and 3drpath, the doubles tube.
    EXPECT_TRUE(sorvane_apply_preference("ZOO", 7, 2, 0, 0));
    EXPECT_TRUE(sorvane_apply_preference("t", 0, 0, 0.3, 0.6));
    EXPECT_TRUE(sorvane_apply_preference("3DR", 2, 0, 0, 0));
    EXPECT_FALSE(sorvane_apply_preference("colour", 1, 1, 1, 1));
    EXPECT_EQ(fraction_zoo.zoo_size, 7);
    EXPECT_EQ(reaction_paths.name_mode, 2);
    EXPECT_DOUBLE_EQ(fraction_zoo.tube_cyl_rad, 0.6);
    EXPECT_EQ(reaction_paths.graph_mode, 2);
    fraction_zoo = saved;
    reaction_paths.name_mode = names;
    reaction_paths.graph_mode = graph;
}

}  // namespace
