// The Sorvane front end: the `tsolver` command over the rational-tangle
// solver. It holds the problem (substrate N(A/B), product N(Z/V), parental
// tangle f1/g1, filter target f2/g2), solves it in the program or, in
// legacy mode, through the constructor program YW-cons-Sorvane, and runs
// the solution script, whose `tsolver new`, `title`, `eqbox` and `annote`
// lines build the four quadrant knots (stored as ".ul", ".ur", ".ll" and
// ".lr") and the texts of the quadrant view (interaction mode 18).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/registry.h"

constexpr int kSorvaneX = 1;   // the active tool: crossing changes
constexpr int kSorvaneR = 2;   // the general solver

// The solution buttons: next and previous solution, raise and lower each
// parameter (the Sorvane-R page), and next and previous again (Sorvane-X).
constexpr int kSolutionButtons = 8;

struct SorvaneQuadrant {
    double centre[3] = {0, 0, 0};   // the template disc of the knot built there
    double radius = 0;
};

struct SorvaneProblem {
    int32_t A = 1, B = 1, Z = 3, V = 1, f1 = 0, g1 = 1, f2 = 2, g2 = 1;
    int32_t N = 0, i = 0, j = 0;   // the solution shown (from 0) and the parameters
    int32_t solution_count = 0, kind = 0;   // set by `tsolver new`
    char letter1 = 'i', letter2 = 'j';
    int32_t tool = kSorvaneX;
    bool filter_f2g2 = false, filter_duplicates = true, zero_option = true;
    bool legacy = true;                     // solve through the constructor program
    int32_t solvable = 1;
    int32_t solve_enabled = 1;              // the Solve button's enabled word
    std::vector<std::string> saved_script;  // of the last in-process solve
    // The layout of a solution display.
    int32_t title_row = -20, top_row = 20, bottom_row = 20, eqbox_count = 0, text_number = 0;
    SorvaneQuadrant quadrants[4];           // ul, ur, ll, lr
    int32_t get_hints = 0;
    // The solution buttons as the panel is to show them.
    bool buttons_shown[kSolutionButtons] = {};
    std::string button_labels[4] = {"incr ?", "decr ?", "incr ?", "decr ?"};
    // The sphere of `tsolver get` in Sorvane-X: chosen from the template
    // disc, or the radius setting when automatic choice is off.
    bool automatic_radius = true;
    double sphere_radius = 2.0;
    // The knot-distance files: the located path of the distance matrix, the
    // form of the bitfield file (4 compressed, 2 uncompressed) and its path.
    std::string distances_path;
    int32_t distances_form = 4;
    std::string bitfield_path;
    bool set_up = false;   // the set-up script has run
};
extern SorvaneProblem sorvane;

// Services of other modules, filled when they register; empty, the front
// end does without them as each comment says.
struct SorvaneHooks {
    // Makes the Sorvane-R and Sorvane-X pages (which run the set-up script
    // themselves) and answers whether they exist; empty or false, the front
    // end runs "Sorvane-init.yws" once itself.
    bool (*make_pages)() = nullptr;
    // The command history: a line, and the live knot. Empty: not saved.
    void (*save_history_command)(const std::string& line) = nullptr;
    void (*save_history_knot)() = nullptr;
    void (*refresh_sliders)() = nullptr;   // the panel's sliders follow the problem
    // The knot-distance tools' sub-options, each handed the whole `tsolver`
    // line; empty: reported as not available yet.
    CommandHandler distances = nullptr, rpdata = nullptr, rpath = nullptr, distance_graph = nullptr,
                   tzoo = nullptr;
    void (*name_mode)(int mode) = nullptr;   // `option cat` (1) and `option rat` (2)
    void (*memo)(int32_t A, int32_t B, int32_t Z, int32_t V) = nullptr;   // `action memo`
};
extern SorvaneHooks sorvane_hooks;

// Solves the current problem (the four-integer form, the panel's Solve and
// solution buttons).
void sorvane_solve();
// The solvable flag after A, B, Z or V changed: the solution buttons are
// hidden and N, i and j start again at 0.
void sorvane_problem_changed();
void sorvane_hide_solution_buttons();

// tsolver,sorvane,sorv
void register_tsolver_command();
