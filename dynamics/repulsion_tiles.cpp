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

// Adds the pairs of the R rows i, i + 1, ... with the column blocks j0,
// j0 + 4, ... below j1 to the row sums a and the column sums c (indexed
// from j = 0). Two rows at a time share the loads of a column block and
// its column sums, and give the processor two independent divisions.
template <int N, bool kCutoff, bool kMasked, int R>
[[gnu::always_inline]] inline void row_blocks(const Rows& t, int i, int j0, int j1, v4d (&a)[R][3],
                                              double* const (&c)[3]) {
    const v4d zero = {}, floor2 = zero + t.floor2, cutoff2 = zero + t.cutoff2;
    const double *x = t.x, *y = t.y, *z = t.z;
    v4d p[R][3];
    for (int r = 0; r < R; ++r) {
        p[r][0] = zero + x[i + r];
        p[r][1] = zero + y[i + r];
        p[r][2] = zero + z[i + r];
    }
    for (int j = j0; j < j1; j += kLanes) {
        const v4d q[3] = {load(x + j), load(y + j), load(z + j)};
        v4d f[R][3];
        for (int r = 0; r < R; ++r) {
            const v4d d[3] = {p[r][0] - q[0], p[r][1] - q[1], p[r][2] - q[2]};
            const v4d r2 = d[0] * d[0] + d[1] * d[1] + d[2] * d[2];
            // The charge is applied once to the sums, when they are gathered.
            v4d k = inverse_power<N>(r2 < floor2 ? floor2 : r2, t.exponent);
            if constexpr (kCutoff) k = r2 > cutoff2 ? zero : k;   // far pairs of the short-range term
            if constexpr (kMasked) {
                // A block that holds a neighbour, the padding or beads up to the row's.
                const int row = i + r;
                for (int l = 0; l < kLanes; ++l) {
                    const int b = j + l;
                    if (b == t.prev[row] || b == t.next[row] || b >= t.n || b <= row) k[l] = 0;
                }
            }
            for (int m = 0; m < 3; ++m) {
                f[r][m] = d[m] * k;
                a[r][m] += f[r][m];
            }
        }
        for (int m = 0; m < 3; ++m) {
            v4d both = f[0][m];
            for (int r = 1; r < R; ++r) both += f[r][m];
            store(c[m] + j, load(c[m] + j) - both);
        }
    }
}

// The R rows from i over the columns of one sub-block.
template <int N, bool kCutoff, int R>
[[gnu::always_inline]] inline void rows_over(const Rows& t, int i, int first, int s1, int tail,
                                             double* const (&rows)[3], double* const (&columns)[3]) {
    // The blocks whose lanes must not all count, in order: those of the
    // rows' neighbours, of the rows' own beads and of the padding. The
    // blocks between them take the plain loop; the order of the blocks,
    // and so of the sums, is the same either way.
    int marks[3 * R + 1];
    for (int r = 0; r < R; ++r) {
        marks[3 * r] = t.prev[i + r] / kLanes * kLanes;
        marks[3 * r + 1] = t.next[i + r] / kLanes * kLanes;
        marks[3 * r + 2] = (i + r) / kLanes * kLanes;
    }
    marks[3 * R] = tail;
    std::sort(marks, marks + 3 * R + 1);
    v4d sum[R][3] = {};
    int j = first;
    for (const int mark : marks) {
        if (mark < j || mark >= s1) continue;
        row_blocks<N, kCutoff, false, R>(t, i, j, mark, sum, columns);
        row_blocks<N, kCutoff, true, R>(t, i, mark, mark + kLanes, sum, columns);
        j = mark + kLanes;
    }
    row_blocks<N, kCutoff, false, R>(t, i, j, s1, sum, columns);
    for (int r = 0; r < R; ++r)
        for (int k = 0; k < 3; ++k) rows[k][i + r] += (sum[r][k][0] + sum[r][k][1]) + (sum[r][k][2] + sum[r][k][3]);
}

// The pairs (i, j), i in tile a, j in tile b, i < j, not neighbours.
template <int N, bool kCutoff>
[[gnu::always_inline]] inline void unit_n(const Rows& t, int a, int b) {
    const int T = t.tile;
    double* out = t.sums + size_t(unit_index(t.tiles, a, b)) * 6 * T;
    const int n = t.n, tail = (n - 1) / kLanes * kLanes;
    const int i0 = a * T, i1 = std::min(n, i0 + T);
    const int j0 = b * T, j1 = std::min(t.padded, j0 + T);
    double* const rows[3] = {out - i0, out + T - i0, out + 2 * T - i0};
    double* const columns[3] = {out + 3 * T - j0, out + 4 * T - j0, out + 5 * T - j0};
    memset(out, 0, sizeof(double) * 6 * T);
    for (int s0 = j0; s0 < j1; s0 += kSub) {
        const int s1 = std::min(j1, s0 + kSub);
        int i = i0;
        for (; i < i1; i += 2) {
            // Within one tile only j > i counts; start at the first row's own
            // block (whatever of it is at or before a row is masked).
            const int first = a == b ? std::max(s0, i / kLanes * kLanes) : s0;
            if (first >= s1) break;
            // Tiles hold whole lane blocks, so only the last tile may end
            // in a row of its own (the knot's last bead).
            if (i + 1 < i1) rows_over<N, kCutoff, 2>(t, i, first, s1, tail, rows, columns);
            else rows_over<N, kCutoff, 1>(t, i, first, s1, tail, rows, columns);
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
