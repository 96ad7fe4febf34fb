// Whole-knot transforms of the live knot: centring, translation, scaling and
// fitting; rotation, reflection and alignment; swirl, skew and stretch.
//
// Every transform takes an undo checkpoint before it moves beads (except
// the plain moves that say otherwise), writes bead positions only (a
// rotation turns velocities too) and sets the `dirty` and `locdirty` flags.
#pragma once

#include "core/util/vec3.h"

struct TransformState {
    bool print_offset = false;        // one-shot: the next centring prints its offset
    char sense[3] = {'R', 'R', 'R'};  // rotation sense about x, y, z: R or L
    double angle_unit = 1;            // degrees per unit of a typed angle
    Vec3 frame_a = {1, 0, 0};         // the last principal-axis frame
    Vec3 frame_b = {0, 1, 0};
    Vec3 frame_c = {0, 0, 1};
    Vec3 saved_a = {1, 0, 0};  // the frame kept by `align save`
    Vec3 saved_b = {0, 1, 0};
    Vec3 saved_c = {0, 0, 1};
    bool frame_saved = false;
    Vec3 reflection_centre = {0, 0, 0};  // for the letters g and G of one `reflect`
    Vec3 swirl_axis = {0, 1, 0};

    // Services of the modules above the knot model, filled when they
    // register; an empty slot does nothing (or answers 0, false).
    void (*relax_steps)(int n) = nullptr;                    // the natural-size search
    void (*scenery_follow_recentre)(const double offset[3]) = nullptr;
    void (*scale_to_radius)(int flag, double size) = nullptr;     // `fitto radius`
    void (*project_to_sphere)(int flag, double radius) = nullptr; // `fitto sphere`
    // The projected position of crossing N of the current diagram (false:
    // none), and the linking numbers of the components (their sum, or a
    // negative value when they cannot be computed).
    bool (*crossing_info)(int mode, int n, double* x, double* y) = nullptr;
    int (*compute_linking_numbers)() = nullptr;
};
extern TransformState transform_state;

// Centring rules: "" box centre, "mass", "ends", "x", "y", "z", "xy", "yz",
// "zx" (and their reverses). max and min, when given, receive the box after
// the move.
void centre_knot(const char* how, Vec3 max = nullptr, Vec3 min = nullptr);
void centre_knot_default();
void translate_knot(double x, double y, double z);
void translate_to_lattice();
// Scales the beads of every component (comp -1) or of one about the origin,
// per coordinate, after an undo checkpoint.
void scale_components(int comp, double sx, double sy, double sz);
void fit_to(bool proportional, int axis1, int axis2, int axis3, double size);
// The bodies of `translate` (its general form), `scale`, `skew` and
// `stretch`, for callers that compose their arguments.
void translate_components(const char* word1, const char* word4, const char* word5, int int4,
                          int int5, int count, double r1, double r2, double r3, double r4);
void scale_knot(int int4, const char* word1, const char* word4, int count, double r1, double r2,
                double r3);
void scale_knot_default();
void skew_knot(const char* word, int count, double r1, double r2);
void stretch_knot(const char* word, int int1, bool numeric, int count, double v1, double v2,
                  double factor);
void fit_to_default(bool given, double size);

// Rotates component comp about the axis named by a character ('x', 'y',
// 'z', or '0', '1', '2', upper case too) through the centre chosen by
// centre (0 origin, 1 first bead, 2 centre of mass, 3 box midpoint), by
// degrees, with the rotation sense of that axis. False for another axis.
bool rotate_knot(int comp, char axis, int centre, double degrees);
bool rotate_knot_xyz(int comp, char axis, double degrees);
// The body of `about` (and of the view module's `rotate`).
void rotate_by_units(const char* axis_word, const char* angle_word, int comp, const char* comp_word,
                     int count, double angle);
void rotate_about_axis(const char* axis_word, int comp, const char* comp_word, int count,
                       double angle);
void rotation_senses(const char* axis_word, const char* sense_word, int count);
void reflect_knot(const char* letters, int comp, const char* comp_word, int count);

// Swirls every bead about the axis named by a character ('x', 'y', 'z',
// 'r' random, 'a' the last one again) by degrees per unit of height.
void swirl_about_axis(char axis, double degrees);

void register_transform_commands();
