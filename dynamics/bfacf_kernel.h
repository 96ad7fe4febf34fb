// The attempt loop of the lattice sampler: the -2, 0 and +2 moves of BFACF,
// their bond-aware twins, the two-point pivot and the six step methods, as
// one template over the site store, so that the benchmarks can run the same
// loop over other site layouts. The program instantiates it once, over the
// knot's own occupancy (bfacf_moves.cpp).
//
// One attempt picks a random selectable edge, reads its local shape from a
// table on (previous, own, next direction), draws one uniform number and
// compares it with the cumulative thresholds of the edge's component (or of
// the length-indexed table), then tries the chosen move. The number and the
// order of the random draws are part of the behaviour: a run repeats from
// its seed. The kernel keeps the generator's state in a local copy for the
// whole batch and hands it back at the end; every step is the program's
// generator step, x <- 16807 x mod (2^31 - 1), here with 64-bit products.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <memory>
#ifdef __SSE2__
#include <emmintrin.h>
#endif

#include "core/util/random.h"
#include "dynamics/lattice_knot.h"

// Step method codes.
enum : int32_t {
    kMethodBfacf = 1,
    kMethodKjc = 2,
    kMethodMove0 = 4,
    kMethodBfacfQ = 8,
    kMethodBfacfX = 16,
    kMethodPivot = 32,
};

// A row of the length-indexed table: p(+2), p(0), p(-2), then the five
// thresholds in the components' order.
constexpr int kQRowSize = 8;

// Tries of the pivot's search for two edges on one axis before the attempt
// is given up (a knot may have no such pair at all).
constexpr int32_t kPivotPairTries = 10000;

// Successful pivots so far, program-wide; every tenth recentres the knot.
inline int64_t bfacf_pivot_successes = 0;

// Local shapes of an edge.
enum : unsigned char { kStraight, kUTurn, kFrontCorner, kBackCorner, kDoubleCorner };

struct LatticeShapeTable {
    unsigned char shape[kLatticeDirections][kLatticeDirections][kLatticeDirections];   // [P][D][N]
    constexpr LatticeShapeTable() : shape() {
        constexpr int opposite[6] = {3, 2, 1, 0, 5, 4};
        auto axis = [](int d) { return d == 1 || d == 2 ? 0 : d == 0 || d == 3 ? 1 : 2; };
        for (int p = 0; p < 6; ++p)
            for (int d = 0; d < 6; ++d)
                for (int n = 0; n < 6; ++n) {
                    unsigned char s = kDoubleCorner;
                    if (p == d && n == d) s = kStraight;
                    else if (axis(n) != axis(d) && opposite[n] == p) s = kUTurn;
                    else if (p == d) s = kFrontCorner;
                    else if (n == d) s = kBackCorner;
                    shape[p][d][n] = s;
                }
    }
};
inline constexpr LatticeShapeTable kLatticeShapes;

// The quarter turn about each axis direction, as a direction permutation.
inline constexpr int kQuarterTurns[kLatticeDirections][kLatticeDirections] = {
    {0, 5, 4, 3, 1, 2}, {4, 1, 2, 5, 3, 0}, {5, 1, 2, 4, 0, 3},
    {0, 4, 5, 3, 2, 1}, {2, 0, 3, 1, 4, 5}, {1, 3, 0, 2, 4, 5}};

// The program's generator for the length of a batch. The draws are made
// ahead, a block at a time, so that the attempt loop reads each uniform
// number from memory instead of waiting for the generator: the block is
// stepped in eight interleaved lanes, x(i + 8) = 16807^8 x(i) mod (2^31 - 1),
// which gives exactly the states of the one stream. Handing back stores the
// state of the last draw used, as if every draw had been made alone.
class BatchRandom {
public:
    // A batch that expects few draws makes small blocks.
    explicit BatchRandom(int64_t expected_draws = kAhead)
        : before_(random_stream.random_state),
          block_(static_cast<int>(std::clamp<int64_t>(expected_draws, 8, kAhead))),
          pos_(block_) {
        // The block lives outside the kernel, so that the kernel's own
        // counters can stay in registers; a second batch at the same time
        // (none is made today) gets a block of its own.
        if (shared_in_use()) {
            own_ = std::make_unique<Block>();
            b_ = own_.get();
        } else {
            shared_in_use() = true;
            b_ = &shared_block();
        }
    }
    ~BatchRandom() {
        if (!own_) shared_in_use() = false;
    }
    BatchRandom(const BatchRandom&) = delete;
    BatchRandom& operator=(const BatchRandom&) = delete;

    void hand_back() const { random_stream.random_state = filled_ && pos_ > 0 ? b_->states[pos_ - 1] : before_; }
    inline __attribute__((always_inline)) double uniform() {
        if (pos_ == block_) [[unlikely]] refill();
        return b_->states[pos_++] / 2147483647.0;
    }
    // lo ... hi - 1, the value random_int gives: lo + (hi - lo) x / m
    // rounded down, in integers. The real product of random_int never
    // rounds across an integer here: (hi - lo) x / m lies at least 1 / m
    // from every integer (m is prime), more than its rounding error while
    // 0 <= lo and hi - lo stay below 2^17 (the edge pool is smaller).
    inline __attribute__((always_inline)) int32_t range(int32_t lo, int32_t hi) {
        if (pos_ == block_) [[unlikely]] refill();
        const uint64_t x = static_cast<uint32_t>(b_->states[pos_++]);
        return lo + static_cast<int32_t>(static_cast<uint64_t>(hi - lo) * x / kModulus);
    }

private:
    static constexpr int kAhead = 512;
    static constexpr uint64_t kModulus = 0x7fffffffu;
    static constexpr uint64_t kMultiplier = 16807;

    struct Block {
        int32_t states[kAhead];
    };
    static Block& shared_block() {
        static thread_local Block block;
        return block;
    }
    static bool& shared_in_use() {
        static thread_local bool in_use = false;
        return in_use;
    }

    static uint32_t mulmod(uint32_t x, uint64_t c) {
        const uint64_t p = x * c;
        uint64_t r = (p & kModulus) + (p >> 31);
        r = (r & kModulus) + (r >> 31);
        return static_cast<uint32_t>(r >= kModulus ? r - kModulus : r);
    }
    static constexpr uint64_t power(uint64_t a, int n) {
        uint64_t r = 1;
        for (int i = 0; i < n; ++i) r = r * a % kModulus;
        return r;
    }

    // The next block of states from the state before it: eight lanes, each
    // 16807^8 ahead of the one before. (A uniform number is divided out
    // when it is drawn, beside the loads of the attempt.)
    static __attribute__((noinline)) void fill(Block& b, int n, int32_t before) {
        constexpr uint64_t kLeap = power(kMultiplier, 8);
        uint32_t x = static_cast<uint32_t>(before);
        alignas(16) uint64_t lane[8];
        for (int l = 0; l < 8; ++l) lane[l] = x = mulmod(x, kMultiplier);
        int i = 0;
        for (;;) {
            const int m = std::min(8, n - i);
            for (int l = 0; l < m; ++l) b.states[i + l] = static_cast<int32_t>(lane[l]);
            i += m;
            if (i >= n) break;
            leap(lane, kLeap);
        }
    }
    // lane = c lane mod m for the eight lanes (each below 2^31).
    static void leap(uint64_t lane[8], uint64_t c) {
#ifdef __SSE2__
        const __m128i factor = _mm_set1_epi64x(static_cast<int64_t>(c));
        const __m128i mask = _mm_set1_epi64x(static_cast<int64_t>(kModulus));
        const __m128i one = _mm_set1_epi64x(1);
        for (int l = 0; l < 8; l += 2) {
            __m128i v = _mm_load_si128(reinterpret_cast<const __m128i*>(lane + l));
            __m128i p = _mm_mul_epu32(v, factor);   // below 2^62
            __m128i r = _mm_add_epi64(_mm_and_si128(p, mask), _mm_srli_epi64(p, 31));
            r = _mm_add_epi64(_mm_and_si128(r, mask), _mm_srli_epi64(r, 31));   // below 2^31 + 2
            // r >= m exactly when r + 1 reaches 2^31: subtract m there.
            const __m128i over = _mm_and_si128(_mm_srli_epi64(_mm_add_epi64(r, one), 31), one);
            r = _mm_sub_epi64(r, _mm_and_si128(_mm_sub_epi64(_mm_setzero_si128(), over), mask));
            _mm_store_si128(reinterpret_cast<__m128i*>(lane + l), r);
        }
#else
        for (int l = 0; l < 8; ++l) lane[l] = mulmod(static_cast<uint32_t>(lane[l]), c);
#endif
    }
    __attribute__((noinline)) void refill() {
        if (filled_) before_ = b_->states[block_ - 1];
        filled_ = true;
        fill(*b_, block_, before_);
        pos_ = 0;
    }

    int32_t before_;   // the state before the block's first draw
    int block_;        // draws made at a time
    int pos_;
    bool filled_ = false;
    Block* b_;
    std::unique_ptr<Block> own_;
};

// The byte of the bond map that an edge from site s in direction d marks:
// the x bonds, the y bonds and the z bonds each fill one plane of dimx dimy
// bytes, so an edge marks its projection onto the xy plane.
inline int64_t lattice_bond_index(const int32_t s[3], int d) {
    const int64_t dimx = lattice_box.dimx, plane = lattice_box.plane;
    switch (d) {
        case 1: return s[0] + dimx * s[1];
        case 2: return (s[0] - 1) + dimx * s[1];
        case 0: return plane + s[0] + dimx * s[1];
        case 3: return plane + s[0] + dimx * (s[1] - 1);
        case 4:
        case 5: return 2 * plane + s[0] + dimx * s[1];
        default: return -1;
    }
}

// The energy filter's contact energy: the nearest-neighbour part of the
// screened interaction, A exp(-kappa) + nu.
double lattice_contact_energy();

template <typename Sites>
class BfacfKernel {
public:
    // expected_attempts sizes the blocks of draws made ahead.
    BfacfKernel(LatticeKnot& knot, Sites& sites, int64_t expected_attempts = 1000)
        : k_(knot), sites_(sites), rng_(3 * expected_attempts), edges_(knot.edges.data()),
          count_(knot.edge_count), s_(knot.selectable_start) {
        if (k_.energy_filter) contact_ = lattice_contact_energy();
    }
    ~BfacfKernel() {
        sync();
        rng_.hand_back();
    }
    BfacfKernel(const BfacfKernel&) = delete;
    BfacfKernel& operator=(const BfacfKernel&) = delete;

    // One attempt of each method; true when the walk changed.
#define YW_HOT inline __attribute__((always_inline))
    YW_HOT bool step_standard() { return step_bfacf<false, false>(); }
    YW_HOT bool step_q() { return step_bfacf<true, false>(); }
    YW_HOT bool step_x() { return step_bfacf<false, true>(); }
    bool step_kjc();
    bool step_move0();
    bool step_pivot();

    // N attempts of a method; the number that changed the walk.
    int64_t run(int32_t method, int64_t n) {
        int64_t made = 0;
        switch (method) {
            case kMethodBfacf: for (int64_t i = 0; i < n; ++i) made += step_standard(); break;
            case kMethodKjc: for (int64_t i = 0; i < n; ++i) made += step_kjc(); break;
            case kMethodMove0: for (int64_t i = 0; i < n; ++i) made += step_move0(); break;
            case kMethodBfacfQ: for (int64_t i = 0; i < n; ++i) made += step_q(); break;
            case kMethodBfacfX: for (int64_t i = 0; i < n; ++i) made += step_x(); break;
            case kMethodPivot: for (int64_t i = 0; i < n; ++i) made += step_pivot(); break;
            default: break;
        }
        return made;
    }

    // Attempts of a method, one by one, until stop () says so after one or
    // n were made; the number made.
    template <typename Stop>
    int64_t run_until(int32_t method, int64_t n, Stop stop) {
        int64_t made = 0;
        while (made < n) {
            switch (method) {
                case kMethodBfacf: step_standard(); break;
                case kMethodKjc: step_kjc(); break;
                case kMethodMove0: step_move0(); break;
                case kMethodBfacfQ: step_q(); break;
                case kMethodBfacfX: step_x(); break;
                case kMethodPivot: step_pivot(); break;
                default: break;
            }
            ++made;
            sync();
            if (stop()) break;
        }
        return made;
    }

    // The moves themselves (Bonds: the bond-aware twin).
    template <bool Bonds>
    bool plus2(LatticeComponent& c, LatticeEdge* e, int d);
    template <bool Bonds>
    YW_HOT bool plus2_random(LatticeComponent& c, LatticeEdge* e) {
        const int dn = e->next->direction, dp = kLatticeOpposite[e->prev->direction];
        const int* perp = kLatticePerpendiculars[e->direction];
        int d;
        do d = perp[rng_.range(0, 4)];
        while (d == dn || d == dp);
        return plus2<Bonds>(c, e, d);
    }
    template <bool Bonds>
    bool zero(LatticeEdge* e);
    template <bool Bonds>
    bool minus2(LatticeComponent& c, LatticeEdge* e);

    BatchRandom& random() { return rng_; }

private:
    template <bool Q, bool Bonds>
    bool step_bfacf();

    LatticeEdge* pick() { return edges_[rng_.range(s_, count_)]; }

    // The knot's counts, kept here during the batch.
    void sync() {
        k_.edge_count = count_;
        k_.selectable_start = s_;
    }
    void remove(LatticeComponent& c, LatticeEdge* e) { lattice_unlink_edge(edges_, s_, count_, c, e); }

    static void add(int32_t out[3], const int32_t a[3], const int32_t b[3]) {
        out[0] = a[0] + b[0];
        out[1] = a[1] + b[1];
        out[2] = a[2] + b[2];
    }

    // ---- the energy filter: E = contact energy x the number of pairs of
    // neighbouring taken sites that no edge joins. Site term: the taken
    // neighbours of a site other than the two walk sites beside it; pair
    // term: one contact when two sites are lattice neighbours.
    int contacts(const int32_t s[3], const int32_t* bonded1, const int32_t* bonded2) const {
        int n = 0;
        for (int d = 0; d < kLatticeDirections; ++d) {
            int32_t t[3];
            add(t, s, kLatticeIncrements[d]);
            if (!sites_.taken(t)) continue;
            if (bonded1 && t[0] == bonded1[0] && t[1] == bonded1[1] && t[2] == bonded1[2]) continue;
            if (bonded2 && t[0] == bonded2[0] && t[1] == bonded2[1] && t[2] == bonded2[2]) continue;
            ++n;
        }
        return n;
    }
    // Refuses a move that raises the energy by dE (in units of kT) unless a
    // uniform draw is at most exp(-dE).
    bool energy_refuses(double dE) {
        if (!(dE > 0)) return false;
        return rng_.uniform() > std::exp(-dE);
    }

    // ---- the bond map
    bool bond_marked(const int32_t s[3], int d) const {
        const int64_t i = lattice_bond_index(s, d);
        return i >= 0 && i < static_cast<int64_t>(k_.bond_map.size()) && k_.bond_map[static_cast<size_t>(i)] == 1;
    }
    void bond_mark(const LatticeEdge* e, unsigned char value) {
        const int64_t i = lattice_bond_index(e->start, e->direction);
        if (i >= 0 && i < static_cast<int64_t>(k_.bond_map.size())) k_.bond_map[static_cast<size_t>(i)] = value;
    }

    bool recentre();

    // Whether a site lies in the outer layers that moves never add sites to
    // (two on the low side, one on the high side of each axis).
    static bool in_wall_layer(const int32_t s[3]) {
        return s[0] <= 1 || s[1] <= 1 || s[2] <= 1 || s[0] > lattice_box.dimx - 2 || s[1] > lattice_box.dimy - 2 ||
               s[2] > lattice_box.dimz - 2;
    }

    LatticeKnot& k_;
    Sites& sites_;
    BatchRandom rng_;
    LatticeEdge** edges_;
    int32_t count_, s_;
    double contact_ = 0;
};

// Marks the bond of every edge afresh.
void bond_map_build(LatticeKnot& knot);

template <typename Sites>
bool BfacfKernel<Sites>::recentre() {
    if (!lattice_recentre_sites(k_, sites_)) return false;
    if (!k_.bond_map.empty()) bond_map_build(k_);
    return true;
}

template <typename Sites>
template <bool Bonds>
inline __attribute__((always_inline)) bool BfacfKernel<Sites>::plus2(LatticeComponent& c, LatticeEdge* e, int d) {
    if (count_ > k_.pool_size - 3 || c.edge_count > c.maximum_edges) return false;
    const int32_t* inc = kLatticeIncrements[d];
    int32_t a[3];
    add(a, e->start, inc);
    if (lattice_wall_test(k_, d, a)) {
        if (!k_.auto_recentre || !recentre()) return false;
        add(a, e->start, inc);
        // A knot as wide as the extent limit can still touch the outer
        // layer after recentring; the site beyond it is outside the box.
        if (in_wall_layer(a)) return false;
    }
    if (sites_.taken(a)) return false;
    int32_t b[3];
    add(b, e->next->start, inc);
    if (sites_.taken(b)) return false;
    if constexpr (Bonds) {
        const int32_t* s = e->start;
        if (bond_marked(s, d) || bond_marked(a, e->direction) || bond_marked(b, kLatticeOpposite[d])) return false;
    }
    if (k_.energy_filter) {
        const int32_t* s0 = e->start;
        const int32_t* s1 = e->next->start;
        const int gained = contacts(a, s0, nullptr) + contacts(b, s1, nullptr) + 1;
        if (energy_refuses(contact_ * gained)) return false;
    }
    if constexpr (Bonds) bond_mark(e, 0);
    LatticeEdge* f = edges_[count_];
    LatticeEdge* g = edges_[count_ + 1];
    LatticeEdge* before = e->prev;
    LatticeEdge* after = e->next;
    before->next = f;
    f->prev = before;
    f->next = e;
    e->prev = f;
    e->next = g;
    g->prev = e;
    g->next = after;
    after->prev = g;
    f->owner = g->owner = &c;
    f->direction = d;
    g->direction = kLatticeOpposite[d];
    for (int i = 0; i < 3; ++i) {
        f->increment[i] = inc[i];
        g->increment[i] = -inc[i];
    }
    c.edge_count += 2;
    count_ += 2;
    add(f->start, before->start, before->increment);
    add(e->start, f->start, f->increment);
    add(g->start, e->start, e->increment);
    sites_.set(a);
    sites_.set(b);
    ++k_.accepted_moves[2];
    if constexpr (Bonds) {
        bond_mark(f, 1);
        bond_mark(e, 1);
        bond_mark(g, 1);
    }
    return true;
}

template <typename Sites>
template <bool Bonds>
inline __attribute__((always_inline)) bool BfacfKernel<Sites>::zero(LatticeEdge* e) {
    LatticeEdge* f = e->next;
    if (e->frozen || f->frozen) return false;
    int32_t corner[3];
    add(corner, e->start, f->increment);
    if (sites_.taken(corner)) return false;
    if constexpr (Bonds) {
        if (bond_marked(e->start, f->direction) || bond_marked(corner, e->direction)) return false;
    }
    if (k_.energy_filter) {
        int32_t end[3];
        add(end, f->start, f->increment);
        const int change = contacts(corner, e->start, end) - contacts(f->start, e->start, end);
        if (energy_refuses(contact_ * change)) return false;
    }
    if constexpr (Bonds) {
        bond_mark(e, 0);
        bond_mark(f, 0);
    }
    const int de = e->direction;
    e->direction = f->direction;
    f->direction = de;
    for (int i = 0; i < 3; ++i) {
        const int32_t t = e->increment[i];
        e->increment[i] = f->increment[i];
        f->increment[i] = t;
    }
    sites_.clear(f->start);
    add(f->start, e->start, e->increment);
    sites_.set(corner);
    ++k_.accepted_moves[1];
    if constexpr (Bonds) {
        bond_mark(e, 1);
        bond_mark(f, 1);
    }
    return true;
}

template <typename Sites>
template <bool Bonds>
inline __attribute__((always_inline)) bool BfacfKernel<Sites>::minus2(LatticeComponent& c, LatticeEdge* e) {
    if (c.edge_count < 5 || c.edge_count < c.minimum_edges || e->next->frozen || e->prev->frozen) return false;
    if constexpr (Bonds) {
        if (bond_marked(e->prev->start, e->direction)) return false;
    }
    if (k_.energy_filter) {
        int32_t end[3];
        add(end, e->next->start, e->next->increment);
        const int lost = contacts(e->start, e->prev->start, e->next->start) +
                         contacts(e->next->start, e->start, end) + 1;
        if (energy_refuses(-contact_ * lost)) return false;
    }
    if constexpr (Bonds) {
        bond_mark(e->prev, 0);
        bond_mark(e, 0);
        bond_mark(e->next, 0);
    }
    sites_.clear(e->start);
    sites_.clear(e->next->start);
    remove(c, e->prev);
    remove(c, e->next);
    add(e->start, e->prev->start, e->prev->increment);
    ++k_.accepted_moves[0];
    if constexpr (Bonds) bond_mark(e, 1);
    return true;
}

// What an attempt does, chosen from the edge's shape and the uniform draw.
enum : unsigned char { kDoNothing, kPlus2Straight, kPlus2Random, kMinus2, kZeroHere, kZeroBefore };

// What an attempt does, from the edge's shape and where the uniform draw u
// lies among the levels p(-2), p(0), T1 ... T5: one table on the shape and
// the seven answers to "u is not below the level", so that the answers can
// be found while the shape is still being read. The entries follow the
// nested tests of the method:
//   straight: u < T1 +2 in a random perpendicular direction;
//   U-turn: u < p(-2) the -2 move, else u < T3 a random +2 move;
//   front corner: u < p(0) the corner flip at e's end, else u < T2 a +2 move;
//   back corner: u < p(0) the flip at e's start, else u < T2 a +2 move;
//   double corner: u < T4 a flip (at the start for u < p(0)), else u < T5 +2.
enum : unsigned { kAboveMinus2 = 1, kAboveZero = 2, kAboveT1 = 4, kAboveT2 = 8, kAboveT3 = 16, kAboveT4 = 32, kAboveT5 = 64 };
struct BfacfChoice {
    unsigned char action[5][128];
    constexpr BfacfChoice() : action() {
        for (unsigned f = 0; f < 128; ++f) {
            action[kStraight][f] = !(f & kAboveT1) ? kPlus2Straight : kDoNothing;
            action[kUTurn][f] = !(f & kAboveMinus2) ? kMinus2 : !(f & kAboveT3) ? kPlus2Random : kDoNothing;
            action[kFrontCorner][f] = !(f & kAboveZero) ? kZeroHere : !(f & kAboveT2) ? kPlus2Random : kDoNothing;
            action[kBackCorner][f] = !(f & kAboveZero) ? kZeroBefore : !(f & kAboveT2) ? kPlus2Random : kDoNothing;
            action[kDoubleCorner][f] = !(f & kAboveT4) ? (!(f & kAboveZero) ? kZeroBefore : kZeroHere)
                                       : !(f & kAboveT5) ? kPlus2Random
                                                         : kDoNothing;
        }
    }
};
inline constexpr BfacfChoice kBfacfChoice;

template <typename Sites>
template <bool Q, bool Bonds>
inline __attribute__((always_inline)) bool BfacfKernel<Sites>::step_bfacf() {
    if (s_ >= count_) return false;
    if constexpr (Q) {
        if (count_ >= k_.q_rows) return false;
    }
    LatticeEdge* e = pick();
    LatticeComponent& c = *e->owner;
    const double u = rng_.uniform();
    const double* level;   // p(-2) at level[m], p(0) at level[1], T1 ... T5 at level[3] ...
    unsigned m;
    if constexpr (Q) {
        level = &k_.q_table[static_cast<size_t>(c.edge_count) * kQRowSize];
        m = 2;
    } else {
        level = c.levels;
        m = 0;
    }
    const unsigned flags = !(u < level[m]) * kAboveMinus2 | !(u < level[1]) * kAboveZero |
                           !(u < level[3]) * kAboveT1 | !(u < level[4]) * kAboveT2 | !(u < level[5]) * kAboveT3 |
                           !(u < level[6]) * kAboveT4 | !(u < level[7]) * kAboveT5;
    const unsigned shape = kLatticeShapes.shape[e->prev->direction][e->direction][e->next->direction];
    switch (kBfacfChoice.action[shape][flags]) {
        case kPlus2Straight: return plus2<Bonds>(c, e, kLatticePerpendiculars[e->direction][rng_.range(0, 4)]);
        case kPlus2Random: return plus2_random<Bonds>(c, e);
        case kMinus2: return minus2<Bonds>(c, e);
        case kZeroHere: return zero<Bonds>(e);
        case kZeroBefore: return zero<Bonds>(e->prev);
        default: return false;
    }
}

template <typename Sites>
bool BfacfKernel<Sites>::step_kjc() {
    if (s_ >= count_) return false;
    LatticeEdge* e = pick();
    LatticeComponent& c = *e->owner;
    rng_.uniform();
    const int d = e->direction, p = e->prev->direction, n = e->next->direction;
    if (kLatticePerpendicular[d][n] && kLatticeIsOpposite[p][n]) {
        if (c.edge_count < 5) return false;
        minus2<false>(c, e);
        if (plus2<false>(c, e, kLatticePerpendiculars[d][rng_.range(0, 4)])) return true;
        return plus2<false>(c, e, p);
    }
    if (kLatticePerpendicular[d][n] || kLatticePerpendicular[d][p]) {
        if (rng_.uniform() < 0.5) return kLatticePerpendicular[d][p] && zero<false>(e->prev);
        return kLatticePerpendicular[d][n] && zero<false>(e);
    }
    return false;
}

template <typename Sites>
bool BfacfKernel<Sites>::step_move0() {
    if (s_ >= count_) return false;
    LatticeEdge* e = pick();
    rng_.uniform();
    const int d = e->direction;
    const bool back = kLatticePerpendicular[d][e->prev->direction];
    const bool front = kLatticePerpendicular[d][e->next->direction];
    if (!back && !front) return false;
    if (rng_.uniform() < 0.5) return back && zero<false>(e->prev);
    return front && zero<false>(e);
}

template <typename Sites>
bool BfacfKernel<Sites>::step_pivot() {
    if (s_ >= count_) return false;
    rng_.uniform();
    LatticeEdge *e1 = nullptr, *e2 = nullptr;
    int32_t v[3] = {};
    bool found = false;
    for (int32_t tries = 0; tries < kPivotPairTries && !found; ++tries) {
        e1 = pick();
        e2 = pick();
        if (e1 == e2 || e1->owner != e2->owner) continue;
        int zeros = 0, largest = 0;
        for (int a = 0; a < 3; ++a) {
            v[a] = e1->start[a] - e2->start[a];
            zeros += v[a] == 0;
            largest = std::max(largest, std::abs(v[a]));
        }
        found = zeros == 2 && largest >= 4;
    }
    if (!found) return false;
    const int axis = v[2] != 0 ? (v[2] >= 0 ? 4 : 5) : v[1] != 0 ? (v[1] >= 0 ? 0 : 3) : (v[0] >= 0 ? 1 : 2);
    const int32_t k = rng_.range(1, 8);
    int turn[kLatticeDirections];
    for (int j = 0; j < kLatticeDirections; ++j) turn[j] = j;
    if (k >= 4) {
        const int p = kLatticePerpendiculars[axis][k - 4];
        turn[p] = kLatticeOpposite[p];
        turn[kLatticeOpposite[p]] = p;
    } else {
        for (int times = 0; times < k; ++times)
            for (int j = 0; j < kLatticeDirections; ++j) turn[j] = kQuarterTurns[axis][turn[j]];
    }
    // The stretch may neither pass the gap of an open walk nor move a
    // frozen edge.
    const LatticeComponent& c = *e1->owner;
    for (const LatticeEdge* e = e1; e != e2; e = e->next)
        if (e->frozen || (c.open() && e == c.last)) return false;
    for (LatticeEdge* e = e1;; e = e->next) {
        sites_.clear(e->start);
        if (e == e2) break;
    }
    int32_t position[3] = {e1->start[0], e1->start[1], e1->start[2]};
    for (LatticeEdge* e = e1; e != e2; e = e->next) {
        e->new_direction = turn[e->direction];
        add(position, position, kLatticeIncrements[e->new_direction]);
        // The turned stretch may reach beyond the box: such a site is refused
        // as the walls refuse the +2 move's sites.
        if (in_wall_layer(position) || sites_.at(position) != 0) {
            for (LatticeEdge* r = e1;; r = r->next) {
                sites_.set(r->start);
                if (r == e2) break;
            }
            return false;
        }
    }
    sites_.set(e1->start);
    for (LatticeEdge* e = e1; e != e2; e = e->next) {
        e->direction = e->new_direction;
        for (int a = 0; a < 3; ++a) e->increment[a] = kLatticeIncrements[e->direction][a];
        add(e->next->start, e->start, e->increment);
        sites_.set(e->next->start);
    }
    if (bfacf_pivot_successes++ % 10 == 0) recentre();
    return true;
}
#undef YW_HOT
