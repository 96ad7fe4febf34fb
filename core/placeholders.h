// Stand-ins for services whose own modules are not built yet.
//
// Each declaration here moves to its module's header when that module is
// built, and its body leaves placeholders.cpp. Nothing here is a finished
// feature: every stand-in does the least its callers need.
#pragma once

#include <cstdint>
#include <string>

// Registers the quiet no-op commands that start-up and reset compose before
// their modules exist.
void register_placeholder_commands();

#include "core/registry.h"

// Drawing: the dirt check, true when the scene changed and must be redrawn.
bool check_for_dirt();

// Tangles: the name of the fraction-zoo knot for p/q, or "" when none.
std::string fraction_zoo_name(int p, int q);

// Colours: an assignment to `background` also reads its value as a colour.
void assign_background_colour(const char* value_word);

// Whole-knot transforms: the angle unit of typed angles (degrees per unit)
// and the `rotate inunits` form that sets and shows it. The stand-in keeps
// degrees and ignores the form.
double angle_unit();
void set_angle_unit(const char* unit_word, int count, double value);

// Drawing: the drawing-mode flags of the display pass.
int& drawing_mode_flags();

// Whole-knot transforms: the moves that loading and saving apply, here
// until the transform module exists. Each sets the dirty flags.
// Moves the knot so that bead 0 sits on the nearest integer lattice point.
void translate_to_lattice();
// Moves the knot so that its bounding box is centred on the origin.
void centre_knot_default();
// Box-centres the knot and scales it so that its largest half-width is
// size (1.5 when given is 0).
void fit_to_default(int given, double size);
// Reflects the knot in the z direction.
void reflect_knot_z();
// Transforms: turns the beads and velocities of component c about the
// coordinate axis 0 (x), 1 (y) or 2 (z) through the origin, counterclockwise
// by the given degrees seen from the positive axis; sets `dirty` and
// `locdirty`.
void rotate_knot_xyz(int component, int axis, double degrees);

// Scene objects: the utility sphere that `arc` puts its ends on.
struct UtilitySphere {
    double centre[3] = {0, 0, 0};
    double radius = 6.0;
};
extern UtilitySphere utility_sphere;

// ---- Start-up and shutdown: menus and companion programs ----
// Until their modules exist, every one of these is a quiet no-op (or
// reports "nothing there").

// Pop-up menus; the accumulation buffer and anaglyph views of the drawing.
void init_menus();
bool hardware_accumulation_buffer();
bool anaglyph_mode_on();

// Shared memory, video, music, the OSC helper, the exhibit log and the
// control-panel memo, as the shutdown reaches them.
bool shm_start();
// Notifications: this program's own notification name and its peer's.
void set_notification_names(const char* mine, const char* peer);
void shm_close();
bool video_recording_active();
void music_close();
void osc_stop();
void close_exhibit_log();
void save_panel_memo();

// Relaxation: whether the knot is in a safe position (`require safe`).
bool is_safe_position();

// Interface preferences owned by the DNA model and the Sorvane tools.
int dna_draw_mode();
std::string sorvane_preference_lines();
void sorvane_apply_preference(const char* word, int a, int b, double ra, double rb);

// Durations: seconds as "%f seconds" up to "%.4f years".
std::string format_duration(double seconds);

#include <cstdint>

// Relaxation: the safe-move test of a proposed position p of bead b against
// its neighbour nb in component c (1 safe). The stand-in finds every move safe.
int move_is_safe(const double* p, int b, int nb, int c);
// Relaxation: moves refused by the safe-move test in the last step.
int32_t refused_move_count();

// Segment geometry: closest distance of the segments a0-a1 and b0-b1; pa
// and pb receive the closest points.
double segment_distance(const double* a0, const double* a1, const double* b0, const double* b1,
                        double* pa, double* pb);

// Geometry: the angle in degrees at bead i between the directions to its two
// neighbours (180 on a straight run).
double bead_angle(int i);

// Crossings: the crossing-sequence code of polylines fed point by point.
// The stand-in collects nothing and gives an empty code.
void gauss_code_clear();
void gauss_code_add_point(double x, double y, double z);
void gauss_code_end_component();
std::string gauss_code_compute();

// Drawing: the largest curve subdivision and tube segment counts allowed.
int max_curve_count();
int max_segment_count();

// Tangles: whether a tangle holder in use names the bead; renumbering after
// a bead was removed; marking every holder unused. No holders exist yet.
bool tangle_holder_uses_bead(int bead);
void tangle_holders_after_bead_removal(int bead);
void tangle_holders_set_unused();

// Windows: the bead being dragged with the mouse, -1 for none.
extern int dragged_bead;

// ---- Around the windows, materials and lights ----

// Colours: the colour reader (numbers, hexadecimal, rgb:, rgba:, hsv:,
// rgbi: and a few plain names until the colour database exists), HSV to
// RGB, and the exchangeable hue function.
int parse_colour(const char* spec, int* red, int* green, int* blue, int* alpha, double* red_real,
                 double* green_real, double* blue_real, double* alpha_real, uint32_t* packed);
uint32_t hsv_to_rgb(double* red, double* green, double* blue, double hue, double saturation,
                    double value);
using ColourFunction = uint32_t (*)(double*, double*, double*, double, double, double);
extern ColourFunction colour_function;
extern double saturation_factor;

// Stereo views: anaglyph mode and its grey levels and saturation.
extern int anaglyph_flag;
extern double anaglyph_grey_left, anaglyph_grey_right, anaglyph_saturation;

// Scene display: the view window's display callback, the OpenGL set-up after
// the view window opened, the screen size, the projection, and the scene
// slot (the knot drawing pass, not built yet: nothing is drawn in it).
void display_scene();
void init_graphics();
extern void (*scene_slot)();
int screen_width(int override_value);
int screen_height(int override_value);
void set_tess_mode(int mode);
double image_magnification();

// Control panel: a window at the panel's place that draws nothing yet.
void init_control_panel(int preferred_x);
void refresh_sliders();
void panel_relayout_buttons();
extern bool panel_own_stroke_size;

// Core commands: F1 to F12.
void run_function_key(int shift, int control, int number);
