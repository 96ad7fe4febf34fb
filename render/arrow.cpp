/*
 * Builds an arrow as a ring of sides around its axis, sending one shaft quad and one head triangle
 * to the sink for each step of the ring. The geometry depends on the arguments and the parameters
 * alone, so it can be had without graphics; the drawing entry only adds that check and forwards
 * its arguments.
 */
#include "render/arrow.h"

#include <cmath>

#include "core/parameters.h"
#include "core/util/vec3.h"
#include "core/view_hooks.h"
#include "render/geometry_sink.h"

void emit_arrow(const double* start, const double* direction, double length_factor, double shaft,
                double head_radius, double head_length, double overlap) {
    const double length = vec3_length(direction);
    if (length == 0) return;
    const double a = params.ascale;
    Vec3 unit, end, tip, head_base;
    vec3_scale(unit, direction, 1.0 / length);
    for (int k = 0; k < 3; k++) {
        // The factor stretches the direction as given, while the head is laid out along the unit
        // vector in multiples of ascale, so its size does not depend on the vector's length. With
        // head_length 42 and overlap 12 the tip lies 30 ascale past end and the head's base 12
        // ascale behind it.
        end[k] = start[k] + length_factor * direction[k];
        tip[k] = end[k] + (head_length - overlap) * a * unit[k];
        head_base[k] = end[k] - overlap * a * unit[k];
    }
    Vec3 x, y, perp;
    vec3_perpendicular(perp, direction);
    vec3_normalize(x, perp);
    vec3_cross(perp, x, direction);
    vec3_normalize(y, perp);
    const double r = shaft * a;
    vec3_scale(x, x, r);
    vec3_scale(y, y, r);
    const int sides = params.nsegments > 2 ? params.nsegments : 3;
    const double h = shaft != 0 ? head_radius / shaft : 0;
    auto rim = [&](int j, double* out) {
        // The last side asks for j + 1 = sides, a full turn, which brings the ring back to its
        // first point.
        const double t = 2 * M_PI * j / sides;
        for (int k = 0; k < 3; k++) out[k] = y[k] * std::cos(t) + x[k] * std::sin(t);
    };
    for (int j = 0; j < sides; j++) {
        Vec3 c0, c1, n0, n1, p;
        rim(j, c0);
        rim(j + 1, c1);
        // Rim points are offsets from the axis, so normalizing them gives radial normals;
        // neighbouring quads share them along their common edge, while each head facet has a
        // single flat normal.
        vec3_normalize(n0, c0);
        vec3_normalize(n1, c1);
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

        Vec3 first, second, e1, e2, normal, cross;
        for (int k = 0; k < 3; k++) {
            first[k] = head_base[k] + h * c0[k];
            second[k] = head_base[k] + h * c1[k];
        }
        vec3_sub(e1, second, first);
        vec3_sub(e2, tip, first);
        vec3_cross(cross, e1, e2);
        vec3_normalize(normal, cross);
        sink.normal(normal);
        sink.begin_polygon();
        sink.vertex(first);
        sink.vertex(second);
        sink.vertex(tip);
        sink.end_polygon();
    }
}

void draw_arrow(const double* start, const double* direction, double length_factor, double shaft,
                double head_radius, double head_length, double overlap) {
    if (!graphics_enabled()) return;
    emit_arrow(start, direction, length_factor, shaft, head_radius, head_length, overlap);
}
