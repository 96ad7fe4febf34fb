// The camera: the base modelview that the look-at produces, the knot
// transform laid over it (translation `trx` `try` `trz`, the knot rotation,
// the scale `vscale` and a per-axis stretch), the projection, a cache of the
// OpenGL matrices, and the conversions between model points and window
// pixels (x from the left, y from the bottom, depth 0 to 1). The per-axis
// stretch is the scene's `nonprop` factors.
#pragma once

#include <cstdint>
#include <deque>

#include "model/view_rotation.h"

struct ControlPanelObject;

struct SavedView {
    double vscale = 0, sradius = 0, cradius = 0, bradius = 0;
    double translation[3] = {0, 0, 0};
    uint32_t show_flags = 0;
    double rotation[16] = {};
};

struct ViewState {
    double base_modelview[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    int projection_type = 2;     // 1 orthographic, 2 perspective
    uint32_t projection_choice = 2;   // the panel's projection radio: 1 orthographic, 2 perspective
    double saved_fov = -1, saved_near = -1, saved_far = -1;
    double last_near = 1, last_far = 28;
    double viewport_rotation = 0;   // degrees about the line of sight
    int orthographic = 0;
    double ortho_extent[3] = {0, 0, 0};
    uint32_t fov_coupling = 2;      // the panel's coupling radio: 1 uncoupled, 2 coupled
    double reference_fov = 60, reference_distance = 8;
    bool panel_controls_active = true;   // the fov and distance widgets take presses
    // The camera settings on the Surface panel, once built: the FOV and
    // Distance sliders and the coupling radio (active only in perspective).
    ControlPanelObject* panel_widgets[3] = {};
    int panel_generation = -1;   // the toolkit generation the widgets belong to
    bool keep_on_reset = false;     // `reset keepview`: every reset keeps the projection
    // 0 fresh; 1 rebuild the modelview from the camera and the knot
    // transform; 2 take OpenGL's current modelview as it is.
    int cache_state = 1;
    double cached_modelview[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    // The last frustum of a stereo eye: left, right, top, bottom, near, far.
    double stereo_frustum[6] = {0, 0, 0, 0, 0, 0};
    double cached_projection[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    int cached_viewport[4] = {0, 0, 1, 1};
    std::deque<SavedView> stack;
};
extern ViewState view_state;


void update_projection_cache();
// The modelview of the knot: the camera times the translation, the knot
// rotation and the scale (with its stretch), as the cache rebuilds it.
void knot_modelview(double* out);
void world_to_window(double* out, const double* p);
void window_to_world(double* out, const double* w);
void window_to_world_unrotated(double* out, const double* w);
// The window position of a model point (the conversion under its older name).
void project_to_window(const double* point, double* window);

void set_look_at();
// The camera at EYE looking at CENTRE with UP (refused when UP is parallel
// to the line of sight).
void camera_look_at(const double* eye, const double* centre, const double* up);
void set_perspective(bool store_reference, int count, const char* const* words,
                     const double* values);
void set_orthographic(int count, double a, double b, double c);
void reset_projection();
// The start-up and reset set-up: the default perspective and eye.
void camera_initial_setup();
void apply_fov_distance(bool notify);
void fov_slider_changed();
void distance_slider_changed();
// The camera settings on the Surface panel (page 0), built on the first call.
void camera_panel();

// lookat, perspective, orthographic, project, blink, fly, eye, view, vpproject, vpunproject
void register_view_commands();
