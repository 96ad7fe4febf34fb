// Geometry of straight segments: closest approach of two segments in 3-D,
// distance from a point to a segment, and the 2-D tests (crossings, lines,
// rays, strips) that work on the x and y components only.
//
// Points are plain double[3]; outputs come first or are named "out" below.
#pragma once

#include "core/util/vec3.h"

// Closest distance between the segments a0-a1 and b0-b1; pa and pb receive
// the closest points. A first segment shorter than 1e-5 counts as a point
// (pa and pb are then not written); so does a second one.
double segment_distance(const Vec3 a0, const Vec3 a1, const Vec3 b0, const Vec3 b1, Vec3 pa,
                        Vec3 pb);
// The same distance without a report, safe to call from several threads:
// *in_line is set for parallel segments in line with each other, which
// have no plane across them and are measured end by end; segment_distance
// reports such a pair through report_segments_in_line.
double segment_distance_quiet(const Vec3 a0, const Vec3 a1, const Vec3 b0, const Vec3 b1, Vec3 pa,
                              Vec3 pb, bool* in_line);

// Many segments laid out one coordinate per array, so that a loop over them
// runs on contiguous values: segment k runs from (x, y, z)[k] along
// (dx, dy, dz)[k], whose squared length is len2[k].
struct SegmentArrays {
    const double *x, *y, *z, *dx, *dy, *dz, *len2;
};

// Distances from the segment p .. p + d to the segments first .. first +
// count - 1 of Q, into out[0 .. count - 1]. The closest pair is found by
// clamping: the line solution's parameter on p's segment is clamped to the
// segment, the other parameter is the best for it and, when that one must be
// clamped, the first is the best for the clamped one. That pair is the
// closest for segments that have a length and are not nearly parallel; any
// other pair gets hard[j] = 1 and an unspecified distance, and is left to
// segment_distance_quiet, which also knows segments in line. Thread-safe.
void segment_distances_row(const Vec3 p, const Vec3 d, const SegmentArrays& q, int first, int count,
                           double* out, unsigned char* hard);
void report_segments_in_line();
// 1e6 without writing pa and pb when the boxes of the two segments lie
// further apart than the `close` parameter on some axis; otherwise
// segment_distance.
double segment_distance_bounded(const Vec3 a0, const Vec3 a1, const Vec3 b0, const Vec3 b1, Vec3 pa,
                                Vec3 pb);
// The same without a report, safe to call from several threads: *in_line
// as for segment_distance_quiet.
double segment_distance_bounded_quiet(const Vec3 a0, const Vec3 a1, const Vec3 b0, const Vec3 b1,
                                      Vec3 pa, Vec3 pb, bool* in_line);
// segment_distance_bounded that also counts its outcomes and reports the
// seven counts on every 100th call.
double segment_distance_counted(const Vec3 a0, const Vec3 a1, const Vec3 b0, const Vec3 b1, Vec3 pa,
                                Vec3 pb);
// The smallest distance between about n x n sample points of the segments.
double segment_distance_sampled(const Vec3 a0, const Vec3 a1, const Vec3 b0, const Vec3 b1, Vec3 pa,
                                Vec3 pb, int n);
// Parameters s in [0, La] and t in [0, Lb] of the closest pair of points
// P0 + s U and Q0 + t V in the plane (only x and y of the inputs are read).
void segment_clamped_2d(const double* P0, const double* U, const double* Q0, const double* V,
                        double* s, double* t, double La, double Lb);

double point_segment_distance(Vec3 c, const Vec3 p, const Vec3 a, const Vec3 b);
double point_segment_distance_simple(const Vec3 p, const Vec3 a, const Vec3 b);

// Whether p0-p1 and q0-q1 cross in the xy plane; hit (the crossing on
// p0-p1, in 3-D), s and t (distances from p0 and q0 to it) may be null.
bool segments_intersect_2d(const Vec3 p0, const Vec3 p1, const Vec3 q0, const Vec3 q1, Vec3 hit,
                           double* s, double* t);
// Whether p0-p1 and q0-q1 cross in the xy plane, touching ends included.
bool segments_cross_2d(const Vec3 p0, const Vec3 p1, const Vec3 q0, const Vec3 q1);
bool lines_intersect_xy(Vec3 c, const Vec3 p1, const Vec3 p2, const Vec3 q1, const Vec3 q2);
// e = (a, b, c) of a x + b y + c = 0 through p and q, the larger of a and b
// being 1.
void line_equation_xy(Vec3 e, const Vec3 p, const Vec3 q);
bool line_through_points_xy(Vec3 e, double x1, double y1, double x2, double y2);
void line_slope_intercept(double* k, double* c, double x1, double y1, double x2, double y2);
bool ray_crosses_segment_2d(const Vec3 p, const Vec3 d, const Vec3 a, const Vec3 b);
bool point_near_segment_2d(const Vec3 a, const Vec3 b, const Vec3 p, double r);
bool point_right_of_line_xy(const Vec3 p, const Vec3 q, const Vec3 d);
bool point_not_right_of_line_xy(const Vec3 p, const Vec3 q, const Vec3 d);
