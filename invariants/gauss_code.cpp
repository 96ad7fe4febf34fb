#include "invariants/gauss_code.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "core/util/segments.h"
#include "core/util/vec3.h"
#include "invariants/degenerate_views.h"

GaussCodeBuilder gauss_code_builder;

namespace {

GaussCodeBuilder& g = gauss_code_builder;

// Growth is the builder's only output, and it goes to standard output.
void grow_components(int n) {
    g.components.assign(n, GaussCodeBuilder::Span());
    g.component_capacity = n;
    printf("allocated %d components\n", n);
}

void grow_points(int n) {
    g.points.assign(n, GaussCodeBuilder::Point());
    g.point_capacity = n;
    printf("allocated %d beads\n", n);
}

void load(const std::vector<const Polyline*>& polylines) {
    if (g.component_capacity == 0) grow_components(22);
    if (g.point_capacity == 0) grow_points(200);
    int total = 0;
    for (const Polyline* p : polylines) total += static_cast<int>(p->size());
    const int count = static_cast<int>(polylines.size());
    if (count > g.component_capacity) grow_components(count);
    if (total > g.point_capacity) grow_points(total);
    fflush(stdout);
    if (static_cast<int>(g.chain_head.size()) < total + 20) {
        g.chain_head.resize(total + 20);
        g.plane.resize(3 * static_cast<size_t>(total + 20));
        g.height.resize(total + 20);
    }
    int k = 0;
    for (int c = 0; c < count; ++c) {
        GaussCodeBuilder::Span& span = g.components[c];
        span.first = k;
        for (const auto& q : *polylines[c]) {
            GaussCodeBuilder::Point& point = g.points[k];
            std::copy(q.begin(), q.end(), point.position);
            point.previous = k - 1;
            point.next = k + 1;
            ++k;
        }
        span.last = k - 1;
        g.points[span.first].previous = span.last;
        g.points[span.last].next = span.first;
    }
    g.component_count = count;
    g.point_count = total;
}

const double* plane(int point) { return &g.plane[3 * static_cast<size_t>(point)]; }

bool far_apart(const double* p0, const double* p1, const double* q0, const double* q1) {
    constexpr double margin = 0.12;
    for (int k = 0; k < 2; ++k) {
        if (std::min(q0[k], q1[k]) - margin > std::max(p0[k], p1[k]) + margin) return true;
        if (std::min(p0[k], p1[k]) - margin > std::max(q0[k], q1[k]) + margin) return true;
    }
    return false;
}

// What the crossings of the view under way found: its plane tolerance,
// and whether the view is degenerate.
struct ViewCheck {
    double tolerance = 0;
    bool degenerate = false;
};
ViewCheck view_check;

double plane_length(int point) { return vec3_distance(plane(point), plane(g.points[point].next)); }

// Segment i (from its point to the next) and the later-visited segment j.
// A crossing at a point, or of segments in line, makes the view degenerate.
void polyline_crossing_pair(int i, int j) {
    const int ni = g.points[i].next, nj = g.points[j].next;
    const double *p0 = plane(i), *p1 = plane(ni), *q0 = plane(j), *q1 = plane(nj);
    if (far_apart(p0, p1, q0, q1)) return;
    // The intersection fails for almost every pair; the distance filter
    // must pass too, so trying it second changes nothing.
    Vec3 hit;
    double s = 0, t = 0;
    if (!segments_intersect_2d(p0, p1, q0, q1, hit, &s, &t)) return;
    Vec3 pa, pb;
    bool in_line = false;
    if (segment_distance_quiet(p0, p1, q0, q1, pa, pb, &in_line) > 0.01) return;
    const double li = vec3_distance(p0, p1), lj = vec3_distance(q0, q1);
    const double si = s / li, sj = t / lj;
    const double eps = view_check.tolerance;
    if (in_line || place_at_start(si, li, eps) || place_at_end(si, li, eps) ||
        place_at_start(sj, lj, eps) || place_at_end(sj, lj, eps))
        view_check.degenerate = true;
    const double* h = g.height.data();
    const double hi = h[i] + si * (h[ni] - h[i]), hj = h[j] + sj * (h[nj] - h[j]);
    const double angle_i = std::atan2(p1[1] - p0[1], p1[0] - p0[0]);
    const double angle_j = std::atan2(q1[1] - q0[1], q1[0] - q0[0]);
    const bool i_over = hi > hj;
    const double over_angle = i_over ? angle_i : angle_j, under_angle = i_over ? angle_j : angle_i;
    const int sign = std::sin(under_angle - over_angle) > 0 ? 1 : -1;
    if (i_over)
        append_crossing(g.pool, g.first, g.last, g.crossing_count, g.chain_head.data(), i, j, sign,
                        si, sj);
    else
        append_crossing(g.pool, g.first, g.last, g.crossing_count, g.chain_head.data(), j, i, sign,
                        sj, si);
}

// The crossings of the polylines in view k; true when the view is not
// degenerate.
bool compute_view_crossings(const DegenerateView& view) {
    g.pool.release();
    g.first = g.last = nullptr;
    g.crossing_count = 0;
    double largest = 0;
    for (int k = 0; k < g.point_count; ++k) {
        double seen[3];
        view.apply(k, g.points[k].position, seen);
        double* p = &g.plane[3 * static_cast<size_t>(k)];
        p[0] = seen[0];
        p[1] = seen[1];
        p[2] = 0;
        g.height[k] = seen[2];
        largest = std::max({largest, std::fabs(seen[0]), std::fabs(seen[1])});
        g.chain_head[k] = nullptr;
    }
    view_check = ViewCheck();
    view_check.tolerance = plane_tolerance(largest);
    // Every pair of segments that share no point once: within a polyline of
    // four or more points from the next-but-one segment on (the closing
    // segment touches the first), then every segment of the later polylines.
    for (int c = 0; c < g.component_count; ++c) {
        const GaussCodeBuilder::Span& span = g.components[c];
        for (int i = span.first; i <= span.last; ++i) {
            if (span.last - span.first >= 3 && i + 2 <= span.last) {
                const int end = i == span.first ? span.last - 1 : span.last;
                for (int j = i + 2; j <= end; ++j) polyline_crossing_pair(i, j);
            }
            for (int c2 = c + 1; c2 < g.component_count; ++c2)
                for (int j = g.components[c2].first; j <= g.components[c2].last; ++j)
                    polyline_crossing_pair(i, j);
        }
    }
    return !view_check.degenerate &&
           !chains_share_places(g.chain_head.data(), g.point_count, view_check.tolerance,
                                plane_length);
}

// The crossings in the first view that is not degenerate; none when every
// view is.
void compute_polyline_crossings() {
    double extent = 0;
    for (int k = 0; k < kDegenerateViewCount; ++k) {
        if (k == 1) {
            std::vector<double> positions;
            for (int p = 0; p < g.point_count; ++p)
                positions.insert(positions.end(), g.points[p].position, g.points[p].position + 3);
            extent = points_extent(positions.data(), g.point_count, 3);
        }
        DegenerateView view;
        view.choose(k, extent);
        if (compute_view_crossings(view)) {
            g.view = k;
            return;
        }
    }
    g.view = -1;
    g.pool.release();
    g.first = g.last = nullptr;
    g.crossing_count = 0;
    for (int k = 0; k < g.point_count; ++k) g.chain_head[k] = nullptr;
}

std::string build_polyline_crossing_code() {
    int number = 0;
    for (int k = 0; k < g.point_count; ++k)
        for (CrossingRecord* r = g.chain_head[k]; r; r = chain_next(r, k))
            if (r->traversal == 0) r->traversal = ++number;
    std::string code;
    char passage[24];
    for (int c = 0; c < g.component_count; ++c) {
        if (c > 0) code += '|';
        const GaussCodeBuilder::Span& span = g.components[c];
        for (int k = span.first; k <= span.last; ++k)
            for (const CrossingRecord* r = g.chain_head[k]; r; r = chain_next(r, k)) {
                snprintf(passage, sizeof passage, "%c%d%c", r->over_bead == k ? 'a' : 'b',
                         r->traversal, r->sign == 1 ? '+' : '-');
                code += passage;
            }
    }
    g.pool.release();
    g.first = g.last = nullptr;
    return code;
}

}  // namespace

std::string gauss_code_of_polylines(const std::vector<Polyline>& polylines) {
    // A polyline without points has no segment and no place in the code.
    std::vector<const Polyline*> used;
    for (const Polyline& p : polylines)
        if (!p.empty()) used.push_back(&p);
    load(used);
    if (used.empty()) return std::string();
    compute_polyline_crossings();
    return build_polyline_crossing_code();
}

void gauss_code_clear() { g.collection.clear(); }

void gauss_code_add_point(double x, double y, double z) { g.collecting.push_back({x, y, z}); }

void gauss_code_end_component() {
    if (g.collecting.empty()) return;
    g.collection.push_back(g.collecting);
    g.collecting.clear();
}

std::string gauss_code_compute() {
    const std::vector<Polyline> copy = g.collection;
    return gauss_code_of_polylines(copy);
}
