// Smooth tubes: each component's bead polyline becomes a smooth centre
// curve (one cubic Bezier piece per bead), a ring of `nsegments` points is
// placed around it at every sample point, and consecutive rings are joined
// by quads streamed one at a time through the geometry sink. Nothing is
// stored as a mesh: only the previous and the current ring exist.
//
// Ring point j is centre + radius (N cos t_j + B sin t_j), its normal the
// unit vector N cos t_j + B sin t_j; quads go out with the corners
// previous j, previous j+1, current j+1, current j (indices modulo the ring
// size), each corner preceded by its normal.
#pragma once

#include <array>
#include <vector>

using TubePoint = std::array<double, 3>;

struct SmoothTubeState {
    int max_nseg = 0;    // ring buffers and tables hold max_nseg + 1 entries
    int max_ncur = 60;
    int segments = 0;    // ring size the tables were built for (2 .. max_nseg)
    int synced_nsegments = -1, synced_ncurve = -1;   // last sync_tube_resolution
    double ncurve_real = 0, nsegments_real = 0;
    std::vector<double> cos_table, sin_table;
    std::vector<TubePoint> prev_vertex, cur_vertex, cur_normal, prev_normal, saved_ring,
        spare_ring;

    // Standard emitter.
    int first_point = 1;           // the next point starts a new piece
    TubePoint prev_point{}, piece_start{};
    bool first_ring_pending = false;
    TubePoint prev_n{}, prev_b{};       // frame of the previous ring
    TubePoint first_n{}, first_b{}, first_centre{};
    bool twist_mode = false;
    double ring_angle = 0, angle_step = 0;
    double radius = 0;
    int closing_offset = 0;
    int rings_in_piece = 0;        // rings built since the piece started
    int last_bead_coloured = -1;
    // Set by the open-end piece: copy the ring after the next point into saved_ring.
    int save_ring_countdown = 0;

    // Frenet emitter.
    int warm_up = 0, ring_budget = 0;
    TubePoint last_point{}, second_last_point{};

    int graphics_panic = 0;        // raised by graphics_panic, cleared per pass
};
extern SmoothTubeState tube;

// What the tube asks of other modules: the radius program and the bead
// colours (the radius programs' own, unless replaced), the tube material,
// and the relaxation that the graphics panic stops (empty until set).
struct TubeHooks {
    // Runs the active radius program; false when none is active.
    bool (*radius_program)(double* radius) = nullptr;
    // The colour of a bead (red below -0.5: none); null when beads carry none.
    const double* (*bead_colour)(int bead) = nullptr;
    // Applies a bead's colour to the tube material ("smoothtubes" by default).
    void (*apply_tube_colour)(const double* rgb) = nullptr;
    // Stops a running relaxation (the graphics panic).
    void (*stop_relaxation)() = nullptr;
};
extern TubeHooks tube_hooks;

void tube_path_restart(int flag);
void smooth_tube_bead_piece(const double* p, const double* prev, const double* next);
void tube_add_path_point(const double* q);
void close_smooth_tube();

void smooth_tube_bead_piece_frenet(const double* p, const double* prev, const double* next);
void tube_add_path_point_frenet(const double* q);
void tube_path_reset(int rings);

// The frame (n, b) of a ring around the unit tangent t: the first ring of a
// piece takes a unit perpendicular of t, later rings carry the previous
// binormal forward (n := t x b_prev), which keeps successive rings from
// spinning about the tangent; b := n x t. A zero n leaves the previous one.
void ring_frame(const double* t, bool first, const double* prev_n, const double* prev_b, double* n,
                double* b);

void tube_circle_tables();
void set_max_nseg(int n);
void set_max_ncur(int n);
// Allocates the buffers for the start-up limit when nothing has yet.
void ensure_tube_buffers();
void graphics_panic();
// The largest curve subdivision and tube segment counts allowed.
int max_curve_count();
int max_segment_count();
