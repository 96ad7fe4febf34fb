// Tangle records and the tangle stack: the elementary and integer tangles,
// twists, turns and mirrors, sums, closures, copies, the octahedron and the
// placement into a template, checked against the figures they must have
// and against crossings counted from the strands themselves.
#include "tangles/tangle.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "core/parameters.h"
#include "tangles/tangle_template.h"
#include "tests/shown_output.h"

namespace {

using Polyline = std::vector<std::array<double, 3>>;

// Fixture that gives each test an empty tangle stack and the same settings. The stack, convention
// and padding live in the global `tangles`, so values left by one test would otherwise reach the
// next. A test may leave tangles on the stack, because TearDown pops them.
class TangleTest : public testing::Test {
protected:
    void SetUp() override {
        while (tangles.stack.count > 0) tangle_pop();
        // The defaults go in before tcalc_load_params(), and convention and padding are set after
        // it, so those two hold whatever the load leaves in them.
        param_set_defaults();
        tcalc_load_params();
        tangles.convention = kTangleMath;
        tangles.padding = 0;
    }
    void TearDown() override {
        while (tangles.stack.count > 0) tangle_pop();
    }
};

std::array<double, 3> at(const TangleBead* b) { return {b->position[0], b->position[1], b->position[2]}; }

// Copies the coordinates in list order. The tests index into this order, and comparing two results
// with == demands equal doubles and the same bead order.
std::vector<std::array<double, 3>> positions(const Tangle* t) {
    std::vector<std::array<double, 3>> out;
    for (const TangleBead* b = t->head; b; b = b->next) out.push_back(at(b));
    return out;
}

// Every strand (from an end to an end) and closed loop, walked along links;
// a loop ends with its first bead again.
std::vector<Polyline> strands(Tangle* t) {
    std::vector<Polyline> out;
    std::set<const TangleBead*> seen;
    // Follows the links from one bead until they run out or come back. `previous` starts out null,
    // so bead_other_neighbour picks the direction of the first step.
    const auto walk = [&](TangleBead* start) {
        Polyline line = {at(start)};
        seen.insert(start);
        const TangleBead* previous = nullptr;
        const TangleBead* current = start;
        for (;;) {
            TangleBead* next = bead_other_neighbour(current, previous);
            // Repeating the first bead gives a loop its closing segment: beads A, B, C become the
            // line A, B, C, A, and crossings() then sees the piece from C to A too.
            if (next == start) line.push_back(at(start));
            if (!next || next == start || seen.count(next)) break;
            seen.insert(next);
            line.push_back(at(next));
            previous = current;
            current = next;
        }
        out.push_back(line);
    };
    // Ends must be walked before the remaining beads. A walk follows one direction only, so one
    // started in the middle of an open strand would miss the half behind it. What is still unseen
    // after this pass has no end slot on it, such as a closed loop.
    for (TangleBead* e : t->ends)
        if (e && !seen.count(e)) walk(e);
    for (TangleBead* b = t->head; b; b = b->next)
        if (!seen.count(b)) walk(b);
    return out;
}

// Crossings of the strands' projections onto the xy plane.
int crossings(Tangle* t) {
    // Segments of all strands go into one list, so a strand's crossings with itself count as well
    // as those between two strands. Depth is ignored: swapping over and under leaves the count
    // unchanged.
    std::vector<std::array<std::array<double, 3>, 2>> segments;
    for (const Polyline& line : strands(t))
        for (size_t k = 0; k + 1 < line.size(); ++k) segments.push_back({line[k], line[k + 1]});
    int count = 0;
    for (size_t i = 0; i < segments.size(); ++i)
        for (size_t j = i + 1; j < segments.size(); ++j) {
            const auto &a = segments[i][0], &b = segments[i][1], &c = segments[j][0], &d = segments[j][1];
            // Cross product of the two directions in the plane; near zero means parallel segments,
            // which have no single meeting point. For (0.6, 1.2)-(1.2, 0.6) against (1.2,
            // 1.2)-(0.6, 0.6) it is -0.72, and s and u both come to 0.5: the segments meet in
            // their middles.
            const double den = (b[0] - a[0]) * (d[1] - c[1]) - (b[1] - a[1]) * (d[0] - c[0]);
            if (std::fabs(den) < 1e-12) continue;
            const double s = ((c[0] - a[0]) * (d[1] - c[1]) - (c[1] - a[1]) * (d[0] - c[0])) / den;
            const double u = ((c[0] - a[0]) * (b[1] - a[1]) - (c[1] - a[1]) * (b[0] - a[0])) / den;
            // Both parameters must lie strictly inside the segments. Neighbouring segments of a
            // strand share a bead, giving 0 or 1 here, and would otherwise count as a crossing at
            // each bend. A crossing that falls exactly on a bead is therefore not counted.
            if (s > 1e-9 && s < 1 - 1e-9 && u > 1e-9 && u < 1 - 1e-9) ++count;
        }
    return count;
}

// Every link is symmetric, no bead has more than two, and each end slot
// names a bead of the tangle's own list.
bool well_linked(const Tangle* t) {
    // Only the end slots are held against this set. A neighbour may belong to another tangle, as
    // long as it links back.
    std::set<const TangleBead*> own;
    for (const TangleBead* b = t->head; b; b = b->next) own.insert(b);
    for (const TangleBead* b = t->head; b; b = b->next)
        for (const TangleBead* n : {b->a, b->b})
            if (n && n->a != b && n->b != b) return false;
    for (const TangleBead* e : t->ends)
        if (e && !own.count(e)) return false;
    return true;
}

TEST_F(TangleTest, the_crossing_tangle_has_its_figures) {
    Tangle* t = tangle_new_elementary(1);
    EXPECT_EQ(tangle_bead_count(t), 8);
    // Adds up the errors of the three coordinates, so the bound applies to their total.
    const auto near = [](const TangleBead* b, double x, double y, double z) {
        return std::fabs(b->position[0] - x) + std::fabs(b->position[1] - y) + std::fabs(b->position[2] - z) < 1e-12;
    };
    EXPECT_TRUE(near(t->ends[kNW], 0, 1.8, 0));
    EXPECT_TRUE(near(t->ends[kSE], 1.8, 0, 0));
    // Beads in order NW, NE, SE, SW, P2, P3, P4, P1.
    const auto p = positions(t);
    EXPECT_NEAR(p[7][0], 0.6, 1e-12);
    EXPECT_NEAR(p[7][1], 1.2, 1e-12);
    EXPECT_EQ(p[7][2], -0.6);   // P1
    EXPECT_NEAR(p[5][0], 1.2, 1e-12);
    EXPECT_NEAR(p[5][1], 0.6, 1e-12);
    EXPECT_EQ(p[5][2], -0.6);   // P3
    // P1 and P3 are the lowered pair, on the strand from NW to SE, which passes beneath the other
    // one.
    EXPECT_EQ(crossings(t), 1);
    EXPECT_TRUE(well_linked(t));
}

TEST_F(TangleTest, elementary_kinds_join_their_ends_as_named) {
    // For each kind: the ends joined to NW and to NE, the crossings and the
    // depths in use.
    const struct {
        // nw_to and ne_to are the slots at the far ends of the strands. Kind 4 crosses like kind 1
        // but with its beads at depth 0, so its crossing exists only in the projection.
        int kind;
        int nw_to, ne_to, crossings;
        std::set<double> depths;
    } cases[] = {
        {0, kNE, kNW, 0, {0}}, {1, kSE, kSW, 1, {0, -0.6}}, {2, kSW, kSE, 0, {0}},
        {3, kNE, kNW, 0, {0}}, {4, kSE, kSW, 1, {0}},
    };
    for (const auto& c : cases) {
        Tangle* t = tangle_new_elementary(c.kind);
        const auto lines = strands(t);
        ASSERT_EQ(lines.size(), 2u) << c.kind;
        // Finds the corner by exact coordinates. This works because strands() copies positions
        // unchanged and the four ends stand at different points.
        const auto slot_at = [&](const std::array<double, 3>& q) {
            for (int k = 0; k < 4; ++k)
                if (at(t->ends[k]) == q) return k;
            return -1;
        };
        // Filled in both directions, since a strand may be walked from either of its ends. For
        // kind 0 the strand between NW and NE sets partner[kNW] = kNE and partner[kNE] = kNW.
        int partner[4] = {-1, -1, -1, -1};
        for (const Polyline& line : lines) {
            EXPECT_EQ(line.size(), 4u) << c.kind;
            partner[slot_at(line.front())] = slot_at(line.back());
            partner[slot_at(line.back())] = slot_at(line.front());
        }
        EXPECT_EQ(partner[kNW], c.nw_to) << c.kind;
        EXPECT_EQ(partner[kNE], c.ne_to) << c.kind;
        EXPECT_EQ(crossings(t), c.crossings) << c.kind;
        std::set<double> depths;
        for (const auto& q : positions(t)) depths.insert(q[2]);
        EXPECT_EQ(depths, c.depths) << c.kind;
        if (c.kind == 3) {   // straight along the edges
            for (const auto& q : positions(t)) EXPECT_TRUE(q[1] == 0 || std::fabs(q[1] - 1.8) < 1e-12);
        }
        EXPECT_TRUE(well_linked(t));
        tangle_pop();
    }
}

TEST_F(TangleTest, integer_tangles_twist_to_the_right_in_the_math_convention) {
    Tangle* t = tangle_new_integer(3);
    // The first half twist has 8 beads and each further one adds 6, so three give 8 + 2 * 6 = 20.
    // The width grows by 1.8 per half twist, to 5.4.
    EXPECT_EQ(tangle_bead_count(t), 20);
    EXPECT_EQ(crossings(t), 3);
    EXPECT_NEAR(t->ends[kNE]->position[0], 5.4, 1e-12);
    EXPECT_NEAR(t->ends[kSE]->position[0], 5.4, 1e-12);
    EXPECT_TRUE(well_linked(t));
    const auto math = positions(t);
    tangles.convention = kTangleBiology;
    const auto biology = positions(tangle_new_integer(3));
    ASSERT_EQ(math.size(), biology.size());
    for (size_t k = 0; k < math.size(); ++k) {
        EXPECT_EQ(biology[k][0], math[k][0]);
        EXPECT_EQ(biology[k][1], math[k][1]);
        // The biology convention keeps the xy figure and turns the lowered depth into a raised
        // one: a bead at -0.6 in the math convention stands at +0.6 here.
        EXPECT_EQ(biology[k][2], math[k][2] == 0 ? 0 : 0.6);
    }
    // Back to the math convention, as the signs expected below depend on it.
    tangles.convention = kTangleMath;
    const auto zero = positions(tangle_new_integer(0));
    const auto kind0 = positions(tangle_new_elementary(0));
    EXPECT_EQ(zero, kind0);
    const auto minus = positions(tangle_new_integer(-1));
    // Indices 7 and 5 are P1 and P3. One negative half twist raises them by 0.6 where a positive
    // one lowers them, so the other strand becomes the lower one.
    EXPECT_EQ(minus[7][2], 0.6);
    EXPECT_EQ(minus[5][2], 0.6);
    // A symbol digit is that many half twists; the letters go on from 10.
    EXPECT_EQ(crossings(tangle_new_from_symbol('4', 1)), 4);
    EXPECT_EQ(tangle_bead_count(tangle_new_from_symbol('A', 1)), 8 + 6 * 9);
    // The request must fail with a message and a null result. The inner expectation runs while the
    // output is being captured, so one call checks both.
    EXPECT_EQ(shown([] { EXPECT_EQ(tangle_new_integer(2000000000), nullptr); }),
              " *** integer tangle of 2000000000 half twists is too large\n");
}

TEST_F(TangleTest, four_quarter_turns_and_two_mirrors_restore_every_bead_and_end) {
    for (char op : {'@', 'x', 'y'}) {
        Tangle* t = tangle_new_integer(2);
        const auto before = positions(t);
        TangleBead* ends[4];
        // The bead pointers are saved because an operation can put another bead into an end slot;
        // after the full cycle each slot must name its first bead again, not just one at the same
        // place.
        std::copy(t->ends, t->ends + 4, ends);
        const int turns = op == '@' ? 4 : 2;
        for (int k = 0; k < turns; ++k) {
            // Works on the top of the stack, which here is t.
            tangle_rotate_or_mirror(op);
            if (k == 0) {
                EXPECT_NE(positions(t), before) << op;
                EXPECT_EQ(t->prepared, 0u);
            }
        }
        // The comparison is exact, so the turns and mirrors may not gather rounding errors over a
        // cycle.
        EXPECT_EQ(positions(t), before) << op;
        for (int k = 0; k < 4; ++k) EXPECT_EQ(t->ends[k], ends[k]) << op;
        tangle_pop();
    }
    // A quarter turn keeps the ends in their corners: NW is still top left.
    Tangle* t = tangle_new_elementary(2);
    tangle_rotate_or_mirror('@');
    EXPECT_LT(t->ends[kNW]->position[0], t->ends[kNE]->position[0]);
    EXPECT_GT(t->ends[kNW]->position[1], t->ends[kSW]->position[1]);
    // The infinity tangle turned a quarter joins NW to NE: the zero tangle.
    EXPECT_EQ(strands(t)[0].back(), at(t->ends[kNE]));
}

TEST_F(TangleTest, the_reflection_mirrors_in_y_equals_minus_x_and_adds_two_ends) {
    Tangle* t = tangle_new_integer(2);
    const int before = crossings(t);
    tangle_reflect(t);
    // Two half twists have 20 - 6 = 14 beads, and the reflection adds its two new ends, making 16.
    EXPECT_EQ(tangle_bead_count(t), 20 - 6 + 2);
    EXPECT_EQ(crossings(t), before);
    EXPECT_TRUE(well_linked(t));
    // The new ends stand s to the right of everything else.
    double max_x = -1e9;
    // The new ends are left out of the maximum, as they are what is measured against it.
    for (const TangleBead* b = t->head; b; b = b->next)
        if (b != t->ends[kNE] && b != t->ends[kSE]) max_x = std::max(max_x, b->position[0]);
    EXPECT_NEAR(t->ends[kNE]->position[0], max_x + 0.6, 1e-12);
    EXPECT_EQ(t->ends[kNE]->position[0], t->ends[kSE]->position[0]);
}

TEST_F(TangleTest, depth_flips_exchange_levels_or_change_the_sign) {
    Tangle* t = tangle_new_elementary(1);
    tangles.depth_flip_offset = 0;
    tangle_depth_flip(t);   // 'z': 0 and the lowered depth change places
    std::multiset<double> z;
    for (const auto& q : positions(t)) z.insert(q[2]);
    // The elementary crossing has six beads at 0 and two at -0.6. The flip reverses these counts,
    // and the sign change then takes the six from -0.6 to 0.6.
    EXPECT_EQ(z.count(-0.6), 6u);
    EXPECT_EQ(z.count(0), 2u);
    tangle_depth_mirror(t);   // 'Z': every z changes sign
    z.clear();
    for (const auto& q : positions(t)) z.insert(q[2]);
    EXPECT_EQ(z.count(0.6), 6u);
}

TEST_F(TangleTest, a_vertical_twist_adds_one_crossing_below) {
    for (char sign : {'+', '-'}) {
        Tangle* t = tangle_new_elementary(0);
        tangle_add_vertical_twist(sign, t);
        // The twist adds six beads to the zero tangle's eight, as a further half twist of an
        // integer tangle does, and puts the new SW end 1.8 lower.
        EXPECT_EQ(tangle_bead_count(t), 14);
        EXPECT_EQ(crossings(t), 1);
        EXPECT_NEAR(t->ends[kSW]->position[1], -1.8, 1e-12);
        // The strand from the old SW end passes below with '+'.
        const auto p = positions(t);
        // Indices 8 and 9 follow the eight beads of the original tangle. The sign decides which of
        // the two is lowered, and the other stays at 0.
        EXPECT_EQ(p[8][2], sign == '+' ? -0.6 : 0);    // V1
        EXPECT_EQ(p[9][2], sign == '+' ? 0 : -0.6);    // V2
        tangle_pop();
    }
}

TEST_F(TangleTest, the_sum_joins_two_tangles_side_by_side) {
    Tangle* left = tangle_new_elementary(1);
    Tangle* right = tangle_new_elementary(1);
    const uint32_t serial = left->serial;
    // The top of the stack is the first argument and becomes the right part; the tangle below it
    // is the left one. The sum takes one place on the stack and carries the left operand's serial.
    tangle_sum(right, left);
    ASSERT_EQ(tangles.stack.count, 1);
    Tangle* t = tangles.stack.top;
    EXPECT_EQ(t->serial, serial);
    EXPECT_EQ(tangle_bead_count(t), 16);
    EXPECT_EQ(crossings(t), 2);
    EXPECT_TRUE(well_linked(t));
    // The left part, centred, spans -0.9 .. 0.9; the right one starts 0.6 on.
    const auto p = positions(t);
    // The left part's eight beads come first in the list, so 8 + 3 is the fourth bead of the right
    // part, its SW end, at x = 1.5. Its width of 1.8 then puts NE at 3.3.
    EXPECT_NEAR(p[8 + 3][0], 0.9 + 0.6, 1e-12);   // the right part's SW end
    EXPECT_NEAR(t->ends[kNE]->position[0], 0.9 + 0.6 + 1.8, 1e-12);
    // With padding, tangles of equal height get no beads.
    tangles.padding = 1;
    tangle_new_elementary(0);
    tangle_sum(tangles.stack.top, tangles.stack.top->next);
    EXPECT_EQ(tangle_bead_count(tangles.stack.top), 24);
    // A taller left operand pads the right side only.
    tangle_new_elementary(0);
    tangle_sum(tangles.stack.top, tangles.stack.top->next);
    Tangle* rotated = tangle_new_integer(2);
    // The turn acts on the stack top, so it has to come before the next push. It stands the 3.6
    // wide tangle upright, twice as tall as the crossing added to it, and the two padding beads
    // make up the difference: 14 + 8 + 2 = 24.
    tangle_rotate_or_mirror('@');
    tangle_new_elementary(1);
    tangle_sum(tangles.stack.top, rotated);
    EXPECT_EQ(tangle_bead_count(tangles.stack.top), 14 + 8 + 2);
    EXPECT_TRUE(well_linked(tangles.stack.top));
}

TEST_F(TangleTest, products_and_the_vertical_sum) {
    tangle_new_elementary(1);
    tangle_new_elementary(1);
    tangle_binary_op('*', tangles.stack.top, tangles.stack.top->next);
    // Padding is 0 here, so the two beads beyond the operands' 16 do not come from it; a
    // reflection adds the same number. The vertical sum below gets by with 16.
    EXPECT_EQ(tangle_bead_count(tangles.stack.top), 18);
    EXPECT_EQ(crossings(tangles.stack.top), 2);
    tangle_pop();
    tangle_new_elementary(1);
    tangle_new_elementary(0);
    tangle_binary_op('&', tangles.stack.top, tangles.stack.top->next);
    Tangle* t = tangles.stack.top;
    EXPECT_EQ(tangles.stack.count, 1);
    EXPECT_EQ(tangle_bead_count(t), 16);
    // Stacked vertically: the result is taller than wide.
    double lo[3], hi[3];
    tangle_center(t, lo, hi);
    EXPECT_GT(hi[1] - lo[1], hi[0] - lo[0]);
    // The missing operand is reported before the operator '#' matters.
    EXPECT_EQ(shown([] { tangle_binary_op('#', tangles.stack.top, nullptr); }),
              " *** Null pointer in tangle binary operation.\n");
}

TEST_F(TangleTest, the_numerator_closure_closes_once) {
    Tangle* t = tangle_new_integer(3);
    tangle_numerator_closure(t);
    EXPECT_EQ(t->free_ends, 0u);
    // The closure adds four beads to the tangle's 20. A second call finds no free ends, prints its
    // message and leaves the count at 24.
    EXPECT_EQ(tangle_bead_count(t), 24);
    EXPECT_EQ(crossings(t), 3);
    // The trefoil is one closed loop: every bead has two neighbours.
    for (const TangleBead* b = t->head; b; b = b->next) EXPECT_TRUE(b->a && b->b);
    EXPECT_EQ(shown([t] { tangle_numerator_closure(t); }), " *** Tangle has 0 free ends, expecting 4.\n");
    EXPECT_EQ(tangle_bead_count(t), 24);
    EXPECT_EQ(shown([] { tangle_numerator_closure(nullptr); }), " *** No tangles on tangle stack.\n\n");
}

TEST_F(TangleTest, a_duplicate_has_the_same_beads_and_ends_and_a_new_serial) {
    // An integer tangle, and the sum of two infinity tangles, whose middle
    // strands close into a loop.
    for (int with_loop = 0; with_loop < 2; ++with_loop) {
        if (with_loop) {
            tangle_new_elementary(2);
            tangle_new_elementary(2);
            // Each infinity tangle joins NW to SW and NE to SE. The sum links the left one's NE
            // and SE to the right one's NW and SW, so these two inner strands form a loop that no
            // end slot reaches. A copy made by walking from the ends alone would lose it.
            tangle_sum(tangles.stack.top, tangles.stack.top->next);
        } else {
            tangle_new_integer(3);
        }
        Tangle* t = tangles.stack.top;
        Tangle* copy = tangle_duplicate();
        ASSERT_NE(copy, nullptr);
        EXPECT_EQ(tangles.stack.top, copy);
        EXPECT_NE(copy->serial, t->serial);
        EXPECT_EQ(tangle_bead_count(copy), tangle_bead_count(t));
        const auto a = positions(t), b = positions(copy);
        using Bag = std::multiset<std::array<double, 3>>;
        // Compared as multisets because the copy's list may hold the beads in another order; the
        // strands are compared in order further down.
        EXPECT_EQ(Bag(a.begin(), a.end()), Bag(b.begin(), b.end()));
        for (int k = 0; k < 4; ++k) EXPECT_EQ(at(copy->ends[k]), at(t->ends[k]));
        EXPECT_EQ(strands(copy), strands(t));
        // Two open strands, and with the loop a third line.
        EXPECT_EQ(strands(t).size(), with_loop ? 3u : 2u);
        // Duplicating must leave no marks behind on the original.
        EXPECT_EQ(tangle_first_marked_bead(t), nullptr);
        EXPECT_TRUE(well_linked(copy));
        tangle_pop();
        tangle_pop();
    }
    EXPECT_EQ(shown([] { EXPECT_EQ(tangle_duplicate(), nullptr); }), " *** No tangle to duplicate.\n");
}

TEST_F(TangleTest, the_stack_keeps_its_ends_through_swaps_rolls_and_pops) {
    Tangle* a = tangle_new_elementary(0);
    Tangle* b = tangle_new_elementary(0);
    EXPECT_EQ(a->serial + 1, b->serial);
    // With two tangles a swap and a roll either way give the same result, so the loop checks top,
    // bottom and the link between them after each.
    for (char op : {'e', '<', '>'}) {
        Tangle* top = tangles.stack.top;
        if (op == 'e')
            tangle_stack_swap();
        else
            tangle_stack_roll(op);
        EXPECT_NE(tangles.stack.top, top) << op;   // with two, each exchanges them
        EXPECT_EQ(tangles.stack.bottom, top) << op;
        EXPECT_EQ(tangles.stack.top->next, top) << op;
    }
    Tangle* c = tangle_new_elementary(0);
    // '>' sends the top to the bottom and '<' brings the bottom back to the top; it takes three
    // tangles to tell them apart.
    tangle_stack_roll('>');
    EXPECT_EQ(tangles.stack.bottom, c);
    tangle_stack_roll('<');
    EXPECT_EQ(tangles.stack.top, c);
    // The return value is the number of tangles left, and popping an empty stack gives 0 again.
    // The last pop must also clear `bottom`, or it would go on naming a tangle that is gone.
    EXPECT_EQ(tangle_pop(), 2);
    EXPECT_EQ(tangle_pop(), 1);
    EXPECT_EQ(tangles.stack.top, tangles.stack.bottom);
    EXPECT_EQ(tangle_pop(), 0);
    EXPECT_EQ(tangles.stack.bottom, nullptr);
    EXPECT_EQ(tangle_pop(), 0);
}

TEST_F(TangleTest, strands_start_at_their_ends_and_marks_cover_the_tangles_asked_for) {
    Tangle* t = tangle_new_elementary(1);
    TangleBead* inner = t->head->next->next->next->next;   // P2
    EXPECT_EQ(bead_strand_start(inner), t->ends[kNE]);
    EXPECT_EQ(bead_strand_start(t->ends[kSW]), t->ends[kSW]);
    // A bead without links belongs to no strand, so it has no start to return. It stays in t's
    // list and counts below.
    TangleBead* alone = tangle_add_bead(t);
    EXPECT_EQ(shown([alone] { EXPECT_EQ(bead_strand_start(alone), nullptr); }),
              " *** Bead has no neighbours!\n");
    tangle_new_elementary(0);
    // Eight beads of the zero tangle on top and nine of t, including the unlinked one.
    EXPECT_EQ(mark_beads_in_tangles(tangles.stack.top, 2), 17);
    EXPECT_EQ(tangle_first_unmarked_bead(t), nullptr);
    EXPECT_EQ(find_first_marked_bead_in_tangles(tangles.stack.top, 2), tangles.stack.top->head);
    EXPECT_EQ(shown([] { EXPECT_EQ(mark_beads_in_tangles(tangles.stack.top, 3), 0); }),
              " *** mark_beads_in_tangles (): null TanglePtr\n");
    // With the top tangle's marks cleared by hand, the search has to go on into the second tangle.
    for (TangleBead* b = tangles.stack.top->head; b; b = b->next) b->mark = 0;
    EXPECT_EQ(find_first_marked_bead_in_tangles(tangles.stack.top, 2), t->head);
    // These marks must go too, or the search would stop at t and not reach the missing third
    // tangle.
    for (TangleBead* b = t->head; b; b = b->next) b->mark = 0;
    EXPECT_EQ(shown([] { EXPECT_EQ(find_first_marked_bead_in_tangles(tangles.stack.top, 3), nullptr); }),
              " *** find_first_marked_bead_in_tangles (): null TanglePtr\n");
}

TEST_F(TangleTest, the_octahedron_puts_six_tangles_on_its_faces_joined_at_the_edges) {
    for (int k = 0; k < 5; ++k) tangle_new_elementary(1);
    // Five tangles are one too few for the six faces, so only the message appears.
    EXPECT_EQ(shown([] { tangle_octahedron_arrangement(); }), " *** This can't happen!!\n");
    tangle_new_elementary(1);
    Tangle* t[6];
    Tangle* p = tangles.stack.top;
    for (int i = 0; i < 6; ++i, p = p->next) t[i] = p;
    EXPECT_EQ(shown([] { tangle_octahedron_arrangement(); }),
              "Centering tangles ... Done.\nRotating beads ... Done.\nPlacing beads ... Done.\n");
    // Centred and turned, the farthest bead lies 0.9 sqrt 2 from the middle.
    const double r = 1.2 * 0.9 * std::sqrt(2.0);
    // In stack order from the top, the tangles take the faces +z, -z, +y, -y, +x and -x, each at
    // distance r, about 1.527, from the origin.
    const struct {
        int axis;
        double level;
    } faces[6] = {{2, r}, {2, -r}, {1, r}, {1, -r}, {0, r}, {0, -r}};
    for (int i = 0; i < 6; ++i)
        for (const TangleBead* b = t[i]->head; b; b = b->next) {
            // Offset from the face's plane. The crossing tangle has two depths 0.6 apart, so a
            // bead lies in the plane or 0.6 off it; opposite faces look opposite ways, hence the
            // absolute value.
            const double depth = b->position[faces[i].axis] - faces[i].level;
            EXPECT_TRUE(std::fabs(depth) < 1e-12 || std::fabs(std::fabs(depth) - 0.6) < 1e-12) << i;
        }
    // Every end is now linked to an end of another tangle.
    for (Tangle* ti : t)
        for (const TangleBead* e : ti->ends) EXPECT_TRUE(e->a && e->b);
}

TEST_F(TangleTest, tangles_placed_in_a_template_fill_its_holders_scaled_around_them) {
    // A template of two holders (right-handed, radius 1, centres at x = -2
    // and 2, facing z) joined by two open arcs of three beads.
    TangleTemplate tmpl;
    tmpl.positions = {{-2 + 0.7, 0.7, 0}, {0, 2, 0}, {2 - 0.7, 0.7, 0},
                      {-2 + 0.7, -0.7, 0}, {0, -2, 0}, {2 - 0.7, -0.7, 0}};
    // `first` and `last` are inclusive bead indices: arc 0 runs over beads 0 to 2 and arc 1 over
    // beads 3 to 5.
    tmpl.first = {0, 3};
    tmpl.last = {2, 5};
    tmpl.closed = {0, 0};
    for (int i = 0; i < 2; ++i) {
        TangleHolder h;
        h.radius = 1;
        h.centre[0] = i == 0 ? -2 : 2;
        h.u[0] = 1;
        h.v[1] = 1;
        h.w[2] = 1;
        // NE, NW, SW, SE: the left holder's NE and SE ends are the arcs'
        // first beads, the right one's NW and SW their last.
        if (i == 0) {
            // A slot of -1 marks a corner where no arc is attached.
            h.bead[0] = 0;
            h.bead[3] = 3;
            h.bead[1] = h.bead[2] = -1;
        } else {
            h.bead[1] = 2;
            h.bead[2] = 5;
            h.bead[0] = h.bead[3] = -1;
        }
        tmpl.holders.push_back(h);
    }
    // Pushed first, this one lies below `top` and goes to the second holder, while the stack top
    // takes the first.
    Tangle* second = tangle_new_integer(2);
    Tangle* top = tangle_new_elementary(1);
    put_tangles_in_template(tmpl);
    // Half diagonals of the tangles' boxes: 1.8 by 1.8 gives about 1.273, and 3.6 by 1.8 about
    // 2.012. With 0.12 added twice the ratios are about 1.513 and 2.252, and the larger one scales
    // the whole template.
    const double extent_top = std::hypot(0.9, 0.9), extent_second = std::hypot(1.8, 0.9);
    const double scale = 0.2 * 0.6 + extent_second + 0.12;
    EXPECT_NEAR(top->placement_ratio, 0.2 * 0.6 + extent_top + 0.12, 1e-12);
    EXPECT_NEAR(second->placement_ratio, scale, 1e-12);
    // The template's six beads are added to the top tangle's list. The loop below therefore picks
    // out the tangle's own beads by number before measuring their distance from the scaled centre.
    EXPECT_EQ(tangle_bead_count(top), 8 + 6);
    for (const TangleBead* b = top->head; b; b = b->next)
        if (b->tangle_number == 1) {
            EXPECT_LT(std::hypot(b->position[0] + 2 * scale, b->position[1]), 1.3);
        }
    for (const TangleBead* b = second->head; b; b = b->next) EXPECT_EQ(b->tangle_number, 2u);
    EXPECT_EQ(tmpl.bead_nodes.size(), 6u);
    EXPECT_NEAR(tmpl.bead_nodes[1]->position[1], 2 * scale, 1e-12);
    // The arcs join the top tangle's NE to the second one's NW.
    EXPECT_TRUE(tmpl.bead_nodes[0]->a == top->ends[kNE] || tmpl.bead_nodes[0]->b == top->ends[kNE]);
    EXPECT_TRUE(tmpl.bead_nodes[2]->a == second->ends[kNW] || tmpl.bead_nodes[2]->b == second->ends[kNW]);
    EXPECT_TRUE(tmpl.bead_nodes[5]->a == second->ends[kSW] || tmpl.bead_nodes[5]->b == second->ends[kSW]);
    ASSERT_EQ(tangles.placements.size(), 2u);
    EXPECT_NEAR(tangles.placements[1].radius, scale, 1e-12);
    // The placement keeps the centre in the template's own units, -2, while disc_centre holds the
    // scaled one, about -4.505.
    EXPECT_EQ(tangles.placements[0].centre[0], -2);
    EXPECT_NEAR(tangles.disc_radius, scale, 1e-12);
    EXPECT_NEAR(tangles.disc_centre[0], -2 * scale, 1e-12);
    tangle_reset_state();
    EXPECT_TRUE(tangles.placements.empty());
    tangle_pop();
    tmpl.holders.resize(2);
    // One tangle is left for two holders, so the second holder finds none.
    EXPECT_EQ(shown([&] { put_tangles_in_template(tmpl); }),
              " *** put_tangles_in_template (): null TanglePtr\n");
}

}  // namespace
