// The curve method of the EPS writer and the crossing records of both
// methods.
//
// The curve method draws the knot as its centre line: one Bezier stroke per
// bead, from the middle of its incoming segment to the middle of its
// outgoing one, each stroked first wide in the erase colour and then thin
// in the strand's colour, so that nearer strands painted later cut through
// farther ones. The crossing records mark every crossing of the projected
// bead polygon with its point, the directions of both strands and a sign.
#pragma once

#include <cstdint>
#include <cstdio>
#include <vector>

struct PsFragment;

// Pass 1 (no storing): counts the pieces and grows the extents by each
// piece's bead; pass 2 stores one record per piece, or, for the older
// writer, writes it as a text line to its record file. Answers the count.
int ps_curve_pass();
// The stroke of the piece of bead B between A and C (page points): the end
// points E1 and E2 and the control points P1 and P2.
void ps_curve_piece_points(const double a[2], const double b[2], const double c[2], double e1[2], double p1[2],
                           double p2[2], double e2[2]);
// The `psmode` 40 to 45 procedures; false (nothing written) for other modes.
bool ps_write_curve_prolog(FILE* out);
// The sorted records of the curve method.
void ps_write_curve_records(FILE* out);

// One crossing of the projected bead polygon: the segments of beads i < j
// (each bead's segment runs to its next bead, also the closing one of an
// open component), the point in the view frame, the direction in degrees of
// the nearer strand and of the other, and the sign.
struct PsCrossing {
    int32_t i = 0, j = 0;
    double x = 0, y = 0;
    double over = 0, under = 0;
    int sign = 1;
};
// The crossings through the grid of projected segments, in pair order.
std::vector<PsCrossing> ps_find_crossings(const double R[3], const double U[3], const double V[3]);
// The same by trying every pair of beads: the plain reference.
std::vector<PsCrossing> ps_find_crossings_reference(const double R[3], const double U[3],
                                                    const double V[3]);
// The crossings of the current view, found once per export: the count for
// the record array, then one record each, numbered in pair order.
int ps_count_crossings();
void ps_crossing_fragments();
