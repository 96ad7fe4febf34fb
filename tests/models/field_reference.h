// The plain one-thread tracing of the magnetic field lines that the tests
// and the benchmark hold the field module to: the starts of the tracer in
// force, and for each the forward and the backward half line, every field
// evaluation walking the arena's cylinders anew.
#pragma once

#include <vector>

#include "model/arena.h"
#include "models/field.h"

namespace field_reference {

inline void field_at(const double* P, double* out) {
    out[0] = out[1] = out[2] = 0;
    for (int c = 0; c < arena.component_count; ++c) {
        const int end = last_cylinder_bead(c);
        for (int i = arena.components[c].first; i <= end; ++i) {
            const double* A = arena.bead_pos[i];
            const double* B = arena.bead_pos[arena.bead_next[i]];
            double u[3];
            if (segment_unit(A, B, u)) add_segment_field(P, A, B, u, out);
        }
    }
}

inline std::vector<FieldPoint> starts() {
    std::vector<FieldPoint> s;
    const int n = field.ncells;
    const double g = field.gsize, h = 2 * g / n;
    if (field.tracer == kTracerBeads)
        for (int b = 0; b < arena.bead_count; ++b) s.push_back({arena.bead_pos[b][0], arena.bead_pos[b][1], arena.bead_pos[b][2]});
    else if (field.tracer == kTracerGrid)
        for (int i = 0; i <= n; ++i)
            for (int j = 0; j <= n; ++j) s.push_back({-g + i * h, -g + j * h, 0});
    else if (field.tracer == kTracerCubic)
        for (int i = 0; i <= n; ++i)
            for (int j = 0; j <= n; ++j)
                for (int k = 0; k <= n; ++k) s.push_back({-g + i * h, -g + j * h, -g + k * h});
    else
        s = field.custom;
    return s;
}

// Every point in start order: per start the forward half line, then the
// backward one, npoints + 1 points each.
inline void magnetic_lines(std::vector<FieldPoint>& out) {
    out.clear();
    for (const FieldPoint& start : starts())
        for (double sign : {1.0, -1.0}) {
            double P[3] = {start[0], start[1], start[2]};
            for (int k = 0; k <= field.npoints; ++k) {
                out.push_back({P[0], P[1], P[2]});
                if (k == field.npoints) break;
                double B[3];
                field_at(P, B);
                for (int m = 0; m < 3; ++m) P[m] += sign * field.step * B[m];
            }
        }
}

}  // namespace field_reference
