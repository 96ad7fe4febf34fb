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
// Scene extras: the gravity direction (a unit vector).
void gravity_direction(double out[3]);
// Proximity map: recomputed after a step while the map is on.
void map_compute_if_on();
// Graph mode: its own relaxation step.
void graph_relax_step();
// Rotors: ticks every rotor (nothing while none exists).
void rotors_tick_all();
// Knot model: the stuck split ("split stuck") and centring by mass.
void split_cylinders_stuck();
void centre_knot_by_mass();

// Knot model: `delete_components` with the word "all" takes the undo
// checkpoint, clears the flags and names of the used records, empties the
// arena and announces the change. The other forms (one component by index
// or "last") come with the component editing commands and do nothing here.
void delete_components(int index, const char* word, int argument_count);

// Transforms: turns the beads and velocities of component c about the
// coordinate axis 0 (x), 1 (y) or 2 (z) through the origin, counterclockwise
// by the given degrees seen from the positive axis; sets `dirty` and
// `locdirty`.
void rotate_knot_xyz(int component, int axis, double degrees);

// Colours: gives the components evenly spaced hues. Until the colour module
// exists only the hue step `hincr` is respaced (360 / component count, 180
// for one) and `dirty` is set; the records' colours are left alone.
void spread_component_hues();

// Scene objects: the utility sphere that `arc` puts its ends on.
struct UtilitySphere {
    double centre[3] = {0, 0, 0};
    double radius = 6.0;
};
extern UtilitySphere utility_sphere;

// ---- Start-up and shutdown: graphics, windows and companion programs ----
// Until windows exist, every one of these is a quiet no-op (or reports
// "nothing there"), so the graphics branch of the start-up runs through.

// Windows: the ten window records, the GLUT set-up, the view window, the
// control panel and command window, the pop-up menus and the main loop.
void init_window_records();
void glut_initialise(int* argc, char** argv);
void set_display_mode(int mode);
void open_view_window();
void init_graphics();
void open_other_windows();
void init_menus();
void prepare_command_line_editor();
// The GLUT main loop; without windows it reads standard input instead and
// then shuts down. Never returns.
[[noreturn]] void glut_main_loop();
void view_window_size(int* width, int* height);
void screen_size(int* width, int* height);
void gl_finish_view();
bool hardware_accumulation_buffer();
bool anaglyph_mode_on();

// Timed commands: runs LINE through the interpreter DELAY seconds from now,
// inside the main loop. Until they exist, queued lines are dropped.
void queue_timed_command(double delay, const std::string& line);
// Seconds until the latest pending timed command, or -1 when none is pending.
double timed_commands_pending_seconds();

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

// Interface preferences owned by the DNA model and the Sorvane tools.
int dna_draw_mode();
std::string sorvane_preference_lines();
void sorvane_apply_preference(const char* word, int a, int b, double ra, double rb);

// Durations: seconds as "%f seconds" up to "%.4f years".
std::string format_duration(double seconds);
