/*
 * Turns vectors into polygon arrows, taking the cosines and sines around the axis from the tables
 * in the shared tube state. Those tables also fix the number of sides, so they must be filled
 * before the first rim point is computed. The pass over the bead forces feeds each position and
 * force through the same routine with fixed proportions.
 */
#include "render/arrows.h"

#include <algorithm>

#include "core/parameters.h"
#include "core/util/vec3.h"
#include "model/arena.h"
#include "render/geometry_sink.h"
#include "render/materials.h"
#include "render/tube.h"

void draw_arrow(const double* start, const double* direction, double length, double shaft,
                double head_radius, double head_length, double overlap) {
    double norm = vec3_length(direction);
    // A zero shaft is turned away as well, because h below divides by it.
    if (norm == 0 || shaft == 0) return;
    if (tube.segments < 2) tube_circle_tables();
    const double a = params.ascale;
    Vec3 u, end, tip, base;
    vec3_scale(u, direction, 1 / norm);
    for (int i = 0; i < 3; ++i) {
        end[i] = start[i] + length * direction[i];
        tip[i] = end[i] + (head_length - overlap) * a * u[i];
        base[i] = end[i] - overlap * a * u[i];
    }
    Vec3 x, y;
    vec3_perpendicular(x, direction);
    vec3_normalize(x, x);
    vec3_cross(y, x, direction);
    vec3_normalize(y, y);
    const double r = shaft * a, h = head_radius / shaft;
    vec3_scale(x, x, r);
    vec3_scale(y, y, r);
    for (int j = 0; j < tube.segments; ++j) {
        Vec3 c0, c1, n0, n1;
        for (int i = 0; i < 3; ++i) {
            c0[i] = y[i] * tube.cos_table[j] + x[i] * tube.sin_table[j];
            // j + 1 reaches tube.segments, so both tables need one entry more than there are
            // sides; that entry closes the ring.
            c1[i] = y[i] * tube.cos_table[j + 1] + x[i] * tube.sin_table[j + 1];
        }
        vec3_normalize(n0, c0);
        vec3_normalize(n1, c1);
        Vec3 p;
        sink.begin_polygon();
        sink.normal(n0);
        vec3_add(p, start, c0);
        sink.vertex(p);
        sink.normal(n1);
        vec3_add(p, start, c1);
        sink.vertex(p);
        vec3_add(p, end, c1);
        sink.vertex(p);
        sink.normal(n0);
        vec3_add(p, end, c0);
        sink.vertex(p);
        sink.end_polygon();

        Vec3 h0, h1, e1, e2, n;
        for (int i = 0; i < 3; ++i) {
            // c0 and c1 have length shaft * a, so the factor h brings them to head_radius * a;
            // radii of 22 and 7 widen the rim about 3.14 times.
            h0[i] = base[i] + h * c0[i];
            h1[i] = base[i] + h * c1[i];
        }
        vec3_sub(e1, h1, h0);
        vec3_sub(e2, tip, h0);
        vec3_cross(n, e1, e2);
        vec3_normalize(n, n);
        sink.normal(n);
        sink.begin_polygon();
        sink.vertex(h0);
        sink.vertex(h1);
        sink.vertex(tip);
        sink.end_polygon();
    }
}

void draw_force_arrows() {
    if (!arena.bead_force) return;
    call_display_list(2);
    // fscale stretches the shaft only: at 0.5 a force of length 4 gets a shaft 2 long, under a
    // head of unchanged size.
    for (int b = 0; b < arena.bead_count; ++b)
        draw_arrow(arena.bead_pos[b], arena.bead_force[b], params.fscale, 7.0, 22.0, 42.0, 12.0);
}
