// The table of rational (two-bridge) knots that the knot-distance graph is
// built on, and the names of its knots.
//
// 1504 slots, each (p, q): p the determinant, q the representative of the
// knot's fraction p/q, or -3 for one of the nine eight-crossing knots that
// are not rational; (0, 0) is an empty slot. The slots are grouped by
// crossing number (0..12 up to six crossings, 16.. seven, 32.. eight,
// 80.. nine, 146.. ten, 277..1503 eleven to thirteen), in the order of the
// standard table up to ten crossings; a chiral knot takes two slots, one
// for each of its mirror images. Slot i is row and column i of the
// distance matrix in home/basic/tDistvalues3.lzwe.
//
// The names: one entry for each of the 1408 rational slots, stored bucket
// by bucket (bucket (q mod p) mod 47), with the knot's number within its
// crossing number (0 when it has none) and a byte holding the crossing
// number in its low 7 bits and the mirror flag in bit 7. Up to ten
// crossings the flag marks the slot whose knot N(p/q), as the tangle
// calculator builds it, is the mirror image of the catalogue entry c.n.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

constexpr int kRationalKnotCount = 1504;
constexpr int kRationalKnotNameCount = 1408;
constexpr int kRationalKnotBuckets = 47;
constexpr int32_t kNonRationalQ = -3;

struct RationalKnotName {
    uint16_t p, q;
    uint8_t number;
    uint8_t crossings_and_mirror;
};

// The generated data (invariants/rational_knot_data.cpp); the names end with
// an entry whose p is 0.
extern const int32_t kRationalKnotSlots[kRationalKnotCount][2];
extern const RationalKnotName kRationalKnotNameEntries[kRationalKnotNameCount + 1];
extern const uint16_t kRationalKnotBucketStarts[kRationalKnotBuckets];

// The p and q columns, built on first use.
struct RationalKnotTable {
    std::vector<int32_t> p, q;
    bool built = false;
};
extern RationalKnotTable rational_knot_table;
void build_rational_knot_table();

// Whether slot K holds a rational knot.
bool rational_slot(int k);

// The index of the first slot whose knot is N(a/b) (a and b may both be
// negated): p = a and p b = q a, or p = a with b - q or q b - 1 divisible
// by a. When the match is not exact, *b becomes the slot's q. -1 and
// *found false when no slot matches.
int find_rational_knot(const std::vector<int32_t>& p, const std::vector<int32_t>& q, int32_t a, int32_t* b,
                       bool* found);

// The name entry of p/q, or null.
const RationalKnotName* rational_knot_name_entry(int32_t p, int32_t q);

// "p/q  c.n" ("c.n*" for a mirror image) for a numbered knot, "S(p,q)" for
// one without a number, "" when p/q is not in the names.
std::string rational_knot_name(int32_t p, int32_t q);
// "p/q (c.n)" or "p/q (c.n*)", or "S(p,q)".
std::string rational_knot_short_name(int32_t p, int32_t q);
// The command line that builds the knot p/q: "load c.n" (";refl z" added
// for a mirror image) when CATALOGUE is set and the knot has a number,
// else "tangle (p/q)".
std::string rational_knot_command(int32_t p, int32_t q, bool catalogue);
