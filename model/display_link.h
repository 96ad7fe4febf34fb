// What loading, saving and transforming the knot need of the drawing and the
// camera, which sit above the knot model. The display pass and the camera
// fill the slots when they register; an empty slot does nothing, or answers
// as its comment says.
#pragma once

#include <cstdint>

// Bits of the drawing-mode word (`mode`).
enum : uint32_t {
    kShowSmoothTubes = 0x1,
    kShowCylinders = 0x2,
    kShowJoinedCylinders = 0x4,
    kShowLines = 0x8,
    kShowBeads = 0x10,
    kShowPoints = 0x20,
    kShowForces = 0x40,
    kShowClusters = 0x80,
    kShowSolids = 0x100,
    kShowFrenetTubes = 0x200,
    kShowFourD = 0x800,
    kShowAnchors = 0x4000,
    kShowCylinderPreviews = 0x10000,
    kShowFilledProjection = 0x20000,
    kShowDirectionCones = 0x40000,
    kShowFieldLines = 0x80000,
    kShowWaveFronts = 0x100000,
    kShowOpenEnds = 0x200000,
    kShowDnaTriads = 0x400000,
    kShowMeshTubes = 0x800000,
    kShowVelocities = 0x3000000,
    kShowPreviewSlabs = 0x4000000,
    kShowInternalFilaments = 0x10000000,
    kShowDelaunay = 0x20000000,
    kShowShadow = 0x40000000,
};

struct DisplayLink {
    // The display pass's drawing-mode word; without it the knot is drawn as
    // smooth tubes and nothing changes the mode.
    uint32_t* drawing_mode = nullptr;
    void (*recolour_components)() = nullptr;   // each component from the hue spread
    // The twist of every tube measured through the display pass (set 1:
    // also store it, starting from START).
    void (*measure_tube_twists)(int set, double start) = nullptr;
    // The camera's matrices no longer match the knot's scale or rotation.
    void (*view_changed)() = nullptr;
    // The window position (pixels and depth) of a model point; 0 0 0 without it.
    void (*project_to_window)(const double* point, double* window) = nullptr;
    // The model point at a window position (pixels and depth); 0 0 0 without it.
    void (*window_to_world)(const double* window, double* point) = nullptr;
    // The same through the camera alone, without the knot's transform (the
    // space of texts fixed to the window); 0 0 0 without it.
    void (*window_to_world_unrotated)(const double* window, double* point) = nullptr;
};
extern DisplayLink display_link;

uint32_t drawing_mode();
// Lattice knots look wrong as smooth tubes: with the smooth-tube bit set,
// the whole mode becomes cylinders and beads (18).
void drawstyle_avoid_tubes();
void mark_view_changed();
// The conversions through the slots above; 0 0 0 while a slot is empty.
void model_to_window(const double* point, double* window);
void window_to_model(const double* window, double* point);
void window_to_camera(const double* window, double* point);   // without the knot's transform
