#include "dynamics/movers.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "core/conditions.h"
#include "core/messages.h"
#include "core/parameters.h"
#include "core/registry.h"
#include "core/values.h"
#include "dynamics/forces.h"
#include "dynamics/relax.h"
#include "core/util/vec3.h"
#include "model/arena.h"
#include "model/measure_crossings.h"

MoverSettings mover_settings;

// ---- Movers

// Scales d down to `max-dr` when it is longer.
static void clamp_displacement(double d[3]) {
    const double len2 = d[0] * d[0] + d[1] * d[1] + d[2] * d[2];
    const double limit = params.max_dr;
    if (len2 > limit * limit) {
        const double s = limit / std::sqrt(len2);
        d[0] *= s;
        d[1] *= s;
        d[2] *= s;
    }
}

static void step_from(int b, const double d_in[3], double scale, double P[3]) {
    double d[3] = {d_in[0] * scale, d_in[1] * scale, d_in[2] * scale};
    clamp_displacement(d);
    for (int k = 0; k < 3; ++k) P[k] = arena.bead_pos[b][k] + d[k];
}

void move_bead_step(int b, double P[3]) { step_from(b, arena.bead_force[b], forces.time_step, P); }

void move_bead_step_weighted(int b, double P[3]) {
    step_from(b, arena.bead_force[b], forces.time_step * arena.bead_rmass[b], P);
}

void move_velocity_step(int b, double P[3]) {
    double* v = arena.bead_vel[b];
    const double* f = arena.bead_force[b];
    const double s = forces.time_step;
    for (int k = 0; k < 3; ++k) v[k] += f[k] * s;
    step_from(b, v, s, P);
}

void move_velocity_step_weighted(int b, double P[3]) {
    double* v = arena.bead_vel[b];
    const double* f = arena.bead_force[b];
    const double s = forces.time_step;
    const double sw = s * arena.bead_rmass[b];
    for (int k = 0; k < 3; ++k) v[k] += f[k] * sw;
    step_from(b, v, s, P);
}

void move_bead_step_capped(int b, double P[3]) {
    const double* f = arena.bead_force[b];
    const double s = forces.time_step;
    double d[3] = {f[0] * s, f[1] * s, f[2] * s};
    clamp_displacement(d);
    P[0] = arena.bead_pos[b][0];
    P[1] = arena.bead_pos[b][1];
    P[2] = arena.bead_pos[b][2] + d[2];
}

// ---- Segment distances

static double dot3(const double a[3], const double b[3]) {
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
}

static double clamp01(double x) { return x < 0 ? 0 : (x > 1 ? 1 : x); }

// Closest points of two segments by the clamped parameters of the two lines;
// a segment of zero length is treated as its point.
static double segment_distance(const double p0[3], const double p1[3], const double q0[3],
                               const double q1[3]) {
    double d1[3], d2[3], r[3];
    for (int k = 0; k < 3; ++k) {
        d1[k] = p1[k] - p0[k];
        d2[k] = q1[k] - q0[k];
        r[k] = p0[k] - q0[k];
    }
    const double a = dot3(d1, d1), e = dot3(d2, d2), f = dot3(d2, r);
    double s, t;
    if (a == 0 && e == 0) {
        s = t = 0;
    } else if (a == 0) {
        s = 0;
        t = clamp01(f / e);
    } else {
        const double c = dot3(d1, r);
        if (e == 0) {
            t = 0;
            s = clamp01(-c / a);
        } else {
            const double b = dot3(d1, d2);
            const double denom = a * e - b * b;
            s = denom > 0 ? clamp01((b * f - c * e) / denom) : 0;
            t = (b * s + f) / e;
            if (t < 0) {
                t = 0;
                s = clamp01(-c / a);
            } else if (t > 1) {
                t = 1;
                s = clamp01((b - c) / a);
            }
        }
    }
    double w2 = 0;
    for (int k = 0; k < 3; ++k) {
        const double w = (p0[k] + d1[k] * s) - (q0[k] + d2[k] * t);
        w2 += w * w;
    }
    return std::sqrt(w2);
}

// Whether the boxes of the two segments, widened by `close`, are apart:
// then no point of one is within `close` of the other.
static bool boxes_apart(const double p0[3], const double p1[3], const double q0[3],
                        const double q1[3]) {
    const double close = params.close;
    for (int k = 0; k < 3; ++k) {
        const double pmin = std::min(p0[k], p1[k]) - close, pmax = std::max(p0[k], p1[k]) + close;
        const double qmin = std::min(q0[k], q1[k]) - close, qmax = std::max(q0[k], q1[k]) + close;
        if (pmax < qmin || qmax < pmin) return true;
    }
    return false;
}

static double segment_distance_bounded(const double p0[3], const double p1[3], const double q0[3],
                                       const double q1[3]) {
    return boxes_apart(p0, p1, q0, q1) ? 1e6 : segment_distance(p0, p1, q0, q1);
}

// The last bead that starts a segment of component c: open components have
// no closing segment from their last bead back to the first.
static int segment_range_end(const ComponentRecord& r) {
    return r.closed ? r.last : arena.bead_prev[r.last];
}

// ---- The plain test

int move_is_safe(const double P[3], int b, int nb, int c) {
    const double* Q = arena.bead_pos[nb];
    const double close = params.close;
    if (mover_settings.self_avoid[c % 6]) {
        const ComponentRecord& r = arena.components[c];
        const int end = segment_range_end(r);
        for (int k = r.first; k <= end; ++k) {
            const int m = arena.bead_next[k];
            if (k == b || k == nb || m == b || m == nb) continue;
            if (segment_distance_bounded(P, Q, arena.bead_pos[k], arena.bead_pos[m]) < close)
                return 0;
        }
    }
    for (int c2 = 0; c2 < arena.component_count; ++c2) {
        if (c2 == c) continue;
        const ComponentRecord& r = arena.components[c2];
        const int end = segment_range_end(r);
        for (int k = r.first; k <= end; ++k) {
            if (segment_distance_bounded(P, Q, arena.bead_pos[k], arena.bead_pos[arena.bead_next[k]]) <
                close)
                return 0;
        }
    }
    return 1;
}

// ---- The grid
//
// Short segments are filed under the one cell of their midpoint, so a query
// widens its box by close plus half the longest short segment; segments
// longer than that are filed under every cell of their bounding box, and
// huge or non-finite ones are checked by every query. Moves keep the filing
// valid by adding entries (old entries only cost a wasted check, since every
// candidate is measured at its current position). The first filing is a
// compact table; later additions hang off each bucket as a linked list.

namespace {

struct CellBox {
    int64_t lo[3], hi[3];
};

constexpr int64_t kCellLimit = int64_t(1) << 40;   // cell coordinates stay far from overflow
constexpr int64_t kMaxSegmentCells = 64;           // larger segments are checked by every query
constexpr int64_t kMaxQueryCells = 4096;           // larger queries walk every segment

enum : unsigned char { kNoSegment, kShort, kLong, kHuge };

}  // namespace

struct SegmentGrid::Impl {
    double inv_h = 1;
    double short_limit = 0;        // longest segment filed by its midpoint
    uint64_t mask = 0;
    std::vector<int32_t> start;    // per bucket: first entry of the compact table
    std::vector<int32_t> entries;  // segment start beads, bucket by bucket
    std::vector<int32_t> extra_head;                 // per bucket: -1 or an extra node
    std::vector<std::pair<int32_t, int32_t>> extra;  // (segment, next node)
    std::vector<unsigned char> kind;                 // per bead, for the segment it starts
    std::vector<CellBox> box;                        // kShort: lo is its cell; kLong: its cells
    std::vector<int32_t> component_of;
    std::vector<int32_t> huge;
    std::vector<int32_t> fill;                       // scratch of the build
    std::vector<uint32_t> stamp;
    uint32_t current = 0;
    int bead_count = 0;

    uint64_t bucket_of(int64_t x, int64_t y, int64_t z) const {
        const uint64_t h = uint64_t(x) * 0x9E3779B97F4A7C15ull ^ uint64_t(y) * 0xC2B2AE3D27D4EB4Full ^
                           uint64_t(z) * 0x165667B19E3779F9ull;
        return (h ^ (h >> 31)) & mask;
    }

    bool cell_of(double v, int64_t& out) const {
        const double a = std::floor(v * inv_h);
        if (!(a >= -double(kCellLimit) && a <= double(kCellLimit))) return false;
        out = int64_t(a);
        return true;
    }

    // False when a bound is not finite or the box has too many cells.
    bool cells_of(const double lo[3], const double hi[3], CellBox& out, int64_t max_cells) const {
        int64_t count = 1;
        for (int k = 0; k < 3; ++k) {
            if (!cell_of(lo[k], out.lo[k]) || !cell_of(hi[k], out.hi[k])) return false;
            count *= out.hi[k] - out.lo[k] + 1;
            if (count > max_cells) return false;
        }
        return true;
    }

    // How segment k is to be filed, and where.
    unsigned char classify(int k, CellBox& cb) const {
        const double* p = arena.bead_pos[k];
        const double* q = arena.bead_pos[arena.bead_next[k]];
        double len2 = 0;
        for (int a = 0; a < 3; ++a) len2 += (p[a] - q[a]) * (p[a] - q[a]);
        if (len2 <= short_limit * short_limit) {
            bool ok = true;
            for (int a = 0; a < 3 && ok; ++a) {
                ok = cell_of(0.5 * (p[a] + q[a]), cb.lo[a]);
                cb.hi[a] = cb.lo[a];
            }
            if (ok) return kShort;
        }
        double lo[3], hi[3];
        for (int a = 0; a < 3; ++a) {
            lo[a] = std::min(p[a], q[a]);
            hi[a] = std::max(p[a], q[a]);
        }
        return cells_of(lo, hi, cb, kMaxSegmentCells) ? kLong : kHuge;
    }

    template <class F>
    static void for_cells(const CellBox& cb, F f) {
        for (int64_t x = cb.lo[0]; x <= cb.hi[0]; ++x)
            for (int64_t y = cb.lo[1]; y <= cb.hi[1]; ++y)
                for (int64_t z = cb.lo[2]; z <= cb.hi[2]; ++z) f(x, y, z);
    }

    void add_extra(int k, const CellBox& cb) {
        for_cells(cb, [&](int64_t x, int64_t y, int64_t z) {
            const uint64_t bucket = bucket_of(x, y, z);
            extra.push_back({k, extra_head[bucket]});
            extra_head[bucket] = int32_t(extra.size() - 1);
        });
    }

    void update(int k) {
        if (k < 0 || k >= bead_count || kind[k] == kNoSegment || kind[k] == kHuge) return;
        CellBox cb;
        const unsigned char now = classify(k, cb);
        if (now == kHuge) {
            kind[k] = kHuge;
            huge.push_back(k);
            return;
        }
        const CellBox& old = box[k];
        if (now == kind[k]) {
            bool inside = true;
            for (int a = 0; a < 3; ++a)
                if (cb.lo[a] < old.lo[a] || cb.hi[a] > old.hi[a]) inside = false;
            if (inside) return;
        }
        kind[k] = now;
        box[k] = cb;
        add_extra(k, cb);
    }

    // True when segment k is closer than `close` to S = [P, Q] and counts
    // for the move of b (towards nb) in component c.
    bool unsafe_against(int k, const double P[3], const double Q[3], int b, int nb, int c) const {
        const int m = arena.bead_next[k];
        if (component_of[k] == c) {
            if (!mover_settings.self_avoid[c % 6]) return false;
            if (k == b || k == nb || m == b || m == nb) return false;
        }
        return segment_distance_bounded(P, Q, arena.bead_pos[k], arena.bead_pos[m]) < params.close;
    }

    uint32_t next_stamp() {
        if (++current == 0) {
            std::fill(stamp.begin(), stamp.end(), 0);
            current = 1;
        }
        return current;
    }

    double query_margin() const;
    template <class Unsafe>
    int walk_box(const double lo[3], const double hi[3], Unsafe unsafe);
};

SegmentGrid::SegmentGrid() : impl_(new Impl) {}
SegmentGrid::~SegmentGrid() { delete impl_; }

void SegmentGrid::build() {
    Impl& g = *impl_;
    const int n = arena.bead_count;
    g.bead_count = n;
    g.kind.assign(n, kNoSegment);
    g.box.resize(n);
    g.component_of.assign(n, -1);
    g.huge.clear();
    g.extra.clear();
    g.stamp.assign(n, 0);
    g.current = 0;

    double total = 0;
    int finite = 0, segments = 0;
    for (int c = 0; c < arena.component_count; ++c) {
        const ComponentRecord& r = arena.components[c];
        const int end = segment_range_end(r);
        for (int k = r.first; k <= r.last; ++k) g.component_of[k] = c;
        for (int k = r.first; k <= end; ++k) {
            g.kind[k] = kShort;   // provisional: a segment
            ++segments;
            const double len = vec3_distance(arena.bead_pos[k], arena.bead_pos[arena.bead_next[k]]);
            if (std::isfinite(len)) {
                total += len;
                ++finite;
            }
        }
    }
    // Cells of three mean segment lengths (at least 4 close) let a query
    // touch a few cells; segments up to half a cell count as short.
    const double mean = finite ? total / finite : 1.0;
    double h = std::max(3 * mean, 4 * params.close);
    if (!(h > 1e-9) || !std::isfinite(h)) h = 1.0;
    g.inv_h = 1.0 / h;
    g.short_limit = 0.5 * h;

    uint64_t size = 1024;
    while (size < uint64_t(segments) * 2) size <<= 1;
    g.mask = size - 1;
    g.start.assign(size + 1, 0);
    g.extra_head.assign(size, -1);

    // Count, place by prefix sums, then fill.
    for (int k = 0; k < n; ++k) {
        if (g.kind[k] == kNoSegment) continue;
        g.kind[k] = g.classify(k, g.box[k]);
        if (g.kind[k] == kHuge) {
            g.huge.push_back(k);
            continue;
        }
        Impl::for_cells(g.box[k], [&](int64_t x, int64_t y, int64_t z) { ++g.start[g.bucket_of(x, y, z) + 1]; });
    }
    for (uint64_t i = 0; i < size; ++i) g.start[i + 1] += g.start[i];
    g.entries.resize(g.start[size]);
    std::vector<int32_t>& fill = g.fill;
    fill.assign(g.start.begin(), g.start.end() - 1);
    for (int k = 0; k < n; ++k) {
        if (g.kind[k] != kShort && g.kind[k] != kLong) continue;
        Impl::for_cells(g.box[k], [&](int64_t x, int64_t y, int64_t z) {
            g.entries[fill[g.bucket_of(x, y, z)]++] = k;
        });
    }
}

void SegmentGrid::bead_moved(int b) {
    Impl& g = *impl_;
    if (b < 0 || b >= g.bead_count) return;
    g.update(arena.bead_prev[b]);
    g.update(b);
    // Entries left behind by moves only cost checks, but a long run of
    // moves (and moves taken back) would let them pile up: file anew.
    if (g.extra.size() > 4 * g.entries.size() + 4096) build();
}

int SegmentGrid::move_is_safe(const double P[3], int b, int nb, int c) {
    return move_is_safe_both(P, b, nb, -1, c);
}

// Walks the segments filed in the cells of the box [lo, hi] and the huge
// ones, each once, and answers 0 as soon as unsafe(k) holds for one; a box
// of too many cells walks every segment instead.
template <class Unsafe>
int SegmentGrid::Impl::walk_box(const double lo[3], const double hi[3], Unsafe unsafe) {
    const uint32_t s = next_stamp();
    auto check = [&](int32_t k) {
        if (stamp[k] == s) return false;
        stamp[k] = s;
        return unsafe(k);
    };
    CellBox cb;
    if (!cells_of(lo, hi, cb, kMaxQueryCells)) {
        for (int k = 0; k < bead_count; ++k)
            if (kind[k] != kNoSegment && unsafe(k)) return 0;
        return 1;
    }
    for (int64_t x = cb.lo[0]; x <= cb.hi[0]; ++x)
        for (int64_t y = cb.lo[1]; y <= cb.hi[1]; ++y)
            for (int64_t z = cb.lo[2]; z <= cb.hi[2]; ++z) {
                const uint64_t bucket = bucket_of(x, y, z);
                for (int32_t e = start[bucket], end = start[bucket + 1]; e < end; ++e)
                    if (check(entries[e])) return 0;
                for (int32_t node = extra_head[bucket]; node >= 0; node = extra[node].second)
                    if (check(extra[node].first)) return 0;
            }
    for (int32_t k : huge)
        if (check(k)) return 0;
    return 1;
}

// A short segment within close of a tested segment has its midpoint within
// close plus half its length of it; the slack covers rounding.
double SegmentGrid::Impl::query_margin() const {
    return (params.close + 0.5 * short_limit) * (1 + 1e-9) + 1e-12;
}

int SegmentGrid::move_is_safe_both(const double P[3], int b, int n1, int n2, int c) {
    Impl& g = *impl_;
    if (!(params.close > 0)) return 1;   // no distance is below a bound of 0 or less
    const double* Q1 = arena.bead_pos[n1];
    const double* Q2 = n2 >= 0 ? arena.bead_pos[n2] : Q1;
    const double widen = g.query_margin();
    double lo[3], hi[3];
    for (int a = 0; a < 3; ++a) {
        lo[a] = std::min({P[a], Q1[a], Q2[a]}) - widen;
        hi[a] = std::max({P[a], Q1[a], Q2[a]}) + widen;
    }
    return g.walk_box(lo, hi, [&](int32_t k) {
        return g.unsafe_against(k, P, Q1, b, n1, c) ||
               (n2 >= 0 && g.unsafe_against(k, P, Q2, b, n2, c));
    });
}

int SegmentGrid::segment_is_clear(int k) {
    Impl& g = *impl_;
    if (!(params.close > 0)) return 1;
    if (k < 0 || k >= g.bead_count || g.kind[k] == kNoSegment) return 1;
    const int m = arena.bead_next[k], c = g.component_of[k];
    const double *P = arena.bead_pos[k], *Q = arena.bead_pos[m];
    const double close = params.close, widen = g.query_margin();
    double lo[3], hi[3];
    for (int a = 0; a < 3; ++a) {
        lo[a] = std::min(P[a], Q[a]) - widen;
        hi[a] = std::max(P[a], Q[a]) + widen;
    }
    return g.walk_box(lo, hi, [&](int32_t j) {
        if (j == k) return false;
        const int nj = arena.bead_next[j];
        if (g.component_of[j] == c) {
            if (!mover_settings.self_avoid[c % 6]) return false;
            if (j == m || nj == k || nj == m) return false;
        }
        // The safe-position test measures every pair from each end of both
        // segments; the box test is the same from all four.
        const double *A = arena.bead_pos[j], *B = arena.bead_pos[nj];
        if (boxes_apart(P, Q, A, B)) return false;
        return segment_distance(P, Q, A, B) < close || segment_distance(Q, P, A, B) < close ||
               segment_distance(A, B, P, Q) < close || segment_distance(B, A, P, Q) < close;
    });
}

int is_safe_position() {
    if (arena.component_count == 0) return 1;
    SegmentGrid grid;
    grid.build();
    const auto& pos = arena.bead_pos;
    for (int c = 0; c < arena.component_count; ++c) {
        const ComponentRecord& r = arena.components[c];
        int from = r.first, to = r.last;
        if (!r.closed) {
            const int f = r.first, l = r.last;
            if (!grid.move_is_safe(pos[f], f, arena.bead_next[f], c)) return 0;
            if (!grid.move_is_safe(pos[l], l, arena.bead_prev[l], c)) return 0;
            from = arena.bead_next[f];
            to = arena.bead_prev[l];
        }
        for (int b = from; b <= to; ++b) {
            if (!r.closed && (b == r.first || b == r.last)) continue;
            if (!grid.move_is_safe(pos[b], b, arena.bead_next[b], c)) return 0;
            if (!grid.move_is_safe(pos[b], b, arena.bead_prev[b], c)) return 0;
        }
    }
    return 1;
}

// ---- Settings and their commands

const char* collision_mode_name(int mode) {
    switch (mode) {
        case kCollisionAllow: return "allow collisions.";
        case kCollisionNone: return "no collisions.";
        case kCollisionFast: return "fast no collisions.";
        default: return "unknown.";
    }
}

void set_collision_mode(const char* word, int has_word) {
    if (has_word) {
        if (abbrev_match(word, "allow")) mover_settings.CollisionMode = kCollisionAllow;
        else if (abbrev_match(word, "none")) mover_settings.CollisionMode = kCollisionNone;
        else if (abbrev_match(word, "fast")) mover_settings.CollisionMode = kCollisionFast;
        else complain("!Unknown collision constraint.");
    } else {
        message_out("\nCollision constraint modes:  a(llow)\n");
        message_out("                             n(one)\n");
        message_out("                             f(ast)\n");
    }
    if (params.verbose) {
        message_out("Collision constraint set to: ");
        message_out(collision_mode_name(mover_settings.CollisionMode));
        message_out("\n");
    }
}

void set_force_type(int value, int has_value) {
    if (has_value) mover_settings.ForceType = value;
    if (params.verbose) message_printf("Force type is %d.\n", mover_settings.ForceType);
}

static void collision_command(COMMAND_ARGS) { set_collision_mode(words[1], nargs >= 1); }

static void force_command(COMMAND_ARGS) { set_force_type(ivals[0], nargs >= 1); }

// selfavoid [f0 [f1 ... [f5]]]; more than six flags is ignored whole.
static void selfavoid_command(COMMAND_ARGS) {
    if (nargs > 6) return;
    for (int k = 0; k < nargs; ++k) mover_settings.self_avoid[k] = ivals[k];
    const int* f = mover_settings.self_avoid;
    message_printf("%d %d %d %d %d %d\n", f[0], f[1], f[2], f[3], f[4], f[5]);
}

void register_collision_commands() {
    register_command("selfavoid,self", selfavoid_command);
    register_command("collision,coll", collision_command);
    register_command("force", force_command);
    set_if_condition("safe", [] { return is_safe_position() != 0; });
    set_if_condition("unsafe", [] { return is_safe_position() == 0; });
    set_until_goal("safe", [](double, int) { return is_safe_position() != 0; });
    set_until_goal("unsafe", [](double, int) { return is_safe_position() == 0; });
    crossing_measures.position_is_safe = [] { return is_safe_position() != 0; };
}
