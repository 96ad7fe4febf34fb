/*
 * Visits each pair once and applies its force to both beads with opposite signs, adding to what
 * the caller left in the force array.
 */
#include "bench/relax_yardstick.h"

void plain_repulsion_yardstick(const double (*pos)[3], const int* prev, const int* next, int n,
                               double k_charge, double (*force)[3]) {
    for (int i = 0; i < n; ++i)
        for (int j = i + 1; j < n; ++j) {
            if (next[j] == i || prev[j] == i) continue;
            const double dx = pos[i][0] - pos[j][0], dy = pos[i][1] - pos[j][1], dz = pos[i][2] - pos[j][2];
            double r2 = dx * dx + dy * dy + dz * dz;
            // Keeps coincident beads from dividing by zero.
            if (r2 < 0.01) r2 = 0.01;
            // Times an offset of length 2 this gives k / 64 * 2 = k / 32.
            const double c = k_charge / (r2 * r2 * r2);
            force[i][0] += c * dx;
            force[i][1] += c * dy;
            force[i][2] += c * dz;
            force[j][0] -= c * dx;
            force[j][1] -= c * dy;
            force[j][2] -= c * dz;
        }
}
