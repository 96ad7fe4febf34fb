// Choosing edges by marking them, and cutting a knot at the marked edges so
// that its filaments fall apart into open pieces.
#include <cmath>
#include <cstdlib>

#include "core/messages.h"
#include "core/parameters.h"
#include "model/knot.h"

bool edge_always(Edge) { return true; }

bool edge_midpoint_x_within_1(Edge e) {
    // Both bounds are strict: an edge from x = 0 to x = 2 has its midpoint at 1 and is not chosen.
    const double x = 0.5 * (e.first.position[0] + e.second.position[0]);
    return x > -1 && x < 1;
}

bool edge_within_5_of_z_axis(Edge e) {
    const auto near = [](const Vertex& v) { return std::hypot(v.position[0], v.position[1]) <= 5; };
    // Both ends must lie within the radius. As the cylinder is convex, the rest of a straight edge
    // then lies within it too.
    return near(e.first) && near(e.second);
}

int32_t Filament::mark_edges(const std::function<bool(Edge)>& pred, uint32_t mark) {
    int32_t marked = 0;
    for (Edge& e : edges)
        if (pred(e)) {
            e.mark = mark;
            ++marked;
        }
    return marked;
}

// Marks |count| edges from start, forwards for a positive count and backwards for a negative one.
// With 10 edges, start 8 and count 4, a closed filament gets 8, 9, 0 and 1, while an open one
// stops after 9.
void Filament::mark_run(int32_t start, int32_t count, uint32_t mark) {
    const int64_t n = static_cast<int64_t>(edges.size());
    const int64_t times = std::llabs(static_cast<long long>(count));
    // A run longer than the filament marks nothing at all. This test also returns for a filament
    // without edges, before the modulo by n.
    if (count == 0 || times > n) return;
    int64_t r = start % n;
    // A negative start counts from the end: -1 among 10 edges becomes 9.
    if (r < 0) r += n;
    for (int64_t k = 0; k < times; ++k) {
        edges[static_cast<size_t>(r)].mark = mark;
        r += count > 0 ? 1 : -1;
        if (r == n || r < 0) {
            if (!closed) break;
            r = r < 0 ? n - 1 : 0;
        }
    }
}

// Drops the marked edges and returns the runs between them. With no marked edge the list is empty
// and count is 0; with every edge marked the list is empty too, but count is not, so the caller
// must look at count to tell the two apart.
std::vector<Filament> Filament::cut_at_mark(uint32_t mark, uint32_t& count) const {
    count = 0;
    for (const Edge& e : edges)
        if (e.mark == mark) ++count;
    std::vector<Filament> pieces;
    if (edges.empty() || count == 0) return pieces;
    Filament current;
    for (const Edge& e : edges) {
        if (e.mark != mark) {
            current.edges.push_back(e);
        } else if (!current.edges.empty()) {
            pieces.push_back(std::move(current));
            // Starts from a fresh filament, since the moved-from one is in no state to rely on.
            current = Filament();
        }
    }
    if (!current.edges.empty()) pieces.push_back(std::move(current));
    // No marked edge between the end of the loop and its start: the last
    // piece runs on into the first.
    if (closed && pieces.size() >= 2 &&
        pieces.front().edges.front().first.serial == pieces.back().edges.back().second.serial) {
        if (params.verbose >= 2)
            message_printf("splicing filaments %s and %s\n", pieces.front().name.c_str(),
                           pieces.back().name.c_str());
        // The last run goes in front, to keep the edges in travelling order. In a closed filament
        // of edges 0 to 5 with edge 2 marked, the runs 0-1 and 3-5 become the one piece 3, 4, 5,
        // 0, 1.
        Filament& first = pieces.front();
        std::vector<Edge> joined = std::move(pieces.back().edges);
        joined.insert(joined.end(), first.edges.begin(), first.edges.end());
        first.edges = std::move(joined);
        pieces.pop_back();
    }
    for (Filament& piece : pieces) {
        piece.sanity_check();
        const int32_t code = piece.check_code();
        if (code != 0) message_printf("filament %s sanity %d\n", piece.name.c_str(), code);
    }
    return pieces;
}

void Knot::mark_edges(const std::function<bool(Edge)>& pred, uint32_t mark) {
    int32_t total = 0;
    for (Filament& f : filaments) total += f.mark_edges(pred, mark);
    if (params.verbose >= 3)
        message_printf("total edges marked in %s with %u is %d\n", name.c_str(), mark, total);
}

void Knot::mark_all_edges(uint32_t mark) { mark_edges(edge_always, mark); }

// The run is counted afresh within each filament, so filaments with fewer than |count| edges stay
// unmarked.
void Knot::apply_to_filaments(int32_t start, int32_t count, uint32_t mark) {
    if (count == 0) return;
    for (Filament& f : filaments) f.mark_run(start, count, mark);
}

void Knot::swap_edge_marks(uint32_t a, uint32_t b) {
    for (Filament& f : filaments)
        for (Edge& e : f.edges) {
            if (e.mark == a)
                e.mark = b;
            else if (e.mark == b)
                e.mark = a;
        }
}

// Replaces each filament that has marked edges by its pieces, at the same place in the order, and
// leaves the others whole. The result is the number of edges removed, not the number of pieces; a
// fully marked filament disappears.
int32_t Knot::cut_marked(uint32_t mark) {
    if (params.verbose >= 3)
        message_printf(">>>>>>>>>>>!!! cutting  %s with mark %u\n", name.c_str(), mark);
    std::vector<Filament> result;
    int64_t total = 0;
    for (Filament& f : filaments) {
        uint32_t count = 0;
        std::vector<Filament> pieces = f.cut_at_mark(mark, count);
        total += count;
        if (count == 0) {
            result.push_back(std::move(f));
            continue;
        }
        // The pieces are the component's: they keep its colour and settings.
        for (Filament& piece : pieces) {
            for (int k = 0; k < 3; ++k) piece.colour[k] = f.colour[k];
            piece.component = f.component;
            result.push_back(std::move(piece));
        }
    }
    filaments = std::move(result);
    // Filament indices and vertex numbers date from before the cut, so both are given out anew.
    number_vertices();
    if (params.verbose >= 3) message_out(describe());
    if (params.verbose >= 2)
        message_printf("total number cut in %s is %d\n", name.c_str(), static_cast<int>(total));
    return static_cast<int32_t>(total);
}

void Knot::sala_test(int32_t start, int32_t len) {
    if (filaments.size() != 1) {
        complain("cant' do it");
        return;
    }
    message_printf("sala test %d %d\n", start, len);
    params.verbose = 3;
    int kept = 0, deleted = 0;
    std::vector<Edge>& edges = filaments.front().edges;
    for (size_t k = 0; k < edges.size(); ++k) {
        const int64_t i = static_cast<int64_t>(k);
        // Both ends of the range are included: start 3 and len 2 keep edges 3, 4 and 5. The 64-bit
        // sum cannot overflow.
        const bool keep = start <= i && i <= static_cast<int64_t>(start) + len;
        edges[k].mark = keep ? 2 : 1;
        ++(keep ? kept : deleted);
    }
    cut_marked(1);
    message_printf("keep %d, delete %d\n", kept, deleted);
    number_vertices();
    params.verbose = 1;
}
