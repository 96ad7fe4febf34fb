/*
 * Finds places where two strands of a lattice knot can be recombined, passed through one another
 * or unclasped, and rewires the edge rings there. Searches enter edge starts in the knot's site
 * map as array position plus one, test neighbouring sites against that map and the occupancy, and
 * hand pairs to a visitor. The rewiring functions then change links, starts and component records.
 * The map is shared, so a search empties its entries before the next one begins. A rewrite that
 * meets an inconsistency records a fault and returns, possibly half done, so the fault has to be
 * taken before the knot is used again.
 */
#include "dynamics/lattice_recombination.h"

#include <algorithm>
#include <cstdio>

#include "core/messages.h"
#include "core/util/random.h"
#include "dynamics/lattice_files.h"

RecomboPairList recombo_pairs;
LatticeFaultState lattice_fault;

void lattice_record_fault(const std::string& text) {
    // While a fault is pending, later ones are dropped, so the text names the first thing that
    // went wrong and not one of its consequences.
    if (lattice_fault.pending) return;
    lattice_fault.pending = true;
    lattice_fault.text = text;
}

std::string lattice_take_fault() {
    if (!lattice_fault.pending) return "";
    lattice_fault.pending = false;
    // The move leaves the stored string in an unspecified state, hence the explicit clear after
    // it.
    std::string t = std::move(lattice_fault.text);
    lattice_fault.text.clear();
    return t;
}

namespace {

// Serves both as the limit when no maximum is set and as the distance between different
// components. The search rejects d > maximum, so a pair across two components passes with no
// maximum and fails with any smaller one.
constexpr int kNoMaximum = 1000000000;
constexpr int kUp = 4, kDown = 5;

// Works component by component, so out may be the same array as a or b; path_free relies on this
// to step a site in place.
void add(int32_t out[3], const int32_t a[3], const int32_t b[3]) {
    for (int k = 0; k < 3; ++k) out[k] = a[k] + b[k];
}

bool same_site(const int32_t a[3], const int32_t b[3]) { return a[0] == b[0] && a[1] == b[1] && a[2] == b[2]; }

// Has to hold before a site is read from the occupancy or the site map: a step off a strand near
// the wall can leave the box.
bool in_box(const int32_t s[3]) {
    return s[0] >= 0 && s[0] < lattice_box.dimx && s[1] >= 0 && s[1] < lattice_box.dimy && s[2] >= 0 &&
           s[2] < lattice_box.dimz;
}

void fault(const char* text) {
    fprintf(stderr, "%s\n", text);
    lattice_record_fault(text);
}

// Costs one write per touched site rather than a sweep of the whole box. Whoever writes to the map
// must push the index to touched, or a stale entry would look like an edge to the next search.
void clear_touched(LatticeSiteMap& map) {
    for (int64_t i : map.touched) map.set_index(i, 0);
    map.touched.clear();
}

bool site_map_ready(LatticeKnot& knot) {
    // The map is allocated at first use, with the size of the occupancy, and kept with the knot
    // afterwards.
    return knot.site_map.allocated() || knot.site_map.allocate(knot.occupancy.size());
}

template <typename Visit>
void for_each_edge(LatticeKnot& knot, bool closed_only, Visit visit) {
    // Walks edge_count steps instead of watching for the first edge again, so an empty component
    // is skipped and broken links cannot make the walk endless. The next link is read after the
    // visit, so a visitor must not relink edges.
    for (LatticeComponent* c = knot.first; c; c = c->next) {
        if (closed_only && c->open()) continue;
        LatticeEdge* e = c->first;
        for (int32_t k = 0; k < c->edge_count; ++k, e = e->next) visit(c, e);
    }
}

// Every edge in use, by its position in the edge array: independent loads,
// for the passes whose order does not matter.
template <typename Visit>
void for_each_edge_by_position(LatticeKnot& knot, bool closed_only, Visit visit) {
    // Relies on the edges in use filling the first edge_count places of the array and on each
    // one's owner being current.
    LatticeEdge** edges = knot.edges.data();
    for (int32_t i = 0; i < knot.edge_count; ++i) {
        LatticeEdge* e = edges[i];
        if (closed_only && e->owner->open()) continue;
        visit(e->owner, e);
    }
}

// The walk order when a visitor sees the results (it is called in that
// order), else the faster array order.
template <typename Visit>
void for_each_edge_for(bool ordered, LatticeKnot& knot, bool closed_only, Visit visit) {
    if (ordered) for_each_edge(knot, closed_only, visit);
    else for_each_edge_by_position(knot, closed_only, visit);
}

// The first edge starting at a box site: through the site map while one is
// filled, else by scanning every edge. The map is filled at the first
// lookup, so a count that needs none costs no map.
class FirstEdgeLookup {
public:
    FirstEdgeLookup(LatticeKnot& knot, bool use_map) : knot_(knot), use_map_(use_map) {}
    // Empties the map again, so two lookups that use the map of one knot must not be alive
    // together: the first to end would erase the other's entries.
    ~FirstEdgeLookup() {
        if (filled_) clear_touched(knot_.site_map);
    }
    FirstEdgeLookup(const FirstEdgeLookup&) = delete;
    FirstEdgeLookup& operator=(const FirstEdgeLookup&) = delete;

    // Whether a lookup costs O(1) (then cheap tests may follow it).
    bool constant_time() const { return use_map_ || filled_; }

    LatticeEdge* at(const int32_t s[3]) {
        if (!in_box(s)) return nullptr;
        // Filling may fail for lack of memory; filled_ then stays false and this call and later
        // ones fall through to the scan, with the same answer for a consistent knot.
        if (use_map_ && !filled_) fill();
        if (filled_) {
            const int32_t m = knot_.site_map.at(s);
            // Entries are position + 1, because 0 means that no edge starts here: the edge at
            // position 0 is stored as 1. The range test keeps a damaged value from indexing
            // outside the pool.
            return m > 0 && m <= knot_.pool_size ? knot_.edges[static_cast<size_t>(m - 1)] : nullptr;
        }
        LatticeEdge* found = nullptr;
        for_each_edge(knot_, false, [&](LatticeComponent*, LatticeEdge* e) {
            if (!found && same_site(e->start, s)) found = e;
        });
        return found;
    }

private:
    void fill() {
        // Cleared before the attempt, so that a failed allocation is not retried at each lookup.
        use_map_ = false;
        if (!site_map_ready(knot_)) return;
        // A consistent knot has one edge per site. Written backwards over
        // the array, stores only, so that of edges sharing a site (a broken
        // knot) the first in the array is the one left there.
        LatticeSiteMap& map = knot_.site_map;
        map.touched.clear();
        LatticeEdge** edges = knot_.edges.data();
        for (int32_t k = knot_.edge_count - 1; k >= 0; --k) {
            const int64_t i = LatticeOccupancy::index(edges[k]->start);
            map.set_index(i, k + 1);
            map.touched.push_back(i);
        }
        filled_ = true;
    }
    LatticeKnot& knot_;
    bool use_map_;
    bool filled_ = false;
};

// Tells whether e is the second edge of a two-edge base whose sides run the same way out of it,
// making e's start the base middle. The edge before the base must run opposite to the one after
// it, and the latter must be perpendicular to the base.
bool hairpin(const LatticeEdge* e) {
    const int d = e->direction, n = e->next->direction;
    return e->prev->direction == d && kLatticePerpendicular[d][n] && kLatticeIsOpposite[e->prev->prev->direction][n];
}

LatticeEdge* clasp_partner(LatticeKnot& knot, LatticeEdge* e, FirstEdgeLookup& lookup) {
    if (!hairpin(e)) return nullptr;
    int32_t c[3];
    // Looks one step into the U from the base middle. With the middle at (10,10,10) and sides
    // running in +x, the partner's middle must be (11,10,10) and its sides must run in -x, so that
    // stepping back gives (10,10,10) again. The occupancy is read first because most work can be
    // spared when the site is free.
    add(c, e->start, e->next->increment);
    if (!in_box(c) || knot.occupancy.at(c) == 0) return nullptr;
    LatticeEdge* f = lookup.at(c);
    if (!f || !hairpin(f)) return nullptr;
    int32_t back[3];
    add(back, f->start, f->next->increment);
    return same_site(back, e->start) ? f : nullptr;
}

// Whether every site a path of unit steps reaches from start is free.
bool path_free(const LatticeKnot& knot, const int32_t start[3], std::initializer_list<int> steps) {
    // The start itself is not tested, since a strand usually occupies it; each step is taken from
    // the site before it, and leaving the box counts as blocked.
    int32_t s[3] = {start[0], start[1], start[2]};
    for (int d : steps) {
        add(s, s, kLatticeIncrements[d]);
        if (!in_box(s) || knot.occupancy.at(s) != 0) return false;
    }
    return true;
}

LatticeEdge* parallel_partner(LatticeKnot& knot, LatticeEdge* e, FirstEdgeLookup& lookup) {
    const int d = e->direction;
    // Vertical strands are refused because the passage goes over and under the partner, using up
    // and down as its free directions.
    if (e->prev->direction != d || d == kUp || d == kDown) return nullptr;
    int32_t w[3];
    for (int a = 0; a < 3; ++a) w[a] = e->start[a] - knot.origin[a];
    int k;
    // One side is tried per edge, chosen by its coordinate relative to the knot's origin. For d =
    // 1 with w[1] = 0 the partner is sought towards 3, with w[1] = 1 towards 0. The relation is
    // therefore directed: that e finds f does not mean f finds e.
    if (d == 1 || d == 2) k = w[1] < 1 ? 3 : 0;
    else k = w[0] < 1 ? 2 : 1;
    const int ok = kLatticeOpposite[k];
    int32_t site[3];
    for (int a = 0; a < 3; ++a) site[a] = e->start[a] + 2 * kLatticeIncrements[k][a];
    auto parallel = [d](const LatticeEdge* f) { return f && f->direction == d && f->prev->direction == d; };
    // The tests have no side effects, so with O(1) lookups the partner is
    // looked at first: most edges fail there, before the eleven site reads.
    LatticeEdge* f = nullptr;
    if (lookup.constant_time()) {
        f = lookup.at(site);
        if (!parallel(f)) return nullptr;
    }
    // The three paths are the lane midway between the strands (3 sites), the way over the top (4)
    // and the way back underneath (4). pass_with lays its new edges on these sites, so a change to
    // its route needs a matching change here.
    if (!path_free(knot, e->prev->start, {k, d, d})) return nullptr;
    if (!path_free(knot, e->prev->start, {kUp, d, k, k})) return nullptr;
    if (!path_free(knot, site, {kDown, ok, ok, d})) return nullptr;
    // Also reached when the first lookup tried to fill the map and failed: constant_time() has
    // turned false by then, and the repeated lookup gives the same edge.
    if (!lookup.constant_time()) f = lookup.at(site);
    return parallel(f) ? f : nullptr;
}

int count_clasps(LatticeKnot* knot, ClaspVisit visit, void* data, bool use_map) {
    if (!knot || !knot->first) return 0;
    FirstEdgeLookup lookup(*knot, use_map);
    int count = 0;
    for_each_edge_for(visit != nullptr, *knot, false, [&](LatticeComponent*, LatticeEdge* e) {
        LatticeEdge* f = clasp_partner(*knot, e, lookup);
        // A clasp is met twice, once from each hairpin; it is counted from the edge with the
        // larger id.
        if (!f || e->id <= f->id) return;
        ++count;
        if (visit) visit(e->start, f->start, data);
    });
    return count;
}

int count_parallel(LatticeKnot* knot, RecomboVisit visit, void* data, bool use_map) {
    if (!knot || !knot->first) return 0;
    FirstEdgeLookup lookup(*knot, use_map);
    int count = 0;
    // No id test here, unlike the clasps: the search is directed, so each edge that finds a
    // partner counts as a site of its own.
    for_each_edge_for(visit != nullptr, *knot, false, [&](LatticeComponent*, LatticeEdge* e) {
        LatticeEdge* f = parallel_partner(*knot, e, lookup);
        if (!f) return;
        ++count;
        if (visit) visit(e, f, data);
    });
    return count;
}

LatticeEdge* advanced(LatticeEdge* e, int32_t steps) {
    for (int32_t k = 0; k < steps; ++k) e = e->next;
    return e;
}

// Counts the edges from start round to start again, giving 1 for an edge linked to itself. Passing
// bound means the links do not close, and -1 comes back instead of an endless walk.
int32_t ring_length(const LatticeEdge* start, int32_t bound) {
    int32_t n = 1;
    for (const LatticeEdge* e = start->next; e != start; e = e->next)
        if (++n > bound) return -1;
    return n;
}

// Restores component indices in list order and the owner of each edge after rings were joined or
// split. The components' first and edge_count must already be right, since the walk depends on
// them.
void renumber(LatticeKnot& knot) {
    int32_t index = 0;
    for (LatticeComponent* c = knot.first; c; c = c->next) {
        c->index = index++;
        LatticeEdge* e = c->first;
        for (int32_t k = 0; k < c->edge_count; ++k, e = e->next) e->owner = c;
    }
}

// Shortens the hairpin whose base ends in e: the base moves one site into
// the U and the U's two sides lose an edge each.
void shorten_hairpin(LatticeKnot& knot, LatticeEdge* e) {
    LatticeEdge* p = e->prev;
    LatticeEdge* pp = p->prev;
    LatticeEdge* n = e->next;
    LatticeComponent& c = *e->owner;
    // The two base corners are given up, but the old middle is not cleared. In a clasp the
    // hairpins exchange middles, for example (10,10,10) and (11,10,10), so both sites remain
    // occupied once both have been shortened; shortening just one would leave the occupancy wrong.
    knot.occupancy.clear(p->start);
    knot.occupancy.clear(n->start);
    for (int a = 0; a < 3; ++a) p->start[a] = pp->start[a];
    // Uses p's new start, so it must follow the loop above. It puts e's start one site into the U,
    // and e then ends where the removed edge n ended.
    add(e->start, p->start, p->increment);
    lattice_remove_edge(knot, c, pp);
    lattice_remove_edge(knot, c, n);
}

}  // namespace

// ---- recombination

int recombo_site_search(LatticeKnot* knot, const RecomboSettings& s, RecomboVisit visit, void* data) {
    // Fills the map from the closed components alone, so strands of open ones read as empty sites
    // and cannot become partners. It then looks at the four sites beside each edge's start and
    // passes the pairs that survive the tests to visit, which must not relink edges while the walk
    // goes on.
    if (!knot || !knot->first) return 0;
    if (!site_map_ready(*knot)) {
        complain("!no memory for the site map");
        return 0;
    }
    LatticeSiteMap& map = knot->site_map;
    map.touched.clear();
    // Each edge's place along its ring, so that a pair's arc-length distance
    // costs O(1) rather than a walk round the ring.
    std::vector<int32_t> place(static_cast<size_t>(knot->pool_size), 0);
    for (LatticeComponent* c = knot->first; c; c = c->next) {
        if (c->open()) continue;
        LatticeEdge* e = c->first;
        for (int32_t k = 0; k < c->edge_count; ++k, e = e->next) {
            const int64_t i = LatticeOccupancy::index(e->start);
            map.set_index(i, e->index + 1);
            map.touched.push_back(i);
            e->frozen = 0;
            place[static_cast<size_t>(e->index)] = k;
        }
    }
    // The shorter way round the ring: in a ring of 10, places 1 and 9 differ by 8, which gives
    // min(8, 2) = 2.
    auto ring_distance = [&](const LatticeEdge* a, const LatticeEdge* b) {
        if (a->owner != b->owner) return kNoMaximum;
        int32_t d = place[static_cast<size_t>(a->index)] - place[static_cast<size_t>(b->index)];
        if (d < 0) d = -d;
        return std::min(d, a->owner->edge_count - d);
    };
    const int32_t maximum = s.max_distance == 0 ? kNoMaximum : s.max_distance;
    int count = 0;
    bool failed = false;
    for_each_edge_for(visit != nullptr, *knot, true, [&](LatticeComponent*, LatticeEdge* e) {
        // The walk cannot be broken off from inside the visitor, so after a fault the remaining
        // edges are just passed over; the map is still cleared at the end.
        if (failed) return;
        for (int k = 0; k < 4; ++k) {
            int32_t site[3];
            add(site, e->start, kLatticeIncrements[kLatticePerpendiculars[e->direction][k]]);
            if (!in_box(site)) continue;
            const int32_t m = map.at(site);
            if (m == 0) continue;
            // An edge at position pool - 1 stores the pool size itself.
            if (m < 1 || m > knot->pool_size) {
                char line[64];
                snprintf(line, sizeof line, "bad value: %d", m);
                fault(line);
                failed = true;
                return;
            }
            LatticeEdge* g = knot->edges[static_cast<size_t>(m - 1)];
            LatticeEdge* f;
            if (s.direct) {
                // The edge ending at the site beside e's start is the partner. For e from (0,0,0)
                // to (1,0,0) and the site (0,1,0), that is f from (1,1,0) to (0,1,0).
                f = g->prev;
                if (s.limiting && e->owner == f->owner && knot->component_count > 1) continue;
                if (!kLatticeIsOpposite[e->direction][f->direction]) continue;
            } else {
                f = g;
                if (f->direction != e->direction) continue;
            }
            if (e->id <= f->id) continue;
            const int d = ring_distance(e, f);
            // Edges joined by a single edge are left out: reconnecting them would cut off a ring
            // of two edges. perform_recombination refuses the same case.
            if (d < s.min_distance || d > maximum || e->next == f->prev || e->prev == f->next) continue;
            ++count;
            if (visit) visit(e, f, data);
        }
    });
    clear_touched(map);
    return failed ? -1 : count;
}

void recombo_record_pair(LatticeEdge* e1, LatticeEdge* e2, void*) {
    RecomboPairList& list = recombo_pairs;
    const int32_t capacity = static_cast<int32_t>(list.pairs.size());
    // Checks e1 first, then e2, and reports the first null one; nothing is stored then.
    for (int k = 0; k < 2; ++k) {
        if ((k == 0 ? e1 : e2) != nullptr) continue;
        const char* which = k == 0 ? "ep1" : "ep2";
        char text[128];
        snprintf(text, sizeof text, "!recombo_record_pair(): %s NULL POINTER!", which);
        complain(text);
        fprintf(stderr, " *** recombo_record_pair(): %s NULL POINTER! recombo_max = %d, recombo_pair_index = %d\n",
                which, capacity, list.fill);
        return;
    }
    if (list.fill == capacity) {
        // Grows by 40 percent plus 108, so it also works from nothing: 0 gives 108, and 108 gives
        // 151 + 108 = 259. The first allocation is silent.
        const int32_t grown = list.fill * 140 / 100 + 108;
        list.pairs.resize(static_cast<size_t>(grown));
        if (capacity > 0) fprintf(stderr, "recombo_record_pair(): %d\n", grown);
    }
    if (e1 == e2) {
        fault("recombo_record_pair()");
        return;
    }
    list.pairs[static_cast<size_t>(list.fill++)] = {e1, e2};
}

int recombo_random(LatticeKnot* knot, const RecomboSettings& s) {
    // Resets the count but keeps the storage. Entries from an earlier search refer to rings that
    // have since been rewired and must not be reused.
    recombo_pairs.fill = 0;
    const int n = recombo_site_search(knot, s, recombo_record_pair, nullptr);
    // Also stops on a fault recorded during the search by the visitor, in which case fill may be
    // smaller than n.
    if (n < 1 || lattice_fault.pending) return 0;
    const int k = random_int(0, n);
    if (k < 0 || k >= recombo_pairs.fill) {
        complain("!bad selection!");
        fprintf(stderr, "pair = %d, numb = %d\n", k, n);
        return 0;
    }
    const RecomboPair pair = recombo_pairs.pairs[static_cast<size_t>(k)];
    perform_recombination(knot, s, pair.e1, pair.e2);
    // Returns the number of pairs found, whether or not the recombination was carried out.
    return n;
}

bool perform_recombination(LatticeKnot* knot, const RecomboSettings& s, LatticeEdge* e1, LatticeEdge* e2) {
    if (!knot || !e1 || !e2) {
        complain("!perform_recombination (): null pointer");
        fprintf(stderr, " *** perform_recombination (): null pointer");
        if (!e1) fprintf(stderr, "ep1 is null ");
        if (!e2) fprintf(stderr, "ep2 is null ");
        fprintf(stderr, "\n");
        return false;
    }
    // With one edge between the two, that edge and one of the pair would form a ring of two edges.
    if (e1->next == e2->prev || e1->prev == e2->next) return false;
    if (e1->direction == e2->direction) return perform_recombination_inverted(knot, e1, e2);
    if (!kLatticeIsOpposite[e1->direction][e2->direction]) {
        fault("edges are not anti-parallel as expected!");
        return false;
    }
    int32_t step[3];
    // e1's end must lie next to e2's start, or the new edges would not be unit steps.
    for (int a = 0; a < 3; ++a) step[a] = e1->next->start[a] - e2->start[a];
    if (!is_unit_step(step)) {
        fault("invalid increment found!");
        return false;
    }
    LatticeComponent* c1 = e1->owner;
    LatticeComponent* c2 = e2->owner;
    if (c1 == c2 && (c1->edge_count < 5 || (s.limiting && knot->component_count > 1))) return false;
    LatticeEdge* r1 = e1->next;
    LatticeEdge* r2 = e2->next;
    // The two edges exchange their ends. With e1 from (0,0,0) to (1,0,0) and e2 from (1,1,0) to
    // (0,1,0), e1 now ends at (0,1,0) and e2 at (1,0,0). No start moves, so the occupancy needs no
    // update.
    for (int a = 0; a < 3; ++a) {
        e1->increment[a] = r2->start[a] - e1->start[a];
        e2->increment[a] = r1->start[a] - e2->start[a];
    }
    e1->direction = direction_of_increment(e1->increment);
    e2->direction = direction_of_increment(e2->increment);
    e1->next = r2;
    e2->next = r1;
    r1->prev = e2;
    r2->prev = e1;
    const int32_t bound = knot->edge_count;
    // Two rings become one: c1 takes all the edges and c2 is unlinked from the list, left empty in
    // the store.
    if (c1 != c2) {
        c1->first = e1;
        c1->last = e1->prev;
        c1->edge_count = ring_length(e1, bound);
        if (c2->prev) c2->prev->next = c2->next;
        else knot->first = c2->next;
        if (c2->next) c2->next->prev = c2->prev;
        else knot->last = c2->prev;
        c2->prev = c2->next = nullptr;
        c2->first = c2->last = nullptr;
        c2->edge_count = 0;
        --knot->component_count;
    } else {
        // One ring becomes two. The new component begins as a copy of c1, which gives it the
        // fields not set below. In a ring of 12 with e1 at place 0 and e2 at place 4, e1 keeps 8
        // edges (0 and 5 to 11) and e2 gets 4 (1 to 4).
        knot->component_store.push_back(*c1);
        LatticeComponent* split = &knot->component_store.back();
        c1->first = e1;
        c1->last = e1->prev;
        c1->edge_count = ring_length(e1, bound);
        split->first = e2;
        split->last = e2->prev;
        split->edge_count = ring_length(e2, bound);
        split->next = nullptr;
        split->prev = knot->last;
        knot->last->next = split;
        knot->last = split;
        ++knot->component_count;
    }
    renumber(*knot);
    return true;
}

// Reconnects two parallel edges by running the stretch between them backwards, which leaves one
// ring. With e1 at place 0 and e2 at place 5, the order 0 1 2 3 4 5 6 becomes 0 5 4 3 2 1 6.
// Starts stay where they are; links, increments and directions change. A failure after the
// reversal has begun leaves the ring partly rewired, with a fault recorded.
bool perform_recombination_inverted(LatticeKnot* knot, LatticeEdge* e1, LatticeEdge* e2) {
    if (!knot || !e1 || !e2 || e1->owner != e2->owner) return false;
    int32_t gap[3];
    for (int a = 0; a < 3; ++a) gap[a] = e2->start[a] - e1->start[a];
    if (!is_unit_step(gap)) {
        fault("impossible situation perform_recombination_inverted () A");
        return false;
    }
    if (e1->next == e2 || e1->prev == e2) {
        fault("impossible situation perform_recombination_inverted () B");
        return false;
    }
    // Every loop below stays within the component: a longer walk means
    // broken links.
    const int32_t bound = e1->owner->edge_count;
    LatticeEdge* r1 = e1->next;
    // The neighbours are saved first because the reversal overwrites the links that lead to them.
    LatticeEdge* p2 = e2->prev;
    LatticeEdge* r2 = e2->next;
    LatticeEdge* r1_next = r1->next;
    int32_t n = 0;
    for (LatticeEdge* x = r1->next; x != e2;) {
        if (++n > bound) {
            fault("infinite loop A");
            return false;
        }
        // Read before the swap, because x->next is about to point backwards.
        LatticeEdge* following = x->next;
        x->next = x->prev;
        x->prev = following;
        x = following;
    }
    e1->next = e2;
    e2->prev = e1;
    e2->next = p2;
    r1->prev = r1_next;
    r1->next = r2;
    r2->prev = r1;
    n = 0;
    for (LatticeEdge* x = e1; x != r2; x = x->next) {
        if (++n > bound) {
            fault("infinite loop B");
            return false;
        }
        // A reversed edge now leads from its own start to that of its former predecessor, so the
        // increment and direction of the whole stretch up to r2 have to be derived again.
        for (int a = 0; a < 3; ++a) x->increment[a] = x->next->start[a] - x->start[a];
        if (!is_unit_step(x->increment)) {
            fault("invalid increment detected");
            return false;
        }
        x->direction = direction_of_increment(x->increment);
    }
    const int code = lattice_integrity_code(*knot);
    if (code != 0) {
        char line[128];
        snprintf(line, sizeof line, "fails at %s with code %d", "end of perform_recombination_inverted()", code);
        fault(line);
        return false;
    }
    return true;
}

bool lattice_link_edges(LatticeKnot& knot, LatticeEdge* a, LatticeEdge* b) {
    a->next = b;
    b->prev = a;
    for (int k = 0; k < 3; ++k) a->increment[k] = b->start[k] - a->start[k];
    const int d = direction_of_increment(a->increment);
    // Taken before the step is checked, so a's start is occupied even when the link fails. b's
    // start is not marked here; it is marked when b itself is linked onward.
    knot.occupancy.set(a->start, 1);
    if (d < 0) {
        fault("fails increment check!");
        return false;
    }
    a->direction = d;
    return true;
}

// ---- t-clasps

LatticeEdge* tclasp_partner(LatticeKnot* knot, LatticeEdge* e) {
    // Fills and clears a map for this one question, which costs a pass over all edges as soon as a
    // lookup is needed. lattice_partners shares one map when many edges are asked about.
    if (!knot || !e) return nullptr;
    FirstEdgeLookup lookup(*knot, true);
    return clasp_partner(*knot, e, lookup);
}

int tclasp_count(LatticeKnot* knot, ClaspVisit visit, void* data) { return count_clasps(knot, visit, data, true); }
int tclasp_count_by_scan(LatticeKnot* knot) { return count_clasps(knot, nullptr, nullptr, false); }

bool tclasp_reduce(LatticeKnot* knot) {
    if (!knot || knot->edge_count < 24 || !knot->first) return false;
    LatticeEdge* e = nullptr;
    LatticeEdge* f = nullptr;
    {
        FirstEdgeLookup lookup(*knot, true);
        for (LatticeComponent* c = knot->first; c && !f; c = c->next) {
            if (c->edge_count == 0) continue;
            // Starts at a random place in each ring, so the same clasp is not preferred each time;
            // the components themselves are tried in list order. Empty ones are skipped above
            // because they have no first edge.
            LatticeEdge* x = advanced(c->first, random_int(0, c->edge_count));
            for (int32_t k = 0; k < c->edge_count && !f; ++k, x = x->next) {
                f = clasp_partner(*knot, x, lookup);
                if (f) e = x;
            }
        }
    }
    if (!f) return false;
    // Both hairpins are shortened, since each moves its middle onto the site the other gives up.
    shorten_hairpin(*knot, e);
    shorten_hairpin(*knot, f);
    return true;
}

// ---- parallel sites and strand passage

LatticeEdge* parsite_partner(LatticeKnot* knot, LatticeEdge* e) {
    if (!knot || !e) return nullptr;
    FirstEdgeLookup lookup(*knot, true);
    return parallel_partner(*knot, e, lookup);
}

int parsite_count(LatticeKnot* knot, RecomboVisit visit, void* data) { return count_parallel(knot, visit, data, true); }
int parsite_count_by_scan(LatticeKnot* knot) { return count_parallel(knot, nullptr, nullptr, false); }

LatticePartners lattice_partners(LatticeKnot& knot) {
    LatticePartners partners;
    partners.tclasp.assign(knot.edges.size(), nullptr);
    partners.parsite.assign(knot.edges.size(), nullptr);
    FirstEdgeLookup lookup(knot, true);
    for_each_edge(knot, false, [&](LatticeComponent*, LatticeEdge* e) {
        const size_t k = static_cast<size_t>(e->index);
        // An edge whose index lies outside the table is left out rather than written past its end.
        if (k >= knot.edges.size()) return;
        partners.tclasp[k] = clasp_partner(knot, e, lookup);
        partners.parsite[k] = parallel_partner(knot, e, lookup);
    });
    return partners;
}

namespace {

bool pass_with(LatticeKnot& knot, LatticeComponent* c, LatticeEdge* e, LatticeEdge* f) {
    // The passage needs ten unused edges, checked before anything is changed.
    if (knot.pool_size - knot.edge_count < 10) return false;
    const char* stop = nullptr;
    if (e->direction != e->prev->direction) stop = "bfacf_parsite_pass(): 1";
    else if (e->direction != f->direction) stop = "bfacf_parsite_pass(): 2";
    else if (e->direction != f->prev->direction) stop = "bfacf_parsite_pass(): 3";
    else if (e->direction == kDown) stop = "bfacf_parsite_pass(): 5";
    else if (e->direction == kUp) stop = "bfacf_parsite_pass(): 4";
    // These tests repeat what parallel_partner guarantees, so a stop here means that the pair did
    // not come from it or that the edges changed since.
    if (stop) {
        fprintf(stderr, "\n\n *** panick exit!  %s\n", stop);
        lattice_record_fault(stop);
        return false;
    }
    int32_t end[3];
    add(end, e->start, e->increment);
    int32_t back[3];
    add(back, e->prev->start, e->prev->increment);
    // The four Y/N marks tell whether e's neighbours link back to it and whether the starts agree
    // with the increments, as they stand before the passage.
    fprintf(stdout, "%s, ID %d, loc %d %d %d, dir %d %d %d : %s, prev %d, next %d, %c%c%c%c\n", "ep", e->id,
            e->start[0] - 128, e->start[1] - 128, e->start[2] - 128, e->increment[0], e->increment[1],
            e->increment[2], kLatticeDirectionNames[e->direction], e->prev->id, e->next->id,
            e->next->prev == e ? 'Y' : 'N', e->prev->next == e ? 'Y' : 'N', same_site(e->next->start, end) ? 'Y' : 'N',
            same_site(e->start, back) ? 'Y' : 'N');
    fflush(stdout);
    // Finds the direction in which f lies exactly two sites from e: an offset of (0,2,0) matches
    // the increment (0,1,0). It must be read before the starts are overwritten.
    int x = -1;
    for (int d = 0; d < kLatticeDirections && x < 0; ++d) {
        bool match = true;
        for (int a = 0; a < 3; ++a) match = match && 2 * kLatticeIncrements[d][a] == f->start[a] - e->start[a];
        if (match) x = d;
    }
    if (x < 0) {
        fprintf(stderr, "\n\n *** bfacf_parsite_pass(): xchange_dir not found!\n");
        lattice_record_fault("bfacf_parsite_pass(): xchange_dir not found!");
        return false;
    }
    const int D = e->direction;
    const int32_t* up = kLatticeIncrements[kUp];
    const int32_t* down = kLatticeIncrements[kDown];
    const int32_t* dx = kLatticeIncrements[x];
    const int32_t* minus_x = kLatticeIncrements[kLatticeOpposite[x]];
    const int32_t* dd = kLatticeIncrements[D];
    LatticeEdge* ep = e->prev;
    LatticeEdge* en = e->next;
    LatticeEdge* fp = f->prev;
    LatticeEdge* fn = f->next;
    LatticeEdge* g[10];
    for (int k = 0; k < 10; ++k) {
        // The array places just past edge_count hold the unused edges; raising the count below
        // brings them into use.
        g[k] = knot.edges[static_cast<size_t>(knot.edge_count + k)];
        g[k]->owner = c;
        g[k]->frozen = 0;
    }
    // The strand of e rises, crosses over to f's old start, drops through it, returns underneath
    // and comes up at e's old start, while f's strand shifts one site into the middle lane. The
    // order matters, as each start is computed from one already moved.
    add(e->start, ep->start, up);
    add(g[0]->start, e->start, dd);
    add(g[1]->start, g[0]->start, dx);
    add(g[2]->start, g[1]->start, dx);
    add(g[3]->start, g[2]->start, down);
    add(g[4]->start, g[3]->start, down);
    add(g[5]->start, g[4]->start, minus_x);
    add(g[6]->start, g[5]->start, minus_x);
    add(g[7]->start, g[6]->start, up);
    add(f->start, fp->start, minus_x);
    add(g[8]->start, f->start, dd);
    add(g[9]->start, g[8]->start, dd);
    knot.edge_count += 10;
    c->edge_count += 10;
    // Linking also marks the occupancy. Nothing needs clearing, because g[7] takes e's old start
    // and g[3] takes f's. The chain stops at the first link that fails, leaving the rest unlinked
    // and a fault recorded.
    bool ok = lattice_link_edges(knot, ep, e) && lattice_link_edges(knot, e, g[0]);
    for (int k = 0; k < 7 && ok; ++k) ok = lattice_link_edges(knot, g[k], g[k + 1]);
    ok = ok && lattice_link_edges(knot, g[7], en) && lattice_link_edges(knot, fp, f) &&
         lattice_link_edges(knot, f, g[8]) && lattice_link_edges(knot, g[8], g[9]) && lattice_link_edges(knot, g[9], fn);
    return ok;
}

}  // namespace

bool bfacf_parsite_pass(LatticeKnot* knot, LatticeComponent* c, LatticeEdge* e) {
    if (!knot || !c || !e) return false;
    LatticeEdge* f = parsite_partner(knot, e);
    // c has to be e's component, because the ten new edges are booked to it.
    return f && pass_with(*knot, c, e, f);
}

bool parsite_pass_random(LatticeKnot* knot) {
    // One component is required: the walk below takes edge_count steps round the first ring, and
    // the new edges are added to that component.
    if (!knot || knot->edge_count < 24 || knot->component_count > 1 || !knot->first) return false;
    LatticeComponent* c = knot->first;
    LatticeEdge* e = advanced(c->first, random_int(0, knot->edge_count));
    LatticeEdge* f = nullptr;
    {
        FirstEdgeLookup lookup(*knot, true);
        for (int32_t k = 0; k < knot->edge_count && !f; ++k) {
            f = parallel_partner(*knot, e, lookup);
            // Advances only after a miss, so e is still the edge that f belongs to when the loop
            // ends.
            if (!f) e = e->next;
        }
    }
    return f && pass_with(*knot, c, e, f);
}
