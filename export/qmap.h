// The game-level map export: the knot's tube written as convex brushes, each
// given by its bounding planes, in the brush-based ".map" text format of the
// level editors, inside the world entity and followed by a player start and
// a light. Cylinders become prisms and beads dodecahedra (`bns`), or the
// segments become flat slabs (`slabs`), or pairs of strands are bridged by
// decks (`span`); a "414" option lists plain 2-D walls instead. `qmop` sets
// the texture names, the scale, the slab aspect and the up direction, and
// two drawing-mode letters preview the slabs in the view.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

constexpr int kQmapTextureRoom = 30;   // longest texture name

struct QmapSettings {
    std::string wall_texture;       // faces that point neither up nor down
    std::string ceiling_texture;    // faces that point down
    std::string floor_texture;      // faces that point up
    std::string cylinder_texture;   // every face of a `bns` cylinder brush
    std::string bead_texture;       // every face of a `bns` bead brush
    std::string unseen_texture;     // what the current texture starts as
    char current_texture[kQmapTextureRoom + 1] = {};   // written on every face line
    double up[3] = {0, 0, 1};       // the vertical of the level
    double scale = 10.0;            // map units per knot unit
    double slab_aspect = 0.125;     // a slab's half-thickness over its half-width
    bool initialised = false;       // the defaults are in place
    bool fixed_texture = false;     // faces keep the current texture (set by `bns`)
    bool preview = false;           // slab brushes draw instead of writing
    FILE* out = nullptr;            // the file of the export in progress
    int32_t brush_count = 0;        // brushes written; numbers the brush comments
    int32_t entity_count = 0;
};
extern QmapSettings qmap_settings;

// Every default of the settings, and the initialised flag; `reset` and
// `qmop reset` call it.
void qmap_default_textures();

// One face line: the plane through Q = P + d N, Q + 30 B and Q + 30 A (in
// map units, rounded), whose normal points along A x B, against it when
// FLIP is set. Unless the texture is fixed, N against the up vector picks
// the floor, ceiling or wall texture first.
void qmap_write_face(const double* p, const double* a, const double* b, const double* n, bool flip,
                     double d);

// Drawing-mode letter q: the four long sides of every segment's slab.
void qmap_preview_cylinders();
// Drawing-mode letter u: the preview material alone.
void qmap_preview_draw();

void register_qmap_commands();   // qmap, qmop; fills the display pass's preview slots
