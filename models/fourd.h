// The 4-D knot model: the current knot spun into a knotted 2-sphere of
// 4-space (with an optional twist) or suspended into two cones, kept as 4-D
// corners beside their current 3-D projections, and the 4-D rotation and
// the four 4-D -> 3-D projections that turn the corners into the picture.
//
// Conventions, fixed once here:
// - Axes are numbered x 0, y 1, z 2, w 3; the mask of axis i is
//   1 << (3 - i), so x 8, y 4, z 2, w 1 (the order of the control panel's
//   radio groups " w| z| y| x", whose items are bits 0 to 3).
// - `plane_rotation_matrix` (A, B, theta) maps the components of a column
//   vector as v_a -> cos(theta) v_a + sin(theta) v_b and
//   v_b -> -sin(theta) v_a + cos(theta) v_b.
// - Matrices are 16 doubles in the graphics library's column order
//   (element row r, column c at 4c + r). R = M3 M2 M1 with Mk the rotation
//   of plane k - 1 by its angle, so a point is turned in plane 0 first.
//
// Every surface is rebuilt lazily: a spin whose inputs (the spin point, the
// spin-plane normal, `tsn`, the effective draw mode, the bead count and
// `4dss`) are unchanged only projects the stored corners again.
#pragma once

#include <array>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "core/registry.h"

// One patch of the spun surface. Corner 0 is the first bead of a bead pair
// at the earlier spin angle, corner 1 the second bead at the earlier angle,
// corner 2 the second bead at the later angle, corner 3 the first bead at
// the later angle.
struct SpinSegment4d {
    double corner[4][4];       // x, y, z, w, in spin coordinates
    double projected[4][3];    // the corners under the current projection
    double normal[3];          // normalise((proj 3 - proj 1) x (proj 0 - proj 2))
    double back_normal[3];     // the negated normal
    uint32_t colour;           // `PackedColour`
    unsigned char visible;     // 0 hidden, 1 shown; loaded surfaces may carry 2 to 5
};

// One link of the suspension: the projections of a bead and of the next
// one, and the unit normals of its upper triangle (p, q, apex+) and lower
// triangle (q, p, apex-); a degenerate triangle keeps a normal of length 0.
struct Segment4d {
    double p[3], q[3];
    double upper_normal[3], lower_normal[3];
    double upper_back[3], lower_back[3];
};

using PointProjection = void (*)(double* out, const double* point4);
using DepthProjection = void (*)(double* out, double* depth, const double* point4);

// Projection modes.
enum : uint32_t {
    kProjectOrthographic = 1,
    kProjectPerspective = 2,
    kProjectHopf = 4,
    kProjectTest = 8,
};

// Services of the layers above the model, filled when they register; an
// empty slot does nothing.
struct Spin4dHooks {
    void (*refresh_sliders)() = nullptr;   // the control panel's sliders follow the angles
    // The wire-frame PostScript capture of draw mode 102: start (false when
    // its file cannot be made), one visible record, finish.
    bool (*capture_start)() = nullptr;
    void (*capture_line)(const struct SpinSegment4d& record) = nullptr;
    void (*capture_finish)() = nullptr;
};
extern Spin4dHooks fourd_hooks;

struct Spin4dState {
    int mode = 0;                  // 0 nothing built, 1 suspension, 2 spun surface
    int spun_valid = 0, suspension_valid = 0;
    int loaded_from_file = 0;      // the spun surface came from a surface file
    int respin_needed = 1;

    // The rotation: angles in radians kept in [0, 2 pi), their degree copies
    // (the panel's theta sliders), the planes as pairs of axis masks (the
    // panel's radio groups), the composed matrix and the accumulator that
    // composes it without graphics.
    double theta[3] = {0, 0, 0};
    double theta_degrees[3] = {0, 0, 0};
    uint32_t plane[3][2] = {{8, 1}, {4, 2}, {2, 1}};
    double rotation[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    double accumulator[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    uint32_t projection_mode = kProjectOrthographic;   // the panel's projection radio
    uint32_t applied_projection_mode = kProjectOrthographic;
    int announced = 0;             // the projection is reported when it is set
    PointProjection point_projection = nullptr;
    DepthProjection depth_projection = nullptr;

    // The spin frame: P and the unit vectors e1, e2, e3 (e3 the normal of
    // the spin plane). Spin coordinates of X: ((X - P).e1, (X - P).e2, (X - P).e3).
    double spin_point[3] = {0, 0, 0};
    double e1[3] = {1, 0, 0}, e2[3] = {0, 1, 0}, e3[3] = {0, 0, 1};
    int bead_a = 0, bead_b = 1;    // the spin-plane beads
    int last_pair[2] = {-1022, -1022};   // the last pair given to `splane`
    int positioned = 0;
    int start_bead = 0, end_bead = 0;    // the arc to spin

    // The spun surface; its capacity is spun.size().
    std::vector<SpinSegment4d> spun;
    int records = 0;               // records built
    int cached_beads = -1, cached_steps = -1, cached_draw_mode = -102, cached_tsn = 0;
    double cached_spin_point[3] = {-102.2, -102.2, -102.2};
    double cached_e3[3] = {-102.2, -102.2, -102.2};

    // The suspension, one record per bead (its bead count cache is shared
    // with the spun surface's).
    std::vector<Segment4d> suspension;

    double axis_tip[4][3] = {};    // projections of 1.1 `4dw` along x, y, z, w
    double apex_plus[3] = {}, apex_minus[3] = {};

    uint32_t segment_colour = 0;
    double hue = 0, hue_step = 0;

    // The depth-to-hue map of `4dcurve`.
    int curve_on = 0;
    double curve_low = 0, curve_high = 0, curve_hue_low = 0, curve_hue_high = 0, curve_slope = 0;

    double time_scale = 1.0;       // of `spin tincr`
    double last_tincr = -102.2;    // run-clock time of the last `tincr` step

    int draw_mode = 1;             // the effective draw mode, from `4dsm` and `4dscm`

    // Twist spinning: rate, centre, axis and its completing frame (spin
    // coordinates); the preview's duration, start, bead range and the
    // positions it moves the beads from.
    double twist_rate = 0;
    double twist_centre[3] = {0, 0, 0};
    double twist_axis[3] = {0, 0, 1}, twist_u[3] = {1, 0, 0}, twist_v[3] = {0, 1, 0};
    double preview_seconds = 2.0, preview_start = 0;
    int preview_running = 0, preview_first = 0, preview_end = 0;
    std::vector<std::array<double, 3>> preview_saved;

    // A spin-plane drag started by picking a bead.
    int drag_mode = 0;
    double drag_x = 0, drag_angle = 0;
    int drag_a = 0, drag_b = 0;

    // The scene's options that the control panel and `reset` set: draw flags
    // (1 surface, 2 cube, 4 axes, 8 polytope), the axis labels, the latitude
    // window of the slice sliders.
    uint32_t draw_flags = 1;
    std::string axis_label[4] = {"x", "y", "z", "w"};
    int label_font = 4;
    int polytope_index = 4;        // the 120-cell
    int sine_points = 0;           // the sine curve of `4doptions mrg`
    double sine_step = 0.1;
    double slice_centre = 0, slice_range = 90;

    // The control panel's 4-D page: the movie toggle, the angle increments
    // in degrees per second, and the Noupdate/Update radio (bit 0 Noupdate).
    int32_t movie_on = 0;
    double increment[3] = {0, 0, 0};
    uint32_t update_choice = 2;
};
extern Spin4dState spin4d;

// 4-D rotation and projection.
void plane_rotation_matrix(double* out, uint32_t mask_a, uint32_t mask_b, double theta);
// Composes R from the three angles and planes: on the graphics library's
// matrix stack with graphics, in the software accumulator without.
void compose_4d_rotation();
void compose_4d_rotation_software();
void compose_4d_rotation_gl();
// accumulator := accumulator M.
void matrix4_accumulate(const double* m);
// Applies the projection mode again when it changed since the last spin.
void apply_projection_mode();
void set_4d_projection(int mode, const char* word, int parse);
void set_4d_rotation_planes(int plane, int axis1, int axis2, int argument_count);
void project_orthographic(double* out, const double* v);
void project_orthographic_depth(double* out, double* depth, const double* v);
void project_perspective(double* out, const double* v);
void project_perspective_depth(double* out, double* depth, const double* v);
void project_hopf(double* out, const double* v);
void project_hopf_depth(double* out, double* depth, const double* v);
void project_test_depth(double* out, double* depth, const double* v);
// The current point projection from 4-D to 3-D, for every module that
// shows 4-D points (scenery among them).
void project_4d_to_3d(double* out, const double* point4);
// The mask of axis i, and the axis of a mask (-1 for no single axis).
uint32_t axis_mask(int axis);
int mask_axis(uint32_t mask);

// Spinning and suspension.
void derive_draw_mode();
void spin_to_coordinates(double* out, const double* x);
int spin_knot();
void spin_segments();
void spin_pair(const double* a, const double* b);
void reproject_spun_segments();
void spin_plane_update();
void spin_plane_set_beads(int mode, double x);
// The body of `spin` and `suspend` (WORD0 the command word).
void spin_suspend_command(const char* word0, char (*words)[kWordSize], const double* rvals, int nargs);
void set_curve_hue_map(const double* values, int count);
double curve_hue(double depth);

// Twist spinning and its preview.
bool twist_spin_setup();
void twist_rotate(double* out, const double* in, double t);
void twist_spin_pair(const double* a, const double* b);
void twist_check(double seconds, bool given);
void twist_check_step();

// The control panel's 4-D page.
void spin_from_panel();              // the Spin button
void spin4d_update_increments();     // the theta sliders
void respin_and_redisplay();         // the appearance sliders
void spin4d_toggle_from_panel();     // the increment sliders and the movie toggle

// The 4-D scene, drawn by the knot drawing while the drawing-mode word is
// 0x800, and its parts.
void draw_4d_scene();
void draw_spun_surface();
void draw_suspension();
void draw_tesseract();
// Latitude in degrees to a record index, clamped to 0..RECORDS.
int latitude_index(double latitude, int records);
// `spslice`: POLE bead pairs hidden at both ends, then bands of SLICE shown
// and GAP hidden pairs.
void spin_slice_bands(int pole, int slice, int gap);
// `spactivate` LO HI [FLAG [QUIET]] (VALUES and INTS the arguments).
void spin_activate_range(const double* values, const int* ints, int nargs);
// The panel's latitude sliders.
void spin_slice_visibility();
// The draw flags from letters s c a p; "~" toggles, "+" adds.
void set_4d_draw_mode(const char* letters, const char* next, int further);
void fourdoptions_command(COMMAND_ARGS);

// Surface files: `ssave` (FILE empty: "surface"), `sload`.
void save_4ds(const char* file);
void load_4ds(const char* name);

// The polytope read last from "%dcell.ascii": vertices as x y z w, edges
// as vertex index pairs.
struct PolytopeCache {
    int index = -1;
    bool loaded = false;
    std::vector<std::array<double, 4>> vertices;
    std::vector<std::array<int, 2>> edges;
};
extern PolytopeCache polytope_cache;
// Draws polytope INDEX (0 to 7), reading its file when the index changed.
void load_cell_file(int index);
void draw_4d_edge(const double* a, const double* b);

// Exports and spun movies: the movie settings and the open wire-frame
// capture.
struct Spin4dExportState {
    int renderer = 1;              // 0 `renderer`, 1 `raytracer`
    std::string shader, patch, sdl;   // filled with their defaults when first needed
    FILE* capture = nullptr;
    std::string capture_path;
};
extern Spin4dExportState spin4d_export;
// `spsdl`: 1 when written.
int spun_sdl_patch(const char* file, const char* patch, const char* shader);
// `asmsetup` [OPTION VALUE] (NUMBER the value as a real).
void spun_movie_setup(const char* option, const char* value, double number, int nargs);
// `asmovie` N DA DB DC: 1 when the frames were rendered.
int spun_movie(int frames, double da, double db, double dc);
// `spdxf` and `spface`, which only work while debugging.
void spun_dxf_mesh(const char* file, int option, int nargs);
void spun_face_dxf(const char* file);
// The older PostScript writer's pass over the spun surface.
void spun_segment_normals();
void register_4d_export_hooks();

// Start-up and `reset`.
void fourd_startup();
void fourd_reset();

void register_4d_commands();
