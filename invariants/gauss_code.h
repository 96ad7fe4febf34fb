// The crossing code of polylines: closed polylines in space, seen from
// positive z in the xy plane, turned into a signed Gauss code. Walking each
// polyline in order, every crossing met is written as a (over) or b (under),
// its number in order of first meeting and its sign, "+" or "-"; the parts
// of the polylines are joined by "|". A polyline is closed by the builder
// whether or not its ends meet.
//
// The builder keeps arrays, crossings and chains of its own and never
// touches the crossing table of the live knot.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "invariants/crossing_table.h"

using Polyline = std::vector<std::array<double, 3>>;

struct GaussCodeBuilder {
    // The collection of `gauss_code_add_point` and `gauss_code_end_component`.
    std::vector<Polyline> collection;
    Polyline collecting;   // empty: none is being collected

    // Grown on first use and whenever an input is larger; never shrunk.
    struct Span {
        int first = 0, last = 0;   // point indices, inclusive
        bool closed = true;        // always: the builder closes every polyline
    };
    std::vector<Span> components;   // capacity: component_capacity
    int component_capacity = 0;
    struct Point {
        double position[3] = {0, 0, 0};
        int previous = 0, next = 0;
    };
    std::vector<Point> points;
    int point_capacity = 0;
    std::vector<double> plane;                 // 3 per point: x, y, 0
    std::vector<double> height;                // per point: z
    std::vector<CrossingRecord*> chain_head;   // per point
    int component_count = 0, point_count = 0;

    CrossingRecord* first = nullptr;
    CrossingRecord* last = nullptr;
    int32_t crossing_count = 0;
    CrossingRecordPool pool;
    // Which view of the polylines the last code was made in (see
    // degenerate_views.h); -1 when none gave a planar diagram, and the code
    // is then empty.
    int view = 0;
};
extern GaussCodeBuilder gauss_code_builder;

void gauss_code_clear();
void gauss_code_add_point(double x, double y, double z);
void gauss_code_end_component();
// The code of (a copy of) the collection, which stays unchanged.
std::string gauss_code_compute();
// Polylines without points are skipped.
std::string gauss_code_of_polylines(const std::vector<Polyline>& polylines);
