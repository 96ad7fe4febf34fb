#include "dynamics/repulsion_tiles.h"

#include <sched.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <new>
#include <thread>
#include <vector>

// The beads are cut into tiles of a fixed size; each pair of tiles is one
// unit of work that visits its pairs i < j once and keeps, apart, the sums
// it adds to its row beads and to its column beads. Each bead's force is
// then the sum of its tile's entries in every unit, in a fixed order of
// units. Neither the tiling nor the summation order depends on the number
// of threads, so neither does the result.
//
// A unit runs over its columns in blocks of four beads, the lanes of one
// AVX2 register. It is built twice, for AVX2 and for the baseline
// processor, and the loader picks the one the processor runs; both do the
// same operations lane for lane and this file is built without fused
// multiply-adds, so they give the same bits. The power of the floored
// squared distance is written as multiplications when the exponent is a
// small whole number (3 for the default power 5).

namespace {

// The lane type is used only inside always-inlined helpers, so the vector
// ABI warning about passing it between functions does not apply.
#pragma GCC diagnostic ignored "-Wpsabi"
typedef double v4d __attribute__((vector_size(32)));
constexpr int kLanes = 4;
constexpr int kMinTile = 1024;   // beads per tile at least; tiles are whole lane blocks
constexpr int kMaxTiles = 16;    // bounds the memory of the unit sums to 24 kMaxTiles n doubles
// Columns are taken in sub-blocks small enough that their positions and
// sums stay in the first-level cache while every row of the tile passes
// over them.
constexpr int kSub = 256;

struct Rows {
    const double* x;
    const double* y;
    const double* z;
    const int32_t* prev;
    const int32_t* next;
    int n;        // beads
    int padded;   // n rounded up to whole lane blocks
    int tile;     // beads per tile
    int tiles;
    double exponent;
    double floor2;
    double cutoff2;
    double* sums;   // per unit: row sums x, y, z, then column sums x, y, z (tile each)
};

int unit_index(int tiles, int a, int b) { return a * tiles - a * (a - 1) / 2 + (b - a); }

template <int N>
[[gnu::always_inline]] inline v4d inverse_power(v4d r2, double exponent) {
    const v4d inv = 1.0 / r2;
    if constexpr (N > 0) {
        v4d w = inv;
        for (int k = 1; k < N; ++k) w *= inv;
        return w;
    } else {
        v4d w;
        for (int l = 0; l < kLanes; ++l) w[l] = std::pow(inv[l], exponent);
        return w;
    }
}

[[gnu::always_inline]] inline v4d load(const double* p) {
    v4d v;
    memcpy(&v, p, sizeof v);
    return v;
}

[[gnu::always_inline]] inline void store(double* p, v4d v) { memcpy(p, &v, sizeof v); }

// Adds the pairs of row i with the column blocks j0, j0 + 4, ... below j1
// to the row sums a and the column sums c (indexed from j = 0).
template <int N, bool kCutoff, bool kMasked>
[[gnu::always_inline]] inline void row_blocks(const Rows& t, int i, int j0, int j1, v4d (&a)[3],
                                              double* const (&c)[3]) {
    const v4d zero = {}, floor2 = zero + t.floor2, cutoff2 = zero + t.cutoff2;
    const v4d xi = zero + t.x[i], yi = zero + t.y[i], zi = zero + t.z[i];
    for (int j = j0; j < j1; j += kLanes) {
        const v4d dx = xi - load(t.x + j), dy = yi - load(t.y + j), dz = zi - load(t.z + j);
        const v4d r2 = dx * dx + dy * dy + dz * dz;
        // The charge is applied once to the sums, when they are gathered.
        v4d k = inverse_power<N>(r2 < floor2 ? floor2 : r2, t.exponent);
        if constexpr (kCutoff) k = r2 > cutoff2 ? zero : k;   // far pairs of the short-range term
        if constexpr (kMasked) {
            // A block that holds a neighbour, the padding or beads up to i.
            for (int l = 0; l < kLanes; ++l) {
                const int b = j + l;
                if (b == t.prev[i] || b == t.next[i] || b >= t.n || b <= i) k[l] = 0;
            }
        }
        const v4d fx = dx * k, fy = dy * k, fz = dz * k;
        a[0] += fx;
        a[1] += fy;
        a[2] += fz;
        store(c[0] + j, load(c[0] + j) - fx);
        store(c[1] + j, load(c[1] + j) - fy);
        store(c[2] + j, load(c[2] + j) - fz);
    }
}

// The pairs (i, j), i in tile a, j in tile b, i < j, not neighbours.
template <int N, bool kCutoff>
[[gnu::always_inline]] inline void unit_n(const Rows& t, int a, int b) {
    const int T = t.tile;
    double* out = t.sums + size_t(unit_index(t.tiles, a, b)) * 6 * T;
    const int n = t.n, tail = (n - 1) / kLanes * kLanes;
    const int i0 = a * T, i1 = std::min(n, i0 + T);
    const int j0 = b * T, j1 = std::min(t.padded, j0 + T);
    double* const rows[3] = {out, out + T, out + 2 * T};
    double* const columns[3] = {out + 3 * T - j0, out + 4 * T - j0, out + 5 * T - j0};
    memset(out, 0, sizeof(double) * 6 * T);
    for (int s0 = j0; s0 < j1; s0 += kSub) {
        const int s1 = std::min(j1, s0 + kSub);
        for (int i = i0; i < i1; ++i) {
            // Within one tile only j > i counts; start at i's own block.
            const int own = i / kLanes * kLanes;
            const int first = a == b ? std::max(s0, own) : s0;
            if (first >= s1) continue;
            // The blocks whose lanes must not all count, in order: those of
            // the neighbours, of i itself and of the padding. The blocks
            // between them take the plain loop; the order of the blocks,
            // and so of the sums, is the same either way.
            int marks[4] = {t.prev[i] / kLanes * kLanes, t.next[i] / kLanes * kLanes, own, tail};
            std::sort(marks, marks + 4);
            v4d sum[3] = {};
            int j = first;
            for (int m = 0; m < 4; ++m) {
                const int mark = marks[m];
                if (mark < j || mark >= s1) continue;
                row_blocks<N, kCutoff, false>(t, i, j, mark, sum, columns);
                row_blocks<N, kCutoff, true>(t, i, mark, mark + kLanes, sum, columns);
                j = mark + kLanes;
            }
            row_blocks<N, kCutoff, false>(t, i, j, s1, sum, columns);
            for (int k = 0; k < 3; ++k) rows[k][i - i0] += (sum[k][0] + sum[k][1]) + (sum[k][2] + sum[k][3]);
        }
    }
}

__attribute__((target_clones("avx2", "default"))) void repulsion_unit(const Rows& t, int a, int b) {
    const double e = t.exponent;
    const int whole = e == std::floor(e) && e >= 1 && e <= 8 ? int(e) : 0;
    const bool cut = t.cutoff2 < INFINITY;
#define YW_REPULSION_CASE(k)                \
    case k:                                 \
        if (cut) unit_n<k, true>(t, a, b);  \
        else unit_n<k, false>(t, a, b);     \
        break;
    switch (whole) {
        YW_REPULSION_CASE(1)
        YW_REPULSION_CASE(2)
        YW_REPULSION_CASE(3)
        YW_REPULSION_CASE(4)
        YW_REPULSION_CASE(5)
        YW_REPULSION_CASE(6)
        YW_REPULSION_CASE(7)
        YW_REPULSION_CASE(8)
        YW_REPULSION_CASE(0)
    }
#undef YW_REPULSION_CASE
}

// Adds to each bead of tile a its entries of every unit, units in order.
void gather_tile(const Rows& t, int a, double k_charge, double (*force)[3]) {
    const int T = t.tile;
    const int i0 = a * T, i1 = std::min(t.n, i0 + T);
    for (int i = i0; i < i1; ++i) {
        const int r = i - i0;
        double s[3] = {0, 0, 0};
        for (int b = 0; b < t.tiles; ++b) {
            const double* u = t.sums;
            if (b < a) {
                u += size_t(unit_index(t.tiles, b, a)) * 6 * T + 3 * T;   // as a column
            } else {
                u += size_t(unit_index(t.tiles, a, b)) * 6 * T;           // as a row
            }
            for (int k = 0; k < 3; ++k) s[k] += u[k * T + r];
            if (b == a)
                for (int k = 0; k < 3; ++k) s[k] += u[(3 + k) * T + r];
        }
        for (int k = 0; k < 3; ++k) force[i][k] += k_charge * s[k];
    }
}

struct Scratch {
    std::vector<double> x, y, z, sums;
};
Scratch scratch;

// Runs job(k) for k = 0 ... count - 1 on up to `threads` threads, handing
// the jobs out as threads ask for them.
template <class F>
void run_jobs(int count, int threads, F job) {
    std::atomic<int> next{0};
    auto worker = [&] {
        for (int k = next.fetch_add(1); k < count; k = next.fetch_add(1)) job(k);
    };
    if (threads <= 1) {
        worker();
        return;
    }
    std::vector<std::thread> pool;
    pool.reserve(threads - 1);
    for (int k = 1; k < threads; ++k) pool.emplace_back(worker);
    worker();
    for (std::thread& th : pool) th.join();
}

}  // namespace

int usable_cpus() {
    cpu_set_t set;
    if (sched_getaffinity(0, sizeof set, &set) == 0) return std::max(1, CPU_COUNT(&set));
    return int(std::max(1u, std::thread::hardware_concurrency()));
}

bool tiled_repulsion(const RepulsionPairs& pairs, double (*force)[3]) {
    const int n = pairs.n;
    if (n < 2) return true;
    const int padded = (n + kLanes - 1) / kLanes * kLanes;
    const int per_tile = (n + kMaxTiles - 1) / kMaxTiles;
    const int tile = std::max(kMinTile, (per_tile + kLanes - 1) / kLanes * kLanes);
    const int tiles = (n + tile - 1) / tile;
    const int units = tiles * (tiles + 1) / 2;
    Scratch& s = scratch;
    try {
        s.x.assign(padded, 0.0);
        s.y.assign(padded, 0.0);
        s.z.assign(padded, 0.0);
        s.sums.resize(size_t(units) * 6 * tile);
    } catch (const std::bad_alloc&) {
        return false;
    }
    for (int b = 0; b < n; ++b) {
        s.x[b] = pairs.pos[b][0];
        s.y[b] = pairs.pos[b][1];
        s.z[b] = pairs.pos[b][2];
    }
    const Rows rows{s.x.data(), s.y.data(), s.z.data(), pairs.prev, pairs.next, n, padded, tile, tiles,
                    pairs.exponent, pairs.floor2, pairs.cutoff2, s.sums.data()};
    // The units of two tiles first, then those of one (half the pairs), so
    // that the threads run out of work at about the same time. Each unit
    // writes sums of its own, so the order changes no result.
    std::vector<std::pair<int, int>> unit_tiles;
    for (int a = 0; a < tiles; ++a)
        for (int b = a + 1; b < tiles; ++b) unit_tiles.push_back({a, b});
    for (int a = 0; a < tiles; ++a) unit_tiles.push_back({a, a});
    const int hardware = usable_cpus();
    run_jobs(units, std::min(hardware, units),
             [&](int k) { repulsion_unit(rows, unit_tiles[k].first, unit_tiles[k].second); });
    run_jobs(tiles, std::min(hardware, tiles), [&](int a) { gather_tile(rows, a, pairs.k_charge, force); });
    return true;
}
