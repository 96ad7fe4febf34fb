/*
 * Builds lattice knots, keeps their edge array divided into non-selectable, selectable and spare
 * parts, and places them in the box. A build begins a walk, appends its sites and closes it, once
 * for each component, and then finishes the knot. These calls share one file-level build state, so
 * two knots must not be built in turns. Starts are world coordinates until lattice_knot_finish has
 * moved the edges into one block and lattice_centre_on has shifted them into the box, so the box
 * dimensions must be set before finishing.
 */
#include "dynamics/lattice_knot.h"

#include <algorithm>
#include <cstdlib>

// All the tables below are indexed by the same direction numbers, which are also the codes stored
// in CUBE records. A new order would have to be made in every table and would change the meaning
// of saved files.
const char kLatticeDirectionNames[kLatticeDirections][6] = {"North", "East", "West", "South", "Up", "Down"};
const int32_t kLatticeIncrements[kLatticeDirections][3] = {{0, 1, 0},  {1, 0, 0}, {-1, 0, 0},
                                                           {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
const int kLatticeOpposite[kLatticeDirections] = {3, 2, 1, 0, 5, 4};
const int kLatticePerpendiculars[kLatticeDirections][4] = {{2, 4, 1, 5}, {0, 4, 3, 5}, {0, 4, 3, 5},
                                                           {2, 4, 1, 5}, {0, 1, 2, 3}, {0, 1, 2, 3}};
const unsigned char kLatticePerpendicular[kLatticeDirections][kLatticeDirections] = {
    {0, 1, 1, 0, 1, 1}, {1, 0, 0, 1, 1, 1}, {1, 0, 0, 1, 1, 1},
    {0, 1, 1, 0, 1, 1}, {1, 1, 1, 1, 0, 0}, {1, 1, 1, 1, 0, 0}};
const unsigned char kLatticeIsOpposite[kLatticeDirections][kLatticeDirections] = {
    {0, 0, 0, 1, 0, 0}, {0, 0, 1, 0, 0, 0}, {0, 1, 0, 0, 0, 0},
    {1, 0, 0, 0, 0, 0}, {0, 0, 0, 0, 0, 1}, {0, 0, 0, 0, 1, 0}};
// The row is the first factor and the column the second. North x East is (0, 1, 0) x (1, 0, 0) =
// (0, 0, -1), so [0][1] is 5, Down, while [1][0] is 4, Up.
const signed char kLatticeCross[kLatticeDirections][kLatticeDirections] = {
    {-1, 5, 4, -1, 1, 2}, {4, -1, -1, 5, 3, 0}, {5, -1, -1, 4, 0, 3},
    {-1, 4, 5, -1, 2, 1}, {2, 0, 3, 1, -1, -1}, {1, 3, 0, 2, -1, -1}};

LatticeBox lattice_box;

// Site indices are computed from these values, so a per-site array allocated under other
// dimensions no longer matches them. The cast keeps the plane in 64 bits: 50000 by 50000 already
// exceeds an int32_t.
void lattice_set_dimensions(int32_t x, int32_t y, int32_t z) {
    lattice_box.dimx = x;
    lattice_box.dimy = y;
    lattice_box.dimz = z;
    lattice_box.plane = static_cast<int64_t>(x) * y;
    lattice_box.volume = lattice_box.plane * z;
}

int direction_of_increment(const int32_t v[3]) {
    for (int d = 0; d < kLatticeDirections; ++d)
        if (v[0] == kLatticeIncrements[d][0] && v[1] == kLatticeIncrements[d][1] &&
            v[2] == kLatticeIncrements[d][2])
            return d;
    return -1;
}

bool is_unit_step(const int32_t v[3]) {
    // The absolute values add up to 1 only when one component is 1 or -1 and the others are 0.
    // Summing in 64 bits keeps large components from wrapping round to 1.
    return std::abs(static_cast<int64_t>(v[0])) + std::abs(static_cast<int64_t>(v[1])) +
               std::abs(static_cast<int64_t>(v[2])) ==
           1;
}

// The bytes come from calloc, so they must go back through free and not delete[].
void LatticeOccupancy::Free::operator()(unsigned char* p) const { std::free(p); }

bool LatticeOccupancy::allocate(int64_t volume) {
    // The old bytes are released first, so after a failure the store is empty with size 0 and does
    // not keep its former contents.
    bytes_.reset();
    size_ = 0;
    if (volume <= 0) return false;
    bytes_.reset(static_cast<unsigned char*>(std::calloc(static_cast<size_t>(volume), 1)));
    if (!bytes_) return false;
    size_ = volume;
    return true;
}

void LatticeSiteMap::Free::operator()(int32_t* p) const { std::free(p); }

bool LatticeSiteMap::allocate(int64_t volume) {
    values_.reset();
    if (volume <= 0) return false;
    values_.reset(static_cast<int32_t*>(std::calloc(static_cast<size_t>(volume), sizeof(int32_t))));
    return values_ != nullptr;
}

// With p(-2) = 0.3, p(0) = 0.2 and p(+2) = 0.1 the thresholds are 0.4, 0.5, 0.6, 0.4 and 0.6, and
// levels holds 0.3, 0.2, 0.1 followed by those five. Writing a field on its own would leave the
// two copies in disagreement.
void set_move_thresholds(LatticeComponent& c, double pm2, double p0, double pp2) {
    c.p_minus2 = pm2;
    c.p_zero = p0;
    c.p_plus2 = pp2;
    c.thresholds[0] = 4 * pp2;
    c.thresholds[1] = 3 * pp2 + p0;
    c.thresholds[2] = 3 * pp2 + pm2;
    c.thresholds[3] = 2 * p0;
    c.thresholds[4] = 2 * pp2 + 2 * p0;
    c.levels[0] = pm2;
    c.levels[1] = p0;
    c.levels[2] = pp2;
    for (int i = 0; i < 5; ++i) c.levels[3 + i] = c.thresholds[i];
}

// ---- building

namespace {

// The running bounding box of the sites given while building, in world
// coordinates; its middle is the centre of a knot not centred at the origin.
struct BuildBox {
    bool started = false;
    int32_t min[3] = {}, max[3] = {};
    int32_t first_site[3] = {};   // of the walk being built
    int32_t last_site[3] = {};
};
BuildBox build;

void widen(const int32_t s[3]) {
    for (int a = 0; a < 3; ++a) {
        build.min[a] = std::min(build.min[a], s[a]);
        build.max[a] = std::max(build.max[a], s[a]);
    }
}

// Needs a walk that has been begun, since it adds to knot.last. The store is a deque, so adding an
// edge at its end leaves the pointers between earlier edges valid.
void append_edge(LatticeKnot& knot, const int32_t from[3], const int32_t to[3]) {
    LatticeComponent& c = *knot.last;
    LatticeEdge& e = knot.edge_store.emplace_back();
    for (int a = 0; a < 3; ++a) {
        e.increment[a] = to[a] - from[a];
        e.start[a] = from[a];
    }
    // This may be -1 for the closing edge of a walk whose ends are not adjacent;
    // lattice_knot_finish removes such an edge.
    e.direction = direction_of_increment(e.increment);
    e.owner = &c;
    if (!c.first) {
        // The first edge is linked to itself, and later ones go in between last and first, so the
        // list is a closed ring after each append.
        c.first = c.last = e.prev = e.next = &e;
    } else {
        e.prev = c.last;
        e.next = c.first;
        c.last->next = &e;
        c.first->prev = &e;
        c.last = &e;
    }
    ++c.edge_count;
    ++knot.edge_count;
}

// Writes the array entry and the edge's index together, which keeps the two equal.
void place_edge(LatticeKnot& knot, LatticeEdge* e, int32_t position) {
    knot.edges[static_cast<size_t>(position)] = e;
    e->index = position;
}

void swap_positions(LatticeKnot& knot, int32_t i, int32_t j) {
    LatticeEdge* a = knot.edges[static_cast<size_t>(i)];
    LatticeEdge* b = knot.edges[static_cast<size_t>(j)];
    place_edge(knot, a, j);
    place_edge(knot, b, i);
}


}  // namespace

LatticeComponent* lattice_begin_walk(LatticeKnot& knot, const int32_t site[3], int32_t minimum_edges,
                                     int32_t maximum_edges) {
    LatticeComponent& c = knot.component_store.emplace_back();
    c.knot = &knot;
    c.minimum_edges = minimum_edges;
    c.maximum_edges = maximum_edges;
    c.prev = knot.last;
    if (knot.last) knot.last->next = &c;
    else knot.first = &c;
    knot.last = &c;
    ++knot.component_count;
    // The first component of a knot restarts the bounding box even if started is still set, as it
    // is after a build that was not finished.
    if (!build.started || knot.component_count == 1) {
        build.started = true;
        for (int a = 0; a < 3; ++a) build.min[a] = build.max[a] = site[a];
    }
    widen(site);
    for (int a = 0; a < 3; ++a) build.first_site[a] = build.last_site[a] = site[a];
    return &c;
}

bool lattice_append_site(LatticeKnot& knot, const int32_t site[3]) {
    int32_t step[3];
    for (int a = 0; a < 3; ++a) step[a] = site[a] - build.last_site[a];
    // A refused site changes neither the bounding box nor last_site, so the caller can go on from
    // the same place.
    if (!is_unit_step(step)) return false;
    widen(site);
    append_edge(knot, build.last_site, site);
    for (int a = 0; a < 3; ++a) build.last_site[a] = site[a];
    return true;
}

// Calls append_edge directly and so skips the unit step test. Four sites of a unit square give
// three edges by appending and the fourth here.
void lattice_close_walk(LatticeKnot& knot) { append_edge(knot, build.last_site, build.first_site); }

bool lattice_knot_finish(LatticeKnot& knot, bool centre_at_origin, int32_t pool) {
    knot.auto_recentre = 1;
    knot.pool_size = pool;
    // Refused before anything is placed: a walk longer than the pool would
    // leave edges outside the array.
    if (knot.edge_count > pool) return false;
    knot.edges.assign(static_cast<size_t>(pool), nullptr);
    // Every edge, spares too, moves into one block: each walk in order, so
    // that an edge's neighbours usually lie beside it.
    knot.edge_block = std::make_unique<LatticeEdge[]>(static_cast<size_t>(pool));
    LatticeEdge* block = knot.edge_block.get();
    int32_t position = 0, number = 0;
    // The old edges are read while the copies are relinked, so the old ring stays whole until its
    // walk has been copied.
    for (LatticeComponent* c = knot.first; c; c = c->next) {
        c->index = number++;
        const int32_t begin = position;
        const LatticeEdge* e = c->first;
        for (int32_t k = 0; k < c->edge_count; ++k, e = e->next) {
            LatticeEdge& copy = block[position];
            copy = *e;
            // The neighbours follow from positions alone. For a walk of 6 edges beginning at
            // position 4, the first edge's prev is block[9] and the last edge's next is block[4].
            // Pointing at a slot not yet filled is fine, as the block does not move.
            copy.prev = &block[k == 0 ? begin + c->edge_count - 1 : position - 1];
            copy.next = &block[k == c->edge_count - 1 ? begin : position + 1];
            place_edge(knot, &copy, position++);
        }
        if (c->edge_count > 0) {
            c->first = &block[begin];
            c->last = &block[position - 1];
        }
    }
    // The old edges can go only now, when the loop above no longer follows them.
    knot.edge_store.clear();
    for (; position < pool; ++position) place_edge(knot, &block[position], position);
    // Position and ID agree at this moment; later swaps change the index and leave the ID.
    for (LatticeEdge* e : knot.edges) e->id = e->index;
    // This also fails while the box dimensions are still 0, because a volume of 0 is refused.
    if (!knot.occupancy.allocate(lattice_box.volume)) return false;
    int32_t centre[3] = {0, 0, 0};
    if (!centre_at_origin)
        for (int a = 0; a < 3; ++a) centre[a] = (build.min[a] + build.max[a]) / 2;
    lattice_centre_on(knot, centre);
    // The last edge is the closing one. If its step is no unit step it is removed and the walk is
    // marked open. Its start stays taken, which is right because that site is now the end site of
    // the walk.
    for (LatticeComponent* c = knot.first; c; c = c->next) {
        if (!c->first) continue;
        int32_t closing[3];
        for (int a = 0; a < 3; ++a) closing[a] = c->first->start[a] - c->last->start[a];
        if (is_unit_step(closing)) continue;
        lattice_remove_edge(knot, *c, c->last);
        c->flags |= kComponentOpen;
        // A walk of one site had just the closing edge, so no edge is left to freeze.
        if (!c->first) continue;
        // The end edges leave the selectable zone so that they are not picked, and the frozen flag
        // keeps them from being moved as neighbours. With a single edge left, the second call
        // finds it already below the border and does nothing.
        lattice_make_unselectable(knot, c->first);
        lattice_make_unselectable(knot, c->last);
        c->first->frozen = 1;
        c->last->frozen = 1;
    }
    build.started = false;
    return true;
}

// ---- the selectable zone

void lattice_make_unselectable(LatticeKnot& knot, LatticeEdge* e) {
    // An edge already below the border stays put, so repeated calls do no harm. Otherwise it
    // trades places with the first selectable edge and the border moves past it: with the start at
    // 2, an edge at 5 goes to 2 and the start becomes 3.
    if (e->index < knot.selectable_start) return;
    swap_positions(knot, e->index, knot.selectable_start);
    ++knot.selectable_start;
}

void lattice_make_selectable(LatticeKnot& knot, LatticeEdge* e) {
    if (e->index >= knot.selectable_start) return;
    // The edge trades places with the last non-selectable one, and the border then drops below it:
    // with the start at 3, an edge at 0 goes to 2 and the start becomes 2.
    swap_positions(knot, e->index, knot.selectable_start - 1);
    --knot.selectable_start;
}

void lattice_remove_edge(LatticeKnot& knot, LatticeComponent& c, LatticeEdge* e) {
    // The start and the count are passed by reference, so the knot's own counters are the ones
    // that change.
    lattice_unlink_edge(knot.edges.data(), knot.selectable_start, knot.edge_count, c, e);
}

LatticeComponent* lattice_component(LatticeKnot* knot, int index) {
    if (!knot) return nullptr;
    for (LatticeComponent* c = knot->first; c; c = c->next)
        if (c->index == index) return c;
    return nullptr;
}

bool lattice_freeze_edge_at(LatticeKnot* knot, const int32_t world_site[3]) {
    if (!knot) return false;
    // The lookup shifts the site it is given into box coordinates, so it works on a copy.
    int32_t site[3] = {world_site[0], world_site[1], world_site[2]};
    LatticeEdge* e = lattice_edge_at(*knot, site);
    if (!e) return false;
    lattice_make_unselectable(*knot, e);
    e->frozen = 1;
    return true;
}

bool lattice_freeze_component(LatticeKnot* knot, int index, bool freeze) {
    LatticeComponent* c = lattice_component(knot, index);
    if (!c) return false;
    LatticeEdge* e = c->first;
    // The loop follows the walk's links and not the array, so the swaps made on the way do not
    // disturb it. The frozen flags are left as they are.
    for (int32_t k = 0; k < c->edge_count; ++k, e = e->next) {
        if (freeze) lattice_make_unselectable(*knot, e);
        else lattice_make_selectable(*knot, e);
    }
    return true;
}

void lattice_set_edge_limits(LatticeKnot& knot, int32_t minimum, int32_t maximum, int index) {
    // A negative index selects all components.
    for (LatticeComponent* c = knot.first; c; c = c->next)
        if (index < 0 || c->index == index) {
            c->minimum_edges = minimum;
            c->maximum_edges = maximum;
        }
}

// ---- centring

void lattice_centre_on(LatticeKnot& knot, const int32_t point[3]) {
    const int32_t dims[3] = {lattice_box.dimx, lattice_box.dimy, lattice_box.dimz};
    for (int a = 0; a < 3; ++a) {
        // The given world point lands on the middle of the box: with a dimension of 100 and a
        // point at 5 the origin is 45, and a start at 3 moves to 48. The origin is added to the
        // starts as they stand, so they must still be world coordinates; lattice_recentre_sites
        // moves a knot already placed.
        knot.origin[a] = dims[a] / 2 - point[a];
        knot.extent_limit[a] = dims[a] - 2;
    }
    for (LatticeComponent* c = knot.first; c; c = c->next) {
        LatticeEdge* e = c->first;
        for (int32_t k = 0; k < c->edge_count; ++k, e = e->next)
            for (int a = 0; a < 3; ++a) e->start[a] += knot.origin[a];
    }
    // Sites are marked after the shift, because the occupancy is indexed by box coordinates.
    for_each_knot_site(knot, [&](const int32_t* s) { knot.occupancy.set(s, 1); });
}

void lattice_bounding_box(const LatticeKnot& knot, int32_t min[3], int32_t max[3]) {
    bool first = true;
    for (const LatticeComponent* c = knot.first; c; c = c->next) {
        const LatticeEdge* e = c->first;
        for (int32_t k = 0; k < c->edge_count; ++k, e = e->next)
            for (int a = 0; a < 3; ++a) {
                const int32_t v = e->start[a] - knot.origin[a];
                if (first || v < min[a]) min[a] = v;
                if (first || v > max[a]) max[a] = v;
                // The flag is dropped after the third axis, so that the first edge sets the
                // minimum and maximum of all three.
                if (a == 2) first = false;
            }
    }
    // A knot without edges gets a box of zeros instead of unset values.
    if (first)
        for (int a = 0; a < 3; ++a) min[a] = max[a] = 0;
}

void lattice_extent(const LatticeKnot& knot, int32_t extent[3]) {
    int32_t min[3], max[3];
    lattice_bounding_box(knot, min, max);
    // This is a difference and not a number of sites: starts from 3 to 8 give 5.
    for (int a = 0; a < 3; ++a) extent[a] = max[a] - min[a];
}

// The template returns true on success, hence the negation; a null knot counts as a failure.
bool lattice_recentre(LatticeKnot* knot) { return !knot || !lattice_recentre_sites(*knot, knot->occupancy); }

// ---- lookups

LatticeEdge* lattice_edge_at(LatticeKnot& knot, int32_t site[3]) {
    // The shift is made in the caller's array and stays there even when no edge is found.
    for (int a = 0; a < 3; ++a) site[a] += knot.origin[a];
    for (LatticeComponent* c = knot.first; c; c = c->next) {
        LatticeEdge* e = c->first;
        for (int32_t k = 0; k < c->edge_count; ++k, e = e->next)
            if (e->start[0] == site[0] && e->start[1] == site[1] && e->start[2] == site[2]) return e;
    }
    return nullptr;
}

int lattice_ring_distance(const LatticeEdge* e1, const LatticeEdge* e2) {
    if (e1->owner != e2->owner) return 1000000000;
    const LatticeEdge* forward = e1;
    const LatticeEdge* backward = e1;
    // Two pointers leave e1 in opposite directions, so the first to reach e2 has taken the shorter
    // way. In a ring of 10, an edge 7 steps ahead is met backward after 3. Edges of different
    // components get the large value, as no walk joins them.
    for (int steps = 0; steps <= e1->owner->edge_count; ++steps) {
        if (forward == e2 || backward == e2) return steps;
        forward = forward->next;
        backward = backward->prev;
    }
    return 1000000000;
}

int lattice_site_distance(LatticeKnot& knot, const int32_t s1[3], const int32_t s2[3]) {
    // Copies are used because each lookup shifts its argument. The same site given twice yields 0,
    // and when neither site has an edge the result is -1.
    int32_t a[3] = {s1[0], s1[1], s1[2]}, b[3] = {s2[0], s2[1], s2[2]};
    const LatticeEdge* e1 = lattice_edge_at(knot, a);
    if (!e1) return -1;
    const LatticeEdge* e2 = lattice_edge_at(knot, b);
    if (!e2) return -2;
    return lattice_ring_distance(e1, e2);
}
