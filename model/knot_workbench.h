// A workbench for the stored-knot classes: program-wide test knots, the
// medial-axis tracer that works on the first of them, and the `copy`,
// `iquery` and `ijoin` commands.
#pragma once

#include <vector>

#include "model/knot.h"

struct KnotWorkbench {
    Knot test_knot_1;                 // the object of `copy` and of the drawing
    Filament medial_axis;             // the axis being traced
    Knot test_knot_2;                 // the object of the knot_test_* routines
    Knot test_knot_3;                 // filled by the script knot builder
    unsigned char axis_trace_flag = 0;   // tracer traces; set by the first trace-all
};
extern KnotWorkbench workbench;

// The medial axis of a flat closed curve in the xy plane.
void medial_axis_init();
bool axis_step_search(const Filament& curve, double* out, const double* centre,
                      const double* previous, bool check_turn, bool strict);
bool axis_extend(const Filament& curve, bool at_end, bool strict);
void axis_seed(const Filament& curve);
// Steps of one trace after which it gives up: a trace that long has lost its
// way round the curve.
constexpr int kAxisPanicStep = 1023;
// Extends the axis at its end, then at its start, until no strict step
// succeeds; a trace that goes past its panic step reports "PANIC!" and ends.
void axis_trace(const Filament& curve, int panic_step = kAxisPanicStep);
void trace_medial_axes();
void print_axis_distances();
void report_insane_filament(const Filament& filament);
void check_test_knots();

void knot_test_command(const char* word);
void knot_test_clear();
void knot_test_add_filament(const std::vector<Point3>& points, bool close);
void knot_test_to_arena();

void register_knot_test_commands();
