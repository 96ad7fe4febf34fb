// The lattice knot: closed (rarely open) self-avoiding walks of unit edges
// on the integer cubic lattice, the model that the lattice Monte Carlo
// engine samples.
//
// Sites live in box coordinates 0 <= x < dimx (and so on); the knot's
// origin converts them: world = box - origin. Every per-site array uses the
// linear index x + dimx y + dimx dimy z. The edges of all components sit in
// one array of pool size: positions [0, edge_count) hold the edges in use,
// the rest are spares, and positions [selectable_start, edge_count) are the
// edges a step may pick as the moving edge. An edge's index always equals
// its position, so adding and removing edges are constant-time swaps.
//
// Directions are 0 North (0, 1, 0), 1 East (1, 0, 0), 2 West (-1, 0, 0),
// 3 South (0, -1, 0), 4 Up (0, 0, 1), 5 Down (0, 0, -1).
#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <vector>

constexpr int kLatticeDirections = 6;
extern const char kLatticeDirectionNames[kLatticeDirections][6];   // "North" ... "Down"
extern const int32_t kLatticeIncrements[kLatticeDirections][3];
extern const int kLatticeOpposite[kLatticeDirections];
// The four directions perpendicular to each one, in the order moves try them.
extern const int kLatticePerpendiculars[kLatticeDirections][4];
// 1 when the two directions lie on different axes.
extern const unsigned char kLatticePerpendicular[kLatticeDirections][kLatticeDirections];
// 1 when the second is the opposite of the first.
extern const unsigned char kLatticeIsOpposite[kLatticeDirections][kLatticeDirections];
// The direction of the cross product of two perpendicular directions, -1
// for parallel ones.
extern const signed char kLatticeCross[kLatticeDirections][kLatticeDirections];

// The direction of a unit step, -1 for any other vector.
int direction_of_increment(const int32_t v[3]);
bool is_unit_step(const int32_t v[3]);

// The box dimensions, shared by every lattice knot (0 until the engine is
// first used).
struct LatticeBox {
    int32_t dimx = 0, dimy = 0, dimz = 0;
    int64_t plane = 0;    // dimx dimy
    int64_t volume = 0;   // dimx dimy dimz
};
extern LatticeBox lattice_box;
void lattice_set_dimensions(int32_t x, int32_t y, int32_t z);

// Site bytes of the box: 0 free, 1 taken (by the walk or an obstacle), 2
// only while an obstacle editor dilates. Moves refuse exactly the value 1.
// The sampler reads and writes sites only through these calls, so the
// layout may change without touching its callers.
class LatticeOccupancy {
public:
    // Volume zeroed bytes; false when the memory cannot be had. The bytes
    // come from calloc, so a large box costs only the pages it touches.
    bool allocate(int64_t volume);
    bool allocated() const { return bytes_ != nullptr; }
    int64_t size() const { return size_; }
    static int64_t index(const int32_t box[3]) {
        return box[0] + lattice_box.dimx * static_cast<int64_t>(box[1]) + lattice_box.plane * box[2];
    }
    unsigned char at(const int32_t box[3]) const { return bytes_[index(box)]; }
    bool taken(const int32_t box[3]) const { return at(box) == 1; }
    void set(const int32_t box[3], unsigned char value = 1) { bytes_[index(box)] = value; }
    void clear(const int32_t box[3]) { set(box, 0); }
    unsigned char at_index(int64_t i) const { return bytes_[i]; }
    void set_index(int64_t i, unsigned char value) { bytes_[i] = value; }
    // Every site at once, for the editors that sweep the whole box.
    unsigned char* data() { return bytes_.get(); }
    const unsigned char* data() const { return bytes_.get(); }

private:
    struct Free {
        void operator()(unsigned char* p) const;
    };
    std::unique_ptr<unsigned char[], Free> bytes_;
    int64_t size_ = 0;
};

struct LatticeComponent;
struct LatticeKnot;

// Per-site int32 values for the site searches: an edge's position + 1 at
// its start during a search, 0 elsewhere and between searches. Allocated
// zero-filled on the first search (calloc: only touched pages cost memory).
class LatticeSiteMap {
public:
    bool allocated() const { return values_ != nullptr; }
    bool allocate(int64_t volume);
    int32_t at(const int32_t box[3]) const { return values_[LatticeOccupancy::index(box)]; }
    void set(const int32_t box[3], int32_t v) { values_[LatticeOccupancy::index(box)] = v; }
    void set_index(int64_t i, int32_t v) { values_[i] = v; }
    // The sites a search wrote, so that it clears them without walking the
    // edges again.
    std::vector<int64_t> touched;

private:
    struct Free {
        void operator()(int32_t* p) const;
    };
    std::unique_ptr<int32_t[], Free> values_;
};

// One cache line each, so that an edge's links, direction, start and owner
// come with one load.
struct alignas(64) LatticeEdge {
    LatticeEdge* prev = nullptr;   // the component's list is circular, open walks too
    LatticeEdge* next = nullptr;
    int32_t direction = 0;
    int32_t increment[3] = {};     // the unit vector of direction
    int32_t start[3] = {};         // runs from start to start + increment
    int32_t index = 0;             // position in the knot's edge array
    unsigned char frozen = 0;      // never removed, never moved as a neighbour
    LatticeComponent* owner = nullptr;
    int32_t id = 0;                // permanent: the position when the knot was built
    int32_t new_direction = 0;     // scratch of the pivot method
};

constexpr int32_t kComponentOpen = 1;   // LatticeComponent::flags: the closing edge was missing

struct LatticeComponent {
    int32_t index = 0;              // 0, 1, 2 ... in list order
    int32_t flags = 0;
    int32_t edge_count = 0;
    int32_t minimum_edges = 0;      // bounds of the -2 and +2 moves
    int32_t maximum_edges = 2000000000;
    LatticeKnot* knot = nullptr;
    LatticeEdge* first = nullptr;
    LatticeEdge* last = nullptr;
    LatticeComponent* prev = nullptr;
    LatticeComponent* next = nullptr;
    double fugacity = 0;
    double p_minus2 = 0, p_zero = 0, p_plus2 = 0;
    // 4 p(+2); 3 p(+2) + p(0); 3 p(+2) + p(-2); 2 p(0); 2 p(+2) + 2 p(0).
    double thresholds[5] = {};
    // The same eight values as one row, p(-2), p(0), p(+2), then the five
    // thresholds, for the attempt loop's table lookups.
    double levels[8] = {};

    bool open() const { return (flags & kComponentOpen) != 0; }
};

// Writes the three move probabilities and the cumulative thresholds the
// step methods read; always all together.
void set_move_thresholds(LatticeComponent& c, double p_minus2, double p_zero, double p_plus2);

struct LatticeKnot {
    int32_t origin[3] = {};
    int32_t edge_count = 0;
    int32_t current_length = 0;     // written by the stick search
    std::vector<LatticeEdge*> edges;   // pool size entries; spares behind edge_count
    int32_t pool_size = 0;
    int32_t selectable_start = 0;
    unsigned char auto_recentre = 0;
    unsigned char energy_filter = 0;
    LatticeOccupancy occupancy;
    LatticeSiteMap site_map;
    int32_t extent_limit[3] = {};
    LatticeComponent* first = nullptr;
    LatticeComponent* last = nullptr;
    int32_t component_count = 0;
    int32_t wall_hits[kLatticeDirections] = {};
    int32_t accepted_moves[3] = {};   // -2, 0 and +2
    int64_t iteration = 0;            // attempts made since the knot was loaded
    // The projected bond map of the bond-aware method: three planes of
    // dimx dimy bytes (x bonds, y bonds, z bonds), empty until that method
    // is chosen.
    std::vector<unsigned char> bond_map;
    // The length-indexed move probabilities of the length-dependent method:
    // q_rows rows of eight values (see bfacf_moves.h), empty until chosen.
    std::vector<double> q_table;
    int32_t q_rows = 0;

    // Storage: the knot owns every edge and component; pointers stay valid
    // for its whole life. Edges are built in edge_store and moved, in walk
    // order, into one block of pool size when the knot is finished, so that
    // the walks the moves follow lie together in memory.
    std::deque<LatticeEdge> edge_store;
    std::unique_ptr<LatticeEdge[]> edge_block;
    std::deque<LatticeComponent> component_store;
};

// Building, one walk at a time, in world coordinates: begin a walk at its
// first site, append each further site (false, and nothing appended, when
// the step is no unit step), then close it (the closing edge back to the
// first site may be any step; finishing turns a walk whose ends are not
// adjacent into an open one).
LatticeComponent* lattice_begin_walk(LatticeKnot& knot, const int32_t site[3], int32_t minimum_edges,
                                     int32_t maximum_edges);
bool lattice_append_site(LatticeKnot& knot, const int32_t site[3]);
void lattice_close_walk(LatticeKnot& knot);
// Completes a built knot: the edge array of pool entries, numbering, the
// occupancy, centring (at the box centre when centre_at_origin, else the
// box's middle goes to the knot's) and the open walks. False, with the
// knot unusable, when the edges do not fit the pool or the occupancy cannot
// be allocated.
bool lattice_knot_finish(LatticeKnot& knot, bool centre_at_origin, int32_t pool);

// The selectable zone. Making an edge non-selectable moves it below s,
// making it selectable moves it to s or above.
void lattice_make_unselectable(LatticeKnot& knot, LatticeEdge* e);
void lattice_make_selectable(LatticeKnot& knot, LatticeEdge* e);
// Unlinks an edge from its walk and returns it to the spare pool.
void lattice_remove_edge(LatticeKnot& knot, LatticeComponent& c, LatticeEdge* e);

// The same on an edge array with its selectable start s and edge count
// given apart (the sampler keeps them in registers during a batch). An
// edge below s first moves to the zone's edge, so that the swap with the
// last edge in use cannot carry a non-selectable edge above s, and s never
// passes the edge count.
inline void lattice_unlink_edge(LatticeEdge** edges, int32_t& s, int32_t& count, LatticeComponent& c,
                                LatticeEdge* e) {
    auto swap_positions = [edges](int32_t i, int32_t j) {
        LatticeEdge* a = edges[i];
        LatticeEdge* b = edges[j];
        edges[i] = b;
        b->index = i;
        edges[j] = a;
        a->index = j;
    };
    e->prev->next = e->next;
    e->next->prev = e->prev;
    if (e->index < s) {
        swap_positions(e->index, s - 1);
        --s;
    }
    swap_positions(e->index, count - 1);
    --count;
    --c.edge_count;
    if (c.edge_count == 0) {
        c.first = c.last = nullptr;
    } else if (e == c.first) {
        c.first = e->next;
    } else if (e == c.last) {
        c.last = e->prev;
    }
    e->prev = e->next = nullptr;
    e->owner = nullptr;
    e->frozen = 0;
}
bool lattice_freeze_edge_at(LatticeKnot* knot, const int32_t world_site[3]);
bool lattice_freeze_component(LatticeKnot* knot, int index, bool freeze);
void lattice_set_edge_limits(LatticeKnot& knot, int32_t minimum, int32_t maximum, int index);
LatticeComponent* lattice_component(LatticeKnot* knot, int index);

// Centring in the box.
void lattice_centre_on(LatticeKnot& knot, const int32_t point[3]);
bool lattice_recentre(LatticeKnot* knot);   // true: failed, nothing changed
void lattice_bounding_box(const LatticeKnot& knot, int32_t min[3], int32_t max[3]);   // world
void lattice_extent(const LatticeKnot& knot, int32_t extent[3]);
// True when a box site lies in the outer layer on direction d's side; each
// hit counts in wall_hits[d].
inline bool lattice_wall_test(LatticeKnot& knot, int d, const int32_t s[3]) {
    bool hit = false;
    switch (d) {
        case 0: hit = s[1] > lattice_box.dimy - 2; break;
        case 1: hit = s[0] > lattice_box.dimx - 2; break;
        case 2: hit = s[0] <= 1; break;
        case 3: hit = s[1] <= 1; break;
        case 4: hit = s[2] > lattice_box.dimz - 2; break;
        case 5: hit = s[2] <= 1; break;
        default: break;
    }
    if (hit) ++knot.wall_hits[d];
    return hit;
}

// Lookups, for commands only (linear scans). lattice_edge_at turns the world
// site into a box site in place.
LatticeEdge* lattice_edge_at(LatticeKnot& knot, int32_t site[3]);
int lattice_ring_distance(const LatticeEdge* e1, const LatticeEdge* e2);
// -1: no edge at s1, -2: none at s2, else their ring distance.
int lattice_site_distance(LatticeKnot& knot, const int32_t s1[3], const int32_t s2[3]);

// Visits every knot site: each edge's start and the end site of an open walk.
template <typename Visit>
void for_each_knot_site(const LatticeKnot& knot, Visit visit) {
    for (const LatticeComponent* c = knot.first; c; c = c->next) {
        const LatticeEdge* e = c->first;
        for (int32_t k = 0; k < c->edge_count; ++k, e = e->next) visit(e->start);
        if (c->open() && c->last) {
            int32_t end[3];
            for (int a = 0; a < 3; ++a) end[a] = c->last->start[a] + c->last->increment[a];
            visit(static_cast<const int32_t*>(end));
        }
    }
}

// Recentres the knot in the box over the given site store: false (nothing
// changed) when the knot no longer fits the extent limit.
template <typename Sites>
bool lattice_recentre_sites(LatticeKnot& knot, Sites& sites) {
    int32_t min[3], max[3];
    lattice_bounding_box(knot, min, max);
    for (int a = 0; a < 3; ++a)
        if (max[a] - min[a] > knot.extent_limit[a]) return false;
    for_each_knot_site(knot, [&](const int32_t* s) { sites.clear(s); });
    int32_t shift[3];
    for (int a = 0; a < 3; ++a) {
        const int32_t middle = (min[a] + max[a]) / 2;
        const int32_t origin = (a == 0 ? lattice_box.dimx : a == 1 ? lattice_box.dimy : lattice_box.dimz) / 2 - middle;
        shift[a] = origin - knot.origin[a];
        knot.origin[a] = origin;
    }
    for (LatticeComponent* c = knot.first; c; c = c->next) {
        LatticeEdge* e = c->first;
        for (int32_t i = 0; i < c->edge_count; ++i, e = e->next)
            for (int a = 0; a < 3; ++a) e->start[a] += shift[a];
    }
    for_each_knot_site(knot, [&](const int32_t* s) { sites.set(s); });
    return true;
}
