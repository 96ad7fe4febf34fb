/*
 * Changes how many beads the arena's components have, and ties beads of different places together.
 * Resampling builds its points outside the arena, in a vector or a Knot, and writes them back at
 * the end; splitting appends new beads behind the old ones and links them in; collapsing compacts
 * positions in place. Much of the code relies on a component filling the index range first to
 * last, with later components behind it, so splitting ends in montonize, while Bezier refinement
 * and compaction rewrite the ranges and relink. Cluster marks are one signed byte per bead, read
 * by gluing and splitting and moved along by renumbering.
 */
#include "model/refine.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "core/interpreter.h"
#include "core/messages.h"
#include "core/parameters.h"
#include "core/util/numeric.h"
#include "core/util/random.h"
#include "core/util/segments.h"
#include "core/util/vec3.h"
#include "core/values.h"
#include "model/arena.h"
#include "model/arena_growth.h"
#include "model/geometry.h"
#include "model/knot.h"
#include "model/knot_memory.h"

RefineHooks refine_hooks;

static int refused_moves() {
    return refine_hooks.refused_move_count ? refine_hooks.refused_move_count() : 0;
}

namespace {

bool is_number(unsigned char kind) { return kind == kKindInteger || kind == kKindReal; }

// Appends the Bezier resampling of component c by factor m to out. The
// records of later components are still read as they were, since only c's
// own record is rewritten here.
void refine_component_bezier(int c, int m, std::vector<Point3>& out) {
    ComponentRecord& r = arena.components[c];
    const int start = static_cast<int>(out.size());
    // Each bead p handled by the loop gives one cubic curve from the midpoint before it to the
    // midpoint after it. k places the inner control points between those midpoints and p: 0 leaves
    // them on the midpoints, which gives a straight cut, and 1 puts both on p.
    const double k = params.bezcpp;
    const auto put = [&out](const double* p) { out.push_back({p[0], p[1], p[2]}); };
    if (r.first == r.last) {
        // A single bead has no cylinder to resample.
        put(arena.bead_pos[r.first]);
    } else {
        // The end beads of an open component have a neighbour on one side only, so they are kept
        // as plain points. With two beads the loop is empty and the result is first, midpoint,
        // last.
        const int from = r.closed ? r.first : r.first + 1;
        const int to = r.closed ? r.last : r.last - 1;
        if (!r.closed) put(arena.bead_pos[r.first]);
        for (int b = from; b <= to; ++b) {
            const double* p = arena.bead_pos[b];
            const double* q = arena.bead_pos[arena.bead_prev[b]];
            const double* s = arena.bead_pos[arena.bead_next[b]];
            double a[3], bm[3], c1[3], c2[3];
            for (int i = 0; i < 3; ++i) {
                a[i] = (q[i] + p[i]) / 2;
                bm[i] = (p[i] + s[i]) / 2;
                c1[i] = k * p[i] + (1 - k) * a[i];
                c2[i] = k * p[i] + (1 - k) * bm[i];
            }
            double t = 0;
            // The curve's end point is left out because the next curve, or the midpoint added
            // below, supplies it. With m = 4 the points lie at t = 0, 0.25, 0.5 and 0.75.
            for (int step = 0; step < m; ++step) {
                const double u = 1 - t;
                double point[3];
                for (int i = 0; i < 3; ++i)
                    point[i] = u * u * u * a[i] + 3 * t * u * u * c1[i] + 3 * t * t * u * c2[i] +
                               t * t * t * bm[i];
                put(point);
                t += 1.0 / m;
            }
        }
        // Closes the gap between the last curve and the end bead. An open component of 5 beads
        // with m = 2 becomes 1 + 3 x 2 + 2 = 9 beads.
        if (!r.closed) {
            double mid[3];
            vec3_midpoint(mid, arena.bead_pos[r.last - 1], arena.bead_pos[r.last]);
            put(mid);
            put(arena.bead_pos[r.last]);
        }
    }
    // From here on the record counts positions in out, which match the arena again only after the
    // caller has copied all points back.
    r.first = start;
    r.last = static_cast<int>(out.size()) - 1;
}

}  // namespace

void refine_by_factor(int factor, int argument_count) {
    if (arena.component_count == 0) return;
    int m = factor;
    // The factor counts only if an argument was given; without one it is ignored and 2 is used.
    if (argument_count > 0) {
        if (m < 2) {
            complain("!refinement must be greater than 1");
            return;
        }
    } else {
        m = 2;
    }
    // The product is an upper bound: an open component of n >= 2 beads yields (n - 2) x m + 3,
    // which is at most n x m for m >= 2. It is formed in 64 bits because it may not fit in 32.
    if (static_cast<int64_t>(arena.bead_count) * m >= arena.bead_capacity) {
        complain("!not enough space to make refinement");
        return;
    }
    std::vector<Point3> out;
    out.reserve(static_cast<size_t>(arena.bead_count) * static_cast<size_t>(m));
    for (int c = 0; c < arena.component_count; ++c) refine_component_bezier(c, m, out);
    arena.bead_count = static_cast<int32_t>(out.size());
    for (size_t i = 0; i < out.size(); ++i)
        for (int k = 0; k < 3; ++k) arena.bead_pos[i][k] = out[i][k];
    // The links still describe the old beads, so they are rebuilt after the ranges and positions
    // are in place.
    relink_all_components();
    params.locdirty = 1;
    params.dirty = 1;
}

namespace {

// Resampling to edges of length len makes about length / len edges per
// filament; a length that would need more beads than the arena holds (or
// that is not a number) would make the resampling allocate without bound.
bool equilateral_fits(const Knot& knot, double len) {
    double estimate = 0;
    // regularise rounds length / len to the nearest count, which adds at most 0.5, and an open
    // filament has one more vertex than edges; hence 1.5. Length 10 at len 3 gives 3 edges and 4
    // vertices, against an estimate of 4.83.
    for (const Filament& f : knot.filaments) estimate += f.length() / len + 1.5;
    // Written as a negated comparison so that a NaN estimate is refused too.
    if (!(estimate <= arena.bead_capacity)) {
        complain("!not enough space to make refinement");
        return false;
    }
    return true;
}

bool resample_equilateral(Knot& knot, double len) {
    // Without a filament there is no length to share out, and no edge
    // length to be surprised at.
    if (knot.filaments.empty()) {
        complain("!nothing to refine");
        return false;
    }
    // A NaN length passes this test and is caught by equilateral_fits.
    if (len <= 0) {
        complainf_double("!surprising value of %f for requested length of edges", len);
        return false;
    }
    if (!equilateral_fits(knot, len)) return false;
    knot.refine(len);
    return true;
}

// The bead count that "refine nbeads" aims at, read from the words after
// position i; advances i past what it used. False ends the command.
bool nbeads_target(int& i, COMMAND_ARGS, int& target) {
    const int n = arena.bead_count;
    // kinds[i] describes words[i + 1], so this matches a word followed by a number, such as "mult
    // 1.5". With 100 beads that aims at 150; a word other than mult gives 0, which the caller
    // rejects as too small.
    if (i + 1 <= nargs && kinds[i] == kKindText && i + 2 <= nargs && is_number(kinds[i + 1])) {
        target = abbrev_match(words[i + 1], "mult") ? nint(n * rvals[i + 1]) : 0;
        i += 2;
        return true;
    }
    if (i + 1 <= nargs && kinds[i] == kKindInteger) {
        target = ivals[i];
        i += 1;
        return true;
    }
    // A real number is a multiple of the present bead count, whereas an integer is the count
    // itself.
    if (i + 1 <= nargs && kinds[i] == kKindReal) {
        target = nint(n * rvals[i]);
        i += 1;
        return true;
    }
    if (i + 1 <= nargs) {
        const char* word = words[i + 1];
        i += 1;
        if (strlen(word) < 2) {
            complain("!Usage: refine nbeads xVALUE\n            where VALUE is a positive integer");
            return false;
        }
        if (word[0] != 'x') {
            target = 0;
            return true;
        }
        const int k = int_clamped(word + 1);
        if (k < 1) return false;
        const int r = n % k;
        // Rounds n to the nearest multiple of k, and upwards on a tie. With k = 8, 98 beads give
        // 96 (remainder 2) and 100 give 104 (remainder 4).
        target = r < k - r ? n - r : n - r + k;
        if (params.verbose >= 2) message_printf_int("refining to %d beads\n", target);
        return true;
    }
    complain("!incorrect usage of command");
    return false;
}

}  // namespace

void refine_command(COMMAND_ARGS) {
    if (nargs == 0) {
        refine_by_factor(2, 0);
        return;
    }
    // A single integer selects Bezier refinement; the keywords below work on a Knot instead.
    if (nargs == 1 && kinds[0] == kKindInteger) {
        refine_by_factor(ivals[0], 1);
        return;
    }
    Knot knot;
    // Options are applied to this copy in the order given, each to the result of the one before.
    // The beads are written back only at the end, so a bad option returns without installing
    // anything.
    knot.capture_arena();
    knot.number_vertices();
    // Word i is words[i]; its values are at index i - 1.
    int i = 1;
    while (i <= nargs) {
        const char* word = words[i];
        if (abbrev_match(word, "equilateral")) {
            double len = 1.0;
            // The optional number is consumed here, and the increment at the loop's end then steps
            // over the last word used. Integers are read through rvals as well.
            if (i + 1 <= nargs && is_number(kinds[i])) {
                len = rvals[i];
                ++i;
            }
            if (!resample_equilateral(knot, len)) return;
        } else if (abbrev_match(word, "nbeads")) {
            int target = 0;
            if (!nbeads_target(i, words, ivals, rvals, kinds, nargs, target)) return;
            if (target < 3 || target > arena.bead_capacity) {
                complainf_int("!bad value of %d for number of beads", target);
                return;
            }
            // A total length of 60 and a target of 30 give edges of length 2. Each filament rounds
            // its own edge count, so with several filaments, or open ones, the final number of
            // beads can differ from the target.
            if (!resample_equilateral(knot, knot.length() / target)) return;
        } else if (abbrev_match(word, "merge")) {
            double angle = 1.0;
            if (i + 1 <= nargs && is_number(kinds[i])) {
                angle = rvals[i];
                ++i;
            }
            if (knot.merge_edges(angle)) params.dirty = 1;
        } else if (abbrev_match(word, "bends")) {
            // Accepted for old scripts; bends are kept in any case.
        } else {
            complainf("!unknown option `%s'", word);
            return;
        }
        ++i;
    }
    if (!knot.filaments.empty() && knot.install_arena()) params.dirty = 1;
}

// With k = 3 and a = 10 the new beads 10, 11 and 12 lie at 0.25, 0.5 and 0.75 of the way, linked
// i, 10, 11, 12, j. Neither bead_count nor the component's range is updated, so the caller must
// set the count and then call montonize.
void insert_beads(int i, int j, int k, int a) {
    arena.bead_next[i] = a;
    const double dt = 1.0 / (k + 1);
    double t = dt;
    for (int s = 1; s <= k; ++s) {
        const int b = a + s - 1;
        for (int c = 0; c < 3; ++c) {
            arena.bead_pos[b][c] = (1 - t) * arena.bead_pos[i][c] + t * arena.bead_pos[j][c];
            arena.bead_vel[b][c] = (1 - t) * arena.bead_vel[i][c] + t * arena.bead_vel[j][c];
        }
        arena.bead_rmass[b] = (1 - t) * arena.bead_rmass[i] + t * arena.bead_rmass[j];
        arena.bead_prev[b] = s == 1 ? i : a + s - 2;
        arena.bead_next[b] = s == k ? j : a + s;
        t += dt;
    }
    arena.bead_prev[j] = a + k - 1;
}

namespace {

// Links that do not account for every bead cannot be renumbered, so the whole configuration is
// deleted rather than kept half ordered.
void montonize_failed(int walked) {
    message_printf("montonize(): index (%d) != number_of_beads (%d)\n", walked, arena.bead_count);
    execute_line(std::string("delete all"));
}

// Gathers into a copy first, because writing in place would overwrite elements that later
// positions still have to read.
template <typename T>
void permute(T* data, const std::vector<int>& order) {
    std::vector<T> copy(order.size());
    for (size_t n = 0; n < order.size(); ++n) copy[n] = data[order[n]];
    std::copy(copy.begin(), copy.end(), data);
}

// The same gathering for coordinate triples, copied number by number since built-in arrays cannot
// be assigned.
void permute3(double (*data)[3], const std::vector<int>& order) {
    std::vector<Point3> copy(order.size());
    for (size_t n = 0; n < order.size(); ++n)
        for (int k = 0; k < 3; ++k) copy[n][k] = data[order[n]][k];
    for (size_t n = 0; n < order.size(); ++n)
        for (int k = 0; k < 3; ++k) data[n][k] = copy[n][k];
}

}  // namespace

// Say components hold beads 0-2 and 3-5, and a split put bead 6 after bead 0. The walk gives the
// order 0, 6, 1, 2, 3, 4, 5 and the ranges 0-3 and 4-6.
void montonize() {
    if (arena.component_count == 0) {
        if (arena.bead_count != 0) montonize_failed(0);
        return;
    }
    // order[new number] = old number. A walk longer than the bead count
    // means the links no longer close up; it is cut short and fails below.
    std::vector<int> order;
    order.reserve(static_cast<size_t>(arena.bead_count));
    std::vector<std::pair<int, int>> ranges(static_cast<size_t>(arena.component_count));
    for (int c = 0; c < arena.component_count; ++c) {
        const int first = arena.components[c].first;
        const int start = static_cast<int>(order.size());
        int b = first;
        // A component is complete when its links return to first. An index outside the bead range
        // also ends the walk, before it can be used to read a link.
        do {
            order.push_back(b);
            b = arena.bead_next[b];
        } while (b != first && b >= 0 && b < arena.bead_count &&
                 static_cast<int>(order.size()) <= arena.bead_count);
        // Ranges are held back until the total has been checked, so a failed walk leaves the
        // component records unchanged.
        ranges[static_cast<size_t>(c)] = {start, static_cast<int>(order.size()) - 1};
        if (static_cast<int>(order.size()) > arena.bead_count) break;
    }
    if (static_cast<int>(order.size()) != arena.bead_count) {
        montonize_failed(static_cast<int>(order.size()));
        return;
    }
    for (int c = 0; c < arena.component_count; ++c) {
        arena.components[c].first = ranges[static_cast<size_t>(c)].first;
        arena.components[c].last = ranges[static_cast<size_t>(c)].second;
    }
    permute3(arena.bead_pos, order);
    permute3(arena.bead_vel, order);
    permute3(arena.bead_force, order);
    permute(arena.bead_rmass, order);
    // Cluster bytes follow their beads, so that clusters of components after
    // a split still name the same beads.
    if (arena.cluster_of) permute(arena.cluster_of, order);
    // The bead being dragged is remembered by index, so it has to be looked up under its new
    // number. In the example above, bead 1 becomes bead 2.
    if (dragged_bead >= 0) {
        for (size_t n = 0; n < order.size(); ++n)
            if (order[n] == dragged_bead) {
                dragged_bead = static_cast<int>(n);
                break;
            }
    }
    relink_all_components();
}

namespace {

// Carries the count vector to mark_close_pair, whose parameters leave no room for it. It is set
// only for the duration of the pair search.
struct StuckSearch {
    std::vector<int32_t>* counts = nullptr;
};
StuckSearch stuck_search;

// Marks both cylinders of a pair whose distance is at most stuthresh. It assigns 1 rather than
// adding, so a cylinder close to several others still gets one new bead.
void mark_close_pair(int i, int, int j, int) {
    double pa[3], pb[3];
    const double d = segment_distance(arena.bead_pos[i], arena.bead_pos[arena.bead_next[i]],
                                      arena.bead_pos[j], arena.bead_pos[arena.bead_next[j]], pa, pb);
    if (d <= params.stuthresh) {
        (*stuck_search.counts)[static_cast<size_t>(i)] = 1;
        (*stuck_search.counts)[static_cast<size_t>(j)] = 1;
    }
}

double force_magnitude(int b) { return vec3_length(arena.bead_force[b]); }

// Marks the cylinders on both sides of the bead with the largest force, once per round. Equal
// forces go to the lowest index, and a count of zero or less marks nothing.
void mark_largest_forces(std::vector<int32_t>& counts, int times) {
    for (int n = 0; n < times; ++n) {
        int best = 0;
        for (int b = 1; b < arena.bead_count; ++b)
            if (force_magnitude(b) > force_magnitude(best)) best = b;
        counts[static_cast<size_t>(best)] = 1;
        counts[static_cast<size_t>(arena.bead_prev[best])] = 1;
        // Clearing the force lets the next round find the next largest one; the stored forces are
        // used up by this.
        vec3_zero(arena.bead_force[best]);
    }
}

}  // namespace

void split_cylinders(const char* word, int i2, int i3, int nargs, double r1) {
    // This form works through a Knot and cuts each edge into i2 equal parts. It skips the bead
    // limit, the glued components and the minimum piece length that apply below.
    if (abbrev_match(word, "redux")) {
        if (i2 < 2) {
            complain("!provide a splitting value of at least 2");
            return;
        }
        Knot knot;
        knot.capture_arena();
        if (static_cast<int64_t>(knot.num_edges()) * i2 >= arena.bead_capacity) {
            complain("!not enough space to make refinement");
            return;
        }
        undo_checkpoint();
        knot.split_edges_n(i2);
        knot.install_arena();
        params.locdirty = 1;
        params.dirty = 1;
        return;
    }
    if (arena.bead_count == 0 || arena.bead_count > params.maxsplit) return;
    // counts[i] is the number of beads to insert between bead i and its successor. The branches
    // below only fill it in; the arena's beads are not changed until every check has passed.
    std::vector<int32_t> counts(static_cast<size_t>(arena.bead_count), 0);
    if (abbrev_match(word, "stuck")) {
        if (refused_moves() < 1) return;
        if (params.itstuck > 0) params.ittarget = params.iteration + params.itstuck;
        stuck_search.counts = &counts;
        const bool whole = for_each_cylinder_pair(mark_close_pair);
        // counts is local to this call, so the pointer must not outlive the search.
        stuck_search.counts = nullptr;
        if (!whole) return;   // stopped: some close pairs not found
    } else if (abbrev_match(word, "cylinder")) {
        if (nargs < 2 || i2 < 0 || i2 >= arena.bead_count) {
            message_out("split cyl <<cylinder number>> [<<number new beads>>]\n");
            return;
        }
        // Without a number one bead is inserted; a negative number counts as none.
        counts[static_cast<size_t>(i2)] = nargs == 2 ? 1 : std::max(i3, 0);
    } else if (abbrev_match(word, "maxaccel") || abbrev_match(word, "smaxaccel")) {
        if (word[0] == 's' && refused_moves() < 1) {
            message_out("ignoring...\n");
            return;
        }
        // Once every force is zero each further round picks bead 0 again.
        const int times = nargs >= 2 ? std::min(i2, arena.bead_count + 1) : 1;
        mark_largest_forces(counts, times);
    } else if (nargs == 1) {
        // A piece length that is not positive splits nothing.
        for (int b = 0; b < arena.bead_count && r1 > 0; ++b) {
            // The quotient is cut down to a whole number of new beads, so the pieces come out
            // shorter than r1. Length 5 with r1 = 2 gives 2 beads and three pieces of about 1.67.
            const double pieces = vec3_distance(arena.bead_pos[arena.bead_next[b]], arena.bead_pos[b]) / r1;
            // Converting a double beyond the integer range is undefined, so large or NaN quotients
            // become INT32_MAX. Unless the count is cleared below, the check on the total then
            // refuses the split.
            counts[static_cast<size_t>(b)] = pieces < INT32_MAX ? static_cast<int32_t>(pieces) : INT32_MAX;
        }
    } else {
        std::fill(counts.begin(), counts.end(), 1);
    }

    for (int c = 0; c < arena.component_count; ++c) {
        const ComponentRecord& r = arena.components[c];
        // The last bead of an open component starts no cylinder.
        if (!r.closed) counts[static_cast<size_t>(r.last)] = 0;
        // One glued bead, or one next to a glued bead, keeps its whole component from being split.
        if (arena.cluster_count >= 1 && arena.cluster_of) {
            bool glued = false;
            for (int b = r.first; b <= r.last && !glued; ++b) glued = arena.cluster_of[b] != 0;
            if (glued)
                for (int b = r.first; b <= r.last; ++b) counts[static_cast<size_t>(b)] = 0;
        }
    }
    // Summed in 64 bits, since a few clamped counts would already overflow 32.
    int64_t total = 0;
    for (int32_t k : counts) total += k;
    if (total == 0) return;
    if (total > INT32_MAX - arena.bead_count - 1022) {
        complainf_int("!too many beads (%d) to make construction", INT32_MAX);
        return;
    }
    // Room is reserved for the full total before the undo checkpoint, so a failed reservation
    // changes no bead and leaves no checkpoint behind.
    if (!construct_reserve(static_cast<int32_t>(total), 0, 0)) return;
    undo_checkpoint();

    int a = arena.bead_count;
    const double min_piece = params.minsplitfactor * params.close;
    for (int c = 0; c < arena.component_count; ++c) {
        const ComponentRecord& r = arena.components[c];
        for (int i = r.first; i <= r.last; ++i) {
            const int k = counts[static_cast<size_t>(i)];
            if (k <= 0) continue;
            const int j = arena.bead_next[i];
            // Pieces must be strictly longer than the minimum, or the cylinder gets none of its
            // beads. Length 4 with k = 3 makes pieces of 1, so a minimum of 1 leaves it whole. As
            // a advances only after an insertion, the new indices have no gaps.
            if (vec3_distance(arena.bead_pos[j], arena.bead_pos[i]) / (k + 1) > min_piece) {
                insert_beads(i, j, k, a);
                a += k;
            }
        }
    }
    // montonize compares its walk with bead_count, so the new beads must be included first.
    arena.bead_count = a;
    montonize();
    params.dirty = 1;
}

namespace {

// Removes the marked beads, keeping enough of every component: a closed
// component left with two beads or fewer keeps all of them. Only positions
// move.
void compact_marked_beads(const std::vector<char>& marked) {
    // r is the next free index. It never passes the bead being read, because no component grows,
    // so copying forwards within the same array loses nothing.
    int r = 0;
    for (int c = 0; c < arena.component_count; ++c) {
        ComponentRecord& rec = arena.components[c];
        const int n = rec.last - rec.first + 1;
        int kept = 0;
        for (int b = rec.first; b <= rec.last; ++b) kept += marked[static_cast<size_t>(b)] ? 0 : 1;
        int count;
        // A closed component of 4 beads with 2 marked would keep 2, so it stays at 4; an open one
        // may shrink to its two ends.
        if (kept >= 3 || (kept == 2 && !rec.closed)) {
            int to = r;
            for (int b = rec.first; b <= rec.last; ++b)
                if (!marked[static_cast<size_t>(b)]) vec3_copy(arena.bead_pos[to++], arena.bead_pos[b]);
            count = kept;
        } else {
            if (!rec.closed) complain("!open component collapsed to less than 2 beads!!  this can't happen!!");
            for (int b = 0; b < n; ++b) vec3_copy(arena.bead_pos[r + b], arena.bead_pos[rec.first + b]);
            count = n;
        }
        rec.first = r;
        rec.last = r + count - 1;
        r += count;
    }
    arena.bead_count = r;
    params.locdirty = 1;
    params.dirty = 1;
    relink_all_components();
}

}  // namespace

// Beads are marked by angle first, then the marks are thinned out by the two rules below, and only
// what remains is compacted. Without an argument the limit is 179.9, so only almost straight beads
// qualify.
void collapse_beads(int nargs, double limit_given) {
    const double limit = nargs >= 2 ? limit_given : 179.9;
    std::vector<char> marked(static_cast<size_t>(arena.bead_count), 0);
    for (int c = 0; c < arena.component_count; ++c) {
        const int end = last_cylinder_bead(c);
        for (int i = arena.components[c].first; i <= end; ++i) {
            const int b = arena.bead_next[i];
            if (bead_angle(b) > limit) marked[static_cast<size_t>(b)] = 1;
        }
    }
    for (int c = 0; c < arena.component_count; ++c) {
        const ComponentRecord& r = arena.components[c];
        // The ends of an open component are fixed points of its shape and are not removed.
        if (!r.closed) {
            marked[static_cast<size_t>(r.first)] = 0;
            marked[static_cast<size_t>(r.last)] = 0;
        }
    }
    int count = 0;
    for (int b = 0; b < arena.bead_count; ++b) {
        // Only beads with an even index may go, so a straight stretch is thinned gradually. If
        // beads 1 to 6 are all marked, 2, 4 and 6 are removed and 1, 3 and 5 stay; another call
        // can thin them further.
        if (b % 2 == 1) marked[static_cast<size_t>(b)] = 0;
        count += marked[static_cast<size_t>(b)];
    }
    if (count == 0) {
        message_out("no edges collapsed\n");
        return;
    }
    message_printf_int("collapsing edges by removing %d bead", count);
    if (count >= 2) message_out("s");
    message_out("\n");
    compact_marked_beads(marked);
}

bool parse_bead_reference(int* out, const char* word) {
    // Only a letter directly followed by a digit is a reference. Other words return true, so the
    // caller goes on with the number it already has.
    if (!word[0] || !isdigit(static_cast<unsigned char>(word[1]))) return true;
    const char letter = static_cast<char>(toupper(static_cast<unsigned char>(word[0])));
    if (letter != 'F' && letter != 'L' && letter != 'M') return true;
    const int n = int_clamped(word + 1);
    if (n < 0 || n >= arena.component_count) {
        complainf_int("!bad value (%d) for component number", n);
        return false;
    }
    // The middle is rounded down: a component with beads 10 to 15 gives 12 for M.
    const ComponentRecord& r = arena.components[n];
    *out = letter == 'F' ? r.first : letter == 'L' ? r.last : (r.first + r.last) / 2;
    return true;
}

namespace {

// Returns false in every case so that callers can report and leave in one statement; with verbose
// at 0 the refusal is silent, which glue_auto uses.
bool refuse(const char* text) {
    if (params.verbose) complain(text);
    return false;
}

// Takes the first component whose last bead is not below the given one, which works only while
// ranges ascend without gaps. A bead beyond all ranges yields 0.
int component_of(int bead) {
    for (int c = 0; c < arena.component_count; ++c)
        if (arena.components[c].last >= bead) return c;
    return 0;
}

bool is_first_of_open(int bead) {
    const ComponentRecord& r = arena.components[component_of(bead)];
    return !r.closed && bead == r.first;
}

bool is_last_of_open(int bead) {
    const ComponentRecord& r = arena.components[component_of(bead)];
    return !r.closed && bead == r.last;
}

// One byte per bead: 0 for none, a positive number for a member of that cluster, a negative one
// for a neighbour of a member. It is sized by capacity rather than bead count, so beads added
// within the capacity have a byte too.
bool create_cluster_store() {
    std::free(arena.cluster_of);
    arena.cluster_of = static_cast<signed char*>(std::calloc(static_cast<size_t>(arena.bead_capacity) + 1, 1));
    if (!arena.cluster_of) {
        complain("!Can't get memory for cluster array.");
        return false;
    }
    return true;
}

// The negative mark is what later makes glue_pair refuse these beads. The end of an open component
// has no neighbour on its outer side, so that side is skipped.
void mark_cluster_neighbours(int x, int value) {
    if (params.verbose >= 2) message_printf("bead #%d in component #%d\n", x, component_of(x));
    if (!is_first_of_open(x)) {
        arena.cluster_of[arena.bead_prev[x]] = static_cast<signed char>(-value);
        if (params.verbose >= 2) message_printf("setting bead #%d to %d\n", arena.bead_prev[x], -value);
    }
    if (!is_last_of_open(x)) {
        arena.cluster_of[arena.bead_next[x]] = static_cast<signed char>(-value);
        if (params.verbose >= 2) message_printf("setting bead #%d to %d\n", arena.bead_next[x], -value);
    }
}

}  // namespace

bool glue_pair(const char* word, int a, int b, int nargs) {
    if (abbrev_match(word, "initialize")) {
        // Setting the count to 0 is enough to disable the marks: readers test it first, and the
        // next glue replaces the store with a zeroed one.
        arena.cluster_count = 0;
        if (params.verbose >= 2) message_out("freeing clusters...\n");
        return true;
    }
    if (abbrev_match(word, "show")) {
        if (arena.cluster_count == 0 || !arena.cluster_of) {
            message_out("Identity clusters not enabled.\n");
            return true;
        }
        int items = 0;
        for (int i = 0; i < arena.bead_count; ++i) {
            if (arena.cluster_of[i] == 0) continue;
            message_printf("Bead #%d in cluster %d. ", i, arena.cluster_of[i]);
            if (++items % 4 == 0) message_out("\n");
        }
        if (items % 4 != 0) message_out("\n");
        return true;
    }
    if (a < 0) a = random_int(0, arena.bead_count);
    if (b < 0) b = random_int(0, arena.bead_count);
    if (nargs < 2 || a == b || a >= arena.bead_count || b >= arena.bead_count) {
        if (params.verbose) complainf_int2("!invalid arguments (2): %d %d", a, b);
        return false;
    }
    // Neighbouring beads span a cylinder, which gluing would shrink to nothing. The two ends of
    // one open component are exempt, since no cylinder joins them even where the links do.
    if (a == arena.bead_prev[b] || a == arena.bead_next[b]) {
        const int c = component_of(a);
        const ComponentRecord& r = arena.components[c];
        const bool ends = !r.closed && component_of(b) == c &&
                          ((a == r.first && b == r.last) || (a == r.last && b == r.first));
        if (!ends) return refuse("!beads can't be adjacent");
    }
    if (arena.cluster_count == 0 || !arena.cluster_of) {
        if (!create_cluster_store()) return false;
    }
    // Cluster numbers are stored in a signed char, whose largest value is 127.
    if (arena.cluster_count >= 127) return refuse("!too many clusters");
    const int ca = arena.cluster_of[a], cb = arena.cluster_of[b];
    if (ca < 0 || cb < 0) return refuse("!one of those beads is already adjacent to a cluster");
    if (ca > 0 && cb > 0) return refuse("!union of clusters not yet implemented");
    int value;
    // A bead that already belongs to a cluster passes its number on to the other. Otherwise a new
    // number is taken, starting at 1 because 0 means no cluster.
    if (ca > 0 || cb > 0) {
        value = ca > 0 ? ca : cb;
    } else {
        value = ++arena.cluster_count;
    }
    arena.cluster_of[a] = static_cast<signed char>(value);
    arena.cluster_of[b] = static_cast<signed char>(value);
    mark_cluster_neighbours(a, value);
    mark_cluster_neighbours(b, value);
    // Bead b moves onto a, so the order of the arguments decides which position survives.
    vec3_copy(arena.bead_pos[b], arena.bead_pos[a]);
    params.dirty = 1;
    return true;
}

// Tries the end beads of open components in pairs and glues those closer than the threshold. A
// word that is not a number reads as 0, and no distance is below that.
void glue_auto(const char* threshold) {
    const float t = static_cast<float>(atof(threshold));
    const double t2 = static_cast<double>(t) * t;
    undo_checkpoint();
    const int saved_verbose = params.verbose;
    // Refusals are expected while trying pairs, so they are silenced until the old level is
    // restored at the end.
    params.verbose = 0;
    int count = 0;
    static const char* const forms[4] = {"glue f%d f%d\n", "glue f%d l%d\n", "glue l%d f%d\n",
                                         "glue l%d l%d\n"};
    for (int c1 = 0; c1 < arena.component_count; ++c1) {
        if (arena.components[c1].closed) continue;
        // Starting at c1 itself lets a component's own two ends be glued. Its f-f and l-l pairs
        // are refused as the same bead, and l-f is refused once f-l has succeeded, because both
        // ends are then in a cluster.
        for (int c2 = c1; c2 < arena.component_count; ++c2) {
            if (arena.components[c2].closed) continue;
            const ComponentRecord &r1 = arena.components[c1], &r2 = arena.components[c2];
            const int ends[4][2] = {{r1.first, r2.first}, {r1.first, r2.last}, {r1.last, r2.first},
                                    {r1.last, r2.last}};
            for (int k = 0; k < 4; ++k) {
                const int x = ends[k][0], y = ends[k][1];
                // Squared distances are compared, which saves the root. k picks both the pair and
                // its message, so ends and forms must keep the same order.
                if (vec3_distance2(arena.bead_pos[x], arena.bead_pos[y]) < t2 && glue_pair("", x, y, 2)) {
                    message_printf(forms[k], c1, c2);
                    ++count;
                }
            }
        }
    }
    message_printf_int("glue count was %d\n", count);
    params.verbose = saved_verbose;
}

void glue_command(const char* w1, const char* w2, int i1, int i2, int nargs) {
    // At least three letters are required, so a shorter word starting with f is not taken for this
    // command.
    if (abbrev_match(w1, "fixclusters") && strlen(w1) >= 3) {
        if (arena.cluster_count >= 1 && arena.cluster_of) {
            // Indexed by cluster number, 1 to 127; -1 means no member met yet. The lowest-numbered
            // bead of a cluster stays put and the later ones are moved onto it.
            std::vector<int> lowest(128, -1);
            for (int b = 0; b < arena.bead_count; ++b) {
                const int k = arena.cluster_of[b];
                if (k <= 0) continue;
                if (lowest[static_cast<size_t>(k)] < 0)
                    lowest[static_cast<size_t>(k)] = b;
                else
                    vec3_copy(arena.bead_pos[b], arena.bead_pos[lowest[static_cast<size_t>(k)]]);
            }
            params.dirty = 1;
        }
        return;
    }
    if (strcmp(w1, "auto") == 0) {
        if (nargs == 2)
            glue_auto(w2);
        else
            message_out("Usage: glue auto THRESHOLD-DISTANCE\n");
        return;
    }
    if (strcmp(w1, "list") == 0) {
        if (arena.cluster_count < 1 || !arena.cluster_of) return;
        std::vector<char> seen(128, 0);
        for (int b = 0; b < arena.bead_count; ++b) {
            const int k = arena.cluster_of[b];
            // Skips unglued beads, neighbours and clusters already printed, so each cluster gives
            // one line with the position of its lowest bead.
            if (k <= 0 || seen[static_cast<size_t>(k)]) continue;
            seen[static_cast<size_t>(k)] = 1;
            const double* p = arena.bead_pos[b];
            message_printf("%f %f %f\n", p[0], p[1], p[2]);
        }
        return;
    }
    // Words such as F0 or L2 replace the integer values here; others leave i1 and i2 as given, and
    // w1 goes on to glue_pair, which handles "initialize" and "show".
    if (!parse_bead_reference(&i1, w1) || !parse_bead_reference(&i2, w2)) return;
    glue_pair(w1, i1, i2, nargs);
}
