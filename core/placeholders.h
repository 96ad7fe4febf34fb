// Stand-ins for services whose own modules are not built yet.
//
// Each declaration here moves to its module's header when that module is
// built, and its body leaves placeholders.cpp. Nothing here is a finished
// feature: every stand-in does the least its callers need.
#pragma once

#include <string>

// Named timers: the run time since the timer mark, as the `timer` command
// writes it (used by the "\E" argument form).
std::string timer_elapsed_text();

// Registers the quiet no-op commands that start-up and reset compose before
// their modules exist.
void register_placeholder_commands();

#include "core/registry.h"

// Drawing: the dirt check, true when the scene changed and must be redrawn.
bool check_for_dirt();

// Windows: select the view window and post a redisplay.
void post_view_redisplay();

// Tangles: the name of the fraction-zoo knot for p/q, or "" when none.
std::string fraction_zoo_name(int p, int q);

// Colours: an assignment to `background` also reads its value as a colour.
void assign_background_colour(const char* value_word);

// ---- Services the relaxation step calls, each quiet until its module exists.

// Windows: store the view window's interaction mode and install its idle
// callback (mode 1 and 13 drive relaxation); post a redisplay of window
// record i; draw the control panel now when it is enabled and its idle
// drawing is on; make the view window current; enter or leave mouse editing.
void set_interaction_mode(int mode);
void post_window_redisplay(int window);
void draw_control_panel_if_idle_drawing();
void make_view_window_current();
void set_manipulate_mode(int on);
// Windows: camera flying along the knot; fly_step runs one step of it.
bool camera_flying();
void fly_step();
// Windows: the per-step constraint hook of the constrained layouts.
void run_step_constraint_hook();
// Windows: the window position of the mouse-drag target follows the target.
void update_drag_target_window_position();

// Drawing: the current display function (`dfunc`), and the scene pass.
void call_display_function();
void display_scene();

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
// Scene extras: the gravity direction (a unit vector) and the utility sphere.
void gravity_direction(double out[3]);
void utility_sphere(double centre[3], double* radius);
// Proximity map: recomputed after a step while the map is on.
void map_compute_if_on();
// Graph mode: its own relaxation step.
void graph_relax_step();
// Rotors: ticks every rotor (nothing while none exists).
void rotors_tick_all();
// Knot model: the stuck split ("split stuck") and centring by mass.
void split_cylinders_stuck();
void centre_knot_by_mass();
