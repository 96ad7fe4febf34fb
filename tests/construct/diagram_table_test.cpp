// Every knot and link of the public DT-code table, built by `diagram`
// through the diagram engine the build makes, read back with the crossing
// codes, and checked against facts that do not come from the engine.
#include <gtest/gtest.h>

#include <dirent.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "construct/diagram.h"
#include "construct_fixture.h"
#include "core/files.h"
#include "core/home.h"
#include "dynamics/movers.h"
#include "invariants/dt_code.h"
#include "invariants/knot_tools.h"
#include "knot_truths.h"
#include "model/load.h"

namespace {

struct TableRow {
    std::string catalogue_name;
    std::string name;
    int crossings = 0, components = 0;
    std::string numeric;   // "4 6 2" or "(8 10 2) (6 4)"
};

const char* kTable = YW_TESTS_DIR "/../home/basic/knot-table-dt.csv";

std::vector<TableRow> read_table() {
    std::vector<TableRow> rows;
    std::ifstream in(kTable);
    std::string line;
    std::getline(in, line);   // the column names
    while (std::getline(in, line)) {
        std::vector<std::string> fields;
        std::stringstream ss(line);
        for (std::string f; std::getline(ss, f, ',');) fields.push_back(f);
        if (fields.size() != 6) continue;
        rows.push_back({fields[0], fields[1], std::stoi(fields[2]), std::stoi(fields[3]), fields[5]});
    }
    return rows;
}

// A code as groups of entries: from the table's numeric column ("4 6 2",
// "(8 10 2) (6 4)") or from what `dowker` prints ("8 10 2 |6 4 ").
std::vector<std::vector<int>> groups_of(const std::string& text) {
    std::vector<std::vector<int>> groups(1);
    const bool parenthesised = text.find('(') != std::string::npos;
    std::string number;
    auto flush = [&] {
        if (!number.empty()) groups.back().push_back(std::stoi(number));
        number.clear();
    };
    for (char c : text) {
        if (c == '-' || (c >= '0' && c <= '9')) {
            number += c;
            continue;
        }
        flush();
        if (c == '|' || (parenthesised && c == ')')) groups.emplace_back();
    }
    flush();
    if (groups.back().empty() && groups.size() > 1) groups.pop_back();
    return groups;
}

std::string negated(const std::string& numeric) {
    std::string out;
    for (size_t i = 0; i < numeric.size(); ++i) {
        const char c = numeric[i];
        if (c == '-') continue;
        const bool starts = c >= '0' && c <= '9' && (i == 0 || !(numeric[i - 1] >= '0' && numeric[i - 1] <= '9'));
        if (starts && (i == 0 || numeric[i - 1] != '-')) out += '-';
        out += c;
    }
    return out;
}

struct Readback {
    std::vector<std::vector<int>> code;
    int writhe = 0;
    bool safe = false;
};

// Builds the code with `diagram` and reads the knot back.
Readback build(const std::string& numeric) {
    run("diagram " + numeric);
    Readback r;
    std::string code, summary;
    dt_code_string(&code, &summary);
    r.code = groups_of(code);
    const size_t at = summary.find("writhe ");
    if (at != std::string::npos) r.writhe = std::atoi(summary.c_str() + at + 7);
    r.safe = is_safe_position() != 0;
    return r;
}

// Linking numbers from the projected crossings of the bead polygons.
int linking(int a, int b) {
    return sum(projection_crossings(component_points(a), component_points(b), false)) / 2;
}

class DiagramTable : public ConstructTest, public ::testing::WithParamInterface<int> {
protected:
    void SetUp() override {
        ConstructTest::SetUp();
        run("verbose = 0");
        static bool paths = false;
        if (!paths) {
            // The engine is the one this build made, found as a program run
            // from its build tree finds it.
            find_scratch_dir();
            add_search_path(YW_HELPER_DIR, 'x');
            paths = true;
        }
    }
};

constexpr int kChunks = 16;
constexpr int kAnyWrithe = 1000;

}  // namespace

TEST_P(DiagramTable, every_row_reads_back_its_code_and_is_safe_and_mirrors_negate_the_writhe) {
    const std::vector<TableRow> rows = read_table();
    ASSERT_EQ(rows.size(), 379u) << "reading " << kTable;
    for (size_t i = GetParam(); i < rows.size(); i += kChunks) {
        const TableRow& row = rows[i];
        const Readback built = build(row.numeric);
        ASSERT_EQ(arena.component_count, row.components) << row.name;
        EXPECT_EQ(built.code, groups_of(row.numeric)) << row.name;
        EXPECT_TRUE(built.safe) << row.name;
        std::vector<int> links;
        for (int a = 0; a < row.components; ++a)
            for (int b = a + 1; b < row.components; ++b) links.push_back(linking(a, b));
        // The determinant of the program against the colouring matrix of the
        // polygon; the catalogue file of the row, relaxed from such a
        // diagram, keeps the polynomial and the determinant.
        std::string homfly, det;
        EXPECT_EQ(shown([&] { live_knot_homfly(HomflyForm::VZ, homfly); }), "") << row.name;
        if (row.components == 1) {
            shown([&] { live_knot_determinant(det); });
            EXPECT_EQ(det, std::to_string(truths::determinant(component_points(0)))) << row.name;
        }
        const std::string file = std::string(YW_SOURCE_HOME) + "/basic/" + row.catalogue_name;
        ASSERT_EQ(shown([&] { load_knot_file(file.c_str(), "", 1); }), "") << file;
        std::string kept_homfly, kept_det;
        shown([&] { live_knot_homfly(HomflyForm::VZ, kept_homfly); });
        EXPECT_EQ(kept_homfly, homfly) << row.name;
        if (row.components == 1) {
            shown([&] { live_knot_determinant(kept_det); });
            EXPECT_EQ(kept_det, det) << row.name;
        }
        // Negating every entry gives the mirror image: the same drawing with
        // every crossing changed, so every third row is enough.
        if (i % 3 != 0) continue;
        const Readback mirror = build(negated(row.numeric));
        EXPECT_EQ(mirror.code, groups_of(negated(row.numeric))) << row.name;
        EXPECT_EQ(mirror.writhe, -built.writhe) << row.name;
        EXPECT_TRUE(mirror.safe) << row.name;
        size_t k = 0;
        for (int a = 0; a < row.components; ++a)
            for (int b = a + 1; b < row.components; ++b, ++k)
                EXPECT_EQ(linking(a, b), -links[k]) << row.name;
    }
}

INSTANTIATE_TEST_SUITE_P(Chunks, DiagramTable, ::testing::Range(0, kChunks));

class DiagramKnots : public DiagramTable {};

TEST_F(DiagramKnots, the_orientation_rule_fixes_each_knot_and_the_classic_links_link_as_they_should) {
    struct Case {
        const char* code;
        int writhe;                 // kAnyWrithe: not checked
        std::vector<int> linking;   // for each pair of components in order
    };
    const Case cases[] = {
        {"4 6 2", 3, {}},                         // the trefoil, positive by the rule
        {"-4 -6 -2", -3, {}},                     // its mirror image
        {"4 6 8 2", 0, {}},                       // the figure-eight knot is amphichiral
        {"(4) (2)", 2, {1}},                      // the Hopf link: both crossings as crossing 1
        {"(-4) (-2)", -2, {-1}},
        {"(8 10 2) (6 4)", kAnyWrithe, {0}},      // the Whitehead link
        {"(6 8) (10 12) (2 4)", 0, {0, 0, 0}},   // the Borromean rings
    };
    for (const Case& c : cases) {
        const Readback r = build(c.code);
        if (c.writhe != kAnyWrithe) {
            EXPECT_EQ(r.writhe, c.writhe) << c.code;
        }
        EXPECT_TRUE(r.safe) << c.code;
        size_t k = 0;
        for (int a = 0; a < arena.component_count; ++a)
            for (int b = a + 1; b < arena.component_count; ++b, ++k) {
                ASSERT_LT(k, c.linking.size()) << c.code;
                EXPECT_EQ(linking(a, b), c.linking[k]) << c.code;
            }
        EXPECT_EQ(k, c.linking.size()) << c.code;
    }
}

namespace {

// The installed catalogue's links: the files "C.N.K" with crossings.
std::vector<std::string> catalogue_links() {
    std::vector<std::string> names;
    DIR* dir = opendir((std::string(YW_SOURCE_HOME) + "/basic").c_str());
    if (!dir) return names;
    for (dirent* e; (e = readdir(dir));) {
        const std::string name = e->d_name;
        int c = 0, n = 0, k = 0, used = 0;
        if (std::sscanf(name.c_str(), "%d.%d.%d%n", &c, &n, &k, &used) == 3 &&
            used == static_cast<int>(name.size()) && c > 0)
            names.push_back(name);
    }
    closedir(dir);
    std::sort(names.begin(), names.end());
    return names;
}

std::string vz_homfly() {
    std::string text;
    shown([&] { live_knot_homfly(HomflyForm::VZ, text); });
    return text;
}

}  // namespace

TEST_F(DiagramKnots, every_catalogue_links_printed_code_reads_back_as_the_link_or_is_refused_with_a_reason) {
    const std::vector<std::string> links = catalogue_links();
    ASSERT_EQ(links.size(), 130u);
    int read = 0, refused = 0;
    for (const std::string& name : links) {
        const std::string file = std::string(YW_SOURCE_HOME) + "/basic/" + name;
        ASSERT_EQ(shown([&] { load_knot_file(file.c_str(), "", 1); }), "") << name;
        const int components = arena.component_count;
        std::vector<int> links_of;
        for (int a = 0; a < components; ++a)
            for (int b = a + 1; b < components; ++b) links_of.push_back(std::abs(linking(a, b)));
        const std::string homfly = vz_homfly();
        run("reflect z");
        const std::string mirror_homfly = vz_homfly();
        run("reflect z");
        // The labelling as the entry points see it, which keep every entry.
        std::string labels;
        dt_code_string(&labels, nullptr);
        int odd = 0;
        for (const auto& group : groups_of(labels))
            for (int entry : group) odd += entry % 2 != 0;
        const std::string printed = run("dowker");
        if (odd > 0) {
            // Each crossing of two odd labels is named twice, and as many
            // crossings of two even labels are left out.
            EXPECT_EQ(printed, " *** no DT code: it would leave out the link's crossings of two even labels (" +
                                   std::to_string(odd / 2) +
                                   " of them) and so not determine the link; `gauss' gives a code that does\n")
                << name;
            ++refused;
            continue;
        }
        ASSERT_EQ(printed, labels + "\n") << name;
        ++read;
        const std::string built = run("diagram " + printed.substr(0, printed.size() - 1));
        ASSERT_EQ(arena.component_count, components) << name << ": " << built;
        // A DT code fixes a link up to its mirror image.
        const std::string again = vz_homfly();
        EXPECT_TRUE(again == homfly || again == mirror_homfly) << name << ": " << again << " for " << homfly;
        size_t k = 0;
        for (int a = 0; a < components; ++a)
            for (int b = a + 1; b < components; ++b, ++k) EXPECT_EQ(std::abs(linking(a, b)), links_of[k]) << name;
        std::string code;
        dt_code_string(&code, nullptr);
        EXPECT_EQ(groups_of(code), groups_of(labels)) << name;
    }
    EXPECT_EQ(read, 74);
    EXPECT_EQ(refused, 56);
}
