// Determinants of knots and links computed independently of the program's
// invariants: from the crossing table of the arena (the diagram the z
// projection gives) and from a Dowker-Thistlethwaite code of the knot table.
// Both go through the Fox colouring matrix: one row per crossing, +2 at the
// over arc and -1 at each of the two under arcs; the determinant is the
// absolute value of any minor of one row and column less.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "invariants/crossing_table.h"
#include "model/arena.h"

namespace link_det {

struct Passage {
    int crossing;
    bool under;
};

// The determinant of the diagram whose closed components meet the crossings
// 0 .. crossings - 1 in the orders given; -1 when it is not square (a
// component that never passes under).
inline int64_t from_passages(const std::vector<std::vector<Passage>>& components, int crossings) {
    if (crossings == 0) return 1;
    // Arcs run from one under passage to the next.
    std::vector<int> over_arc(crossings, -1), in_arc(crossings, -1), out_arc(crossings, -1);
    int arcs = 0;
    for (const auto& passages : components) {
        int unders = 0;
        for (const Passage& p : passages) unders += p.under;
        if (unders == 0) return -1;
        // Start just after the first under passage.
        size_t start = 0;
        while (!passages[start].under) ++start;
        const int first_arc = arcs;
        int arc = arcs++;
        for (size_t k = 1; k <= passages.size(); ++k) {
            const Passage& p = passages[(start + k) % passages.size()];
            if (p.under) {
                in_arc[p.crossing] = arc;
                const bool last = k == passages.size();
                arc = last ? first_arc : arcs++;
                out_arc[p.crossing] = arc;
            } else {
                over_arc[p.crossing] = arc;
            }
        }
    }
    if (arcs != crossings) return -1;
    const int n = crossings - 1;
    std::vector<std::vector<long double>> m(n, std::vector<long double>(n, 0));
    for (int c = 1; c < crossings; ++c) {
        const auto add = [&](int arc, int v) {
            if (arc >= 1) m[c - 1][arc - 1] += v;
        };
        add(over_arc[c], 2);
        add(in_arc[c], -1);
        add(out_arc[c], -1);
    }
    long double det = 1;
    for (int col = 0; col < n; ++col) {
        int pivot = col;
        for (int r = col + 1; r < n; ++r)
            if (std::fabs(m[r][col]) > std::fabs(m[pivot][col])) pivot = r;
        if (std::fabs(m[pivot][col]) < 1e-12) return 0;
        if (pivot != col) {
            std::swap(m[pivot], m[col]);
            det = -det;
        }
        det *= m[col][col];
        for (int r = col + 1; r < n; ++r) {
            const long double f = m[r][col] / m[col][col];
            for (int k = col; k < n; ++k) m[r][k] -= f * m[col][k];
        }
    }
    return std::llround(std::fabs(static_cast<double>(det)));
}

// The arena's closed components projected along z.
inline int64_t of_arena() {
    const int crossings = compute_crossings();
    struct Event {
        int32_t position;
        double parameter;
        Passage passage;
    };
    std::vector<int> component_of(arena.bead_count, -1);
    for (int c = 0; c < arena.component_count; ++c)
        for (int b = arena.components[c].first; b <= arena.components[c].last; ++b) component_of[b] = c;
    std::vector<std::vector<Event>> events(arena.component_count);
    std::vector<int> ids;
    for (const CrossingRecord* r = crossing_table.first; r; r = r->next) ids.push_back(r->id);
    const auto index_of = [&](int id) {
        return static_cast<int>(std::find(ids.begin(), ids.end(), id) - ids.begin());
    };
    for (const CrossingRecord* r = crossing_table.first; r; r = r->next) {
        const int k = index_of(r->id);
        const int cu = component_of[r->under_bead], co = component_of[r->over_bead];
        events[cu].push_back({r->under_bead - arena.components[cu].first, r->under_parameter, {k, true}});
        events[co].push_back({r->over_bead - arena.components[co].first, r->over_parameter, {k, false}});
    }
    free_crossings();
    std::vector<std::vector<Passage>> components;
    for (auto& e : events) {
        if (e.empty()) continue;
        std::sort(e.begin(), e.end(), [](const Event& a, const Event& b) {
            return a.position != b.position ? a.position < b.position : a.parameter < b.parameter;
        });
        std::vector<Passage> passages;
        for (const Event& x : e) passages.push_back(x.passage);
        components.push_back(passages);
    }
    return from_passages(components, crossings);
}

// A knot's numeric DT code ("4 6 2"): the crossing of odd label 2i - 1 and
// the even label a_i; a negative a_i passes over at the even label.
inline int64_t of_dt_code(const std::string& code) {
    std::istringstream in(code);
    std::vector<int> evens;
    for (int v; in >> v;) evens.push_back(v);
    const int n = static_cast<int>(evens.size());
    std::vector<Passage> passages(2 * n);
    for (int i = 0; i < n; ++i) {
        const bool even_over = evens[i] < 0;
        passages[2 * i] = {i, even_over};                         // label 2i + 1
        passages[std::abs(evens[i]) - 1] = {i, !even_over};       // the even label
    }
    return from_passages({passages}, n);
}

// The linking number of components a and b: half the sum of the signs of
// the crossings between them.
inline int linking_number(int a, int b) {
    compute_crossings();
    const auto component = [](int bead) {
        for (int c = 0; c < arena.component_count; ++c)
            if (bead >= arena.components[c].first && bead <= arena.components[c].last) return c;
        return -1;
    };
    int sum = 0;
    for (const CrossingRecord* r = crossing_table.first; r; r = r->next) {
        const int cu = component(r->under_bead), co = component(r->over_bead);
        if ((cu == a && co == b) || (cu == b && co == a)) sum += r->sign;
    }
    free_crossings();
    return sum / 2;
}

}  // namespace link_det
