// Built with -fno-math-errno (see CMakeLists.txt) so that asin has vector
// forms in the C library and the solid-angle loop vectorises, and without
// fused multiply-adds so that the vector lanes round exactly as the plain
// pass does: a pair of touching cylinders can give an asin argument of
// exactly 1, which must not turn into 1 + 1e-16 in one pass only.
#include "model/pair_kernels.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "core/util/row_pool.h"
#include "model/arena.h"

extern "C" double asin(double) noexcept __attribute__((simd("notinbranch")));

namespace {

// Structure of arrays: cylinder k runs from (x0, y0, z0)[k] to (x1, y1, z1)[k].
struct CylinderTable {
    std::vector<double> x0, y0, z0, x1, y1, z1;
    std::vector<int32_t> row_start;  // first partner column of row k
    std::vector<int32_t> row_skip;   // a column inside the range that is no partner, or -1
    std::vector<double> row_sum_a, row_sum_b;
    int32_t count = 0;
    int threads = 0;  // 0: all cores
};
CylinderTable table;

constexpr int kBlock = 256;  // columns per vector block

// Hands the rows to a pool of threads; each row's result lands in its own slot.
// Below threaded_pairs pairs, starting threads costs more than it saves.
template <class RowFn>
void run_rows(int rows, int64_t threaded_pairs, RowFn row_fn) {
    const int64_t pairs = static_cast<int64_t>(rows) * rows / 2;
    int threads = table.threads > 0 ? table.threads : processor_count();
    if (pairs < threaded_pairs) threads = 1;
    threads = std::clamp(threads, 1, std::max(1, rows / 16));
    run_rows_in_pool(rows, threads, 8, [&](int r, int) { row_fn(r); });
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
        // Dividing (not multiplying by a reciprocal) keeps every value equal
        // to the plain pass's, so both skip the same pairs.
        const double r1 = std::sqrt(l1), n1 = r1 > 0 ? r1 : 1;
        const double r2 = std::sqrt(l2), n2 = r2 > 0 ? r2 : 1;
        const double r3 = std::sqrt(l3), n3 = r3 > 0 ? r3 : 1;
        const double r4 = std::sqrt(l4), n4 = r4 > 0 ? r4 : 1;
        e1x /= n1, e1y /= n1, e1z /= n1;
        e2x /= n2, e2y /= n2, e2z /= n2;
        e3x /= n3, e3y /= n3, e3z /= n3;
        e4x /= n4, e4y /= n4, e4z /= n4;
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
        for (int j = 0; j < j1 - j0; ++j) {
            sum_a += om[j];
            sum_b += signed_om[j];
        }
    }
    table.row_sum_a[r] = sum_a;
    table.row_sum_b[r] = sum_b;
}

}  // namespace

void set_pair_threads(int threads) { table.threads = threads; }

void build_cylinder_table(const double (*points)[3]) {
    int n = 0;
    for (int c = 0; c < arena.component_count; ++c)
        n += std::max(0, last_cylinder_bead(c) - arena.components[c].first + 1);
    for (auto* v : {&table.x0, &table.y0, &table.z0, &table.x1, &table.y1, &table.z1,
                    &table.row_sum_a, &table.row_sum_b})
        v->resize(n);
    table.row_start.resize(n);
    table.row_skip.resize(n);
    table.count = n;
    int k = 0;
    for (int c = 0; c < arena.component_count; ++c) {
        const ComponentRecord& rec = arena.components[c];
        const int end = last_cylinder_bead(c);
        const int first_k = k;
        const int last_k = k + (end - rec.first);
        for (int i = rec.first; i <= end; ++i, ++k) {
            const double* p = points[i];
            const double* q = points[arena.bead_next[i]];
            table.x0[k] = p[0], table.y0[k] = p[1], table.z0[k] = p[2];
            table.x1[k] = q[0], table.y1[k] = q[1], table.z1[k] = q[2];
            // The next cylinder of the same component shares a bead; the
            // first cylinder of the next component does not.
            table.row_start[k] = k == last_k ? k + 1 : k + 2;
            // The closing cylinder of a closed component touches its first.
            table.row_skip[k] = rec.closed && k == first_k && last_k >= k + 2 ? last_k : -1;
        }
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
    auto unit_cross = [](double* e, const double* u, const double* v) {
        e[0] = u[1] * v[2] - u[2] * v[1];
        e[1] = u[2] * v[0] - u[0] * v[2];
        e[2] = u[0] * v[1] - u[1] * v[0];
        const double l = std::sqrt(e[0] * e[0] + e[1] * e[1] + e[2] * e[2]);
        if (l > 0)
            for (int k = 0; k < 3; ++k) e[k] /= l;
    };
    auto dot = [](const double* u, const double* v) {
        return u[0] * v[0] + u[1] * v[1] + u[2] * v[2];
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
