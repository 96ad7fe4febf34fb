// The knot polynomials against facts that do not come from their engines:
// the Morton-Franks-Williams bound on the HOMFLY-PT polynomial, the Conway
// polynomial shared by HOMFLY-PT (at v = 1) and Alexander (Delta(t) =
// Conway(t^1/2 - t^-1/2)), the mirror rule, the determinants of the small
// knots, and FLINT's dense determinants beside the sparse elimination.
#include <flint/fmpz.h>
#include <flint/fmpz_mat.h>
#include <flint/fmpz_poly.h>
#include <flint/fmpz_poly_mat.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "core/home.h"
#include "invariants/alexander_engine.h"
#include "invariants/catalogue.h"
#include "invariants/crossing_table.h"
#include "invariants/homfly_engine.h"
#include "invariants/knot_tools.h"
#include "invariants/link_diagram.h"
#include "invariants/modular_determinant.h"
#include "invariants/polynomial_programs.h"
#include "model/load.h"
#include "bench/gordian_unknot_pd.h"
#include "tests/invariants/knot_diagrams.h"
#include "tests/shown_output.h"

namespace {

using diagrams::braid_closure;
using diagrams::live_diagram;

class Polynomials : public diagrams::QuietKnotTest {};

HomflyPolynomial homfly_of(const LinkDiagram& d, HomflyForm form = HomflyForm::VZ) {
    HomflyPolynomial p;
    std::string error;
    EXPECT_TRUE(homfly_polynomial(d, form, p, error)) << error;
    return p;
}

bool load_catalogue_file(const std::string& name) {
    const std::string path = std::string(YW_SOURCE_HOME) + "/basic/" + name;
    return std::filesystem::exists(path) && load_knot_file(path.c_str(), "", 1) == 1;
}

std::vector<std::string> catalogue_file_names() {
    std::vector<std::string> names;
    for (int i = 1; i <= kCatalogueSize; ++i) {
        std::string name;
        catalogue_name(i, nullptr, nullptr, nullptr, &name);
        names.push_back(name);
    }
    return names;
}

// The Seifert circles of a diagram, counted here by following the oriented
// smoothing along the passages: from each passage the circle goes on at
// the next passage's crossing along the other strand.
int seifert_circles(const LinkDiagram& d) {
    std::vector<std::pair<int, int>> over_at(d.crossing_count()), under_at(d.crossing_count());
    for (size_t c = 0; c < d.components.size(); ++c)
        for (size_t i = 0; i < d.components[c].size(); ++i)
            (d.components[c][i].over ? over_at : under_at)[d.components[c][i].crossing] = {int(c), int(i)};
    std::map<std::pair<int, int>, bool> seen;
    int circles = 0;
    for (size_t c = 0; c < d.components.size(); ++c) {
        if (d.components[c].empty()) ++circles;
        for (size_t i = 0; i < d.components[c].size(); ++i) {
            std::pair<int, int> at = {int(c), int(i)};
            if (seen[at]) continue;
            ++circles;
            while (!seen[at]) {
                seen[at] = true;
                const auto& comp = d.components[at.first];
                const DiagramPassage next = comp[(at.second + 1) % comp.size()];
                at = next.over ? under_at[next.crossing] : over_at[next.crossing];
            }
        }
    }
    return circles;
}

// Morton-Franks-Williams: every power of v lies between w - s + 1 and
// w + s - 1, w the writhe and s the Seifert circles.
void expect_mfw_bound(const LinkDiagram& d, const std::string& label) {
    int w = 0;
    for (int s : d.signs) w += s;
    const int s = seifert_circles(d);
    for (const auto& [e, c] : homfly_of(d).terms) {
        EXPECT_GE(e.first, w - s + 1) << label;
        EXPECT_LE(e.first, w + s - 1) << label;
    }
}

// Conway(z) = P(1, z), and Delta(t) = Conway(t^1/2 - t^-1/2), lowest power
// first, with Conway(z^2k) = (t - 2 + t^-1)^k shifted by the degree.
std::vector<std::string> alexander_from_homfly(const HomflyPolynomial& vz) {
    std::map<int, long long> conway;
    for (const auto& [e, c] : vz.terms) conway[e.second] += c;
    int top = 0;
    for (const auto& [j, c] : conway)
        if (c != 0) top = std::max(top, j / 2);
    // Laurent coefficients of t^-top .. t^top.
    std::vector<long long> delta(2 * top + 1, 0);
    for (const auto& [j, c] : conway) {
        if (c == 0) continue;
        std::vector<long long> power = {1};   // (t - 2 + t^-1)^k, from t^-k
        for (int k = 0; k < j / 2; ++k) {
            std::vector<long long> next(power.size() + 2, 0);
            for (size_t m = 0; m < power.size(); ++m) {
                next[m] += power[m];
                next[m + 1] -= 2 * power[m];
                next[m + 2] += power[m];
            }
            power = next;
        }
        const int shift = top - j / 2;
        for (size_t m = 0; m < power.size(); ++m) delta[shift + m] += c * power[m];
    }
    std::vector<std::string> out;
    for (long long v : delta) out.push_back(std::to_string(v));
    normalise_alexander(out);
    return out;
}

std::string dense_determinant(const SparseLinearMatrix& m, long t) {
    fmpz_mat_t a;
    fmpz_mat_init(a, m.size, m.size);
    for (int r = 0; r < m.size; ++r)
        for (const LinearEntry& e : m.rows[r]) fmpz_set_si(fmpz_mat_entry(a, r, e.col), e.c0 + e.c1 * t);
    fmpz_t d;
    fmpz_init(d);
    fmpz_mat_det(d, a);
    char* text = fmpz_get_str(nullptr, 10, d);
    std::string out = text;
    flint_free(text);
    fmpz_clear(d);
    fmpz_mat_clear(a);
    return m.size == 0 ? "1" : out;
}

std::vector<std::string> dense_polynomial(const SparseLinearMatrix& m) {
    fmpz_poly_mat_t a;
    fmpz_poly_mat_init(a, m.size, m.size);
    for (int r = 0; r < m.size; ++r)
        for (const LinearEntry& e : m.rows[r]) {
            fmpz_poly_set_coeff_si(fmpz_poly_mat_entry(a, r, e.col), 0, e.c0);
            fmpz_poly_set_coeff_si(fmpz_poly_mat_entry(a, r, e.col), 1, e.c1);
        }
    fmpz_poly_t d;
    fmpz_poly_init(d);
    fmpz_poly_mat_det(d, a);
    std::vector<std::string> out;
    fmpz_t c;
    fmpz_init(c);
    for (slong k = 0; k < std::max<slong>(1, fmpz_poly_length(d)); ++k) {
        fmpz_poly_get_coeff_fmpz(c, d, k);
        char* text = fmpz_get_str(nullptr, 10, c);
        out.push_back(text);
        flint_free(text);
    }
    fmpz_clear(c);
    fmpz_poly_clear(d);
    fmpz_poly_mat_clear(a);
    return out;
}

SparseLinearMatrix minor_of(const SparseLinearMatrix& full) {
    SparseLinearMatrix m;
    m.size = std::max(0, full.size - 1);
    m.rows.resize(m.size);
    for (int r = 0; r < m.size; ++r)
        for (const LinearEntry& e : full.rows[r])
            if (e.col < m.size) m.rows[r].push_back(e);
    return m;
}

// A seeded random closed polygon of N points drawn from a Gaussian, whose
// diagram along z is generic.
std::vector<TestComponent> random_polygon(int n, unsigned seed) {
    std::mt19937 rng(seed);
    std::normal_distribution<double> g(0, 1);
    TestComponent c{{}, true};
    for (int i = 0; i < n; ++i) c.points.push_back({g(rng), g(rng), g(rng)});
    return {c};
}

}  // namespace

TEST_F(Polynomials, homfly_of_braid_closures_keeps_the_bound_and_the_known_values) {
    struct Case {
        int strands;
        std::vector<int> word;
        const char* vz;   // the polynomial, or "" to check the bound only
    };
    const Case cases[] = {
        {2, {1, 1, 1}, "2*v^2 - v^4 + v^2*z^2"},       // the positive trefoil
        {2, {-1, -1, -1}, "-v^-4 + 2*v^-2 + v^-2*z^2"},  // its mirror image
        {3, {1, -2, 1, -2}, "v^-2 - 1 + v^2 - z^2"},     // the figure-eight knot
        {2, {1, 1}, "v*z^-1 - v^3*z^-1 + v*z"},          // the positive Hopf link
        {3, {1, 1, -2, 1, -2}, ""},
        {3, {1, -2, 1, -2, 1, -2}, ""},
        {4, {1, 2, 3, -1, 2, -3, 1}, ""},
    };
    for (const Case& c : cases) {
        set_arena(braid_closure(c.strands, c.word));
        const LinkDiagram d = live_diagram();
        EXPECT_EQ(seifert_circles(d), c.strands);
        EXPECT_EQ(seifert_circle_count(d), c.strands);
        expect_mfw_bound(d, std::to_string(c.word.size()));
        if (*c.vz) {
            EXPECT_EQ(homfly_text(homfly_of(d), HomflyForm::VZ), c.vz);
        }
    }
}

TEST_F(Polynomials, the_three_forms_are_one_polynomial_and_a_split_union_multiplies) {
    set_arena(braid_closure(2, {1, 1, 1}));
    const LinkDiagram d = live_diagram();
    EXPECT_EQ(homfly_text(homfly_of(d, HomflyForm::AZ), HomflyForm::AZ), "-a^-4 + 2*a^-2 + a^-2*z^2");
    EXPECT_EQ(homfly_text(homfly_of(d, HomflyForm::LM), HomflyForm::LM), "-l^-4 - 2*l^-2 + l^-2*m^2");
    // Two trefoils apart and a round unknot beside them: the library would
    // fail on the split diagram, the split-union rule gives d^2 P(3_1)^2.
    std::vector<TestComponent> link = braid_closure(2, {1, 1, 1});
    for (TestComponent c : braid_closure(2, {1, 1, 1})) {
        for (Point3& p : c.points) p[0] += 20;
        link.push_back(c);
    }
    TestComponent round{{}, true};
    for (int k = 0; k < 24; ++k) round.points.push_back({4 * std::cos(k * M_PI / 12), 20 + 4 * std::sin(k * M_PI / 12), 0});
    link.push_back(round);
    set_arena(link);
    const HomflyPolynomial p = homfly_of(live_diagram());
    // d = (v^-1 - v) / z; P(3_1) = 2v^2 - v^4 + v^2 z^2.
    HomflyPolynomial expected;
    const std::map<std::pair<int, int>, int64_t> t = {{{2, 0}, 2}, {{4, 0}, -1}, {{2, 2}, 1}};
    const std::map<std::pair<int, int>, int64_t> delta = {{{-1, -1}, 1}, {{1, -1}, -1}};
    std::map<std::pair<int, int>, int64_t> product = {{{0, 0}, 1}};
    for (const auto* f : {&t, &t, &delta, &delta}) {
        std::map<std::pair<int, int>, int64_t> next;
        for (const auto& [a, x] : product)
            for (const auto& [b, y] : *f) next[{a.first + b.first, a.second + b.second}] += x * y;
        product.clear();
        for (const auto& [k, v] : next)
            if (v) product[k] = v;
    }
    expected.terms = product;
    EXPECT_EQ(p, expected);
}

TEST_F(Polynomials, crossing_data_reads_back_and_bad_data_is_refused) {
    set_arena(braid_closure(2, {1, 1, 1}));
    const LinkDiagram d = live_diagram();
    const std::string text = crossing_data_text(d);
    // 1, an empty line, 6, an empty line, six passages, an empty line, three signs.
    EXPECT_EQ(text.substr(0, 6), "1\n\n6\n\n");
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 9);
    LinkDiagram back;
    std::string error;
    ASSERT_TRUE(parse_crossing_data(text, back, error)) << error;
    EXPECT_EQ(crossing_data_text(back), text);
    for (const char* bad : {"", "1 2 0 1 0 1 0 1", "1 2 0 1 0 -1 0 2", "1 2 0 1 1 -1 0 1 1 1", "-1",
                            "1 4 0 1 0 -1 1 1 1 -1 0 1 0 1"})
        EXPECT_FALSE(parse_crossing_data(bad, back, error)) << bad;
}

TEST_F(Polynomials, only_codes_of_planar_diagrams_reach_the_library) {
    for (const auto& [strands, word] : {std::pair<int, std::vector<int>>{2, {1, 1, 1}}, {3, {1, -2, 1, -2}},
                                        {2, {1, 1}}, {4, {1, 2, 3, -1, 2, -3, 1}}, {4, {1, 1, -3, 2, -1, 3}}}) {
        set_arena(braid_closure(strands, word));
        for (const LinkDiagram& part : connected_parts(live_diagram())) EXPECT_TRUE(diagram_is_planar(part));
    }
    // One component's passages ("ID 1" over, "ID -1" under), then the signs.
    auto knot = [](const std::string& passages, const std::string& signs) {
        LinkDiagram d;
        std::string error;
        std::istringstream in(passages);
        int count = 0;
        for (std::string w; in >> w;) ++count;
        EXPECT_TRUE(parse_crossing_data("1\n" + std::to_string(count / 2) + "\n" + passages + "\n" + signs, d, error))
            << error;
        return d;
    };
    // The trefoil, and the trefoil with a Reidemeister II pair (crossings 3
    // and 4) in the bigon between crossings 0 and 1: planar.
    EXPECT_TRUE(diagram_is_planar(knot("0 1 1 -1 2 1 0 -1 1 1 2 -1", "0 1 1 1 2 1")));
    EXPECT_TRUE(diagram_is_planar(knot("0 1 3 1 4 1 1 -1 2 1 0 -1 3 -1 4 -1 1 1 2 -1",
                                       "0 1 1 1 2 1 3 -1 4 1")));
    // A crossing counted twice (3 beside 0, of the same sign, and met in
    // the same order both times) and the two-crossing virtual code: no
    // planar diagram, and the polynomial is refused at once.
    for (const LinkDiagram& bad : {knot("0 1 3 1 1 -1 2 1 0 -1 3 -1 1 1 2 -1", "0 1 1 1 2 1 3 1"),
                                   knot("0 1 1 1 0 -1 1 -1", "0 1 1 1")}) {
        EXPECT_FALSE(diagram_is_planar(bad));
        HomflyPolynomial p;
        std::string error;
        EXPECT_FALSE(homfly_lm(bad, p, error));
        EXPECT_NE(error.find("no planar diagram"), std::string::npos) << error;
    }
}

// A strand of the second curve touches the first curve's edge at a bead and
// turns back: no crossing (the table used to count one there), so the
// polynomial is the unlink's. Crossing data whose components cross once is
// no link's diagram, and its polynomial is refused; the Hopf link's two
// crossings between its components still give its polynomial.
TEST_F(Polynomials, components_that_cross_an_odd_number_of_times_give_no_polynomial) {
    set_arena({{{{0, 0, 0}, {4, 0, 0}, {4, 4, 0}, {0, 4, 0}}, true},
               {{{2, -1, 1}, {2, 0, 1}, {3, -1, 1}, {3, -2, -1}}, true}});
    HomflyPolynomial p;
    std::string error, text;
    bool made = false;
    const std::string out = shown([&] { made = live_knot_homfly(HomflyForm::VZ, text); });
    EXPECT_TRUE(made) << out;
    EXPECT_EQ(text, "v^-1*z^-1 - v*z^-1");
    LinkDiagram one;
    ASSERT_TRUE(parse_crossing_data("2 1 0 1 1 0 -1 0 1", one, error)) << error;
    EXPECT_FALSE(homfly_polynomial(one, HomflyForm::VZ, p, error));
    EXPECT_EQ(error, "bad data in xing info: components 0 and 1 cross 1 times");
    set_arena(braid_closure(2, {1, 1}));
    EXPECT_TRUE(homfly_polynomial(live_diagram(), HomflyForm::VZ, p, error)) << error;
}

TEST_F(Polynomials, mirror_images_follow_the_mirror_rule) {
    for (const auto& word : {std::vector<int>{1, 1, 1}, std::vector<int>{1, -2, 1, -2}, std::vector<int>{1, 1}}) {
        set_arena(braid_closure(word.size() == 4 ? 3 : 2, word));
        const HomflyPolynomial before = homfly_of(live_diagram());
        run_line("reflect z");
        const HomflyPolynomial after = homfly_of(live_diagram());
        EXPECT_EQ(after, homfly_mirror_vz(before));
        // The figure-eight knot is its own mirror image, the trefoil is not.
        if (word.size() == 4) {
            EXPECT_EQ(after, before);
        }
        if (word.size() == 3) {
            EXPECT_NE(after, before);
        }
    }
}

TEST_F(Polynomials, the_dense_determinant_agrees_with_the_sparse_one_on_random_diagrams) {
    int compared = 0;
    for (unsigned seed = 1; compared < 12 && seed < 200; ++seed) {
        set_arena(random_polygon(14 + seed % 17, seed));
        const LinkDiagram d = live_diagram();
        OverArcKnot knot;
        std::string error;
        if (d.crossing_count() < 3 || !over_arc_from_diagram(d, knot, error)) continue;
        ++compared;
        const SparseLinearMatrix plain = minor_of(plain_alexander_matrix(knot));
        std::string dense = dense_determinant(plain, -1);
        if (dense[0] == '-') dense.erase(0, 1);
        EXPECT_EQ(knot_determinant_text(knot, 2), dense) << seed;
        // The values at other points, signs and all, and the polynomial.
        for (long t : {2L, -3L, 7L})
            EXPECT_EQ(sparse_determinant_at(plain, t, 1), dense_determinant(plain, t)) << seed;
        std::vector<std::string> expected = dense_polynomial(plain), got;
        ASSERT_TRUE(normalise_alexander(expected)) << seed;
        ASSERT_TRUE(alexander_polynomial(knot, got, 3)) << seed;
        EXPECT_EQ(got, expected) << seed;
        // The simplified relations present the same knot.
        EXPECT_LE(simplified_over_arcs(knot).crossing_count(), knot.crossing_count());
    }
    EXPECT_EQ(compared, 12);
}

TEST_F(Polynomials, modular_eliminations_agree_with_flint_on_awkward_matrices) {
    std::mt19937 rng(7);
    std::uniform_int_distribution<int> entry(-3, 3);
    for (int n : {1, 2, 3, 5, 9, 17, 40}) {
        for (int kind = 0; kind < 3; ++kind) {
            SparseLinearMatrix m;
            m.size = n;
            m.rows.resize(n);
            for (int r = 0; r < n; ++r)
                for (int c = 0; c < n; ++c)
                    if (rng() % 4 == 0 || r == c) add_linear_entry(m, r, c, entry(rng), kind == 1 ? 0 : entry(rng));
            // Kind 2: the last row the sum of two others, so singular.
            if (kind == 2 && n >= 3) {
                m.rows[n - 1].clear();
                for (int src : {0, 1})
                    for (const LinearEntry& e : m.rows[src]) add_linear_entry(m, n - 1, e.col, e.c0, e.c1);
            }
            for (long t : {-1L, 4L})
                EXPECT_EQ(sparse_determinant_at(m, t, 2), dense_determinant(m, t)) << n << " " << kind;
            std::vector<std::string> poly = sparse_determinant_polynomial(m, 2), dense = dense_polynomial(m);
            while (dense.size() > 1 && dense.back() == "0") dense.pop_back();
            EXPECT_EQ(poly, dense) << n << " " << kind;
        }
    }
    EXPECT_EQ(sparse_determinant_at(SparseLinearMatrix(), -1), "1");
}

TEST_F(Polynomials, algebra_scripts_carry_the_matrix_and_answer_as_the_systems_would) {
    set_arena(braid_closure(3, {1, -2, 1, -2}));
    const LinkDiagram d = live_diagram();
    OverArcKnot knot;
    std::string error;
    ASSERT_TRUE(over_arc_from_diagram(d, knot, error));
    const SparseLinearMatrix m = alexander_matrix(knot);
    for (AlgebraSystem system : {AlgebraSystem::Maple, AlgebraSystem::Mathematica}) {
        SparseLinearMatrix back;
        AlgebraSystem read;
        ASSERT_TRUE(parse_algebra_script(algebra_script(m, system), back, read, error)) << error;
        EXPECT_EQ(read, system);
        EXPECT_EQ(sparse_determinant_polynomial(back), sparse_determinant_polynomial(m));
    }
    EXPECT_EQ(algebra_answer(m, AlgebraSystem::Maple), "Yarnwork poly is [-1+3*t-t^2]\nYarnwork Det = 5\n");
    EXPECT_EQ(algebra_answer(m, AlgebraSystem::Mathematica), "Yarnwork poly is {-1 + 3*t - t^2}\nYarnwork Det = 5\n");
    SparseLinearMatrix back;
    AlgebraSystem read;
    for (const char* bad : {"", "M := Matrix(2, 2):\n", "# Yarnwork Alexander matrix (Maple)\nM[1, 1] := t:\n",
                            "# Yarnwork Alexander matrix (Maple)\nM := Matrix(2, 2, storage = sparse):\nM[3, 1] := t:\n",
                            "# Yarnwork Alexander matrix (Maple)\nM := Matrix(2, 2, storage = sparse):\nM[1, 1] := t^2:\n"})
        EXPECT_FALSE(parse_algebra_script(bad, back, read, error)) << bad;
}

class CatalogueEntries : public Polynomials, public testing::WithParamInterface<int> {};
constexpr int kEntryChunks = 6;

TEST_P(CatalogueEntries, every_entry_keeps_the_bound_and_its_polynomials_agree) {
    const std::vector<std::string> names = catalogue_file_names();
    int knots = 0, expected_knots = 0;
    for (int i = GetParam(); i < kCatalogueSize; i += kEntryChunks) {
        if (i < 250) ++expected_knots;
        CatalogueIndex entry;
        ASSERT_TRUE(catalogue_index(i + 1, entry));
        ASSERT_TRUE(load_catalogue_file(names[i])) << names[i];
        EXPECT_EQ(arena.component_count, entry.components) << names[i];
        const LinkDiagram d = live_diagram();
        // Seen along its own projection: no entry needs the tilted views of
        // a degenerate one, so its codes and polynomials stay as they were.
        EXPECT_EQ(crossing_table.perturbation, 0) << names[i];
        EXPECT_GE(d.crossing_count(), entry.crossings) << names[i];
        expect_mfw_bound(d, names[i]);
        // The engine's polynomial, of the reduced diagram, is the library's
        // of the diagram as it is drawn.
        HomflyPolynomial drawn;
        std::string error;
        ASSERT_TRUE(homfly_lm(d, drawn, error)) << names[i] << ": " << error;
        EXPECT_EQ(homfly_of(d), homfly_from_lm(drawn, HomflyForm::VZ)) << names[i];
        if (entry.components != 1) continue;
        ++knots;
        OverArcKnot knot;
        ASSERT_TRUE(over_arc_from_diagram(d, knot, error)) << names[i];
        std::vector<std::string> delta;
        ASSERT_TRUE(alexander_polynomial(knot, delta)) << names[i];
        EXPECT_EQ(delta, alexander_from_homfly(homfly_of(d))) << names[i];
        EXPECT_EQ(knot_determinant_text(knot), polynomial_value_text(delta, -1)) << names[i];
    }
    EXPECT_EQ(knots, expected_knots);
}

// Under the writhe convention `knot number` loads every entry from files of
// their own: the entry itself when the writhe of its diagram is positive or
// 0, its mirror image (as the HOMFLY-PT polynomial tells) when negative, so
// that no entry has a negative writhe.
TEST_P(CatalogueEntries, the_writhe_convention_loads_every_entry_with_a_writhe_that_is_not_negative) {
    static const bool home = [] {
        find_Yarnwork_home();
        return true;
    }();
    (void)home;
    const std::vector<std::string> names = catalogue_file_names();
    int entries = 0;
    for (int i = GetParam(); i < kCatalogueSize; i += kEntryChunks) {
        ASSERT_TRUE(load_catalogue_file(names[i])) << names[i];
        const LinkDiagram own = live_diagram();
        const int writhe = crossing_table.writhe;
        std::string file = names[i];
        std::replace(file.begin(), file.end(), '.', '_');
        catalogue_state.writhe_convention = 1;
        params.verbose = 1;
        const std::string out = run_line("knot number " + std::to_string(i + 1));
        params.verbose = 0;
        catalogue_state.writhe_convention = 0;
        EXPECT_NE(out.find(" loaded from `" + file + "'\n"), std::string::npos) << out;
        EXPECT_EQ(out.find("***"), std::string::npos) << out;
        const LinkDiagram loaded = live_diagram();
        EXPECT_EQ(crossing_table.writhe, std::abs(writhe)) << names[i];
        EXPECT_EQ(loaded.crossing_count(), own.crossing_count()) << names[i];
        const HomflyPolynomial p = homfly_of(own);
        EXPECT_EQ(homfly_of(loaded), writhe < 0 ? homfly_mirror_vz(p) : p) << names[i];
        ++entries;
    }
    EXPECT_EQ(entries, (kCatalogueSize - GetParam() + kEntryChunks - 1) / kEntryChunks);
}

INSTANTIATE_TEST_SUITE_P(Chunks, CatalogueEntries, testing::Range(0, kEntryChunks));

TEST_F(Polynomials, small_knots_have_their_determinants_and_chirality) {
    const struct {
        const char* name;
        const char* det;
        bool amphichiral;
    } cases[] = {{"3.1", "3", false}, {"4.1", "5", true}, {"5.1", "5", false},
                 {"5.2", "7", false}, {"6.1", "9", false}, {"6.3", "13", true}};
    for (const auto& c : cases) {
        ASSERT_TRUE(load_catalogue_file(c.name)) << c.name;
        std::string det;
        EXPECT_TRUE(live_knot_determinant(det));
        EXPECT_EQ(det, c.det) << c.name;
        const HomflyPolynomial p = homfly_of(live_diagram());
        EXPECT_EQ(p == homfly_mirror_vz(p), c.amphichiral) << c.name;
    }
}

// The 141-crossing diagram of the Gordian unknot.
LinkDiagram gordian_unknot_diagram() {
    // Edges 1 .. 282 along the knot, each ending at the crossing it enters.
    const int edges = 2 * static_cast<int>(kGordianUnknotPd.size());
    std::vector<DiagramPassage> at_head(edges + 1);
    LinkDiagram d;
    for (size_t x = 0; x < kGordianUnknotPd.size(); ++x) {
        const auto& [a, b, c, e] = kGordianUnknotPd[x];
        (void)c;
        const bool positive = e % edges + 1 == b;
        at_head[a] = {static_cast<int>(x), false};
        at_head[positive ? e : b] = {static_cast<int>(x), true};
        d.signs.push_back(positive ? 1 : -1);
    }
    d.components.resize(1);
    for (int k = 1; k <= edges; ++k) d.components[0].push_back(at_head[k]);
    return d;
}

TEST_F(Polynomials, a_diagram_that_outgrows_the_memory_limit_gets_an_error_and_the_next_one_its_polynomial) {
    const LinkDiagram big = gordian_unknot_diagram();
    // Its search holds about 4 MB at its peak.
    set_homfly_memory_limit(size_t{2} << 20);
    HomflyPolynomial p;
    std::string error;
    EXPECT_FALSE(homfly_lm(big, p, error));
    EXPECT_EQ(error, "the HOMFLY-PT computation needs more than 2 MB of memory");
    set_homfly_memory_limit(size_t{1} << 30);
    set_arena(braid_closure(2, {1, 1, 1}));
    EXPECT_EQ(homfly_text(homfly_of(live_diagram()), HomflyForm::VZ), "2*v^2 - v^4 + v^2*z^2");
    EXPECT_EQ(homfly_text(homfly_of(big), HomflyForm::VZ), "1");
}

// This turned hedgehog's search holds between 400 and 560 MB at its peak,
// and without a limit its collector's heap grows to 600 or to 870 MB, by
// where the program's data happen to lie. Near its limit the heap must be
// collected in full before the search is refused: without that, one run
// in six was refused at this limit and five in eight at 560 MB. The search
// runs on the diagram as the table has it: reduced, it has no crossings.
TEST_F(Polynomials, a_search_that_fits_the_limit_once_collected_gets_its_polynomial) {
    run_line("seed 20");
    run_line("hedgehog 100");
    run_line("about x 7");
    run_line("about y 11");
    set_homfly_memory_limit(size_t{600} << 20);
    HomflyPolynomial lm;
    std::string error;
    const bool computed = homfly_lm(live_diagram(), lm, error);
    set_homfly_memory_limit(size_t{1} << 30);
    ASSERT_TRUE(computed) << error;
    EXPECT_EQ(homfly_text(homfly_from_lm(lm, HomflyForm::VZ), HomflyForm::VZ), "1");
}

TEST_F(Polynomials, the_gordian_unknot_has_the_unknots_polynomials) {
    const LinkDiagram d = gordian_unknot_diagram();
    EXPECT_EQ(diagram_writhe(d), -33);
    EXPECT_EQ(homfly_text(homfly_of(d), HomflyForm::VZ), "1");
    OverArcKnot knot;
    std::string error;
    ASSERT_TRUE(over_arc_from_diagram(d, knot, error)) << error;
    EXPECT_EQ(knot_determinant_text(knot), "1");
    std::vector<std::string> delta;
    ASSERT_TRUE(alexander_polynomial(knot, delta));
    EXPECT_EQ(delta, std::vector<std::string>{"1"});
}

TEST_F(Polynomials, the_random_folders_hold_their_files_with_their_crossings) {
    const int counts[2][6] = {{160, 162, 160, 134, 160, 63}, {160, 160, 160, 160, 160, 64}};
    for (int kind = 0; kind < 2; ++kind)
        for (int n = 3; n <= 8; ++n) {
            const std::string folder = std::string(kind ? "d" : "c") + std::to_string(n);
            for (int k = 0; k < counts[kind][n - 3]; ++k) {
                const std::string name = folder + "/" + std::to_string(k) + ".k";
                ASSERT_TRUE(load_catalogue_file(name)) << name;
                // Every file, not only the first: the sample is cheap.
                EXPECT_EQ(count_crossings(), n) << name;
                EXPECT_EQ(arena.component_count, 1) << name;
            }
            EXPECT_FALSE(std::filesystem::exists(std::string(YW_SOURCE_HOME) + "/basic/" + folder + "/" +
                                                 std::to_string(counts[kind][n - 3]) + ".k"))
                << folder;
        }
}
