// The installed fraction zoos: each reads through the zoo reader with the
// count its first line gives, names catalogue files, and every entry's
// calculator-built N(p/q) is a knot (or a two-component link) of
// determinant |p|, computed independently of the program's invariants.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <set>
#include <string>

#include "core/interpreter.h"
#include "model/arena.h"
#include "tangles/sorvane_zoo.h"
#include "tangles/tangle_calc.h"
#include "tests/mutations.h"
#include "tests/shown_output.h"
#include "tests/tangles/link_determinant.h"
#include "tests/tangles/tangle_fixture.h"

namespace {

const std::string kBasic = std::string(YW_TESTS_DIR) + "/../home/basic/";

int lines_in(const std::string& file) {
    std::ifstream in(file);
    int n = 0;
    for (std::string line; std::getline(in, line);) n += !line.empty();
    return n;
}

TEST(ConwayFractions, BothZoosReadWithTheirCountsAndCloseToTheirDeterminants) {
    fresh_tangle_state();
    const FractionZoo saved = fraction_zoo;
    const struct {
        int list;
        const char* file;
        int components;
        int count;
    } zoos[] = {{0, "ConwayFractions.txt", 1, 180}, {1, "ConwayFractionsLinks.txt", 2, 55}};
    for (const auto& z : zoos) {
        fraction_zoo.lists[z.list] = FractionZooList();
        int32_t count = 0;
        const std::string out = shown([&] { count = sorvane_zoo_read(z.list); });
        EXPECT_EQ(out, "") << z.file;
        EXPECT_EQ(count, z.count) << z.file;
        EXPECT_EQ(lines_in(kBasic + z.file), count + 1) << z.file;
        const FractionZooList& list = fraction_zoo.lists[z.list];
        ASSERT_EQ(static_cast<int>(list.entries.size()), count) << z.file;
        for (const ZooFraction& f : list.entries) {
            const std::string what = std::string(z.file) + ": " + f.display_name;
            EXPECT_TRUE(std::ifstream(kBasic + f.name).good()) << what << " names no catalogue file";
            shown([&] {
                tcalc_run_rational(f.p, f.q);
                tcalc_step('N');
            });
            EXPECT_EQ(arena.component_count, z.components) << what;
            EXPECT_EQ(link_det::of_arena(), std::abs(f.p)) << what;
        }
    }
    fraction_zoo = saved;
}

// A link's polynomial depends on its components' orientations: each link
// entry's N(p/q) has the catalogue file's polynomials (mirrored for a '*'
// entry) in both orientations of its second component, not just in one.
TEST(ConwayFractions, EveryLinkEntryHasItsCatalogueLinksPolynomialsInBothOrientations) {
    fresh_tangle_state();
    const FractionZoo saved = fraction_zoo;
    fraction_zoo.lists[1] = FractionZooList();
    shown([] { sorvane_zoo_read(1); });
    auto polynomials = [] {
        std::set<std::string> both;
        both.insert(shown([] { execute_line(std::string("homfly")); }));
        shown([] { execute_line(std::string("revbeads 1")); });
        both.insert(shown([] { execute_line(std::string("homfly")); }));
        return both;
    };
    ASSERT_FALSE(fraction_zoo.lists[1].entries.empty());
    for (const ZooFraction& f : fraction_zoo.lists[1].entries) {
        shown([&] {
            tcalc_run_rational(f.p, f.q);
            tcalc_step('N');
        });
        const std::set<std::string> built = polynomials();
        shown([&] {
            execute_line("load " + kBasic + f.name);
            if (f.marked) execute_line(std::string("scale 1 1 -1"));
        });
        EXPECT_EQ(built, polynomials()) << f.display_name << " " << f.p << "/" << f.q;
    }
    fraction_zoo = saved;
}

// Damaged zoo files are read or refused, never with a fault; each entry
// read is a fraction the calculator can be handed.
TEST(ConwayFractions, DamagedZooFilesAreReadOrRefusedWithoutAFault) {
    std::ifstream in(kBasic + "ConwayFractions.txt");
    std::string seed;
    for (std::string line; std::getline(in, line) && seed.size() < 200;) seed += line + "\n";
    seed.replace(0, seed.find('\n'), "12");   // the count of the lines kept
    for (const std::string& bytes : mutations::of(seed, 300)) {
        FILE* f = tmpfile();
        ASSERT_NE(f, nullptr);
        fwrite(bytes.data(), 1, bytes.size(), f);
        rewind(f);
        FractionZooList list;
        shown([&] { sorvane_zoo_parse(f, &list); });
        fclose(f);
        for (const ZooFraction& z : list.entries) EXPECT_FALSE(z.display_name.empty());
    }
}

}  // namespace
