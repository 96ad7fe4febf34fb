/*
 * Measures how close straight segments come to each other and tests crossings in the xy plane. The
 * central route is segment_distance_quiet: it solves for the closest points of the two infinite
 * lines and, when those leave a segment, falls back on a 2-D search or on in_line_distance.
 * segment_distance and its bounded and counted forms wrap it with a report, a box test or totals,
 * while segment_distances_row does the plain pairs in bulk and marks the others for it. Apart from
 * segment_counts, which segment_distance_counted changes, and params.close, which the bounded and
 * counted forms read at each call, the functions work on their arguments alone.
 */
#include "core/util/segments.h"

#include <algorithm>
#include <cmath>

#include "core/messages.h"
#include "core/parameters.h"

namespace {

// Below this length a segment is a point for the closest-approach search.
constexpr double kPointLength = 1e-5;

// Running totals for segment_distance_counted. Each call adds one to calls and one to a single
// outcome slot, so between calls the seven slots add up to calls. The fields are plain longs
// without a lock: count from one thread at a time.
struct SegmentCounts {
    long calls = 0;
    long outcome[7] = {};  // x low, x high, y low, y high, z low, z high, passed
};
SegmentCounts segment_counts;

// Which box test rejects the pair (0..5), or 6 when all pass.
int box_outcome(const Vec3 a0, const Vec3 a1, const Vec3 b0, const Vec3 b1, double tolerance) {
    // An even result means b lies above a on axis k, an odd one that a lies above b. With a
    // spanning 0 to 1 in x, b spanning 3 to 4 and a tolerance of 1, 3 > 1 + 1 gives 0. A gap on
    // one axis is a lower bound for the distance, so a rejected pair is further apart than the
    // tolerance; a gap equal to it passes.
    for (int k = 0; k < 3; ++k) {
        if (std::min(b0[k], b1[k]) > std::max(a0[k], a1[k]) + tolerance) return 2 * k;
        if (std::min(a0[k], a1[k]) > std::max(b0[k], b1[k]) + tolerance) return 2 * k + 1;
    }
    return 6;
}

// The comparisons are strict, so boxes that just touch go on to the exact test. segments_cross_2d
// depends on this for touching ends, and on the rejection itself to tell apart segments that lie
// on one line without overlapping.
bool boxes_apart_xy(const Vec3 p0, const Vec3 p1, const Vec3 q0, const Vec3 q1) {
    for (int k = 0; k < 2; ++k) {
        if (std::min(q0[k], q1[k]) > std::max(p0[k], p1[k])) return true;
        if (std::min(p0[k], p1[k]) > std::max(q0[k], q1[k])) return true;
    }
    return false;
}

double dist2_2d(double ax, double ay, double bx, double by) {
    const double dx = ax - bx, dy = ay - by;
    return dx * dx + dy * dy;
}

}  // namespace

// Projects p on the line a-b and clamps the foot to the segment; c receives the foot. c must not
// be the same array as p, because p is read again for the distance after c has been written.
double point_segment_distance(Vec3 c, const Vec3 p, const Vec3 a, const Vec3 b) {
    Vec3 ab, ap;
    vec3_sub(ab, b, a);
    vec3_sub(ap, p, a);
    const double l2 = vec3_length2(ab);
    // s is the projection times the length of ab, so it is compared with l2 rather than 1, and the
    // division waits until l2 is known not to be tiny. A segment shorter than about 3.2e-4 (l2
    // below 1e-7) counts as the point a.
    const double s = vec3_dot(ap, ab);
    if (l2 < 1e-7 || s < 0)
        vec3_copy(c, a);
    else if (s > l2)
        vec3_copy(c, b);
    else
        for (int k = 0; k < 3; ++k) c[k] = a[k] + (s / l2) * ab[k];
    return vec3_distance(p, c);
}

double point_segment_distance_simple(const Vec3 p, const Vec3 a, const Vec3 b) {
    Vec3 c;
    return point_segment_distance(c, p, a, b);
}

// U and V must be unit vectors, since the dot products below are used directly as distances along
// the segments. The candidates are the feet of the four ends on the other segment and the four
// pairs of ends; a crossing inside both segments is not among them, so the caller has to deal with
// that case first, as segment_distance_quiet does.
void segment_clamped_2d(const double* P0, const double* U, const double* Q0, const double* V,
                        double* s, double* t, double La, double Lb) {
    const double P1[2] = {P0[0] + La * U[0], P0[1] + La * U[1]};
    const double Q1[2] = {Q0[0] + Lb * V[0], Q0[1] + Lb * V[1]};
    *s = 0;
    *t = 0;
    double best = dist2_2d(P0[0], P0[1], Q0[0], Q0[1]);
    // Squared distances are enough for comparing. On a tie the earlier candidate stays, beginning
    // with the pair P0, Q0.
    auto try_pair = [&](double d2, double ss, double tt) {
        if (d2 < best) {
            best = d2;
            *s = ss;
            *t = tt;
        }
    };
    double sigma = (Q0[0] - P0[0]) * U[0] + (Q0[1] - P0[1]) * U[1];
    if (sigma >= 0 && sigma <= La)
        try_pair(dist2_2d(P0[0] + sigma * U[0], P0[1] + sigma * U[1], Q0[0], Q0[1]), sigma, 0);
    sigma = (Q1[0] - P0[0]) * U[0] + (Q1[1] - P0[1]) * U[1];
    if (sigma >= 0 && sigma <= La)
        try_pair(dist2_2d(P0[0] + sigma * U[0], P0[1] + sigma * U[1], Q1[0], Q1[1]), sigma, Lb);
    double tau = (P0[0] - Q0[0]) * V[0] + (P0[1] - Q0[1]) * V[1];
    if (tau >= 0 && tau <= Lb)
        try_pair(dist2_2d(P0[0], P0[1], Q0[0] + tau * V[0], Q0[1] + tau * V[1]), 0, tau);
    tau = (P1[0] - Q0[0]) * V[0] + (P1[1] - Q0[1]) * V[1];
    if (tau >= 0 && tau <= Lb)
        try_pair(dist2_2d(P1[0], P1[1], Q0[0] + tau * V[0], Q0[1] + tau * V[1]), La, tau);
    try_pair(dist2_2d(P0[0], P0[1], Q1[0], Q1[1]), 0, Lb);
    try_pair(dist2_2d(P1[0], P1[1], Q1[0], Q1[1]), La, Lb);
    try_pair(dist2_2d(P1[0], P1[1], Q0[0], Q0[1]), La, 0);
}

// Sampling starts at a0 and b0 and steps by 1/n of each length, leaving out the far ends except
// for rounding: n = 4 on a length of 1 tries 0, 0.25, 0.5 and 0.75. The result is therefore never
// below the true distance by more than rounding, and the cost grows with n squared.
double segment_distance_sampled(const Vec3 a0, const Vec3 a1, const Vec3 b0, const Vec3 b1, Vec3 pa,
                                Vec3 pb, int n) {
    Vec3 u, v;
    vec3_sub(u, a1, a0);
    vec3_sub(v, b1, b0);
    const double La = vec3_length(u), Lb = vec3_length(v);
    double best = vec3_distance(b0, a0);
    vec3_copy(pa, a0);
    vec3_copy(pb, b0);
    // With a segment of no length or n below 1 there is no step to take, and the pair of first
    // ends is the answer.
    if (!(La > 0 && Lb > 0) || n < 1) return best;
    vec3_scale(u, u, 1.0 / La);
    vec3_scale(v, v, 1.0 / Lb);
    const double ds = La / n, dt = Lb / n;
    for (double s = 0; s < La; s += ds) {
        Vec3 P;
        for (int k = 0; k < 3; ++k) P[k] = a0[k] + s * u[k];
        for (double t = 0; t < Lb; t += dt) {
            Vec3 Q;
            for (int k = 0; k < 3; ++k) Q[k] = b0[k] + t * v[k];
            const double d = vec3_distance(Q, P);
            if (d < best) {
                best = d;
                vec3_copy(pa, P);
                vec3_copy(pb, Q);
            }
        }
    }
    return best;
}

// Segments on one line (or parallel and closer to it than kPointLength),
// both longer than kPointLength: the closest pair has an end of one of them,
// so the distance is the smallest of the four distances from an end to the
// other segment; for segments apart it is the gap between their nearest ends.
static double in_line_distance(const Vec3 a0, const Vec3 a1, const Vec3 b0, const Vec3 b1, Vec3 pa,
                               Vec3 pb) {
    double best = 0;
    bool first = true;
    // The foot of p on the segment q0-q1, clamped to its ends.
    auto try_end = [&](const double* p, const double* q0, const double* q1, bool p_on_a) {
        // The division needs q0 and q1 to differ, which the lengths required above ensure. For a
        // from 0 to 1 and b from 3 to 5 on the x axis, the end b0 gives s = 3, is clamped to a1
        // and yields 2; no later end does better.
        Vec3 e, w, c;
        vec3_sub(e, q1, q0);
        vec3_sub(w, p, q0);
        const double s = vec3_dot(w, e) / vec3_dot(e, e);
        // Past an end the foot is that end itself, not a sum that rounds.
        if (s <= 0)
            vec3_copy(c, q0);
        else if (s >= 1)
            vec3_copy(c, q1);
        else
            for (int k = 0; k < 3; ++k) c[k] = q0[k] + s * e[k];
        const double d = vec3_distance(p, c);
        if (first || d < best) {
            first = false;
            best = d;
            // p is an end of b in the first two calls and an end of a in the last two, so the flag
            // decides which output takes p and which takes the foot.
            vec3_copy(p_on_a ? pa : pb, p);
            vec3_copy(p_on_a ? pb : pa, c);
        }
    };
    try_end(b0, a0, a1, false);
    try_end(b1, a0, a1, false);
    try_end(a0, b0, b1, true);
    try_end(a1, b0, b1, true);
    return best;
}

double segment_distance_quiet(const Vec3 a0, const Vec3 a1, const Vec3 b0, const Vec3 b1, Vec3 pa,
                              Vec3 pb, bool* in_line) {
    *in_line = false;
    Vec3 u, v;
    vec3_sub(u, a1, a0);
    const double La = vec3_length(u);
    if (La < kPointLength) return point_segment_distance_simple(a0, b0, b1);
    vec3_sub(v, b1, b0);
    const double Lb = vec3_length(v);
    // A point for a second segment would divide by zero below; measure it as
    // a point instead and hand back both closest points.
    if (Lb < kPointLength) {
        vec3_copy(pb, b0);
        return point_segment_distance(pa, b0, a0, a1);
    }
    vec3_scale(u, u, 1.0 / La);
    vec3_scale(v, v, 1.0 / Lb);
    Vec3 w, n;
    vec3_sub(w, b0, a0);
    vec3_cross(n, u, v);
    // u and v have length 1, so nn is the squared sine of the angle between them. Below 1e-5 (a
    // sine of about 0.003) the division by nn would magnify rounding, so the lines are taken as
    // parallel: t stays at b0 and s is the foot of b0 on a's line.
    const double nn = vec3_dot(n, n);
    double s, t;
    if (nn < 1e-5) {
        s = vec3_dot(w, u);
        t = 0;
    } else {
        Vec3 wv, wu;
        vec3_cross(wv, w, v);
        vec3_cross(wu, w, u);
        s = vec3_dot(wv, n) / nn;
        t = vec3_dot(wu, n) / nn;
    }
    for (int k = 0; k < 3; ++k) {
        pa[k] = a0[k] + s * u[k];
        pb[k] = b0[k] + t * v[k];
    }
    // If both line points fall within their segments, no other pair can be closer, and the search
    // ends here.
    if (s >= 0 && s <= La && t >= 0 && t <= Lb) return vec3_distance(pb, pa);

    // The closest points of the lines lie outside a segment: look along the
    // direction in which the lines are closest, where the problem is 2-D.
    Vec3 khat;
    vec3_sub(khat, pb, pa);
    double kk = vec3_length(khat);
    // Lines that meet leave no usable direction between their closest points, so the common normal
    // of u and v replaces it. If that vanishes too, the segments share a line. Example: a from 0
    // to 1 and b from 3 to 5 on the x axis give s = 3, t = 0 and kk = 0, then a zero cross
    // product, and in_line_distance returns 2.
    if (kk < kPointLength) {
        vec3_cross(khat, u, v);
        kk = vec3_length(khat);
        if (kk < kPointLength) {
            *in_line = true;
            return in_line_distance(a0, a1, b0, b1, pa, pb);
        }
    }
    vec3_scale(khat, khat, 1.0 / kk);
    Vec3 i_axis;
    // khat is perpendicular to u, so u and i_axis span the plane seen along khat, and a's
    // direction there is (1, 0). The offset along khat is the same for every pair of points when v
    // is perpendicular to it as well, so the pair closest in the plane is also the closest in
    // space. The s and t found there are lengths along u and v and carry straight back to 3-D.
    vec3_cross(i_axis, khat, u);
    const double P0[2] = {vec3_dot(a0, u), vec3_dot(a0, i_axis)};
    const double U[2] = {1, 0};
    const double Q0[2] = {vec3_dot(b0, u), vec3_dot(b0, i_axis)};
    const double V[2] = {vec3_dot(v, u), vec3_dot(v, i_axis)};
    segment_clamped_2d(P0, U, Q0, V, &s, &t, La, Lb);
    for (int k = 0; k < 3; ++k) {
        pa[k] = a0[k] + s * u[k];
        pb[k] = b0[k] + t * v[k];
    }
    return vec3_distance(pb, pa);
}

// Here s and t are fractions from 0 to 1 of d and of the other segment, not lengths. len2 must
// match dx, dy and dz, since it stands in for their dot product.
void segment_distances_row(const Vec3 p, const Vec3 d, const SegmentArrays& q, int first, int count,
                           double* out, unsigned char* hard) {
    // Pairs whose cross product is this small, relative to the lengths, are
    // the ones segment_distance_quiet treats as parallel (with a margin); a
    // segment this short is a point to it.
    constexpr double kParallel = 2e-5;
    // Four times the squared limit means twice the length: segments up to 2e-5 long are left to
    // segment_distance_quiet.
    constexpr double kPoint2 = 4 * kPointLength * kPointLength;
    const double a = vec3_dot(d, d);
    const bool point_p = !(a > kPoint2);
    const double a_safe = point_p ? 1 : a;
    const double* qx = q.x + first;
    const double* qy = q.y + first;
    const double* qz = q.z + first;
    const double* ex = q.dx + first;
    const double* ey = q.dy + first;
    const double* ez = q.dz + first;
    const double* e2 = q.len2 + first;
    // Written without branches (selects, min and max), so that it vectorises.
    for (int j = 0; j < count; ++j) {
        const double rx = p[0] - qx[j], ry = p[1] - qy[j], rz = p[2] - qz[j];
        const double e = e2[j];
        const double b = d[0] * ex[j] + d[1] * ey[j] + d[2] * ez[j];
        const double c = d[0] * rx + d[1] * ry + d[2] * rz;
        const double f = ex[j] * rx + ey[j] * ry + ez[j] * rz;
        const double denom = a * e - b * b;
        // denom / (a e) is the squared sine of the angle between the segments. The negated
        // comparisons also mark pairs whose values are not numbers, and the single | evaluates all
        // three tests without a branch. For a marked pair the divisors become 1, so nothing is
        // divided by zero; its distance is not meant to be used.
        const bool odd = point_p | !(e > kPoint2) | !(denom > kParallel * a * e);
        const double e_safe = odd ? 1.0 : e;
        const double denom_safe = odd ? 1.0 : denom;
        // Example: p = (0, 0, 0), d = (2, 0, 0) and a segment from (3, 1, 0) along (0, 2, 0) give
        // a = e = 4, b = 0, c = -6, f = -2. s0 is 24 / 16, clamped to 1; t = -0.5 is clamped to 0;
        // s1 is 6 / 4, clamped to 1. The distance is that from (2, 0, 0) to (3, 1, 0), the root of
        // 2.
        const double s0 = std::min(std::max((b * f - c * e_safe) / denom_safe, 0.0), 1.0);
        const double t = (b * s0 + f) / e_safe;
        const double tc = std::min(std::max(t, 0.0), 1.0);
        const double s1 = std::min(std::max((b * tc - c) / a_safe, 0.0), 1.0);
        const double s = t == tc ? s0 : s1;
        const double wx = rx + d[0] * s - ex[j] * tc;
        const double wy = ry + d[1] * s - ey[j] * tc;
        const double wz = rz + d[2] * s - ez[j] * tc;
        out[j] = std::sqrt(wx * wx + wy * wy + wz * wz);
        hard[j] = odd;
    }
}

void report_segments_in_line() {
    complain("khat_mag is zero! the knot embedding may be bad or the projection is not well defined!");
}

double segment_distance(const Vec3 a0, const Vec3 a1, const Vec3 b0, const Vec3 b1, Vec3 pa,
                        Vec3 pb) {
    bool in_line = false;
    const double d = segment_distance_quiet(a0, a1, b0, b1, pa, pb, &in_line);
    if (in_line) report_segments_in_line();
    return d;
}

double segment_distance_bounded(const Vec3 a0, const Vec3 a1, const Vec3 b0, const Vec3 b1, Vec3 pa,
                                Vec3 pb) {
    // 1e6 is a marker for "further than params.close", not a measured distance.
    if (box_outcome(a0, a1, b0, b1, params.close) != 6) return 1e6;
    return segment_distance(a0, a1, b0, b1, pa, pb);
}

double segment_distance_bounded_quiet(const Vec3 a0, const Vec3 a1, const Vec3 b0, const Vec3 b1,
                                      Vec3 pa, Vec3 pb, bool* in_line) {
    // A rejected pair leaves *in_line unwritten too, so set it before the call if it is read
    // afterwards.
    if (box_outcome(a0, a1, b0, b1, params.close) != 6) return 1e6;
    return segment_distance_quiet(a0, a1, b0, b1, pa, pb, in_line);
}

double segment_distance_counted(const Vec3 a0, const Vec3 a1, const Vec3 b0, const Vec3 b1, Vec3 pa,
                                Vec3 pb) {
    SegmentCounts& sc = segment_counts;
    // The totals are printed before the present call is sorted, so on the 100th call the seven
    // numbers add up to 99.
    if (++sc.calls % 100 == 0)
        message_printf("%ld %ld %ld %ld %ld %ld %ld\n", sc.outcome[0], sc.outcome[1], sc.outcome[2],
                       sc.outcome[3], sc.outcome[4], sc.outcome[5], sc.outcome[6]);
    const int outcome = box_outcome(a0, a1, b0, b1, params.close);
    ++sc.outcome[outcome];
    if (outcome != 6) return 1e6;
    return segment_distance(a0, a1, b0, b1, pa, pb);
}

bool segments_intersect_2d(const Vec3 p0, const Vec3 p1, const Vec3 q0, const Vec3 q1, Vec3 hit,
                           double* s, double* t) {
    if (boxes_apart_xy(p0, p1, q0, q1)) return false;
    Vec3 u, v;
    vec3_sub(u, p1, p0);
    vec3_sub(v, q1, q0);
    const double lp = vec3_length(u), lq = vec3_length(v);
    if (lp == 0 || lq == 0) return false;
    vec3_scale(u, u, 1.0 / lp);
    vec3_scale(v, v, 1.0 / lq);
    const double det = u[0] * v[1] - v[0] * u[1];
    if (det == 0) return false;
    // Crossing p0 + sigma u = q0 + tau v with u removes sigma and leaves tau. Both are distances
    // along the 3-D segments, because u and v were scaled by their full lengths. Note that *t is
    // written even when the crossing then proves to lie outside a segment, while *s and hit are
    // written only on success.
    const double tau = (u[0] * (p0[1] - q0[1]) - u[1] * (p0[0] - q0[0])) / det;
    if (t) *t = tau;
    if (tau < 0 || tau > lq) return false;
    // The place along p is read on x unless p is (almost) vertical: dividing
    // by a direction component near 0 (a vertical segment off by rounding)
    // would blow its rounding up into the place.
    const int k = std::fabs(u[0]) < 1e-3 ? 1 : 0;
    const double sigma = (tau * v[k] + q0[k] - p0[k]) / u[k];
    if (sigma < 0 || sigma > lp) return false;
    if (s) *s = sigma;
    if (hit)
        for (int c = 0; c < 3; ++c) hit[c] = p0[c] + sigma * u[c];
    return true;
}

// Works from the midpoints without dividing: A / D and B / D are the places of the crossing along
// p and q, -1 at the first end and 1 at the second. For p from (0, 0) to (2, 0) and q from (2, 0)
// to (2, 2), D = -4, A = -4 and B = 4, so the touching ends count. On one line all three are 0,
// and the box test alone decides.
bool segments_cross_2d(const Vec3 p0, const Vec3 p1, const Vec3 q0, const Vec3 q1) {
    if (boxes_apart_xy(p0, p1, q0, q1)) return false;
    const double dpx = p1[0] - p0[0], dpy = p1[1] - p0[1];
    const double dqx = q1[0] - q0[0], dqy = q1[1] - q0[1];
    const double sx = (q0[0] + q1[0]) - (p0[0] + p1[0]);
    const double sy = (q0[1] + q1[1]) - (p0[1] + p1[1]);
    const double D = dqx * dpy - dqy * dpx;
    const double A = sy * dqx - dqy * sx;
    const double B = dpx * sy - dpy * sx;
    return std::fabs(A) <= std::fabs(D) && std::fabs(B) <= std::fabs(D);
}

void line_equation_xy(Vec3 e, const Vec3 p, const Vec3 q) {
    double a, b;
    // Dividing by the larger difference keeps both coefficients within -1 to 1. Points (0, 1) and
    // (2, 2) give a = -0.5, b = 1, c = -1.
    if (std::fabs(p[0] - q[0]) > std::fabs(p[1] - q[1])) {
        a = (q[1] - p[1]) / (p[0] - q[0]);
        b = 1;
    } else {
        a = 1;
        b = (q[0] - p[0]) / (p[1] - q[1]);
    }
    vec3_set(e, a, b, -a * p[0] - b * p[1]);
}

bool lines_intersect_xy(Vec3 c, const Vec3 p1, const Vec3 p2, const Vec3 q1, const Vec3 q2) {
    Vec3 e1, e2;
    line_equation_xy(e1, p1, p2);
    line_equation_xy(e2, q1, q2);
    // The larger coefficient of each line is 1, so det depends on the angle between the lines and
    // not on how far apart the given points are.
    const double det = e1[0] * e2[1] - e2[0] * e1[1];
    // Two equal points give no line: its coefficients are not numbers.
    if (!(std::fabs(det) >= 1e-7)) return false;
    vec3_set(c, (e1[1] * e2[2] - e2[1] * e1[2]) / det, (e2[0] * e1[2] - e1[0] * e2[2]) / det, 0);
    return true;
}

// Stores k and c of k x + y = c, so k is the slope with its sign reversed: (0, 1) and (2, 5) give
// k = -2, c = 1. Nearly vertical lines have no such form and leave e untouched.
bool line_through_points_xy(Vec3 e, double x1, double y1, double x2, double y2) {
    if (std::fabs(x1 - x2) < 1e-7) return false;
    const double k = (y2 - y1) / (x1 - x2);
    vec3_set(e, k, k * x1 + y1, 0);
    return true;
}

// The same k and c as in line_through_points_xy, without its check: x1 and x2 must differ.
void line_slope_intercept(double* k, double* c, double x1, double y1, double x2, double y2) {
    *k = (y2 - y1) / (x1 - x2);
    *c = *k * x1 + y1;
}

// Solves p + sigma d = a + tau (b - a). tau from 0 to 1 includes both ends of the segment, and
// sigma >= 0 keeps the side towards which d points. den grows with both lengths, so its limit
// turns down very short inputs as well as parallel ones.
bool ray_crosses_segment_2d(const Vec3 p, const Vec3 d, const Vec3 a, const Vec3 b) {
    const double ex = b[0] - a[0], ey = b[1] - a[1];
    const double wx = p[0] - a[0], wy = p[1] - a[1];
    const double den = ey * d[0] - ex * d[1];
    if (std::fabs(den) < 1e-5) return false;
    const double tau = (d[0] * wy - d[1] * wx) / den;
    if (tau > 1 || tau < 0) return false;
    const double sigma = (ex * wy - wx * ey) / den;
    return sigma >= 0;
}

bool point_near_segment_2d(const Vec3 a, const Vec3 b, const Vec3 p, double r) {
    Vec3 u;
    vec3_sub(u, b, a);
    double length = vec3_length(u);
    if (length == 0) length = 1;
    vec3_scale(u, u, 1.0 / length);
    const double wx = p[0] - a[0], wy = p[1] - a[1];
    const double along = wx * u[0] + wy * u[1];
    const double across = u[0] * wy - u[1] * wx;
    const double beyond = (p[0] - b[0]) * u[0] + (p[1] - b[1]) * u[1];
    // The strip is half open: a is outside and b inside, so the joint of two segments that follow
    // each other in a line belongs to just one of them. across is positive to the left of a-b,
    // where the edge at r is outside; the edge on the right is inside. Equal ends make u zero and
    // the answer false.
    return along > 0 && beyond <= 0 && -r <= across && across < r;
}

// The sign of the cross product gives the side: with d pointing up, a p with larger x than q is on
// the right. Points on the line are not, so they belong to the negated test below.
bool point_right_of_line_xy(const Vec3 p, const Vec3 q, const Vec3 d) {
    return (p[0] - q[0]) * d[1] - (p[1] - q[1]) * d[0] > 0;
}

bool point_not_right_of_line_xy(const Vec3 p, const Vec3 q, const Vec3 d) {
    return !point_right_of_line_xy(p, q, d);
}
