/*
 * Builds, reads, writes and measures link diagrams held as one list of passages per component plus
 * one sign per crossing. A diagram comes from the live crossing table or from text;
 * crossing_data_text writes the form that parse_crossing_data reads back. The other functions take
 * a finished diagram without changing it: they test it, split it, mirror it or count on it. Most
 * of them use crossing numbers as direct indexes, so they rely on what the parser enforces:
 * numbers from 0 to n - 1, each passed once over and once under.
 */
#include "invariants/link_diagram.h"

#include <algorithm>
#include <map>
#include <numeric>
#include <sstream>

#include "invariants/crossing_table.h"
#include "model/arena.h"

LinkDiagram diagram_from_crossing_table() {
    const CrossingTable& t = crossing_table;
    LinkDiagram d;
    // The +1 stays for a number that no record in the list carries.
    d.signs.assign(t.count, 1);
    for (const CrossingRecord* r = t.first; r; r = r->next)
        if (r->id >= 0 && r->id < t.count) d.signs[r->id] = r->sign;
    d.components.resize(arena.component_count);
    for (int c = 0; c < arena.component_count; ++c) {
        const ComponentRecord& comp = arena.components[c];
        for (int b = comp.first; b <= comp.last; ++b) {
            if (b >= t.capacity) break;
            // The step to the next record needs the bead as well, because a record is linked by
            // bead; the passage is over only when reached from the record's over bead.
            for (const CrossingRecord* r = t.chain_head[b]; r; r = chain_next(r, b))
                d.components[c].push_back({r->id, r->over_bead == b});
        }
    }
    return d;
}

// The order is the component count, then for each component its passage count and its pairs of
// number and 1 or -1, then one line of number and sign per crossing. A single component passing
// over and then under crossing 0 gives 1, 2, "0 1  0 -1", and last "0 1" if the sign is +1.
std::string crossing_data_text(const LinkDiagram& d) {
    std::string out = std::to_string(d.components.size()) + "\n\n";
    for (const auto& component : d.components) {
        out += std::to_string(component.size()) + "\n\n";
        for (const DiagramPassage& p : component)
            out += std::to_string(p.crossing) + (p.over ? " 1  " : " -1  ");
        out += "\n\n";
    }
    for (int k = 0; k < d.crossing_count(); ++k)
        out += std::to_string(k) + " " + std::to_string(d.signs[k]) + "\n";
    return out;
}

// D is cleared first and filled while reading, so after a false return it may hold part of a
// diagram; use it only on true.
bool parse_crossing_data(const std::string& text, LinkDiagram& d, std::string& error) {
    std::istringstream in(text);
    d = LinkDiagram();
    // Counts are checked against what a sane diagram can hold before anything
    // is made of that size.
    constexpr long kMostPassages = 4000000;
    long components = -1;
    if (!(in >> components) || components < 0 || components > 100000) {
        error = "bad component count";
        return false;
    }
    long total = 0;
    d.components.resize(components);
    for (auto& component : d.components) {
        long passages = -1;
        // The limit applies to the running total, so many components cannot add up to more than
        // one large component may hold.
        if (!(in >> passages) || passages < 0 || total + passages > kMostPassages) {
            error = "bad passage count";
            return false;
        }
        total += passages;
        for (long k = 0; k < passages; ++k) {
            long id = 0, over = 0;
            // The number is only bounded roughly here, enough to fit an int; the exact range
            // depends on the total and is checked once all passages are read.
            if (!(in >> id >> over) || id < 0 || id >= kMostPassages || (over != 1 && over != -1)) {
                error = "bad passage";
                return false;
            }
            component.push_back({static_cast<int>(id), over == 1});
        }
    }
    // Every crossing is passed twice, so the passages give the crossing count: 6 passages mean 3
    // crossings, numbered 0 to 2.
    if (total % 2 != 0) {
        error = "odd number of passages";
        return false;
    }
    const long n = total / 2;
    // Zero marks a sign not yet read, which lets the loop below refuse a crossing listed twice.
    d.signs.assign(n, 0);
    std::vector<int> overs(n, 0), unders(n, 0);
    for (const auto& component : d.components)
        for (const DiagramPassage& p : component) {
            if (p.crossing >= n) {
                error = "crossing number out of range";
                return false;
            }
            (p.over ? overs : unders)[p.crossing]++;
        }
    // With n lines, each in range and none repeated, every crossing gets its sign and has its
    // passages checked exactly once.
    for (long k = 0; k < n; ++k) {
        long id = 0, sign = 0;
        if (!(in >> id >> sign) || id < 0 || id >= n || (sign != 1 && sign != -1) || d.signs[id] != 0) {
            error = "bad crossing sign";
            return false;
        }
        d.signs[id] = static_cast<int>(sign);
        if (overs[id] != 1 || unders[id] != 1) {
            error = "crossing " + std::to_string(id) + " is not passed once over and once under";
            return false;
        }
    }
    return true;
}

// Two different closed curves in the plane that cross transversally meet an even number of times,
// so an odd count for a pair cannot come from a real diagram. Crossings of a component with itself
// are left out.
bool components_cross_evenly(const LinkDiagram& d, std::string& error) {
    const int n = d.crossing_count();
    std::vector<int> first(n, -1), second(n, -1);
    for (int c = 0; c < static_cast<int>(d.components.size()); ++c)
        for (const DiagramPassage& p : d.components[c]) {
            if (p.crossing < 0 || p.crossing >= n) continue;
            (first[p.crossing] < 0 ? first : second)[p.crossing] = c;
        }
    // The smaller component number comes first in the key, so crossings where 0 meets 1 and where
    // 1 meets 0 add to the same count.
    std::map<std::pair<int, int>, int> shared;
    for (int k = 0; k < n; ++k)
        if (first[k] >= 0 && second[k] >= 0 && first[k] != second[k])
            ++shared[{std::min(first[k], second[k]), std::max(first[k], second[k])}];
    for (const auto& [pair, count] : shared)
        if (count % 2 != 0) {
            error = "bad data in xing info: components " + std::to_string(pair.first) + " and " +
                    std::to_string(pair.second) + " cross " + std::to_string(count) + " times";
            return false;
        }
    return true;
}

namespace {

// Each step also points x at its grandparent, which shortens the chain for later searches.
int find_root(std::vector<int>& parent, int x) {
    while (parent[x] != x) x = parent[x] = parent[parent[x]];
    return x;
}

}  // namespace

// Components that share a crossing, directly or through others, end up in one part. Parts come in
// the order of their lowest component, and a component without crossings forms a part of its own.
std::vector<LinkDiagram> connected_parts(const LinkDiagram& d) {
    const int comps = static_cast<int>(d.components.size());
    std::vector<int> parent(comps);
    std::iota(parent.begin(), parent.end(), 0);
    std::vector<int> first_component(d.crossing_count(), -1);
    for (int c = 0; c < comps; ++c)
        for (const DiagramPassage& p : d.components[c]) {
            int& seen = first_component[p.crossing];
            if (seen < 0) seen = c;
            else parent[find_root(parent, c)] = find_root(parent, seen);
        }
    std::vector<int> part_of_root(comps, -1);
    std::vector<LinkDiagram> parts;
    std::vector<int> renumbered(d.crossing_count(), -1);
    for (int c = 0; c < comps; ++c) {
        const int root = find_root(parent, c);
        if (part_of_root[root] < 0) {
            part_of_root[root] = static_cast<int>(parts.size());
            parts.emplace_back();
        }
        // The reference is taken after emplace_back, which may move the parts already stored.
        LinkDiagram& part = parts[part_of_root[root]];
        std::vector<DiagramPassage> passages;
        for (const DiagramPassage& p : d.components[c]) {
            // Numbers are given in the order of first meeting within the part: passages 5, 2, 5, 2
            // become 0, 1, 0, 1. One table serves all parts because a crossing never belongs to
            // two of them.
            int& id = renumbered[p.crossing];
            if (id < 0) {
                id = part.crossing_count();
                part.signs.push_back(d.signs[p.crossing]);
            }
            passages.push_back({id, p.over});
        }
        part.components.push_back(std::move(passages));
    }
    return parts;
}

// Counts the faces that the signs and passages imply and compares them with Euler's formula. The
// answer holds for a connected diagram: two separate planar parts give n + 4 faces and fail, so
// split with connected_parts first.
bool diagram_is_planar(const LinkDiagram& d) {
    const int n = d.crossing_count();
    if (n == 0) return true;
    // Four ends per crossing: 0 over in, 1 over out, 2 under in, 3 under out.
    std::vector<int> other_end(4 * static_cast<size_t>(n), -1);
    std::vector<int> over_seen(n, 0), under_seen(n, 0);
    for (const auto& component : d.components) {
        const size_t m = component.size();
        for (size_t k = 0; k < m; ++k) {
            const DiagramPassage& p = component[k];
            // The remainder joins the last passage back to the first, since components are closed.
            const DiagramPassage& q = component[(k + 1) % m];
            if (p.crossing < 0 || p.crossing >= n || q.crossing < 0 || q.crossing >= n) return false;
            (p.over ? over_seen : under_seen)[p.crossing]++;
            const int out = 4 * p.crossing + (p.over ? 1 : 3);
            const int in = 4 * q.crossing + (q.over ? 0 : 2);
            other_end[out] = in;
            other_end[in] = out;
        }
    }
    // Once over and once under means all four ends of each crossing were joined above, so the walk
    // below never meets a -1.
    for (int x = 0; x < n; ++x)
        if (over_seen[x] != 1 || under_seen[x] != 1 || (d.signs[x] != 1 && d.signs[x] != -1)) return false;
    // Counterclockwise around a crossing the under strand leaves a quarter
    // turn after the over strand when the crossing is right-handed
    // (over out, under out, over in, under in), a quarter turn before it
    // otherwise (over out, under in, over in, under out).
    auto turn = [&](int end) {
        static const int right[4] = {2, 3, 1, 0};   // next end counterclockwise
        static const int left[4] = {3, 2, 0, 1};
        const int x = end / 4, e = end % 4;
        return 4 * x + (d.signs[x] > 0 ? right[e] : left[e]);
    };
    std::vector<char> used(other_end.size(), 0);
    int faces = 0;
    for (size_t start = 0; start < other_end.size(); ++start) {
        if (used[start]) continue;
        ++faces;
        // Going along the strand and then turning is a one-to-one map of the ends, so each walk
        // closes where it began and traces one face. A right-handed kink with one crossing gives
        // the faces {0}, {1} and {2, 3}.
        for (int end = static_cast<int>(start); !used[end]; end = turn(other_end[end])) used[end] = 1;
    }
    // A connected diagram has n vertices and 2n edges, so n - 2n + faces = 2 on the sphere; three
    // crossings need five faces.
    return faces == n + 2;
}

// Over and under stay as they are: this is the reflection of the drawing in a line of its plane,
// which reverses every sign and so negates the writhe.
LinkDiagram mirrored(const LinkDiagram& d) {
    LinkDiagram m = d;
    for (int& s : m.signs) s = -s;
    return m;
}

int diagram_writhe(const LinkDiagram& d) { return std::accumulate(d.signs.begin(), d.signs.end(), 0); }

int seifert_circle_count(const LinkDiagram& d) {
    // Passages are numbered along the components; the oriented smoothing
    // leaves each crossing along the other strand's outgoing passage.
    std::vector<int> start(d.components.size() + 1, 0);
    // Components of 2 and 4 passages give starts 0, 2, 6; the last entry is the total and also
    // closes the range of the last component.
    for (size_t c = 0; c < d.components.size(); ++c)
        start[c + 1] = start[c] + static_cast<int>(d.components[c].size());
    const int total = start.back();
    std::vector<int> component_of(total), over_at(d.crossing_count(), -1), under_at(d.crossing_count(), -1);
    for (size_t c = 0; c < d.components.size(); ++c)
        for (size_t i = 0; i < d.components[c].size(); ++i) {
            const int at = start[c] + static_cast<int>(i);
            component_of[at] = static_cast<int>(c);
            const DiagramPassage& p = d.components[c][i];
            (p.over ? over_at : under_at)[p.crossing] = at;
        }
    auto next_along = [&](int at) {
        const int c = component_of[at];
        // Past the last passage the walk returns to the start of the same component, not on to the
        // next one.
        return at + 1 < start[c + 1] ? at + 1 : start[c];
    };
    auto passage = [&](int at) {
        const int c = component_of[at];
        return d.components[c][at - start[c]];
    };
    int circles = 0;
    std::vector<char> used(total, 0);
    for (int s = 0; s < total; ++s) {
        if (used[s]) continue;
        ++circles;
        // Leaving passage `at`, the circle arrives at the next passage and
        // goes on from the other passage of that crossing.
        for (int at = s; !used[at];) {
            // For one crossing passed over at 0 and under at 1, leaving 0 arrives at 1 and
            // switches back to 0, and leaving 1 likewise returns to 1: two circles.
            used[at] = 1;
            const DiagramPassage arrived = passage(next_along(at));
            at = arrived.over ? under_at[arrived.crossing] : over_at[arrived.crossing];
        }
    }
    // A component without crossings has no passage to start from, yet it is a circle by itself.
    for (const auto& component : d.components)
        if (component.empty()) ++circles;
    return circles;
}
