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
