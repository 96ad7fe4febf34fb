#include "construct/diagram_engine.h"
#include "construct/external_constructors.h"

#include <unistd.h>

#include <algorithm>
#include <boost/graph/adjacency_list.hpp>
#include <boost/graph/boyer_myrvold_planar_test.hpp>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <numeric>

#include "core/util/numeric.h"

int DtCode::crossings() const {
    int n = 0;
    for (const auto& g : groups) n += static_cast<int>(g.size());
    return n;
}

namespace {

// ---- Reading the code

bool fail(std::string& error, const std::string& text) {
    error = text;
    return false;
}

}  // namespace

bool parse_dt_code(const std::vector<std::string>& words, DtCode& code, std::string& error) {
    code.groups.clear();
    std::string text;
    for (const std::string& w : words) text += w + " ";
    bool grouped = false, open = false, barred = false;
    std::vector<int> loose;
    size_t i = 0;
    while (i < text.size()) {
        const char c = text[i];
        if (c == ' ' || c == '\t') {
            ++i;
        } else if (c == '|') {
            // The form `dowker' prints: "8 10 2 |6 4", a bar between groups.
            if (grouped) return fail(error, "a `|' among parenthesised groups");
            if (loose.empty()) return fail(error, "an empty group");
            code.groups.push_back(loose);
            loose.clear();
            barred = true;
            ++i;
        } else if (c == '(') {
            if (barred) return fail(error, "a `|' among parenthesised groups");
            if (open) return fail(error, "a group opens inside a group");
            if (!loose.empty()) return fail(error, "entries outside the parenthesised groups");
            grouped = open = true;
            code.groups.emplace_back();
            ++i;
        } else if (c == ')') {
            if (!open) return fail(error, "a group closes that was not opened");
            if (code.groups.back().empty()) return fail(error, "an empty group");
            open = false;
            ++i;
        } else if (c == '-' || c == '+' || (c >= '0' && c <= '9')) {
            char* end = nullptr;
            errno = 0;
            const long value = strtol(text.c_str() + i, &end, 10);
            const size_t used = static_cast<size_t>(end - (text.c_str() + i));
            if (used == 0 || (used == 1 && (c == '-' || c == '+')))
                return fail(error, std::string("a sign without a number"));
            if (errno == ERANGE || value > INT_MAX / 2 || value < -(INT_MAX / 2))
                return fail(error, "an entry out of range");
            if (grouped && !open) return fail(error, "entries outside the parenthesised groups");
            (open ? code.groups.back() : loose).push_back(static_cast<int>(value));
            i += used;
            if (i < text.size() && text[i] != ' ' && text[i] != ')' && text[i] != '(' && text[i] != '|')
                return fail(error, std::string("unexpected `") + text[i] + "' in the code");
        } else {
            return fail(error, std::string("unexpected `") + c + "' in the code");
        }
    }
    if (open) return fail(error, "a group is not closed");
    if (!grouped) {
        if (loose.empty()) return fail(error, barred ? "an empty group" : "no entries");
        code.groups.push_back(loose);
    }
    const int n = code.crossings();
    std::vector<char> used(static_cast<size_t>(n) + 1, 0);
    for (const auto& group : code.groups) {
        for (int entry : group) {
            const int size = std::abs(entry);
            if (entry == 0 || size % 2 != 0)
                return fail(error, "entry " + std::to_string(entry) + " is not a non-zero even number");
            if (size > 2 * n)
                return fail(error, "entry " + std::to_string(entry) + " is larger than twice the " +
                                       std::to_string(n) + " crossings");
            if (used[size / 2])
                return fail(error, "the label " + std::to_string(size) + " occurs twice");
            used[size / 2] = 1;
        }
    }
    return true;
}

namespace {

// ---- The crossing graph and its embedding

// The four half-edges at a crossing: the odd passage in, the even passage
// in, the odd passage out, the even passage out. In any planar drawing in
// which the strands cross they lie around the crossing in this cyclic order
// or in its reverse.
enum Port { kOddIn = 0, kEvenIn = 1, kOddOut = 2, kEvenOut = 3 };

struct CrossingGraph {
    int n = 0;                            // crossings
    std::vector<int> label_crossing;      // [label 1 .. 2n]
    std::vector<int> next_label;          // the next label along its component
    std::vector<int> first_label, last_label;   // per component
    std::vector<char> odd_over;           // per crossing: the odd passage is over
    // Edge E leaves passage E + 1 and arrives at the next passage of its
    // component. Half-edge h = 4 c + port.
    std::vector<int> edge_out, edge_in;   // per edge: its half-edges
    std::vector<int> half_edge_edge;      // per half-edge
    std::vector<char> half_edge_is_out;
    std::vector<std::array<int, 4>> rotation;   // per crossing, ports counterclockwise
    std::vector<int> place;               // per half-edge, its index in the rotation

    int in_port(int label) const { return 4 * label_crossing[label] + (label % 2 ? kOddIn : kEvenIn); }
    int out_port(int label) const {
        return 4 * label_crossing[label] + (label % 2 ? kOddOut : kEvenOut);
    }
    int next_ccw(int h) const { return 4 * (h / 4) + rotation[h / 4][(place[h] + 1) % 4]; }
    int prev_ccw(int h) const { return 4 * (h / 4) + rotation[h / 4][(place[h] + 3) % 4]; }
    bool over(int label) const {
        const int c = label_crossing[label];
        return (label % 2 != 0) == (odd_over[c] != 0);
    }
};

CrossingGraph build_graph(const DtCode& code) {
    CrossingGraph g;
    const int n = g.n = code.crossings();
    g.label_crossing.assign(2 * n + 1, 0);
    g.next_label.assign(2 * n + 1, 0);
    g.odd_over.assign(n, 0);
    int label = 1, crossing = 0;
    for (const auto& group : code.groups) {
        const int first = label, last = label + 2 * static_cast<int>(group.size()) - 1;
        g.first_label.push_back(first);
        g.last_label.push_back(last);
        for (int entry : group) {
            g.label_crossing[label] = crossing;
            g.label_crossing[std::abs(entry)] = crossing;
            g.odd_over[crossing] = entry < 0;
            label += 2;
            ++crossing;
        }
        for (int l = first; l <= last; ++l) g.next_label[l] = l == last ? first : l + 1;
    }
    g.edge_out.resize(2 * n);
    g.edge_in.resize(2 * n);
    g.half_edge_edge.resize(4 * n);
    g.half_edge_is_out.resize(4 * n);
    for (int l = 1; l <= 2 * n; ++l) {
        const int e = l - 1;
        g.edge_out[e] = g.out_port(l);
        g.edge_in[e] = g.in_port(g.next_label[l]);
        g.half_edge_edge[g.edge_out[e]] = e;
        g.half_edge_is_out[g.edge_out[e]] = 1;
        g.half_edge_edge[g.edge_in[e]] = e;
        g.half_edge_is_out[g.edge_in[e]] = 0;
    }
    return g;
}

bool connected(const CrossingGraph& g) {
    std::vector<int> parent(g.n);
    std::iota(parent.begin(), parent.end(), 0);
    auto root = [&](int x) {
        while (parent[x] != x) x = parent[x] = parent[parent[x]];
        return x;
    };
    for (int e = 0; e < 2 * g.n; ++e) parent[root(g.edge_out[e] / 4)] = root(g.edge_in[e] / 4);
    for (int c = 1; c < g.n; ++c)
        if (root(c) != root(0)) return false;
    return true;
}

// Every crossing becomes a wheel: a hub joined to a cycle of its four
// half-edges in port order. A wheel has one embedding up to reflection, so a
// planar embedding of the whole graph keeps the ports in port order (or its
// reverse) around each crossing, which is exactly what a crossing needs.
// Each edge of the diagram runs through a vertex of its own, so the graph is
// simple even where the diagram has loops and parallel edges.
bool embed(CrossingGraph& g) {
    using Graph = boost::adjacency_list<boost::vecS, boost::vecS, boost::undirectedS, boost::no_property,
                                        boost::property<boost::edge_index_t, int>>;
    using Edge = boost::graph_traits<Graph>::edge_descriptor;
    const int n = g.n;
    auto port_vertex = [n](int h) { return n + h; };
    Graph graph(7 * n);
    for (int c = 0; c < n; ++c)
        for (int p = 0; p < 4; ++p) {
            boost::add_edge(c, port_vertex(4 * c + p), graph);
            boost::add_edge(port_vertex(4 * c + p), port_vertex(4 * c + (p + 1) % 4), graph);
        }
    for (int e = 0; e < 2 * n; ++e) {
        boost::add_edge(port_vertex(g.edge_out[e]), 5 * n + e, graph);
        boost::add_edge(5 * n + e, port_vertex(g.edge_in[e]), graph);
    }
    auto index = boost::get(boost::edge_index, graph);
    int k = 0;
    for (auto [it, end] = boost::edges(graph); it != end; ++it) boost::put(index, *it, k++);
    std::vector<std::vector<Edge>> storage(boost::num_vertices(graph));
    auto embedding = boost::make_iterator_property_map(storage.begin(),
                                                       boost::get(boost::vertex_index, graph));
    if (!boost::boyer_myrvold_planarity_test(boost::boyer_myrvold_params::graph = graph,
                                             boost::boyer_myrvold_params::embedding = embedding))
        return false;
    g.rotation.assign(n, {});
    g.place.assign(4 * n, 0);
    for (int c = 0; c < n; ++c) {
        const auto& around = storage[c];
        if (around.size() != 4) return false;
        std::array<int, 4> ports;
        for (int i = 0; i < 4; ++i) {
            const Edge& e = around[i];
            const int other = static_cast<int>(boost::source(e, graph)) == c
                                  ? static_cast<int>(boost::target(e, graph))
                                  : static_cast<int>(boost::source(e, graph));
            ports[i] = other - n - 4 * c;
        }
        // Start the cycle at the odd passage's way in.
        std::rotate(ports.begin(), std::find(ports.begin(), ports.end(), kOddIn), ports.end());
        g.rotation[c] = ports;
    }
    // One orientation rule fixes the mirror image: at the crossing of label
    // 1 the even strand crosses the odd one from its left to its right seen
    // from +z, so counterclockwise the odd way in is followed by the even
    // way out.
    const bool flip = g.rotation[0][1] != kEvenOut;
    for (int c = 0; c < n; ++c) {
        if (flip) std::swap(g.rotation[c][1], g.rotation[c][3]);
        for (int i = 0; i < 4; ++i) g.place[4 * c + g.rotation[c][i]] = i;
    }
    return true;
}

// ---- Faces and the triangulation

// Dart 2 e runs along edge e the way it was walked, dart 2 e + 1 against it.
int dart_head(const CrossingGraph& g, int d) { return d % 2 ? g.edge_out[d / 2] : g.edge_in[d / 2]; }
int dart_leaving(const CrossingGraph& g, int h) {
    return 2 * g.half_edge_edge[h] + (g.half_edge_is_out[h] ? 0 : 1);
}

// Faces lie to the left of their darts: arriving through half-edge h, the
// boundary leaves through the half-edge clockwise next to h.
int trace_faces(const CrossingGraph& g, std::vector<int>& dart_face,
                std::vector<std::vector<int>>& face_darts) {
    dart_face.assign(4 * g.n, -1);
    face_darts.clear();
    for (int d0 = 0; d0 < 4 * g.n; ++d0) {
        if (dart_face[d0] >= 0) continue;
        const int f = static_cast<int>(face_darts.size());
        face_darts.emplace_back();
        for (int d = d0; dart_face[d] < 0; d = dart_leaving(g, g.prev_ccw(dart_head(g, d)))) {
            dart_face[d] = f;
            face_darts[f].push_back(d);
        }
    }
    return static_cast<int>(face_darts.size());
}

// The triangulation of the sphere the circles are packed on. Its vertices:
// each crossing (0 .. n-1); a row of points along each edge, from its start
// to its end; a corner point in every angle between neighbouring half-edges
// (the angle from h counterclockwise to the next half-edge); a centre for
// each face, and a ring round the centre. Strands run only through crossing
// and edge circles; corner, ring and face circles keep them apart.
constexpr int kEdgePoints = 2;

struct Triangulation {
    std::vector<std::vector<int>> neighbours;   // counterclockwise around each vertex
    std::vector<int> edge_first, edge_points;   // per edge: its first point, its count
    int corner_base = 0, face_base = 0;

    // The point of h's edge next to h's crossing.
    int point(const CrossingGraph& g, int h) const {
        const int e = g.half_edge_edge[h];
        return g.half_edge_is_out[h] ? edge_first[e] : edge_first[e] + edge_points[e] - 1;
    }
    int corner(int h) const { return corner_base + h; }
    int face(int f) const { return face_base + f; }
};

Triangulation triangulate(const CrossingGraph& g, const std::vector<int>& dart_face,
                          const std::vector<std::vector<int>>& face_darts) {
    const int n = g.n;
    Triangulation t;
    t.edge_points.assign(2 * n, kEdgePoints);
    int next = n;
    for (int e = 0; e < 2 * n; ++e) {
        t.edge_first.push_back(next);
        next += t.edge_points[e];
    }
    t.corner_base = next;
    t.face_base = next + 4 * n;
    t.neighbours.resize(t.face_base + face_darts.size());
    for (int c = 0; c < n; ++c)
        for (int i = 0; i < 4; ++i) {
            const int h = 4 * c + g.rotation[c][i];
            t.neighbours[c].push_back(t.point(g, h));
            t.neighbours[c].push_back(t.corner(h));
        }
    for (int e = 0; e < 2 * n; ++e) {
        const int out = g.edge_out[e], in = g.edge_in[e];
        const int left = t.face(dart_face[2 * e]), right = t.face(dart_face[2 * e + 1]);
        const int first = t.edge_first[e], last = first + t.edge_points[e] - 1;
        // Drawn from west to east: the left face lies north.
        t.neighbours[first] = {out / 4, t.corner(g.prev_ccw(out)), right, first + 1, left, t.corner(out)};
        for (int p = first + 1; p < last; ++p) t.neighbours[p] = {p - 1, right, p + 1, left};
        t.neighbours[last] = {in / 4, t.corner(g.prev_ccw(in)), left, last - 1, right, t.corner(in)};
    }
    for (int h = 0; h < 4 * n; ++h) {
        const int f = t.face(dart_face[dart_leaving(g, h)]);
        t.neighbours[t.corner(h)] = {h / 4, t.point(g, h), f, t.point(g, g.next_ccw(h))};
    }
    for (size_t f = 0; f < face_darts.size(); ++f)
        for (int d : face_darts[f]) {
            const int e = d / 2, first = t.edge_first[e], count = t.edge_points[e];
            auto& around = t.neighbours[t.face(static_cast<int>(f))];
            for (int k = 0; k < count; ++k) around.push_back(d % 2 ? first + count - 1 - k : first + k);
            around.push_back(t.corner(g.prev_ccw(dart_head(g, d))));
        }
    // A ring inside every face, between its boundary and its centre: where
    // a crossing touches one face twice (a curl, or any part hanging on one
    // crossing) the two sides would otherwise meet at the face centre alone,
    // and the packing would shrink the hanging part to almost nothing.
    for (size_t f = 0; f < face_darts.size(); ++f) {
        const int centre = t.face(static_cast<int>(f));
        const std::vector<int> boundary = t.neighbours[centre];
        const int m = static_cast<int>(boundary.size());
        const int ring = static_cast<int>(t.neighbours.size());
        t.neighbours.resize(ring + m);
        std::vector<int>& around = t.neighbours[centre];
        for (int i = 0; i < m; ++i) {
            const int next = (i + 1) % m, previous = (i + m - 1) % m;
            std::vector<int>& at_b = t.neighbours[boundary[i]];
            auto it = std::find(at_b.begin(), at_b.end(), centre);
            *it = ring + i;
            at_b.insert(it, ring + next);
            t.neighbours[ring + i] = {boundary[i], ring + next, centre, ring + previous, boundary[previous]};
            around[i] = ring + i;
        }
    }
    return t;
}

// Each triangle (v, a, b), counterclockwise around v, must appear
// counterclockwise around a and b as well.
bool consistent(const Triangulation& t) {
    const int count = static_cast<int>(t.neighbours.size());
    for (int v = 0; v < count; ++v) {
        const auto& around = t.neighbours[v];
        const size_t k = around.size();
        if (k < 3) return false;
        for (size_t i = 0; i < k; ++i) {
            const int a = around[i], b = around[(i + 1) % k];
            const auto& at_a = t.neighbours[a];
            auto it = std::find(at_a.begin(), at_a.end(), b);
            if (it == at_a.end()) return false;
            ++it;
            if ((it == at_a.end() ? at_a.front() : *it) != v) return false;
        }
    }
    return true;
}

// ---- Circle packing

struct Packing {
    std::vector<double> radius, x, y;
    int outer = -1;   // the face centre at infinity
};

double petal_angle(double r, double a, double b) {
    const double ra = r + a, rb = r + b, ab = a + b;
    double c = (ra * ra + rb * rb - ab * ab) / (2 * ra * rb);
    c = std::clamp(c, -1.0, 1.0);
    return std::acos(c);
}

// The petals of v as a fan: all neighbours around an inner vertex; for a
// vertex of the outer face those from just after the outer centre to just
// before it.
std::vector<int> fan(const Triangulation& t, const Packing& p, int v, bool& closed) {
    const auto& around = t.neighbours[v];
    auto it = std::find(around.begin(), around.end(), p.outer);
    closed = it == around.end();
    if (closed) return around;
    std::vector<int> petals(it + 1, around.end());
    petals.insert(petals.end(), around.begin(), it);
    return petals;
}

// Euclidean packing by Collins and Stephenson's iteration: inner vertices
// get an angle sum of 2 pi, the vertices of the outer face the angles of a
// regular polygon, so the outline is convex and the packing univalent.
Packing pack(const Triangulation& t, int outer, double tolerance) {
    const int count = static_cast<int>(t.neighbours.size());
    Packing p;
    p.outer = outer;
    p.radius.assign(count, 1.0);
    const double m = static_cast<double>(t.neighbours[outer].size());
    std::vector<std::vector<int>> fans(count);
    std::vector<char> closed(count, 1);
    std::vector<double> target(count, 2 * M_PI);
    for (int v = 0; v < count; ++v) {
        if (v == outer) continue;
        bool c = true;
        fans[v] = fan(t, p, v, c);
        closed[v] = c;
        if (!c) target[v] = M_PI - 2 * M_PI / m;
    }
    for (int sweep = 0; sweep < 200000; ++sweep) {
        double worst = 0;
        for (int v = 0; v < count; ++v) {
            if (v == outer) continue;
            const auto& petals = fans[v];
            const size_t k = closed[v] ? petals.size() : petals.size() - 1;
            const double r = p.radius[v];
            double sum = 0;
            for (size_t i = 0; i < k; ++i)
                sum += petal_angle(r, p.radius[petals[i]], p.radius[petals[(i + 1) % petals.size()]]);
            worst = std::max(worst, std::fabs(sum - target[v]));
            const double beta = std::sin(sum / (2.0 * k)), delta = std::sin(target[v] / (2.0 * k));
            const double equivalent = r * beta / (1 - beta);
            p.radius[v] = equivalent * (1 - delta) / delta;
        }
        // The outer angles fix the packing only up to scale.
        double log_sum = 0;
        for (int v = 0; v < count; ++v)
            if (v != outer) log_sum += std::log(p.radius[v]);
        const double scale = std::exp(-log_sum / (count - 1));
        for (double& r : p.radius) r *= scale;
        if (worst < tolerance) break;
    }
    // Lay the circles out from crossing 0, each petal tangent to its
    // neighbours, walking every fan counterclockwise from a placed petal.
    p.x.assign(count, 0);
    p.y.assign(count, 0);
    std::vector<char> placed(count, 0);
    std::vector<int> queue = {0};
    placed[0] = 1;
    const int first = fans[0][0];
    p.x[first] = p.radius[0] + p.radius[first];
    placed[first] = 1;
    queue.push_back(first);
    for (size_t q = 0; q < queue.size(); ++q) {
        const int v = queue[q];
        const auto& petals = fans[v];
        const int k = static_cast<int>(petals.size());
        int start = -1;
        for (int i = 0; i < k && start < 0; ++i)
            if (placed[petals[i]]) start = i;
        auto direction = [&](int w) { return std::atan2(p.y[w] - p.y[v], p.x[w] - p.x[v]); };
        auto put = [&](int w, double angle) {
            const double d = p.radius[v] + p.radius[w];
            p.x[w] = p.x[v] + d * std::cos(angle);
            p.y[w] = p.y[v] + d * std::sin(angle);
            placed[w] = 1;
            queue.push_back(w);
        };
        const int steps = closed[v] ? k - 1 : k - 1 - start;
        for (int s = 1; s <= steps; ++s) {
            const int from = petals[(start + s - 1) % k], w = petals[(start + s) % k];
            if (!placed[w])
                put(w, direction(from) + petal_angle(p.radius[v], p.radius[from], p.radius[w]));
        }
        if (!closed[v])
            for (int i = start - 1; i >= 0; --i) {
                const int from = petals[i + 1], w = petals[i];
                if (!placed[w])
                    put(w, direction(from) - petal_angle(p.radius[v], p.radius[from], p.radius[w]));
            }
    }
    return p;
}

// The smallest crossing circle as a part of the drawing's width.
double evenness(const Packing& p, int n) {
    double lo[2] = {1e300, 1e300}, hi[2] = {-1e300, -1e300}, smallest = 1e300;
    for (size_t v = 0; v < p.radius.size(); ++v) {
        if (static_cast<int>(v) == p.outer) continue;
        const double r = p.radius[v];
        lo[0] = std::min(lo[0], p.x[v] - r);
        hi[0] = std::max(hi[0], p.x[v] + r);
        lo[1] = std::min(lo[1], p.y[v] - r);
        hi[1] = std::max(hi[1], p.y[v] + r);
        if (static_cast<int>(v) < n) smallest = std::min(smallest, r);
    }
    return smallest / std::max(hi[0] - lo[0], hi[1] - lo[1]);
}

// ---- Strands

struct P2 {
    double x, y;
};
P2 operator+(P2 a, P2 b) { return {a.x + b.x, a.y + b.y}; }
P2 operator-(P2 a, P2 b) { return {a.x - b.x, a.y - b.y}; }
P2 operator*(double s, P2 a) { return {s * a.x, s * a.y}; }
double length(P2 a) { return std::hypot(a.x, a.y); }

// Where the segments a0-a1 and b0-b1 cross: the parameters along each, or
// false when they do not (touching ends count as crossing).
bool segments_cross(P2 a0, P2 a1, P2 b0, P2 b1, double* s, double* t) {
    const P2 da = a1 - a0, db = b1 - b0, w = b0 - a0;
    const double den = da.x * db.y - da.y * db.x;
    if (den == 0) return false;
    const double u = (w.x * db.y - w.y * db.x) / den, v = (w.x * da.y - w.y * da.x) / den;
    if (u < 0 || u > 1 || v < 0 || v > 1) return false;
    if (s) *s = u;
    if (t) *t = v;
    return true;
}

constexpr int kQuadraticSteps = 24;
constexpr int kCubicSteps = 40;

void add_quadratic(std::vector<P2>& out, P2 a, P2 control, P2 b) {
    for (int i = 1; i <= kQuadraticSteps; ++i) {
        const double t = static_cast<double>(i) / kQuadraticSteps, u = 1 - t;
        out.push_back(u * u * a + 2 * u * t * control + t * t * b);
    }
}

// Through a crossing circle: from the way in to the way out, leaving both
// along the radius (so the strand turns smoothly into its edge circles) and
// bending towards the centre by bend (0: the straight chord).
std::vector<P2> crossing_piece(P2 a, P2 b, P2 centre, double bend) {
    std::vector<P2> out = {a};
    const P2 c1 = a + bend * (centre - a), c2 = b + bend * (centre - b);
    for (int i = 1; i <= kCubicSteps; ++i) {
        const double t = static_cast<double>(i) / kCubicSteps, u = 1 - t;
        out.push_back(u * u * u * a + 3 * u * u * t * c1 + 3 * u * t * t * c2 + t * t * t * b);
    }
    return out;
}

int polyline_crossings(const std::vector<P2>& a, const std::vector<P2>& b) {
    int count = 0;
    for (size_t i = 0; i + 1 < a.size(); ++i)
        for (size_t j = 0; j + 1 < b.size(); ++j)
            if (segments_cross(a[i], a[i + 1], b[j], b[j + 1], nullptr, nullptr)) ++count;
    return count;
}

struct Layout {
    std::vector<P2> centre;
    std::vector<double> radius;
    std::vector<double> bend;   // per crossing
};

P2 toward(const Layout& l, int from, int to) {
    const P2 d = l.centre[to] - l.centre[from];
    return l.centre[from] + (l.radius[from] / length(d)) * d;
}

struct StrandCurve {
    std::vector<P2> points;
    std::vector<double> arc;            // arc length at each point
    std::vector<int> passage_first;     // per passage of the component, its first point
    std::vector<int> passage_last;
};

StrandCurve component_curve(const CrossingGraph& g, const Triangulation& t, const Layout& l,
                            int component) {
    StrandCurve s;
    for (int label = g.first_label[component]; label <= g.last_label[component]; ++label) {
        const int c = g.label_crossing[label];
        const int in = g.in_port(label), out = g.out_port(label);
        const P2 a = toward(l, c, t.point(g, in)), b = toward(l, c, t.point(g, out));
        std::vector<P2> piece = crossing_piece(a, b, l.centre[c], l.bend[c]);
        if (!s.points.empty()) piece.erase(piece.begin());
        s.passage_first.push_back(std::max(0, static_cast<int>(s.points.size()) - 1));
        s.points.insert(s.points.end(), piece.begin(), piece.end());
        s.passage_last.push_back(static_cast<int>(s.points.size()) - 1);
        // Through the edge circles, each entered and left where it touches
        // its neighbours along the edge.
        const int e = label - 1, first = t.edge_first[e], last = first + t.edge_points[e] - 1;
        P2 from = b;
        for (int p = first; p <= last; ++p) {
            const P2 to = p < last ? toward(l, p, p + 1) : toward(l, g.edge_in[e] / 4, last);
            add_quadratic(s.points, from, l.centre[p], to);
            from = to;
        }
    }
    // The curve closes where it began: drop the repeated first point.
    s.points.pop_back();
    s.arc.assign(s.points.size() + 1, 0);
    for (size_t i = 0; i < s.points.size(); ++i)
        s.arc[i + 1] = s.arc[i] + length(s.points[(i + 1) % s.points.size()] - s.points[i]);
    return s;
}

P2 point_at(const StrandCurve& s, double at) {
    const double total = s.arc.back();
    at = std::fmod(at, total);
    if (at < 0) at += total;
    size_t i = std::upper_bound(s.arc.begin(), s.arc.end(), at) - s.arc.begin();
    i = std::clamp<size_t>(i, 1, s.points.size());
    const double span = s.arc[i] - s.arc[i - 1];
    const double t = span > 0 ? (at - s.arc[i - 1]) / span : 0;
    return s.points[i - 1] + t * (s.points[i % s.points.size()] - s.points[i - 1]);
}

// The place of the crossing along the passage piece of each strand.
bool crossing_places(const StrandCurve& a, int pa, const StrandCurve& b, int pb, double* at_a,
                     double* at_b) {
    for (int i = a.passage_first[pa]; i < a.passage_last[pa]; ++i)
        for (int j = b.passage_first[pb]; j < b.passage_last[pb]; ++j) {
            double s, t;
            if (!segments_cross(a.points[i], a.points[i + 1], b.points[j], b.points[j + 1], &s, &t))
                continue;
            *at_a = a.arc[i] + s * (a.arc[i + 1] - a.arc[i]);
            *at_b = b.arc[j] + t * (b.arc[j + 1] - b.arc[j]);
            return true;
        }
    return false;
}

// Crossings of the closed polygons' projections, each pair of segments once.
int polygon_crossings(const std::vector<DiagramPolygon>& polygons) {
    struct Segment {
        P2 a, b;
        int polygon, index;
    };
    std::vector<Segment> segments;
    for (size_t p = 0; p < polygons.size(); ++p) {
        const auto& poly = polygons[p];
        for (size_t i = 0; i < poly.size(); ++i) {
            const auto& u = poly[i];
            const auto& v = poly[(i + 1) % poly.size()];
            segments.push_back({{u[0], u[1]}, {v[0], v[1]}, static_cast<int>(p), static_cast<int>(i)});
        }
    }
    std::sort(segments.begin(), segments.end(),
              [](const Segment& s, const Segment& t) { return std::min(s.a.x, s.b.x) < std::min(t.a.x, t.b.x); });
    int count = 0;
    for (size_t i = 0; i < segments.size(); ++i) {
        const Segment& s = segments[i];
        const double right = std::max(s.a.x, s.b.x);
        for (size_t j = i + 1; j < segments.size() && std::min(segments[j].a.x, segments[j].b.x) <= right;
             ++j) {
            const Segment& t = segments[j];
            if (s.polygon == t.polygon) {
                const int size = static_cast<int>(polygons[s.polygon].size());
                const int gap = std::abs(s.index - t.index);
                if (gap <= 1 || gap == size - 1) continue;
            }
            if (segments_cross(s.a, s.b, t.a, t.b, nullptr, nullptr)) ++count;
        }
    }
    return count;
}

using D3 = std::array<double, 3>;

double dot3(const D3& a, const D3& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }
D3 sub3(const D3& a, const D3& b) { return {a[0] - b[0], a[1] - b[1], a[2] - b[2]}; }

// The distance between the segments p0-p1 and q0-q1.
double segment_distance(const D3& p0, const D3& p1, const D3& q0, const D3& q1) {
    const D3 d1 = sub3(p1, p0), d2 = sub3(q1, q0), r = sub3(p0, q0);
    const double a = dot3(d1, d1), e = dot3(d2, d2), f = dot3(d2, r);
    double s = 0, t = 0;
    if (a <= 1e-300 && e <= 1e-300) {
    } else if (a <= 1e-300) {
        t = std::clamp(f / e, 0.0, 1.0);
    } else {
        const double c = dot3(d1, r);
        if (e <= 1e-300) {
            s = std::clamp(-c / a, 0.0, 1.0);
        } else {
            const double b = dot3(d1, d2), den = a * e - b * b;
            s = den > 0 ? std::clamp((b * f - c * e) / den, 0.0, 1.0) : 0.0;
            t = (b * s + f) / e;
            if (t < 0) {
                t = 0;
                s = std::clamp(-c / a, 0.0, 1.0);
            } else if (t > 1) {
                t = 1;
                s = std::clamp((b - c) / a, 0.0, 1.0);
            }
        }
    }
    D3 gap;
    for (int k = 0; k < 3; ++k) gap[k] = (p0[k] + s * d1[k]) - (q0[k] + t * d2[k]);
    return std::sqrt(dot3(gap, gap));
}

// The least distance below LIMIT between two segments that are not within
// two segments of each other along one polygon; LIMIT when there is none.
double least_gap(const std::vector<DiagramPolygon>& polygons, double limit) {
    struct Segment {
        D3 a, b;
        double low_x;
        int polygon, index;
    };
    std::vector<Segment> segments;
    for (size_t p = 0; p < polygons.size(); ++p) {
        const auto& poly = polygons[p];
        for (size_t i = 0; i < poly.size(); ++i) {
            const D3& u = poly[i];
            const D3& v = poly[(i + 1) % poly.size()];
            segments.push_back({u, v, std::min(u[0], v[0]), static_cast<int>(p), static_cast<int>(i)});
        }
    }
    std::sort(segments.begin(), segments.end(),
              [](const Segment& s, const Segment& t) { return s.low_x < t.low_x; });
    double least = limit;
    for (size_t i = 0; i < segments.size(); ++i) {
        const Segment& s = segments[i];
        const double right = std::max(s.a[0], s.b[0]) + least;
        for (size_t j = i + 1; j < segments.size() && segments[j].low_x <= right; ++j) {
            const Segment& t = segments[j];
            if (s.polygon == t.polygon) {
                const int size = static_cast<int>(polygons[s.polygon].size());
                const int apart = std::abs(s.index - t.index);
                if (std::min(apart, size - apart) <= 2) continue;
            }
            least = std::min(least, segment_distance(s.a, s.b, t.a, t.b));
        }
    }
    return least;
}

// Sizes, in the units of the built knot: the mean length of an arc from
// crossing to crossing, the lift at a crossing as a part of its circle's
// radius, the bead spacing at refine level 2, the least spacing, and the
// least distance between segments that are not neighbours along a strand.
constexpr double kArcLength = 8.0;
constexpr double kLift = 0.4;
constexpr double kSpacingAtTwo = 0.65;
constexpr double kLeastSpacing = 0.25;
constexpr double kLeastGap = 0.35;
// The most beads a drawing may take: the arena grows only so far.
constexpr size_t kMostBeads = 20000;

}  // namespace

bool dt_code_is_planar(const DtCode& code) {
    CrossingGraph g = build_graph(code);
    return connected(g) && embed(g);
}

bool draw_dt_code(const DtCode& code, int refine, std::vector<DiagramPolygon>& polygons,
                  std::string& error) {
    polygons.clear();
    CrossingGraph g = build_graph(code);
    const int n = g.n;
    if (!connected(g)) return fail(error, "the code's diagram falls apart (a split link): draw its parts one by one");
    if (!embed(g)) return fail(error, "the code has no planar diagram");
    std::vector<int> dart_face;
    std::vector<std::vector<int>> face_darts;
    if (trace_faces(g, dart_face, face_darts) != n + 2)
        return fail(error, "internal error: the embedding is not planar");
    Triangulation t = triangulate(g, dart_face, face_darts);
    if (!consistent(t)) return fail(error, "internal error: inconsistent triangulation");

    // Which face goes outside decides how evenly the crossings come out:
    // of the largest faces (those at most one edge short of the largest),
    // take the one whose packing makes the smallest crossing circle the
    // largest part of the whole drawing (the first such face on a tie).
    // Candidates are packed roughly, the chosen one closely.
    int outer = 0;
    double best = -1;
    size_t largest = 0;
    for (const auto& face : face_darts) largest = std::max(largest, face.size());
    for (size_t f = 0; f < face_darts.size(); ++f) {
        if (face_darts[f].size() + 1 < largest) continue;
        const double quality = evenness(pack(t, t.face(static_cast<int>(f)), 1e-3), n);
        if (quality > best * (1 + 1e-3)) {
            best = quality;
            outer = static_cast<int>(f);
        }
    }
    Packing packing = pack(t, t.face(outer), 1e-9);

    // The layout in units of the smallest crossing circle.
    double smallest = 1e300;
    for (int v = 0; v < n; ++v) smallest = std::min(smallest, packing.radius[v]);
    Layout l;
    for (size_t v = 0; v < packing.radius.size(); ++v) {
        l.centre.push_back({packing.x[v] / smallest, packing.y[v] / smallest});
        l.radius.push_back(packing.radius[v] / smallest);
    }

    // The bend of each crossing's pieces: as round as keeps the two strands
    // crossing once; the straight chords always do.
    l.bend.assign(n, 0);
    auto point = [&](int h) { return t.point(g, h); };
    for (int c = 0; c < n; ++c) {
        for (double bend : {0.45, 0.3, 0.15, 0.0}) {
            auto piece = [&](int in, int out) {
                return crossing_piece(toward(l, c, point(4 * c + in)), toward(l, c, point(4 * c + out)),
                                      l.centre[c], bend);
            };
            if (bend == 0.0 || polyline_crossings(piece(kOddIn, kOddOut), piece(kEvenIn, kEvenOut)) == 1) {
                l.bend[c] = bend;
                break;
            }
        }
    }

    const int components = static_cast<int>(code.groups.size());
    std::vector<StrandCurve> curves;
    for (int k = 0; k < components; ++k) curves.push_back(component_curve(g, t, l, k));
    std::vector<int> label_component(2 * n + 1);
    for (int k = 0; k < components; ++k)
        for (int label = g.first_label[k]; label <= g.last_label[k]; ++label) label_component[label] = k;
    // Where each passage crosses, along its component's curve.
    std::vector<double> place(2 * n + 1, 0);
    for (int k = 0; k < components; ++k)
        for (int label = g.first_label[k]; label <= g.last_label[k]; label += 2) {
            const int c = g.label_crossing[label];
            int partner = 0;
            for (int other = 1; other <= 2 * n; ++other)
                if (other != label && g.label_crossing[other] == c) partner = other;
            const int kp = label_component[partner];
            if (!crossing_places(curves[k], label - g.first_label[k], curves[kp],
                                 partner - g.first_label[kp], &place[label], &place[partner]))
                return fail(error, "internal error: strands miss their crossing");
        }

    // Beads: a fixed spacing, finer with the refine level; past the least
    // spacing the knot grows instead, so that beads never come closer than
    // the safe-move test allows. The knot grows too where strands of its
    // beads would pass closer than the least gap.
    double spacing = kSpacingAtTwo * 2.0 / std::max(refine, 2);
    double length = 0;
    for (const StrandCurve& s : curves) length += s.arc.back();
    double scale = kArcLength * 2 * n / length;
    if (spacing < kLeastSpacing) {
        scale *= kLeastSpacing / spacing;
        spacing = kLeastSpacing;
    }
    // Every arc gets three beads at least, none closer than the spacing.
    for (int k = 0; k < components; ++k) {
        const double total = curves[k].arc.back();
        for (int label = g.first_label[k]; label <= g.last_label[k]; ++label) {
            const int next = g.next_label[label];
            double arc = place[next] - place[label];
            if (arc <= 0) arc += total;
            scale = std::max(scale, 3 * spacing / arc);
        }
    }
    for (int attempt = 0;; ++attempt) {
        if (attempt == 40) return fail(error, "internal error: the beads do not follow the diagram");
        polygons.assign(components, {});
        for (int k = 0; k < components; ++k) {
            const StrandCurve& s = curves[k];
            const double total = s.arc.back();
            const int first = g.first_label[k], count = g.last_label[k] - first + 1;
            DiagramPolygon beads;
            for (int j = 0; j < count; ++j) {
                const int from = first + j, to = first + (j + 1) % count;
                const double start = place[from];
                double end = place[to];
                if (end <= start) end += total;
                const double lift_from = scale * kLift * l.radius[g.label_crossing[from]];
                const double lift_to = scale * kLift * l.radius[g.label_crossing[to]];
                const double z0 = g.over(from) ? lift_from : -lift_from;
                const double z1 = g.over(to) ? lift_to : -lift_to;
                const int m = std::max(3, static_cast<int>(std::lround(scale * (end - start) / spacing)));
                for (int i = 0; i < m; ++i) {
                    const double u = (i + 0.5) / m;
                    const P2 p = point_at(s, start + u * (end - start));
                    const double z = z0 + (z1 - z0) * (1 - std::cos(M_PI * u)) / 2;
                    beads.push_back({scale * p.x, scale * p.y, z});
                }
            }
            // Start just before the first passage: the last bead of the last
            // arc comes first.
            std::rotate(beads.begin(), beads.end() - 1, beads.end());
            polygons[k] = std::move(beads);
        }
        size_t beads = 0;
        for (const auto& poly : polygons) beads += poly.size();
        if (beads > kMostBeads)
            return fail(error, "the drawing would need more than " + std::to_string(kMostBeads) + " beads");
        // Beads too coarse for the curves cut corners across other strands:
        // a larger knot at the same spacing follows them more closely.
        if (polygon_crossings(polygons) != n) {
            scale *= 1.5;
            continue;
        }
        const double gap = least_gap(polygons, kLeastGap);
        if (gap >= kLeastGap) break;
        scale *= 1.1 * kLeastGap / gap;
    }

    // Centre the drawing on the origin.
    double lo[2] = {1e300, 1e300}, hi[2] = {-1e300, -1e300};
    for (const auto& poly : polygons)
        for (const auto& p : poly)
            for (int k = 0; k < 2; ++k) {
                lo[k] = std::min(lo[k], p[k]);
                hi[k] = std::max(hi[k], p[k]);
            }
    for (auto& poly : polygons)
        for (auto& p : poly)
            for (int k = 0; k < 2; ++k) p[k] -= (lo[k] + hi[k]) / 2;
    return true;
}

namespace {

// The relaxation the relax flag adds: steps run at once, before the next
// line, under the collision mode in force (safe moves by default).
constexpr const char* kRelaxLine = "ago 200";

int refuse(FILE* out, const std::string& why) {
    fprintf(out, "diagram engine: %s\n", why.c_str());
    fflush(out);
    return 1;
}

}  // namespace

int diagram_engine_main(const std::vector<std::string>& args, FILE* out) {
    if (args.size() < 5)
        return refuse(out, "needs a base name, a run counter, the check number, the flags, the "
                           "refine level and a code");
    long check = 0, flags = 0, refine = 0;
    if (!read_exact_long(args[2].c_str(), &check) || check != static_cast<long>(kDiagramCheckNumber))
        return refuse(out, "wrong check number `" + args[2] + "'");
    if (!read_exact_long(args[3].c_str(), &flags) || flags < 0 || flags > (kDiagramRelax | kDiagramAlign))
        return refuse(out, "bad flag word `" + args[3] + "'");
    if (!read_exact_long(args[4].c_str(), &refine) || refine < 2 || refine > 1000)
        return refuse(out, "bad refine level `" + args[4] + "'");
    const std::vector<std::string> words(args.begin() + 5, args.end());
    if (words.empty()) return refuse(out, "no code given");
    DtCode code;
    std::string error;
    if (!parse_dt_code(words, code, error)) return refuse(out, "bad DT code: " + error);

    std::string file, load_line;
    if (!constructor_file_line(args[0], "-diagram.txt", "load", file, load_line, error)) return refuse(out, error);

    std::vector<DiagramPolygon> polygons;
    if (!draw_dt_code(code, static_cast<int>(refine), polygons, error)) return refuse(out, error);

    FILE* f = fopen(file.c_str(), "w");
    if (!f) return refuse(out, "can't write `" + file + "': " + strerror(errno));
    fprintf(f, "%% %d crossings, %zu components\n", code.crossings(), code.groups.size());
    for (const auto& poly : polygons) {
        fputs("% closed\n", f);
        for (const auto& p : poly) fprintf(f, "%.6f %.6f %.6f\n", p[0], p[1], p[2]);
    }
    if (fclose(f) != 0) return refuse(out, "can't write `" + file + "': " + strerror(errno));

    fputs("% Yarnwork diagram engine\n", out);
    fprintf(out, "%s\n", load_line.c_str());
    if (flags & kDiagramRelax) fprintf(out, "%s\n", kRelaxLine);
    if (flags & kDiagramAlign) fputs("align axes\n", out);
    fflush(out);
    return 0;
}
