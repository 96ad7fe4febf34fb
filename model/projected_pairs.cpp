#include "model/projected_pairs.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "core/util/row_pool.h"
#include "model/arena.h"

namespace {

// A cylinder filed in a cell, with its box, so that a query reads the cell
// front to back.
struct CellItem {
    double min_x, max_x, min_y, max_y;
    int32_t k;
    int32_t column, row;   // of the box's lower corner
};

// The columns and rows of the cells a cylinder's box covers.
struct CellSpan {
    int32_t c0, c1, r0, r1;
};

// Below this many cylinders the grid is filed on one thread.
constexpr size_t kCylindersForThreads = 20000;
constexpr size_t kCylindersPerChunk = 2048;

// The cylinders of one pass (numbered in bead order, which is also the
// order of the plain pair iteration), their plane boxes and the grid of
// cells they are filed in. Kept between passes so that its arrays are
// reused.
struct PairGrid {
    std::vector<int32_t> bead, comp;       // start bead and component of cylinder k
    std::vector<double> min_x, max_x, min_y, max_y;
    std::vector<int32_t> first_of_comp;    // first cylinder of each component (and the count)
    std::vector<int32_t> last_bead_of_comp;
    bool every_segment = false;            // each bead's segment to its next bead
    std::vector<int32_t> wild;             // cylinders whose box is not finite
    std::vector<uint8_t> is_wild;
    double origin_x = 0, origin_y = 0, inverse_size = 1;
    int64_t columns = 1, rows = 1;
    std::vector<int32_t> cell_start;       // columns x rows + 1
    std::vector<CellItem> cell_items;      // ascending cylinders within each cell
    std::vector<CellSpan> span;            // the cells of each cylinder's box
    std::vector<int32_t> fill;             // where each cell's next item goes
    PairRowScratch scratch;                // of the serial passes
};
PairGrid grid;

int64_t column_of(double x) {
    const double c = (x - grid.origin_x) * grid.inverse_size;
    return std::clamp<int64_t>(static_cast<int64_t>(c), 0, grid.columns - 1);
}

int64_t row_of(double y) {
    const double c = (y - grid.origin_y) * grid.inverse_size;
    return std::clamp<int64_t>(static_cast<int64_t>(c), 0, grid.rows - 1);
}

// The box of the finite cylinders of one chunk and the sum of their
// extents, by which file_cylinders sizes the cells.
struct ChunkBox {
    double x0 = 0, x1 = 0, y0 = 0, y1 = 0, extent = 0;
    size_t finite = 0;
    bool wild = false;
};

// Numbers the cylinders and finds their boxes, in chunks side by side on
// THREADS threads (0: as many as pay for this many), the box of them all
// and its extent summed chunk by chunk in order, so that neither depends
// on the threads; returns the threads taken.
int collect_cylinders(const double (*p)[3], int threads, ChunkBox& all) {
    PairGrid& g = grid;
    g.first_of_comp.clear();
    g.last_bead_of_comp.clear();
    int32_t count = 0;
    for (int c = 0; c < arena.component_count; ++c) {
        g.first_of_comp.push_back(count);
        const int end = g.every_segment ? arena.components[c].last : last_cylinder_bead(c);
        g.last_bead_of_comp.push_back(end);
        count += std::max(0, end - arena.components[c].first + 1);
    }
    g.first_of_comp.push_back(count);
    const size_t n = static_cast<size_t>(count);
    if (threads <= 0) threads = n >= kCylindersForThreads ? std::min(processor_count(), 16) : 1;
    for (std::vector<int32_t>* v : {&g.bead, &g.comp}) v->resize(n);
    for (std::vector<double>* v : {&g.min_x, &g.max_x, &g.min_y, &g.max_y}) v->resize(n);
    g.is_wild.resize(n);
    const int chunks = static_cast<int>((n + kCylindersPerChunk - 1) / kCylindersPerChunk);
    std::vector<ChunkBox> boxes(chunks);
    run_rows_in_pool(chunks, threads, 1, [&](int chunk, int) {
        const int32_t first = static_cast<int32_t>(chunk * kCylindersPerChunk);
        const int32_t last = static_cast<int32_t>(std::min(n, (chunk + 1) * kCylindersPerChunk));
        int c = static_cast<int>(std::upper_bound(g.first_of_comp.begin(), g.first_of_comp.end(), first) -
                                 g.first_of_comp.begin()) - 1;
        ChunkBox& box = boxes[chunk];
        for (int32_t k = first; k < last; ++k) {
            while (k >= g.first_of_comp[c + 1]) ++c;
            const int bead = arena.components[c].first + (k - g.first_of_comp[c]);
            g.bead[k] = bead;
            g.comp[k] = c;
            const double* a = p[bead];
            const double* b = p[arena.bead_next[bead]];
            g.min_x[k] = std::min(a[0], b[0]);
            g.max_x[k] = std::max(a[0], b[0]);
            g.min_y[k] = std::min(a[1], b[1]);
            g.max_y[k] = std::max(a[1], b[1]);
            g.is_wild[k] = !std::isfinite(a[0]) || !std::isfinite(a[1]) || !std::isfinite(b[0]) ||
                           !std::isfinite(b[1]);
            if (g.is_wild[k]) {
                box.wild = true;
                continue;
            }
            if (box.finite == 0) {
                box.x0 = g.min_x[k], box.x1 = g.max_x[k], box.y0 = g.min_y[k], box.y1 = g.max_y[k];
            } else {
                box.x0 = std::min(box.x0, g.min_x[k]), box.x1 = std::max(box.x1, g.max_x[k]);
                box.y0 = std::min(box.y0, g.min_y[k]), box.y1 = std::max(box.y1, g.max_y[k]);
            }
            box.extent += std::max(g.max_x[k] - g.min_x[k], g.max_y[k] - g.min_y[k]);
            ++box.finite;
        }
    });
    all = ChunkBox();
    g.wild.clear();
    for (int chunk = 0; chunk < chunks; ++chunk) {
        const ChunkBox& box = boxes[chunk];
        if (box.wild)
            for (size_t k = chunk * kCylindersPerChunk; k < std::min(n, (chunk + 1) * kCylindersPerChunk); ++k)
                if (g.is_wild[k]) g.wild.push_back(static_cast<int32_t>(k));
        if (box.finite == 0) continue;
        if (all.finite == 0) {
            all.x0 = box.x0, all.x1 = box.x1, all.y0 = box.y0, all.y1 = box.y1;
        } else {
            all.x0 = std::min(all.x0, box.x0), all.x1 = std::max(all.x1, box.x1);
            all.y0 = std::min(all.y0, box.y0), all.y1 = std::max(all.y1, box.y1);
        }
        all.extent += box.extent;
        all.finite += box.finite;
    }
    return threads;
}

// Cells about as large as a typical cylinder, and no more cells than a few
// per cylinder, so that a query looks at a few cells of a few cylinders each.
void file_cylinders(int threads, const ChunkBox& all) {
    PairGrid& g = grid;
    const size_t n = g.bead.size();
    const double x0 = all.x0, x1 = all.x1, y0 = all.y0, y1 = all.y1, extent = all.extent;
    const size_t finite = all.finite;
    const double width = x1 - x0, height = y1 - y0;
    double size = finite ? extent / finite : 1;
    const double cells_wanted = 2.0 * static_cast<double>(finite) + 16;
    size = std::max(size, std::sqrt(width * height / cells_wanted));
    size = std::max(size, std::max(width, height) / cells_wanted);
    if (!(size > 0) || !std::isfinite(size)) size = 1;
    g.origin_x = x0;
    g.origin_y = y0;
    g.inverse_size = 1 / size;
    g.columns = std::max<int64_t>(1, static_cast<int64_t>(width * g.inverse_size) + 1);
    g.rows = std::max<int64_t>(1, static_cast<int64_t>(height * g.inverse_size) + 1);
    const int64_t cells = g.columns * g.rows;

    // The cells of each cylinder's box, found once; a wild cylinder has
    // none (an empty range of rows).
    g.span.resize(n);
    const int chunks = static_cast<int>((n + kCylindersPerChunk - 1) / kCylindersPerChunk);
    run_rows_in_pool(chunks, threads, 1, [&](int chunk, int) {
        const size_t end = std::min(n, (chunk + 1) * kCylindersPerChunk);
        for (size_t k = chunk * kCylindersPerChunk; k < end; ++k)
            g.span[k] = g.is_wild[k]
                            ? CellSpan{0, -1, 1, 0}
                            : CellSpan{static_cast<int32_t>(column_of(g.min_x[k])),
                                       static_cast<int32_t>(column_of(g.max_x[k])),
                                       static_cast<int32_t>(row_of(g.min_y[k])),
                                       static_cast<int32_t>(row_of(g.max_y[k]))};
    });
    // The cells are filed in bands of rows side by side: each band walks
    // the cylinders in order and files only in its own rows, so every cell
    // lists its cylinders ascending, as one walk would.
    const int bands = threads == 1 ? 1 : static_cast<int>(std::min<int64_t>(g.rows, 2 * threads));
    // Visits every cell of band BAND that each cylinder covers, the
    // cylinders in order.
    auto each_cell_in_band = [&](int band, auto&& visit) {
        const int64_t first = g.rows * band / bands, end = g.rows * (band + 1) / bands;
        for (size_t k = 0; k < n; ++k) {
            const CellSpan& b = g.span[k];
            const int64_t r0 = std::max<int64_t>(b.r0, first), r1 = std::min<int64_t>(b.r1, end - 1);
            for (int64_t r = r0; r <= r1; ++r)
                for (int64_t c = b.c0; c <= b.c1; ++c) visit(k, b, r * g.columns + c);
        }
    };
    g.cell_start.assign(static_cast<size_t>(cells) + 1, 0);
    run_rows_in_pool(bands, threads, 1, [&](int band, int) {
        each_cell_in_band(band, [&](size_t, const CellSpan&, int64_t cell) { ++g.cell_start[cell + 1]; });
    });
    for (int64_t c = 0; c < cells; ++c) g.cell_start[c + 1] += g.cell_start[c];
    g.cell_items.resize(static_cast<size_t>(g.cell_start[cells]));
    g.fill.assign(g.cell_start.begin(), g.cell_start.end() - 1);
    run_rows_in_pool(bands, threads, 1, [&](int band, int) {
        each_cell_in_band(band, [&](size_t k, const CellSpan& b, int64_t cell) {
            g.cell_items[g.fill[cell]++] = {g.min_x[k], g.max_x[k], g.min_y[k], g.max_y[k],
                                           static_cast<int32_t>(k), b.c0, b.r0};
        });
    });
}

void build(const double (*points)[3], bool every_segment = false, int threads = 0) {
    grid.every_segment = every_segment;
    ChunkBox all;
    threads = collect_cylinders(points, threads, all);
    file_cylinders(threads, all);
}

// Whether the plain iteration pairs cylinder a with the later cylinder b:
// always between components; within one the same rule as
// for_each_cylinder_pair (no shared bead, at least four beads).
bool plain_pair(int32_t a, int32_t b) {
    const PairGrid& g = grid;
    if (g.every_segment) {
        const int i = g.bead[a], j = g.bead[b];
        return j != arena.bead_next[i] && j != arena.bead_prev[i];
    }
    const int c = g.comp[a];
    if (g.comp[b] != c) return true;
    const ComponentRecord& r = arena.components[c];
    if (r.last - r.first < 3) return false;
    const int i = g.bead[a], j = g.bead[b];
    const int j0 = arena.bead_next[arena.bead_next[i]];
    if (i >= j0) return false;
    const int end = g.last_bead_of_comp[c];
    const int jend = arena.bead_prev[i] == end ? arena.bead_prev[end] : end;
    return j >= j0 && j <= jend;
}

// The first item of a cell's list with a cylinder number of at least k: a
// binary search whose steps are choices of a base, not branches.
const CellItem* first_at_least(const CellItem* begin, const CellItem* end, int32_t k) {
    size_t length = static_cast<size_t>(end - begin);
    if (length == 0) return end;
    const CellItem* base = begin;
    while (length > 1) {
        const size_t half = length / 2;
        base += static_cast<size_t>(base[half - 1].k < k) * half;
        length -= half;
    }
    return base + (base->k < k);
}

// The cylinders b in [lo, hi) after a that pair with a and whose boxes meet
// a's, ascending, into scratch.partners. A pair whose boxes meet is filed
// together in the cell of the corner where their boxes' lower bounds meet;
// it is taken only in that cell, so that it is found once.
void query(int32_t a, int32_t lo, int32_t hi, PairRowScratch& scratch) {
    const PairGrid& g = grid;
    std::vector<int32_t>& found = scratch.partners;
    found.clear();
    lo = std::max(lo, a + 1);
    if (lo >= hi) return;
    if (g.is_wild[a]) {
        for (int32_t b = lo; b < hi; ++b)
            if (plain_pair(a, b)) found.push_back(b);
        return;
    }
    const double ax0 = g.min_x[a], ax1 = g.max_x[a], ay0 = g.min_y[a], ay1 = g.max_y[a];
    const int64_t c0 = column_of(ax0), c1 = column_of(ax1);
    const int64_t r0 = row_of(ay0), r1 = row_of(ay1);
    size_t room = 0;
    for (int64_t r = r0; r <= r1; ++r)
        room += static_cast<size_t>(g.cell_start[r * g.columns + c1 + 1] -
                                    g.cell_start[r * g.columns + c0]);
    found.resize(room);
    int32_t* out = found.data();
    size_t count = 0;
    for (int64_t r = r0; r <= r1; ++r) {
        for (int64_t c = c0; c <= c1; ++c) {
            const CellItem* begin = g.cell_items.data() + g.cell_start[r * g.columns + c];
            const CellItem* end = g.cell_items.data() + g.cell_start[r * g.columns + c + 1];
            const CellItem* it = first_at_least(begin, end, lo);
            // Without branches on the outcomes, which are as good as random.
            for (; it != end && it->k < hi; ++it) {
                const bool overlap = !(it->min_x > ax1) & !(ax0 > it->max_x) &
                                     !(it->min_y > ay1) & !(ay0 > it->max_y);
                // The cell of a corner is monotone in it: the corner's
                // column is the larger of the two lower columns.
                const bool here = (std::max<int64_t>(c0, it->column) == c) &
                                  (std::max<int64_t>(r0, it->row) == r);
                out[count] = it->k;
                count += overlap & here;
            }
        }
    }
    found.resize(count);
    // Within one component the plain iteration leaves out neighbours.
    size_t kept = 0;
    for (size_t e = 0; e < count; ++e)
        if (plain_pair(a, found[e])) found[kept++] = found[e];
    found.resize(kept);
    for (int32_t b : g.wild)
        if (b >= lo && b < hi && plain_pair(a, b)) found.push_back(b);
    // A row has a handful of partners: sorted by insertion, which costs
    // less than a general sort of so few.
    if (found.size() > 24) {
        std::sort(found.begin(), found.end());
        return;
    }
    for (size_t e = 1; e < found.size(); ++e) {
        const int32_t b = found[e];
        size_t at = e;
        for (; at > 0 && found[at - 1] > b; --at) found[at] = found[at - 1];
        found[at] = b;
    }
}

void visit_found(int32_t a, CylinderPairFn fn) {
    const int i = grid.bead[a], ci = grid.comp[a];
    for (int32_t b : grid.scratch.partners) fn(i, ci, grid.bead[b], grid.comp[b]);
}

}  // namespace

void for_each_overlapping_cylinder_pair(const double (*points)[3], CylinderPairFn fn) {
    build(points);
    const int32_t n = static_cast<int32_t>(grid.bead.size());
    for (int32_t a = 0; a < n; ++a) {
        query(a, a + 1, n, grid.scratch);
        visit_found(a, fn);
    }
}

void for_each_overlapping_close_cylinder_pair(const double (*points)[3], CylinderPairFn fn) {
    if (arena.component_count < 2) return;
    build(points);
    const int count = arena.component_count;
    for (int c1 = 0; c1 < count; ++c1) {
        for (int c2 = c1 + 1; c2 < count; ++c2) {
            if (!components_close(c1, c2)) continue;
            const int32_t lo = grid.first_of_comp[c2], hi = grid.first_of_comp[c2 + 1];
            for (int32_t a = grid.first_of_comp[c1]; a < grid.first_of_comp[c1 + 1]; ++a) {
                query(a, lo, hi, grid.scratch);
                visit_found(a, fn);
            }
        }
    }
}

int build_overlapping_pairs(const double (*points)[3], int threads) {
    build(points, false, threads);
    return static_cast<int>(grid.bead.size());
}

int build_overlapping_segment_pairs(const double (*points)[3]) {
    build(points, true);
    return static_cast<int>(grid.bead.size());
}

void overlapping_partners(int row, PairRowScratch& scratch) {
    query(row, row + 1, static_cast<int32_t>(grid.bead.size()), scratch);
}

int cylinder_bead(int k) { return grid.bead[k]; }

int cylinder_component(int k) { return grid.comp[k]; }
