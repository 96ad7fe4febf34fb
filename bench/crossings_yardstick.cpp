#include "bench/crossings_yardstick.h"

#include <algorithm>
#include <cmath>

std::vector<GridCrossing> grid_crossings_yardstick(const double (*pos)[3], int n) {
    std::vector<GridCrossing> out;
    if (n < 4) return out;
    double lo[2] = {pos[0][0], pos[0][1]}, hi[2] = {lo[0], lo[1]};
    for (int i = 0; i < n; ++i)
        for (int k = 0; k < 2; ++k) {
            lo[k] = std::min(lo[k], pos[i][k]);
            hi[k] = std::max(hi[k], pos[i][k]);
        }
    // About one segment per cell.
    const int side = std::max(1, int(std::sqrt(double(n))));
    const double wx = (hi[0] - lo[0]) / side, wy = (hi[1] - lo[1]) / side;
    auto cell = [&](double v, double l, double w) {
        return w > 0 ? std::min(side - 1, int((v - l) / w)) : 0;
    };
    std::vector<int> x0(n), x1(n), y0(n), y1(n);
    std::vector<int> start(size_t(side) * side + 1, 0);
    for (int s = 0; s < n; ++s) {
        const double* a = pos[s];
        const double* b = pos[(s + 1) % n];
        x0[s] = cell(std::min(a[0], b[0]), lo[0], wx);
        x1[s] = cell(std::max(a[0], b[0]), lo[0], wx);
        y0[s] = cell(std::min(a[1], b[1]), lo[1], wy);
        y1[s] = cell(std::max(a[1], b[1]), lo[1], wy);
        for (int cy = y0[s]; cy <= y1[s]; ++cy)
            for (int cx = x0[s]; cx <= x1[s]; ++cx) ++start[size_t(cy) * side + cx + 1];
    }
    for (size_t c = 1; c < start.size(); ++c) start[c] += start[c - 1];
    std::vector<int> members(start.back());
    std::vector<int> fill(start.begin(), start.end() - 1);
    for (int s = 0; s < n; ++s)
        for (int cy = y0[s]; cy <= y1[s]; ++cy)
            for (int cx = x0[s]; cx <= x1[s]; ++cx) members[fill[size_t(cy) * side + cx]++] = s;
    for (int cy = 0; cy < side; ++cy)
        for (int cx = 0; cx < side; ++cx) {
            const size_t c = size_t(cy) * side + cx;
            for (int u = start[c]; u < start[c + 1]; ++u)
                for (int v = u + 1; v < start[c + 1]; ++v) {
                    const int s = members[u], t = members[v];
                    const int d = std::abs(s - t);
                    if (d == 1 || d == n - 1) continue;   // neighbours share a bead
                    // The pair is tested in the first cell both cover only.
                    if (std::max(x0[s], x0[t]) != cx || std::max(y0[s], y0[t]) != cy) continue;
                    const double* a = pos[s];
                    const double* b = pos[(s + 1) % n];
                    const double* p = pos[t];
                    const double* q = pos[(t + 1) % n];
                    const double ux = b[0] - a[0], uy = b[1] - a[1];
                    const double vx = q[0] - p[0], vy = q[1] - p[1];
                    const double den = ux * vy - uy * vx;
                    if (den == 0) continue;
                    const double wx2 = p[0] - a[0], wy2 = p[1] - a[1];
                    const double sa = (wx2 * vy - wy2 * vx) / den, ta = (wx2 * uy - wy2 * ux) / den;
                    if (sa < 0 || sa >= 1 || ta < 0 || ta >= 1) continue;
                    const double za = a[2] + sa * (b[2] - a[2]), zb = p[2] + ta * (q[2] - p[2]);
                    const bool s_over = za > zb;
                    const int over = s_over ? s : t, under = s_over ? t : s;
                    // Right-handed when the over strand turns counter-clockwise onto the under one.
                    const double turn = s_over ? den : -den;
                    out.push_back({over, under, s_over ? sa : ta, s_over ? ta : sa, turn > 0 ? 1 : -1});
                }
        }
    return out;
}
