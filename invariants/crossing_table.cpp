#include "invariants/crossing_table.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>

#include "core/clock.h"
#include "core/conditions.h"
#include "core/safe_file.h"
#include "core/messages.h"
#include "core/parameters.h"
#include "core/registry.h"
#include "core/util/numeric.h"
#include "core/util/row_pool.h"
#include "core/util/segments.h"
#include "core/util/vec3.h"
#include "core/values.h"
#include "core/view_hooks.h"
#include "invariants/degenerate_views.h"
#include "invariants/dt_code.h"
#include "invariants/homfly_command.h"
#include "model/arena.h"
#include "model/display_link.h"
#include "model/measure_crossings.h"
#include "model/projected_pairs.h"
#include "model/recorder_slot.h"
#include "model/transform.h"

CrossingTable crossing_table;

const char* const kProjectionNames[5] = {"x", "y", "z", "view", "test"};

const char* const kNoPlanarDiagram =
    "!no planar diagram: the projection stays degenerate however it is tilted";

namespace {
constexpr double kDegrees = 180 / M_PI;
constexpr double kRadians = M_PI / 180;
constexpr int kViewIndex = 3;
}  // namespace

// ---- records and chains

CrossingRecord* CrossingRecordPool::make() {
    while (block_ < blocks_.size() && used_ == blocks_[block_].size) {
        ++block_;
        used_ = 0;
    }
    if (block_ == blocks_.size()) blocks_.push_back({std::make_unique<CrossingRecord[]>(kBlock), kBlock});
    CrossingRecord* r = &blocks_[block_].records[used_++];
    *r = CrossingRecord();
    return r;
}

CrossingRecord* CrossingRecordPool::make_run(size_t n) {
    if (block_ < blocks_.size() && used_ > 0 && blocks_[block_].size - used_ < n) {
        ++block_;
        used_ = 0;
    }
    if (block_ == blocks_.size()) blocks_.emplace_back();
    if (blocks_[block_].size < n) {
        // Nothing of this block is in use: a larger one takes its place.
        const size_t size = std::max(n, kBlock);
        blocks_[block_] = {std::make_unique<CrossingRecord[]>(size), size};
    }
    CrossingRecord* run = &blocks_[block_].records[used_];
    used_ += n;
    return run;
}

void CrossingRecordPool::release() {
    block_ = 0;
    used_ = 0;
}

void CrossingRecordPool::drop() {
    blocks_.clear();
    release();
}

void chain_insert(CrossingRecord** head, CrossingRecord* r, int bead) {
    const double t = chain_parameter(r, bead);
    CrossingRecord** link = head;
    while (*link && t > chain_parameter(*link, bead))
        link = (*link)->over_bead == bead ? &(*link)->over_link : &(*link)->under_link;
    CrossingRecord*& own = r->over_bead == bead ? r->over_link : r->under_link;
    own = *link;
    *link = r;
}

void free_crossings() {
    CrossingTable& t = crossing_table;
    t.pool.release();
    t.first = t.last = nullptr;
    t.count = 0;
}

void alloc_crossing_arrays(int n) {
    CrossingTable& t = crossing_table;
    if (n > 0 && t.capacity >= n) return;
    t.projected = std::vector<double>();
    t.depth = std::vector<double>();
    t.chain_head = std::vector<CrossingRecord*>();
    t.chain_count = std::vector<int32_t>();
    t.capacity = 0;
    if (n <= 0) return;
    t.capacity = n + 20;
    t.projected.assign(3 * static_cast<size_t>(t.capacity), 0.0);
    t.depth.assign(t.capacity, 0.0);
    t.chain_head.assign(t.capacity, nullptr);
    t.chain_count.assign(t.capacity, 0);
}

CrossingRecord* append_crossing(CrossingRecordPool& pool, CrossingRecord*& first,
                                CrossingRecord*& last, int32_t& count, CrossingRecord** heads,
                                int over, int under, int sign, double over_parameter,
                                double under_parameter) {
    CrossingRecord* r = pool.make();
    (last ? last->next : first) = r;
    last = r;
    r->id = count++;
    r->over_bead = over;
    r->under_bead = under;
    r->over_parameter = over_parameter;
    r->under_parameter = under_parameter;
    r->sign = sign;
    chain_insert(&heads[over], r, over);
    chain_insert(&heads[under], r, under);
    return r;
}

void add_crossing(int over_bead, int under_bead, int sign, double over_parameter,
                  double under_parameter, double x, double y) {
    CrossingTable& t = crossing_table;
    CrossingRecord* r = append_crossing(t.pool, t.first, t.last, t.count, t.chain_head.data(),
                                        over_bead, under_bead, sign, over_parameter,
                                        under_parameter);
    r->x = x;
    r->y = y;
    r->mean_z = (arena.bead_pos[under_bead][2] + arena.bead_pos[over_bead][2]) / 2;
    ++t.chain_count[over_bead];
    ++t.chain_count[under_bead];
}

bool cyclic_within(int a, int b, int n, int d) {
    const int lo = a - d, hi = a + d;
    if (lo < 0) return b <= hi || b >= lo + n;
    if (hi >= n) return b >= lo || b <= hi - n;
    return lo <= b && b <= hi;
}

void print_crossing_chains() {
    const CrossingTable& t = crossing_table;
    printf("\n\n");
    for (int b = 0; b < arena.bead_count; ++b) {
        const CrossingRecord* r = t.chain_head[b];
        if (!r) continue;
        printf("\ncyl %d: ", b);
        const CrossingRecord* last = r;
        for (; r; r = chain_next(r, b)) {
            if (r->over_bead == b)
                printf("over %d (%f) ", r->under_bead, r->over_parameter);
            else
                printf("under %d (%f) ", r->over_bead, r->under_parameter);
            last = r;
        }
        printf("x %f  y %f\n", last->x, last->y);
    }
    fflush(stdout);
}

// ---- the check and the build

namespace {
// A degenerate projection counts touches and segments lying along each
// other as crossings: the fewest crossings along the tilted directions
// that the table would take instead.
int fewest_tilted_crossings();
}  // namespace

bool check_knot_for_crossings() {
    const CrossingTable& t = crossing_table;
    if (arena.component_count < 1) {
        complain("!nothing loaded");
        return false;
    }
    if (arena.bead_count > params.mxbx) {
        complain_printf("!number of beads (%d) exceeds maximum number allowed (%d) for this "
                        "operation, try setting mxbx = %d\n",
                        arena.bead_count, params.mxbx, arena.bead_count);
        return false;
    }
    for (int c = 0; c < arena.component_count; ++c) {
        const ComponentRecord& r = arena.components[c];
        if (t.closure_required && !r.closed) {
            complain_printf("!component #%d is not closed: close %d closes it (a braid is closed when "
                            "built with braid -closed)",
                            c, c);
            return false;
        }
        if (r.last - r.first < 2) {
            complainf_int("!component #%d has too few vertices", c);
            return false;
        }
    }
    // Along z whatever the projection: the bound is on the work, not on
    // the diagram that will be drawn.
    const Vec3 z = {0, 0, 1};
    const int n = projection_crossings(z);
    if (n >= 334 && fewest_tilted_crossings() >= 334) {
        complainf_int("!too many crossings (%d)", n);
        return false;
    }
    return true;
}

namespace {

void set_projection_matrix() {
    CrossingTable& t = crossing_table;
    static const double identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    std::memcpy(t.matrix, identity, sizeof t.matrix);
    // The rotations by +90 degrees that a graphics library's rotate call
    // lays on the identity, about y for x and about x for y.
    const double c = std::cos(90 * kRadians), s = std::sin(90 * kRadians);
    if (t.projection.index == 0) {
        t.matrix[0] = c, t.matrix[2] = -s, t.matrix[8] = s, t.matrix[10] = c;
    } else if (t.projection.index == 1) {
        t.matrix[5] = c, t.matrix[6] = s, t.matrix[9] = -s, t.matrix[10] = c;
    } else if (t.projection.index == kViewIndex && display_link.view_changed) {
        display_link.view_changed();
    }
}

// ---- degenerate projections (see degenerate_views.h)

// The view of the build under way, and what it found.
struct PerturbedView {
    DegenerateView view;
    double tolerance = 0;  // plane distance at which a bead lies on a segment
    bool degenerate = false;
};
PerturbedView perturbed;

void choose_view(int k) {
    const double extent =
        k == 0 ? 0 : points_extent(&arena.bead_pos[0][0], arena.bead_count, 3);
    perturbed.view.choose(k, extent);
    perturbed.degenerate = false;
}

int fewest_tilted_crossings() {
    int fewest = -1;
    for (int k = 0; k < kDegenerateViewCount; ++k) {
        Vec3 direction;
        if (!DegenerateView::tilt_direction(k, direction)) continue;
        const int n = projection_crossings(direction);
        if (fewest < 0 || n < fewest) fewest = n;
    }
    return fewest;
}

// The plane position and the depth of bead b.
void project_bead(int b) {
    CrossingTable& t = crossing_table;
    double world[3], out[3];
    perturbed.view.apply(b, arena.bead_pos[b], world);
    if (t.projection.index == kViewIndex && display_link.project_to_window) {
        display_link.project_to_window(world, out);
        out[2] = -out[2];
    } else {
        mat34_apply(out, t.matrix, world);
    }
    double* p = &t.projected[3 * static_cast<size_t>(b)];
    p[0] = out[0];
    p[1] = out[1];
    p[2] = 0;
    t.depth[b] = out[2];
}

const double* projected(int b) { return &crossing_table.projected[3 * static_cast<size_t>(b)]; }

// What the test of one segment pair finds: the two segments (from beads i
// and j to their next beads, i the earlier visited), the places of the
// crossing along them, its point, which strand is over, the sign and the
// over strand's direction in degrees.
struct PairHit {
    int32_t i, ci, j, cj;
    double place_i, place_j, x, y, over_direction;
    int32_t sign;
    bool i_over;
    bool in_line;  // the distance test found the two segments in line
};

// Whether the plane segments a0-a1 and b0-b1 miss each other by far more
// than rounding: both ends of one lie on the same side of the other's line,
// each at a distance above 1e-9 of the pair's size. segments_intersect_2d
// errs by some 1e-16 of that size over the sine of the angle between them,
// and by as much the place outside a segment its line meets the other's,
// so it never finds a crossing in a pair this rejects; the test costs a few
// products where that one takes two roots and three quotients.
bool clearly_apart(const double* a0, const double* a1, const double* b0, const double* b1) {
    const double ax = a1[0] - a0[0], ay = a1[1] - a0[1], bx = b1[0] - b0[0], by = b1[1] - b0[1];
    const double cx = b0[0] - a0[0], cy = b0[1] - a0[1], dx = b1[0] - a0[0], dy = b1[1] - a0[1];
    const double size = std::fabs(ax) + std::fabs(ay) + std::fabs(bx) + std::fabs(by) + std::fabs(cx) +
                        std::fabs(cy) + std::fabs(dx) + std::fabs(dy);
    const double margin = 1e-9 * size * size;
    // The ends of b against a's line, then those of a against b's.
    const double b_start = ax * cy - ay * cx, b_end = ax * dy - ay * dx;
    if (b_start * b_end > 0 && std::min(std::fabs(b_start), std::fabs(b_end)) > margin) return true;
    const double a_start = by * cx - bx * cy, a_end = a_start + (bx * ay - by * ax);
    return a_start * a_end > 0 && std::min(std::fabs(a_start), std::fabs(a_end)) > margin;
}

// Whether two plane segments that segments_intersect_2d finds crossing do
// so cleanly: at more than about half a degree, each longer than 1e-4, with
// coordinates within 1e6 of the origin. The distance test then measures a
// distance of rounding size, far below its bound, and does not find them in
// line (it takes segments for parallel below a sine of about 3e-3 and for
// points below a length of 1e-5), so it can be left out.
bool clean_crossing(const double* a0, const double* a1, const double* b0, const double* b1, double la,
                    double lb) {
    constexpr double kFar = 1e6;
    for (const double* p : {a0, a1, b0, b1})
        if (!(std::fabs(p[0]) <= kFar && std::fabs(p[1]) <= kFar)) return false;
    if (!(la >= 1e-4 && lb >= 1e-4) || !(params.close >= 0)) return false;
    const double turn = (a1[0] - a0[0]) * (b1[1] - b0[1]) - (a1[1] - a0[1]) * (b1[0] - b0[0]);
    return std::fabs(turn) >= 0.01 * la * lb;
}

// The test itself, which changes nothing, so that rows of pairs can be
// tested side by side. The plane intersection is tried before the distance
// filter, since almost every pair fails it; both must pass, so the order
// changes nothing.
bool test_pair(int i, int ci, int j, int cj, PairHit* hit) {
    const CrossingTable& t = crossing_table;
    const int ni = arena.bead_next[i], nj = arena.bead_next[j];
    const double *a0 = projected(i), *a1 = projected(ni), *b0 = projected(j), *b1 = projected(nj);
    if (clearly_apart(a0, a1, b0, b1)) return false;
    Vec3 point;
    double s = 0, u = 0;
    if (!segments_intersect_2d(a0, a1, b0, b1, point, &s, &u)) return false;
    const double la = vec3_distance(a0, a1), lb = vec3_distance(b0, b1);
    bool in_line = false;
    if (!clean_crossing(a0, a1, b0, b1, la, lb)) {
        Vec3 pa, pb;
        if (segment_distance_bounded_quiet(a0, a1, b0, b1, pa, pb, &in_line) > 0.01) return false;
    }
    const double sa = s / la, sb = u / lb;
    const double da = t.depth[i] + sa * (t.depth[ni] - t.depth[i]);
    const double db = t.depth[j] + sb * (t.depth[nj] - t.depth[j]);
    const bool a_over = da > db;
    const double *o0 = a_over ? a0 : b0, *o1 = a_over ? a1 : b1;
    const double *u0 = a_over ? b0 : a0, *u1 = a_over ? b1 : a1;
    const double ox = o1[0] - o0[0], oy = o1[1] - o0[1], ux = u1[0] - u0[0], uy = u1[1] - u0[1];
    const double over_dir = std::atan2(oy, ox) * kDegrees;
    // The sign is that of the sine of the turn from the over strand to the
    // under one. Unless the strands are within about 1e-9 rad of parallel,
    // the cross product has the same sign as the sine of the two directions
    // in degrees, and costs neither their rounding nor the sine.
    const double turn = ox * uy - oy * ux;
    int sign;
    if (std::fabs(turn) > 1e-9 * (std::fabs(ox) + std::fabs(oy)) * (std::fabs(ux) + std::fabs(uy))) {
        sign = turn > 0 ? 1 : -1;
    } else {
        const double under_dir = std::atan2(uy, ux) * kDegrees;
        sign = std::sin((under_dir - over_dir) * kRadians) > 0 ? 1 : -1;
    }
    *hit = {i, ci, j, cj, sa, sb, point[0], point[1], over_dir, sign, a_over, in_line};
    return true;
}

// Signed distance of plane point p from the line through a and b (positive
// on the left), or 0 when a and b coincide.
double side_of(const double* a, const double* b, const double* p) {
    const double dx = b[0] - a[0], dy = b[1] - a[1];
    const double length = std::hypot(dx, dy);
    if (length == 0) return 0;
    return (dx * (p[1] - a[1]) - dy * (p[0] - a[0])) / length;
}

// The beads before and after v on its strand; false at the ends of an open
// component.
bool strand_neighbours(int v, int component, int* before, int* after) {
    const ComponentRecord& c = arena.components[component];
    if (!c.closed && (v == c.first || v == c.last)) return false;
    *before = arena.bead_prev[v];
    *after = arena.bead_next[v];
    return true;
}

// Whether the strand through bead v, which lies on the segment from bead b
// to its next bead away from its ends, crosses the segment there: its
// neighbours lie clearly on opposite sides.
bool strand_crosses_segment(int v, int cv, int b) {
    int before, after;
    if (!strand_neighbours(v, cv, &before, &after)) return false;
    const double* b0 = projected(b);
    const double* b1 = projected(arena.bead_next[b]);
    const double eps = perturbed.tolerance;
    const double s0 = side_of(b0, b1, projected(before)), s1 = side_of(b0, b1, projected(after));
    return (s0 > eps && s1 < -eps) || (s0 < -eps && s1 > eps);
}

// Whether the strands through beads v and y, which fall on one place,
// cross there: around that place the directions to the neighbours of y lie
// on different sides of the strand through v, and no two directions agree.
bool strands_cross_at_beads(int v, int cv, int y, int cy) {
    int v0, v1, y0, y1;
    if (!strand_neighbours(v, cv, &v0, &v1) || !strand_neighbours(y, cy, &y0, &y1)) return false;
    const double* c = projected(v);
    const double eps = perturbed.tolerance;
    double angle[4];
    const int ends[4] = {v0, v1, y0, y1};
    for (int k = 0; k < 4; ++k) {
        const double* q = projected(ends[k]);
        if (std::hypot(q[0] - c[0], q[1] - c[1]) <= eps) return false;
        angle[k] = std::atan2(q[1] - c[1], q[0] - c[0]);
    }
    // Angles measured from the direction to v's first neighbour, in (0, 2 pi).
    constexpr double kGap = 1e-9;
    double turn[3];
    for (int k = 1; k < 4; ++k) {
        turn[k - 1] = std::fmod(angle[k] - angle[0] + 4 * M_PI, 2 * M_PI);
        if (turn[k - 1] < kGap || turn[k - 1] > 2 * M_PI - kGap) return false;
    }
    if (std::fabs(turn[1] - turn[0]) < kGap || std::fabs(turn[2] - turn[0]) < kGap ||
        std::fabs(turn[2] - turn[1]) < kGap)
        return false;
    return (turn[1] < turn[0]) != (turn[2] < turn[0]);
}

// The sense of a crossing at place c, read from the strands around it: the
// beads each strand comes from and goes to. Counterclockwise from where the
// over strand leaves, the under strand of a right-handed crossing leaves
// before the over strand comes in.
int sign_around(const double* c, const double* over_in, const double* over_out, const double* under_out) {
    const auto angle = [&](const double* q) { return std::atan2(q[1] - c[1], q[0] - c[0]); };
    const double start = angle(over_out);
    const auto from_start = [&](const double* q) { return std::fmod(angle(q) - start + 4 * M_PI, 2 * M_PI); };
    return from_start(under_out) < from_start(over_in) ? 1 : -1;
}

// Whether the strands that cross cleanly at a bead (v of strand i, y of
// strand j; -1 where the strand passes inside its segment) cross in the
// sense the pair's two segments give. Where a strand bends at the bead the
// segments alone can show the other sense (the beads of the (3, 2) torus
// knot of 24 beads lie on each other in pairs).
bool bead_crossing_keeps_sign(const PairHit& h, int v, int y) {
    const auto ends = [](int bead, int component, int segment, const double** in, const double** out) {
        int before = 0, after = 0;
        if (bead >= 0 && strand_neighbours(bead, component, &before, &after)) {
            *in = projected(before);
            *out = projected(after);
        } else {
            *in = projected(segment);
            *out = projected(arena.bead_next[segment]);
        }
    };
    const double *in_i, *out_i, *in_j, *out_j;
    ends(v, h.ci, h.i, &in_i, &out_i);
    ends(y, h.cj, h.j, &in_j, &out_j);
    const double* c = projected(v >= 0 ? v : y);
    const int sign = h.i_over ? sign_around(c, in_i, out_i, out_j) : sign_around(c, in_j, out_j, out_i);
    return sign == h.sign;
}

// The places along a segment that first_sighting takes for its beads.
constexpr double kAtBead = 1e-9;

// Whether a found crossing shows the projection degenerate: it lies at a
// bead (within the tolerance) where the strands do not cross cleanly, or
// cross in the other sense than its two segments show, or on segments in
// line or of no length.
bool hit_is_degenerate(const PairHit& h) {
    if (h.in_line) return true;
    const double eps = perturbed.tolerance;
    // A place counts as at a bead when it is so for the tolerance or for
    // first_sighting; true when the test can stop there: the segment is no
    // longer than the tolerance, or first_sighting would not see the bead
    // and count the crossing on both of its segments.
    auto bead_at = [&](int bead, double place, int* at) {
        const double length = vec3_distance(projected(bead), projected(arena.bead_next[bead]));
        const bool near_start = place_at_start(place, length, eps);
        const bool near_end = place_at_end(place, length, eps);
        const bool start = near_start || place <= kAtBead, end = near_end || place >= 1 - kAtBead;
        *at = start ? bead : end ? arena.bead_next[bead] : -1;
        return (near_start && near_end) || (*at >= 0 && kAtBead < place && place < 1 - kAtBead);
    };
    int v, y;
    if (bead_at(h.i, h.place_i, &v) || bead_at(h.j, h.place_j, &y)) return true;
    if (v < 0 && y < 0) return false;
    const bool clean = y < 0   ? strand_crosses_segment(v, h.ci, h.j)
                       : v < 0 ? strand_crosses_segment(y, h.cj, h.i)
                               : strands_cross_at_beads(v, h.ci, y, h.cj);
    return !clean || !bead_crossing_keeps_sign(h, v, y);
}

// Notes a degenerate hit; true when the hit is a new crossing (see
// first_sighting).
bool note_hit(const PairHit& h);

// Sums a found crossing into the writhe and the linking matrix and makes
// its record, in the list and in both chains.
void apply_hit(const PairHit& h) {
    CrossingTable& t = crossing_table;
    t.writhe += h.sign;
    if (t.linking) t.linking[h.ci * t.linking_size + h.cj] += h.sign;
    if (params.Debug >= 3)
        printf("xing %d: cyl %d %s%d   %f %f  %d\n", t.count, h.i, h.i_over ? "over " : "under ",
               h.j, h.place_i, h.place_j, h.sign);
    if (h.i_over)
        add_crossing(h.i, h.j, h.sign, h.place_i, h.place_j, h.x, h.y);
    else
        add_crossing(h.j, h.i, h.sign, h.place_j, h.place_i, h.x, h.y);
    t.last->angle = (h.over_direction + 45) * kRadians;
}

// A crossing exactly at a bead lies on both segments that meet there (on
// four pairs when it is at a bead of both strands, as the beads of a
// symmetric torus knot are), and each pair that finds it would count it
// once more: only the first finding, in pair order, counts. A crossing
// inside both segments is found by one pair only.
uint64_t place_key(int bead, double place) {
    if (place <= kAtBead) return 2 * static_cast<uint64_t>(bead);
    if (place >= 1 - kAtBead) return 2 * static_cast<uint64_t>(arena.bead_next[bead]);
    return 2 * static_cast<uint64_t>(bead) + 1;   // inside the segment
}

// Whether the crossing lies at a bead of one of its segments, where
// another pair may find it too.
bool at_a_bead(const PairHit& h) {
    return !(place_key(h.i, h.place_i) & place_key(h.j, h.place_j) & 1);
}

bool first_sighting(const PairHit& h) {
    if (!at_a_bead(h)) return true;
    const uint64_t a = place_key(h.i, h.place_i), b = place_key(h.j, h.place_j);
    return crossing_table.bead_crossings.insert(std::min(a, b) << 32 | std::max(a, b)).second;
}

bool note_hit(const PairHit& h) {
    if (!perturbed.degenerate && hit_is_degenerate(h)) perturbed.degenerate = true;
    return first_sighting(h);
}

void reference_pair(int i, int ci, int j, int cj) {
    PairHit h;
    if (test_pair(i, ci, j, cj, &h) && note_hit(h)) apply_hit(h);
}

// The hits of one block of rows; aligned so that threads filling
// neighbouring blocks do not share a cache line.
struct alignas(64) HitBlock {
    std::vector<PairHit> hits;
    size_t first_id = 0;
    int32_t writhe = 0;        // the sum of the hits' signs
    bool degenerate = false;   // some hit shows the view degenerate
    bool at_bead = false;      // some hit lies at a bead (see first_sighting)
};
struct alignas(64) WorkerScratch {
    PairRowScratch rows;
    std::vector<PairHit> hits;
};

// The threads the table is built on: those asked for, else as many as pay
// for a knot of this size.
int table_threads() {
    constexpr int kBeadsForThreads = 2000;
    if (crossing_table.pass_threads > 0) return crossing_table.pass_threads;
    return arena.bead_count >= kBeadsForThreads ? std::min(processor_count(), 16) : 1;
}

// One segment's place in a chain being built: the record's place along the
// segment, its id and whether the segment is its over segment.
struct ChainEntry {
    double place;
    int32_t id;
    int32_t over;
};

// The working arrays of the fast pass, kept from one table to the next so
// that a large table does not fault its memory in afresh each time (as the
// record pool keeps its blocks); reset gives them up.
struct PassScratch {
    std::vector<HitBlock> blocks;
    std::vector<WorkerScratch> workers;
    std::vector<int32_t> start, fill;
    std::vector<int32_t> next_over, next_under;   // per record, the next id of each chain (-1: none)
    std::unique_ptr<ChainEntry[]> entries;
    size_t entry_room = 0;
};
PassScratch pass_scratch;

void fill_record(CrossingRecord* r, int32_t id, const PairHit& h, CrossingRecord* next) {
    const int over = h.i_over ? h.i : h.j, under = h.i_over ? h.j : h.i;
    *r = CrossingRecord();
    r->id = id;
    r->next = next;
    r->over_bead = over;
    r->under_bead = under;
    r->over_parameter = h.i_over ? h.place_i : h.place_j;
    r->under_parameter = h.i_over ? h.place_j : h.place_i;
    r->x = h.x;
    r->y = h.y;
    r->sign = h.sign;
    r->mean_z = (arena.bead_pos[under][2] + arena.bead_pos[over][2]) / 2;
    r->angle = (h.over_direction + 45) * kRadians;
}

// The records of the hits, in pair order, with their chains, made by the
// threads of the pass. Each segment's records, taken in creation order, are
// put in place exactly as add_crossing would insert them one after the
// other (the same comparisons, on an array instead of along the list);
// the sums are of integers, so their order does not matter. Two records at
// one place of a segment make the view degenerate (see chains_share_places,
// which the sorted entries answer here at no cost).
void make_records(std::vector<HitBlock>& blocks, int threads) {
    CrossingTable& t = crossing_table;
    const int n = arena.bead_count;
    size_t total = 0;
    for (HitBlock& block : blocks) {
        block.first_id = total;
        total += block.hits.size();
        t.writhe += block.writhe;
        if (t.linking)
            for (const PairHit& h : block.hits)
                t.linking[h.ci * t.linking_size + h.cj] += h.sign;
    }
    if (total == 0) return;
    const int block_count = static_cast<int>(blocks.size());
    run_rows_in_pool(block_count, threads, 1, [&](int k, int) {
        for (const PairHit& h : blocks[k].hits) {
            std::atomic_ref<int32_t>(t.chain_count[h.i]).fetch_add(1, std::memory_order_relaxed);
            std::atomic_ref<int32_t>(t.chain_count[h.j]).fetch_add(1, std::memory_order_relaxed);
        }
    });
    CrossingRecord* records = t.pool.make_run(total);
    t.first = records;
    t.last = records + total - 1;
    t.count = static_cast<int32_t>(total);

    std::vector<int32_t>& start = pass_scratch.start;
    std::vector<int32_t>& fill = pass_scratch.fill;
    start.resize(n + 1);
    fill.resize(n);
    start[0] = 0;
    for (int b = 0; b < n; ++b) {
        start[b + 1] = start[b] + t.chain_count[b];
        fill[b] = start[b];
    }
    if (pass_scratch.entry_room < 2 * total) {
        pass_scratch.entries.reset();
        pass_scratch.entries = std::make_unique_for_overwrite<ChainEntry[]>(2 * total);
        pass_scratch.entry_room = 2 * total;
    }
    ChainEntry* entries = pass_scratch.entries.get();
    run_rows_in_pool(block_count, threads, 1, [&](int k, int) {
        const HitBlock& block = blocks[k];
        for (size_t e = 0; e < block.hits.size(); ++e) {
            const PairHit& h = block.hits[e];
            const int32_t i = static_cast<int32_t>(block.first_id + e);
            auto slot = [&](int bead) {
                return std::atomic_ref<int32_t>(fill[bead]).fetch_add(1, std::memory_order_relaxed);
            };
            entries[slot(h.i)] = {h.place_i, i, h.i_over};
            entries[slot(h.j)] = {h.place_j, i, !h.i_over};
        }
    });
    // The chains are linked by id in two small arrays first, and the
    // records made afterwards one after the other: a record is much larger
    // than an id, and the chains visit the records in no order.
    std::vector<int32_t>& next_over = pass_scratch.next_over;
    std::vector<int32_t>& next_under = pass_scratch.next_under;
    next_over.resize(total);
    next_under.resize(total);

    constexpr int kBeadsPerTask = 512;
    std::atomic<bool> places_shared{false};
    const double eps = perturbed.tolerance;
    run_rows_in_pool((n + kBeadsPerTask - 1) / kBeadsPerTask, threads, 1, [&](int task, int) {
        const int end = std::min(n, (task + 1) * kBeadsPerTask);
        for (int b = task * kBeadsPerTask; b < end; ++b) {
            const int k = t.chain_count[b];
            if (k == 0) continue;
            ChainEntry* chain = entries + start[b];
            // The threads filled the entries in any order: back to creation
            // order first, then inserted one by one.
            auto by_id = [](const ChainEntry& x, const ChainEntry& y) { return x.id < y.id; };
            if (!std::is_sorted(chain, chain + k, by_id)) std::sort(chain, chain + k, by_id);
            for (int e = 1; e < k; ++e) {
                const ChainEntry entry = chain[e];
                int at = 0;
                while (at < e && entry.place > chain[at].place) ++at;
                for (int m = e; m > at; --m) chain[m] = chain[m - 1];
                chain[at] = entry;
            }
            t.chain_head[b] = records + chain[0].id;
            for (int e = 0; e < k; ++e)
                (chain[e].over ? next_over : next_under)[chain[e].id] = e + 1 < k ? chain[e + 1].id : -1;
            if (k > 1) {
                const double length = vec3_distance(projected(b), projected(arena.bead_next[b]));
                for (int e = 0; e + 1 < k; ++e)
                    if ((chain[e + 1].place - chain[e].place) * length <= eps)
                        places_shared.store(true, std::memory_order_relaxed);
            }
        }
    });
    run_rows_in_pool(block_count, threads, 1, [&](int k, int) {
        const HitBlock& block = blocks[k];
        for (size_t e = 0; e < block.hits.size(); ++e) {
            const size_t id = block.first_id + e;
            CrossingRecord* r = records + id;
            fill_record(r, static_cast<int32_t>(id), block.hits[e], id + 1 < total ? records + id + 1 : nullptr);
            r->over_link = next_over[id] < 0 ? nullptr : records + next_over[id];
            r->under_link = next_under[id] < 0 ? nullptr : records + next_under[id];
        }
    });
    if (places_shared.load()) perturbed.degenerate = true;
}

// Below this many hits the records are made faster on one thread.
constexpr size_t kHitsForThreads = 4000;

// Rows of the grid's pairs tested in blocks, side by side when the knot is
// large, and their crossings made in pair order afterwards. True when the
// records were made by make_records, which has looked for shared places.
bool fast_pass(const double (*points)[3]) {
    const int threads = table_threads();
    const int rows = build_overlapping_pairs(points, threads);
    // A few blocks of neighbouring rows for each thread: neighbouring
    // segments look at the same cells, which then stay in one processor's
    // cache, and the threads still finish together.
    const int rows_per_block = std::max(64, rows / (4 * threads));
    const int block_count = (rows + rows_per_block - 1) / rows_per_block;
    std::vector<HitBlock>& blocks = pass_scratch.blocks;
    blocks.resize(block_count);
    for (HitBlock& block : blocks) {
        block.hits.clear();
        block.writhe = 0;
        block.degenerate = false;
        block.at_bead = false;
    }
    std::vector<WorkerScratch>& scratch = pass_scratch.workers;
    if (scratch.size() < static_cast<size_t>(threads)) scratch.resize(threads);
    // The degeneracy test of each hit changes nothing and runs beside the
    // pair tests; only the crossings at beads, whose first sighting depends
    // on pair order, are left for the walk in order below.
    run_rows_in_pool(block_count, threads, 1, [&](int block, int worker) {
        WorkerScratch& own = scratch[worker];
        HitBlock& out = blocks[block];
        own.hits.clear();
        const int end = std::min(rows, (block + 1) * rows_per_block);
        for (int a = block * rows_per_block; a < end; ++a) {
            overlapping_partners(a, own.rows);
            const int i = cylinder_bead(a), ci = cylinder_component(a);
            PairHit h;
            for (int32_t b : own.rows.partners)
                if (test_pair(i, ci, cylinder_bead(b), cylinder_component(b), &h)) {
                    own.hits.push_back(h);
                    out.writhe += h.sign;
                    if (!out.degenerate && hit_is_degenerate(h)) out.degenerate = true;
                    if (at_a_bead(h)) out.at_bead = true;
                }
        }
        out.hits.swap(own.hits);
    });
    for (HitBlock& block : blocks) {
        if (block.degenerate) perturbed.degenerate = true;
        if (block.at_bead)
            std::erase_if(block.hits, [&block](const PairHit& h) {
                if (first_sighting(h)) return false;
                block.writhe -= h.sign;
                return true;
            });
    }
    if (params.Debug >= 3) {
        // The trace lists the crossings one by one as they are made.
        for (const HitBlock& block : blocks)
            for (const PairHit& h : block.hits) apply_hit(h);
        return false;
    }
    size_t hits = 0;
    for (const HitBlock& block : blocks) hits += block.hits.size();
    make_records(blocks, hits >= kHitsForThreads ? threads : 1);
    return true;
}

// One try of the table in the perturbed view chosen.
void build_once(bool fast) {
    CrossingTable& t = crossing_table;
    free_crossings();
    alloc_crossing_arrays(arena.bead_count);
    t.writhe = 0;
    if (t.linking) std::fill(t.linking, t.linking + t.linking_size * t.linking_size, 0);
    t.bead_crossings.clear();
    set_projection_matrix();
    const double start = elapsed_time();
    // The beads are projected in chunks side by side, except through the
    // window's projection, which belongs to the drawing thread. The largest
    // coordinate is the same whatever the order it is looked for in.
    const int n = arena.bead_count;
    constexpr int kBeadsPerChunk = 1024;
    const int chunks = (n + kBeadsPerChunk - 1) / kBeadsPerChunk;
    const bool through_window = t.projection.index == kViewIndex && display_link.project_to_window;
    std::vector<double> chunk_largest(chunks, 0.0);
    run_rows_in_pool(chunks, through_window ? 1 : table_threads(), 1, [&](int chunk, int) {
        double largest = 0;
        for (int b = chunk * kBeadsPerChunk; b < std::min(n, (chunk + 1) * kBeadsPerChunk); ++b) {
            project_bead(b);
            t.chain_head[b] = nullptr;
            t.chain_count[b] = 0;
            largest = std::max({largest, std::fabs(projected(b)[0]), std::fabs(projected(b)[1])});
        }
        chunk_largest[chunk] = largest;
    });
    double largest = 0;
    for (double l : chunk_largest) largest = std::max(largest, l);
    perturbed.tolerance = plane_tolerance(largest);
    if (params.Debug >= 3) printf("\n");
    const double(*points)[3] = reinterpret_cast<const double(*)[3]>(t.projected.data());
    bool places_checked = false;
    if (arena.bead_count == 0) {
    } else if (t.close_pairs_only) {
        if (fast)
            for_each_overlapping_close_cylinder_pair(points, reference_pair);
        else
            for_each_close_cylinder_pair(reference_pair);
    } else if (fast) {
        places_checked = fast_pass(points);
    } else {
        for_each_cylinder_pair(reference_pair);
    }
    if (params.Debug) printf("%f s\n", elapsed_time() - start);
    if (params.Debug >= 3) print_crossing_chains();
    auto length = [](int b) { return vec3_distance(projected(b), projected(arena.bead_next[b])); };
    if (!perturbed.degenerate && !places_checked &&
        chains_share_places(t.chain_head.data(), arena.bead_count, perturbed.tolerance, length))
        perturbed.degenerate = true;
}

int build_table(bool fast) {
    CrossingTable& t = crossing_table;
    for (int k = 0; k < kDegenerateViewCount; ++k) {
        choose_view(k);
        build_once(fast);
        if (!perturbed.degenerate) {
            if (k > 0 && params.verbose >= 2)
                message_printf_int("the projection is degenerate: crossings seen along tilt %d\n", k);
            t.perturbation = k;
            choose_view(0);
            return t.count;
        }
    }
    choose_view(0);
    t.perturbation = -1;
    free_crossings();
    t.writhe = 0;
    if (t.linking) std::fill(t.linking, t.linking + t.linking_size * t.linking_size, 0);
    complain(kNoPlanarDiagram);
    return -1;
}

}  // namespace

int compute_crossings() { return build_table(true); }

int compute_crossings_reference() { return build_table(false); }

int count_crossings() {
    const int n = compute_crossings();
    free_crossings();
    return n;
}

// ---- the crossing listing

namespace {

void list_crossings(bool print, FILE* file) {
    if (file) fprintf(file, "%d %d\n", arena.bead_count, arena.component_count);
    char line[400];
    for (const CrossingRecord* r = crossing_table.first; r; r = r->next) {
        snprintf(line, sizeof line, "%d %d %d %d %f %f %f %f %f %d\n", r->id, r->reserved,
                 r->under_bead, r->over_bead, r->under_parameter, r->over_parameter, r->x, r->y,
                 r->angle, r->sign);
        if (print) message_out(line);
        if (file) fputs(line, file);
    }
}

// The record with that id, in the table just built.
const CrossingRecord* record_with_id(int id) {
    for (const CrossingRecord* r = crossing_table.first; r; r = r->next)
        if (r->id == id) return r;
    return nullptr;
}

}  // namespace

bool crossing_info(bool print, int id, double* x, double* y, FILE* file) {
    if (!check_knot_for_crossings() || compute_crossings() < 0) return false;
    list_crossings(print, file);
    const CrossingRecord* r = record_with_id(id);
    if (r) {
        if (x) *x = r->x;
        if (y) *y = r->y;
    } else if (id != -1) {
        complain("no crossing with that ID number");
    }
    free_crossings();
    return r != nullptr;
}

void write_crossing_info(const char* name, int word_count) {
    if (word_count < 1) {
        crossing_info(true, -1, nullptr, nullptr, nullptr);
        return;
    }
    // Checked before the file is made, so that a refusal leaves nothing behind.
    if (!check_knot_for_crossings()) return;
    std::string file_name = name;
    if (!has_suffix_nocase(".txt", name)) file_name += ".txt";
    SafeFile file;
    if (!file.open(file_name)) return;
    crossing_info(false, -1, nullptr, nullptr, file.stream());
    // A refused table leaves the old file as it was.
    if (crossing_table.perturbation >= 0 && file.finish(true))
        message_printf_str("crossing info written to file `%s'\n", file_name.c_str());
}

// ---- linking numbers and writhe

namespace {

// The half of an entry above the diagonal; false when it is odd, which a
// diagram of closed curves cannot give.
bool halve(int32_t entry, int32_t* half) {
    if (entry % 2 != 0) return false;
    *half = entry / 2;
    return true;
}

int linking_report(int comp_i, int comp_j, const char* word1, const char* word2, int word_count) {
    CrossingTable& t = crossing_table;
    if (word_count >= 1 && abbrev_match(word1, "method")) {
        if (word_count == 2) {
            if (abbrev_match(word2, "new"))
                t.new_linking_method = true;
            else if (abbrev_match(word2, "old"))
                t.new_linking_method = false;
            else
                complain("!unknown option, choose one of: new   old\n");
        }
        message_printf_str("using %s method to compute linking number\n",
                           t.new_linking_method ? "new" : "old");
        return 0;
    }
    // The rows go to a file that takes the place of its old one only when
    // the report is complete.
    SafeFile rows;
    FILE* file = nullptr;
    if (word_count == 1 && word1[0] != '?') {
        if (!rows.open(word1)) return 0;
        file = rows.stream();
    }
    // Whatever stops the report, the matrix goes and every later crossing
    // operation sees all pairs again.
    auto finish = [&](int result) {
        std::free(t.linking);
        t.linking = nullptr;
        t.linking_size = 0;
        t.close_pairs_only = false;
        return result;
    };
    if (!check_knot_for_crossings()) return finish(0);
    const int n = arena.component_count;
    t.linking = static_cast<int32_t*>(std::calloc(static_cast<size_t>(n) * n, sizeof(int32_t)));
    if (!t.linking) {
        complain("!Can't get memory!  This is bad!");
        return finish(0);
    }
    t.linking_size = n;
    const int a = std::min(comp_i, comp_j), b = std::max(comp_i, comp_j);
    if (word_count == 2) {
        if (a < 0 || b >= n) {
            complainf_int("!no component with that number (%d)", a < 0 ? a : b);
            return finish(0);
        }
    }
    t.writhe = 0;
    if (t.new_linking_method) t.close_pairs_only = true;
    if (compute_crossings() < 0) return finish(0);
    free_crossings();
    const int32_t* m = t.linking;
    if (word_count == 2) {
        message_printf("linking number of #%d with #%d is %d\n", a, b, m[a * n + b] / 2);
    } else if (word_count == 1 && word1[0] == '?') {
        for (int p = 0; p < n; ++p)
            for (int q = p + 1; q < n; ++q)
                message_printf("%d, %d: %f\n", p, q, m[p * n + q] * 0.5);
    } else {
        int32_t half = 0, total = 0, unsigned_total = 0;
        for (int p = 0; p < n; ++p)
            for (int q = p + 1; q < n; ++q) {
                if (!halve(m[p * n + q], &half)) {
                    complain("!bad data in xing info");
                    return finish(0);
                }
                total += half;
                unsigned_total += std::abs(half);
            }
        if (n < 28) {
            std::string line = "     ";
            char cell[16];
            for (int q = 0; q < n; ++q) {
                snprintf(cell, sizeof cell, "%5d", q);
                line += cell;
            }
            message_out(line + "\n");
            for (int p = 0; p < n; ++p) {
                snprintf(cell, sizeof cell, "%4d:", p);
                line = cell;
                line.append(5 * static_cast<size_t>(p), ' ');
                for (int q = p; q < n; ++q) {
                    snprintf(cell, sizeof cell, "%5d", q == p ? m[p * n + q] : m[p * n + q] / 2);
                    line += cell;
                }
                message_out(line + "\n");
            }
        }
        if (file)
            for (int p = 0; p < n; ++p) {
                for (int q = p + 1; q < n; ++q) fprintf(file, "%d ", m[p * n + q] / 2);
                fputc('\n', file);
            }
        message_printf("total linking numbers are %d (signed) and %d (unsigned)\n", total,
                       unsigned_total);
        t.last_linking_total = unsigned_total;
        if (data_recorder_on()) {
            data_set_int('L', total);
            data_set_int('U', unsigned_total);
            data_set_matrix('F', m, n);
        }
    }
    const bool old_method = !t.new_linking_method;
    const int writhe = t.writhe;
    finish(0);
    if (file) rows.finish(true);
    // The new method skips the self pairs, so its writhe is incomplete.
    if (old_method) {
        message_printf_int("writhe is %d\n", writhe);
        if (data_recorder_on()) data_set_int('w', writhe);
    }
    return writhe;
}

int writhe_of_diagram(bool report) {
    CrossingTable& t = crossing_table;
    t.closure_required = false;
    const bool allowed = check_knot_for_crossings();
    t.closure_required = true;
    if (!allowed || compute_crossings() < 0) return 0;
    free_crossings();
    if (report) message_printf_int("writhe is %d\n", t.writhe);
    if (data_recorder_on()) data_set_int('w', t.writhe);
    t.last_writhe = t.writhe;
    return t.writhe;
}

}  // namespace

int compute_linking_numbers(bool report, int mode, int comp_i, int comp_j, const char* word1,
                            const char* word2, int word_count) {
    if (mode == 1) return writhe_of_diagram(report);
    return linking_report(comp_i, comp_j, word1, word2, word_count);
}

// ---- projection and crossing points

const char* xing_projection_name() { return kProjectionNames[crossing_table.projection.index]; }

void set_xing_projection(const char* word, int word_count) {
    ProjectionMode& mode = crossing_table.projection;
    if (!graphics_enabled()) {
        complain("only settable in graphics mode");
    } else if (word_count == 1) {
        int index = -1;
        for (int k = 0; k < 5; ++k)
            if (std::strcmp(word, kProjectionNames[k]) == 0) {
                index = k;
                break;
            }
        if (index < 0) {
            complain("!unknown option, choose from:  x  y  z  view ");
        } else {
            mode.index = index;
            mode.bit = 1 << index;
        }
    }
    message_printf_str("current xing projection is: %s\n", xing_projection_name());
}

std::vector<CrossingPoint> crossing_points(bool* ok) {
    std::vector<CrossingPoint> points;
    *ok = check_knot_for_crossings();
    if (!*ok) return points;
    CrossingTable& t = crossing_table;
    const ProjectionMode saved = t.projection;
    t.projection = ProjectionMode();
    *ok = compute_crossings() >= 0;
    t.projection = saved;
    for (const CrossingRecord* r = t.first; r; r = r->next)
        points.push_back({r->x, r->y, 0, r->angle, r->sign});
    free_crossings();
    return points;
}

int last_linking_total() { return crossing_table.last_linking_total; }

int last_writhe() { return crossing_table.last_writhe; }

void reset_crossing_table() {
    alloc_crossing_arrays(0);
    crossing_table.pool.drop();
    pass_scratch = PassScratch();
    crossing_table.projection = ProjectionMode();
}

// ---- commands

namespace {

void crossing_command(COMMAND_ARGS) { write_crossing_info(words[1], nargs); }

void lnknum_command(COMMAND_ARGS) {
    compute_linking_numbers(true, 0, ivals[0], ivals[1], words[1], words[2], nargs);
}

void writhe_command(COMMAND_ARGS) { compute_linking_numbers(true, 1, 0, 0, "", "", 0); }

void clwrithe_command(COMMAND_ARGS) { message_out("clwrithe is being implemented...\n"); }

// The bridge count of the diagram along z, for the bridge number over
// random views.
int bridge_count_along_z() {
    ProjectionMode& mode = crossing_table.projection;
    const ProjectionMode saved = mode;
    mode = ProjectionMode();
    dt_code_silent();
    mode = saved;
    return dt_bridge_count();
}

}  // namespace

void register_crossing_commands() {
    register_command("crossing,crossings", crossing_command, kEffectWritesFiles);
    register_command("lnknum,lnknumber,lnkn", lnknum_command, kEffectWritesFiles);
    register_command("dowker,dtcode", dowker_handler, kEffectWritesFiles);
    register_command("writhe", writhe_command);
    register_homfly_command();
    register_command("gauss", gauss_command, kEffectWritesFiles);
    register_command("clwrithe", clwrithe_command);

    set_if_key("xings", [] { return static_cast<double>(count_crossings()); });
    set_until_goal("Nxings", [](double, int n) { return count_crossings() == n; });
    set_until_goal("NxingsLE", [](double, int n) { return count_crossings() <= n; });
    transform_state.crossing_info = [](int mode, int n, double* x, double* y) {
        return crossing_info(mode != 0, n, x, y, nullptr);
    };
    transform_state.compute_linking_numbers = [] {
        return compute_linking_numbers(false, 1, 0, 0, "", "", 0);
    };
    crossing_measures.crossings_allowed = check_knot_for_crossings;
    crossing_measures.bridge_count_along_z = bridge_count_along_z;
}
