// The Reidemeister reduction against truths that do not come from it: the
// HOMFLY-PT polynomial of the diagram as it stands (the library's search
// on every crossing, kinks and all), the catalogue's polynomial of the knot
// a diagram reduces to, the split-union rule for components left without
// crossings, and the planarity of every diagram the moves leave.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "invariants/crossing_table.h"
#include "invariants/diagram_reduction.h"
#include "invariants/homfly_engine.h"
#include "invariants/knot_tools.h"
#include "invariants/link_diagram.h"
#include "model/load.h"
#include "tests/invariants/knot_diagrams.h"
#include "tests/shown_output.h"

namespace {

using diagrams::braid_closure;
using diagrams::live_diagram;

class DiagramReduction : public diagrams::QuietKnotTest {};

// The polynomial through the whole engine (the reduced diagram).
HomflyPolynomial homfly_of(const LinkDiagram& d) {
    HomflyPolynomial p;
    std::string error;
    EXPECT_TRUE(homfly_polynomial(d, HomflyForm::VZ, p, error)) << error;
    return p;
}

// The library's polynomial of the diagram as it stands.
HomflyPolynomial unreduced_homfly_of(const LinkDiagram& d) {
    HomflyPolynomial lm;
    std::string error;
    EXPECT_TRUE(homfly_lm(d, lm, error)) << error;
    return homfly_from_lm(lm, HomflyForm::VZ);
}

bool parts_are_planar(const LinkDiagram& d) {
    for (const LinkDiagram& part : connected_parts(d))
        if (!diagram_is_planar(part)) return false;
    return true;
}

int components_without_crossings(const LinkDiagram& d) {
    return static_cast<int>(std::count_if(d.components.begin(), d.components.end(),
                                          [](const auto& c) { return c.empty(); }));
}

HomflyPolynomial catalogue_homfly(const std::string& name) {
    const std::string path = std::string(YW_SOURCE_HOME) + "/basic/" + name;
    EXPECT_EQ(load_knot_file(path.c_str(), "", 1), 1) << name;
    return unreduced_homfly_of(live_diagram());
}

// The split union with a round unknot: times (v^-1 - v) / z.
HomflyPolynomial with_unknot_apart(const HomflyPolynomial& p) {
    HomflyPolynomial out;
    for (const auto& [e, c] : p.terms)
        for (const auto& [f, d] : std::vector<std::pair<std::pair<int, int>, int64_t>>{{{-1, -1}, 1}, {{1, -1}, -1}}) {
            int64_t& sum = out.terms[{e.first + f.first, e.second + f.second}];
            sum += c * d;
            if (sum == 0) out.terms.erase({e.first + f.first, e.second + f.second});
        }
    return out;
}

// One component's passages ("ID 1" over, "ID -1" under), then the signs.
LinkDiagram knot_code(const std::string& passages, const std::string& signs) {
    std::istringstream in(passages);
    int count = 0;
    for (std::string w; in >> w;) ++count;
    LinkDiagram d;
    std::string error;
    EXPECT_TRUE(parse_crossing_data("1\n" + std::to_string(count / 2) + "\n" + passages + "\n" + signs, d, error))
        << error;
    return d;
}

// A closed random walk of n Gaussian steps less their mean.
std::vector<TestComponent> random_walk(int n, unsigned seed) {
    std::mt19937 rng(seed);
    std::normal_distribution<double> g(0, 1);
    std::vector<Point3> steps(n);
    Point3 mean = {0, 0, 0};
    for (Point3& s : steps)
        for (int k = 0; k < 3; ++k) mean[k] += s[k] = g(rng);
    TestComponent c{{}, true};
    Point3 at = {0, 0, 0};
    for (const Point3& s : steps) {
        c.points.push_back(at);
        for (int k = 0; k < 3; ++k) at[k] += s[k] - mean[k] / n;
    }
    return {c};
}

// The inverse moves, for scrambling diagrams. Passages go in before
// position `at` of a component (at the end for its size).
void insert_passages(LinkDiagram& d, int component, size_t at, const std::vector<DiagramPassage>& passages) {
    auto& c = d.components[component];
    c.insert(c.begin() + static_cast<long>(std::min(at, c.size())), passages.begin(), passages.end());
}

// A kink: a new crossing passed twice in a row; each of the four ways is
// a loop to one side or the other.
void add_kink(LinkDiagram& d, std::mt19937& rng) {
    const int c = static_cast<int>(rng() % d.components.size());
    const int x = d.crossing_count();
    const bool over_first = rng() % 2;
    insert_passages(d, c, rng() % (d.components[c].size() + 1), {{x, over_first}, {x, !over_first}});
    d.signs.push_back(rng() % 2 ? 1 : -1);
}

// A bigon: one edge pushed over another. Which of the four ways to pass the
// second edge is a diagram depends on the face they share; only a planar
// result is kept (a planar code with that bigon is the same link, as the
// bigon can go again), and false when the edges share no face.
bool add_bigon(LinkDiagram& d, std::mt19937& rng) {
    const int c1 = static_cast<int>(rng() % d.components.size()), c2 = static_cast<int>(rng() % d.components.size());
    const size_t at1 = rng() % (d.components[c1].size() + 1), at2 = rng() % (d.components[c2].size() + 1);
    if (c1 == c2 && (at1 == at2 || d.components[c1].empty())) return false;
    const int x = d.crossing_count(), y = x + 1;
    const int first_way = static_cast<int>(rng() % 4);
    for (int k = 0; k < 4; ++k) {
        const int way = (first_way + k) % 4;
        LinkDiagram tried = d;
        // The later position first, so that the earlier one still counts.
        std::vector<DiagramPassage> over = {{x, true}, {y, true}};
        std::vector<DiagramPassage> under = way % 2 ? std::vector<DiagramPassage>{{y, false}, {x, false}}
                                                    : std::vector<DiagramPassage>{{x, false}, {y, false}};
        if (c1 == c2 && at2 < at1) {
            insert_passages(tried, c1, at1, over);
            insert_passages(tried, c2, at2, under);
        } else {
            insert_passages(tried, c2, at2, under);
            insert_passages(tried, c1, at1, over);
        }
        const int sign = way / 2 ? 1 : -1;
        tried.signs.push_back(sign);
        tried.signs.push_back(-sign);
        if (parts_are_planar(tried)) {
            d = tried;
            return true;
        }
    }
    return false;
}

void expect_reduced_the_same(const LinkDiagram& d, const std::string& label, bool unreduced_too = true) {
    const LinkDiagram r = reduced_diagram(d);
    EXPECT_TRUE(parts_are_planar(r)) << label;
    EXPECT_LE(r.crossing_count(), d.crossing_count()) << label;
    EXPECT_EQ(r.components.size(), d.components.size()) << label;
    if (unreduced_too) {
        EXPECT_EQ(homfly_of(d), unreduced_homfly_of(d)) << label;
    }
}

}  // namespace

TEST_F(DiagramReduction, the_polynomial_of_every_diagram_in_the_table_is_that_of_the_diagram_as_it_stands) {
    struct Case {
        const char* name;
        LinkDiagram diagram;
        int crossings_left;   // -1: not asserted
    };
    std::vector<Case> cases;
    auto drawn = [&](const char* name, const std::vector<TestComponent>& link, int left) {
        set_arena(link);
        cases.push_back({name, live_diagram(), left});
    };
    drawn("trefoil", diagrams::trefoil(), 3);
    drawn("figure-eight", braid_closure(3, {1, -2, 1, -2}), 4);
    drawn("Hopf link", diagrams::hopf_link(), 2);
    drawn("Whitehead link", diagrams::whitehead_link(), 5);
    drawn("Borromean rings", diagrams::borromean_rings(), 6);
    drawn("T(3,4)", braid_closure(3, {1, 2, 1, 2, 1, 2, 1, 2}), 8);
    // Braids with a cancelling pair or a stabilisation: a bigon and a kink
    // of the closure go, and the third moves find what the braid relation
    // hides.
    drawn("trefoil, s1 s2 s2^-1 s1 s1 s2", braid_closure(3, {1, 2, -2, 1, 1, 2}), 3);
    drawn("trefoil, stabilised", braid_closure(3, {1, 1, 1, 2}), 3);
    drawn("unlink, s1 s2 s1 s2^-1 s1^-1 s2^-1", braid_closure(3, {1, 2, 1, -2, -1, -2}), 0);
    for (const char* name : {"3.1", "5.2", "7.4", "8.19", "10.124", "2.2.1", "0.2.1", "6.3.2", "7.2.5", "8.4.1"}) {
        const std::string path = std::string(YW_SOURCE_HOME) + "/basic/" + name;
        ASSERT_EQ(load_knot_file(path.c_str(), "", 1), 1) << name;
        cases.push_back({name, live_diagram(), -1});
    }
    // The trefoil with a bigon of crossings 3 and 4 in the bigon between 0
    // and 1, and with a kink (crossing 3) after its first passage.
    cases.push_back({"trefoil with a bigon",
                     knot_code("0 1 3 1 4 1 1 -1 2 1 0 -1 3 -1 4 -1 1 1 2 -1", "0 1 1 1 2 1 3 -1 4 1"), 3});
    cases.push_back({"trefoil with a kink", knot_code("0 1 3 1 3 -1 1 -1 2 1 0 -1 1 1 2 -1", "0 1 1 1 2 1 3 -1"), 3});
    for (unsigned seed : {3u, 17u, 29u, 41u})
        for (int n : {60, 120}) {
            set_arena(random_walk(n, seed));
            cases.push_back({"random walk", live_diagram(), -1});
        }
    for (const Case& c : cases) {
        expect_reduced_the_same(c.diagram, c.name);
        if (c.crossings_left >= 0) {
            EXPECT_EQ(reduced_diagram(c.diagram).crossing_count(), c.crossings_left) << c.name;
        }
    }
}

// The (3, 4) torus knot drawn by a random polygon: the 134 crossings along
// z hold the library's search past its gigabyte, the moves leave 8.
TEST_F(DiagramReduction, a_random_polygon_that_reduces_to_the_3_4_torus_knot_gets_its_polynomial) {
    const HomflyPolynomial torus = catalogue_homfly("8.19");
    run_line("seed 3000; random uniform 33");
    const LinkDiagram d = live_diagram();
    ASSERT_EQ(d.crossing_count(), 134);
    const LinkDiagram r = reduced_diagram(d);
    EXPECT_EQ(r.crossing_count(), 8);
    EXPECT_TRUE(parts_are_planar(r));
    EXPECT_EQ(unreduced_homfly_of(r), homfly_mirror_vz(torus));
    // The commands that show the diagram show it as the table has it.
    const std::string before = run_line("crossing") + run_line("dowker") + run_line("gauss");
    std::string text;
    EXPECT_EQ(shown([&] { EXPECT_TRUE(live_knot_homfly(HomflyForm::VZ, text)); }), "");
    EXPECT_EQ(text, homfly_text(homfly_mirror_vz(torus), HomflyForm::VZ));
    EXPECT_EQ(run_line("crossing") + run_line("dowker") + run_line("gauss"), before);
    EXPECT_EQ(std::count(before.begin(), before.end(), '\n'), 134 + 2);
}

// Kinks and bigons put into small diagrams at random: the polynomial stays,
// both on the scrambled diagram as it stands (so no kink moves the
// library's normalisation with the writhe) and on its reduction, and kinks
// alone all go again.
TEST_F(DiagramReduction, random_moves_added_to_small_diagrams_leave_the_polynomial) {
    set_arena(diagrams::trefoil());
    const LinkDiagram trefoil = live_diagram();
    set_arena(braid_closure(3, {1, -2, 1, -2}));
    const LinkDiagram figure_eight = live_diagram();
    set_arena(diagrams::hopf_link());
    const LinkDiagram hopf = live_diagram();
    LinkDiagram unknot, unlink;
    unknot.components.resize(1);
    unlink.components.resize(2);
    int bigons = 0;
    for (const LinkDiagram* base : std::vector<const LinkDiagram*>{&trefoil, &figure_eight, &hopf, &unknot, &unlink}) {
        const HomflyPolynomial expected = unreduced_homfly_of(*base);
        for (unsigned seed = 1; seed <= 12; ++seed) {
            std::mt19937 rng(seed);
            LinkDiagram kinked = *base;
            for (int k = 0; k < 4; ++k) add_kink(kinked, rng);
            ASSERT_TRUE(parts_are_planar(kinked));
            EXPECT_EQ(reduced_diagram(kinked).crossing_count(), base->crossing_count()) << seed;
            LinkDiagram d = *base;
            const int moves = 3 + static_cast<int>(seed % 6);
            for (int k = 0; k < moves; ++k) {
                if (rng() % 3 == 0 || d.crossing_count() == 0) add_kink(d, rng);
                else bigons += add_bigon(d, rng);
            }
            ASSERT_TRUE(parts_are_planar(d)) << seed;
            EXPECT_EQ(unreduced_homfly_of(kinked), expected) << seed;
            EXPECT_EQ(unreduced_homfly_of(d), expected) << seed;
            EXPECT_EQ(homfly_of(d), expected) << seed;
            EXPECT_TRUE(parts_are_planar(reduced_diagram(d))) << seed;
        }
    }
    EXPECT_GT(bigons, 60);
}

// A component whose crossings all go is a round circle apart from the rest:
// the polynomial takes the split-union factor for it.
TEST_F(DiagramReduction, components_left_without_crossings_are_unknots_apart) {
    set_arena(diagrams::trefoil());
    const LinkDiagram trefoil = live_diagram();
    set_arena(diagrams::hopf_link());
    const LinkDiagram hopf = live_diagram();
    struct Case {
        const char* name;
        LinkDiagram base;   // and one more round component
        bool kink;          // a kink on the new one, else a bigon with the rest
        int empty;          // components left without crossings
    };
    LinkDiagram unknot;
    unknot.components.resize(1);
    const Case cases[] = {
        {"a circle over another", unknot, false, 2},
        {"a circle over the Hopf link", hopf, false, 1},
        {"a figure-eight curve beside the trefoil", trefoil, true, 1},
        {"a circle over the trefoil", trefoil, false, 1},
    };
    for (const Case& c : cases) {
        LinkDiagram d = c.base;
        d.components.emplace_back();
        std::mt19937 rng(5);
        if (c.kink) {
            const int x = d.crossing_count();
            d.components.back() = {{x, true}, {x, false}};
            d.signs.push_back(1);
        } else {
            // A bigon of the new circle with the first component.
            bool added = false;
            for (int tries = 0; tries < 1000 && !added; ++tries) {
                LinkDiagram tried = d;
                added = add_bigon(tried, rng) && tried.components.back().size() == 2 &&
                        tried.components.front().size() > c.base.components.front().size();
                if (added) d = tried;
            }
            ASSERT_TRUE(added) << c.name;
        }
        const LinkDiagram r = reduced_diagram(d);
        EXPECT_EQ(components_without_crossings(r), c.empty) << c.name;
        EXPECT_EQ(r.crossing_count(), c.base.crossing_count()) << c.name;
        const HomflyPolynomial expected = with_unknot_apart(unreduced_homfly_of(c.base));
        EXPECT_EQ(homfly_of(d), expected) << c.name;
        EXPECT_EQ(unreduced_homfly_of(d), expected) << c.name;
    }
    // Two circles apart: (v^-1 - v) / z.
    LinkDiagram two;
    two.components.resize(2);
    EXPECT_EQ(homfly_text(homfly_of(two), HomflyForm::VZ), "v^-1*z^-1 - v*z^-1");
}

// Codes the moves cannot read come back as they are, for the engine to
// refuse with its own reasons.
TEST_F(DiagramReduction, a_code_that_is_no_diagram_comes_back_as_it_is) {
    LinkDiagram bad;
    bad.components = {{{0, true}, {0, true}}};
    bad.signs = {1};
    EXPECT_EQ(crossing_data_text(reduced_diagram(bad)), crossing_data_text(bad));
    bad.components = {{{0, true}, {1, false}}};
    bad.signs = {1, 1};
    EXPECT_EQ(crossing_data_text(reduced_diagram(bad)), crossing_data_text(bad));
    bad.components = {{{0, true}, {0, false}}};
    bad.signs = {2};
    EXPECT_EQ(crossing_data_text(reduced_diagram(bad)), crossing_data_text(bad));
    // The two-crossing virtual code: refused as no planar diagram, not
    // reduced to the unknot.
    const LinkDiagram virtual_code = knot_code("0 1 1 1 0 -1 1 -1", "0 1 1 -1");
    HomflyPolynomial p;
    std::string error;
    EXPECT_FALSE(homfly_polynomial(virtual_code, HomflyForm::VZ, p, error));
    EXPECT_NE(error.find("no planar diagram"), std::string::npos) << error;
}
