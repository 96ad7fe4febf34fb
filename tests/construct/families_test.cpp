// The knot families of braids, random knots and walks, chains of rings,
// Hopf fibres, hedgehogs, Lorenz curves and spools, checked against facts
// computed here: knot determinants, linking numbers and writhes from the
// polygons themselves (tests/construct/knot_truths.h), edge lengths and
// the shapes' own geometry.
#include <gtest/gtest.h>

#include <cmath>
#include <algorithm>
#include <cctype>
#include <cstdint>
#include <string>
#include <vector>

#include "construct/braid.h"
#include "construct/lorenz.h"
#include "construct/random_knots.h"
#include "construct/rings.h"
#include "construct/spool.h"
#include "core/parameters.h"
#include "dynamics/movers.h"
#include "model/meta.h"
#include "render/draw.h"
#include "tests/scene/window_stand_in.h"
#include "construct_fixture.h"
#include "knot_truths.h"
#include "../dynamics/relax_fixture.h"

namespace {

class FamiliesTest : public ConstructTest {
protected:
    void SetUp() override {
        ConstructTest::SetUp();
        braid_reset_defaults();
        spool_state = SpoolState();
        lorenz = LorenzState();
    }
};

std::vector<std::vector<P3>> all_components() {
    std::vector<std::vector<P3>> out;
    for (int c = 0; c < arena.component_count; ++c) out.push_back(component_points(c));
    return out;
}

double distance(const P3& a, const P3& b) {
    return std::sqrt((a[0] - b[0]) * (a[0] - b[0]) + (a[1] - b[1]) * (a[1] - b[1]) + (a[2] - b[2]) * (a[2] - b[2]));
}

std::vector<double> edge_lengths(const std::vector<P3>& k, bool closed) {
    std::vector<double> out;
    for (size_t i = 0; i + 1 < k.size(); ++i) out.push_back(distance(k[i], k[i + 1]));
    if (closed) out.push_back(distance(k.back(), k.front()));
    return out;
}

std::vector<P3> all_beads() {
    std::vector<P3> out;
    for (int i = 0; i < arena.bead_count; ++i)
        out.push_back({arena.bead_pos[i][0], arena.bead_pos[i][1], arena.bead_pos[i][2]});
    return out;
}

void random_command_line(const char* line) { execute_line(std::string(line)); }

}  // namespace

// Closed braids are the knots and links their words name: lower-case
// letters are positive crossings, so "aa" links +1 and "aaa" has positive
// writhe while its mirror "AAA" has negative.
TEST_F(FamiliesTest, closed_braids_are_the_knots_their_words_name) {
    struct Case {
        const char* word;
        int components;
        int64_t determinant;   // of the knot; 0: a link, checked by linking number
        int sign;              // of the writhe, or of the linking number
    };
    const Case cases[] = {
        {"aaa", 1, 3, +1}, {"AAA", 1, 3, -1}, {"aBaB", 1, 5, 0}, {"abab", 1, 3, +1}, {"aa", 2, 0, +1},
        {"AA", 2, 0, -1},
    };
    for (const char* style : {"-luxo", "-cheapo", "-super", "-lattice"})
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(style) + " " + c.word);
            run(std::string("braid -closed ") + style + " " + c.word);
            ASSERT_EQ(arena.component_count, c.components);
            for (int k = 0; k < arena.component_count; ++k) EXPECT_TRUE(arena.components[k].closed);
            if (c.determinant) {
                const std::vector<P3> knot = component_points(0);
                EXPECT_EQ(truths::determinant(knot), c.determinant);
                const double writhe = truths::writhe(knot);
                if (c.sign) {
                    EXPECT_GT(c.sign * writhe, 0.5) << writhe;
                }
            } else {
                EXPECT_EQ(truths::linking_number(component_points(0), component_points(1)), c.sign);
            }
        }
}

// What a braid word says of its closure, read from the word alone: string
// s starts in place s; a letter crosses the strings in places p and p + 1,
// +1 for lower case. The components are the cycles of the permutation
// (string s goes on as the string that starts where s ends), two
// components link by half the signed count of their crossings, and the
// closed braid's own diagram has the exponent sum as its writhe.
struct BraidWordFacts {
    std::vector<std::vector<int>> cycles;
    std::vector<std::vector<int>> linking;   // between cycles
    int exponent_sum = 0;
};

BraidWordFacts braid_word_facts(const std::string& word) {
    int strings = 0;
    for (char c : word) strings = std::max(strings, std::tolower(c) - 'a' + 2);
    std::vector<int> place(strings), crossings;   // crossings: string pairs and signs
    for (int s = 0; s < strings; ++s) place[s] = s;
    BraidWordFacts f;
    for (char c : word) {
        const int p = std::tolower(c) - 'a', sign = std::islower(c) ? 1 : -1;
        const int a = int(std::find(place.begin(), place.end(), p) - place.begin());
        const int b = int(std::find(place.begin(), place.end(), p + 1) - place.begin());
        crossings.insert(crossings.end(), {a, b, sign});
        std::swap(place[a], place[b]);
        f.exponent_sum += sign;
    }
    std::vector<int> cycle_of(strings, -1);
    for (int s = 0; s < strings; ++s) {
        if (cycle_of[s] >= 0) continue;
        f.cycles.emplace_back();
        for (int t = s; cycle_of[t] < 0; t = place[t]) {
            cycle_of[t] = int(f.cycles.size()) - 1;
            f.cycles.back().push_back(t);
        }
    }
    const size_t k = f.cycles.size();
    f.linking.assign(k, std::vector<int>(k, 0));
    for (size_t i = 0; i < crossings.size(); i += 3) {
        const int a = cycle_of[crossings[i]], b = cycle_of[crossings[i + 1]];
        if (a != b) f.linking[a][b] += crossings[i + 2], f.linking[b][a] += crossings[i + 2];
    }
    for (auto& row : f.linking)
        for (int& x : row) x /= 2;
    return f;
}

// The closed braid is rolled round the y axis: a bead's angle about it.
double angle_about_closure_axis(const P3& p) { return std::atan2(p[0], p[2]); }

// The writhe of the closed braid's own diagram: the strands drawn on the
// cylinder round the axis, unrolled by the angle about it and the height
// along it, the strand farther out passing over. (Angle, height, distance
// from the axis) is right-handed, so the crossings have the signs of a
// projection along the distance; the view is tilted a little, since the
// two strands of a crossing have beads right above each other. The
// closing cylinders across the gap run at one height and meet nothing;
// they are left out where they cross the seam of the unrolling.
int closed_braid_diagram_writhe() {
    struct Segment {
        int component, index, size;
        P3 from, to;
    };
    std::vector<Segment> segments;
    for (int c = 0; c < arena.component_count; ++c) {
        const std::vector<P3> k = component_points(c);
        const auto unrolled = [](const P3& p) {
            const double r = std::hypot(p[0], p[2]);
            return P3{angle_about_closure_axis(p) + 1.3e-3 * r, p[1] + 2.1e-3 * r, r};
        };
        for (size_t i = 0; i < k.size(); ++i) {
            const P3 a = unrolled(k[i]), b = unrolled(k[(i + 1) % k.size()]);
            if (std::abs(b[0] - a[0]) < M_PI) segments.push_back({c, int(i), int(k.size()), a, b});
        }
    }
    int writhe = 0;
    for (size_t i = 0; i < segments.size(); ++i)
        for (size_t j = i + 1; j < segments.size(); ++j) {
            const Segment &a = segments[i], &b = segments[j];
            const int apart = std::abs(a.index - b.index);
            if (a.component == b.component && (apart == 1 || apart == a.size - 1)) continue;
            double s, t, za, zb;
            const int handed = projected_crossing(a.from, a.to, b.from, b.to, &s, &t, &za, &zb);
            if (handed != 0) writhe += za > zb ? handed : -handed;
        }
    return writhe;
}

// Every component of a closed braid runs along the braid: it winds round
// the axis once per string in the direction the strings run, and its
// linking numbers and the diagram's writhe are those the word gives, knots
// and links alike, in every drawing style. A component of an even number
// of strings used to run backwards.
TEST_F(FamiliesTest, closed_braids_run_along_the_braid) {
    const char* const words[] = {"aaa",  "AAAA",  "aab",     "aba",   "bba",    "abab",     "aabaa",
                                 "aaBaa", "babaabb", "aBaBab", "abcba", "cbabc", "abcabc",  "aabbcc",
                                 "abcd",  "abcdabcd", "dcbabcd", "aBcDDcBa", "abcdABCDa"};
    for (const char* style : {"-luxo", "-cheapo", "-super", "-lattice"})
        for (const char* word : words) {
            SCOPED_TRACE(std::string(style) + " " + word);
            run(std::string("braid -closed ") + style + " " + word);
            const BraidWordFacts f = braid_word_facts(word);
            const int n = int(f.cycles.size());
            ASSERT_EQ(arena.component_count, n);
            std::vector<int> turns(n);
            for (int c = 0; c < n; ++c) {
                EXPECT_TRUE(arena.components[c].closed);
                turns[c] = int(std::lround(winding(component_points(c), angle_about_closure_axis)));
            }
            // Which component is which cycle: the matching of windings and
            // linking numbers, tried over every order of the components.
            std::vector<int> order(n);
            for (int c = 0; c < n; ++c) order[c] = c;
            bool matched = false;
            do {
                bool same = true;
                for (int i = 0; i < n && same; ++i) {
                    same = turns[order[i]] == int(f.cycles[i].size());
                    for (int j = i + 1; j < n && same; ++j)
                        same = truths::linking_number(component_points(order[i]), component_points(order[j])) ==
                               f.linking[i][j];
                }
                matched = same;
            } while (!matched && std::next_permutation(order.begin(), order.end()));
            EXPECT_TRUE(matched) << "windings or linking numbers are not the word's";
            EXPECT_EQ(closed_braid_diagram_writhe(), f.exponent_sum);
        }
}

TEST_F(FamiliesTest, braid_style_and_closure_last_until_changed_or_reset) {
    run("braid -closed abab");
    EXPECT_EQ(arena.component_count, 1);
    run("braid abab");
    EXPECT_EQ(arena.component_count, 1) << "still closed";
    EXPECT_EQ(braid_settings.style, 'l');
    run("braid -s -open abab");
    EXPECT_EQ(arena.component_count, 3);
    EXPECT_EQ(braid_settings.style, 's');
    EXPECT_FALSE(arena.components[0].closed);
    run("braid -c -closed a");
    EXPECT_EQ(braid_settings.style, 'c');
    run("reset");
    EXPECT_EQ(braid_settings.style, 'l');
    EXPECT_EQ(braid_settings.closed, 0);
    // The words are one product: "ab BA" is ab*BA, the trivial braid, whose
    // closure on three strings is the unlink of three unknots.
    run("braid -closed ab BA");
    EXPECT_EQ(arena.component_count, 3);
}

// A chain of n rings is a closed necklace: every ring links each of its two
// neighbours once and no other ring, also with half-twists along it.
TEST_F(FamiliesTest, chains_are_closed_necklaces_of_interlocked_rings) {
    struct Case {
        const char* line;
        int rings, beads;
        double fraction;   // ring radius over the distance of neighbouring centres
    };
    // Four rings of 0.75 would cut through the rings beyond their
    // neighbours; they get rings of 0.94.
    const Case cases[] = {{"chain", 12, 9, 0.75},         {"chain 4 24", 4, 24, 0.94},
                          {"chain 5 16", 5, 16, 0.75},    {"chain 6 16 2", 6, 16, 0.75},
                          {"chain 7 16 -3", 7, 16, 0.75}, {"chain 9 12 0 30", 9, 12, 0.75},
                          {"chain 20", 20, 9, 0.75}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        run(c.line);
        ASSERT_EQ(arena.component_count, c.rings);
        ASSERT_EQ(arena.bead_count, c.rings * c.beads);
        const auto rings = all_components();
        const double radius = 2 * params.D_chain * c.fraction * std::sin(M_PI / c.rings);
        for (int i = 0; i < c.rings; ++i) {
            P3 centre = {0, 0, 0};
            for (const P3& p : rings[i])
                for (int a = 0; a < 3; ++a) centre[a] += p[a] / c.beads;
            EXPECT_NEAR(std::hypot(centre[0], centre[1]), params.D_chain, 1e-9);
            for (const P3& p : rings[i]) ASSERT_NEAR(distance(p, centre), radius, 1e-9);
            for (int j = i + 1; j < c.rings; ++j) {
                const bool neighbours = j == i + 1 || (i == 0 && j == c.rings - 1);
                EXPECT_EQ(std::abs(truths::linking_number(rings[i], rings[j])), neighbours ? 1 : 0)
                    << "rings " << i << " and " << j;
            }
        }
    }
}

// Every chain of 4 to 20 rings with 0 to 10 half-twists is a chain: its
// rings keep apart, neighbours link once and no other rings link. The one
// refusal is a twist that turns each ring a whole half turn against its
// neighbour (n/2 half-twists, counted with the half twist an odd necklace
// gets, modulo n), which lays neighbours in one plane.
TEST_F(FamiliesTest, every_chain_interlocks_its_neighbours_only_or_is_refused_with_the_reason) {
    params.verbose = 0;
    for (const int beads : {5, 9, 30})
        for (int n = 4; n <= 20; ++n)
            for (int h = 0; h <= 10; ++h) {
                const std::string line = "chain " + std::to_string(n) + " " + std::to_string(beads) + " " +
                                         std::to_string(h);
                SCOPED_TRACE(line);
                run("unknot");
                const std::string out = run(line);
                const bool flat = (2 * h + n % 2) % (2 * n) == n;
                if (flat) {
                    EXPECT_NE(out.find("neighbouring rings would lie in one plane"), std::string::npos) << out;
                    EXPECT_EQ(arena.component_count, 1) << "the knot before stays";
                    continue;
                }
                ASSERT_EQ(out, "");
                ASSERT_EQ(arena.component_count, n);
                EXPECT_GT(min_nonadjacent_distance(), 1e-3);
                const auto rings = all_components();
                for (int i = 0; i < n; ++i)
                    for (int j = i + 1; j < n; ++j) {
                        const bool neighbours = j == i + 1 || (i == 0 && j == n - 1);
                        ASSERT_EQ(std::abs(truths::linking_number(rings[i], rings[j])), neighbours ? 1 : 0)
                            << "rings " << i << " and " << j;
                    }
            }
}

// Rings of four beads are too coarse for a necklace of four with an odd
// twist: no ring radius or tilt of this shape lets the squares interlock.
TEST_F(FamiliesTest, a_chain_that_cannot_interlock_is_refused_and_says_which_rings_fail) {
    run("unknot");
    const std::string out = run("chain 4 4 1");
    EXPECT_EQ(out, " *** can't make a chain of 4 rings of 4 beads: rings 0 and 1 would meet\n");
    EXPECT_EQ(arena.component_count, 1);
}

TEST_F(FamiliesTest, products_of_counts_that_pass_32_bits_are_refused_whole) {
    run("unknot");
    std::string out = run("chain 65536 65537");
    EXPECT_NE(out.find("too many beads (4295032832)"), std::string::npos) << out;
    EXPECT_EQ(arena.component_count, 1);
    run("unknot 4");
    run("N-torus = 1073741824");
    out = run("hopf");
    EXPECT_NE(out.find("too many beads (4294967296)"), std::string::npos) << out;
    EXPECT_EQ(arena.bead_count, 4);
}

// Fibres of the Hopf fibration over distinct points link once, all with
// the same sign; the fibre over the south pole is the circle of radius 2
// in the xy plane, and the one over the north pole is refused.
TEST_F(FamiliesTest, hopf_fibres_are_round_and_link_each_other_once) {
    run("hopf 180 0");
    ASSERT_EQ(arena.component_count, 1);
    for (const P3& p : component_points(0)) {
        EXPECT_NEAR(std::hypot(p[0], p[1]), 2, 1e-9);
        EXPECT_NEAR(p[2], 0, 1e-9);
    }
    run("new = 0");
    run("hopf 60 45");
    run("hopf 1 -2 0.5");
    ASSERT_EQ(arena.component_count, 3);
    const auto f = all_components();
    // Every fibre off the poles is a round circle: its beads lie on the
    // circle through three of them.
    for (const auto& fibre : f) {
        const size_t m = fibre.size();
        const P3 &a = fibre[0], &b = fibre[m / 3], &c = fibre[2 * m / 3];
        const P3 u = {b[0] - a[0], b[1] - a[1], b[2] - a[2]}, v = {c[0] - a[0], c[1] - a[1], c[2] - a[2]};
        const auto cross = [](const P3& x, const P3& y) {
            return P3{x[1] * y[2] - x[2] * y[1], x[2] * y[0] - x[0] * y[2], x[0] * y[1] - x[1] * y[0]};
        };
        const auto dot = [](const P3& x, const P3& y) { return x[0] * y[0] + x[1] * y[1] + x[2] * y[2]; };
        const P3 w = cross(u, v), vw = cross(v, w), wu = cross(w, u);
        P3 centre;
        for (int k = 0; k < 3; ++k) centre[k] = a[k] + (dot(u, u) * vw[k] + dot(v, v) * wu[k]) / (2 * dot(w, w));
        const double radius = distance(a, centre);
        for (const P3& p : fibre) {
            ASSERT_NEAR(distance(p, centre), radius, 1e-9 * radius);
            const P3 d = {p[0] - centre[0], p[1] - centre[1], p[2] - centre[2]};
            ASSERT_NEAR(dot(d, w) / std::sqrt(dot(w, w)), 0, 1e-9 * radius);
        }
    }
    const int lk = truths::linking_number(f[0], f[1]);
    EXPECT_EQ(std::abs(lk), 1);
    EXPECT_EQ(truths::linking_number(f[0], f[2]), lk);
    EXPECT_EQ(truths::linking_number(f[1], f[2]), lk);

    run("new = 1");
    run("unknot 10");
    const std::string refused = run("hopf 0 0");
    EXPECT_NE(refused.find("north pole"), std::string::npos) << refused;
    EXPECT_EQ(arena.bead_count, 10) << "the knot stays";

    // One fibre per bead; a bead straight above the origin is skipped.
    run("unknot 9");
    arena.bead_pos[4][0] = arena.bead_pos[4][1] = 0;
    arena.bead_pos[4][2] = 3;
    const std::string skipped = run("hopf");
    EXPECT_NE(skipped.find("1 bead straight above the origin skipped"), std::string::npos) << skipped;
    ASSERT_EQ(arena.component_count, 8);
    EXPECT_EQ(arena.bead_count, 8 * params.N_torus);
    const auto g = all_components();
    for (size_t i = 0; i < g.size(); ++i)
        for (size_t j = i + 1; j < g.size(); ++j) EXPECT_EQ(truths::linking_number(g[i], g[j]), lk) << i << " " << j;
}

TEST_F(FamiliesTest, hedgehogs_have_edges_of_one_length_and_an_even_count) {
    run("hedgehog 100 2.5");
    ASSERT_EQ(arena.component_count, 1);
    EXPECT_TRUE(arena.components[0].closed);
    ASSERT_EQ(arena.bead_count, 100);
    for (double l : edge_lengths(component_points(0), true)) ASSERT_NEAR(l, 2.5, 1e-9);
    run("hedgehog 7");
    EXPECT_EQ(arena.bead_count, 6);
    for (double l : edge_lengths(component_points(0), true)) ASSERT_NEAR(l, 1, 1e-9);
    run("hedgehog");
    EXPECT_EQ(arena.bead_count, params.N_torus);
}

TEST_F(FamiliesTest, spools_wind_one_way_with_unit_edges_and_record_their_numbers) {
    run("spool");
    ASSERT_EQ(arena.component_count, 1);
    ASSERT_EQ(arena.bead_count, 80);
    EXPECT_TRUE(arena.components[0].closed);
    EXPECT_EQ(*arena.knot_name, "N = 80, R = 10.000000, r = 1.000000, h = 0.100000");
    std::vector<double> lengths = edge_lengths(component_points(0), false);
    for (double l : lengths) ASSERT_NEAR(l, 1, 1e-9);
    const MetaList expected = {{"R", "10.000000"}, {"r", "1.000000"}, {"h", "0.100000"}};
    EXPECT_EQ(current_meta, expected);
    run("spool 500 6 2 0.3");
    const auto k = component_points(0);
    double turned = 0;
    for (size_t i = 0; i + 1 < k.size(); ++i) {
        const double step = std::remainder(std::atan2(k[i + 1][1], k[i + 1][0]) - std::atan2(k[i][1], k[i][0]),
                                           2 * M_PI);
        ASSERT_GT(step, 0) << "step " << i;
        turned += step;
        ASSERT_NEAR(distance(k[i], k[i + 1]), 1, 1e-9);
        // Off the inner cylinder from the second bead on (the first is fixed).
        ASSERT_GE(std::hypot(k[i + 1][0], k[i + 1][1]), 2 - 1e-9);
    }
    EXPECT_GT(turned, 2 * M_PI * 10);
    run("spool closed 0");
    run("spool 20");
    EXPECT_FALSE(arena.components[0].closed);
}

TEST_F(FamiliesTest, random_walks_and_polygons_keep_their_bounds_and_steps) {
    run("random uniform 50 0 1");
    ASSERT_EQ(arena.bead_count, 50);
    EXPECT_TRUE(arena.components[0].closed);
    for (const P3& p : all_beads())
        for (double v : p) ASSERT_TRUE(v >= 0 && v <= 1) << v;

    run("random euniform 1000 -4 4 -1 1 2 5");
    ASSERT_EQ(arena.bead_count, 1000);
    for (const P3& p : all_beads()) {
        const double s = std::pow(p[0] / 4, 2) + std::pow(p[1], 2) + std::pow((p[2] - 3.5) / 1.5, 2);
        ASSERT_LE(s, 1);
    }
    // A flat box gives an ellipse in its plane rather than drawing for ever.
    run("random euniform 100 -3 3 -2 2 1 1");
    ASSERT_EQ(arena.bead_count, 100);
    for (const P3& p : all_beads()) {
        ASSERT_EQ(p[2], 1);
        ASSERT_LE(std::pow(p[0] / 3, 2) + std::pow(p[1] / 2, 2), 1);
    }

    run("random chain 100 0.5");
    ASSERT_EQ(arena.bead_count, 100);
    EXPECT_FALSE(arena.components[0].closed);
    for (double l : edge_lengths(component_points(0), false)) ASSERT_NEAR(l, 0.5, 1e-12);

    run("random gaussian 20 3 0");
    ASSERT_EQ(arena.bead_count, 20);
    EXPECT_FALSE(arena.components[0].closed);
    for (double l : edge_lengths(component_points(0), false)) ASSERT_NEAR(l, 3, 1e-12);
    EXPECT_EQ(is_safe_position(), 1);
}

TEST_F(FamiliesTest, a_walk_that_finds_no_room_keeps_the_beads_it_placed) {
    // Steps of length 0 stay at the origin: the third bead's segment is only
    // tested against segments apart from its neighbour's and passes; the
    // fourth's comes back onto the first segment.
    const std::string out = run("random gaussian 10 0 0 5");
    EXPECT_NE(out.find("can't place bead after 5 attempts"), std::string::npos) << out;
    EXPECT_EQ(arena.bead_count, 3);
    EXPECT_EQ(arena.components[0].last, 2);
    EXPECT_EQ(arena.bead_next[2], 0) << "the links are those of three beads";
}

// Every random construction repeats exactly after the same seed.
TEST_F(FamiliesTest, random_constructions_repeat_under_a_seed) {
    const char* const lines[] = {"random uniform 30",      "random euniform 30",   "random chain 30 0.5",
                                 "random gaussian 25",     "random braid 4 30",    "random braid",
                                 "random tangle",          "hedgehog 20",          "spool 60",
                                 "braid -closed a; random braid 3 9"};
    for (const char* line : lines) {
        SCOPED_TRACE(line);
        run(std::string("seed 11; ") + line);
        const std::vector<P3> first = all_beads();
        const int components = arena.component_count;
        ASSERT_GT(first.size(), 0u);
        run(std::string("seed 12; ") + line);
        const std::vector<P3> other = all_beads();
        run(std::string("seed 11; ") + line);
        EXPECT_EQ(all_beads(), first);
        EXPECT_EQ(arena.component_count, components);
        EXPECT_NE(other, first) << "another seed, another knot";
    }
}

TEST_F(FamiliesTest, the_hints_come_once_for_polygons_and_three_times_for_chains) {
    run("");   // the commands are registered
    WindowStandIn window;
    window.install();
    random_knots = RandomKnotState();
    draw_state.show_flags = kShowSmoothTubes;
    int polygon_hints = 0, chain_hints = 0;
    for (int k = 0; k < 4; ++k) {
        polygon_hints += shown([] { random_command_line("random uniform 10"); }, true).find("beads & cyls") !=
                         std::string::npos;
        chain_hints +=
            shown([] { random_command_line("random chain 10"); }, true).find("beads & cyls") != std::string::npos;
    }
    window.restore();
    EXPECT_EQ(polygon_hints, 1);
    EXPECT_EQ(chain_hints, 3);
    EXPECT_EQ(run("random chain 10").find("beads & cyls"), std::string::npos) << "none without graphics";
}

TEST_F(FamiliesTest, lorenz_curves_go_on_along_one_trajectory) {
    run("new = 0");
    run("nlorenz iter 5 0.01");
    run("nlorenz 50");
    run("nlorenz 50");
    ASSERT_EQ(arena.component_count, 2);
    // Both curves together are one trajectory of five Euler steps per bead.
    double x = 1, y = 0, z = 0;
    const std::vector<P3> beads = all_beads();
    for (size_t i = 0; i < beads.size(); ++i) {
        ASSERT_NEAR(beads[i][0], x, 1e-9 * std::max(1.0, std::fabs(x))) << i;
        ASSERT_NEAR(beads[i][1], y, 1e-9 * std::max(1.0, std::fabs(y))) << i;
        ASSERT_NEAR(beads[i][2], z, 1e-9 * std::max(1.0, std::fabs(z))) << i;
        for (int e = 0; e < 5; ++e) {
            const double nx = x + 0.01 * 10 * (y - x), ny = y + 0.01 * (x * (28 - z) - y),
                         nz = z + 0.01 * (x * y - 2.666666666 * z);
            x = nx, y = ny, z = nz;
        }
    }
    // setback 10 after a buffered curve of 50 restarts from its 41st bead
    // (the offset is not subtracted from the buffered points).
    run("new = 1");
    run("nlorenz buffer 100");
    run("nlorenz offset 1 2 3");
    run("nlorenz 50");
    const P3 bead41 = {arena.bead_pos[40][0] + 1, arena.bead_pos[40][1] + 2, arena.bead_pos[40][2] + 3};
    run("nlorenz setback 10");
    for (int a = 0; a < 3; ++a) EXPECT_NEAR(lorenz.point[a], bead41[a], 1e-12);
}

TEST_F(FamiliesTest, a_lorenz_search_keeps_a_nearly_closed_stretch_or_nothing) {
    // A search of no beads on an empty knot has no gap to measure.
    const std::string empty = run("nlorenz search 5 0 100");
    EXPECT_NE(empty.find("can't find a closed orbit"), std::string::npos) << empty;
    EXPECT_EQ(arena.component_count, 0);
    // A generous tolerance takes the first stretch at once.
    run("nlorenz count 0");
    run("nlorenz search 10 30 1000");
    ASSERT_EQ(arena.component_count, 1);
    EXPECT_EQ(arena.bead_count, 30);
    EXPECT_FALSE(arena.components[0].closed);
    EXPECT_EQ(lorenz.count, 1);
    run("nlorenz search 2000 30 0.000001");
    EXPECT_EQ(arena.component_count, 0);
    EXPECT_EQ(lorenz.count, 2001);
}
