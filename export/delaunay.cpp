#include "export/delaunay.h"

#include <GL/gl.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <numeric>

#include "core/interrupt.h"
#include "core/messages.h"
#include "core/parameters.h"
#include "core/registry.h"
#include "core/safe_file.h"
#include "core/util/numeric.h"
#include "model/arena.h"
#include "render/draw.h"
#include "render/geometry_sink.h"
#include "render/scene.h"
#include "scene/specials.h"

DelaunayState delaunay_state;

namespace {

constexpr double kEpsilon = 2.220446049250313e-16;

// True when p, q, r turn clockwise.
bool orient(double px, double py, double qx, double qy, double rx, double ry) {
    return (qy - py) * (rx - qx) - (qx - px) * (ry - qy) < 0;
}

// The squared radius of the circle through a, b, c, infinite when there is
// none; and its centre relative to a.
double circumradius2(double ax, double ay, double bx, double by, double cx, double cy) {
    const double dx = bx - ax, dy = by - ay, ex = cx - ax, ey = cy - ay;
    const double bl = dx * dx + dy * dy, cl = ex * ex + ey * ey;
    const double d = dx * ey - dy * ex;
    if (d == 0 || bl <= 0 || cl <= 0) return std::numeric_limits<double>::infinity();
    const double x = (ey * bl - dy * cl) / (2 * d), y = (dx * cl - ex * bl) / (2 * d);
    return x * x + y * y;
}

void circumcentre(double ax, double ay, double bx, double by, double cx, double cy, double* x,
                  double* y) {
    const double dx = bx - ax, dy = by - ay, ex = cx - ax, ey = cy - ay;
    const double bl = dx * dx + dy * dy, cl = ex * ex + ey * ey;
    const double d = dx * ey - dy * ex;
    *x = ax + (ey * bl - dy * cl) / (2 * d);
    *y = ay + (dx * cl - ex * bl) / (2 * d);
}

// True when p lies inside the circle through a, b, c.
bool in_circle(double ax, double ay, double bx, double by, double cx, double cy, double px,
               double py) {
    const double dx = ax - px, dy = ay - py, ex = bx - px, ey = by - py, fx = cx - px,
                 fy = cy - py;
    const double ap = dx * dx + dy * dy, bp = ex * ex + ey * ey, cp = fx * fx + fy * fy;
    return dx * (ey * cp - bp * fy) - dy * (ex * cp - bp * fx) + ap * (ex * fy - ey * fx) < 0;
}

bool near_equal(double x1, double y1, double x2, double y2) {
    return std::fabs(x1 - x2) <= kEpsilon && std::fabs(y1 - y2) <= kEpsilon;
}

// A pseudo-angle in [0, 1) that grows with the angle round the centre.
double pseudo_angle(double dx, double dy) {
    const double sum = std::fabs(dx) + std::fabs(dy);
    const double p = sum > 0 ? dx / sum : 0;   // the centre itself counts as angle 0
    return (dy > 0 ? 3 - p : 1 + p) / 4;
}

}  // namespace

DelaunayTriangulation::DelaunayTriangulation(const std::vector<double>& coordinates)
    : coords(coordinates) {
    construct();
}

size_t DelaunayTriangulation::hash_key(double x, double y) const {
    const double a = std::floor(pseudo_angle(x - cx_, y - cy_) * static_cast<double>(hash_size_));
    return static_cast<size_t>(a) % hash_size_;
}

void DelaunayTriangulation::link(size_t a, size_t b) {
    const size_t s = halfedges.size();
    if (a == s)
        halfedges.push_back(b);
    else if (a < s)
        halfedges[a] = b;
    else {
        delaunay_state.success = false;
        return;
    }
    if (b == kDelaunayNone) return;
    const size_t s2 = halfedges.size();
    if (b == s2)
        halfedges.push_back(a);
    else if (b < s2)
        halfedges[b] = a;
}

size_t DelaunayTriangulation::add_triangle(size_t i0, size_t i1, size_t i2, size_t a, size_t b,
                                           size_t c) {
    const size_t t = triangles.size();
    triangles.push_back(i0);
    triangles.push_back(i1);
    triangles.push_back(i2);
    link(t, a);
    link(t + 1, b);
    link(t + 2, c);
    return t;
}

size_t DelaunayTriangulation::legalize(size_t a) {
    edge_stack_.clear();
    size_t ar = 0;
    for (;;) {
        ++steps_;
        const size_t b = halfedges[a];
        const size_t a0 = a - a % 3;
        ar = a0 + (a + 2) % 3;
        if (b == kDelaunayNone) {
            if (edge_stack_.empty()) break;
            a = edge_stack_.back();
            edge_stack_.pop_back();
            continue;
        }
        const size_t b0 = b - b % 3;
        const size_t al = a0 + (a + 1) % 3;
        const size_t bl = b0 + (b + 2) % 3;
        const size_t p0 = triangles[ar], pr = triangles[a], pl = triangles[al], p1 = triangles[bl];
        const double* c = pts_.data();
        const bool illegal = in_circle(c[2 * p0], c[2 * p0 + 1], c[2 * pr], c[2 * pr + 1],
                                       c[2 * pl], c[2 * pl + 1], c[2 * p1], c[2 * p1 + 1]);
        if (!illegal) {
            if (edge_stack_.empty()) break;
            a = edge_stack_.back();
            edge_stack_.pop_back();
            continue;
        }
        triangles[a] = p1;
        triangles[b] = p0;
        const size_t hbl = halfedges[bl];
        if (hbl == kDelaunayNone) {
            // The flipped edge lay on the hull: the hull point that named
            // it names its new half-edge. A point this insertion removed
            // points to itself, and ends the walk rather than holding it.
            size_t e = hull_start_;
            do {
                ++steps_;
                if (hull_tri_[e] == bl) {
                    hull_tri_[e] = a;
                    break;
                }
                if (hull_next_[e] == e) break;
                e = hull_next_[e];
            } while (e != hull_start_);
        }
        link(a, hbl);
        link(b, halfedges[ar]);
        link(ar, bl);
        edge_stack_.push_back(b0 + (b + 1) % 3);
    }
    return ar;
}

void DelaunayTriangulation::construct() {
    delaunay_state.success = false;
    const size_t n = coords.size() / 2;
    if (n < 3) return;
    // A point at no finite place (a knot that blew up) has no place in the
    // order the sweep needs.
    for (double v : coords)
        if (!std::isfinite(v)) return;
    double min_x = std::numeric_limits<double>::infinity(), min_y = min_x;
    double max_x = -min_x, max_y = -min_x;
    for (size_t i = 0; i < n; ++i) {
        min_x = std::min(min_x, coords[2 * i]);
        min_y = std::min(min_y, coords[2 * i + 1]);
        max_x = std::max(max_x, coords[2 * i]);
        max_y = std::max(max_y, coords[2 * i + 1]);
    }
    const double mid_x = (min_x + max_x) / 2, mid_y = (min_y + max_y) / 2;
    auto dist2 = [&](size_t i, double x, double y) {
        const double dx = coords[2 * i] - x, dy = coords[2 * i + 1] - y;
        return dx * dx + dy * dy;
    };

    // The seed triangle: the point nearest the middle of the box, its
    // nearest neighbour, and the point that makes the smallest circle.
    size_t i0 = 0, i1 = kDelaunayNone, i2 = kDelaunayNone;
    double best = std::numeric_limits<double>::infinity();
    for (size_t i = 0; i < n; ++i) {
        const double d = dist2(i, mid_x, mid_y);
        if (d < best) {
            best = d;
            i0 = i;
        }
    }
    const double i0x = coords[2 * i0], i0y = coords[2 * i0 + 1];
    best = std::numeric_limits<double>::infinity();
    for (size_t i = 0; i < n; ++i) {
        const double d = dist2(i, i0x, i0y);
        if (d > 0 && d < best) {
            best = d;
            i1 = i;
        }
    }
    if (i1 == kDelaunayNone) return;
    double i1x = coords[2 * i1], i1y = coords[2 * i1 + 1];
    double smallest = std::numeric_limits<double>::infinity();
    for (size_t i = 0; i < n; ++i) {
        if (i == i0 || i == i1) continue;
        const double r = circumradius2(i0x, i0y, i1x, i1y, coords[2 * i], coords[2 * i + 1]);
        if (r < smallest) {
            smallest = r;
            i2 = i;
        }
    }
    if (i2 == kDelaunayNone) return;
    delaunay_state.success = true;
    double i2x = coords[2 * i2], i2y = coords[2 * i2 + 1];
    if (orient(i0x, i0y, i1x, i1y, i2x, i2y)) {
        std::swap(i1, i2);
        std::swap(i1x, i2x);
        std::swap(i1y, i2y);
    }
    circumcentre(i0x, i0y, i1x, i1y, i2x, i2y, &cx_, &cy_);

    // By distance from the centre, ties by x and then y; of points that
    // are exactly equal the first in index order comes first, and is the
    // one kept. The keys sit beside their points, so that the sort reads
    // memory in order.
    struct Key {
        double d, x, y;
        size_t id;
    };
    std::vector<Key> keys(n);
    for (size_t i = 0; i < n; ++i) keys[i] = {dist2(i, cx_, cy_), coords[2 * i], coords[2 * i + 1], i};
    std::sort(keys.begin(), keys.end(), [](const Key& a, const Key& b) {
        if (a.d != b.d) return a.d < b.d;
        if (a.x != b.x) return a.x < b.x;
        if (a.y != b.y) return a.y < b.y;
        return a.id < b.id;
    });
    std::vector<size_t> ids(n);
    for (size_t k = 0; k < n; ++k) ids[k] = keys[k].id;

    // The points in the order they are added: the hull and the newest
    // triangles then lie close together in memory, and they are what every
    // step reads. The triangles name the points' own indices again at the
    // end.
    pts_.resize(2 * n);
    std::vector<size_t> rank(n);
    for (size_t k = 0; k < n; ++k) {
        rank[ids[k]] = k;
        pts_[2 * k] = keys[k].x;
        pts_[2 * k + 1] = keys[k].y;
    }
    i0 = rank[i0];
    i1 = rank[i1];
    i2 = rank[i2];
    const double* c = pts_.data();

    hash_size_ = static_cast<size_t>(std::ceil(std::sqrt(static_cast<double>(n))));
    hash_.assign(hash_size_, kDelaunayNone);
    hull_prev_.assign(n, 0);
    hull_next_.assign(n, 0);
    hull_tri_.assign(n, 0);
    const size_t room = n < 3 ? 3 : 3 * (2 * n - 5);
    triangles.reserve(room);
    halfedges.reserve(room);

    hull_start_ = i0;
    hull_next_[i0] = hull_prev_[i2] = i1;
    hull_next_[i1] = hull_prev_[i0] = i2;
    hull_next_[i2] = hull_prev_[i1] = i0;
    hull_tri_[i0] = 0;
    hull_tri_[i1] = 1;
    hull_tri_[i2] = 2;
    hash_[hash_key(i0x, i0y)] = i0;
    hash_[hash_key(i1x, i1y)] = i1;
    hash_[hash_key(i2x, i2y)] = i2;
    add_triangle(i0, i1, i2, kDelaunayNone, kDelaunayNone, kDelaunayNone);

    double xp = 0, yp = 0;
    // A point can walk the hash, the hull and the flips a long way: the
    // points are counted with those steps. Stopped, there is no
    // triangulation.
    PacedSafePoint safe_point;
    for (size_t k = 0; k < n; ++k) {
        if (safe_point.stop_requested(1 + steps_)) {
            delaunay_state.success = false;
            triangles.clear();
            return;
        }
        steps_ = 0;
        const size_t i = k;
        const double x = c[2 * i], y = c[2 * i + 1];
        if (k > 0 && near_equal(x, y, xp, yp)) continue;
        xp = x;
        yp = y;
        if (near_equal(x, y, i0x, i0y) || near_equal(x, y, i1x, i1y) || near_equal(x, y, i2x, i2y))
            continue;

        // A hull point near the new point's angle, and the hull edge after
        // it that the point sees.
        size_t start = kDelaunayNone;
        const size_t key = hash_key(x, y);
        for (size_t j = 0; j < hash_size_; ++j) {
            ++steps_;
            const size_t candidate = hash_[(key + j) % hash_size_];
            if (candidate != kDelaunayNone && candidate != hull_next_[candidate]) {
                start = candidate;
                break;
            }
        }
        if (start == kDelaunayNone) start = hull_start_;
        start = hull_prev_[start];
        size_t e = start, q;
        bool visible = true;
        while (q = hull_next_[e], !orient(x, y, c[2 * e], c[2 * e + 1], c[2 * q],
                                         c[2 * q + 1])) {
            ++steps_;
            e = q;
            if (e == start) {
                visible = false;
                break;
            }
        }
        if (!visible) continue;   // a near-duplicate of a hull point

        size_t t = add_triangle(e, i, hull_next_[e], kDelaunayNone, kDelaunayNone, hull_tri_[e]);
        hull_tri_[i] = legalize(t + 2);
        hull_tri_[e] = t;

        size_t m = hull_next_[e];
        while (q = hull_next_[m],
               orient(x, y, c[2 * m], c[2 * m + 1], c[2 * q], c[2 * q + 1])) {
            t = add_triangle(m, i, q, hull_tri_[i], kDelaunayNone, hull_tri_[m]);
            hull_tri_[i] = legalize(t + 2);
            hull_next_[m] = m;
            m = q;
        }
        if (e == start) {
            while (q = hull_prev_[e],
                   orient(x, y, c[2 * q], c[2 * q + 1], c[2 * e], c[2 * e + 1])) {
                t = add_triangle(q, i, e, kDelaunayNone, hull_tri_[e], hull_tri_[q]);
                legalize(t + 2);
                hull_tri_[q] = t;
                hull_next_[e] = e;
                e = q;
            }
        }
        hull_start_ = hull_prev_[i] = e;
        hull_next_[e] = hull_prev_[m] = i;
        hull_next_[i] = m;
        hash_[hash_key(x, y)] = i;
        hash_[hash_key(c[2 * e], c[2 * e + 1])] = e;
    }
    for (size_t& p : triangles) p = ids[p];
}

namespace {

std::vector<double> bead_points() {
    std::vector<double> points(2 * static_cast<size_t>(arena.bead_count));
    for (int b = 0; b < arena.bead_count; ++b) {
        points[2 * b] = arena.bead_pos[b][0];
        points[2 * b + 1] = arena.bead_pos[b][1];
    }
    return points;
}

void delaunay_command(COMMAND_ARGS) {
    if (nargs == 0) {
        delaunay_export_obj(nullptr, false);
    } else if (strcmp(words[1], "objout") == 0) {
        delaunay_export_obj(nargs >= 2 ? words[2] : nullptr, true);
    } else if (strcmp(words[1], "lw") == 0) {
        if (nargs < 2) {
            complain("!delaunay lw needs a line width");
            return;
        }
        delaunay_state.line_width = rvals[1];
        params.dirty = 1;
    } else {
        complainf("!unknown option `%s'", words[1]);
    }
}

}  // namespace

void delaunay_export_obj(const char* name, bool write) {
    const std::vector<double> points = bead_points();
    const DelaunayTriangulation d(points);
    if (!delaunay_state.success) return;
    const double* p0 = arena.bead_pos[d.triangles[0]];
    const double* p1 = arena.bead_pos[d.triangles[1]];
    const double* p2 = arena.bead_pos[d.triangles[2]];
    // The triangles all turn one way round the z axis; when that is
    // clockwise each is written the other way round, so that the faces turn
    // counter-clockwise over the knot's own points.
    const double z = (p1[0] - p0[0]) * (p2[1] - p0[1]) - (p1[1] - p0[1]) * (p2[0] - p0[0]);
    const double mult = z < 0 ? -1 : 1;
    SafeFile file;
    char file_name[kWordSize + 8] = {};
    if (write) {
        message_printf("mult is %f\n", mult);
        snprintf(file_name, sizeof file_name, "%s", name ? name : "del");
        append_suffix(".obj", file_name);
        if (!file.open_path(file_name)) return;
    }
    // Every line goes to the file, or without one to the messages.
    char line[1024];
    auto emit = [&] {
        if (write)
            fputs(line, file.stream());
        else
            message_out(line);
    };
    // Stopped part way, no file is written (and no line more reported).
    PacedSafePoint safe_point(1024);
    for (int b = 0; b < arena.bead_count; ++b) {
        if (safe_point.stop_requested()) return;
        const double* p = arena.bead_pos[b];
        snprintf(line, sizeof line, "v %f %f %f\n", p[0], p[1], p[2]);
        emit();
    }
    const size_t second = mult < 0 ? 2 : 1, third = mult < 0 ? 1 : 2;
    for (size_t t = 0; t < d.triangles.size(); t += 3) {
        if (safe_point.stop_requested()) return;
        snprintf(line, sizeof line, "f %lu %lu %lu\n", static_cast<unsigned long>(d.triangles[t] + 1),
                 static_cast<unsigned long>(d.triangles[t + second] + 1),
                 static_cast<unsigned long>(d.triangles[t + third] + 1));
        emit();
    }
    if (!write || !file.finish(true)) return;
    message_printf("number of triangles is %d\n", static_cast<int>(d.triangle_count()));
    message_printf("exported to `%s'\n", file_name);
}

void delaunay_draw() {
    const std::vector<double> points = bead_points();
    const DelaunayTriangulation d(points);
    if (!delaunay_state.success || !sink_state.gl_ready) return;
    gl_colour_packed(specials.colG);
    glPushAttrib(GL_ENABLE_BIT | GL_POLYGON_BIT | GL_LINE_BIT);
    gl_line_width(delaunay_state.line_width);
    glPolygonMode(GL_FRONT_AND_BACK, GL_LINE);
    glDisable(GL_CULL_FACE);
    glDisable(GL_LIGHTING);
    glBegin(GL_TRIANGLES);
    for (size_t k : d.triangles) glVertex3dv(arena.bead_pos[k]);
    glEnd();
    glPopAttrib();
}

void register_delaunay_commands() {
    register_command("delaunay,dela", delaunay_command, kEffectWritesFiles);
    draw_state.slots.delaunay = delaunay_draw;
}
