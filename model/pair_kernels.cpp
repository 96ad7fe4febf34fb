// Built with -fno-math-errno (see CMakeLists.txt) so that asin has vector
// forms in the C library and the solid-angle loop vectorises, and without
// fused multiply-adds so that the vector lanes round exactly as the plain
// pass does: a pair of touching cylinders can give an asin argument of
// exactly 1, which must not turn into 1 + 1e-16 in one pass only.
#include "model/pair_kernels.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <vector>

#include "core/interrupt.h"
#include "core/parameters.h"
#include "core/util/row_pool.h"
#include "core/util/segments.h"
#include "model/arena.h"

extern "C" double asin(double) noexcept __attribute__((simd("notinbranch")));

namespace {

// Structure of arrays: cylinder k runs from (x0, y0, z0)[k] to (x1, y1, z1)[k].
struct CylinderTable {
    std::vector<double> x0, y0, z0, x1, y1, z1;
    std::vector<double> length;      // |end - start|
    std::vector<double> reach2;      // the larger squared distance of the two ends from the origin
    std::vector<int32_t> row_start;  // first partner column of row k
    std::vector<int32_t> row_skip;   // a column inside the range that is no partner, or -1
    std::vector<int32_t> row_end;    // last column of row k's component
    std::vector<int32_t> bead;       // the bead that starts cylinder k
    std::vector<int32_t> component_start;  // first column of each component, and count
    std::vector<double> row_sum_a, row_sum_b;
    std::vector<int32_t> row_pair;   // the partner column of a row's closest pair, or -1
    std::vector<int32_t> row_in_line;  // pairs of the row measured by sampling
    // Axis-aligned boxes of the cylinders, and of blocks of kBoxBlock columns.
    std::vector<double> lo_x, lo_y, lo_z, hi_x, hi_y, hi_z;
    std::vector<double> block_lo_x, block_lo_y, block_lo_z, block_hi_x, block_hi_y, block_hi_z;
    double extent = 0;               // the largest coordinate magnitude
    int32_t count = 0;
    int threads = 0;  // 0: all cores
};
CylinderTable table;

constexpr int kBlock = 256;     // columns per vector block
constexpr int kBoxBlock = 64;   // columns per box of the closest-pair search
constexpr double kPointLength = 1e-5;  // shorter segments are points (as segment_distance)
// The cross product u x v of two differences of beads counts as zero when
// its square is at most kCrossNoise2 m (|u|^2 + |v|^2), m the largest
// squared distance of the four beads from the origin: the coordinates carry
// rounding of the size of the largest of them, sqrt(m), which the product
// carries times |u| + |v|. For three beads in line (pieces of one straight
// edge, turned or cut in floating point) it is all rounding, and its
// direction means nothing; three beads in line make the four coplanar, and
// such a pair has no solid angle.
constexpr double kCrossNoise2 = 1e-24;

// Hands the rows to a pool of threads; each row's result lands in its own
// slot. Ctrl-C, an ending signal or a line's budget stops the rows, and
// the sums of the rows done are no result: the callers ask
// work_interrupted() before they use one.
template <class RowFn>
void run_rows(int rows, int64_t threaded_pairs, RowFn row_fn) {
    const int64_t pairs = static_cast<int64_t>(rows) * rows / 2;
    // Below threaded_pairs pairs starting threads costs more than it saves,
    // unless a test or a benchmark asked for a number of threads.
    int threads = table.threads > 0 ? table.threads : processor_count();
    if (pairs < threaded_pairs && table.threads == 0) threads = 1;
    threads = std::clamp(threads, 1, std::max(1, rows / 16));
    PacedSafePoint safe_point;   // a row is some ROWS pairs of work
    run_rows_in_pool_until(rows, threads, 8, [&](int r, int) { row_fn(r); },
                           [&] { return safe_point.stop_requested(rows); });
}

// Whether the cylinder of column j, in row r's component, meets cylinder r
// end to start, as cylinders_touch tells for the arena: such a pair shares
// no bead but has no gap either (a repeated bead lies between them), and the
// sums take it as neighbours. Written without branches, so that loops over
// the columns vectorise.
inline bool meets_end_to_start(int r, int j) {
    const CylinderTable& t = table;
    return ((t.x0[j] == t.x1[r]) & (t.y0[j] == t.y1[r]) & (t.z0[j] == t.z1[r])) |
           ((t.x1[j] == t.x0[r]) & (t.y1[j] == t.y0[r]) & (t.z1[j] == t.z0[r]));
}

inline bool touching(int r, int j) { return j <= table.row_end[r] && meets_end_to_start(r, j); }

// Zeroes the values v (and w when given) of the columns j0..j1-1 that touch row r.
inline __attribute__((always_inline)) void drop_touching(int r, int j0, int j1, double* __restrict v,
                                                         double* __restrict w = nullptr) {
    const int end = std::min(j1, table.row_end[r] + 1);
    for (int j = j0; j < end; ++j) {
        const bool meets = meets_end_to_start(r, j);
        v[j - j0] = meets ? 0.0 : v[j - j0];
        if (w) w[j - j0] = meets ? 0.0 : w[j - j0];
    }
}

// Solid angles of cylinder p (start a, end b) against columns j0..j1-1.
inline __attribute__((always_inline)) void solid_angle_block(const double* a, const double* b,
                                                             int j0, int j1, double* __restrict om,
                                                             double* __restrict signed_om) {
    const double* __restrict X0 = table.x0.data();
    const double* __restrict Y0 = table.y0.data();
    const double* __restrict Z0 = table.z0.data();
    const double* __restrict X1 = table.x1.data();
    const double* __restrict Y1 = table.y1.data();
    const double* __restrict Z1 = table.z1.data();
    const double r12x = b[0] - a[0], r12y = b[1] - a[1], r12z = b[2] - a[2];
    const double* __restrict reach2 = table.reach2.data();
    const double a2 = a[0] * a[0] + a[1] * a[1] + a[2] * a[2];
    const double b2 = b[0] * b[0] + b[1] * b[1] + b[2] * b[2];
    const double m_row = std::max(a2, b2);
    for (int j = j0; j < j1; ++j) {
        const double r13x = X0[j] - a[0], r13y = Y0[j] - a[1], r13z = Z0[j] - a[2];
        const double r14x = X1[j] - a[0], r14y = Y1[j] - a[1], r14z = Z1[j] - a[2];
        const double r23x = X0[j] - b[0], r23y = Y0[j] - b[1], r23z = Z0[j] - b[2];
        const double r24x = X1[j] - b[0], r24y = Y1[j] - b[1], r24z = Z1[j] - b[2];
        const double r34x = X1[j] - X0[j], r34y = Y1[j] - Y0[j], r34z = Z1[j] - Z0[j];
        // e1 = r13 x r14, e2 = r14 x r24, e3 = r24 x r23, e4 = r23 x r13, made
        // unit; a zero vector stays zero.
        double e1x = r13y * r14z - r13z * r14y, e1y = r13z * r14x - r13x * r14z,
               e1z = r13x * r14y - r13y * r14x;
        double e2x = r14y * r24z - r14z * r24y, e2y = r14z * r24x - r14x * r24z,
               e2z = r14x * r24y - r14y * r24x;
        double e3x = r24y * r23z - r24z * r23y, e3y = r24z * r23x - r24x * r23z,
               e3z = r24x * r23y - r24y * r23x;
        double e4x = r23y * r13z - r23z * r13y, e4y = r23z * r13x - r23x * r13z,
               e4z = r23x * r13y - r23y * r13x;
        const double l1 = e1x * e1x + e1y * e1y + e1z * e1z;
        const double l2 = e2x * e2x + e2y * e2y + e2z * e2z;
        const double l3 = e3x * e3x + e3y * e3y + e3z * e3z;
        const double l4 = e4x * e4x + e4y * e4y + e4z * e4z;
        const double q13 = r13x * r13x + r13y * r13y + r13z * r13z;
        const double q14 = r14x * r14x + r14y * r14y + r14z * r14z;
        const double q23 = r23x * r23x + r23y * r23y + r23z * r23z;
        const double q24 = r24x * r24x + r24y * r24y + r24z * r24z;
        const double noise = kCrossNoise2 * std::max(m_row, reach2[j]);
        // A product at the rounding noise (a zero vector too) becomes zero.
        const bool k1 = l1 > noise * (q13 + q14);
        const bool k2 = l2 > noise * (q14 + q24);
        const bool k3 = l3 > noise * (q24 + q23);
        const bool k4 = l4 > noise * (q23 + q13);
        // Dividing (not multiplying by a reciprocal) keeps every value equal
        // to the plain pass's, so both skip the same pairs.
        const double r1 = std::sqrt(l1), n1 = k1 ? r1 : 1;
        const double r2 = std::sqrt(l2), n2 = k2 ? r2 : 1;
        const double r3 = std::sqrt(l3), n3 = k3 ? r3 : 1;
        const double r4 = std::sqrt(l4), n4 = k4 ? r4 : 1;
        e1x = k1 ? e1x / n1 : 0, e1y = k1 ? e1y / n1 : 0, e1z = k1 ? e1z / n1 : 0;
        e2x = k2 ? e2x / n2 : 0, e2y = k2 ? e2y / n2 : 0, e2z = k2 ? e2z / n2 : 0;
        e3x = k3 ? e3x / n3 : 0, e3y = k3 ? e3y / n3 : 0, e3z = k3 ? e3z / n3 : 0;
        e4x = k4 ? e4x / n4 : 0, e4y = k4 ? e4y / n4 : 0, e4z = k4 ? e4z / n4 : 0;
        const double omega =
            asin(e1x * e2x + e1y * e2y + e1z * e2z) + asin(e2x * e3x + e2y * e3y + e2z * e3z) +
            asin(e3x * e4x + e3y * e4y + e3z * e4z) + asin(e4x * e1x + e4y * e1y + e4z * e1z);
        // (r34 x r12) . r13 decides the sign of the writhe contribution.
        const double s = (r34y * r12z - r34z * r12y) * r13x + (r34z * r12x - r34x * r12z) * r13y +
                         (r34x * r12y - r34y * r12x) * r13z;
        const double w = omega == omega ? omega : 0;
        om[j - j0] = w;
        signed_om[j - j0] = s > 0 ? w : s < 0 ? -w : 0;
    }
}

__attribute__((target_clones("avx2", "default"))) void solid_angle_row(int r) {
    const double a[3] = {table.x0[r], table.y0[r], table.z0[r]};
    const double b[3] = {table.x1[r], table.y1[r], table.z1[r]};
    double om[kBlock], signed_om[kBlock];
    double sum_a = 0, sum_b = 0;
    const int skip = table.row_skip[r];
    for (int j0 = table.row_start[r]; j0 < table.count; j0 += kBlock) {
        const int j1 = std::min(table.count, j0 + kBlock);
        solid_angle_block(a, b, j0, j1, om, signed_om);
        if (skip >= j0 && skip < j1) om[skip - j0] = signed_om[skip - j0] = 0;
        drop_touching(r, j0, j1, om, signed_om);
        for (int j = 0; j < j1 - j0; ++j) {
            sum_a += om[j];
            sum_b += signed_om[j];
        }
    }
    table.row_sum_a[r] = sum_a;
    table.row_sum_b[r] = sum_b;
}

// ---- Segment distances, as segment_distance computes them

// Cylinder r as segment_distance takes its first segment: the start, the
// unit direction and the length.
struct RowSegment {
    double a0x, a0y, a0z, ux, uy, uz, La;
    double P0x;     // a0 . u, the same for every partner
    bool point;     // shorter than kPointLength: measured by the plain routine
};

inline RowSegment row_segment(int r) {
    RowSegment a;
    a.a0x = table.x0[r], a.a0y = table.y0[r], a.a0z = table.z0[r];
    const double ux = table.x1[r] - a.a0x, uy = table.y1[r] - a.a0y, uz = table.z1[r] - a.a0z;
    a.La = std::sqrt(ux * ux + uy * uy + uz * uz);
    a.point = a.La < kPointLength;
    const double ra = 1.0 / a.La;
    a.ux = ra * ux, a.uy = ra * uy, a.uz = ra * uz;
    a.P0x = a.a0x * a.ux + a.a0y * a.uy + a.a0z * a.uz;
    return a;
}

inline double dist2_2d(double ax, double ay, double bx, double by) {
    const double dx = ax - bx, dy = ay - by;
    return dx * dx + dy * dy;
}

// Distances of cylinder a to columns j0..j1-1. Every arm of segment_distance
// is computed and the right one chosen, with the same operations in the
// same order, so that each value is the one segment_distance gives; a pair
// that needs one of its rare arms (a column shorter than kPointLength,
// parallel segments in line) gets -1, for the plain routine.
inline __attribute__((always_inline)) void distance_block(const RowSegment& a, int j0, int j1,
                                                          double* __restrict out) {
    const double* __restrict X0 = table.x0.data();
    const double* __restrict Y0 = table.y0.data();
    const double* __restrict Z0 = table.z0.data();
    const double* __restrict X1 = table.x1.data();
    const double* __restrict Y1 = table.y1.data();
    const double* __restrict Z1 = table.z1.data();
    const double ux = a.ux, uy = a.uy, uz = a.uz, La = a.La, P0x = a.P0x;
    for (int j = j0; j < j1; ++j) {
        const double b0x = X0[j], b0y = Y0[j], b0z = Z0[j];
        double vx = X1[j] - b0x, vy = Y1[j] - b0y, vz = Z1[j] - b0z;
        const double Lb = std::sqrt(vx * vx + vy * vy + vz * vz);
        const double rb = 1.0 / Lb;
        vx = rb * vx, vy = rb * vy, vz = rb * vz;
        const double wx = b0x - a.a0x, wy = b0y - a.a0y, wz = b0z - a.a0z;
        const double nx = uy * vz - uz * vy, ny = uz * vx - ux * vz, nz = ux * vy - uy * vx;
        const double nn = nx * nx + ny * ny + nz * nz;
        const double wvx = wy * vz - wz * vy, wvy = wz * vx - wx * vz, wvz = wx * vy - wy * vx;
        const double wux = wy * uz - wz * uy, wuy = wz * ux - wx * uz, wuz = wx * uy - wy * ux;
        // Nearly parallel lines (nn below 1e-5) take the foot of b0 on a.
        const double s = nn < 1e-5 ? wx * ux + wy * uy + wz * uz : (wvx * nx + wvy * ny + wvz * nz) / nn;
        const double t = nn < 1e-5 ? 0.0 : (wux * nx + wuy * ny + wuz * nz) / nn;
        const double pax = a.a0x + s * ux, pay = a.a0y + s * uy, paz = a.a0z + s * uz;
        const double pbx = b0x + t * vx, pby = b0y + t * vy, pbz = b0z + t * vz;
        const double dx = pbx - pax, dy = pby - pay, dz = pbz - paz;
        const double d_inside = std::sqrt(dx * dx + dy * dy + dz * dz);
        // Every choice below is a select on one comparison of doubles, which
        // the vectoriser takes; for numbers, s in [0, La] and t in [0, Lb]
        // exactly when the smallest of s, La - s, t and Lb - t is not
        // negative.
        const double inside = std::min(std::min(s, La - s), std::min(t, Lb - t));
        // Outside: the closest pair in the plane across the direction of
        // closest approach of the two lines, or across both lines when their
        // closest points meet.
        const double kk = d_inside < kPointLength ? std::sqrt(nn) : d_inside;
        const double rk = 1.0 / kk;
        const double kx = rk * (d_inside < kPointLength ? nx : dx),
                     ky = rk * (d_inside < kPointLength ? ny : dy),
                     kz = rk * (d_inside < kPointLength ? nz : dz);
        const double ix = ky * uz - kz * uy, iy = kz * ux - kx * uz, iz = kx * uy - ky * ux;
        const double P0y = a.a0x * ix + a.a0y * iy + a.a0z * iz;
        const double Q0x = b0x * ux + b0y * uy + b0z * uz;
        const double Q0y = b0x * ix + b0y * iy + b0z * iz;
        const double Vx = vx * ux + vy * uy + vz * uz;
        const double Vy = vx * ix + vy * iy + vz * iz;
        const double P1x = P0x + La * 1.0, P1y = P0y + La * 0.0;
        const double Q1x = Q0x + Lb * Vx, Q1y = Q0y + Lb * Vy;
        double ss = 0, tt = 0;
        double best = dist2_2d(P0x, P0y, Q0x, Q0y);
        // One candidate pair of the 2-D search: taken when its parameter
        // lies in range (room not negative) and it is strictly closer, as
        // the plain search does.
#define YW_CONSIDER(allowed, d2_expr, s_value, t_value)   \
    {                                                      \
        const double d2 = (d2_expr);                       \
        const double room = (allowed);                     \
        ss = room >= 0 && d2 < best ? (s_value) : ss;      \
        tt = room >= 0 && d2 < best ? (t_value) : tt;      \
        best = room >= 0 && d2 < best ? d2 : best;         \
    }
        const double sigma1 = (Q0x - P0x) * 1.0 + (Q0y - P0y) * 0.0;
        YW_CONSIDER(std::min(sigma1, La - sigma1),
                    dist2_2d(P0x + sigma1 * 1.0, P0y + sigma1 * 0.0, Q0x, Q0y), sigma1, 0.0)
        const double sigma2 = (Q1x - P0x) * 1.0 + (Q1y - P0y) * 0.0;
        YW_CONSIDER(std::min(sigma2, La - sigma2),
                    dist2_2d(P0x + sigma2 * 1.0, P0y + sigma2 * 0.0, Q1x, Q1y), sigma2, Lb)
        const double tau3 = (P0x - Q0x) * Vx + (P0y - Q0y) * Vy;
        YW_CONSIDER(std::min(tau3, Lb - tau3), dist2_2d(P0x, P0y, Q0x + tau3 * Vx, Q0y + tau3 * Vy),
                    0.0, tau3)
        const double tau4 = (P1x - Q0x) * Vx + (P1y - Q0y) * Vy;
        YW_CONSIDER(std::min(tau4, Lb - tau4), dist2_2d(P1x, P1y, Q0x + tau4 * Vx, Q0y + tau4 * Vy),
                    La, tau4)
        YW_CONSIDER(0.0, dist2_2d(P0x, P0y, Q1x, Q1y), 0.0, Lb)
        YW_CONSIDER(0.0, dist2_2d(P1x, P1y, Q1x, Q1y), La, Lb)
        YW_CONSIDER(0.0, dist2_2d(P1x, P1y, Q0x, Q0y), La, 0.0)
#undef YW_CONSIDER
        const double qax = a.a0x + ss * ux, qay = a.a0y + ss * uy, qaz = a.a0z + ss * uz;
        const double qbx = b0x + tt * vx, qby = b0y + tt * vy, qbz = b0z + tt * vz;
        const double ex = qbx - qax, ey = qby - qay, ez = qbz - qaz;
        const double d_outside = std::sqrt(ex * ex + ey * ey + ez * ez);
        // Parallel segments in line have neither a closest pair of lines nor
        // a plane across them.
        const double in_line = std::max(d_inside, std::sqrt(nn));
        const double d = inside >= 0 ? d_inside : in_line < kPointLength ? -1.0 : d_outside;
        out[j - j0] = Lb < kPointLength ? -1.0 : d;
    }
}

// The plain routine for one pair; counts pairs in line, whose report the
// caller gives once, on the main thread.
double plain_distance(int r, int j, int* in_line) {
    const double a0[3] = {table.x0[r], table.y0[r], table.z0[r]};
    const double a1[3] = {table.x1[r], table.y1[r], table.z1[r]};
    const double b0[3] = {table.x0[j], table.y0[j], table.z0[j]};
    const double b1[3] = {table.x1[j], table.y1[j], table.z1[j]};
    double pa[3], pb[3];
    bool line = false;
    const double d = segment_distance_quiet(a0, a1, b0, b1, pa, pb, &line);
    *in_line += line;
    return d;
}

// Distances of row r to columns j0..j1-1, every value final.
inline __attribute__((always_inline)) void row_distances(const RowSegment& a, int r, int j0,
                                                         int j1, double* d, int* in_line) {
    if (a.point) {
        for (int j = j0; j < j1; ++j) d[j - j0] = plain_distance(r, j, in_line);
        return;
    }
    distance_block(a, j0, j1, d);
    for (int j = j0; j < j1; ++j)
        if (d[j - j0] < 0) d[j - j0] = plain_distance(r, j, in_line);
}

// Which partners a row's sums and searches take.
struct PairScope {
    bool other_components = false;   // only cylinders of later components
};
PairScope scope;

int first_partner(int r) {
    return scope.other_components ? table.row_end[r] + 1 : table.row_start[r];
}
int skipped_partner(int r) { return scope.other_components ? -1 : table.row_skip[r]; }

__attribute__((target_clones("avx2", "default"))) void md_row(int r) {
    const RowSegment a = row_segment(r);
    const double la = table.length[r];
    const double* __restrict len = table.length.data();
    const int skip = skipped_partner(r);
    double d[kBlock], term[kBlock];
    double sum = 0;
    int in_line = 0;
    for (int j0 = first_partner(r); j0 < table.count; j0 += kBlock) {
        const int j1 = std::min(table.count, j0 + kBlock);
        row_distances(a, r, j0, j1, d, &in_line);
        for (int j = j0; j < j1; ++j) term[j - j0] = la * len[j] / (d[j - j0] * d[j - j0]);
        if (skip >= j0 && skip < j1) term[skip - j0] = 0;
        drop_touching(r, j0, j1, term);
        for (int j = 0; j < j1 - j0; ++j) sum += term[j];
    }
    table.row_sum_a[r] = sum;
    table.row_in_line[r] = in_line;
}

// The value of the segment-pair kernel of the symmetric energy (what
// segment_pair_force returns with want_value set, computed the same way)
// for row cylinder P against columns j0..j1-1.
__attribute__((target_clones("avx2", "default"))) void symm_row(int r) {
    const double* __restrict X0 = table.x0.data();
    const double* __restrict Y0 = table.y0.data();
    const double* __restrict Z0 = table.z0.data();
    const double* __restrict X1 = table.x1.data();
    const double* __restrict Y1 = table.y1.data();
    const double* __restrict Z1 = table.z1.data();
    const double m1x = (X0[r] + X1[r]) / 2, m1y = (Y0[r] + Y1[r]) / 2, m1z = (Z0[r] + Z1[r]) / 2;
    const double dcx = X1[r] - X0[r], dcy = Y1[r] - Y0[r], dcz = Z1[r] - Z0[r];
    const double mag_dc = std::sqrt(dcx * dcx + dcy * dcy + dcz * dcz);
    const double idc = 1 / mag_dc;
    const double hx = idc * dcx, hy = idc * dcy, hz = idc * dcz;
    const double strength = params.syfmag;
    double value[kBlock];
    double sum = 0;
    for (int j0 = 0; j0 < table.count && mag_dc > 0; j0 += kBlock) {
        const int j1 = std::min(table.count, j0 + kBlock);
        for (int j = j0; j < j1; ++j) {
            const double rx = (X0[j] + X1[j]) / 2 - m1x, ry = (Y0[j] + Y1[j]) / 2 - m1y,
                         rz = (Z0[j] + Z1[j]) / 2 - m1z;
            const double rho = std::sqrt(rx * rx + ry * ry + rz * rz);
            const double fex = X1[j] - X0[j], fey = Y1[j] - Y0[j], fez = Z1[j] - Z0[j];
            const double mag_fe = std::sqrt(fex * fex + fey * fey + fez * fez);
            const double irho = 1 / rho, ife = 1 / mag_fe;
            const double rhx = irho * rx, rhy = irho * ry, rhz = irho * rz;
            const double cos_alpha = hx * rhx + hy * rhy + hz * rhz;
            const double sin2_alpha = 1 - cos_alpha * cos_alpha;
            const double K = mag_dc * std::sqrt(sin2_alpha) * mag_fe * strength / (rho * rho);
            const double cos_beta = (ife * fex) * rhx + (ife * fey) * rhy + (ife * fez) * rhz;
            const double sin2_beta = 1 - cos_beta * cos_beta;
            const bool counts = rho > 0 && mag_fe > 0 && !(sin2_alpha < 0.0001) && !(sin2_beta < 1e-5);
            value[j - j0] = counts ? K * std::sqrt(sin2_beta) : 0;
        }
        if (r >= j0 && r < j1) value[r - j0] = 0;
        for (int j = 0; j < j1 - j0; ++j) sum += value[j];
    }
    table.row_sum_a[r] = sum;
}

// The closest partner of row r, by the walk's rule (strictly smaller wins,
// so the first of equal pairs stays), skipping blocks of columns and single
// columns whose boxes lie further away than the best distance known: a
// segment distance is the distance of two points of the segments, never
// below the distance of their boxes.
double search_bound = 1e18;   // a distance some pair has, or 1e18

inline double box_gap2(double alo, double ahi, double blo, double bhi) {
    const double g = std::max({blo - ahi, alo - bhi, 0.0});
    return g * g;
}

__attribute__((target_clones("avx2", "default"))) void closest_row(int r) {
    const double lo_x = table.lo_x[r], lo_y = table.lo_y[r], lo_z = table.lo_z[r];
    const double hi_x = table.hi_x[r], hi_y = table.hi_y[r], hi_z = table.hi_z[r];
    // Room for rounding: the boxes and the distances are each computed to
    // a few units in the last place of the coordinates.
    const double margin = 1e-9 * (1 + table.extent);
    const int start = first_partner(r), skip = skipped_partner(r);
    double best = 1e18;
    int best_j = -1, in_line = 0;
    unsigned char near[kBoxBlock];
    for (int b = start / kBoxBlock; b * kBoxBlock < table.count; ++b) {
        const double limit = std::min(best, search_bound) + margin;
        const double limit2 = limit * limit;
        if (box_gap2(lo_x, hi_x, table.block_lo_x[b], table.block_hi_x[b]) +
                box_gap2(lo_y, hi_y, table.block_lo_y[b], table.block_hi_y[b]) +
                box_gap2(lo_z, hi_z, table.block_lo_z[b], table.block_hi_z[b]) >
            limit2)
            continue;
        const int j0 = std::max(start, b * kBoxBlock), j1 = std::min(table.count, (b + 1) * kBoxBlock);
        const double* __restrict LX = table.lo_x.data();
        const double* __restrict LY = table.lo_y.data();
        const double* __restrict LZ = table.lo_z.data();
        const double* __restrict HX = table.hi_x.data();
        const double* __restrict HY = table.hi_y.data();
        const double* __restrict HZ = table.hi_z.data();
        for (int j = j0; j < j1; ++j)
            near[j - j0] = box_gap2(lo_x, hi_x, LX[j], HX[j]) + box_gap2(lo_y, hi_y, LY[j], HY[j]) +
                               box_gap2(lo_z, hi_z, LZ[j], HZ[j]) <=
                           limit2;
        for (int j = j0; j < j1; ++j) {
            if (!near[j - j0] || j == skip || touching(r, j)) continue;
            const double d = plain_distance(r, j, &in_line);
            if (d < best) {
                best = d;
                best_j = j;
            }
        }
    }
    table.row_sum_a[r] = best;
    table.row_pair[r] = best_j;
    table.row_in_line[r] = in_line;
}

// The smallest distance from cylinder r to the cylinders of columns
// [nearest_from, nearest_to).
int nearest_from = 0, nearest_to = 0;

__attribute__((target_clones("avx2", "default"))) void nearest_row(int r) {
    const RowSegment a = row_segment(r);
    double d[kBlock];
    double best = 1e18;
    int in_line = 0;
    for (int j0 = nearest_from; j0 < nearest_to; j0 += kBlock) {
        const int j1 = std::min(nearest_to, j0 + kBlock);
        row_distances(a, r, j0, j1, d, &in_line);
        for (int j = 0; j < j1 - j0; ++j)
            if (d[j] < best) best = d[j];
    }
    table.row_sum_a[r] = best;
    table.row_in_line[r] = in_line;
}

// One report for all pairs in line that the rows met.
void report_rows_in_line(int from, int to) {
    for (int r = from; r < to; ++r)
        if (table.row_in_line[r]) {
            report_segments_in_line();
            return;
        }
}

}  // namespace

void set_pair_threads(int threads) { table.threads = threads; }

void build_cylinder_table(const double (*points)[3], CylinderSet set) {
    const bool ring = set == CylinderSet::Ring;
    auto last_bead = [&](int c) { return ring ? arena.components[c].last : last_cylinder_bead(c); };
    int n = 0;
    for (int c = 0; c < arena.component_count; ++c)
        n += std::max(0, last_bead(c) - arena.components[c].first + 1);
    for (auto* v : {&table.x0, &table.y0, &table.z0, &table.x1, &table.y1, &table.z1, &table.length,
                    &table.row_sum_a, &table.row_sum_b, &table.lo_x, &table.lo_y, &table.lo_z,
                    &table.hi_x, &table.hi_y, &table.hi_z, &table.reach2})
        v->resize(n);
    for (auto* v : {&table.row_start, &table.row_skip, &table.row_end, &table.bead, &table.row_pair,
                    &table.row_in_line})
        v->resize(n);
    table.component_start.resize(arena.component_count + 1);
    table.count = n;
    double extent = 0;
    int k = 0;
    for (int c = 0; c < arena.component_count; ++c) {
        const ComponentRecord& rec = arena.components[c];
        const int end = last_bead(c);
        const int first_k = k;
        const int last_k = k + (end - rec.first);
        table.component_start[c] = k;
        for (int i = rec.first; i <= end; ++i, ++k) {
            const double* p = points[i];
            const double* q = points[arena.bead_next[i]];
            table.x0[k] = p[0], table.y0[k] = p[1], table.z0[k] = p[2];
            table.x1[k] = q[0], table.y1[k] = q[1], table.z1[k] = q[2];
            const double dx = p[0] - q[0], dy = p[1] - q[1], dz = p[2] - q[2];
            table.length[k] = std::sqrt(dx * dx + dy * dy + dz * dz);
            table.reach2[k] = std::max(p[0] * p[0] + p[1] * p[1] + p[2] * p[2],
                                       q[0] * q[0] + q[1] * q[1] + q[2] * q[2]);
            table.lo_x[k] = std::min(p[0], q[0]), table.hi_x[k] = std::max(p[0], q[0]);
            table.lo_y[k] = std::min(p[1], q[1]), table.hi_y[k] = std::max(p[1], q[1]);
            table.lo_z[k] = std::min(p[2], q[2]), table.hi_z[k] = std::max(p[2], q[2]);
            for (int a = 0; a < 3; ++a) extent = std::max({extent, std::fabs(p[a]), std::fabs(q[a])});
            // The next cylinder of the same component shares a bead; the
            // first cylinder of the next component does not.
            table.row_start[k] = k == last_k ? k + 1 : k + 2;
            // The closing cylinder of a closed component touches its first;
            // in the ring every component closes.
            table.row_skip[k] = (ring || rec.closed) && k == first_k && last_k >= k + 2 ? last_k : -1;
            table.row_end[k] = last_k;
            table.bead[k] = i;
        }
    }
    table.component_start[arena.component_count] = n;
    table.extent = extent;
    const int blocks = (n + kBoxBlock - 1) / kBoxBlock;
    for (auto* v : {&table.block_lo_x, &table.block_lo_y, &table.block_lo_z, &table.block_hi_x,
                    &table.block_hi_y, &table.block_hi_z})
        v->assign(blocks, 0);
    for (int b = 0; b < blocks; ++b) {
        const int j0 = b * kBoxBlock, j1 = std::min(n, j0 + kBoxBlock);
        table.block_lo_x[b] = *std::min_element(&table.lo_x[j0], &table.lo_x[0] + j1);
        table.block_lo_y[b] = *std::min_element(&table.lo_y[j0], &table.lo_y[0] + j1);
        table.block_lo_z[b] = *std::min_element(&table.lo_z[j0], &table.lo_z[0] + j1);
        table.block_hi_x[b] = *std::max_element(&table.hi_x[j0], &table.hi_x[0] + j1);
        table.block_hi_y[b] = *std::max_element(&table.hi_y[j0], &table.hi_y[0] + j1);
        table.block_hi_z[b] = *std::max_element(&table.hi_z[j0], &table.hi_z[0] + j1);
    }
}

void solid_angle_sums(double* crossing_sum, double* writhe_sum) {
    const int n = table.count;
    run_rows(n, 200000, solid_angle_row);
    double a = 0, b = 0;
    for (int r = 0; r < n; ++r) {
        a += table.row_sum_a[r];
        b += table.row_sum_b[r];
    }
    *crossing_sum = a;
    *writhe_sum = b;
}

bool solid_angle_pair(const double* p1, const double* p2, const double* p3, const double* p4,
                      double* omega, int* sign) {
    auto dot = [](const double* u, const double* v) {
        return u[0] * v[0] + u[1] * v[1] + u[2] * v[2];
    };
    // The same operations as the vector pass, so that both keep the same
    // products and skip the same pairs.
    const double noise = kCrossNoise2 * std::max(std::max(dot(p1, p1), dot(p2, p2)),
                                                  std::max(dot(p3, p3), dot(p4, p4)));
    auto unit_cross = [&](double* e, const double* u, const double* v) {
        e[0] = u[1] * v[2] - u[2] * v[1];
        e[1] = u[2] * v[0] - u[0] * v[2];
        e[2] = u[0] * v[1] - u[1] * v[0];
        const double l2 = e[0] * e[0] + e[1] * e[1] + e[2] * e[2];
        if (l2 > noise * (dot(u, u) + dot(v, v))) {
            const double l = std::sqrt(l2);
            for (int k = 0; k < 3; ++k) e[k] /= l;
        } else {
            e[0] = e[1] = e[2] = 0;
        }
    };
    double r13[3], r14[3], r24[3], r23[3], r12[3], r34[3];
    for (int k = 0; k < 3; ++k) {
        r13[k] = p3[k] - p1[k];
        r14[k] = p4[k] - p1[k];
        r24[k] = p4[k] - p2[k];
        r23[k] = p3[k] - p2[k];
        r12[k] = p2[k] - p1[k];
        r34[k] = p4[k] - p3[k];
    }
    double e1[3], e2[3], e3[3], e4[3], n[3];
    unit_cross(e1, r13, r14);
    unit_cross(e2, r14, r24);
    unit_cross(e3, r24, r23);
    unit_cross(e4, r23, r13);
    *omega = std::asin(dot(e1, e2)) + std::asin(dot(e2, e3)) + std::asin(dot(e3, e4)) +
             std::asin(dot(e4, e1));
    if (std::isnan(*omega)) return false;
    n[0] = r34[1] * r12[2] - r34[2] * r12[1];
    n[1] = r34[2] * r12[0] - r34[0] * r12[2];
    n[2] = r34[0] * r12[1] - r34[1] * r12[0];
    const double s = dot(n, r13);
    *sign = s > 0 ? 1 : s < 0 ? -1 : 0;
    return true;
}

double md_pair_sum(bool other_components_only) {
    scope.other_components = other_components_only;
    const int n = table.count;
    run_rows(n, 100000, md_row);
    double sum = 0;
    for (int r = 0; r < n; ++r) sum += table.row_sum_a[r];
    report_rows_in_line(0, n);
    return sum;
}

double symm_pair_sum() {
    const int n = table.count;
    run_rows(n, 50000, symm_row);
    double sum = 0;
    for (int r = 0; r < n; ++r) sum += table.row_sum_a[r];
    return sum;
}

ClosestPair closest_cylinder_pair(bool other_components_only) {
    scope.other_components = other_components_only;
    const int n = table.count;
    // A first bound from each row's first partner, the nearest along the
    // knot, found before the rows share the search so that what they skip
    // does not depend on their order.
    search_bound = 1e18;
    int in_line = 0;
    for (int r = 0; r < n; ++r) {
        const int j = first_partner(r);
        if (j < n && j != skipped_partner(r) && !touching(r, j))
            search_bound = std::min(search_bound, plain_distance(r, j, &in_line));
    }
    run_rows(n, 2000000, closest_row);
    ClosestPair result;
    for (int r = 0; r < n; ++r)
        if (table.row_pair[r] >= 0 && table.row_sum_a[r] < result.distance) {
            result.distance = table.row_sum_a[r];
            result.first = table.bead[r];
            result.second = table.bead[table.row_pair[r]];
        }
    if (in_line) report_segments_in_line();
    else report_rows_in_line(0, n);
    return result;
}

double max_nearest_distance(int from_component, int to_component) {
    const int r0 = table.component_start[from_component], r1 = table.component_start[from_component + 1];
    nearest_from = table.component_start[to_component];
    nearest_to = table.component_start[to_component + 1];
    const int rows = r1 - r0;
    const int64_t pairs = static_cast<int64_t>(rows) * (nearest_to - nearest_from);
    run_rows(rows, pairs < 100000 ? INT64_MAX : 0, [r0](int r) { nearest_row(r0 + r); });
    double result = 0;
    for (int r = r0; r < r1; ++r) result = std::max(result, table.row_sum_a[r]);
    report_rows_in_line(r0, r1);
    return result;
}

void table_distances(int r, double* out) {
    const RowSegment a = row_segment(r);
    int in_line = 0;
    for (int j0 = 0; j0 < table.count; j0 += kBlock)
        row_distances(a, r, j0, std::min(table.count, j0 + kBlock), out + j0, &in_line);
}
