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


// Tangles: the name of the fraction-zoo knot for p/q, or "" when none.
std::string fraction_zoo_name(int p, int q);

// Colours: an assignment to `background` also reads its value as a colour.
void assign_background_colour(const char* value_word);

// Sketching: the model point of a view-window pixel (GLUT's y, from the top)
// at a depth; the bead adder, which returns the bead mode to keep (the
// stand-in adds nothing); the least pixel distance between sketched beads.
void screen_to_world(int x, int y, double* point, double depth);
int sketch_add_bead(int mode, int x, int y);
int sketch_spacing();

// Scene objects: the utility sphere that `arc` puts its ends on.
struct UtilitySphere {
    double centre[3] = {0, 0, 0};
    double radius = 6.0;
};
extern UtilitySphere utility_sphere;

// ---- Start-up and shutdown: menus and companion programs ----
// Until their modules exist, every one of these is a quiet no-op (or
// reports "nothing there").

// Pop-up menus; the anaglyph views of the drawing.
void init_menus();
bool anaglyph_mode_on();

// Shared memory, video, music, the OSC helper and the control-panel memo, as
// the shutdown reaches them.
bool shm_start();
// Notifications: this program's own notification name and its peer's.
void set_notification_names(const char* mine, const char* peer);
void shm_close();
bool video_recording_active();
void music_close();
void osc_stop();
void save_panel_memo();


// Interface preferences owned by the DNA model and the Sorvane tools.
int dna_draw_mode();
std::string sorvane_preference_lines();
void sorvane_apply_preference(const char* word, int a, int b, double ra, double rb);

// ---- Measurements and states that `if` and `until` read ----
// Each is quiet and neutral (0, false, or "not found") until its module
// exists; none of them measures anything.

// Invariants: the crossings of the current projection and the determinant.
int current_projection_crossings();
int knot_determinant();
// Relaxation: the energy of the installed energy function, whether
// relaxation runs, whether the components' bounding spheres are disjoint,
// and the lattice knot check.
double current_energy();
bool relax_running();
bool bounding_spheres_disjoint();
bool bfacf_check();
// Drawing and windows: stereo modes, the accumulation buffer in use, an
// idle command installed.
bool stereo_mode_on();
bool split_screen_stereo_on();
bool accumulation_buffer_in_use();
bool idle_command_set();

// Control panel: the panel and page on show, selecting them, and the back
// and forward buttons' enabled flags.
int current_panel_number();
int current_page_number();
void select_subpanel(int panel, int page);
void set_history_buttons(bool back_enabled, bool forward_enabled);

// Data recorder: whether it records, and one field's value. Off until the
// recorder exists.
bool data_recorder_on();
void data_set_double(char field, double value);

// Relaxation: the smallest distance between two cylinders that share no
// bead. A plain O(N^2) search until the dynamics module provides its own.
double min_cylinder_distance();

// Scenery: objects that follow the knot move by minus the offset of a
// centring. Nothing follows until scenery exists.
void scenery_follow_recentre(const double offset[3]);
// Drawing: scale the beads about the box centre to a size, and put every
// bead at a distance from the origin. No-ops until drawing provides them.
void scale_knot_to_size(int flag, double size);
void project_beads_to_sphere(int flag, double radius);
// Crossings: the projected position of crossing n (false: none), and the
// writhe of the projection's crossing signs (0 until crossings exist).
bool crossing_info(int mode, int n, double* x, double* y);
int compute_linking_numbers();

#include <cstdint>


// Crossings: the crossing-sequence code of polylines fed point by point.
// The stand-in collects nothing and gives an empty code.
void gauss_code_clear();
void gauss_code_add_point(double x, double y, double z);
void gauss_code_end_component();
std::string gauss_code_compute();

// Tangles: whether a tangle holder in use names the bead; renumbering after
// a bead was removed; marking every holder unused. No holders exist yet.
bool tangle_holder_uses_bead(int bead);
void tangle_holders_after_bead_removal(int bead);
void tangle_holders_set_unused();

// Windows: the bead being dragged with the mouse, -1 for none.
extern int dragged_bead;

// ---- Around the windows, materials and lights ----

// Stereo views: anaglyph mode and its grey levels and saturation.
extern int anaglyph_flag;
extern double anaglyph_grey_left, anaglyph_grey_right, anaglyph_saturation;

void set_tess_mode(int mode);
double image_magnification();

// Control panel: a window at the panel's place that draws nothing yet.
void init_control_panel(int preferred_x);
void refresh_sliders();
void panel_relayout_buttons();
extern bool panel_own_stroke_size;

// ---- Services the relaxation step calls, each quiet until its module exists.

// Windows: draw the control panel now when it is enabled and its idle
// drawing is on; enter or leave mouse editing; camera flying along the knot
// (fly_step runs one step of it); the per-step constraint hook of the
// constrained layouts; the window position of the mouse-drag target.
void draw_control_panel_if_idle_drawing();
void set_manipulate_mode(int on);
bool camera_flying();
void fly_step();
void run_step_constraint_hook();
void update_drag_target_window_position();
// Lua: the relax hook set by `lua relax NAME`, called with phase 0 and 1.
void run_lua_relax_hook(int phase);
// Plug-ins: the update tick of the plug-in forces.
void plugin_update_tick();
// Sound: the OpenAL per-frame update (only once OpenAL is initialised).
void openal_frame_update();
// Scenery: forces of the scenery dynamics and bouncing off scenery objects;
// each does nothing while its switch is off.
void scenery_forces();
void scenery_bounce();
// Scene extras: the gravity direction (a unit vector).
void gravity_direction(double out[3]);
// Proximity map: recomputed after a step while the map is on.
void map_compute_if_on();
// Graph mode: its own relaxation step.
void graph_relax_step();
// Rotors: ticks every rotor (nothing while none exists).
void rotors_tick_all();
