// Worms: chains of straight segments described as a turtle would describe
// them. Each segment has a length and three angles (theta, phi, tau) that
// turn the moving frame of the previous segment into its own; the first
// segment turns the world axes.
//
// Worms live in a list of their own beside the arena. Embedding writes a
// worm of n segments into the arena as one open component of n + 1 beads,
// so that everything that works on knots sees it; the list stays the
// description the components are rebuilt from, and every re-embedding
// (a new worm, `worm set`, mouse editing) rebuilds the whole arena from all
// worms, discarding whatever else it held.
//
// The turn of one segment is R = Rx(theta) Ry(phi) Rz(tau), so with the
// previous axes Pu, Pv, Pw and sa = sin theta, cb = cos phi and so on:
//   u = cb cc Pu + (sa sb cc + ca sc) Pv + (sa sc - ca sb cc) Pw
//   v = -cb sc Pu + (ca cc - sa sb sc) Pv + (ca sb sc + sa cc) Pw
//   w = sb Pu - cb sa Pv + cb ca Pw
// and the segment runs along w.
#pragma once

#include <cstdint>
#include <cstdio>
#include <list>
#include <vector>

#include "core/registry.h"
#include "core/util/vec3.h"

struct WormSegment {
    WormSegment* next = nullptr;   // the following segment of the same worm
    double start[3] = {0, 0, 0};   // its start bead, written by the last embedding
    double length = 0;
    // The frame after the last embedding (or the conversion from a
    // component); w is the direction of the segment.
    double u[3] = {0, 0, 0}, v[3] = {0, 0, 0}, w[3] = {0, 0, 0};
    double theta = 0, phi = 0, tau = 0;   // radians
    // Arena index of the start bead after the last embedding; -1 while the
    // segment has no bead. `worm set` and mouse editing find segments by it.
    int32_t id = -1;
};

struct Worm {
    double start[3] = {0, 0, 0};
    std::vector<WormSegment> segments;   // never resized once made: the next links point into it
    int32_t number = 0;                  // its place in the list, from 1, for messages
};

// A normal distribution of random worms: mean and spread (standard deviation).
struct WormDistribution {
    double mean;
    double spread;
};

struct WormState {
    std::list<Worm> worms;   // in creation order
    // Set whenever a worm is made, cleared when the list is emptied; WORM
    // sections are written only while it is set.
    bool present = false;
    // The distributions of random worms; neither reset nor saved.
    WormDistribution number{20, 0};   // segments
    WormDistribution edge{1.0, 0};    // length units
    WormDistribution theta{30, 0};    // degrees
    WormDistribution phi{30, 0};
    WormDistribution tau{30, 0};
};
extern WormState worm_state;

// The longest worm the program makes or reads.
constexpr int32_t kMaxWormSegments = 1000000;

// The frame that one segment's angles turn PREVIOUS into.
void worm_turn_frame(const Frame& previous, double theta, double phi, double tau, Frame& turned);

// Makes a worm of N segments starting at START, its lengths and angles drawn
// from the distributions, and appends it to the list. N below 1 draws the
// count too. With EMBED the arena is rebuilt from all worms and the view
// redrawn. Null, after reporting, for a count beyond kMaxWormSegments or one
// that cannot be had.
Worm* worm_new(const double* start, int embed, int32_t n);
// Writes one worm behind the arena's beads as a new open component; false
// after reporting when the arena has no room or a frame is not orthonormal
// (the worm then has no component and its segments no ids).
bool worm_embed(Worm& worm);
// Empties the arena and embeds every worm in list order.
void worms_embed_all();
void worms_free();
// `worm current`: every component of the knot becomes a worm with the same
// edges, and the arena is rebuilt from them (a closed component comes back
// open, its last bead on its first).
void worm_from_component();
// The angles of every segment from the segments' frames: exactly those for
// which the embedding reproduces the frames.
void worm_angles_from_frames(Worm& worm);
// The first segment, in list order and then segment order, whose id is ID.
WormSegment* worm_find_segment(int32_t id);

// Every worm as a row of small coordinate frames in the axis colours of
// the scene options, through the geometry sink's line slots.
void worms_draw();
void worm_draw(const Worm& worm);

// One WORM section per worm, while worms are present.
void write_worm_sections(FILE* stream);
// Reads one WORM section (the tag consumed) and appends the worm without
// embedding it; 1 on success, 0 to end the read.
int read_worm_section(FILE* stream);

void worm_command(COMMAND_ARGS);
