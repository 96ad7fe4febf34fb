/*
 * Draws the 4-D model's current surface into the geometry sink, and answers slice requests with a
 * message only. The lowest draw flag switches drawing on; mode 2 then draws the spun patches, mode
 * 1 the suspension, and other modes nothing.
 */
#include "models/placeholders.h"

#include "core/messages.h"

#include "models/fourd.h"
#include "render/geometry_sink.h"
#include "render/scene.h"

void draw_4d_scene() {
    const Spin4dState& s = spin4d;
    if (!(s.draw_flags & 1)) return;
    if (s.mode == 2) {
        for (int i = 0; i < s.records; i++) {
            const SpinSegment4d& r = s.spun[i];
            if (!r.visible) continue;
            gl_colour_packed(r.colour);
            sink.begin_line_strip();
            for (int c = 0; c < 3; c++) sink.vertex(r.projected[c]);
            sink.end_line_strip();
        }
    } else if (s.mode == 1) {
        auto triangle = [](const double* normal, const double* a, const double* b, const double* c) {
            sink.begin_polygon();
            sink.normal(normal);
            sink.vertex(a);
            sink.vertex(b);
            sink.vertex(c);
            sink.end_polygon();
        };
        for (const Segment4d& r : s.suspension) {
            triangle(r.upper_normal, r.p, r.q, s.apex_plus);
            // p and q are swapped against the upper triangle, so the corners run the opposite way
            // along the shared edge.
            triangle(r.lower_normal, r.q, r.p, s.apex_minus);
        }
    }
}

void spin_slice_visibility() { complain("slices of the spun surface are not available yet"); }
