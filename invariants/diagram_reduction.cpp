#include "invariants/diagram_reduction.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <initializer_list>
#include <vector>

namespace {

// Each passage is a node: 2x is crossing x's over passage, 2x + 1 its
// under passage.
int crossing_of(int node) { return node >> 1; }
bool is_over(int node) { return (node & 1) == 0; }
int other_passage(int node) { return node ^ 1; }
int node_of(const DiagramPassage& p) { return 2 * p.crossing + (p.over ? 0 : 1); }

// The diagram while it is reduced: the passages of every component in a
// ring, which moves cut and reorder in constant time.
struct Rings {
    std::vector<int> next, prev;   // along the component, per node
    std::vector<int> signs;        // per crossing
    std::vector<char> alive;       // per crossing
    std::vector<int> pending;      // crossings to look at for kinks and bigons
};

bool is_kink(const Rings& r, int x) { return r.next[2 * x] == 2 * x + 1 || r.next[2 * x + 1] == 2 * x; }

// The crossing that forms a bigon with x, or -1: one strand passes both
// over (or both under) in a row, and the other strand passes the two in a
// row too, in either direction. In a planar diagram two such crossings
// have opposite signs; the sign test keeps anything else out.
int bigon_partner(const Rings& r, int x) {
    for (int a : {2 * x, 2 * x + 1})
        for (int b : {r.next[a], r.prev[a]}) {
            const int y = crossing_of(b);
            if (y == x || is_over(a) != is_over(b) || r.signs[x] == r.signs[y]) continue;
            const int a2 = other_passage(a), b2 = other_passage(b);
            if (r.next[a2] == b2 || r.prev[a2] == b2) return y;
        }
    return -1;
}

void unlink(Rings& r, int node) {
    const int after = r.next[node], before = r.prev[node];
    if (after == node) return;   // the component's last passage
    r.next[before] = after;
    r.prev[after] = before;
}

// Takes the crossings out of their rings; the crossings next to them along
// the components may now form kinks or bigons.
void remove_crossings(Rings& r, std::initializer_list<int> crossings) {
    std::array<int, 8> near{};
    size_t count = 0;
    for (int x : crossings)
        for (int node : {2 * x, 2 * x + 1}) {
            near[count++] = r.next[node];
            near[count++] = r.prev[node];
        }
    for (int x : crossings) {
        r.alive[x] = 0;
        unlink(r, 2 * x);
        unlink(r, 2 * x + 1);
    }
    for (size_t k = 0; k < count; ++k)
        if (r.alive[crossing_of(near[k])]) r.pending.push_back(crossing_of(near[k]));
}

void remove_kinks_and_bigons(Rings& r) {
    while (!r.pending.empty()) {
        const int x = r.pending.back();
        r.pending.pop_back();
        if (!r.alive[x]) continue;
        if (is_kink(r, x)) {
            remove_crossings(r, {x});
        } else if (const int y = bigon_partner(r, x); y >= 0) {
            remove_crossings(r, {x, y});
        }
    }
}

// next[tail] == head; afterwards the component passes head, then tail. In
// a ring of two passages the order stays what it was.
void swap_in_ring(Rings& r, int tail, int head) {
    const int before = r.prev[tail], after = r.next[head];
    if (after == tail) return;
    r.next[before] = head;
    r.prev[head] = before;
    r.next[head] = tail;
    r.prev[tail] = head;
    r.next[tail] = after;
    r.prev[after] = tail;
}

// A triangle face by its three edges, each from a passage to the next
// along its component, and the ends its walk leaves by.
struct Triangle {
    std::array<int, 3> tail, head, ends;
};

// Every crossing has four ends: 0 over in, 1 over out, 2 under in, 3 under
// out. A face is walked by leaving along an edge, arriving at the far end
// and turning to the next end counterclockwise there.
int end_node(int end) { return 2 * (end / 4) + (end % 4 < 2 ? 0 : 1); }
int out_end(int node) { return 4 * crossing_of(node) + (is_over(node) ? 1 : 3); }
int in_end(int node) { return 4 * crossing_of(node) + (is_over(node) ? 0 : 2); }

int far_end(const Rings& r, int end) {
    const int node = end_node(end);
    return end % 2 == 1 ? in_end(r.next[node]) : out_end(r.prev[node]);
}

int turn(const Rings& r, int end) {
    static const int right[4] = {2, 3, 1, 0};   // right-handed: over out, under out, over in, under in
    static const int left[4] = {3, 2, 0, 1};
    const int x = end / 4, e = end % 4;
    return 4 * x + (r.signs[x] > 0 ? right[e] : left[e]);
}

// The face left by `end`, when it is a triangle round three crossings that
// is not cyclic: a triangle whose every strand passes over at one corner
// and under at the other is no third move.
bool slidable_triangle(const Rings& r, int end, Triangle& t) {
    std::array<int, 3>& ends = t.ends;
    ends[0] = end;
    for (int k = 1; k < 3; ++k) ends[k] = turn(r, far_end(r, ends[k - 1]));
    if (turn(r, far_end(r, ends[2])) != end) return false;
    const int a = ends[0] / 4, b = ends[1] / 4, c = ends[2] / 4;
    if (a == b || b == c || a == c) return false;
    bool sliding = false;
    for (int k = 0; k < 3; ++k) {
        // The edge left by an end runs from the passage whose out end it is.
        t.tail[k] = end_node(ends[k] % 2 == 1 ? ends[k] : far_end(r, ends[k]));
        t.head[k] = r.next[t.tail[k]];
        sliding = sliding || is_over(t.tail[k]) == is_over(t.head[k]);
    }
    return sliding;
}

// The slidable triangles of the diagram as it stands, each once (walked
// from the least of the ends it leaves by).
std::vector<Triangle> slidable_triangles(const Rings& r) {
    std::vector<Triangle> found;
    for (int end = 0; end < 4 * static_cast<int>(r.signs.size()); ++end) {
        Triangle t;
        if (r.alive[end / 4] && slidable_triangle(r, end, t) && end < t.ends[1] && end < t.ends[2])
            found.push_back(t);
    }
    return found;
}

bool still_a_face(const Rings& r, const Triangle& t) {
    for (int k = 0; k < 3; ++k)
        if (!r.alive[crossing_of(t.tail[k])] || r.next[t.tail[k]] != t.head[k]) return false;
    return true;
}

void slide(Rings& r, const Triangle& t) {
    for (int k = 0; k < 3; ++k) swap_in_ring(r, t.tail[k], t.head[k]);
}

void slide_back(Rings& r, const Triangle& t) {
    for (int k = 2; k >= 0; --k) swap_in_ring(r, t.head[k], t.tail[k]);
}

// The crossings whose neighbourhood a slide changed: its corners and the
// crossings next to them along the components.
std::array<int, 18> around(const Rings& r, const Triangle& t) {
    std::array<int, 18> near{};
    size_t count = 0;
    for (int k = 0; k < 3; ++k)
        for (int node : {t.tail[k], t.head[k]}) {
            near[count++] = crossing_of(node);
            near[count++] = crossing_of(r.next[node]);
            near[count++] = crossing_of(r.prev[node]);
        }
    return near;
}

// After a slide: when a kink or a bigon can go now, they go, with all that
// follows; true then.
bool remove_what_a_slide_opened(Rings& r, const Triangle& t) {
    const std::array<int, 18> near = around(r, t);
    bool opens = false;
    for (int x : near) opens = opens || is_kink(r, x) || bigon_partner(r, x) >= 0;
    if (!opens) return false;
    r.pending.assign(near.begin(), near.end());
    remove_kinks_and_bigons(r);
    return true;
}

// One round of slides over the triangle faces found at its start, each
// kept only when it lets crossings go; true when some did.
bool slide_round(Rings& r) {
    bool removed = false;
    for (const Triangle& t : slidable_triangles(r)) {
        if (!still_a_face(r, t)) continue;
        slide(r, t);
        if (remove_what_a_slide_opened(r, t)) removed = true;
        else slide_back(r, t);
    }
    return removed;
}

std::array<int, 3> corners(const Triangle& t) {
    std::array<int, 3> c = {t.ends[0] / 4, t.ends[1] / 4, t.ends[2] / 4};
    std::sort(c.begin(), c.end());
    return c;
}

// The slidable triangles that share a corner with t, just slid (every face
// at a crossing is left by one of its four ends), but for the one the
// slide made of t's own corners: sliding that undoes the slide.
void triangles_near(const Rings& r, const Triangle& t, std::vector<Triangle>& found) {
    found.clear();
    const std::array<int, 3> own = corners(t);
    for (int x : own)
        for (int end = 4 * x; end < 4 * x + 4; ++end) {
            Triangle u;
            if (slidable_triangle(r, end, u) && corners(u) != own) found.push_back(u);
        }
}

// Where a triangle met one by one leads nowhere, a short walk of slides
// may: from a random slidable triangle, up to kWalkLength slides, each on
// a random triangle that shares a corner with the one before, until a kink
// or a bigon can go. A walk that opens nothing is undone. Walks go on
// until kPatience of them in a row (and at least one per crossing) open
// nothing, or kWalkBudget slides per crossing are spent. The generator is
// seeded alike for every diagram, so a diagram is always reduced alike.
constexpr int kWalkLength = 8;
constexpr int kPatience = 40;
constexpr int kWalkBudget = 40;

struct Walker {
    uint64_t state = 0x9e3779b97f4a7c15ull;
    size_t below(size_t n) {
        state ^= state << 13;
        state ^= state >> 7;
        state ^= state << 17;
        return static_cast<size_t>(state % n);
    }
};

void random_walks(Rings& r) {
    const int crossings = static_cast<int>(r.signs.size());
    Walker walker;
    long budget = kWalkBudget * static_cast<long>(crossings);
    const int patience = std::max(kPatience, crossings);
    // The triangles to start from, found again after every walk that
    // removed crossings; one that a walk since has changed is passed over.
    std::vector<Triangle> starts = slidable_triangles(r), walked, choice;
    for (int idle = 0; idle < patience && budget > 0 && !starts.empty();) {
        Triangle t = starts[walker.below(starts.size())];
        if (!still_a_face(r, t)) {
            --budget;
            continue;
        }
        bool opened = false;
        walked.clear();
        while (budget-- > 0) {
            slide(r, t);
            walked.push_back(t);
            if (remove_what_a_slide_opened(r, t)) {
                opened = true;
                break;
            }
            if (static_cast<int>(walked.size()) == kWalkLength) break;
            triangles_near(r, t, choice);
            if (choice.empty()) break;
            t = choice[walker.below(choice.size())];
        }
        if (opened) {
            idle = 0;
            while (slide_round(r)) {
            }
            starts = slidable_triangles(r);
            continue;
        }
        for (size_t k = walked.size(); k-- > 0;) slide_back(r, walked[k]);
        ++idle;
    }
}

}  // namespace

LinkDiagram reduced_diagram(const LinkDiagram& d) {
    const int crossings = d.crossing_count();
    std::vector<int> overs(crossings, 0), unders(crossings, 0);
    for (const auto& component : d.components)
        for (const DiagramPassage& p : component) {
            if (p.crossing < 0 || p.crossing >= crossings) return d;
            ++(p.over ? overs : unders)[p.crossing];
        }
    for (int x = 0; x < crossings; ++x)
        if (overs[x] != 1 || unders[x] != 1 || (d.signs[x] != 1 && d.signs[x] != -1)) return d;

    Rings r;
    r.next.assign(2 * static_cast<size_t>(crossings), -1);
    r.prev.assign(2 * static_cast<size_t>(crossings), -1);
    r.signs = d.signs;
    r.alive.assign(crossings, 1);
    for (const auto& component : d.components) {
        const size_t m = component.size();
        for (size_t k = 0; k < m; ++k) {
            const int node = node_of(component[k]), after = node_of(component[(k + 1) % m]);
            r.next[node] = after;
            r.prev[after] = node;
        }
    }
    for (int x = crossings - 1; x >= 0; --x) r.pending.push_back(x);
    remove_kinks_and_bigons(r);
    while (slide_round(r)) {
    }
    random_walks(r);

    LinkDiagram out;
    std::vector<int> renumbered(crossings, -1);
    for (int x = 0; x < crossings; ++x)
        if (r.alive[x]) {
            renumbered[x] = out.crossing_count();
            out.signs.push_back(d.signs[x]);
        }
    out.components.resize(d.components.size());
    for (size_t c = 0; c < d.components.size(); ++c) {
        int start = -1;
        for (const DiagramPassage& p : d.components[c])
            if (r.alive[p.crossing]) {
                start = node_of(p);
                break;
            }
        if (start < 0) continue;
        int node = start;
        do {
            out.components[c].push_back({renumbered[crossing_of(node)], is_over(node)});
            node = r.next[node];
        } while (node != start);
    }
    return out;
}
