#include "construct/lsystem.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "construct/turtle.h"
#include "tests/shown_output.h"

namespace {

LSystem system_of(const std::string& axiom, std::map<signed char, std::string> rules, double delta = 60,
                  int32_t limit = kLSystemSizeLimit) {
    LSystem s;
    s.axiom = axiom;
    s.rules = std::move(rules);
    s.delta = delta;
    s.limit = limit;
    return s;
}

TEST(LSystemRewrite, parallel_rewriting_and_the_limit_after_every_generation) {
    struct Case {
        LSystem system;
        int n;
        bool ok;
        std::string out;
    };
    const Case cases[] = {
        {system_of("F", {{'F', "F+F"}}), 1, true, "F+F"},
        // Text made in a generation is not rewritten again in it.
        {system_of("AB", {{'A', "B"}, {'B', "A"}}), 1, true, "BA"},
        {system_of("A", {{'A', "AB"}, {'B', "A"}}), 4, true, "ABAABABA"},
        {system_of("F", {{'F', "F+F"}}), 0, true, "F"},
        {system_of("F", {{'F', "F+F"}}), -1, true, "F"},
        // Length 3 fits a limit of 5, length 7 does not.
        {system_of("F", {{'F', "F+F"}}, 60, 5), 1, true, "F+F"},
        {system_of("F", {{'F', "F+F"}}, 60, 5), 2, false, ""},
        // Exactly the limit passes.
        {system_of("F", {{'F', "F+F"}}, 60, 7), 2, true, "F+F+F+F"},
        // The last generation would fit, the one before does not.
        {system_of("A", {{'A', "BBBB"}, {'B', ""}}, 60, 3), 2, false, ""},
        {system_of("A", {{'A', "BBBB"}, {'B', ""}}, 60, 4), 2, true, ""},
        // No rewriting happens for fewer than one generation, whatever the limit.
        {system_of("FFFF", {}, 60, 1), 0, true, "FFFF"},
    };
    for (const Case& c : cases) {
        std::string out = "stale";
        EXPECT_EQ(lsystem_rewrite(c.system, c.n, out), c.ok) << c.system.axiom << " " << c.n;
        EXPECT_EQ(out, c.out) << c.system.axiom << " " << c.n;
    }
}

TEST(LSystemRewrite, koch_curves_have_the_edges_that_geometry_gives) {
    // The snowflake closes after every generation with 3 * 4^n edges.
    const LSystem snowflake = system_of("F--F--F", {{'F', "F+F--F+F"}});
    int edges = 3;
    for (int n = 0; n <= 3; ++n, edges *= 4) {
        std::string text;
        ASSERT_TRUE(lsystem_rewrite(snowflake, n, text));
        Turtle turtle;
        turtle.edge_limit = 20000;
        const Knot k = turtle_to_knot(turtle, text, 90, 60);
        EXPECT_EQ(k.config_string(), std::to_string(edges) + "c") << n;
    }
    // The quadratic Koch curve: 5^n edges from productions of 1, 9, 49, 249.
    const LSystem quadratic = system_of("F", {{'F', "F+F-F-F+F"}}, 90);
    const size_t lengths[] = {1, 9, 49, 249};
    int count = 1;
    for (int n = 0; n <= 3; ++n, count *= 5) {
        std::string text;
        ASSERT_TRUE(lsystem_rewrite(quadratic, n, text));
        EXPECT_EQ(text.size(), lengths[n]);
        Turtle turtle;
        const Knot k = turtle_to_knot(turtle, text, 0, 90);
        EXPECT_EQ(k.num_edges(), count) << n;
        // The curve runs from (0, 0, 0) to (3^n, 0, 0).
        const double* end = k.filaments[0].edges.back().second.position;
        EXPECT_NEAR(end[0], std::pow(3, n), 1e-9);
        EXPECT_NEAR(end[1], 0, 1e-9);
    }
}

TEST(LSystemRuleText, printable_bytes_only) {
    EXPECT_TRUE(lsystem_rule_text_ok(""));
    EXPECT_TRUE(lsystem_rule_text_ok("!F+~"));
    const std::string reports = shown([] {
        EXPECT_FALSE(lsystem_rule_text_ok("F F"));
        EXPECT_FALSE(lsystem_rule_text_ok("F\x7f"));
    });
    EXPECT_EQ(reports, "bad character ` ' seen\nbad character `\x7f' seen\n");
}

}  // namespace
