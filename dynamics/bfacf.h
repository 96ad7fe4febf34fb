// The lattice Monte Carlo engine's session and its one command,
// `clk,bfacf`.
//
// The first argument word is a keyword matched by abbreviation against one
// fixed table, in order; other modules drive the engine by composing lines
// ("bfacf init knotmode", "bfacf load", "bfacf news"), so the keyword
// vocabulary is an interface too. Knots travel between the engine and the
// arena: `load` rounds the arena's beads to sites, every show writes the
// lattice vertices back into the arena.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "dynamics/bfacf_moves.h"
#include "dynamics/lattice_knot.h"
#include "dynamics/lattice_recombination.h"

constexpr int32_t kLatticeEdgePool = 108000;   // edges a lattice knot can hold
constexpr int32_t kDefaultLatticeSize = 256;

// Show flags of the engine.
enum : int32_t {
    kBfacfShowKnot = 1,
    kBfacfShowOccupied = 2,
    kBfacfShowEmpty = 4,
    kBfacfShowLength = 8,
    kBfacfShowRog = 16,
    kBfacfShowAcnWrithe = 32,
};

// One attempt of a step method on the engine knot: whether a move was made.
using LatticeStepFunction = bool (*)(LatticeKnot& knot);

// Services of other modules that the engine calls; set when they register.
struct BfacfHooks {
    // Random displacements of every arena bead (the deformations).
    void (*jitter_beads)(double amount) = nullptr;
    // The control panel's fugacity indicator.
    void (*panel_fugacity_changed)() = nullptr;
    // The control panel's sliders follow the engine's settings.
    void (*refresh_sliders)() = nullptr;
    // One value for the value plot over the view window.
    void (*plot_value)(double v) = nullptr;
    // The one sound hook of the lattice keywords: a MIDI note (note,
    // velocity); with as_play_command only when music is on, as the `play`
    // command plays. Quiet until the music module fills it.
    void (*music_note)(int note, int velocity, bool as_play_command) = nullptr;
    // The scenery objects that mark sites, in the marker group (attach the
    // named object at a world point; delete the group), and the rasterising
    // of scenery object ID into the engine knot's occupancy with value: 0
    // done, 1 no such object, 2 not an object read from a geometry file.
    // Empty (markers not drawn, no object found) until the composition root
    // joins the scenery.
    void (*attach_scenery)(const char* name, const double at[3], int32_t group) = nullptr;
    void (*delete_scenery_group)(int32_t group) = nullptr;
    int (*rasterize_scenery)(int id, unsigned char value, LatticeKnot& knot) = nullptr;
    // The on-screen texts: push (true) or pop the text state, delete a group.
    void (*txt_push)(bool push) = nullptr;
    void (*txt_delete_group)(int32_t group) = nullptr;
    // A raw P5 or P6 image as three bytes a pixel, top row first; empty
    // after reporting when it cannot be read.
    std::vector<uint8_t> (*read_image)(const char* name, int* width, int* height) = nullptr;
    // Stamps the arena knot into a cube grid of side n (the knot's origin at
    // the middle): steps samples per cylinder, half-width r, the value
    // stamp, scale 1.
    void (*voxelize_knot)(unsigned char* grid, int n, int steps, int r, unsigned char stamp) = nullptr;
};
extern BfacfHooks bfacf_hooks;

struct BfacfSession {
    std::unique_ptr<LatticeKnot> knot;   // the knot being simulated
    int32_t method = 1;                  // 1 BFACF, 2 kjc, 4 move0, 8 BFACFq, 16 BFACFx, 32 pivot
    // One attempt of the installed method, and that method's code (a batch
    // runs the same attempts with the generator kept local).
    LatticeStepFunction step_function = bfacf_step_standard;
    int32_t step_method = 1;
    double z = 0.20815;                  // the edge fugacity
    double p_minus2 = 0, p_zero = 0, p_plus2 = 0;
    double q = 2.0;
    int32_t step_size = 1000;            // attempts per batch of "step 0"
    double nap = -0.1;                   // seconds after each batch while running
    double jitter = 0.001;               // displacement of the shown beads
    int32_t show_flags = kBfacfShowKnot | kBfacfShowOccupied;
    int32_t plot_selection = 1;
    int32_t running = 0;
    unsigned char quiet = 0;             // no z line from bfacf_set_fugacity
    int32_t energy_filtering = 0;
    unsigned char auto_centring = 0;     // "centre" after each batch and load
    unsigned char equilateral = 1;       // every vertex a bead, else corners only
    unsigned char stop_at_target = 0;
    unsigned char search = 0;
    unsigned char refill_pending = 0;
    int32_t target = 0, target_new = 0;
    int32_t minimum_edges_seen = 2000000000, minimum_steps_seen = 2000000000;
    int32_t default_minimum_edges = 0, default_maximum_edges = 2000000000;
    std::string prestep_command, candidate_command, found_target_command, improvement_command;
    std::string wall_action;
    std::string tclasp_found_command, parsites_found_command;
    std::vector<int32_t> length_window;
    int32_t length_window_position = 0;
    int32_t fill_offset[3] = {0, 0, 0};
    int32_t display_min[3] = {-30, -30, -30};   // the site display box, world coordinates
    int32_t display_max[3] = {30, 30, 30};
    double occupied_colour[3] = {1.0, 0.8, 0.6};
    double empty_colour[3] = {0.6, 0.8, 1.0};
    int32_t curbs[6] = {};
    int32_t wall_position = 16008;
    RecomboSettings recombination;
    std::string last_knot_name;          // base name of the last `load NAME`, for `zlen`
    bool dimensions_set = false;         // 256 cubed on the first use of the command
};
extern BfacfSession bfacf;

// True, after reporting, when the engine cannot step: nothing loaded, or the
// pivot method on a link.
bool bfacf_guard_loaded();
// Takes the knot's sites again after obstacle edits: fills them, marks the
// drawing dirty, stops automatic recentring and clears the pending flag.
void bfacf_refill();
// z to every component (all) or to the component with that index; with
// recompute the probabilities are first derived from z.
void bfacf_set_fugacity(LatticeKnot* knot, bool recompute, bool all, int index);
void bfacf_apply_fugacity();
// The same for the component with that index only.
void bfacf_apply_fugacity_to(int index);
// The state's z and probabilities as they stand to every component.
void bfacf_apply_probabilities();
// Rebuilds the length-indexed table when the method is BFACFq.
void bfacf_refresh_q_table();
// Installs the step function of the current method (building its table or
// bond map); with restart it announces the method.
void bfacf_set_method(bool restart);
void bfacf_announce_method();
// Installs one method's step function without its set-up.
void bfacf_install_step(int32_t method);
// One batch of attempts: N of them, the step size for N <= 0.
void bfacf_step_batch(int N);
void bfacf_plot_select();
// The edge count into the length window; the display jitter of the shown beads.
void bfacf_length_window_add(int32_t edges);
void bfacf_jitter_shown();

// The searches (lattice_searches.cpp): the minimal step candidate test run
// before and after each batch while the search is on, the stick candidate
// test of `astep`, and the stop once a batch reached the target.
void bfacf_min_step_candidate();
void bfacf_min_stick_candidate();
void bfacf_stop_at_target();
void bfacf_set_target_commands(const char* found, const char* improvement);
// Reports and drops the engine knot when a lattice operation recorded a
// consistency fault (the arena keeps its knot): true when it did.
bool bfacf_drop_on_fault();
// Readouts of the engine knot, 0 without one.
double bfacf_entropy();
double bfacf_step_stick_ratio();
double bfacf_volume_ratio();

// The arena's knot as a new lattice knot, or none after reporting.
std::unique_ptr<LatticeKnot> bfacf_knot_from_arena();
// Replaces the arena by the knot's vertices (or corners).
void bfacf_show_in_arena(LatticeKnot* knot);
void bfacf_component_to_arena(LatticeKnot& knot, LatticeComponent& c);
// The engine knot's NEWS string, canonical (achiral as asked); false and
// empty when nothing is loaded.
bool bfacf_news_string(std::string& text, bool achiral);
// Builds the walk of a NEWS string in the arena and loads it into the engine.
void bfacf_load_news_string(const std::string& text);
// The engine knot is taut: no corner flip has a free site to go to. The
// script conditions "tight" and "taut".
bool bfacf_check();
void bfacf_canload();
// The sites of the display box that the show flags ask for, in drawing
// order (z outermost, then y, then x): world coordinates and whether the
// site is occupied (else empty). Nothing without a knot or when the box
// leaves the lattice.
void bfacf_visit_display_sites(void (*visit)(const int32_t world[3], bool occupied, void* data), void* data);

// bfacf and lattice; the if conditions tight and taut.
void register_bfacf_commands();
