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

// Start-up: the user name (USER) and the host name (HOSTNAME, else the
// machine's name), cut at the first '.'; read from the environment on each
// call until the start-up keeps them.
std::string startup_user_name();
std::string startup_host_name();

// Preferences: the per-user preferences folder, or "" when there is none.
std::string preferences_folder_path();

// View: the knot rotation matrix of the view state, 16 doubles in OpenGL's
// column order; the identity until the view exists.
double* knot_rotation_matrix();

// View: window coordinates of a model point; the stand-in gives zeros.
void project_to_window(const double* point, double* window);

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
