/*
 * Keeps the table of tangle holders and turns bead numbers into geometry. A holder starts as four
 * bead numbers and a hand; tholder_validate checks them against the arena and derives the centre,
 * radius and axes that embedding, the overlap check and the view markers read later. The cube
 * layout goes the other way: it rebuilds the arena, places the end beads itself and then validates
 * its six holders. Only the first count records of the table are in use, so dropping holders means
 * lowering count. The section reader appends unchecked records, which tholder_validate_all with
 * flag 0 picks up afterwards.
 */
#include "tangles/holders.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>

#include "core/messages.h"
#include "core/parameters.h"
#include "core/util/byte_io.h"
#include "core/util/vec3.h"
#include "model/arena.h"
#include "model/knot_memory.h"
#include "model/load.h"
#include "model/native_file.h"

TangleHolderState tangle_holders;

namespace {

// Ranges include both ends, so a component with first 0 and last 9 owns bead 9; -1 means that no
// component holds the bead.
int component_of(int bead) {
    for (int c = 0; c < arena.component_count; ++c)
        if (bead >= arena.components[c].first && bead <= arena.components[c].last) return c;
    return -1;
}

}  // namespace

void tholder_alloc(int64_t n) {
    TangleHolderState& s = tangle_holders;
    if (n >= kAbsurdHolderCount) {
        complain_printf("!absurd number (%lld) of tangle holders requested",
                        static_cast<long long>(n));
        return;
    }
    const int64_t capacity = static_cast<int64_t>(s.table.size());
    // A request that the table already meets, zero and negative ones included, only reports the
    // capacity, so the table never shrinks here.
    if (capacity >= n) {
        message_printf("maximum number of tangle holders is %d\n", static_cast<int>(capacity));
        return;
    }
    // The holders in use stay; only the records added here start zeroed.
    s.table.resize(static_cast<size_t>(n));
}

// All four beads are checked before anything is written to the holder, so a refused one keeps its
// old frame and checked flag.
int tholder_validate(TangleHolder& h, bool drop_all_on_bad_bead) {
    for (int i = 0; i < 4; ++i) {
        const int b = h.bead[i];
        if (b < 0 || b >= arena.bead_count) {
            message_printf("bad bead number (bead [%d] = %d)\n", i, b);
            if (drop_all_on_bad_bead) tangle_holders.count = 0;
            return 0;
        }
        const int c = component_of(b);
        const ComponentRecord& r = arena.components[c];
        // In an open component of beads 10 to 19 only 10 and 19 pass.
        if (r.closed || (b != r.first && b != r.last)) {
            printf("comp = %d, first = %d, last = %d, thp->bead [%d] = %d\n", c, r.first, r.last, i,
                   b);
            complain("!all beads must be at the end point of an open component");
            return 0;
        }
    }
    double centre[3] = {0, 0, 0};
    for (int i = 0; i < 4; ++i) vec3_add(centre, centre, arena.bead_pos[h.bead[i]]);
    vec3_scale(h.centre, centre, 0.25);
    double up[3], vp[3];
    vec3_sub(up, arena.bead_pos[h.bead[0]], h.centre);
    vec3_sub(vp, arena.bead_pos[h.bead[1]], h.centre);
    // Beads 0 and 1 alone give the radius, as the mean of their distances; beads 2 and 3 affect it
    // only through the centre.
    h.radius = (vec3_length(up) + vec3_length(vp)) / 2;
    vec3_normalize(up, up);
    vec3_normalize(vp, vp);
    double w[3], v[3];
    // The hand reverses w and nothing else, because the product for u below is swapped as well.
    // With bead 0 towards (1,1,0) and bead 1 towards (-1,1,0), v is +y and u is +x for both hands,
    // while w is +z for hand 0 and -z for hand 1.
    if (h.hand == 0)
        vec3_cross(w, up, vp);
    else
        vec3_cross(w, vp, up);
    vec3_normalize(h.w, w);
    vec3_add(v, up, vp);   // the bisector between beads 0 and 1
    vec3_normalize(h.v, v);
    if (h.hand == 0)
        vec3_cross(h.u, h.v, h.w);
    else
        vec3_cross(h.u, h.w, h.v);
    h.checked = 1;
    params.dirty = 1;
    return 1;
}

void tholder_validate_all(int flag, bool drop_all_on_bad_bead) {
    TangleHolderState& s = tangle_holders;
    for (int k = 0; k < s.count; ++k) {
        if (flag == 0 && s.table[k].checked) continue;
        if (!tholder_validate(s.table[k], drop_all_on_bad_bead)) return;
    }
}

void tholder_clear_all() {
    tangle_holders.count = 0;
    // The loop covers the whole table, not only the records that were in use.
    for (TangleHolder& h : tangle_holders.table) h.hand = 0;
    params.dirty = 1;
}

void tholder_set_point_list(const std::vector<CrossingPoint>& list) {
    tangle_holders.points = list;
    // The stable sort keeps points of equal x in the order in which they were handed over.
    std::stable_sort(tangle_holders.points.begin(), tangle_holders.points.end(),
                     [](const CrossingPoint& a, const CrossingPoint& b) { return a.x < b.x; });
    tangle_holders.points_set = true;
}

void tholder_swap(int i, int j) {
    // Whole records change places, so each frame and checked flag stays with its beads. Both
    // indices must lie within the table.
    std::swap(tangle_holders.table[i], tangle_holders.table[j]);
    params.dirty = 1;
}

int tholder_containing(int bead) {
    for (int k = 0; k < tangle_holders.count; ++k)
        for (int b : tangle_holders.table[k].bead)
            if (b == bead) return k;
    return -1;
}

void tholder_check_overlap() {
    const TangleHolderState& s = tangle_holders;
    for (int i = 0; i < s.count; ++i)
        for (int j = i + 1; j < s.count; ++j) {
            const double d = vec3_distance(s.table[i].centre, s.table[j].centre);
            // Each radius is tested on its own against the centre distance less 1.02: with centres
            // 6 apart the limit is 4.98, so a radius of 5 on either side is reported.
            if (s.table[i].radius > d - 1.02 || s.table[j].radius > d - 1.02) {
                complainf_int2("!tangle holders %d and %d overlap", i, j);
                return;
            }
        }
    message_out("tangle holders check out\n");
}

void tholder_embed(double r) {
    // Each corner has length 1, since 0.5 + 0.5 = 1, so a bead lands exactly R from the centre
    // when u and v are perpendicular unit vectors. The stored axes are used as they stand, so
    // validation has to come first.
    const double c = std::sqrt(0.5);
    const double corners[4][2] = {{c, c}, {-c, c}, {-c, -c}, {c, -c}};
    undo_checkpoint();
    for (int k = 0; k < tangle_holders.count; ++k) {
        TangleHolder& h = tangle_holders.table[k];
        if (r > 0) h.radius = r;
        const double R = h.radius;
        for (int i = 0; i < 4; ++i) {
            // A holder left behind by an edit may name beads that are gone;
            // those are not written.
            if (h.bead[i] < 0 || h.bead[i] >= arena.bead_count) continue;
            double* p = arena.bead_pos[h.bead[i]];
            for (int a = 0; a < 3; ++a)
                p[a] = h.centre[a] + R * (corners[i][0] * h.u[a] + corners[i][1] * h.v[a]);
        }
    }
    knot_changed();
}

// The cube layout: each holder on a face, from two signed axes A and B
// (w = A x B points out of the face) and four component-end codes: +k the
// first bead of component k mod 12, -k its last bead.
void tholder_cube(int64_t n, double a, double b) {
    // Over the six rows each number from 1 to 12 occurs once with each sign, so every one of the
    // 24 component ends belongs to exactly one holder.
    static const struct {
        const char* axes;
        int ends[4];
    } kFaces[6] = {
        {"+x-z", {-3, -12, 1, 2}}, {"+z+y", {-5, -1, 4, 8}},   {"+x+y", {-6, -2, 5, 9}},
        {"-z+y", {-7, 3, 6, -10}}, {"+x+z", {10, -9, -8, 11}}, {"+x-y", {7, -11, -4, 12}},
    };
    // The test against the capacity is made in 64 bits, before n is narrowed to int.
    const int64_t total = 12 * n;
    if (total > arena.bead_capacity) {
        complain_printf("!too many beads (%lld) per component", static_cast<long long>(total));
        return;
    }
    // With a single bead, the first and last of a component would coincide and two holders would
    // claim the same bead.
    if (n < 2) {
        complain("!number of beads per component must be at least 2");
        return;
    }
    TangleHolderState& s = tangle_holders;
    if (s.table.size() < 6) s.table.resize(6);
    // The checkpoint follows the refusals, so it is taken only when the arena is really about to
    // change.
    undo_checkpoint();
    const int per = static_cast<int>(n);
    arena.bead_count = 12 * per;
    arena.component_count = 12;
    for (int c = 0; c < 12; ++c) {
        ComponentRecord& r = arena.components[c];
        // With 5 beads per component, component 2 runs from 10 to 14.
        r.first = c * per;
        r.last = (c + 1) * per - 1;
        r.closed = 0;
        r.flags = 0;
    }
    relink_all_components();
    s.count = 6;
    const auto axis = [](const char* code, double* out) {
        vec3_zero(out);
        out[code[1] - 'x'] = code[0] == '-' ? -1 : 1;
    };
    for (int k = 0; k < 6; ++k) {
        TangleHolder h;
        double A[3], B[3], w[3];
        axis(kFaces[k].axes, A);
        axis(kFaces[k].axes + 2, B);
        // For "+x-z", A is (1,0,0) and B is (0,0,-1), which gives w = (0,1,0).
        vec3_cross(w, A, B);
        vec3_scale(h.centre, w, a);
        h.radius = b;
        h.mass = 1.0;
        for (int i = 0; i < 4; ++i) {
            const int code = kFaces[k].ends[i];
            // Zero cannot carry a sign, so 12 stands for component 0: -12 is its last bead.
            const ComponentRecord& r = arena.components[std::abs(code) % 12];
            h.bead[i] = code > 0 ? r.first : r.last;
            // Beads 0 to 3 go to +A, +B, -A and -B in turn, which is a walk around the face.
            const double* dir = i % 2 == 0 ? A : B;
            const double sign = i < 2 ? b : -b;
            for (int q = 0; q < 3; ++q) arena.bead_pos[h.bead[i]][q] = h.centre[q] + sign * dir[q];
        }
        s.table[k] = h;
    }
    // Shifting the bead order by one turns these two frames a quarter turn about w. It has to
    // precede validation, which derives the axes from beads 0 and 1.
    for (int k : {2, 5}) {
        int32_t* bead = s.table[k].bead;
        std::rotate(bead, bead + 1, bead + 4);
    }
    for (int k = 0; k < 6; ++k)
        if (!tholder_validate(s.table[k])) break;
    // Inner beads are spaced evenly between the placed ends: with 5 per component the fractions
    // are 0.25, 0.5 and 0.75. With 2 there are none to place.
    if (per >= 3)
        for (int c = 0; c < 12; ++c) {
            const ComponentRecord& r = arena.components[c];
            for (int j = r.first + 1; j < r.last; ++j)
                vec3_lerp(arena.bead_pos[j], arena.bead_pos[r.first], arena.bead_pos[r.last],
                          static_cast<double>(j - r.first) / (per - 1));
        }
    if (params.auto_colour) spread_component_hues();
    knot_changed();
}

bool tangle_holder_uses_bead(int bead) { return tholder_containing(bead) >= 0; }

// After bead 7 goes, a 9 becomes 8 and a 5 stays. A name equal to the removed bead is not changed,
// so a caller can ask tangle_holder_uses_bead beforehand.
void tangle_holders_after_bead_removal(int bead) {
    for (int k = 0; k < tangle_holders.count; ++k)
        for (int32_t& b : tangle_holders.table[k].bead)
            if (b > bead) --b;
}

// Unlike tholder_clear_all, this leaves the hand flags and the dirty flag alone.
void tangle_holders_set_unused() { tangle_holders.count = 0; }

int tangle_holder_count() { return tangle_holders.count; }

void tangle_holder_place(int k, double centre[3], double* radius, double u[3], double v[3],
                         double w[3]) {
    const TangleHolder& h = tangle_holders.table[k];
    vec3_copy(centre, h.centre);
    *radius = h.radius;
    vec3_copy(u, h.u);
    vec3_copy(v, h.v);
    vec3_copy(w, h.w);
}

// ---- the THOL section

void write_holder_section(FILE* stream) {
    const TangleHolderState& s = tangle_holders;
    // With no holders the section is left out entirely; the reader refuses a length below 16.
    if (s.count <= 0) return;
    fwrite("THOL", 1, 4, stream);
    // The length counts the bead words only, not the tag or itself: three holders give 48.
    uint32_t length = static_cast<uint32_t>(16 * s.count);
    write_be_u32(&length, stream);
    for (int k = 0; k < s.count; ++k)
        for (int32_t b : s.table[k].bead) {
            // Bead 0 stays 0 when negated, but the reader takes the hand from any negative bead:
            // 0, 5, 6, 9 is written as 0, -5, -6, -9.
            uint32_t value = static_cast<uint32_t>(s.table[k].hand == 1 ? -b : b);
            write_be_u32(&value, stream);
        }
}

// The tag must already have been consumed, since the first word read here is the length.
int read_holder_section(FILE* stream) {
    TangleHolderState& s = tangle_holders;
    uint32_t raw;
    if (!read_be_u32(&raw, stream)) {
        complain("!end of data before end of file");
        return 0;
    }
    const int64_t length = raw;
    if (length < 16) {
        complain("!non-positive number of tangle holders");
        return 0;
    }
    const int64_t h = length / 16;
    // The table is not grown here. A section that does not fit is skipped whole, and the load can
    // go on if the seek succeeds.
    if (s.count + h > static_cast<int64_t>(s.table.size())) {
        message_printf("\n *** too many (%lld) tangle holders\n\n",
                       static_cast<long long>(s.count + h));
        return fseek(stream, static_cast<long>(length), SEEK_CUR) == 0;
    }
    for (int64_t k = 0; k < h; ++k) {
        TangleHolder holder;
        holder.radius = 1.0;
        holder.mass = 1.0;
        for (int32_t& b : holder.bead) {
            if (!read_be_u32(&raw, stream)) {
                complain("!end of data before end of file");
                return 0;
            }
            // The cast to 32 bits restores the sign, and the 64-bit value leaves room for negation
            // and the offset. With an offset of 100, a stored -5 becomes bead 105 of a left-handed
            // holder.
            int64_t value = static_cast<int32_t>(raw);
            if (value < 0) {
                holder.hand = 1;
                value = -value;
            }
            // A bead beyond every arena is kept as such: validation refuses it.
            b = static_cast<int32_t>(std::min<int64_t>(value + native_file.bead_offset, INT32_MAX));
        }
        s.table[s.count + k] = holder;
    }
    // The count rises only after every record has been read, so a truncated section adds no
    // holder.
    s.count += static_cast<int>(h);
    // A length that is no multiple of 16 keeps the framing of what follows.
    return fseek(stream, static_cast<long>(length - 16 * h), SEEK_CUR) == 0;
}
