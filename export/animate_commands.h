// Key frames and animation: the view (rotation, translation, scale) and the
// tube radius remembered in key frames and tweened from one to another,
// named parameters swept over a number of steps or seconds, frame after
// frame inside one command. The registrar also holds small commands of the
// knot drawing: `twfix`, `draw`, and the DXF polygon exports `pfdxf` and
// `pgdxf`, which write the tube quads through the DXF draw functions of the
// geometry sink.
#pragma once

#include <string>
#include <vector>

#include "core/registry.h"

struct KeyFrame {
    double first_axis[3] = {};    // entries 0, 4, 8 of the view rotation
    double second_axis[3] = {};   // entries 1, 5, 9
    double translation[3] = {};   // trx, try, trz
    double scale = 0;             // vscale
    double tube_radius = 0;       // cyl-rad
    bool set = false;
};

constexpr int kKeyFrameSlots = 108;

struct AnimationState {
    std::vector<KeyFrame> key_frames;   // empty until the first `animate keyframe`
    double tmax = 60.0;                 // longest parameter animation, seconds
    bool real_time = true;              // tween frames follow the run clock
    double tincr = 0.0;                 // tween time step while real time is off
    std::string frame_command;          // run after every tween frame; empty: none
    bool has_frame_command = false;
};
extern AnimationState animation;

void keyframe_set(int n);
void keyframe_tween(int i, int j, double seconds);
void animate_body(char (*words)[kWordSize], const int* ivals, const double* rvals,
                  const unsigned char* kinds, int nargs);
// The DXF 3DFACE and POLYLINE exports of the tube quads (FILE, an option
// word that may ask for a broken surface, the argument count).
void dxf_face_export(const char* file, const char* option, int nargs);
void dxf_polyline_export(const char* file, const char* option, int nargs);

void register_animate_commands();   // twfix draw pfdxf pgdxf animate Fun
void register_gentrace_command();   // gentrace
