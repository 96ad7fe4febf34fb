/*
 * Turns the generated slot and name arrays into lookups: the slot pairs are copied once into two
 * column vectors, fractions are matched against such columns, and names and command lines are
 * formatted from the hashed name entries. The text functions all go through
 * rational_knot_name_entry. rational_slot fills the shared table itself, but find_rational_knot
 * reads whatever columns it is given, so a caller passing those of rational_knot_table must have
 * built them first.
 */
#include "invariants/rational_knots.h"

#include "core/messages.h"

RationalKnotTable rational_knot_table;

void build_rational_knot_table() {
    RationalKnotTable& t = rational_knot_table;
    if (t.built) return;
    t.p.resize(kRationalKnotCount);
    t.q.resize(kRationalKnotCount);
    for (int k = 0; k < kRationalKnotCount; ++k) {
        t.p[k] = kRationalKnotSlots[k][0];
        t.q[k] = kRationalKnotSlots[k][1];
    }
    t.built = true;
}

bool rational_slot(int k) {
    build_rational_knot_table();
    const RationalKnotTable& t = rational_knot_table;
    return k >= 0 && k < kRationalKnotCount && t.q[k] != kNonRationalQ && (t.p[k] != 0 || t.q[k] != 0);
}

int find_rational_knot(const std::vector<int32_t>& p, const std::vector<int32_t>& q, int32_t a, int32_t* b,
                       bool* found) {
    int64_t num = a, den = *b;
    // Changing both signs keeps the fraction. The 64-bit copies hold the negated values and the
    // products below without overflow.
    if (num < 0) num = -num, den = -den;
    for (size_t k = 0; k < p.size() && k < q.size(); ++k) {
        const int64_t pk = p[k], qk = q[k];
        if (pk == 0 || qk == 0 || qk == kNonRationalQ) continue;
        // Cross-multiplying compares the fractions without division; *b stays as the caller gave
        // it.
        if (pk * den == qk * num) {
            *found = true;
            return static_cast<int>(k);
        }
        // Equal p, with q equal or inverse modulo p: 5/7 matches a slot 5/2 since 7 - 2 = 5, and
        // 7/4 matches 7/2 since 2 * 4 - 1 = 7.
        if (pk == num && num != 0 && ((den - qk) % num == 0 || (qk * den - 1) % num == 0)) {
            *b = static_cast<int32_t>(qk);
            *found = true;
            return static_cast<int>(k);
        }
    }
    *found = false;
    return -1;
}

const RationalKnotName* rational_knot_name_entry(int32_t p, int32_t q) {
    if (p <= 0 || q <= 0) return nullptr;
    const int bucket = (q % p) % kRationalKnotBuckets;
    // The scan ends at the entry whose p is 0, not at the end of the bucket, so a miss reads on
    // through the later buckets.
    for (const RationalKnotName* e = kRationalKnotNameEntries + kRationalKnotBucketStarts[bucket]; e->p != 0; ++e)
        if (e->p == p && e->q == q) return e;
    return nullptr;
}

namespace {

bool mirrored(const RationalKnotName* e) { return (e->crossings_and_mirror & 0x80) != 0; }
int crossings_of(const RationalKnotName* e) { return e->crossings_and_mirror & 0x7f; }

}  // namespace

std::string rational_knot_name(int32_t p, int32_t q) {
    const RationalKnotName* e = rational_knot_name_entry(p, q);
    if (!e) return std::string();
    if (e->number == 0) return format_text("S(%d,%d)", p, q);
    return format_text("%d/%d  %d.%d%s", p, q, crossings_of(e), e->number, mirrored(e) ? "*" : "");
}

std::string rational_knot_short_name(int32_t p, int32_t q) {
    const RationalKnotName* e = rational_knot_name_entry(p, q);
    if (!e || e->number == 0) return format_text("S(%d,%d)", p, q);
    return format_text("%d/%d (%d.%d%s)", p, q, crossings_of(e), e->number, mirrored(e) ? "*" : "");
}

std::string rational_knot_command(int32_t p, int32_t q, bool catalogue) {
    const RationalKnotName* e = rational_knot_name_entry(p, q);
    if (catalogue && e && e->number != 0)
        return format_text("load %d.%d%s", crossings_of(e), e->number, mirrored(e) ? ";refl z" : "");
    return format_text("tangle (%d/%d)", p, q);
}
