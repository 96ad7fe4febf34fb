// The three-dimensional arrow: a cylindrical shaft and a conical head of
// `nsegments` sides, emitted through the geometry sink's polygon slots so
// that exporters see it like any other geometry. Its proportions are given
// in multiples of the `ascale` parameter; the display pass's vectors use
// 7, 22, 42 and 12.
#pragma once

// The arrow from START along DIRECTION times LENGTH_FACTOR (the end of the
// shaft), with shaft radius SHAFT, head radius HEAD_RADIUS and head length
// HEAD_LENGTH (all times `ascale`); the head's base sits OVERLAP times
// `ascale` behind the shaft's end. Nothing without graphics, and nothing
// for a zero direction.
void draw_arrow(const double* start, const double* direction, double length_factor, double shaft,
                double head_radius, double head_length, double overlap);
// The same geometry whatever the graphics: what draw_arrow emits.
void emit_arrow(const double* start, const double* direction, double length_factor, double shaft,
                double head_radius, double head_length, double overlap);
