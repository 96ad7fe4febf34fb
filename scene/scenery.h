// Scenery objects: things placed in the view beside the knot (eobj objects,
// textured squares, drawn copies of component groups), each at a point or
// attached to the knot, kept in one program-wide list with the settings the
// `scenery` command changes.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "scene/eobj.h"

enum SceneryKind : int32_t { kSceneryQuad = 1, kSceneryEobj = 2, kSceneryGroup = 3 };

// SceneryObject::flags.
enum : uint32_t {
    kSceneryBillboard = 0x1,
    kSceneryBcomp = 0x2,
    kSceneryEcomp = 0x4,
    kSceneryBead = 0x8,
    kSceneryTxt = 0x10,
    kSceneryUnscaled = 0x20,
    kSceneryOrientation = 0x40,
    kSceneryYorientation = 0x80,
    kSceneryWalk = 0x100,
    kSceneryTesting = 0x200,
    kScenery4d = 0x400,
    kSceneryArclength = 0x800,
    kSceneryCmcomp = 0x1000,
    kSceneryFollows = 0x2000,
    kSceneryDynamic = 0x8000,
    kSceneryViewport = 0x10000,
};
constexpr uint32_t kSceneryAttachMask = 0x181e;
constexpr uint32_t kSceneryRotateMask = 0x3c1;

struct TexturedQuad {
    double corners[4][3] = {{-1, -1, 0}, {1, -1, 0}, {1, 1, 0}, {-1, 1, 0}};
    double texcoords[4][3] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
    double normal[3] = {0, 0, 1};
    unsigned texture = 0;
};

struct SceneryObject {
    SceneryObject() = default;
    SceneryObject(const SceneryObject&) = delete;
    SceneryObject& operator=(const SceneryObject&) = delete;
    // Deletion releases the data first; what is left goes at the end of the run.
    ~SceneryObject() { eobj_release_at_exit(eobj); }
    std::unique_ptr<TexturedQuad> quad;   // kind 1
    EobjObject* eobj = nullptr;           // kind 2, one reference held
    int32_t group_index = 0;              // kind 3: the group drawn; the group rolling moves
    uint32_t flags = 0;
    int32_t kind = 0;
    int32_t attach_index = 0;
    double attach_fraction = 0;
    int32_t id = 0;
    int32_t group_number = 0;   // selects objects for group deletion
    int32_t priority = 0;       // second depth-sort key
    uint8_t rolling = 0;
    double size = 1, target_size = 1;
    double grow_rate = 1, shrink_rate = 1;
    double spin_rate = 0, spin_phase = 0;
    double creation_time = 0, roll_time = 0;
    double position[3] = {0, 0, 0};
    double force[3] = {0, 0, 0};
    double spin_axis[3] = {0, 0, 1};
    double point4[4] = {0, 0, 0, 0};
    double window_point[3] = {0, 0, 0};
    double offset[3] = {0, 0, 0};
};

struct SceneryState {
    std::vector<std::unique_ptr<SceneryObject>> objects;   // list order
    int32_t id_counter = 0;
    bool shown = false;
    int32_t group = 0, priority = 0;
    int32_t saved_group = 0, saved_priority = 0;
    double saved_vertex_scale = 1.0, saved_object_scale = 1.0;
    uint32_t rotate_mode = 0;
    double offset[3] = {0, 0, 0};
    double object_scale = 1.0;
    double grow_rate = 1.0, shrink_rate = 1.0;
    double display_scale = 1.0;
    double alpha = 1.0;
    double eobj_colour[3] = {1, 1, 1};
    uint32_t read_flags = 0;   // eobj read flags: 4 back faces culled, 8 an obstacle
    bool movable = false;
    bool dynamics = false;
    bool rolling = false;
    bool avoidance = false;
    bool active_obstacle = false;
    bool sort = true;
    // The read cache: the last file read, its eobj (no reference of its
    // own: every deletion forgets it) and the read flags it was read with.
    std::string last_file;
    EobjObject* last_eobj = nullptr;
    uint32_t last_read_flags = 0;
    EobjObject* resident = nullptr;   // holds one reference
    double testing_matrix[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    // `scenery set zrot` ranges and `scenery set axis`.
    double spin_rate_range[2] = {0, 0}, spin_phase_range[2] = {0, 0};
    double spin_axis[3] = {0, 0, 1};
    // Snapshot settings (snapshots themselves are drawn by the scenery pass).
    int snapshot_size = 128, snapshot_reset_size = 128;
    double snapshot_radius = 0.9;
    bool snapshot_luxo = false;
    bool reset_hook_added = false;
    double last_draw_time = 0;
    ~SceneryState() { eobj_release_at_exit(resident); }
};
extern SceneryState scenery;

// What scenery needs of modules it cannot include; filled by the
// composition root. Empty slots answer as their comments say.
struct SceneryHooks {
    // The current 4-D to 3-D point projection; empty: w is dropped.
    void (*project_4d)(double* out, const double* point4) = nullptr;
    // The position of group G (component groups); empty: the origin.
    void (*group_position)(int group, double out[3]) = nullptr;
    // The knot's tube mesh in the exporter's text form; empty: "".
    std::string (*tube_text)() = nullptr;
    // The index of the group named NAME; empty (or negative): not found.
    int (*group_find)(const char* name) = nullptr;
    // The distance group G has rolled since run-clock time T0; empty: 0.
    double (*group_rotation_angle)(int group, double t0) = nullptr;
    // Draws group G where the current matrix puts it; empty: nothing.
    void (*group_apply_motion)(int group) = nullptr;
    // The S x S RGBA pixels of the back buffer, bottom row first; empty (or
    // an empty answer): the read failed.
    std::vector<uint8_t> (*read_back_buffer)(int size) = nullptr;
};
extern SceneryHooks scenery_hooks;

SceneryObject* new_scenery_object(int kind, uint32_t flags);
int parse_attach_mode(const char* word);
bool inside_scenery(const double point[3]);
// The object with that ID, or null.
SceneryObject* scenery_by_id(int id);
// Rasterises object ID's eobj into the lattice (eobj_rasterize_into_lattice).
bool find_scenery(int id, int mode, unsigned char* lattice, int n, const int offset[3]);
void scenery_delete_group(int group);
void scenery_follow_recentre(const double shift[3]);
void scenery_set_time(int index);
void scenery_draw_box(const double position[3], const double size[3], const double colour[3]);
void scenery_sort();
void scenery_delete(const char* name, int count);
void scenery_cull(double y0);
void scenery_detach(const char* name);
void scenery_shift(int n);
void scenery_reset();
// Forgets the read cache's eobj (deletions, `scenery alpha`).
void forget_last_eobj();
void project_4d_point(double out[3], const double point4[4]);

// Creating objects.
bool load_scenery(const char* operation, const char* name, const char* third, int third_value,
                  double r1, double r2, double r3, double r4, int word_count);
// `scenery knot` (RELATIVE false) and `scenery oknot` (true) with the second
// word, its value, the reals of words 3 to 6, the third word and the count.
bool scenery_add_group_object(const char* group_word, int group_value, double r1, double r2, double r3,
                              double r4, const char* third, bool relative, int word_count);
bool attach_scenery_at(const char* name, const double point[3]);
void scenery_add_eobj_text(const std::string& text, uint32_t read_flags);
void scenery_load_text_file(const char* path);
EobjObject* knot_tube_as_eobj(uint32_t read_flags);

// The command, its parts, and the relaxation step's calls.
void scenery_forces();
void scenery_bounce();
void save_scenery_eobj(const char* name, const char* title, int word_count);
void scenery_list();
void register_scenery_commands();

// Drawing (once per frame, inside the scene transform, while scenery is
// shown), snapshots of the knot and the crossing-number sphere.
struct SceneryDrawState {
    double billboard[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    bool texturing = false;    // 2-D texturing switched on in this pass
    int snapshot_counter = 0;  // the component of the next snapshot without arguments; never reset
    // The crossing-number sphere of `scenery map`.
    bool sphere_shown = false;
    bool sphere_dirty = true;
    unsigned sphere_list = 0;
    bool max_plane = false;    // crossing function: false projection crossings, true plane crossings
    int level = 4;
    int minimum_crossings = 0;
    double hue_start = 0, hue_step = 20;
    double radius = 10;
    double time_limit = 8;
    int triangle_total = 0, colour_changes = 0, progress = 0;
    double last_hue = -1, last_alpha = -1;
};
extern SceneryDrawState scenery_drawing;

// Whether the object's attachment resolves for the current knot; the
// resolved position goes to POSITION and the bead its frame is taken at to
// FRAME_BEAD.
bool scenery_attachment(const SceneryObject& o, double position[3], int* frame_bead);
// Size after DT seconds of growth or shrinking towards the target, never past it.
double scenery_next_size(const SceneryObject& o, double dt);
void draw_scenery();
void draw_scenery_sphere();
// The hue and alpha of a sphere triangle with N crossings above the minimum.
void sphere_colour_for(int n, double* hue, double* alpha);
void scenery_snapshot(const char* mode_word, int first, int second, int count);
// `scenery map WORD [V1 [V2]]` and `scenery acn ...`: WORD, the integer of
// V1, the reals of V1 and V2, and the command's word count.
void scenery_map_command(const char* word, int value, double r1, double r2, int nargs);
