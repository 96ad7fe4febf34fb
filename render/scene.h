// The view window's frame: clearing, the model transform, the scene slot
// (normally the display pass), what lies over the knot, and the buffer
// swap; the one-time OpenGL set-up; clear colours and packed colours.
// Without graphics a frame is exactly one display pass.
#pragma once

#include <cstdint>

#include "render/colours.h"

// Pieces of the frame that other modules draw; each slot stays empty until
// its module sets it.
struct SceneHooks {
    bool (*side_by_side_stereo)() = nullptr;   // true: it drew the frame
    bool (*stereo_buffers)() = nullptr;        // quad-buffer stereo or anaglyph
    void (*refresh_dowker_text)() = nullptr;
    void (*draw_background_image)() = nullptr;
    bool (*own_transform)() = nullptr;            // the view sets its own transform
    void (*draw_extras)() = nullptr;              // 3-D extras, selection, scenery
    void (*draw_cluster)() = nullptr;             // the aggregation cluster, after the extras
    void (*draw_overlays)() = nullptr;            // information texts and overlays
    void (*after_frame)() = nullptr;              // accumulation buffer
    void (*frame_shown)() = nullptr;              // after the swap (or flush) of a frame
    void (*initial_camera)() = nullptr;           // the camera's default perspective and eye
    void (*before_frame)() = nullptr;             // first of every display pass (the biofeedback mapping)
};
extern SceneHooks scene_hooks;

struct SceneState {
    void (*scene_slot)() = nullptr;          // drawn inside the model transform
    void (*display_callback)() = nullptr;    // what `disp` calls
    int double_buffer = 1;
    unsigned clear_mask = 0;                 // colour | depth after the set-up
    int clear_once = 0;
    int clear_trail = 0;                     // `clrfun t`: the mouse clears once per drag
    bool clear_colour_known = false;         // the cache holds what OpenGL has
    PackedColour cached_clear_colour = 0;
    void* dowker_text_object = nullptr;
    void* dowker_text_buffer = nullptr;
    int screen_width_override = 0, screen_height_override = 0;
    double nonprop[3] = {1, 1, 1};           // per-axis scaling of the knot
    int clip_plane = 0;
    int local_dirty = 0;                     // copy of `locdirty` for scene objects
    int gl_error_count = 0;
    int radius_series_count = 22;            // copies drawn by display_radius_series
    SceneState();
};
extern SceneState scene;

void display_scene();
// The same frame with OVER drawn on top of it before the buffers are
// swapped (not in the stereo frames, which swap on their own).
void display_scene_then(void (*over)());
// Pieces of a frame that the stereo frames share: the clear (the clear-once
// flag, else the clear mask), the model transform, and the flush or swap
// that ends a frame.
void clear_frame();
void apply_model_transform();
// What a frame draws between its clear and its swap: inside the model
// transform the scene slot (the knot, or what `dfunc` chose), the
// silhouette and the extras; then the overlays in window pixels.
void draw_scene_layers();
void end_frame();
// Graphics are on and an OpenGL context is set up.
bool scene_gl_ready();
// Runs the display callback slot (`display_scene` unless `dfunc` chose
// another), as the relaxation runs do between steps.
void call_display_function();
// The radius series: the knot drawn again and again while `cyl-rad` runs
// geometrically from 0.06 to 3 times its value.
void display_radius_series();
void init_graphics();
void gl_check_error(const char* where);
void gl_clear_colour_packed(PackedColour colour);
void set_clear_colour_cached(PackedColour colour);
void gl_colour_packed(PackedColour colour);
int screen_width(int override_value);
int screen_height(int override_value);
void set_dowker_text_object(void* p);
void set_dowker_text_buffer(void* p);

void register_profile_command();   // profile
