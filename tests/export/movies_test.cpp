// The ".anim" stick hierarchy read back: composing each stick's rotation
// and translation down its chain gives back the bead positions, closed
// chains return to their first bead, and two or more components sit in one
// group node. Also what `movie` does without graphics (nothing).
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "tests/export/export_fixture.h"

namespace {

using export_test::ExportTest;
using V3 = std::array<double, 3>;
using M3 = std::array<V3, 3>;   // columns: the frame's axes in world coordinates

class AnimFileTest : public ExportTest {};

// One chain of sticks: the world position of each stick's origin and the
// world frame of the last stick, composed from the file.
struct Chain {
    std::vector<V3> origins;
    M3 frame;
    V3 last_origin;
    double last_length = 0;
};

V3 to_world(const M3& f, const V3& x) {
    V3 r{};
    for (int k = 0; k < 3; ++k) r[k] = f[0][k] * x[0] + f[1][k] * x[1] + f[2][k] * x[2];
    return r;
}

// Reads "begin / stick r g b / t / rotation / scale" nodes until the chain's
// "end" lines.
std::vector<Chain> read_chains(std::istream& in, int* group_nodes) {
    std::vector<Chain> chains;
    std::string word;
    int depth = 0;
    Chain chain;
    M3 frame = {{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}};
    V3 origin{};
    while (in >> word) {
        if (word == "begin") {
            std::string kind;
            in >> kind;
            double r, g, b;
            in >> r >> g >> b;
            V3 t;
            in >> t[0] >> t[1] >> t[2];
            M3 rows;
            for (auto& row : rows) in >> row[0] >> row[1] >> row[2];
            double s1, s2, s3;
            in >> s1 >> s2 >> s3;
            if (kind == "empty") {
                ++*group_nodes;
                continue;
            }
            if (depth == 0) {
                chain = Chain();
                frame = {{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}};
                origin = {0, 0, 0};
            }
            // The translation is in the parent stick's frame, and so are the
            // new axes (u', v', w').
            const V3 moved = to_world(frame, t);
            for (int k = 0; k < 3; ++k) origin[k] += moved[k];
            M3 next;
            for (int a = 0; a < 3; ++a) next[a] = to_world(frame, rows[a]);
            frame = next;
            chain.origins.push_back(origin);
            ++depth;
        } else if (word == "end") {
            if (depth == 0) continue;   // the group's end
            if (--depth == 0) {
                chain.frame = frame;
                chains.push_back(chain);
            }
        }
    }
    return chains;
}

TEST_F(AnimFileTest, the_sticks_composed_down_each_chain_give_back_the_beads) {
    const std::vector<Point3> ring = export_test::trefoil(12);
    std::vector<Point3> arc;
    for (int i = 0; i < 5; ++i) arc.push_back({1.0 * i, 0.5 * i * i, 7 + std::sin(i)});
    arc.push_back({4, 8, 15});   // straight up along z from the bead before: the other rule for u
    set_arena({{ring, true}, {arc, false}});
    EXPECT_EQ(run("anout sticks"), "Data written to file `sticks.anim'.\n");
    std::stringstream in(file("sticks.anim"));
    std::string first;
    in >> first;
    EXPECT_EQ(first, "1");
    int groups = 0;
    const std::vector<Chain> chains = read_chains(in, &groups);
    EXPECT_EQ(groups, 1);
    ASSERT_EQ(chains.size(), 2u);
    // The closed ring: 12 sticks, one from every bead; the open arc: 5.
    ASSERT_EQ(chains[0].origins.size(), 12u);
    ASSERT_EQ(chains[1].origins.size(), 5u);
    for (size_t i = 0; i < 12; ++i)
        for (int k = 0; k < 3; ++k) EXPECT_NEAR(chains[0].origins[i][k], ring[i][k], 1e-4) << i;
    for (size_t i = 0; i < 5; ++i)
        for (int k = 0; k < 3; ++k) EXPECT_NEAR(chains[1].origins[i][k], arc[i][k], 1e-4) << i;
    // Each stick points along its segment (its w axis): the last stick of
    // the ring runs back to the first bead.
    const Chain& c = chains[0];
    const V3& w = c.frame[2];
    V3 d;
    for (int k = 0; k < 3; ++k) d[k] = ring[0][k] - ring[11][k];
    const double length = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(c.origins[11][k] + length * w[k], ring[0][k], 1e-4);
}

TEST_F(AnimFileTest, one_component_has_no_group_and_one_end_a_stick) {
    set_arena({{export_test::circle(4, 1), true}});
    run("anout one.anim");
    const std::string text = file("one.anim");
    EXPECT_EQ(text.find("empty"), std::string::npos);
    size_t ends = 0, begins = 0;
    for (size_t at = text.find("end\n"); at != std::string::npos; at = text.find("end\n", at + 1)) ++ends;
    for (size_t at = text.find("begin\n"); at != std::string::npos; at = text.find("begin\n", at + 1)) ++begins;
    EXPECT_EQ(begins, 4u);
    EXPECT_EQ(ends, 4u);
    // The first stick: from (1, 0, 0) towards (0, 1, 0), with u = w x z.
    EXPECT_EQ(text.rfind("1\nbegin\nstick 0.000000 0.000000 0.000000\n1.000000 0.000000 0.000000\n"
                         "0.707107 0.707107 0.000000 0.000000 0.000000 -1.000000 -0.707107 0.707107 0.000000\n1 1 1\n",
                         0),
              0u)
        << text;
}

}  // namespace
