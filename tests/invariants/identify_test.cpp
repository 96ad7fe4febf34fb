// `id` against facts that do not come from its table: the published
// chirality of the knots whose HOMFLY-PT polynomial is their mirror
// image's, the polynomials of a catalogue link with a component reversed
// (computed here from the diagram), and the two-bridge links of the
// fraction zoo ConwayFractionsLinks.txt, built by the tangle calculator.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "core/home.h"
#include "invariants/catalogue.h"
#include "invariants/crossing_table.h"
#include "invariants/homfly_engine.h"
#include "invariants/link_diagram.h"
#include "tests/invariants/knot_diagrams.h"
#include "tests/shown_output.h"

namespace {

class Identify : public diagrams::QuietKnotTest {
protected:
    void SetUp() override {
        static const bool home = [] {
            find_Yarnwork_home();
            return true;
        }();
        (void)home;
        diagrams::QuietKnotTest::SetUp();
    }
};

HomflyPolynomial live_homfly() {
    compute_crossings();
    const LinkDiagram d = diagram_from_crossing_table();
    free_crossings();
    HomflyPolynomial p;
    std::string error;
    EXPECT_TRUE(homfly_polynomial(d, HomflyForm::VZ, p, error)) << error;
    return p;
}

// The names of the answer "identified as A or B or C", or none.
std::vector<std::string> named(const std::string& answer) {
    const std::string head = "identified as ";
    std::vector<std::string> names;
    if (answer.compare(0, head.size(), head) != 0 || answer.back() != '\n') return names;
    const std::string list = answer.substr(head.size(), answer.size() - head.size() - 1);
    for (size_t start = 0;;) {
        const size_t end = list.find(" or ", start);
        names.push_back(list.substr(start, end - start));
        if (end == std::string::npos) return names;
        start = end + 4;
    }
}

bool has(const std::vector<std::string>& names, const std::string& name) {
    return std::find(names.begin(), names.end(), name) != names.end();
}

std::string reversed_note(const std::vector<int>& components) {
    std::string text = components.size() == 1 ? " (component " : " (components ";
    for (size_t k = 0; k < components.size(); ++k) {
        if (k > 0) text += k + 1 == components.size() ? " and " : ", ";
        text += std::to_string(components[k]);
    }
    return text + " reversed)";
}

// The polynomial of a chiral entry is here its mirror image's, so only
// both names are true; an amphichiral one is its own mirror image and keeps
// its one name. The chirality of the knots is that of the knot tables; the
// links 8.3.2 and 8.3.7 are chiral because the polynomials of their
// orientations are not those of their mirror images' (checked below), and
// the Borromean rings 6.3.2 are amphichiral.
TEST_F(Identify, an_entry_whose_polynomial_is_its_mirror_images_is_named_both_ways_when_chiral) {
    const struct {
        const char* entry;
        int reversed;   // component reversed before asking, -1 for none
        bool chiral;
        const char* answer;
    } cases[] = {
        {"9.42", -1, true, "identified as 9.42 or 9.42*\n"},
        {"10.48", -1, true, "identified as 10.48 or 10.48*\n"},
        {"10.71", -1, true, "identified as 10.71 or 10.71*\n"},
        {"10.91", -1, true, "identified as 10.91 or 10.91*\n"},
        {"10.104", -1, true, "identified as 10.104 or 10.104*\n"},
        {"10.125", -1, true, "identified as 10.125 or 10.125*\n"},
        {"8.17", -1, false, "identified as 8.17\n"},
        {"8.3.2", 2, true, "identified as 8.3.2 (component 2 reversed) or 8.3.2* (component 2 reversed)\n"},
        {"8.3.7", 1, true, "identified as 8.3.7 (component 1 reversed) or 8.3.7* (component 1 reversed)\n"},
        {"6.3.2", 1, false, "identified as 6.3.2\n"},
    };
    for (const auto& c : cases) {
        run_line(std::string("load ") + c.entry);
        if (c.reversed >= 0) run_line("revbeads " + std::to_string(c.reversed));
        const HomflyPolynomial p = live_homfly();
        ASSERT_EQ(p, homfly_mirror_vz(p)) << c.entry;
        EXPECT_EQ(run_line("id"), c.answer) << c.entry;
        run_line("reflect z");
        EXPECT_EQ(run_line("id"), c.answer) << c.entry << " mirrored";
    }
    // Reversing component 0 gives the orientation of reversing the other two.
    for (const char* link : {"8.3.2", "8.3.7"}) {
        std::multiset<std::string> own, mirrored;
        for (int reversed = 0; reversed < 4; ++reversed) {
            run_line(std::string("load ") + link);
            if (reversed & 1) run_line("revbeads 1");
            if (reversed & 2) run_line("revbeads 2");
            const HomflyPolynomial p = live_homfly();
            own.insert(homfly_text(p, HomflyForm::VZ));
            mirrored.insert(homfly_text(homfly_mirror_vz(p), HomflyForm::VZ));
        }
        EXPECT_NE(own, mirrored) << link;
    }
}

// A catalogue link with one component reversed is the entry in another
// orientation. Where its polynomial is the file's (or the file's mirror
// image's) it is named as the file is; otherwise with the components that
// run against the file, up to reversing them all (component 0 is never
// named).
TEST_F(Identify, every_catalogue_link_with_a_component_reversed_is_named) {
    int links = 0, noted = 0;
    for (int index = 1; index <= kCatalogueSize; ++index) {
        CatalogueIndex entry;
        ASSERT_TRUE(catalogue_index(index, entry));
        if (entry.components < 2) continue;
        std::string name;
        catalogue_name(index, nullptr, nullptr, nullptr, &name);
        ++links;
        for (int reversed = 0; reversed < entry.components; ++reversed) {
            run_line("knot number " + std::to_string(index));
            const HomflyPolynomial file = live_homfly();
            run_line("revbeads " + std::to_string(reversed));
            const HomflyPolynomial p = live_homfly();
            const std::vector<std::string> names = named(run_line("id"));
            std::string expected;
            if (p == file) {
                expected = name;
            } else if (p == homfly_mirror_vz(file)) {
                expected = name + "*";
            } else {
                std::vector<int> against;
                for (int c = 1; c < entry.components; ++c)
                    if (reversed == 0 || c == reversed) against.push_back(c);
                expected = name + reversed_note(against);
                ++noted;
            }
            EXPECT_TRUE(has(names, expected)) << name << " with component " << reversed << " reversed: "
                                              << testing::PrintToString(names) << ", not " << expected;
        }
    }
    EXPECT_EQ(links, 134);
    EXPECT_GT(noted, 0);
}

// The tangle calculator's N(p/q) for every two-bridge link of the fraction
// zoo is the entry the zoo names, with its "*", in whatever orientation the
// calculator draws it; the torus links T(2, 6) and T(3, 3) are 6.2.1 and
// 6.3.3 of either chirality.
TEST_F(Identify, links_the_program_builds_are_named_in_any_orientation) {
    struct Case {
        std::string command, entry;
        bool either_chirality;
    };
    std::ifstream zoo(std::string(YW_SOURCE_HOME) + "/basic/ConwayFractionsLinks.txt");
    int count = 0;
    ASSERT_TRUE(zoo >> count);
    std::vector<Case> cases;
    std::string entry, p, q;
    while (zoo >> entry >> p >> q) cases.push_back({"tangle (" + p + "/" + q + ")", entry, false});
    ASSERT_EQ(static_cast<int>(cases.size()), count);
    cases.push_back({"torus 2 6", "6.2.1", true});
    cases.push_back({"torus 3 3", "6.3.3", true});
    for (const Case& c : cases) {
        run_line(c.command);
        const std::string answer = run_line("id");
        bool found = false;
        for (const std::string& n : named(answer)) {
            const std::string bare = n.substr(0, n.find(' '));
            found = found || bare == c.entry || (c.either_chirality && bare == c.entry + "*");
        }
        EXPECT_TRUE(found) << c.command << " is " << c.entry << ": " << answer;
    }
}

}  // namespace
