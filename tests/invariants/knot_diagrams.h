// Links with known diagrams for the crossing tests, written straight into
// the arena: closures of braids drawn round the z axis, so that their z
// projection has exactly one crossing per braid letter, and the (2, 3)
// torus knot.
#pragma once

#include <cmath>
#include <numeric>
#include <vector>

#include "invariants/crossing_table.h"
#include "invariants/link_diagram.h"
#include "tests/model/arena_fixture.h"

namespace diagrams {

// The closure of a braid on `strands` strands: letter g (1-based, negative
// for the inverse) swaps the strands at places g - 1 and g. Place k runs at
// radius 3 + k; in each letter's sector the two swapping strands cross once,
// one rising above the plane and one dipping below it.
inline std::vector<TestComponent> braid_closure(int strands, const std::vector<int>& word) {
    const int letters = static_cast<int>(word.size());
    const int samples = 7;   // odd, so that no sample falls on a crossing
    // path[s]: the points of the strand that starts the braid at place s.
    std::vector<std::vector<Point3>> path(strands);
    std::vector<int> at(strands);   // place of each strand as the braid goes on
    std::iota(at.begin(), at.end(), 0);
    for (int l = 0; l < letters; ++l) {
        const int g = std::abs(word[l]);
        for (int s = 0; s < strands; ++s) {
            const int from = at[s];
            const bool moving = from == g - 1 || from == g;
            const int to = !moving ? from : from == g - 1 ? g : g - 1;
            // The strand moving outwards goes over for a positive letter.
            const double lift = !moving ? 0 : ((to > from) == (word[l] > 0) ? 0.5 : -0.5);
            for (int k = 0; k < samples; ++k) {
                const double u = static_cast<double>(k) / samples;
                const double w = u * u * (3 - 2 * u);
                const double r = 3 + from + (to - from) * w;
                const double angle = 2 * M_PI * (l + u) / letters;
                path[s].push_back({r * std::cos(angle), r * std::sin(angle), lift * std::sin(M_PI * u)});
            }
            at[s] = to;
        }
    }
    // Strand s ends at place at[s], where the strand starting there goes on.
    std::vector<int> starting_at(strands);
    for (int s = 0; s < strands; ++s) starting_at[s] = s;
    std::vector<bool> used(strands, false);
    std::vector<TestComponent> link;
    for (int s0 = 0; s0 < strands; ++s0) {
        if (used[s0]) continue;
        TestComponent component{{}, true};
        for (int s = s0; !used[s]; s = starting_at[at[s]]) {
            used[s] = true;
            component.points.insert(component.points.end(), path[s].begin(), path[s].end());
        }
        link.push_back(component);
    }
    return link;
}

inline std::vector<TestComponent> hopf_link() { return braid_closure(2, {1, 1}); }
inline std::vector<TestComponent> whitehead_link() { return braid_closure(3, {1, 1, -2, 1, -2}); }
inline std::vector<TestComponent> borromean_rings() {
    return braid_closure(3, {1, -2, 1, -2, 1, -2});
}
inline std::vector<TestComponent> trefoil() { return braid_closure(2, {1, 1, 1}); }

// Every bead mirrored in the xy plane.
inline std::vector<TestComponent> mirrored(std::vector<TestComponent> link) {
    for (TestComponent& c : link)
        for (Point3& p : c.points) p[2] = -p[2];
    return link;
}

// The crossing diagram of the knot in the arena, seen along the current
// projection.
inline LinkDiagram live_diagram() {
    compute_crossings();
    LinkDiagram d = diagram_from_crossing_table();
    free_crossings();
    return d;
}

// Where the polynomial tests start: an empty arena, quiet messages and the
// projection along z.
class QuietKnotTest : public testing::Test {
protected:
    void SetUp() override {
        run_line("verbose = 0");
        fresh_arena();
        params.verbose = 0;
        crossing_table.projection = ProjectionMode();
    }
};

}  // namespace diagrams
