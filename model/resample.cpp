// Replacing the edges of a filament by new ones along the same curve.
// New edges and vertices get new serials.
#include <algorithm>
#include <cmath>

#include "core/messages.h"
#include "core/parameters.h"
#include "core/util/segments.h"
#include "core/util/vec3.h"
#include "model/knot.h"

namespace {

// Unit direction of an edge; a zero-length edge gives the zero vector.
void edge_direction(Vec3 out, const Edge& e) {
    Vec3 along;
    vec3_sub(along, e.second.position, e.first.position);
    vec3_zero(out);
    vec3_normalize2(out, along);
}

}  // namespace

void Filament::regularise(double target) {
    if (!(target > 0)) return;
    const double total = length();
    const double estimate = total / target + 0.5;
    const long long n = estimate < 2e9 ? static_cast<long long>(estimate) : 0;
    if (n < 1) {
        complain("!too few edges!");
        return;
    }
    // Point k lies at arc length k x step along the old polygon, measured
    // from its start each time rather than summed step by step, so that the
    // rounding of many steps cannot leave the last edge longer or shorter
    // than the others. An open filament's last point is its old end.
    const double step = total / static_cast<double>(n);
    const size_t count = closed ? static_cast<size_t>(n) : static_cast<size_t>(n) + 1;
    std::vector<Point3> points;
    points.reserve(count);
    size_t current = 0;
    double start = 0;   // arc length at the current edge's first vertex
    for (size_t k = 0; k < count; ++k) {
        Point3 p;
        if (!closed && k == count - 1) {
            const double* end = edges.back().second.position;
            p = {end[0], end[1], end[2]};
        } else {
            const double at = static_cast<double>(k) * step;
            while (current + 1 < edges.size() && at - start >= edges[current].length()) {
                start += edges[current].length();
                ++current;
            }
            const Edge& e = edges[current];
            vec3_move_towards(p.data(), e.first.position, e.second.position,
                              std::min(at - start, e.length()));
        }
        points.push_back(p);
    }
    // A closed loop closes on its first vertex.
    if (closed) {
        if (points.size() < 2) return;
        std::vector<Edge> fresh = edges_from_points(points);
        fresh.push_back(Edge(fresh.back().second, fresh.front().first));
        edges = std::move(fresh);
    } else {
        if (points.size() < 2) return;
        edges = edges_from_points(points);
    }
    sanity_check();
}

std::vector<Edge> Filament::edges_from_points(const std::vector<Point3>& points) {
    std::vector<Vertex> row;
    row.reserve(points.size());
    for (const Point3& p : points) row.emplace_back(p.data());
    std::vector<Edge> result;
    for (size_t i = 0; i + 1 < row.size(); ++i) result.push_back(Edge(row[i], row[i + 1]));
    return result;
}

// Directions are compared with the first edge of a run, so a slow bend ends
// the run once it has turned by more than the angle in all.
bool Filament::merge_edges(double angle) {
    message_printf_double("merging angle less than %f\n", angle);
    std::vector<Edge> merged;
    size_t start = 0;
    while (start < edges.size()) {
        double d0[3];
        edge_direction(d0, edges[start]);
        size_t end = start + 1;
        while (end < edges.size()) {
            double d[3];
            edge_direction(d, edges[end]);
            const double dot = std::clamp(d0[0] * d[0] + d0[1] * d[1] + d0[2] * d[2], -1.0, 1.0);
            if (std::acos(dot) * 57.29577951308232 > angle) break;
            ++end;
        }
        merged.push_back(Edge(edges[start].first, edges[end - 1].second));
        start = end;
    }
    const size_t m = merged.size();
    if ((m <= 2 && closed) || m < 2) {
        complain("!too much merging went on!");
        return false;
    }
    if (m < edges.size()) {
        char text[120];
        snprintf(text, sizeof text, "merged from %lu to %lu edges\n",
                 static_cast<unsigned long>(edges.size()), static_cast<unsigned long>(m));
        message_out(text);
        edges = std::move(merged);
        sanity_check();
        return true;
    }
    message_out("nothing merged\n");
    return false;
}

std::vector<Edge> Filament::split_edge(const Edge& e, int n) {
    std::vector<Vertex> row;
    row.push_back(e.first);
    for (int i = 1; i < n; ++i) {
        const double t = static_cast<double>(i) / n;
        Vec3 p;
        vec3_lerp(p, e.first.position, e.second.position, t);
        row.emplace_back(p);
    }
    row.push_back(e.second);
    std::vector<Edge> result;
    for (size_t i = 0; i + 1 < row.size(); ++i) result.push_back(Edge(row[i], row[i + 1]));
    return result;
}

void Filament::split_edges_n(int n) {
    if (n < 2) return;
    std::vector<Edge> fresh;
    fresh.reserve(edges.size() * static_cast<size_t>(n));
    for (const Edge& e : edges) {
        std::vector<Edge> parts = split_edge(e, n);
        fresh.insert(fresh.end(), parts.begin(), parts.end());
    }
    edges = std::move(fresh);
    sanity_check();
}

bool Filament::split_long_edges(double length) {
    if (!(length > 0)) return false;
    // An edge is cut into at most this many parts, so that one absurdly
    // long edge cannot exhaust the memory.
    constexpr double kMostParts = 100000;
    std::vector<Edge> fresh;
    bool split = false;
    for (const Edge& e : edges) {
        const double parts = std::ceil(e.length() / length);
        if (!std::isfinite(parts) || parts < 2) {
            fresh.push_back(e);
            continue;
        }
        std::vector<Edge> pieces = split_edge(e, static_cast<int>(std::min(parts, kMostParts)));
        fresh.insert(fresh.end(), pieces.begin(), pieces.end());
        split = true;
    }
    if (split) {
        edges = std::move(fresh);
        sanity_check();
    }
    return split;
}

bool Filament::split_at_crossings() {
    if (!closed) return false;
    const bool loud = params.verbose >= 3;
    if (loud) print_edge_serials("before");
    std::vector<Edge> fresh;
    bool split = false;
    for (size_t i = 0; i < edges.size(); ++i) {
        const Edge& e = edges[i];
        const Edge p = edge_before(i);
        const Edge q = edge_after(i);
        double x[3];
        if (segments_intersect_2d(q.first.position, q.second.position, p.first.position,
                                  p.second.position, x, nullptr,
                                  nullptr)) {
            const Vertex v(x);
            fresh.push_back(Edge(e.first, v));
            fresh.push_back(Edge(v, e.second));
            split = true;
            if (loud) {
                char text[120];
                snprintf(text, sizeof text, "Edge %d split into %d and %d\n",
                         static_cast<int>(e.serial), static_cast<int>(fresh[fresh.size() - 2].serial),
                         static_cast<int>(fresh.back().serial));
                message_out(text);
            }
        } else {
            fresh.push_back(e);
            if (loud) message_printf_int("Edge %d not split\n", static_cast<int32_t>(e.serial));
        }
    }
    if (split) edges = std::move(fresh);
    if (loud) print_edge_serials("after");
    return split;
}

double Filament::distance_to(const Filament& other) const {
    if (vertices.size() != other.vertices.size()) return 0;
    double sum = 0;
    for (size_t i = 0; i < vertices.size(); ++i)
        for (int k = 0; k < 3; ++k) {
            const double d = vertices[i].position[k] - other.vertices[i].position[k];
            sum += d * d;
        }
    return std::sqrt(sum);
}

void Knot::refine(double target) {
    for (Filament& f : filaments) f.regularise(target);
    number_vertices();
}

bool Knot::merge_edges(double angle) {
    bool any = false;
    for (Filament& f : filaments) any = f.merge_edges(angle) || any;
    return any;
}

void Knot::split_edges_n(int n) {
    for (Filament& f : filaments) f.split_edges_n(n);
}

bool Knot::split_long_edges(double length) {
    bool any = false;
    for (Filament& f : filaments) any = f.split_long_edges(length) || any;
    return any;
}

bool Knot::split_at_crossings() {
    bool any = false;
    for (Filament& f : filaments) any = f.split_at_crossings() || any;
    return any;
}
