// The commands that steer how and when the view is drawn: drawing now or at
// a paced rate (`disp`), what the view's display callback draws (`dfunc`),
// the clear mask (`clrfun`), single or double buffering, saving and
// restoring a set of display parameters, per-component tube radii
// (`mcyl`), non-proportional scaling, drawing only the first beads
// (`head`) and the hand-tracking stub (`leap`); and the two knot-shape
// operations behind `fitto radius` and `fitto sphere`.
#pragma once

#include <cstdint>
#include <string>

#include "core/util/vec3.h"

// What the view's display callback draws.
enum DisplayFunction : int {
    kDisplayKnot = 0,
    kDisplayRadiusSeries = 1,
    kDisplaySymmetry = 2,
    kDisplayComponentModes = 3,
    kDisplayFlattened = 4,
};

// The display parameters `parsave` keeps.
struct SavedDisplayParameters {
    double trx = 0, try_ = 0, par[6] = {}, scale = 0;
    uint32_t show_flags = 0;
    double cradius = 0, sradius = 0, bradius = 0;
    int nsegments = 0, ncurve = 0;
    double rotation[16] = {};
    int vcn = 0;
    double vcA = 0, saturation = 0, hstart = 0, hincr = 0, value = 0;
    uint32_t background = 0;
    int verbose = 0, silent = 0;
    double broff = 0;
    char draw_function[32] = {};
};

// Copies the display parameters into S, or puts S's back (`parsave` and
// `parrestore` use the set in DisplayCommandState; snapshots their own).
void save_display_parameters(SavedDisplayParameters& s);
void restore_display_parameters(const SavedDisplayParameters& s);

struct DisplayCommandState {
    int mode = kDisplayKnot;
    int symmetry_count = 1;       // 1 .. 108
    int mirror = 0;               // 0 none, 1 in x, 2 in x and z
    Vec3 affine_origin = {0, 0, 0}, affine_e1 = {0, 0, 0}, affine_e2 = {0, 0, 0};
    int clear_colour = 1, clear_depth = 1;
    // Frame pacing of `disp`: least seconds between frames (none while not
    // positive), the last frame's time and the last 30 frame durations.
    double min_interval = -1;
    double previous_frame = 0;
    double durations[30] = {};
    int duration_index = 0;
    int refresh_counter = 0;
    SavedDisplayParameters saved;
    bool saved_once = false;      // `parrestore` needs a `parsave` first
    bool radii_initialised = false;
    double head_beads_per_period = 0, head_period = 10.8, head_start = 0;
    std::string head_done_command;
    // The Celtic editor's display, which `disp celtic` runs; empty until
    // the editor registers it.
    void (*celtic_display)() = nullptr;
};
extern DisplayCommandState display_commands;

// Installs one of the display functions as the view's display callback and
// scene slot (and as GLUT's display function with graphics).
void select_display_function(int mode);
// The scene slots of the symmetry copies and the flattened knot.
void draw_symmetry_copies();
void draw_flattened_knot();
// `dfunc affine`: 0 takes the frame from a knot of 4 beads, anything else
// maps the frame's parallelogram onto the square (-10, -10) .. (10, 10).
void affine_map(int n);

void scale_knot_to_size(int given, double size);
void project_beads_to_sphere(int given, double radius);

// The display function, clear mask, buffering, draw function, drawing
// mode, filled projection and cone shape as after start-up.
void reset_display_commands();

// disp, dfunc, clrfun, sbuffer, dbuffer, parsave, parrestore, mcyl,
// nonprop, head, leap
void register_display_commands();
void register_leap_command();
// What the hand-tracking probes print: "not implemented (N)".
void leap_not_implemented(int n);
