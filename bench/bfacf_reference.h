// A plain lattice sampler, written move by move as the algorithm reads:
// edge records allocated one by one and linked by pointers, one byte per
// site of the whole box, and the generator stepped with Schrage's
// decomposition. It is the yardstick of the sampler's benchmarks and of
// the test that the program's engine makes the identical walk from the
// same seed. Methods: BFACF, BFACFq, kjc, move0 and pivot.
#pragma once

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

#include "dynamics/bfacf_kernel.h"
#include "dynamics/lattice_knot.h"

namespace reference {

struct Component;

struct Edge {
    Edge* prev = nullptr;
    Edge* next = nullptr;
    int direction = 0;
    int increment[3] = {};
    int start[3] = {};
    int index = 0;
    unsigned char frozen = 0;
    Component* owner = nullptr;
    int new_direction = 0;
};

struct Component {
    int edge_count = 0, minimum_edges = 0, maximum_edges = 0;
    bool open = false;
    Edge* first = nullptr;
    Edge* last = nullptr;
    double p_minus2 = 0, p_zero = 0, p_plus2 = 0;
    double T[5] = {};
};

// Park and Miller's minimal standard generator with Schrage's steps.
struct Schrage {
    int32_t x;
    double uniform() {
        const int32_t hi = x / 127773, lo = x % 127773;
        int32_t t = 16807 * lo - 2836 * hi;
        if (t <= 0) t += 2147483647;
        x = t;
        return x / 2147483647.0;
    }
    int range(int lo, int hi) { return static_cast<int>(lo + (hi - lo) * uniform()); }
};

const int kIncrement[6][3] = {{0, 1, 0}, {1, 0, 0}, {-1, 0, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
const int kOpposite[6] = {3, 2, 1, 0, 5, 4};
const int kPerp4[6][4] = {{2, 4, 1, 5}, {0, 4, 3, 5}, {0, 4, 3, 5}, {2, 4, 1, 5}, {0, 1, 2, 3}, {0, 1, 2, 3}};
const int kQuarter[6][6] = {{0, 5, 4, 3, 1, 2}, {4, 1, 2, 5, 3, 0}, {5, 1, 2, 4, 0, 3},
                            {0, 4, 5, 3, 2, 1}, {2, 0, 3, 1, 4, 5}, {1, 3, 0, 2, 4, 5}};

inline bool perpendicular(int a, int b) { return a != b && kOpposite[a] != b; }

struct Knot {
    int dim = 256;
    int origin[3] = {};
    int edge_count = 0, pool = 0, s = 0;
    bool auto_recentre = true;
    int extent_limit[3] = {};
    std::vector<Edge*> edges;
    std::vector<std::unique_ptr<Edge>> store;
    std::vector<std::unique_ptr<Component>> components;
    std::vector<unsigned char> occupancy;
    int wall_hits[6] = {};
    int moves[3] = {};
    std::vector<double> q;   // rows of eight, as the program's table
    int S = 0;
    int64_t pivots = 0;
    Schrage random{1};

    unsigned char& site(const int p[3]) {
        return occupancy[static_cast<size_t>(p[0] + dim * p[1] + static_cast<int64_t>(dim) * dim * p[2])];
    }

    template <typename Visit>
    void knot_sites(Visit visit) {
        for (auto& c : components) {
            Edge* e = c->first;
            for (int i = 0; i < c->edge_count; ++i, e = e->next) visit(e->start);
            if (c->open) {
                int end[3];
                for (int a = 0; a < 3; ++a) end[a] = c->last->start[a] + c->last->increment[a];
                visit(end);
            }
        }
    }

    bool recentre() {
        int lo[3], hi[3];
        bool first = true;
        for (auto& c : components) {
            Edge* e = c->first;
            for (int i = 0; i < c->edge_count; ++i, e = e->next)
                for (int a = 0; a < 3; ++a) {
                    const int v = e->start[a] - origin[a];
                    if (first || v < lo[a]) lo[a] = v;
                    if (first || v > hi[a]) hi[a] = v;
                    if (a == 2) first = false;
                }
        }
        for (int a = 0; a < 3; ++a)
            if (hi[a] - lo[a] > extent_limit[a]) return false;
        knot_sites([&](int* p) { site(p) = 0; });
        for (auto& c : components) {
            Edge* e = c->first;
            for (int i = 0; i < c->edge_count; ++i, e = e->next)
                for (int a = 0; a < 3; ++a) e->start[a] -= origin[a];
        }
        for (int a = 0; a < 3; ++a) origin[a] = dim / 2 - (lo[a] + hi[a]) / 2;
        for (auto& c : components) {
            Edge* e = c->first;
            for (int i = 0; i < c->edge_count; ++i, e = e->next)
                for (int a = 0; a < 3; ++a) e->start[a] += origin[a];
        }
        knot_sites([&](int* p) { site(p) = 1; });
        return true;
    }

    bool wall(int d, const int p[3]) {
        bool hit = false;
        switch (d) {
            case 0: hit = p[1] > dim - 2; break;
            case 1: hit = p[0] > dim - 2; break;
            case 2: hit = p[0] <= 1; break;
            case 3: hit = p[1] <= 1; break;
            case 4: hit = p[2] > dim - 2; break;
            case 5: hit = p[2] <= 1; break;
        }
        if (hit) ++wall_hits[d];
        return hit;
    }

    bool outer(const int p[3]) const {
        for (int a = 0; a < 3; ++a)
            if (p[a] <= 1 || p[a] > dim - 2) return true;
        return false;
    }

    void swap_positions(int i, int j) {
        Edge* a = edges[i];
        Edge* b = edges[j];
        edges[i] = b;
        edges[j] = a;
        b->index = i;
        a->index = j;
    }

    void remove(Component& c, Edge* e) {
        e->prev->next = e->next;
        e->next->prev = e->prev;
        if (e->index < s) {
            swap_positions(e->index, s - 1);
            --s;
        }
        swap_positions(e->index, edge_count - 1);
        --edge_count;
        --c.edge_count;
        if (e == c.first) c.first = e->next;
        else if (e == c.last) c.last = e->prev;
        e->prev = e->next = nullptr;
        e->owner = nullptr;
        e->frozen = 0;
    }

    bool plus2(Component& c, Edge* e, int d) {
        if (edge_count > pool - 3 || c.edge_count > c.maximum_edges) return false;
        int A[3], B[3];
        for (int a = 0; a < 3; ++a) A[a] = e->start[a] + kIncrement[d][a];
        if (wall(d, A)) {
            if (!auto_recentre || !recentre()) return false;
            for (int a = 0; a < 3; ++a) A[a] = e->start[a] + kIncrement[d][a];
            if (outer(A)) return false;
        }
        if (site(A) == 1) return false;
        for (int a = 0; a < 3; ++a) B[a] = e->next->start[a] + kIncrement[d][a];
        if (site(B) == 1) return false;
        Edge* F = edges[edge_count];
        Edge* G = edges[edge_count + 1];
        F->owner = G->owner = &c;
        Edge* p = e->prev;
        Edge* n = e->next;
        p->next = F;
        F->prev = p;
        F->next = e;
        e->prev = F;
        e->next = G;
        G->prev = e;
        G->next = n;
        n->prev = G;
        F->direction = d;
        G->direction = kOpposite[d];
        for (int a = 0; a < 3; ++a) {
            F->increment[a] = kIncrement[d][a];
            G->increment[a] = -kIncrement[d][a];
        }
        c.edge_count += 2;
        edge_count += 2;
        for (int a = 0; a < 3; ++a) {
            F->start[a] = p->start[a] + p->increment[a];
            e->start[a] = F->start[a] + F->increment[a];
            G->start[a] = e->start[a] + e->increment[a];
        }
        site(A) = 1;
        site(B) = 1;
        ++moves[2];
        return true;
    }

    bool plus2_random(Component& c, Edge* e) {
        int d;
        do d = kPerp4[e->direction][random.range(0, 4)];
        while (d == e->next->direction || d == kOpposite[e->prev->direction]);
        return plus2(c, e, d);
    }

    bool zero(Edge* e) {
        Edge* f = e->next;
        if (e->frozen || f->frozen) return false;
        int C[3];
        for (int a = 0; a < 3; ++a) C[a] = e->start[a] + f->increment[a];
        if (site(C) == 1) return false;
        std::swap(e->direction, f->direction);
        for (int a = 0; a < 3; ++a) std::swap(e->increment[a], f->increment[a]);
        site(f->start) = 0;
        for (int a = 0; a < 3; ++a) f->start[a] = e->start[a] + e->increment[a];
        site(C) = 1;
        ++moves[1];
        return true;
    }

    bool minus2(Component& c, Edge* e) {
        if (c.edge_count < 5 || c.edge_count < c.minimum_edges || e->next->frozen || e->prev->frozen) return false;
        site(e->start) = 0;
        site(e->next->start) = 0;
        remove(c, e->prev);
        remove(c, e->next);
        for (int a = 0; a < 3; ++a) e->start[a] = e->prev->start[a] + e->prev->increment[a];
        ++moves[0];
        return true;
    }

    // BFACF with the component's probabilities, or (q) the table's row.
    bool step_bfacf(bool with_q) {
        if (s == edge_count) return false;
        if (with_q && edge_count >= S) return false;
        Edge* e = edges[random.range(s, edge_count)];
        Component& c = *e->owner;
        const double u = random.uniform();
        double pm2 = c.p_minus2, p0 = c.p_zero;
        const double* T = c.T;
        if (with_q) {
            const double* row = &q[static_cast<size_t>(c.edge_count) * 8];
            p0 = row[1];
            pm2 = row[2];
            T = row + 3;
        }
        const int D = e->direction, P = e->prev->direction, N = e->next->direction;
        if (P == D && N == D) {
            if (u < T[0]) return plus2(c, e, kPerp4[D][random.range(0, 4)]);
            return false;
        }
        if (perpendicular(N, D) && kOpposite[N] == P) {
            if (u < pm2) return minus2(c, e);
            if (u < T[2]) return plus2_random(c, e);
            return false;
        }
        if (P == D) {
            if (u < p0) return zero(e);
            if (u < T[1]) return plus2_random(c, e);
            return false;
        }
        if (N == D) {
            if (u < p0) return zero(e->prev);
            if (u < T[1]) return plus2_random(c, e);
            return false;
        }
        if (u < T[3]) return u < p0 ? zero(e->prev) : zero(e);
        if (u < T[4]) return plus2_random(c, e);
        return false;
    }

    bool step_kjc() {
        if (s == edge_count) return false;
        Edge* e = edges[random.range(s, edge_count)];
        Component& c = *e->owner;
        random.uniform();
        const int D = e->direction, P = e->prev->direction, N = e->next->direction;
        if (perpendicular(N, D) && kOpposite[P] == N) {
            if (c.edge_count < 5) return false;
            minus2(c, e);
            if (plus2(c, e, kPerp4[D][random.range(0, 4)])) return true;
            return plus2(c, e, P);
        }
        if (perpendicular(N, D) || perpendicular(P, D)) {
            if (random.uniform() < 0.5) return perpendicular(P, D) ? zero(e->prev) : false;
            return perpendicular(N, D) ? zero(e) : false;
        }
        return false;
    }

    bool step_move0() {
        if (s == edge_count) return false;
        Edge* e = edges[random.range(s, edge_count)];
        random.uniform();
        const int D = e->direction;
        if (!perpendicular(e->prev->direction, D) && !perpendicular(e->next->direction, D)) return false;
        if (random.uniform() < 0.5) return perpendicular(e->prev->direction, D) ? zero(e->prev) : false;
        return perpendicular(e->next->direction, D) ? zero(e) : false;
    }

    bool step_pivot() {
        if (s == edge_count) return false;
        random.uniform();
        Edge *e1 = nullptr, *e2 = nullptr;
        int v[3] = {};
        bool found = false;
        for (int tries = 0; tries < kPivotPairTries && !found; ++tries) {
            e1 = edges[random.range(s, edge_count)];
            e2 = edges[random.range(s, edge_count)];
            if (e1 == e2 || e1->owner != e2->owner) continue;
            int zeros = 0, largest = 0;
            for (int a = 0; a < 3; ++a) {
                v[a] = e1->start[a] - e2->start[a];
                if (v[a] == 0) ++zeros;
                if (std::abs(v[a]) > largest) largest = std::abs(v[a]);
            }
            found = zeros == 2 && largest >= 4;
        }
        if (!found) return false;
        int axis;
        if (v[2] != 0) axis = v[2] >= 0 ? 4 : 5;
        else if (v[1] != 0) axis = v[1] >= 0 ? 0 : 3;
        else axis = v[0] >= 0 ? 1 : 2;
        const int k = random.range(1, 8);
        int pi[6] = {0, 1, 2, 3, 4, 5};
        if (k >= 4) {
            const int p = kPerp4[axis][k - 4];
            pi[p] = kOpposite[p];
            pi[kOpposite[p]] = p;
        } else {
            for (int t = 0; t < k; ++t)
                for (int j = 0; j < 6; ++j) pi[j] = kQuarter[axis][pi[j]];
        }
        for (Edge* e = e1; e != e2; e = e->next)
            if (e->frozen || (e->owner->open && e == e->owner->last)) return false;
        for (Edge* e = e1;; e = e->next) {
            site(e->start) = 0;
            if (e == e2) break;
        }
        int p[3] = {e1->start[0], e1->start[1], e1->start[2]};
        for (Edge* e = e1; e != e2; e = e->next) {
            e->new_direction = pi[e->direction];
            for (int a = 0; a < 3; ++a) p[a] += kIncrement[e->new_direction][a];
            if (outer(p) || site(p) != 0) {
                for (Edge* r = e1;; r = r->next) {
                    site(r->start) = 1;
                    if (r == e2) break;
                }
                return false;
            }
        }
        site(e1->start) = 1;
        for (Edge* e = e1; e != e2; e = e->next) {
            e->direction = e->new_direction;
            for (int a = 0; a < 3; ++a) {
                e->increment[a] = kIncrement[e->direction][a];
                e->next->start[a] = e->start[a] + e->increment[a];
            }
            site(e->next->start) = 1;
        }
        if (pivots++ % 10 == 0) recentre();
        return true;
    }

    bool step(int method) {
        switch (method) {
            case kMethodBfacf: return step_bfacf(false);
            case kMethodBfacfQ: return step_bfacf(true);
            case kMethodKjc: return step_kjc();
            case kMethodMove0: return step_move0();
            case kMethodPivot: return step_pivot();
            default: return false;
        }
    }
};

// A copy of a program knot (its walks, edge array order, selectable zone,
// probabilities, table and box), with the generator at the given state.
inline std::unique_ptr<Knot> copy_of(const LatticeKnot& k, int32_t state) {
    auto r = std::make_unique<Knot>();
    r->dim = lattice_box.dimx;
    for (int a = 0; a < 3; ++a) {
        r->origin[a] = k.origin[a];
        r->extent_limit[a] = k.extent_limit[a];
    }
    r->edge_count = k.edge_count;
    r->pool = k.pool_size;
    r->s = k.selectable_start;
    r->auto_recentre = k.auto_recentre != 0;
    r->occupancy.assign(static_cast<size_t>(lattice_box.volume), 0);
    r->edges.resize(static_cast<size_t>(k.pool_size));
    std::vector<Edge*> of(static_cast<size_t>(k.pool_size));
    for (int i = 0; i < k.pool_size; ++i) {
        r->store.push_back(std::make_unique<Edge>());
        of[static_cast<size_t>(i)] = r->edges[static_cast<size_t>(i)] = r->store.back().get();
        r->edges[static_cast<size_t>(i)]->index = i;
    }
    for (const LatticeComponent* c = k.first; c; c = c->next) {
        r->components.push_back(std::make_unique<Component>());
        Component& rc = *r->components.back();
        rc.edge_count = c->edge_count;
        rc.minimum_edges = c->minimum_edges;
        rc.maximum_edges = c->maximum_edges;
        rc.open = c->open();
        rc.p_minus2 = c->p_minus2;
        rc.p_zero = c->p_zero;
        rc.p_plus2 = c->p_plus2;
        for (int t = 0; t < 5; ++t) rc.T[t] = c->thresholds[t];
        const LatticeEdge* e = c->first;
        for (int i = 0; i < c->edge_count; ++i, e = e->next) {
            Edge& re = *of[static_cast<size_t>(e->index)];
            re.prev = of[static_cast<size_t>(e->prev->index)];
            re.next = of[static_cast<size_t>(e->next->index)];
            re.direction = e->direction;
            re.frozen = e->frozen;
            re.owner = &rc;
            for (int a = 0; a < 3; ++a) {
                re.increment[a] = e->increment[a];
                re.start[a] = e->start[a];
            }
        }
        rc.first = of[static_cast<size_t>(c->first->index)];
        rc.last = of[static_cast<size_t>(c->last->index)];
    }
    for (int64_t i = 0; i < lattice_box.volume; ++i) {
        const int32_t p[3] = {static_cast<int32_t>(i % lattice_box.dimx),
                              static_cast<int32_t>(i / lattice_box.dimx % lattice_box.dimy),
                              static_cast<int32_t>(i / lattice_box.plane)};
        if (k.occupancy.at(p)) r->occupancy[static_cast<size_t>(i)] = k.occupancy.at(p);
    }
    r->q = k.q_table;
    r->S = k.q_rows;
    r->pivots = bfacf_pivot_successes;   // the program's count decides which pivot recentres
    r->random.x = state;
    return r;
}

// Whether the program knot holds the same walk: every array position the
// same start and direction, the same links, counts and occupied sites.
inline bool same_walk(const Knot& r, const LatticeKnot& k) {
    if (r.edge_count != k.edge_count || r.s != k.selectable_start) return false;
    for (int a = 0; a < 3; ++a)
        if (r.origin[a] != k.origin[a]) return false;
    for (int t = 0; t < 3; ++t)
        if (r.moves[t] != k.accepted_moves[t]) return false;
    for (int i = 0; i < k.edge_count; ++i) {
        const Edge& a = *r.edges[static_cast<size_t>(i)];
        const LatticeEdge& b = *k.edges[static_cast<size_t>(i)];
        if (a.direction != b.direction || a.next->index != b.next->index || a.prev->index != b.prev->index) return false;
        for (int c = 0; c < 3; ++c)
            if (a.start[c] != b.start[c]) return false;
    }
    int64_t taken = 0, agreeing = 0;
    for (int64_t i = 0; i < lattice_box.volume; ++i)
        if (r.occupancy[static_cast<size_t>(i)]) {
            ++taken;
            const int32_t p[3] = {static_cast<int32_t>(i % lattice_box.dimx),
                                  static_cast<int32_t>(i / lattice_box.dimx % lattice_box.dimy),
                                  static_cast<int32_t>(i / lattice_box.plane)};
            agreeing += k.occupancy.at(p) == r.occupancy[static_cast<size_t>(i)];
        }
    return taken == agreeing;
}

}  // namespace reference
