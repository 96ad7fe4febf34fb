// STL files of the knot's smooth tube: ASCII, binary, and binary with a
// 5:5:5 colour in every facet's attribute word.
//
// Every tube quad becomes two facets, (p0, p1, p2) and (p2, p3, p0), of
// the points p = scale x (corner - origin); the origin lies below the
// beads' box by the tube radius and a margin, so that a printer's software
// sees positive coordinates only. Listed counter-clockwise (the default),
// the vertices go round the outward normal.
#pragma once

#include <cstdint>

#include "core/util/vec3.h"

struct StlOptions {
    uint32_t flavour = 1;    // 1 ASCII, 2 binary, 4 binary with colour
    uint32_t ordering = 2;   // 1 clockwise, 2 counter-clockwise, seen from outside
    double scale = 1.0;      // applied after the origin is subtracted
    double margin = 0.5;     // kept free between the tube and the origin planes
    double origin[3] = {0, 0, 0};
    double extent_min[3] = {1e8, 1e8, 1e8};     // of the facet vertices written
    double extent_max[3] = {-1e8, -1e8, -1e8};
    int32_t facets = 0;      // handled by the sink in this export
    uint32_t show_bounds = 0;   // the export page's "Show StL" box
    int text_threads = 0;       // ASCII text made on so many threads; 0: as many as pay
};
extern StlOptions stl_options;

// The defaults of flavour, ordering, scale and margin; clears "Show StL".
void stl_options_reset();
// The origin from the beads' box, and the box's maximum corner padded the
// same way.
void stl_set_origin(Vec3 maximum);
// The end-quad sink of the `StL` draw function.
void stl_facet_sink();
// The body of `stlout`: WORD1 and WORD2 the first two argument words,
// COUNT the number of argument words, SCALE and MARGIN the reals of the
// second and third.
void stl_export(const char* word1, const char* word2, int count, double scale, double margin);
