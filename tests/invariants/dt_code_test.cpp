/*
 * Codes of knots and links whose diagrams are known, or random, are read back as text and checked
 * for what such a code must satisfy. Each test fills the arena with set_arena, picks a notation in
 * the global code_settings, runs the code function inside shown, and parses the resulting string.
 * The settings and the arena are shared state, so the fixture resets them before a test body runs.
 * The last test watches the overlay label hooks instead of the text.
 */
#include "invariants/dt_code.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "core/parameters.h"
#include "core/util/random.h"
#include "invariants/crossing_table.h"
#include "invariants/overlay_labels.h"
#include "tests/invariants/knot_diagrams.h"

namespace {

class DtCodeTest : public testing::Test {
protected:
    void SetUp() override {
        run_line("echo");
        fresh_arena();
        code_settings.mode = CodeMode::dt;
        code_settings.convention = 1;
        code_settings.alphabetic = false;
    }
    // Runs after a failed ASSERT too, so a test that switched the mode or the convention does not
    // pass its settings on.
    void TearDown() override {
        code_settings.mode = CodeMode::dt;
        code_settings.convention = 1;
        code_settings.alphabetic = false;
    }
};

// The numbers of a DT code, components' separators skipped.
std::vector<int> numbers_of(std::string code) {
    std::replace(code.begin(), code.end(), '|', ' ');
    std::istringstream in(code);
    std::vector<int> v;
    // Stops at the first token that is not an integer: an alphabetic code such as BCA gives an
    // empty vector, while "4 | 2" gives 4 and 2.
    for (int x; in >> x;) v.push_back(x);
    return v;
}

std::string code_of_knot() {
    std::string code;
    shown([&] { dt_code_into(&code); });
    return code;
}

TEST_F(DtCodeTest, the_trefoil_diagram_has_the_code_4_6_2_of_one_sign) {
    set_arena(diagrams::trefoil());
    const std::vector<int> dt = numbers_of(code_of_knot());
    ASSERT_EQ(dt.size(), 3u);
    // The overall sign is taken from the first entry, so the test fixes the numbers and their
    // common sign but not which sign it is.
    const int s = dt[0] > 0 ? 1 : -1;
    EXPECT_EQ(dt, (std::vector<int>{4 * s, 6 * s, 2 * s}));
    // The alternating diagram has an over-arc per crossing.
    EXPECT_EQ(dt_bridge_count(), 3);

    code_settings.convention = -1;
    EXPECT_EQ(numbers_of(code_of_knot()), (std::vector<int>{-4 * s, -6 * s, -2 * s}));
    // The convention is still -1 here. With s = 1 the entries are -4, -6, -2 and the text is BCA:
    // half the absolute value picks the letter, and capitals stand for the negative entries.
    code_settings.alphabetic = true;
    EXPECT_EQ(code_of_knot(), s > 0 ? "BCA" : "bca");
}

TEST_F(DtCodeTest, every_code_of_a_random_knot_keeps_the_parity_rule) {
    sRand(21);
    int codes = 0;
    for (int trial = 0; trial < 60; ++trial) {
        TestComponent knot{{}, true};
        const int n = random_int(4, 16);
        for (int k = 0; k < n; ++k)
            knot.points.push_back({random_real(-4, 4), random_real(-4, 4), random_real(-4, 4)});
        set_arena({knot});
        std::string code;
        const std::string out = shown([&] { dt_code_into(&code); });
        EXPECT_EQ(out.find("bad parity"), std::string::npos) << trial;
        const std::vector<int> dt = numbers_of(code);
        const int crossings = count_crossings();
        ASSERT_EQ(static_cast<int>(dt.size()), crossings) << trial;
        // One entry per crossing, all even and with distinct absolute values; a repeated number
        // would leave the set smaller than the crossing count.
        std::set<int> seen;
        for (int v : dt) {
            EXPECT_EQ(std::abs(v) % 2, 0) << trial;
            seen.insert(std::abs(v));
        }
        EXPECT_EQ(static_cast<int>(seen.size()), crossings) << trial;
        codes += crossings > 0;
    }
    // A curve without crossings passes the checks above trivially, so more than half of the 60
    // trials must have produced a real code.
    EXPECT_GT(codes, 30);
}

TEST_F(DtCodeTest, gauss_codes_name_every_crossing_twice_with_one_sign) {
    set_arena(diagrams::whitehead_link());
    code_settings.mode = CodeMode::gauss;
    const std::string code = code_of_knot();
    ASSERT_EQ(std::count(code.begin(), code.end(), '|'), 1) << code;
    std::map<int, std::string> passages;
    std::istringstream in(code);
    for (char c; in >> c;) {
        if (c == '|') continue;
        int number = 0;
        char sign = 0;
        in >> number >> sign;
        // Drops the number and keeps letter and sign, so the passages b1+ and a1+ collect as
        // "b+a+" under key 1. Letters then sit at positions 0 and 2, signs at 1 and 3.
        passages[number] += std::string(1, c) + sign;
    }
    ASSERT_EQ(passages.size(), 5u) << code;
    for (auto& [number, text] : passages) {
        ASSERT_EQ(text.size(), 4u) << code;
        EXPECT_EQ(text[1], text[3]) << code;
        EXPECT_NE(text[0], text[2]) << code;
    }
}

TEST_F(DtCodeTest, the_summary_of_a_one_crossing_curve_and_the_linking_mode) {
    // Seen along z, the first and third edges cross at (1, 1), at heights 0.25 and -0.25; the
    // other two edges cross nothing.
    set_arena({{{{0, 0, 0}, {2, 2, 0.5}, {2, 0, 0}, {0, 2, -0.5}}, true}});
    std::string code, summary;
    EXPECT_EQ(shown([&] { dt_code_string(&code, &summary); }), "");
    EXPECT_EQ(summary.substr(0, 14), "1 crossing    ");
    EXPECT_EQ(params.silent, 0);
    set_arena(diagrams::hopf_link());
    shown([&] { dt_code_string(&code, &summary); });
    // The writhe is read after the call, from the table it worked on, so the test does not depend
    // on the sign of the Hopf diagram.
    EXPECT_EQ(summary, "2 crossings   writhe " + std::to_string(crossing_table.writhe));
    EXPECT_EQ(numbers_of(code).size(), 2u);
    code_settings.mode = CodeMode::linking;
    shown([&] { dt_code_string(&code, &summary); });
    EXPECT_EQ(code, " ");
}

// The view labels go through the on-screen texts' slots: the DT labels of a
// crossing, under then over, at its angle and opposite it.
struct Label {
    int sign, number;
    double angle;
};
std::vector<Label> labels;

TEST_F(DtCodeTest, txt_xing_places_two_labels_per_crossing) {
    OverlayLabels& text = overlay_labels;
    const OverlayLabels saved = text;
    text.crossing_labels_on = [] { return true; };
    text.crossing_label = [](int sign, int number, double, double, double angle) {
        labels.push_back({sign, number, angle});
    };
    labels.clear();
    set_arena(diagrams::trefoil());
    code_of_knot();
    // Put back before the first ASSERT, which would otherwise leave the test's hooks installed in
    // the global overlay_labels when it fails.
    text = saved;
    ASSERT_EQ(labels.size(), 6u);
    for (size_t k = 0; k < labels.size(); k += 2) {
        EXPECT_LT(labels[k].number, 0);
        EXPECT_GT(labels[k + 1].number, 0);
        EXPECT_NEAR(labels[k + 1].angle - labels[k].angle, M_PI, 1e-12);
    }
}

}  // namespace
