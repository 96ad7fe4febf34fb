// Three-dimensional arrows, a cylindrical shaft with a conical head: the
// display pass's force vectors (drawing-mode bit 6), the `anormal` draw
// function's surface normals, and the vectors of other modules.
#pragma once

// From START along LENGTH times DIRECTION; shaft radius, head radius, head
// length and the head's overlap with the shaft in units of `ascale`;
// `nsegments` sides. Through the sink's polygon slots, so exporters and
// tests see it; a zero direction draws nothing.
void draw_arrow(const double* start, const double* direction, double length, double shaft,
                double head_radius, double head_length, double overlap);
// An arrow along every bead's force, `fscale` long per unit of force.
void draw_force_arrows();
