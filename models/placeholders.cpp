#include "models/placeholders.h"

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
        for (const Segment4d& r : s.suspension) {
            sink.begin_polygon();
            sink.normal(r.upper_normal);
            sink.vertex(r.p);
            sink.vertex(r.q);
            sink.vertex(s.apex_plus);
            sink.end_polygon();
            sink.begin_polygon();
            sink.normal(r.lower_normal);
            sink.vertex(r.q);
            sink.vertex(r.p);
            sink.vertex(s.apex_minus);
            sink.end_polygon();
        }
    }
}
