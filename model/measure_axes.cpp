/*
 * Builds the inertia tensor of a range of beads about a given point and diagonalises it by Jacobi
 * rotations to find its principal axes. principal_moments fills a symmetric matrix from
 * arena.bead_pos, passes it to jacobi_eigen, then ranks the eigenvalues and copies out two
 * eigenvector columns. The beads are only read, and no state is kept between calls.
 */
#include "model/measure_axes.h"

#include <cmath>

#include "core/messages.h"
#include "model/arena.h"

namespace {

// True when adding g to x changes nothing in floating point.
bool negligible(double g, double x) { return std::fabs(x) + g == std::fabs(x); }

// Since tau = s / (1 + c), g - s * (h + g * tau) equals c * g - s * h, written as a small
// correction to g to limit rounding. Both old values are read first because each new one needs
// both.
void rotate(double m[3][3], int i, int j, int k, int l, double s, double tau) {
    const double g = m[i][j], h = m[k][l];
    m[i][j] = g - s * (h + g * tau);
    m[k][l] = h + s * (g - h * tau);
}

}  // namespace

bool jacobi_eigen(double a[3][3], int n, double d[3], double v[3][3], int* nrot) {
    double b[3], z[3];
    for (int p = 0; p < n; ++p) {
        for (int q = 0; q < n; ++q) v[p][q] = 0;
        v[p][p] = 1;
        b[p] = d[p] = a[p][p];
        z[p] = 0;
    }
    *nrot = 0;
    for (int sweep = 1; sweep <= 50; ++sweep) {
        double sum = 0;
        for (int p = 0; p < n - 1; ++p)
            for (int q = p + 1; q < n; ++q) sum += std::fabs(a[p][q]);
        if (sum == 0) return true;
        // The first three sweeps rotate only the larger entries: with n = 3 and sum = 0.9 the
        // threshold is 0.02. Later sweeps take every nonzero entry.
        const double threshold = sweep < 4 ? 0.2 * sum / (n * n) : 0;
        for (int p = 0; p < n - 1; ++p)
            for (int q = p + 1; q < n; ++q) {
                const double g = 100 * std::fabs(a[p][q]);
                // From the fifth sweep on, an entry too small to alter either diagonal value, even
                // times 100, is zeroed without a rotation.
                if (sweep > 4 && negligible(g, d[p]) && negligible(g, d[q])) {
                    a[p][q] = 0;
                } else if (std::fabs(a[p][q]) > threshold) {
                    double h = d[q] - d[p];
                    double t;
                    // For a huge h / a[p][q], t is close to 1 / (2 * theta), which avoids squaring
                    // theta.
                    if (negligible(g, h)) {
                        t = a[p][q] / h;
                    } else {
                        const double theta = 0.5 * h / a[p][q];
                        // This is the smaller root of t * t + 2 * theta * t = 1, so the rotation
                        // stays within 45 degrees. Diagonal values 2 and 2 with entry 1 give theta
                        // = 0, t = 1 and new values 1 and 3.
                        t = 1 / (std::fabs(theta) + std::sqrt(1 + theta * theta));
                        if (theta < 0) t = -t;
                    }
                    const double c = 1 / std::sqrt(1 + t * t), s = t * c, tau = s / (1 + c);
                    h = t * a[p][q];
                    z[p] -= h;
                    z[q] += h;
                    d[p] -= h;
                    d[q] += h;
                    a[p][q] = 0;
                    // The three ranges of j keep each index pair above the diagonal, the only half
                    // that is maintained; the diagonal itself lives in d.
                    for (int j = 0; j < p; ++j) rotate(a, j, p, j, q, s, tau);
                    for (int j = p + 1; j < q; ++j) rotate(a, p, j, j, q, s, tau);
                    for (int j = q + 1; j < n; ++j) rotate(a, p, j, q, j, s, tau);
                    for (int j = 0; j < n; ++j) rotate(v, j, p, j, q, s, tau);
                    ++*nrot;
                }
            }
        // Rebuilding d from the sweep's starting values plus the summed changes keeps rounding
        // errors from piling up.
        for (int p = 0; p < n; ++p) {
            b[p] += z[p];
            d[p] = b[p];
            z[p] = 0;
        }
    }
    return false;
}

double principal_moments(double axis1[3], double axis2[3], int a, int b, const double c[3]) {
    double m[3][3] = {};
    for (int i = a; i <= b; ++i) {
        const double dx = arena.bead_pos[i][0] - c[0];
        const double dy = arena.bead_pos[i][1] - c[1];
        const double dz = arena.bead_pos[i][2] - c[2];
        // A bead at offset (1, 2, 0) adds 4, 1 and 5 to the diagonal and -2 to m[0][1].
        m[0][0] += dy * dy + dz * dz;
        m[1][1] += dx * dx + dz * dz;
        m[2][2] += dx * dx + dy * dy;
        m[0][1] -= dx * dy;
        m[0][2] -= dx * dz;
        m[1][2] -= dy * dz;
    }
    m[1][0] = m[0][1];
    m[2][0] = m[0][2];
    m[2][1] = m[1][2];
    double e[3], vectors[3][3];
    int rotations;
    if (!jacobi_eigen(m, 3, e, vectors, &rotations)) {
        complain("!align failed for some reason");
        return 1.0;
    }
    // The largest is the first eigenvalue that holds the maximum, the
    // smallest the last that holds the minimum, so equal moments still
    // give three different axes.
    int largest = 0, smallest = 2;
    for (int k = 1; k < 3; ++k)
        if (e[k] > e[largest]) largest = k;
    for (int k = 1; k >= 0; --k)
        if (e[k] < e[smallest]) smallest = k;
    // The three indices sum to 3; equal moments give largest 0, smallest 2 and middle 1.
    const int middle = 3 - largest - smallest;
    for (int k = 0; k < 3; ++k) {
        axis1[k] = vectors[k][largest];
        axis2[k] = vectors[k][middle];
    }
    return e[largest] / e[smallest];
}

double knot_principal_moments(double axis1[3], double axis2[3]) {
    const double origin[3] = {0, 0, 0};
    return principal_moments(axis1, axis2, 0, arena.bead_count - 1, origin);
}
