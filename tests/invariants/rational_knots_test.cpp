/*
 * Checks the table of rational knots p/q, the list of their names and the lookups that join them.
 * The table is a global that table() builds before a test reads it, while the name list is walked
 * directly up to its closing entry with p = 0. The two are held against arithmetic on the
 * fractions: coprimality, crossing numbers and the mirror rule. One test goes through the program
 * itself, building each knot by a typed command and reading back what `id` prints.
 */
#include "invariants/rational_knots.h"

#include <gtest/gtest.h>

#include <numeric>
#include <set>
#include <string>

#include "tangles/tangle_crossings.h"
#include "tests/tangles/tangle_fixture.h"
#include "tests/shown_output.h"

namespace {

// Builds the table on each call, so no test depends on another having run first. The reference is
// to the global, not to a copy.
const RationalKnotTable& table() {
    build_rational_knot_table();
    return rational_knot_table;
}

// Whether q1 and q2 name mirror images: q2 = -q1 or q2 q1 = -1 (mod p).
bool mirror_pair(int64_t p, int64_t q1, int64_t q2) {
    // The remainder of a negative number is negative in C++, so p is added to bring it into 0 to p
    // - 1. For p = 3, q1 = 1, q2 = 2 the sum is 3, a mirror pair; for p = 5, q1 = q2 = 2 the
    // product rule holds (4 + 1 = 5), so that knot is its own mirror image.
    return ((q1 + q2) % p + p) % p == 0 || ((q1 * q2 + 1) % p + p) % p == 0;
}

TEST(RationalKnotTable, groups_empty_slots_and_telling_rows) {
    const RationalKnotTable& t = table();
    ASSERT_EQ(t.p.size(), 1504u);
    // Both ends of a range are empty slots. The ranges hold 3 + 2 + 9 + 18 + 46 = 78 slots, which
    // leaves 1504 - 78 = 1426 filled ones, the sum of the 1408 rational and 18 non-rational knots
    // counted below.
    const std::pair<int, int> empty[] = {{13, 15}, {30, 31}, {71, 79}, {128, 145}, {231, 276}};
    std::set<int> empty_slots;
    for (auto [a, b] : empty)
        for (int k = a; k <= b; ++k) empty_slots.insert(k);
    int rational = 0, non_rational = 0, largest = 0;
    for (int k = 0; k < 1504; ++k) {
        if (empty_slots.count(k)) {
            EXPECT_EQ(t.p[k], 0) << k;
            EXPECT_EQ(t.q[k], 0) << k;
            EXPECT_FALSE(rational_slot(k));
            continue;
        }
        ASSERT_GT(t.p[k], 0) << k;
        largest = std::max(largest, t.p[k]);
        // Here q is a marker and not part of a fraction, so the slot must be left before the
        // coprimality check: slot 39 holds 21 and -3, whose gcd is 3.
        if (t.q[k] == kNonRationalQ) {
            ++non_rational;
            EXPECT_TRUE(k >= 32 && k <= 70) << k;
            continue;
        }
        ++rational;
        EXPECT_EQ(std::gcd(t.p[k], t.q[k]), 1) << k;
        EXPECT_EQ(t.p[k] % 2, 1) << k;   // knots, not links
    }
    EXPECT_EQ(rational, 1408);
    EXPECT_EQ(non_rational, 18);
    EXPECT_EQ(largest, 377);
    const struct {
        int index, p, q;
    } rows[] = {{0, 1, 1},    {1, 3, 1},     {2, 3, 2},     {3, 5, 3},      {4, 5, 1},      {5, 5, 4},
                {12, 13, 8},  {16, 7, 1},    {17, 7, 6},    {32, 13, 11},   {39, 21, -3},   {40, 21, -3},
                {63, 45, -3}, {64, 45, -3},  {80, 9, 1},    {146, 17, 15},  {230, 89, 55},  {277, 11, 1},
                {1502, 377, 144}, {1503, 377, 233}};
    for (const auto& r : rows) {
        EXPECT_EQ(t.p[r.index], r.p) << r.index;
        EXPECT_EQ(t.q[r.index], r.q) << r.index;
    }
}

TEST(RationalKnotTable, crossing_groups_and_mirror_pairs_agree_with_the_fractions) {
    const RationalKnotTable& t = table();
    // A crossing count of -1 stands for a mixed group, whose knots may have 11 to 13 crossings.
    const struct {
        int first, last, crossings;
    } groups[] = {{16, 29, 7}, {80, 127, 9}, {146, 230, 10}, {277, 1503, -1}};
    for (const auto& g : groups)
        for (int k = g.first; k <= g.last; ++k) {
            const int c = Nxings_tangle(t.p[k], t.q[k]);
            if (g.crossings > 0)
                EXPECT_EQ(c, g.crossings) << k;
            else
                EXPECT_TRUE(c >= 11 && c <= 13) << k;
        }
    // A chiral knot's two slots are mirror images, and the names mark one
    // of them.
    for (int k = 1; k < 1504; ++k) {
        if (!rational_slot(k)) continue;
        const RationalKnotName* e = rational_knot_name_entry(t.p[k], t.q[k]);
        ASSERT_NE(e, nullptr) << k;
        // The top bit marks the mirror image and the low seven bits hold the crossing number.
        // Starting from marked entries visits each chiral pair once.
        if (!(e->crossings_and_mirror & 0x80)) continue;
        // The partner is a neighbour, before or after. Slot 1 (3/1) finds slot 2 (3/2) because 1 +
        // 2 = 3; when the next slot does not match, the previous one is taken and the checks below
        // must confirm it.
        const int other = k + 1 < 1504 && t.p[k + 1] == t.p[k] && mirror_pair(t.p[k], t.q[k], t.q[k + 1]) ? k + 1 : k - 1;
        EXPECT_EQ(t.p[other], t.p[k]) << k;
        EXPECT_TRUE(mirror_pair(t.p[k], t.q[other], t.q[k])) << k;
        const RationalKnotName* pair = rational_knot_name_entry(t.p[other], t.q[other]);
        ASSERT_NE(pair, nullptr) << k;
        EXPECT_EQ(e->number, pair->number) << k;
        EXPECT_FALSE(pair->crossings_and_mirror & 0x80) << k;
    }
}

// Every named knot of the catalogue's range is the knot that the tangle
// calculator builds for its fraction, in the chirality `id` finds: `id`
// names it (among entries that share its invariants) as the name says,
// with the "*" of the mirror image exactly when the name has it.
TEST(RationalKnotNames, every_named_knot_is_what_the_calculator_builds_and_id_names) {
    fresh_tangle_state();
    int checked = 0, mirrored = 0;
    for (const RationalKnotName* e = kRationalKnotNameEntries; e->p != 0; ++e) {
        const int crossings = e->crossings_and_mirror & 0x7f;
        // Entries without a catalogue number have no name to compare. Of the 188 numbered ones, 7
        // lie beyond ten crossings, which leaves the 181 counted at the end.
        if (!e->number || crossings > 10) continue;
        const std::string name = rational_knot_name(e->p, e->q);
        const std::string fraction = std::to_string(e->p) + "/" + std::to_string(e->q);
        // A name is the fraction, two spaces and the knot, so "7/5  5.2" leaves "5.2" below.
        ASSERT_EQ(name.compare(0, fraction.size() + 2, fraction + "  "), 0) << name;
        const std::string knot = name.substr(fraction.size() + 2);
        const std::string out = shown([&] {
            execute_line("tangle (" + fraction + ")");
            execute_line(std::string("id"));
        });
        const std::string head = "identified as ";
        ASSERT_EQ(out.compare(0, head.size(), head), 0) << fraction << ": " << out;
        // `id` may offer several names joined by " or ". With the separator added at both ends,
        // only a whole name can match: 5.1 is not found inside 5.1*. The last character of the
        // output is dropped.
        std::string found = " or " + out.substr(head.size(), out.size() - head.size() - 1) + " or ";
        EXPECT_NE(found.find(" or " + knot + " or "), std::string::npos) << fraction << " is not " << knot << ": " << out;
        ++checked;
        if (knot.back() == '*') ++mirrored;
    }
    EXPECT_EQ(checked, 181);
    EXPECT_EQ(mirrored, 85);
}

TEST(RationalKnotNames, buckets_numbers_and_lookups) {
    int entries = 0, numbered = 0, numbered_beyond_ten = 0;
    int last_bucket = -1;
    for (const RationalKnotName* e = kRationalKnotNameEntries; e->p != 0; ++e, ++entries) {
        const int bucket = (e->q % e->p) % kRationalKnotBuckets;
        EXPECT_GE(bucket, last_bucket) << entries;   // stored bucket by bucket
        // The first entry of a new bucket must sit at the index stored for that bucket, because a
        // lookup by bucket relies on where its run begins.
        if (bucket != last_bucket) {
            EXPECT_EQ(kRationalKnotBucketStarts[bucket], entries);
        }
        last_bucket = bucket;
        if (e->number) {
            ++numbered;
            if ((e->crossings_and_mirror & 0x7f) > 10) ++numbered_beyond_ten;
        }
    }
    EXPECT_EQ(entries, 1408);
    EXPECT_EQ(numbered, 188);
    EXPECT_EQ(numbered_beyond_ten, 7);
    const struct {
        int p, q;
        // The last two fields are the commands that rational_knot_command gives for true and
        // false. A knot without a number falls back to its fraction in both, and a fraction that
        // has no entry gets an empty name but still a short one.
        const char *name, *short_name, *catalogue, *plain;
    } names[] = {
        {3, 1, "3/1  3.1*", "3/1 (3.1*)", "load 3.1;refl z", "tangle (3/1)"},
        {3, 2, "3/2  3.1", "3/2 (3.1)", "load 3.1", "tangle (3/2)"},
        {7, 5, "7/5  5.2", "7/5 (5.2)", "load 5.2", "tangle (7/5)"},
        {11, 1, "11/1  11.1", "11/1 (11.1)", "load 11.1", "tangle (11/1)"},
        {377, 233, "S(377,233)", "S(377,233)", "tangle (377/233)", "tangle (377/233)"},
        {7, 3, "", "S(7,3)", "tangle (7/3)", "tangle (7/3)"},   // not the slot's own q
    };
    for (const auto& n : names) {
        SCOPED_TRACE(n.name);
        EXPECT_EQ(rational_knot_name(n.p, n.q), n.name);
        EXPECT_EQ(rational_knot_short_name(n.p, n.q), n.short_name);
        EXPECT_EQ(rational_knot_command(n.p, n.q, true), n.catalogue);
        EXPECT_EQ(rational_knot_command(n.p, n.q, false), n.plain);
    }
}

TEST(RationalKnotTable, lookups_follow_the_equivalence_rule) {
    const RationalKnotTable& t = table();
    const struct {
        int a, b, index, new_b;
    } cases[] = {
        {3, 1, 1, 1}, {3, 2, 2, 2}, {3, -2, 1, 1}, {-3, 2, 1, 1}, {7, 3, 6, 5},
        {7, 2, 7, 4}, {5, 2, 3, 3}, {1, 1, 0, 1},  {13, 5, 12, 8},
    };
    // A slot matches when its q equals b modulo p or is the inverse of b: 7/3 finds 7/5 because 3
    // * 5 = 15 = 1 (mod 7), and b is then rewritten to 5. For a negative a only the slot is
    // checked.
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.a << "/" << c.b);
        int32_t b = c.b;
        bool found = false;
        EXPECT_EQ(find_rational_knot(t.p, t.q, c.a, &b, &found), c.index);
        EXPECT_TRUE(found);
        if (c.a > 0) {
            EXPECT_EQ(b, c.new_b);
        }
    }
    int32_t b = 1;
    // Starts as true, so the check below shows that a failed lookup clears it.
    bool found = true;
    EXPECT_EQ(find_rational_knot(t.p, t.q, 15, &b, &found), -1);   // N(15/1) is a link
    EXPECT_FALSE(found);
}

TEST(NxingsTangle, crossing_numbers_of_rational_knots_and_links) {
    const struct {
        int p, q, crossings;
    } cases[] = {{3, 1, 3}, {5, 2, 4}, {7, 3, 5}, {1, 1, 0}, {2, 3, 3}, {0, 5, 0}, {-5, 2, 4}, {1, -1, 0}, {377, 144, 13}};
    // The nonzero counts are sums of continued fraction terms: 7/3 = 2 + 1/3 gives 2 + 3 = 5, and
    // 2/3 gives 0 + 1 + 2 = 3.
    for (const auto& c : cases) EXPECT_EQ(Nxings_tangle(c.p, c.q), c.crossings) << c.p << "/" << c.q;
}

}  // namespace
