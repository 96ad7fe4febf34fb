// The display pass: turns the arena into geometry through the geometry
// sink, component by component, as the drawing-mode word asks. It runs
// without any graphics context: then only the sink sees the geometry, and
// the parts that only make sense on screen (beads from a display list, end
// caps) are skipped.
#pragma once

#include <cstdint>

#include "model/display_link.h"

struct DirtSnapshot {
    static constexpr int kValues = 36;
    double values[kValues] = {};
};

struct DrawState {
    uint32_t show_flags = kShowSmoothTubes;    // `ShowFlags`, set by `mode`
    int first_component = 0;                   // range of components to draw
    int last_component = 1000000000;
    int head_mode = 0;                         // draw only the first beads
    int head_count = 0;
    int sketch_mode = 0;                       // beads in front of z = 0 drawn larger
    int open_curve_hue_max = 254;              // spectrum hue scale of open components
    double spectrum_hue_scale = 360;           // read by the colouring callbacks
    double last_tube_radius = 0;               // for picking
    double last_cylinder_radius = 0;
    double overlay_line_width = 1.0;           // the scene options' line width
    // Every line width and point size the drawing sets is multiplied by it:
    // while a picture is rendered in tiles, the enlargement over the window.
    double tile_line_scale = 1.0;
    // The tubes stop at their safe points once work is to stop: only while
    // an exporter that then drops its file runs the pass (StoppableDrawPass).
    bool pass_may_stop = false;
    unsigned bead_list = 0;                    // display list of the unit bead sphere
    int bead_list_valid = 0;
    DirtSnapshot snapshot;

    int fourd_knot = 0;                        // a 4-D knot exists (drawn even without beads)
    int particles = 0;                         // particles exist

    // Slots that other modules fill; empty until they exist.
    void (*component_draw_hook)(int stage, int component) = nullptr;
    struct {
        void (*graph)() = nullptr;               // instead of the knot while `HVA` is set
        void (*fourd_knot)() = nullptr;          // bit 11
        void (*solids)() = nullptr;              // bit 8
        void (*delaunay)() = nullptr;            // bit 29
        void (*cylinder_previews)() = nullptr;   // bit 16
        void (*preview_slabs)() = nullptr;       // bit 26
        void (*field_lines)() = nullptr;         // bit 19
        void (*wave_fronts)() = nullptr;         // bit 20
        void (*particles)() = nullptr;
        void (*dna_triads)() = nullptr;          // bit 22
    } slots;
    const uint32_t* special_mode_flags = nullptr; // scene extras' word (energy bit 0x40, bead bit 0x10)
    const uint32_t* fourd_projection_mode = nullptr;   // the 4-D model's projection mode
    const uint32_t* fourd_drawing_mode = nullptr;      // and its draw flags
};
extern DrawState draw_state;

// While one lives, the display pass may stop part way (pass_may_stop).
class StoppableDrawPass {
public:
    StoppableDrawPass() : saved_(draw_state.pass_may_stop) { draw_state.pass_may_stop = true; }
    ~StoppableDrawPass() { draw_state.pass_may_stop = saved_; }
    StoppableDrawPass(const StoppableDrawPass&) = delete;
    StoppableDrawPass& operator=(const StoppableDrawPass&) = delete;

private:
    bool saved_;
};

void draw_knot();
// glLineWidth and glPointSize of the drawing code, times `tile_line_scale`.
void gl_line_width(double width);
void gl_point_size(double size);
// Compares every watched drawing value with the last check; sets `dirty`
// on a difference and returns `dirty`.
int check_for_dirt();
void sync_tube_resolution();
// Brings a tube's ring size and ring steps per bead within the limits the
// tube is drawn with, as sync_tube_resolution does with the parameters.
void clamp_tube_resolution(int32_t* nsegments, int32_t* ncurve);

void draw_straight_cylinder(const double* a, const double* b, double r);
void draw_joined_cylinder(const double* p, const double* a, const double* b, const double* n,
                          double r);
void draw_wire_cylinder(const double* a, const double* b, double r);
void draw_beads(int component);
void draw_bead_sphere(const double* p, double r);
void draw_bead_sphere_list(int slices, int stacks);
void draw_open_tube_end(int which, int component);
// The component's material for tubes, as `scmode` asks.
void set_tube_colour(int component);
// The smooth tube of a component whose piece has been set up: the open
// start piece, the bead pieces up to bead `to`, then the end piece, or the
// closing seam when `to` is the last bead of a closed component.
void stream_smooth_tube(int component, int to);

// Writes the letters of the set bits among s c b p l C D S E q; dst holds
// at least 11 bytes.
void show_flags_string(char* dst);

void register_draw_commands();    // mode; also fills the draw functions' callbacks
