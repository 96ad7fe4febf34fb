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

#include <cstdint>

// Construction: makes room for that many more beads and components (counted
// from zero when replace is set), growing the arena when needed and putting
// the knot back afterwards. False after reporting when it cannot.
bool construct_reserve(int32_t beads, int32_t components, int32_t replace);

// Colours: evenly spaced hues for the components. This stand-in only sets
// the hue step and marks the knot changed; recolouring comes with colours.
void spread_component_hues();

// Relaxation: the safe-move test of a proposed position p of bead b against
// its neighbour nb in component c (1 safe). The stand-in finds every move safe.
int move_is_safe(const double* p, int b, int nb, int c);
// Relaxation: moves refused by the safe-move test in the last step.
int32_t refused_move_count();

// Segment geometry: closest distance of the segments a0-a1 and b0-b1; pa
// and pb receive the closest points.
double segment_distance(const double* a0, const double* a1, const double* b0, const double* b1,
                        double* pa, double* pb);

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

// Geometry: the angle in degrees at bead i between the directions to its two
// neighbours (180 on a straight run).
double bead_angle(int i);
