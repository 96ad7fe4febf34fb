// The Sorvane panel's pages: Sorvane-R (the general solver), Sorvane-X
// (crossing changes and knot distances), Sorvane-Dyna (relaxing with
// sphere masses) and the examples page; Load Zoo and the zoo paging; the
// zoo view's Sorvane cells (the fraction lists and the fraction tables).
//
// Each page is built once per panel generation, and only while the control
// panel exists; the widgets then act on the Sorvane problem (tangles/sorvane.h)
// and the fraction zoo (tangles/sorvane_zoo.h).
#pragma once

#include <cstdint>
#include <string>

struct ControlPanelObject;

constexpr int kSorvaneExamples = 63;

struct SorvanePagesState {
    int r_generation = -1, x_generation = -1, dyna_generation = -1, examples_generation = -1;
    // The widgets the callbacks show and hide.
    ControlPanelObject* solution_buttons[8] = {};   // Sorvane-R 0 ... 5, Sorvane-X 6 and 7
    ControlPanelObject* solve_buttons[2] = {};      // "Solve" and "Find solutions"
    ControlPanelObject* memo_buttons[6] = {};
    ControlPanelObject* prev = nullptr;
    ControlPanelObject* next = nullptr;
    ControlPanelObject* f2_widgets[3] = {};         // the f2/g2 Load Zoo and sliders
    ControlPanelObject* radius_slider = nullptr;
    ControlPanelObject* examples[kSorvaneExamples] = {};
    // The words of the check boxes and radios (bit i: item i).
    uint32_t filter_bits = 0, mass_bits = 0, duplicates_bits = 1;
    uint32_t zoo_mode_bits = 1, name_mode_bits = 1, graph_mode_bits = 1, auto_set_bits = 1;
    // Sorvane-Dyna: the three relax toggles and the two parameter sets.
    int32_t relax_inside = 0, relax_outside = 0, relax_all = 0;
    double inside_hooke = 2.0, inside_charge = 1.5;
    double all_hooke = 1.0, all_charge = 15.0;
    // The examples page.
    uint32_t switch_on_load = 1;   // "switch to Sorvane-X upon load"
    int32_t buttons_per_row = 5;
    int32_t example_buttons = 0;
};
extern SorvanePagesState sorvane_pages;

// Page builders: each builds its page once (only while the control panel
// exists). Sorvane-R runs "Sorvane-init.yws" and reads both fraction lists
// first; Sorvane-X creates the fraction tables first.
void sorvane_r_panel();
void sorvane_x_panel();
void sorvane_dyna_panel();
void sorvane_examples_panel();

// The relax actions: 0 inside the sphere, 1 outside, 2 stop and masses
// off (the control panel runs it whenever it shows a Sorvane page), 3 all.
void sorvane_relax(int32_t k);
// The widgets follow the problem: the solution, memo and prev/next
// buttons' visibility and labels, the Solve enable, the switch words.
void sorvane_pages_sync();

// Load Zoo for target K (0 A/B, 1 Z/V, 2 f1/g1, 3 f2/g2, 4 distance 1).
void sorvane_load_zoo(int32_t k);
// "zoo up" (0) and "zoo down" (1).
void sorvane_zoo_page(int32_t index);
// The distance-1 table's previous (-1) or next (+1) entry.
void sorvane_distance_step(int32_t step);
// A zoo-view cell of the Sorvane zoo (cell N from 1): PICK 0 builds its
// knot, 1 sets the target from it. The cell's text goes to the zoo view's
// label.
void sorvane_zoo_show_page(int32_t n, int pick);
// The text of an example button's knot file, "rpath011.k" and the like.
std::string sorvane_example_file(int k);
// The control panel's place of example button K (lower-left corner, width).
void sorvane_example_place(int k, double* x, double* y, double* width);

// Fills the Sorvane hooks that the pages serve.
void register_sorvane_pages();
