// Named B-spline curves: read from the free-form curves of Wavefront OBJ
// files, drawn as control polygon and curve by the `splines` extra, listed,
// measured, and sampled into knot components (`spline`).
#pragma once

#include <array>
#include <list>
#include <string>
#include <vector>

using SplinePoint = std::array<double, 3>;

// One curve of degree n over the parameter range [t_min, t_max): K + 1
// control points and q + 1 knots, always K = q - n - 1.
struct BSplineRecord {
    std::string name;
    double t_min = 0, t_max = 0;
    int degree = 0;
    std::vector<SplinePoint> control;   // K + 1 points
    int K = 0;
    std::vector<double> knots;          // q + 1 values, non-decreasing
    int q = 0;
    double centroid[3] = {0, 0, 0};     // mean of the control points
    bool closed = false;                // false when both ends of the knot vector are clamped
};

// What the OBJ reader has collected of the curve it is reading. Slot 0 of
// the vertices is unused (OBJ numbers vertices from 1); the index count
// starts at -2 so that the two range numbers of a `curv` line come first.
struct SplineReader {
    int made_for = 0;                   // the maximum size the arrays are made for
    std::vector<SplinePoint> vertices;
    std::vector<int> indices;
    std::vector<double> knots;
    int next_vertex = 1;
    int index_count = -2;
    int knot_count = 0;
    double t_min = 0, t_max = 0;
    int degree = 0;
    int line = 1;
    bool seen_vertex = false, seen_cstype = false, seen_degree = false, seen_curv = false,
         seen_parm = false;
};

struct SplineState {
    std::list<BSplineRecord> splines;   // in the order they were added
    int name_counter = 1;               // the number of the next "spline %d"
    bool centring = true;               // drawn and sampled about the control-point centroid
    double polygon_colour[3] = {1, 0, 0};
    double curve_colour[3] = {0, 1, 0};
    int max_size = 300;                 // of the reader's vertices, indices and knots
    SplineReader reader;                // made at start-up, so `_p` and `_c` work before a load
    SplineState();
};
extern SplineState splines;

constexpr int kSplineMinSize = 10, kSplineMaxSize = 100000;

// The i-th basis function of degree n at t (Cox-de Boor; a term whose
// denominator is 0 counts as 0).
double bspline_basis(int i, int n, const double* knots, double t);
// The curve's point at t (not centred).
SplinePoint bspline_point(const BSplineRecord& spline, double t);
// Checks the data and appends a record named NAME (or "spline %d" when NAME
// is null); null after reporting the first check that fails.
BSplineRecord* bspline_create(const char* name, int n, const SplinePoint* points, int K,
                              const double* knots, int q, double t_min, double t_max);
// The length of the polygon through 10000 (closed) or 9999 (open) samples
// from t_min on; the segment back to the start is not counted.
double bspline_length(const BSplineRecord& spline);
// Reads an OBJ file of B-spline curves; ARGUMENT_COUNT is the number of
// words after "spline", which decides the names.
void load_bspline_obj(const char* file, const char* name_word, int argument_count);
// The reader's steps for the numbers of `curv` and `parm` lines (or their
// continuations). A number beyond the maximum size is reported and left
// out; with STOP_AT_REJECTION the step ends there and returns false.
bool spline_curve_numbers(const double* values, int count, bool stop_at_rejection);
bool spline_knot_numbers(const double* values, int count, bool stop_at_rejection);
// Every spline as its control polygon and its curve (the `splines` extra).
void draw_splines();

void register_spline_command();   // spline
