/*
 * Builds, edits, measures and checks knots stored as filaments of edges, separate from the live
 * arena. Points arrive through the builder calls of Knot, which pass them to the last filament;
 * each point after the first adds an edge from the current end. Edges hold copies of their
 * vertices, so neighbours are tied together by equal vertex serials and not by pointers.
 * Operations that drop, reorder or close edges leave the separate vertex list alone, so
 * sanity_check must run before code that reads that list. Closing is requested by a flag while
 * points arrive and carried out in finish.
 */
#include "model/knot.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "core/messages.h"
#include "core/parameters.h"
#include "core/util/segments.h"
#include "core/util/vec3.h"

StoredKnotSerials stored_knot_serials;

// Draws a new serial; the coordinate constructors delegate here, so they draw one too. Copying a
// vertex draws none, which lets the copies in two neighbouring edges be recognised as one vertex.
Vertex::Vertex() : serial(stored_knot_serials.vertices++) {}

Vertex::Vertex(const double* point) : Vertex() {
    for (int k = 0; k < 3; ++k) position[k] = point[k];
}

Vertex::Vertex(double x, double y, double z) : Vertex() {
    position[0] = x;
    position[1] = y;
    position[2] = z;
}

std::string Vertex::text() const { return "#" + std::to_string(index) + " " + std::to_string(mark); }

void Vertex::set_mark(uint32_t m) {
    mark = m;
    message_out("marking Vertex " + std::to_string(index) + " as " + std::to_string(m) + "\n");
}

// The two vertices draw their serials first, then the edge.
Edge::Edge() : serial(stored_knot_serials.edges++) {}

// Delegating to Edge() first builds two placeholder vertices, which use up two vertex serials
// before a and b overwrite them. Vertex serials therefore have gaps: with counters at 0, three
// added points get serials 0, 1 and 4, as the edge between the first two takes 2 and 3.
Edge::Edge(const Vertex& a, const Vertex& b) : Edge() {
    first = a;
    second = b;
}

double Edge::length() const { return vec3_distance(first.position, second.position); }

void BFilament::for_each_vertex(VertexFn, void*) const {}
uint32_t BFilament::num_vertices() const { return 0; }

Filament::Filament() { reset(); }

Filament::Filament(const std::vector<Point3>& points, bool close_it) : Filament() {
    for (const Point3& p : points) add_vertex(p.data());
    // Closing needs two edges, so at least three points; with fewer the filament stays open.
    if (close_it && edges.size() >= 2) close();
}

// Draws a new serial on each call and derives the name from it, so the fourth filament made by a
// program run is "F3".
void Filament::reset() {
    serial = stored_knot_serials.filaments++;
    name = "F" + std::to_string(serial);
    closed = 0;
    edges.clear();
    vertices.clear();
}

void Filament::for_each_vertex(VertexFn fn, void* context) const {
    for (const Vertex& v : vertices) fn(v, context);
}

uint32_t Filament::num_vertices() const { return static_cast<uint32_t>(vertices.size()); }

bool Filament::add_vertex(const double* point) {
    if (closed) return false;
    Vertex v(point);
    if (!vertices.empty()) {
        // Takes the path's end from the edge list when there is one, since the vertex list may be
        // out of date; a lone first vertex is found only in the vertex list.
        const Vertex& from = edges.empty() ? vertices.back() : edges.back().second;
        // The temporary edge copies the vertex behind `from` before push_back can reallocate the
        // edges and invalidate that reference.
        edges.push_back(Edge(from, v));
    }
    vertices.push_back(v);
    return true;
}

// Extends the path by a vertex that already exists: v keeps its serial, where add_vertex would
// create a new one. The new edge runs from the old end to v, or from v to the old start, so the
// direction of the path is preserved. Refused on a closed filament.
bool Filament::attach_vertex(bool at_end, const Vertex& v) {
    if (closed) return false;
    if (!vertices.empty()) {
        if (at_end) {
            const Vertex& from = edges.empty() ? vertices.back() : edges.back().second;
            edges.push_back(Edge(from, v));
        } else {
            const Vertex& to = edges.empty() ? vertices.front() : edges.front().first;
            edges.insert(edges.begin(), Edge(v, to));
        }
    }
    vertices.push_back(v);
    return true;
}

bool Filament::close() {
    if (closed || edges.size() < 2) return false;
    closed = 1;
    // The closing edge copies the existing end and start vertices, so their serials match and
    // check_code sees an unbroken loop. No vertex is added: four points with three edges become
    // four points with four edges.
    edges.push_back(Edge(edges.back().second, edges.front().first));
    return true;
}

// Drops the last edge in the list, whichever that is by now; after rotate_edges the loop opens at
// a different place than where it was closed. At least three edges are required, so two or more
// remain.
bool Filament::open() {
    if (!closed || edges.size() < 3) return false;
    closed = 0;
    edges.pop_back();
    return true;
}

void Filament::toggle_closed() {
    if (closed)
        open();
    else
        close();
}

// Turns a path whose last point repeats its first into a loop without a zero-length edge. The edge
// leading to the repeated point is removed and close() draws a new one to the real start: five
// points with the fifth on the first give four edges, then three, then four again. With only two
// edges the removal leaves one, which stays open, yet the result is still true.
bool Filament::close_if_ends_meet() {
    if (closed || edges.size() < 2) return false;
    if (!vec3_near_equal(edges.front().first.position, edges.back().second.position)) return false;
    edges.pop_back();
    if (edges.size() >= 2) close();
    return true;
}

bool Filament::remove_end_edge(bool at_end) {
    if (closed || edges.empty()) return false;
    // Removing the only edge empties the filament completely instead of leaving a lone vertex
    // behind.
    if (edges.size() == 1) {
        edges.clear();
        vertices.clear();
    } else if (at_end) {
        edges.pop_back();
    } else {
        edges.erase(edges.begin());
    }
    return true;
}

// The neighbours are not joined up. Deleting an inner edge leaves a jump in the path, which
// check_code reports as 6 once the vertex list has been rebuilt.
bool Filament::delete_edge(int i) {
    if (i < 0 || static_cast<size_t>(i) >= edges.size()) return false;
    edges.erase(edges.begin() + i);
    return true;
}

void Filament::rotate_edges(int32_t k) {
    if (!closed || edges.empty()) return;
    const long long n = static_cast<long long>(edges.size());
    // Brings any k, negative included, into 0 to n-1. With n = 5 and k = -1 the sum is 509, the
    // remainder 4, and the last edge becomes the first; the added n and second remainder cover k
    // below -102n, where the first remainder can be negative.
    const long long r = ((102 * n + k) % n + n) % n;
    std::rotate(edges.begin(), edges.begin() + r, edges.end());
}

// Both steps are needed to keep the path connected: a-b, b-c becomes b-c, a-b by order, then c-b,
// b-a once the ends are swapped.
void Filament::reverse() {
    if (edges.size() >= 2) std::reverse(edges.begin(), edges.end());
    for (Edge& e : edges) std::swap(e.first, e.second);
}

// Numbers along the path from the caller's counter and leaves it at the next free number, so
// numbering can continue elsewhere. An open filament also numbers its final vertex: three edges
// from 10 use 10 to 13 when open, but 10 to 12 when closed.
void Filament::number_vertices(uint32_t& counter) {
    for (Edge& e : edges) e.first.index = counter++;
    if (!closed && !edges.empty()) edges.back().second.index = counter++;
}

// Filaments without edges answer with their first vertex, or the origin.
void Filament::start_point(double* out) const {
    const double* p = !edges.empty() ? edges.front().first.position
                      : !vertices.empty() ? vertices.front().position : nullptr;
    for (int k = 0; k < 3; ++k) out[k] = p ? p[k] : 0.0;
}

void Filament::end_point(double* out) const {
    const double* p = !edges.empty() ? edges.back().second.position
                      : !vertices.empty() ? vertices.back().position : nullptr;
    for (int k = 0; k < 3; ++k) out[k] = p ? p[k] : 0.0;
}

double Filament::length() const {
    double total = 0;
    for (const Edge& e : edges) total += e.length();
    return total;
}

// Without edges the centre is the origin.
void Filament::centre(double* out) const {
    double sum[3] = {0, 0, 0};
    for (const Edge& e : edges)
        for (int k = 0; k < 3; ++k) sum[k] += 0.5 * (e.first.position[k] + e.second.position[k]);
    const double n = edges.empty() ? 1.0 : static_cast<double>(edges.size());
    for (int k = 0; k < 3; ++k) out[k] = sum[k] / n;
}

// Without edges the result stays inverted, with min at 1e9 and max at -1e9.
void Filament::bounding_box(double* min, double* max) const {
    for (int k = 0; k < 3; ++k) {
        min[k] = 1e9;
        max[k] = -1e9;
    }
    for (const Edge& e : edges)
        for (int k = 0; k < 3; ++k) {
            min[k] = std::min(min[k], e.first.position[k]);
            max[k] = std::max(max[k], e.first.position[k]);
        }
}

void Filament::scale(double s) { scale(s, s, s); }

void Filament::scale(double sx, double sy, double sz) {
    for (Vertex& v : vertices) {
        v.position[0] *= sx;
        v.position[1] *= sy;
        v.position[2] *= sz;
    }
}

void Filament::scale(const double* v) { scale(v[0], v[1], v[2]); }

void Filament::lift_ends(double dz) {
    // An end of an open path lies in one edge only, so changing that single copy moves it; a
    // closed loop has no ends to lift.
    if (closed || edges.size() < 2) return;
    edges.front().first.position[2] += dz;
    edges.back().second.position[2] += dz;
}

// Even-odd test in the xy projection: a ray from the point along +y crosses the outline an odd
// number of times when the point is inside.
bool Filament::contains_xy(const double* point) const {
    static const double up[3] = {0, 1, 0};
    int crossings = 0;
    for (const Edge& e : edges)
        if (ray_crosses_segment_2d(point, up, e.first.position, e.second.position)) ++crossings;
    return crossings % 2 == 1;
}

double Filament::distance_to_point(const double* p) const {
    double best = 1e19;
    for (const Edge& e : edges)
        best = std::min(best, point_segment_distance_simple(p, e.first.position, e.second.position));
    // A filament with no edges is measured by its vertices instead; with no vertices either, the
    // result is 1e19.
    if (edges.empty() || best >= 1e19) {
        best = 1e19;
        for (const Vertex& v : vertices) best = std::min(best, vec3_distance(p, v.position));
    }
    return best;
}

// Wraps from the first edge to the last even when the filament is open, as edge_after does the
// other way. The edge list must not be empty, and the caller gets a copy.
Edge Filament::edge_before(size_t position) const {
    return position == 0 ? edges.back() : edges[position - 1];
}

Edge Filament::edge_after(size_t position) const {
    return position + 1 >= edges.size() ? edges.front() : edges[position + 1];
}

// Steps along the path, wrapping only on a closed filament. At the end of an open one it returns
// false and leaves position as it was, so it can drive a loop.
bool Filament::next_edge(size_t& position) const {
    if (position + 1 < edges.size()) {
        ++position;
        return true;
    }
    if (closed && !edges.empty()) {
        position = 0;
        return true;
    }
    return false;
}

bool Filament::prev_edge(size_t& position) const {
    // A position one past the last edge is accepted, so a backward walk can start from
    // edges.size().
    if (position > 0 && position <= edges.size()) {
        --position;
        return true;
    }
    if (closed && !edges.empty()) {
        position = edges.size() - 1;
        return true;
    }
    return false;
}

void Filament::print(const std::string& header) const {
    message_out(header);
    for (const Vertex& v : vertices) message_out(v.text() + " ");
    message_out("\n");
}

void Filament::print_edge_serials(const std::string& title) const {
    message_out(title + ":\n");
    for (size_t i = 0; i < edges.size(); ++i) {
        char line[120];
        snprintf(line, sizeof line, "%d <--> %d <---> %d\n",
                 static_cast<int>(edge_before(i).serial), static_cast<int>(edges[i].serial),
                 static_cast<int>(edge_after(i).serial));
        message_out(line);
    }
}

// Returns 0 for a consistent filament, otherwise the first problem found: 1 or 2 for too many
// edges or vertices, 3 when the counts disagree, 4 when a loop does not end where it starts, 5 for
// an edge joining a vertex to itself, 6 for consecutive edges that do not share a vertex. Identity
// is judged by serial, so differing positions go unnoticed.
int32_t Filament::check_code() const {
    if (vertices.size() > UINT32_MAX) return 2;
    if (edges.size() > static_cast<size_t>(INT32_MAX)) return 1;
    if (edges.empty() && vertices.empty()) return 0;
    if (closed) {
        if (!edges.empty() && edges.front().first.serial != edges.back().second.serial) return 4;
        if (vertices.size() != edges.size()) return 3;
    } else if (vertices.size() - 1 != edges.size()) {
        return 3;
    }
    for (size_t i = 0; i < edges.size(); ++i) {
        if (edges[i].first.serial == edges[i].second.serial) return 5;
        if (i > 0 && edges[i].first.serial != edges[i - 1].second.serial) return 6;
    }
    return 0;
}

// The rebuild always happens; only the check and its message depend on the verbose level. A closed
// loop gets one vertex per edge, an open path one more for its far end. Without edges the list
// ends up empty, even if it held a lone vertex.
void Filament::sanity_check() {
    vertices.clear();
    for (const Edge& e : edges) vertices.push_back(e.first);
    if (!closed && !edges.empty()) vertices.push_back(edges.back().second);
    if (params.verbose >= 2) {
        const int32_t code = check_code();
        if (code == 0)
            message_printf_int("filament %d passes sanity check\n", static_cast<int32_t>(index));
        else
            complainf_int2("!filament %d fails sanity check with code %d", static_cast<int>(index),
                           code);
    }
}

// The base builder accepts every call and stores nothing; its add_point reports false, as Knot
// does when a point is dropped.
void BKnot::for_each_filament(FilamentFn, void*) const {}
uint32_t BKnot::num_filaments() const { return 0; }
void BKnot::new_filament() {}
bool BKnot::add_point(double, double, double) { return false; }
void BKnot::set_close_flag(uint32_t) {}
void BKnot::set_colour(const float*) {}
void BKnot::finish() {}

Knot::Knot() : serial(stored_knot_serials.knots++) {}

void Knot::for_each_filament(FilamentFn fn, void* context) const {
    for (const Filament& f : filaments) fn(f, context);
}

uint32_t Knot::num_filaments() const { return static_cast<uint32_t>(filaments.size()); }

void Knot::new_filament() { filaments.emplace_back(); }

// A builder fed from a file may send points before any filament; they are
// dropped rather than written through a missing filament.
bool Knot::add_point(double x, double y, double z) {
    if (filaments.empty()) return false;
    const double p[3] = {x, y, z};
    return filaments.back().add_vertex(p);
}

void Knot::set_close_flag(uint32_t value) {
    if (!filaments.empty()) filaments.back().close_flag = value;
}

void Knot::set_colour(const float* rgb) {
    if (filaments.empty()) return;
    for (int k = 0; k < 3; ++k) filaments.back().colour[k] = rgb[k];
    flags |= 1;
}

// Closing waits until all points are in, because a closed filament refuses further ones. Only bit
// 0 counts, so a flag of 2 leaves the filament open, and close() itself declines when there are
// fewer than two edges.
void Knot::finish() {
    for (Filament& f : filaments)
        if (f.close_flag & 1) f.close();
}

int32_t Knot::num_edges() const {
    size_t n = 0;
    for (const Filament& f : filaments) n += f.edges.size();
    return static_cast<int32_t>(n);
}

double Knot::length() const {
    double total = 0;
    for (const Filament& f : filaments) total += f.length();
    return total;
}

int32_t Knot::total_vertices() const {
    size_t n = 0;
    for (const Filament& f : filaments) n += f.num_vertices();
    return static_cast<int32_t>(n);
}

// Reads the vertex lists, so edge changes show up only after sanity_check. With no vertices the
// maxima stay at -1e9 and the minima at 1e9.
void Knot::bounding_box(double* out) const {
    for (int k = 0; k < 3; ++k) {
        out[k] = -1e9;
        out[k + 3] = 1e9;
    }
    for (const Filament& f : filaments)
        for (const Vertex& v : f.vertices)
            for (int k = 0; k < 3; ++k) {
                out[k] = std::max(out[k], v.position[k]);
                out[k + 3] = std::min(out[k + 3], v.position[k]);
            }
}
