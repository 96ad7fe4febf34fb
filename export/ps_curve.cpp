/*
 * Draws the knot's centre line as one Bezier piece per bead and finds the crossings of its
 * projection. ps_curve_pass is one loop used for measuring, counting, storing and text output,
 * chosen by the pass, storing and text_records fields of the shared ps_export. The prolog defines
 * a procedure P with the component number for each component, and the record writer ends each
 * piece with that name. Crossings are searched in the view frame and kept in found_crossings from
 * ps_count_crossings until ps_crossing_fragments stores and frees them, so those two have to be
 * called in that order.
 */
#include "export/ps_curve.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <vector>

#include "core/interrupt.h"
#include "core/messages.h"
#include "core/parameters.h"
#include "core/util/numeric.h"
#include "core/util/row_pool.h"
#include "core/util/segments.h"
#include "export/postscript.h"
#include "model/arena.h"
#include "model/projected_pairs.h"

// ---------------------------------------------------------------------------
// Pieces.

void ps_curve_piece_points(const double a[2], const double b[2], const double c[2], double e1[2], double p1[2],
                           double p2[2], double e2[2]) {
    // bezcpp slides each control point from the segment's middle (0) to the bead (1). Control
    // points stay on the bead's own segments, so a piece leaves a middle in the direction in which
    // the neighbouring piece arrives.
    const double t = params.bezcpp, f = params.psfudge;
    for (int k = 0; k < 2; ++k) {
        const double m1 = (a[k] + b[k]) / 2, m2 = (b[k] + c[k]) / 2;
        p1[k] = (1 - t) * m1 + t * b[k];
        p2[k] = (1 - t) * m2 + t * b[k];
        // Pushed out a little, so that neighbouring pieces overlap.
        e1[k] = m1 + f * (m1 - p1[k]);
        // One coordinate worked through for the first end: a 0, b 2, bezcpp 0.5 and psfudge 0.1
        // give the middle 1, the control point 1.5 and the end 0.95, which is 0.05 outside the
        // middle.
        e2[k] = m2 + f * (m2 - p2[k]);
    }
}

// The older writer's text record of bead B's piece: style 1 with the four
// points the stroke procedure takes, style 2 with the three beads.
static void write_text_piece(FILE* out, int b, int component) {
    const PsExport& e = ps_export;
    const int next = arena.bead_next[b];
    double a[2], m[2], c[2];
    ps_page_point(arena.bead_pos[arena.bead_prev[b]], a);
    ps_page_point(arena.bead_pos[b], m);
    ps_page_point(arena.bead_pos[next], c);
    const double z = ps_depth(arena.bead_pos[b]);
    if (e.piece_style == 1) {
        double e1[2], p1[2], p2[2], e2[2];
        ps_curve_piece_points(a, m, c, e1, p1, p2, e2);
        // The key is that of the mean depth of the bead and its successor: depths 1 and 2 give 200
        // * 3 + 400 = 1000, the same as 400 * 1.5 + 400.
        fprintf(out, "%f %f %f %f %f %f %f %f %f %d\n", 200 * (z + ps_depth(arena.bead_pos[next])) + 400, e1[0],
                e1[1], p1[0], p1[1], p2[0], p2[1], e2[0], e2[1], component);
    } else {
        // The two zeros fill the place of the fourth point, so that both styles have ten fields
        // and the component is in the same column.
        fprintf(out, "%f %f %f %f %f %f %f 0 0 %d\n", 400 * z + 400, a[0], a[1], m[0], m[1], c[0], c[1],
                component);
    }
}

int ps_curve_pass() {
    PsExport& e = ps_export;
    int count = 0;
    // The page is open: a stopped pass leaves it to be dropped.
    PacedSafePoint safe_point;
    for (int c = 0; c < arena.component_count; ++c) {
        const ComponentRecord& r = arena.components[c];
        const int from = r.closed ? r.first : r.first + 1, to = r.closed ? r.last : r.last - 2;
        for (int b = from; b <= to; ++b) {
            if (safe_point.stop_requested(64)) return count;
            ++count;
            const double* p = arena.bead_pos[b];
            // Measuring looks at the beads alone, without the outward push of the piece ends or
            // the stroke width; margins are the caller's business.
            if (e.pass == 0) {
                double xy[2];
                ps_page_point(p, xy);
                ps_grow_extents(xy);
                continue;
            }
            const int next = arena.bead_next[b];
            // Neither storing nor measuring: a text line is written if a record file is set,
            // otherwise the loop only counts.
            if (!e.storing) {
                if (e.text_records) write_text_piece(e.text_records, b, c);
                continue;
            }
            PsFragment f;
            ps_page_point(arena.bead_pos[arena.bead_prev[b]], f.a);
            ps_page_point(p, f.b);
            ps_page_point(arena.bead_pos[next], f.c);
            const double z = ps_depth(p);
            // These are the key formulas of write_text_piece; change both together, or the two
            // writers will order the same knot differently.
            f.key = e.piece_style == 1 ? 200 * (z + ps_depth(arena.bead_pos[next])) + 400 : 400 * z + 400;
            f.component = c;
            ps_store(f);
        }
    }
    return count;
}

// Needs at least one component, since it reads the first without a check. Both outputs are set
// whatever the answer, and equality is exact.
static bool radii_all_equal(double* smallest, double* largest) {
    *smallest = *largest = arena.components[0].cyl_radius;
    for (int c = 1; c < arena.component_count; ++c) {
        *smallest = std::min(*smallest, arena.components[c].cyl_radius);
        *largest = std::max(*largest, arena.components[c].cyl_radius);
    }
    return *smallest == *largest;
}

bool ps_write_curve_prolog(FILE* out) {
    const int mode = params.psmode;
    if (mode < 40 || mode > 45) return false;
    const double thin = ps_export.scale * params.sradius / 2;
    const int n = arena.component_count;
    if (mode == 42 || mode == 43) {
        ps_copy_installation_file(out, "ps/stringto2.ps");
        // Here thick is a number worked out once from the thin just defined.
        fprintf(out, "/thin %f def\n/thick thin %f mul def\n", thin, params.pserase);
        for (int c = 0; c < n; ++c) fprintf(out, "/P%d {P} def\n", c);
        fprintf(out, "\n\n");
        if (mode == 43) fprintf(out, "\n\n/cthick 0 def\n/cthin  1 def\n\n");
        return true;
    }
    ps_copy_installation_file(out, "ps/stringto.ps");
    // Here thick is a procedure, worked out at each use, so the thin that a component's P sets for
    // itself below also changes its erase width.
    fprintf(out, "/thin %f def\n/thick {thin %f mul} def\n", thin, params.pserase);
    if (!arena.per_component_radius) {
        for (int c = 0; c < n; ++c) fprintf(out, "/P%d {thinC%d stringto} def\n", c, c);
    } else {
        double smallest = 0, largest = 0;
        // Equal radii would make the slope below divide by zero, and a negative psterase turns the
        // grading off. With scale 1, radii 0.2 and 0.6, psterase 2 and pserase 6 the slope is 4 /
        // 0.2 = 20: thin 0.1 gives factor 2, thin 0.3 gives 0.2 * 20 + 2 = 6.
        if (n > 0 && params.psterase >= 0 && !radii_all_equal(&smallest, &largest)) {
            // The erase factor runs from psterase on the thinnest component
            // to pserase on the thickest.
            fprintf(out, "/thick {thin %f sub %f mul %f add thin mul} def\n",
                    ps_export.scale * smallest / 2,
                    (params.pserase - params.psterase) / (ps_export.scale * (largest - smallest) / 2),
                    params.psterase);
        }
        for (int c = 0; c < n; ++c)
            fprintf(out, "/P%d {\n  /thin %f def\n  thinC%d stringto} def\n", c,
                    ps_export.scale * arena.components[c].cyl_radius / 2, c);
    }
    fprintf(out, "\n\n");
    // The erase colour is black in modes 41 and 45 and white in 40 and 44; modes 42 and 43 have
    // already returned.
    fprintf(out, mode == 41 || mode == 45 ? "/thickC {0 0 0 setrgbcolor} def\n\n\n"
                                          : "/thickC {1 1 1 setrgbcolor} def\n\n\n");
    for (int c = 0; c < n; ++c) {
        double rgb[3] = {0, 0, 0};
        if (mode == 41) rgb[0] = rgb[1] = rgb[2] = 1;
        if (mode >= 44)
            for (int k = 0; k < 3; ++k) rgb[k] = arena.components[c].rgb[k];
        // Running thinC with a component number only redefines thinC, so P has to run it before
        // stringto. P may be written earlier in the file because a PostScript procedure looks its
        // names up when it runs.
        fprintf(out, "/thinC%d {/thinC {%f %f %f setrgbcolor} def} def\n", c, rgb[0], rgb[1], rgb[2]);
    }
    fprintf(out, "\n\n");
    return true;
}

void ps_write_curve_records(FILE* out) {
    const PsExport& e = ps_export;
    int pieces = 0;
    PacedSafePoint safe_point;
    for (const PsFragment& r : e.records) {
        if (safe_point.stop_requested(256)) return;   // the page is dropped
        // Special records share the sorted array with the pieces, so they come out at their own
        // depth; they do not count towards the progress figure.
        if (ps_write_special(out, r)) continue;
        if (pieces % 10 == 0) progress_percent(pieces, arena.bead_count);
        ++pieces;
        // Before the first curve export of a run a mode without a piece
        // style has no piece form to write.
        if (e.piece_style == 0) continue;
        double e1[2], p1[2], p2[2], e2[2];
        ps_curve_piece_points(r.a, r.b, r.c, e1, p1, p2, e2);
        ps_write_point(out, e1);
        ps_write_point(out, p1);
        ps_write_point(out, p2);
        if (e.piece_style == 1) ps_write_point(out, e2);
        fprintf(out, "P%d", r.component);
        ps_end_fragment(out, r.key);
    }
    message_out("- ");
}

// ---------------------------------------------------------------------------
// Crossings.

namespace {

// Each bead becomes its dot products with R, U and V: two page directions and the depth, larger
// being nearer.
std::vector<std::array<double, 3>> view_points(const double R[3], const double U[3], const double V[3]) {
    std::vector<std::array<double, 3>> p(static_cast<size_t>(arena.bead_count));
    for (int b = 0; b < arena.bead_count; ++b) {
        const double* q = arena.bead_pos[b];
        p[b] = {R[0] * q[0] + R[1] * q[1] + R[2] * q[2], U[0] * q[0] + U[1] * q[1] + U[2] * q[2],
                V[0] * q[0] + V[1] * q[1] + V[2] * q[2]};
    }
    return p;
}

// The crossing of the segments of beads i < j in the view frame, if any.
bool test_pair(const std::array<double, 3>* p, int i, int j, PsCrossing* out) {
    const int ni = arena.bead_next[i], nj = arena.bead_next[j];
    const double *a0 = p[i].data(), *a1 = p[ni].data(), *b0 = p[j].data(), *b1 = p[nj].data();
    double hit[3], s = 0, t = 0;
    // On a miss OUT is left untouched, so callers may reuse one PsCrossing for many tests.
    if (!segments_intersect_2d(a0, a1, b0, b1, hit, &s, &t)) return false;
    const double la = std::sqrt((a1[0] - a0[0]) * (a1[0] - a0[0]) + (a1[1] - a0[1]) * (a1[1] - a0[1]) +
                                (a1[2] - a0[2]) * (a1[2] - a0[2]));
    const double lb = std::sqrt((b1[0] - b0[0]) * (b1[0] - b0[0]) + (b1[1] - b0[1]) * (b1[1] - b0[1]) +
                                (b1[2] - b0[2]) * (b1[2] - b0[2]));
    // Each strand's depth at the crossing is interpolated between the two ends of its segment.
    const double za = a0[2] + s / la * (a1[2] - a0[2]);
    const double zb = b0[2] + t / lb * (b1[2] - b0[2]);
    const double angle_a = std::atan2(a1[1] - a0[1], a1[0] - a0[0]) * 57.29577951308232;
    const double angle_b = std::atan2(b1[1] - b0[1], b1[0] - b0[0]) * 57.29577951308232;
    // At equal depths segment i's strand counts as the farther one.
    const bool a_over = za > zb;
    out->i = i;
    out->j = j;
    out->x = hit[0];
    out->y = hit[1];
    out->over = a_over ? angle_a : angle_b;
    out->under = a_over ? angle_b : angle_a;
    // The sine takes care of angles that wrap at 180 degrees: over 170 and under -100 differ by
    // -270, whose sine is 1, so the sign is 1. Over 90 and under 0 give -1.
    out->sign = std::sin((out->under - out->over) * 0.017453292519943295) > 0 ? 1 : -1;
    return true;
}

bool pair_order(const PsCrossing& x, const PsCrossing& y) { return x.i != y.i ? x.i < y.i : x.j < y.j; }

// Found once per export, between counting and storing.
std::vector<PsCrossing> found_crossings;

}  // namespace

std::vector<PsCrossing> ps_find_crossings_reference(const double R[3], const double U[3],
                                                    const double V[3]) {
    const std::vector<std::array<double, 3>> p = view_points(R, U, V);
    std::vector<PsCrossing> found;
    PsCrossing x;
    for (int i = 0; i < arena.bead_count; ++i)
        for (int j = i + 1; j < arena.bead_count; ++j) {
            // Neighbouring segments share a bead and would meet there without being a crossing.
            if (j == arena.bead_next[i] || j == arena.bead_prev[i]) continue;
            if (test_pair(p.data(), i, j, &x)) found.push_back(x);
        }
    return found;
}

std::vector<PsCrossing> ps_find_crossings(const double R[3], const double U[3], const double V[3]) {
    const std::vector<std::array<double, 3>> p = view_points(R, U, V);
    std::vector<PsCrossing> found;
    if (p.empty()) return found;
    // The cast reads the array of three-number points as plain rows of three doubles.
    const int rows =
        build_overlapping_segment_pairs(reinterpret_cast<const double(*)[3]>(p.data()));
    constexpr int kRowsPerBlock = 64;
    // Rounds up, so 130 rows make three blocks, the last holding the two rows 128 and 129.
    const int block_count = (rows + kRowsPerBlock - 1) / kRowsPerBlock;
    const int threads = rows >= 20000 ? std::min(processor_count(), 16) : 1;
    // Each block has its own result list and each worker its own scratch, so the threads share no
    // writable data here and need no lock.
    std::vector<std::vector<PsCrossing>> blocks(block_count);
    std::vector<PairRowScratch> scratch(threads);
    run_rows_in_pool(block_count, threads, 1, [&](int block, int worker) {
        PairRowScratch& own = scratch[worker];
        std::vector<PsCrossing>& hits = blocks[block];
        const int end = std::min(rows, (block + 1) * kRowsPerBlock);
        PsCrossing x;
        for (int a = block * kRowsPerBlock; a < end; ++a) {
            overlapping_partners(a, own);
            const int i = cylinder_bead(a);
            for (int32_t b : own.partners) {
                const int j = cylinder_bead(b);
                // A partner may have the lower bead number. The smaller goes first because
                // test_pair stores i and j as given and treats equal depths unevenly, and the
                // reference search passes them in this order too.
                if (test_pair(p.data(), std::min(i, j), std::max(i, j), &x)) hits.push_back(x);
            }
        }
    });
    size_t total = 0;
    for (const auto& b : blocks) total += b.size();
    found.reserve(total);
    // Joining by block number, not by finishing time, keeps the list independent of the number of
    // threads.
    for (const auto& b : blocks) found.insert(found.end(), b.begin(), b.end());
    // Numbered in the all-pairs order, so that the page cannot tell how the
    // crossings were found.
    if (!std::is_sorted(found.begin(), found.end(), pair_order))
        std::sort(found.begin(), found.end(), pair_order);
    return found;
}

int ps_count_crossings() {
    found_crossings = ps_find_crossings(ps_export.R, ps_export.U, ps_export.V);
    return static_cast<int>(found_crossings.size());
}

void ps_crossing_fragments() {
    int number = 0;
    for (const PsCrossing& x : found_crossings) {
        PsFragment f;
        // All crossings get one key from psxpos instead of their own depth: psxpos 10 gives 4400,
        // placing them among the pieces as if at depth 10.
        f.key = 400 * params.psxpos + 400;
        f.a[0] = x.x;
        f.a[1] = x.y;
        f.b[0] = x.over;
        f.b[1] = x.under;
        f.c[0] = x.sign;
        f.c[1] = number++;
        // The component field marks the record as a crossing; a, b and c then hold the point, the
        // two angles, and the sign with the number.
        f.component = kPsCrossing;
        ps_store(f);
    }
    // Emptied here, so another call without a new count stores nothing.
    found_crossings.clear();
    found_crossings.shrink_to_fit();
}
