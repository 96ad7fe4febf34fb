// Tangle records and the tangle stack: the small bead models of four-ended
// tangles that the tangle calculator builds knots and links from.
//
// A Tangle holds a singly linked list of TangleBead nodes, each knowing at
// most two neighbours, and four end slots naming the beads where its
// strands leave it: 0 north-west, 1 north-east, 2 south-east, 3 south-west.
// The slot order is the tangle's orientation, so rotations and mirrors
// permute the slots together with the coordinates. Tangles live on one
// program-wide stack, linked from the top down through `next`.
//
// All geometry lies in the plane z = 0 except the depths that make one
// strand pass under another; the lengths come from the working values,
// which the calculator copies from the `tg...` parameters at every step.
#pragma once

#include <cstdint>
#include <vector>

struct TangleBead {
    TangleBead* a = nullptr;      // the neighbours; links are symmetric
    TangleBead* b = nullptr;
    TangleBead* next = nullptr;   // the following bead of the owning tangle's list
    double position[3] = {0, 0, 0};
    uint32_t mark = 0;            // marking and copying
    uint32_t tangle_number = 0;   // 1-based index inside a template, else 0
};

enum TangleEnd { kNW = 0, kNE = 1, kSE = 2, kSW = 3 };

struct Tangle {
    TangleBead* ends[4] = {nullptr, nullptr, nullptr, nullptr};
    TangleBead* head = nullptr;   // every bead of the tangle, each once; new ones at the tail
    TangleBead* tail = nullptr;
    double box_max[3] = {0, 0, 0};
    double box_min[3] = {0, 0, 0};
    uint32_t prepared = 0;        // box and display scale are current
    double display_scale = 0;
    double placement_ratio = 0;
    uint32_t serial = 0;
    uint32_t free_ends = 4;       // 0 after the numerator closure
    Tangle* next = nullptr;       // the tangle below on the stack
};

struct TangleStack {
    Tangle* top = nullptr;
    Tangle* bottom = nullptr;
    int32_t count = 0;   // 0 exactly when top and bottom are null
};

// What the placement into a template leaves for the copy to the arena and
// the PostScript output: one record per holder of that template.
struct TanglePlacement {
    double radius = 0;
    double centre[3] = {0, 0, 0};
    double u[3] = {0, 0, 0};
    double v[3] = {0, 0, 0};
    double w[3] = {0, 0, 0};
    int32_t bead_count = 0;
};

enum TangleConvention { kTangleMath = 1, kTangleBiology = 2 };

struct TangleState {
    TangleStack stack;
    uint32_t serial_counter = 1;   // only grows
    // The working values, copied from tgspace, tgzlow, tg1offset, tgzhigh.
    double spacing = 0.6;
    double lowered = -0.6;
    double closure_offset = 2.0;
    double closure_height = 0.6;
    double depth_flip_offset = 0;   // set by the calculator before each depth flip
    uint32_t convention = kTangleMath;   // the panel's radio sets it too
    int padding = 0;
    std::vector<TanglePlacement> placements;
    double disc_radius = 0;         // the template disc of the last placement
    double disc_centre[3] = {0, 0, 0};
};
extern TangleState tangles;

// Copies the four `tg...` parameters into the working values.
void tcalc_load_params();

// ---- the stack and its records (tangle_stack.cpp)
Tangle* tangle_new();
int tangle_pop();
void tangle_stack_swap();
void tangle_stack_roll(char direction);   // '<' bottom to top, '>' top to bottom
void tangle_free_beads(Tangle* t);
TangleBead* tangle_add_bead(Tangle* t);
void tangle_link_beads(TangleBead* p, TangleBead* q);
TangleBead* bead_other_neighbour(const TangleBead* bead, const TangleBead* previous);
TangleBead* bead_strand_start(TangleBead* bead);
void tangle_translate(Tangle* t, double dx, double dy);
// Centres the tangle's x and y on its bounding box; box_min and box_max get
// the box relative to the old midpoint.
void tangle_center(Tangle* t, double box_min[3], double box_max[3]);
int tangle_mark_beads(Tangle* t);
int mark_beads_in_tangles(Tangle* first, int n);
TangleBead* tangle_first_marked_bead(Tangle* t);
TangleBead* tangle_first_unmarked_bead(Tangle* t);
TangleBead* find_first_marked_bead_in_tangles(Tangle* first, int n);
int tangle_bead_count(const Tangle* t);

// ---- constructions and operations (tangle_ops.cpp)
Tangle* tangle_new_elementary(int kind);
Tangle* tangle_new_from_symbol(char symbol, int kind);
Tangle* tangle_new_integer(int n);
Tangle* tangle_duplicate();
void tangle_add_horizontal_twist(Tangle* t);
void tangle_add_vertical_twist(char sign, Tangle* t);
void tangle_rotate_or_mirror(char op);
void tangle_reflect(Tangle* t);
void tangle_depth_flip(Tangle* t);
// The calculator's depth mirror 'Z': a depth flip with the lowered depth
// as offset, so that every z changes sign.
void tangle_depth_mirror(Tangle* t);
void tangle_sum(Tangle* right, Tangle* left);
void tangle_product(Tangle* right, Tangle* left);
void tangle_binary_op(char op, Tangle* top, Tangle* second);
void tangle_numerator_closure(Tangle* t);
void tangle_octahedron_arrangement();

// ---- template placement (tangle_placement.cpp)
struct TangleTemplate;
void put_tangles_in_template(TangleTemplate& tmpl);
// `reset`: the placement records go, and holder selection is over.
void tangle_reset_state();
