// Eobj objects: faceted 3-D objects made of a vertex table and a list of
// coloured entities (lit or unlit polygons, closed lines, line strips, point
// sets, textured quadrilaterals). They are read from the line-oriented eobj
// text format, made from the live knot, drawn, saved as faces, tested as
// obstacles and rasterised into the lattice engine's cubic lattice.
//
// The eobj text format, line by line, each line trimmed of blanks, tabs and
// line-end characters first:
//   1. the header: the object is named "thing N" (N a running number over
//      all reads), or, when the first line has four or more characters and
//      a blank, by the rest of that line after its first blank;
//   2. the vertex count: the first line that is neither empty nor begins
//      with "#" (the first line too);
//   3. exactly that many vertex lines "X Y Z";
//   4. records (c R G B, a ALPHA, b CULL, L WIDTH, P SIZE, S SCALE,
//      o X Y Z, r AX AY AZ) and entities (a letter, one separator, then
//      blank-separated vertex numbers: f, F, g, l, s, p, and i / I with a
//      PAM texture name first), "#" lines skipped.
#pragma once

#include <cstdint>
#include <cstdio>
#include <istream>
#include <string>
#include <vector>

// Object flags.
constexpr uint32_t kEobjOutline = 1;       // faces are read as closed lines
constexpr uint32_t kEobjRecoloured = 2;    // file alpha, or recoloured since
constexpr uint32_t kEobjCullBack = 4;      // back faces culled when drawn
constexpr uint32_t kEobjActive = 8;        // an obstacle for relaxing beads

// Entity kinds (the OpenGL primitives they are drawn as).
constexpr int kEobjPoints = 0;
constexpr int kEobjLineLoop = 2;
constexpr int kEobjLineStrip = 3;
constexpr int kEobjPolygon = 9;

// Entity flags.
constexpr uint32_t kEntityLit = 1;
constexpr uint32_t kEntityFancy = 2;        // per-vertex normals
constexpr uint32_t kEntityCull = 4;
constexpr uint32_t kEntityTranslucent = 8;  // keeps its file alpha under eobj_set_value
constexpr uint32_t kEntitySharedTexture = 0x40;

struct EobjEntity {
    int kind = kEobjPolygon;
    double rgb[3] = {1, 1, 1};
    double alpha = 1;
    uint32_t eflags = 0;
    double P = 1;   // point size factor
    double L = 1;   // line width factor
    std::vector<int> indices;   // vertex numbers, 0-based
    double normal[3] = {0, 0, 0};
    double plane[4] = {0, 0, 0, 0};
    std::vector<int> normals;   // fancy faces: the vertices whose coordinates are the normals
    unsigned texture = 0;       // OpenGL texture name, 0: none
    int n() const { return static_cast<int>(indices.size()); }
};

struct EobjObject {
    EobjObject* next = nullptr;        // objects chained to this one
    std::vector<EobjEntity> entities;  // in file order
    std::vector<double> vertices;      // nverts x 3
    int nverts = 0;
    uint32_t flags = 0;
    int refs = 0;   // new objects start at 0; each user adds one
    double bbox_min[3] = {0, 0, 0};
    double bbox_max[3] = {0, 0, 0};
    bool has_name = false;
    std::string name;
    const double* vertex(int i) const { return &vertices[3 * static_cast<size_t>(i)]; }
};
using eOBJptr = EobjObject*;

// The reader's and drawer's program-wide state.
struct EobjState {
    int thing_counter = 0;            // the running number of "thing N" names
    double vertex_scale = 1.0;        // `scenery vscale`
    bool old_fancy_normals = false;   // `scenery ofn`: fancy pairs give normal first
    std::string last_texture_file;    // of the last textured entity
    uint32_t last_texture_hash = 0;
    unsigned last_texture = 0;
    bool last_texture_known = false;
    // The PAM reader of the image readers (RGBA pixels, bottom row first;
    // empty after reporting), which sit beside the scene objects; filled by
    // the composition root. Empty: textured entities cannot be read.
    std::vector<uint8_t> (*load_pam)(const char* name, int* width, int* height, bool grey_alpha) = nullptr;
};
extern EobjState eobj_state;

// The longest texture file name an entity may give.
constexpr size_t kEobjTextureNameMax = 221;

// Reads one object from the stream, starting from FLAGS; ALPHA is only a
// switch for translucent entities. Null after reporting.
eOBJptr eobj_read(std::istream& in, uint32_t flags, double alpha);
// Parses one entity line (its letter first) into the object; false after
// reporting, with the line number LINE in the messages.
bool eobj_parse_entity(EobjObject* object, const std::string& line, int line_number,
                       EobjEntity entity);
void eobj_compute_planes(EobjObject* object);
// Mode 1: a face per component; 2: faces between components paired in
// order; 4: a line per component; other modes: vertices only.
eOBJptr eobj_from_knot(int mode, uint32_t flags);
// Mode 0: the vertex lines; otherwise the b line and the faces, each vertex
// number plus OFFSET.
void eobj_save_faces(FILE* file, const EobjObject* object, int mode, int offset);
bool eobj_contains_point(const EobjObject* object, const double point[3]);
void eobj_set_value(EobjObject* object, double alpha);
void eobj_set_colour_range(EobjObject* object, const double rgb[3], int low, int high);
void free_entities(EobjObject* object);
// Drops one reference; the object and those chained to it go when none is left.
void eobj_delete(EobjObject* object);
// The same at the end of the run: the memory only, no OpenGL and no reports.
void eobj_release_at_exit(EobjObject* object);
void eobj_draw_list(const EobjObject* object);
// A lit, axis-aligned box of the given edge lengths centred at POSITION.
void draw_box(const double position[3], const double size[3], const double colour[3]);
// Writes VALUE into the cells of the N x N x N lattice (x fastest) that lie
// inside the convex object shifted by OFFSET; false after reporting.
bool eobj_rasterize_into_lattice(const EobjObject* object, int value, unsigned char* lattice, int n,
                                 const int offset[3]);
