// Field lines: curves traced from a set of starting points through one of
// four fields and drawn into the view with the knot while the drawing-mode
// letter F is set. The fields are the magnetic field of the knot itself
// (every cylinder carrying a unit current), the Lorenz system, and the
// standard map in a 2-D and a 3-D form; the tracer decides where lines
// start: at the beads, on a square grid, on a cubic grid, or at installed
// custom locations. Every drawing pass traces anew.
//
// The tracing runs on every processor into buffers that are kept from pass
// to pass; each start's points depend only on that start, so the lines come
// out the same in start order whatever the number of threads.
#pragma once

#include <array>
#include <vector>

enum FieldType : int { kFieldLorenz, kFieldMagnetic, kFieldStandardMap, kField3dStandardMap };
enum FieldTracer : int { kTracerBeads, kTracerGrid, kTracerCubic, kTracerCustom };

using FieldPoint = std::array<double, 3>;

// What one pass traced: for every start, its strips one after the other.
struct FieldTrace {
    std::vector<FieldPoint> starts;
    std::vector<FieldPoint> points;   // starts.size() x strips x strip_points
    int strips = 0;                   // 2 for the magnetic field (forward, backward), else 1
    int strip_points = 0;             // npoints + 1
    bool dots = false;                // the standard maps draw dots, not strips
};

struct FieldState {
    int type = kFieldLorenz;
    int tracer = kTracerBeads;
    int npoints = 432;         // points per line (per half line of the magnetic field)
    int ncells = 8;            // cells per side of the starting grids
    double step = 0.02;        // step factor of the magnetic lines
    double gsize = 10.0;       // half-width of the starting grids
    double deltat = 0.001;     // time step of the Lorenz system
    double K = 0.6;            // kick of the 2-D standard map; `reset` keeps it
    double poff = 0.0;         // offsets of the standard map's momentum and angle
    double toff = 0.0;
    double start = 0.0;        // size of the starting-point dots, drawn above 0.5
    std::vector<FieldPoint> custom;   // the starts of the "custom" tracer

    // Counters of the last pass: only the magnetic field counts, one line
    // and 2 npoints points per start.
    int points_drawn = 0;
    int lines_drawn = 0;

    FieldTrace trace;          // the buffers of the last pass
};
extern FieldState field;

extern const char* const kFieldTypeNames[4];
extern const char* const kFieldTracerNames[4];

// Segments of the magnetic field whose line passes closer than this to the
// point give nothing: on the line outside the segment the field is zero,
// and on the segment itself it is undefined.
constexpr double kFieldSegmentEpsilon = 1e-9;

// The unit direction of the segment from A to B; false for a segment of no
// length.
inline bool segment_unit(const double* A, const double* B, double* u) {
    const double e[3] = {B[0] - A[0], B[1] - A[1], B[2] - A[2]};
    const double length = __builtin_sqrt(e[0] * e[0] + e[1] * e[1] + e[2] * e[2]);
    if (!(length > 0)) return false;
    for (int k = 0; k < 3; ++k) u[k] = e[k] / length;
    return true;
}

// Adds the field at P of the straight segment A to B (unit direction u)
// carrying unit current, without physical constants: the unit vector
// (w x u) / |w x u|, w = A - P, times ((B - P).u / |B - P| - (A - P).u / |A - P|)
// over the distance d of P from the segment's line.
inline void add_segment_field(const double* P, const double* A, const double* B, const double* u,
                              double* out) {
    const double w[3] = {A[0] - P[0], A[1] - P[1], A[2] - P[2]};
    const double c[3] = {w[1] * u[2] - w[2] * u[1], w[2] * u[0] - w[0] * u[2], w[0] * u[1] - w[1] * u[0]};
    const double cross = __builtin_sqrt(c[0] * c[0] + c[1] * c[1] + c[2] * c[2]);
    const double t = w[0] * u[0] + w[1] * u[1] + w[2] * u[2];
    const double r[3] = {w[0] - t * u[0], w[1] - t * u[1], w[2] - t * u[2]};
    const double d = __builtin_sqrt(r[0] * r[0] + r[1] * r[1] + r[2] * r[2]);
    if (d < kFieldSegmentEpsilon || cross < kFieldSegmentEpsilon) return;
    const double b[3] = {B[0] - P[0], B[1] - P[1], B[2] - P[2]};
    const double bl = __builtin_sqrt(b[0] * b[0] + b[1] * b[1] + b[2] * b[2]);
    const double al = __builtin_sqrt(w[0] * w[0] + w[1] * w[1] + w[2] * w[2]);
    const double bracket = (b[0] * u[0] + b[1] * u[1] + b[2] * u[2]) / bl - t / al;
    const double s = bracket / d;
    for (int k = 0; k < 3; ++k) out[k] += c[k] / cross * s;
}

// field_defaults: every setting but K back to its default, the custom
// locations gone. Run at start-up and by `reset`.
void field_defaults();
// Traces every line of the current settings from the current arena into
// `field.trace` and sets the counters.
void field_trace();
// Traces and draws every line with immediate OpenGL (not through the
// geometry sink, so exporters do not capture them); with `Debug` 8888 the
// magnetic lines also go to the file "f".
void field_draw();

void register_field_commands();   // `field`
