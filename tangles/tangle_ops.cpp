// The constructions and operations of the tangle calculator: elementary and
// integer tangles, twists, rotations, mirrors, the reflection, depth flips,
// sum and product, the numerator closure, duplication and the octahedron
// arrangement of six tangles.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <initializer_list>
#include <vector>

#include "core/messages.h"
#include "tangles/tangle.h"

namespace {

// No integer tangle larger than this is built: each half twist costs six
// beads, and a larger one could never be copied to the arena anyway.
constexpr int64_t kMaxTangleBeads = 1000000;

TangleBead* add_at(Tangle* t, double x, double y, double z = 0) {
    TangleBead* b = tangle_add_bead(t);
    b->position[0] = x;
    b->position[1] = y;
    b->position[2] = z;
    return b;
}

// Links the beads one after the other, starting from `from`.
void chain(TangleBead* from, std::initializer_list<TangleBead*> beads) {
    for (TangleBead* b : beads) {
        tangle_link_beads(from, b);
        from = b;
    }
}

double x_of(const TangleBead* b) { return b->position[0]; }
double y_of(const TangleBead* b) { return b->position[1]; }

// Takes a record out of the stack wherever it is, without freeing it.
void unlink_from_stack(Tangle* t) {
    TangleStack& s = tangles.stack;
    Tangle* above = nullptr;
    for (Tangle* p = s.top; p && p != t; p = p->next) above = p;
    if (above)
        above->next = t->next;
    else if (s.top == t)
        s.top = t->next;
    else
        return;   // not on the stack
    if (s.bottom == t) s.bottom = above;
    --s.count;
    t->next = nullptr;
}

int end_slot(const Tangle* t, const TangleBead* b) {
    for (int k = 0; k < 4; ++k)
        if (t->ends[k] == b) return k;
    return -1;
}

// How the segment pq passes the strands of a tangle, seen from above (+z):
// the strands it crosses over and under, and whether it meets one (at a
// crossing of the same height, or touching it in the plane).
struct Passing {
    int over = 0, under = 0;
    bool meets = false;
};

void add_passing(const Tangle* t, const double* p, const double* q, const TangleBead* p_bead,
                 const TangleBead* q_bead, double tol, Passing* out) {
    const auto side = [](const double* a, const double* b, const double* c) {
        return (b[0] - a[0]) * (c[1] - a[1]) - (b[1] - a[1]) * (c[0] - a[0]);
    };
    // The place along ab nearest to c in the plane, and the distance there.
    const auto nearest = [](const double* c, const double* a, const double* b, double* f) {
        const double dx = b[0] - a[0], dy = b[1] - a[1], l2 = dx * dx + dy * dy;
        *f = std::clamp(l2 > 0 ? ((c[0] - a[0]) * dx + (c[1] - a[1]) * dy) / l2 : 0.0, 0.0, 1.0);
        return std::hypot(c[0] - a[0] - *f * dx, c[1] - a[1] - *f * dy);
    };
    const auto height = [](const double* a, const double* b, double f) { return a[2] + f * (b[2] - a[2]); };
    for (const TangleBead* b = t->head; b; b = b->next)
        for (const TangleBead* n : {b->a, b->b}) {
            if (!n || n < b) continue;   // each link once
            // The strands of the link's own end beads start where it does.
            if (b == p_bead || b == q_bead || n == p_bead || n == q_bead) continue;
            const double* u = b->position;
            const double* v = n->position;
            const double d1 = side(u, v, p), d2 = side(u, v, q), d3 = side(p, q, u), d4 = side(p, q, v);
            double across, along;   // the places of the crossing along pq and uv
            const bool apart_pq = (d1 > 0 && d2 < 0) || (d1 < 0 && d2 > 0);
            const bool apart_uv = (d3 > 0 && d4 < 0) || (d3 < 0 && d4 > 0);
            if (apart_pq && apart_uv) {
                across = d1 / (d1 - d2);
                along = d3 / (d3 - d4);
            } else {
                // Through a bead or along a strand in the plane: the
                // nearest pair of an end and the other segment stands for
                // the crossing.
                double f, best;
                best = nearest(p, u, v, &f), across = 0, along = f;
                if (const double d = nearest(q, u, v, &f); d < best) best = d, across = 1, along = f;
                if (const double d = nearest(u, p, q, &f); d < best) best = d, across = f, along = 0;
                if (const double d = nearest(v, p, q, &f); d < best) best = d, across = f, along = 1;
                if (best >= tol) continue;
            }
            const double dz = height(p, q, across) - height(u, v, along);
            if (std::fabs(dz) < tol)
                out->meets = true;
            else if (dz > 0)
                ++out->over;
            else
                ++out->under;
        }
}

}  // namespace

Tangle* tangle_new_elementary(int kind) {
    if (kind < 0 || kind > 4) kind = 0;
    const double s = tangles.spacing;
    Tangle* t = tangle_new();
    TangleBead* nw = add_at(t, 0, 3 * s);
    TangleBead* ne = add_at(t, 3 * s, 3 * s);
    TangleBead* se = add_at(t, 3 * s, 0);
    TangleBead* sw = add_at(t, 0, 0);
    TangleBead* p2 = add_at(t, 2 * s, 2 * s);
    TangleBead* p3 = add_at(t, 2 * s, s);
    TangleBead* p4 = add_at(t, s, s);
    TangleBead* p1 = add_at(t, s, 2 * s);
    if (kind == 3) {   // straight strands along the top and bottom edges
        p1->position[1] = 3 * s;
        p2->position[1] = 3 * s;
        p3->position[1] = 0;
        p4->position[1] = 0;
    }
    t->ends[kNW] = nw;
    t->ends[kNE] = ne;
    t->ends[kSE] = se;
    t->ends[kSW] = sw;
    tangle_link_beads(nw, p1);
    tangle_link_beads(se, p3);
    tangle_link_beads(p4, sw);
    tangle_link_beads(ne, p2);
    switch (kind) {
        case 0:
        case 3:
            tangle_link_beads(p2, p1);
            tangle_link_beads(p3, p4);
            break;
        case 1:
        case 4:
            tangle_link_beads(p3, p1);
            tangle_link_beads(p2, p4);
            break;
        default:
            tangle_link_beads(p2, p3);
            tangle_link_beads(p4, p1);
            break;
    }
    if (kind == 1) p1->position[2] = p3->position[2] = tangles.lowered;
    return t;
}

Tangle* tangle_new_from_symbol(char symbol, int kind) {
    Tangle* t = tangle_new_elementary(kind);
    if (kind == 1) {
        int twists = 0;
        if (symbol >= '2' && symbol <= '9') twists = symbol - '1';
        if (symbol >= 'A' && symbol <= 'L') twists = 9 + (symbol - 'A');
        for (int k = 0; k < twists; ++k) tangle_add_horizontal_twist(t);
    }
    if (tangles.convention == kTangleBiology) tangle_depth_mirror(t);
    return t;
}

Tangle* tangle_new_integer(int n) {
    if (n == 0) return tangle_new_from_symbol('0', 0);
    const int64_t twists = std::llabs(static_cast<int64_t>(n));
    if (8 + 6 * (twists - 1) > kMaxTangleBeads) {
        complain_printf("!integer tangle of %lld half twists is too large", static_cast<long long>(twists));
        return nullptr;
    }
    Tangle* t = tangle_new_elementary(1);
    for (int64_t k = 1; k < twists; ++k) tangle_add_horizontal_twist(t);
    const bool math = tangles.convention != kTangleBiology;
    if ((n < 0 && math) || (n > 0 && !math)) tangle_depth_mirror(t);
    return t;
}

void tangle_add_horizontal_twist(Tangle* t) {
    const double s = tangles.spacing, zl = tangles.lowered;
    const double X = std::max(x_of(t->ends[kNE]), x_of(t->ends[kSE]));
    TangleBead* q1 = add_at(t, X + 3 * s, 3 * s);
    TangleBead* q2 = add_at(t, X + 3 * s, 0);
    TangleBead* q3 = add_at(t, X + 2 * s, 2 * s);
    TangleBead* q4 = add_at(t, X + 2 * s, s, zl);
    TangleBead* q5 = add_at(t, X + s, s);
    TangleBead* q6 = add_at(t, X + s, 2 * s, zl);
    chain(t->ends[kNE], {q6, q4, q2});
    chain(t->ends[kSE], {q5, q3, q1});
    t->ends[kNE] = q1;
    t->ends[kSE] = q2;
}

void tangle_add_vertical_twist(char sign, Tangle* t) {
    const double s = tangles.spacing, zl = tangles.lowered;
    const TangleBead* sw = t->ends[kSW];
    const TangleBead* se = t->ends[kSE];
    const double x0 = 0.667 * x_of(sw) + 0.333 * x_of(se);
    const double yb = std::min(y_of(se), y_of(sw));
    TangleBead* v1 = add_at(t, x0, yb - s);
    TangleBead* v2 = add_at(t, x0 + s, yb - s);
    TangleBead* v3 = add_at(t, x0, yb - 2 * s);
    TangleBead* v4 = add_at(t, x0 + s, yb - 2 * s);
    TangleBead* v5 = add_at(t, x0 - s, yb - 3 * s);
    TangleBead* v6 = add_at(t, x0 + 2 * s, yb - 3 * s);
    chain(t->ends[kSW], {v1, v4, v6});
    chain(t->ends[kSE], {v2, v3, v5});
    t->ends[kSE] = v6;
    t->ends[kSW] = v5;
    if (sign == '+')
        v1->position[2] = v4->position[2] = zl;
    else
        v2->position[2] = v3->position[2] = zl;
    t->prepared = 0;
}

void tangle_rotate_or_mirror(char op) {
    Tangle* t = tangles.stack.top;
    if (!t) return;
    if (op == 'r') return tangle_reflect(t);
    // new (NW, NE, SE, SW) as old slots
    static const int kQuarter[4] = {kNE, kSE, kSW, kNW};
    static const int kMirrorX[4] = {kNE, kNW, kSW, kSE};
    static const int kMirrorY[4] = {kSW, kSE, kNE, kNW};
    const int* order = op == '@' ? kQuarter : op == 'x' ? kMirrorX : op == 'y' ? kMirrorY : nullptr;
    if (!order) return;
    for (TangleBead* b = t->head; b; b = b->next) {
        const double x = b->position[0], y = b->position[1];
        if (op == '@') {
            b->position[0] = -y;
            b->position[1] = x;
        } else if (op == 'x') {
            b->position[0] = -x;
        } else {
            b->position[1] = -y;
        }
    }
    TangleBead* old[4];
    std::copy(t->ends, t->ends + 4, old);
    for (int k = 0; k < 4; ++k) t->ends[k] = old[order[k]];
    t->prepared = 0;
}

void tangle_reflect(Tangle* t) {
    const double s = tangles.spacing;
    for (TangleBead* b = t->head; b; b = b->next) {
        const double x = b->position[0], y = b->position[1];
        b->position[0] = -y;
        b->position[1] = -x;
    }
    double lo[3], hi[3];
    tangle_center(t, lo, hi);
    std::swap(t->ends[kNE], t->ends[kSW]);
    TangleBead* e1 = add_at(t, hi[0] + s, y_of(t->ends[kNE]));
    TangleBead* e2 = add_at(t, hi[0] + s, y_of(t->ends[kSE]));
    tangle_link_beads(e1, t->ends[kNE]);
    tangle_link_beads(e2, t->ends[kSE]);
    t->ends[kNE] = e1;
    t->ends[kSE] = e2;
    t->prepared = 0;
}

void tangle_depth_flip(Tangle* t) {
    const double zl = tangles.lowered, d = tangles.depth_flip_offset;
    for (TangleBead* b = t->head; b; b = b->next) b->position[2] = zl - b->position[2] - d;
}

void tangle_depth_mirror(Tangle* t) {
    tangles.depth_flip_offset = tangles.lowered;
    tangle_depth_flip(t);
}

// Links L's end `from` to R's end `to` after R has been set s to the right
// of L. An end that lies inside the other tangle's reach (R's south-west
// end on its bottom edge, say) makes the straight link cut across strands:
// where it meets one, or weaves over some and under others, it adds
// crossings the fractions know nothing of. Such a link goes round instead:
// out of L through the gap between the tangles or over (under) it, along
// a channel s above (below) both boxes, and into R the same way, upper
// for the north link, lower for the south one, so the two never meet. A
// way round that would meet a strand too is not taken.
void join_clear(Tangle* left, Tangle* right, TangleBead* from, TangleBead* to, bool upper, const double* lmin,
                const double* lmax, const double* rmin, const double* rmax) {
    const double s = tangles.spacing, tol = 1e-6 * s;
    const double* p = from->position;
    const double* q = to->position;
    // A piece of the link may touch the strands of the end it starts or
    // stops at, and no others.
    const auto passing = [&](const double* a, const double* b, const TangleBead* at_a, const TangleBead* at_b) {
        Passing out;
        add_passing(left, a, b, at_a, at_b, tol, &out);
        add_passing(right, a, b, at_a, at_b, tol, &out);
        return out;
    };
    const auto clear = [&](const double* a, const double* b, const TangleBead* at_a, const TangleBead* at_b) {
        const Passing out = passing(a, b, at_a, at_b);
        return !out.meets && out.over == 0 && out.under == 0;
    };
    // A straight link that only passes over strands, or only under them,
    // can be lifted (lowered) clear of everything and swung round to where
    // the way round goes: it is already the sum.
    const Passing straight = passing(p, q, from, to);
    if (!straight.meets && (straight.over == 0 || straight.under == 0)) {
        tangle_link_beads(from, to);
        return;
    }
    const double gap_x = lmax[0] + s / 2;
    const double channel_y = upper ? std::max(lmax[1], rmax[1]) + s : std::min(lmin[1], rmin[1]) - s;
    const auto on_channel_side = [&](const double* at, const double* lo, const double* hi) {
        return upper ? at[1] >= hi[1] - tol : at[1] <= lo[1] + tol;
    };
    // Out of L into the gap from its right edge, else straight to the
    // channel from its top (bottom) edge; into R the same way from the gap
    // or from the channel.
    const bool from_gap = p[0] >= lmax[0] - tol, to_gap = q[0] <= rmin[0] + tol;
    if ((!from_gap && !on_channel_side(p, lmin, lmax)) || (!to_gap && !on_channel_side(q, rmin, rmax))) {
        tangle_link_beads(from, to);
        return;
    }
    std::vector<std::array<double, 3>> path = {{p[0], p[1], p[2]}};
    path.push_back(from_gap ? std::array<double, 3>{gap_x, p[1], 0} : std::array<double, 3>{p[0], channel_y, 0});
    if (from_gap != to_gap) path.push_back({gap_x, channel_y, 0});
    path.push_back(to_gap ? std::array<double, 3>{gap_x, q[1], 0} : std::array<double, 3>{q[0], channel_y, 0});
    path.push_back({q[0], q[1], q[2]});
    for (size_t k = 0; k + 1 < path.size(); ++k)
        if (!clear(path[k].data(), path[k + 1].data(), k == 0 ? from : nullptr,
                   k + 2 == path.size() ? to : nullptr)) {
            tangle_link_beads(from, to);
            return;
        }
    TangleBead* last = from;
    for (size_t k = 1; k + 1 < path.size(); ++k) {
        TangleBead* b = add_at(left, path[k][0], path[k][1]);
        tangle_link_beads(last, b);
        last = b;
    }
    tangle_link_beads(last, to);
}

void tangle_sum(Tangle* right, Tangle* left) {
    const double s = tangles.spacing;
    double lmin[3], lmax[3], rmin[3], rmax[3];
    tangle_center(left, lmin, lmax);
    const double left_height = lmax[1] - lmin[1];
    const double xr = lmax[0] + s;
    tangle_center(right, rmin, rmax);
    const double right_height = rmax[1] - rmin[1];
    tangle_translate(right, xr - rmin[0], 0);
    const double shift = xr - rmin[0];
    rmin[0] += shift;
    rmax[0] += shift;
    join_clear(left, right, left->ends[kNE], right->ends[kNW], true, lmin, lmax, rmin, rmax);
    join_clear(left, right, left->ends[kSE], right->ends[kSW], false, lmin, lmax, rmin, rmax);
    left->ends[kNE] = right->ends[kNE];
    left->ends[kSE] = right->ends[kSE];
    if (right->head) {
        if (left->tail)
            left->tail->next = right->head;
        else
            left->head = right->head;
        left->tail = right->tail;
    }
    right->head = right->tail = nullptr;
    unlink_from_stack(right);
    delete right;
    left->prepared = 0;
    if (!tangles.padding) return;

    double lo[3], hi[3];
    tangle_center(left, lo, hi);
    const double height = hi[1] - lo[1];
    const bool pad_right = height - right_height > 0.1 * s;
    const bool pad_left = height - left_height > 0.1 * s;
    if (pad_right) {
        TangleBead* ne = add_at(left, hi[0] + s, hi[1]);
        TangleBead* se = add_at(left, hi[0] + s, lo[1]);
        tangle_link_beads(ne, left->ends[kNE]);
        tangle_link_beads(se, left->ends[kSE]);
        left->ends[kNE] = ne;
        left->ends[kSE] = se;
    }
    if (pad_left) {
        TangleBead* nw = add_at(left, lo[0] - s, hi[1]);
        TangleBead* sw = add_at(left, lo[0] - s, lo[1]);
        tangle_link_beads(nw, left->ends[kNW]);
        tangle_link_beads(sw, left->ends[kSW]);
        left->ends[kNW] = nw;
        left->ends[kSW] = sw;
    }
    if (pad_left && pad_right) {
        puts("padded left and right");
        fflush(stdout);
    }
}

void tangle_product(Tangle* right, Tangle* left) {
    tangle_reflect(left);
    tangle_sum(right, left);
}

void tangle_binary_op(char op, Tangle* top, Tangle* second) {
    if (!top || !second) {
        complain("Null pointer in tangle binary operation.");
        return;
    }
    if (op == '#') {
        tangle_sum(top, second);
    } else if (op == '*') {
        tangle_product(top, second);
    } else if (op == '&') {
        // The vertical sum, as the string "@e@e#@@@": both turned a quarter,
        // added side by side, and the sum turned back.
        TangleStack& s = tangles.stack;
        tangle_rotate_or_mirror('@');
        tangle_stack_swap();
        tangle_rotate_or_mirror('@');
        tangle_stack_swap();
        tangle_sum(s.top, s.top->next);
        for (int k = 0; k < 3; ++k) tangle_rotate_or_mirror('@');
    }
}

void tangle_numerator_closure(Tangle* t) {
    if (!t) {
        complain("No tangles on tangle stack.\n");
        return;
    }
    if (t->free_ends != 4) {
        complainf_int("!Tangle has %d free ends, expecting 4.", static_cast<int>(t->free_ends));
        return;
    }
    t->free_ends = 0;
    const double o = tangles.closure_offset, h = tangles.closure_height;
    TangleBead* nw = t->ends[kNW];
    TangleBead* ne = t->ends[kNE];
    TangleBead* se = t->ends[kSE];
    TangleBead* sw = t->ends[kSW];
    TangleBead* c1 = add_at(t, x_of(nw), y_of(nw) + o, h);
    TangleBead* c2 = add_at(t, x_of(ne), y_of(ne) + o, h);
    TangleBead* c3 = add_at(t, x_of(se), y_of(se) - o, h);
    TangleBead* c4 = add_at(t, x_of(sw), y_of(sw) - o, h);
    chain(nw, {c1, c2, ne});
    chain(sw, {c4, c3, se});
}

namespace {

// Walks from `current` (reached from `previous`) and appends a copy of
// each bead to the copy tangle, linked to the copy before it (starting at
// tail_copy), until a bead that `stop` accepts; that bead, with tail_copy
// left at the last copy, or null after "!Null bead." when the walk runs out
// of neighbours (or round a loop that never stops) first.
template <class Stop>
TangleBead* copy_walk(Tangle* copy, TangleBead* previous, TangleBead* current,
                      TangleBead*& tail_copy, int limit, Stop stop) {
    for (int steps = 0; current && !stop(current); ++steps) {
        if (steps > limit) {
            current = nullptr;
            break;
        }
        TangleBead* c = add_at(copy, current->position[0], current->position[1], current->position[2]);
        tangle_link_beads(tail_copy, c);
        tail_copy = c;
        current->mark = 0;
        TangleBead* next = bead_other_neighbour(current, previous);
        previous = current;
        current = next;
    }
    if (!current) complain("!Null bead.");
    return current;
}

}  // namespace

Tangle* tangle_duplicate() {
    Tangle* original = tangles.stack.top;
    if (!original) {
        complain("!No tangle to duplicate.");
        return nullptr;
    }
    const int beads = tangle_mark_beads(original);
    Tangle* copy = tangle_new();
    for (int k = 0; k < 4; ++k) {
        TangleBead* e = original->ends[k];
        if (!e) {
            complain("!Null bead.");
            continue;
        }
        copy->ends[k] = add_at(copy, e->position[0], e->position[1], e->position[2]);
        e->mark = 0;
    }
    const auto is_end = [&](const TangleBead* b) { return end_slot(original, b) >= 0; };
    // The strand from end slot k to another end; the slot it reaches, or -1.
    const auto strand = [&](int k) {
        TangleBead* start = original->ends[k];
        if (!start || !copy->ends[k]) return -1;
        TangleBead* tail_copy = copy->ends[k];
        TangleBead* reached = copy_walk(copy, start, start->a, tail_copy, beads, is_end);
        if (!reached) return -1;
        const int slot = end_slot(original, reached);
        tangle_link_beads(tail_copy, copy->ends[slot]);
        return slot;
    };
    const int first_end = strand(kNW);
    bool failed = first_end < 0 || strand(first_end == kNE ? kSE : kNE) < 0;
    // What is still marked lies on closed loops.
    while (!failed) {
        TangleBead* start = tangle_first_marked_bead(original);
        if (!start) break;
        TangleBead* first_copy = add_at(copy, start->position[0], start->position[1], start->position[2]);
        start->mark = 0;
        TangleBead* tail_copy = first_copy;
        const auto back_at_start = [start](const TangleBead* b) { return b == start; };
        if (!copy_walk(copy, start, start->a, tail_copy, beads, back_at_start)) {
            failed = true;
            break;
        }
        tangle_link_beads(tail_copy, first_copy);
    }
    if (failed) {
        // The partial copy goes again: the stack is as it was.
        for (TangleBead* b = original->head; b; b = b->next) b->mark = 0;
        tangle_pop();
        return nullptr;
    }
    return copy;
}

void tangle_octahedron_arrangement() {
    Tangle* t[6];
    Tangle* p = tangles.stack.top;
    for (int i = 0; i < 6; ++i, p = p ? p->next : nullptr) {
        if (!p) {
            complain("This can't happen!!");
            return;
        }
        t[i] = p;
    }
    message_out("Centering tangles ... ");
    for (Tangle* ti : t) {
        double lo[3], hi[3];
        tangle_center(ti, lo, hi);
    }
    message_out("Done.\n");
    message_out("Rotating beads ... ");
    const double c = 0.7071067811865476;
    double R = 0;
    for (Tangle* ti : t)
        for (TangleBead* b = ti->head; b; b = b->next) {
            const double x = b->position[0], y = b->position[1];
            b->position[0] = c * (x - y);
            b->position[1] = c * (x + y);
            R = std::max(R, std::hypot(b->position[0], b->position[1]));
        }
    message_out("Done.\n");
    const double r = 1.2 * R;
    message_out("Placing beads ... ");
    static const double kAxes[6][3] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0},
                                       {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
    for (int i = 0; i < 6; ++i)
        for (TangleBead* b = t[i]->head; b; b = b->next) {
            const double q[3] = {b->position[0], b->position[1], b->position[2] + r};
            for (int k = 0; k < 3; ++k) {
                const double* d = kAxes[(i + 2 * k) % 6];
                b->position[k] = q[0] * d[0] + q[1] * d[1] + q[2] * d[2];
            }
        }
    message_out("Done.\n");
    // The twelve edges of the octahedron.
    static const int kEdges[12][4] = {
        {0, kNW, 5, kSW}, {0, kNE, 2, kSE}, {0, kSE, 4, kNE}, {0, kSW, 3, kNW},
        {1, kNW, 4, kSW}, {1, kNE, 3, kSE}, {1, kSE, 5, kNE}, {1, kSW, 2, kNW},
        {2, kNE, 4, kSE}, {2, kSW, 5, kNW}, {3, kNE, 5, kSE}, {3, kSW, 4, kNW},
    };
    for (const auto& e : kEdges) tangle_link_beads(t[e[0]]->ends[e[1]], t[e[2]]->ends[e[3]]);
}
