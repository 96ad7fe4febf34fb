// Shared set-up for the arena edit tests: small knots written into the
// arena, the arena's layout as a short text, and the consistency check.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "../model/arena_check.h"
#include "construct_fixture.h"

// Every component as its bead count and 'c' (closed) or 'o' (open),
// joined by ':'; "-" for an empty arena.
inline std::string layout() {
    std::string text;
    for (int c = 0; c < arena.component_count; ++c) {
        const ComponentRecord& r = arena.components[c];
        if (c > 0) text += ":";
        text += std::to_string(r.last - r.first + 1) + (r.closed ? "c" : "o");
    }
    return text.empty() ? "-" : text;
}

// n points on a circle of the given radius in the xy plane, from (r, 0, 0)
// counterclockwise.
inline std::vector<Point3> ring_points(int n, double radius = 1) {
    std::vector<Point3> points;
    for (int i = 0; i < n; ++i)
        points.push_back({radius * std::cos(2 * M_PI * i / n), radius * std::sin(2 * M_PI * i / n), 0});
    return points;
}

inline double bead_x(int b) { return arena.bead_pos[b][0]; }

class EditTest : public ConstructTest {
protected:
    void SetUp() override {
        ConstructTest::SetUp();
        run("");   // registers the commands that edits compose
    }
    void TearDown() override { EXPECT_TRUE(arena_consistent(false)); }
};

// set_arena with the bead and component mirrors brought up to date, as a
// command would leave them.
inline void knot(const std::vector<TestComponent>& components) {
    set_arena(components);
    params.nbeads = arena.bead_count;
    params.ncomps = arena.component_count;
}
