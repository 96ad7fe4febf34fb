// The arena: the live knot that every command edits, relaxes, measures,
// draws and saves.
//
// Beads live in parallel arrays (one per quantity) sized bead_capacity + 5;
// components occupy consecutive bead ranges in component order, and within
// every component the prev/next links are cyclic, open components included:
// only ComponentRecord::closed says whether the closing cylinder exists.
// The arena grows and never shrinks; every growth through allocate_beads or
// allocate_components first stores the current knot as ".alloc" in the knot
// memory and leaves the arena empty.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

struct ComponentRecord {
    int32_t first = 0;          // index of the first bead
    int32_t last = 0;           // index of the last bead
    int32_t closed = 0;         // non-zero: a closed loop
    uint32_t flags = 0;         // bit 0 selected, bit 1 hidden
    char draw_mode[8] = {};     // up to 7 draw-mode letters; empty: the global mode
    double u_repeat = 0;        // texture repeats around the tube
    double v_repeat = 0;        // texture repeats along the tube
    double twist = 0;
    double cyl_radius = 0.9;
    double rgb[3] = {0, 0, 0};
    int32_t ncur = 3;           // curve subdivisions per bead of the smooth tube
    int32_t nseg = 12;          // segments around the tube
    char xsect_name[9] = {};    // cross-section name; empty: round
    char name[23] = {};         // component name; empty: unnamed
    // What the texts kept beside the record are filed under (component_texts.h);
    // 0 until the component is given one.
    uint32_t identity = 0;
};

constexpr uint32_t kComponentSelected = 1;
constexpr uint32_t kComponentHidden = 2;

// Start-up sizes of the arena.
constexpr int kStartBeads = 20000;
constexpr int kStartComponents = 1022;

// What knot_changed tells the modules that keep state derived from the
// knot; each slot is set by its owner and empty until then. Called in the
// order of the fields.
struct KnotChangeHooks {
    void (*clear_spin_plane)() = nullptr;        // 4-D spin plane no longer positioned
    void (*clear_anchors)() = nullptr;           // relaxation anchors taken anew
    void (*refresh_proximity_map)() = nullptr;   // only while its window is open
    void (*delete_marked_texts)() = nullptr;     // text objects marked for removal
    void (*clear_refused_moves)() = nullptr;     // moves refused by the last step
};

struct Arena {
    double (*bead_pos)[3] = nullptr;
    double (*bead_vel)[3] = nullptr;
    double (*bead_force)[3] = nullptr;
    // Previous positions for relaxation; compaction, splitting, refinement
    // and the crossing counts also use it as scratch, so it only means
    // something right after relaxation stored the positions.
    double (*bead_prev_pos)[3] = nullptr;
    double* bead_rmass = nullptr;   // reciprocal masses
    int32_t* bead_prev = nullptr;
    int32_t* bead_next = nullptr;

    int32_t bead_count = 0;
    int32_t component_count = 0;
    int32_t bead_capacity = 0;       // N of the last bead growth
    int32_t component_capacity = 0;  // n + 2 of the last component growth
    ComponentRecord* components = nullptr;   // component_capacity + 2 records
    // What the arrays really hold: at least bead_capacity + 5 entries and
    // component_capacity + 2 records. arena_reserve leaves room to spare, so
    // that growth by many small steps does not recopy every array each time.
    int64_t bead_room = 0;
    int64_t component_room = 0;

    // Glue clusters: exists only once glue clusters are used.
    signed char* cluster_of = nullptr;
    int32_t cluster_count = 0;

    // Set by a growth that stored the knot as ".alloc"; `allocate` recalls it.
    bool alloc_pending = false;
    int bead_allocations = 0;        // growths so far; the first one is quiet
    int component_allocations = 0;

    std::optional<std::string> knot_name;   // absent until first set
    int32_t fraction_numerator = 0;         // the knot's tangle fraction; 0/0: none
    int32_t fraction_denominator = 0;
    int32_t pending_iteration = 0;          // from a file's Iter section

    // Per-component settings switches: radius, curve/segment counts.
    bool per_component_radius = false;
    bool per_component_resolution = false;

    KnotChangeHooks change_hooks;

    // The bead range cursor of bead_range_begin / bead_range_next.
    struct RangeCursor {
        bool on = false;
        int current = 0;
        int step = 1;
        int end = 0;
    } range;
};
extern Arena arena;


// The bead the mouse drags, -1 for none: the mouse sets it, the forces pull
// it, and edits that renumber beads keep it on the same bead.
extern int dragged_bead;

void allocate_beads(int32_t n, int argument_count);
void allocate_components(int32_t n, int argument_count);
// Grows the arena to hold at least the given counts without losing the knot
// it holds; nothing changes when it fits already. False after reporting when
// memory cannot be had, with the arena as it was.
bool arena_reserve(int32_t beads, int32_t components);
// "%.0f kilobytes" ... "%.0f megabytes": the size text of the growth reports.
std::string byte_size_text(double bytes);

void relink_all_components();
void relink_component(int c);
// Reverses the order of component c's beads in place (its links stay).
void reverse_component_beads(int c);
void knot_changed();
// Components from index FROM on lose their selected bit, and so do the
// record slots past the last component: a knot the user has not seen yet
// arrives with nothing selected.
void unselect_components_from(int from);
// The settings that belong to a component itself and go wherever it goes
// (flags, drawing values, twist, texture repeats, cross-section and
// component names, the identity its texts are filed under): TO takes
// FROM's, and keeps its own bead range, closed flag and colour, which the
// callers set.
void copy_component_settings(ComponentRecord& to, const ComponentRecord& from);
// Records from index FROM on, and the slots past the last component, get
// the settings of a fresh component: the components a file brings start
// from the defaults, not from what the knot before left in their slots.
void reset_component_records_from(int from);
// Slots FROM .. TO - 1 hold no component any more: they lose what marked or
// named the one that was there and the identity of its texts, so that a
// component made there later does not inherit them.
void forget_component_marks(int from, int to);
// Empties the arena for a knot made anew, as deleting all does: no bead, no
// component and no knot name, and the records of the components that were
// there lose what marked or named them and the identity of their texts, so
// that the new knot's components do not inherit them.
void clear_arena_for_new_knot();
void zero_velocities_and_forces();
bool all_components_closed();
bool is_open_end_bead(int bead);
int component_word_index(const char* word, int number);
// The last bead of component c that starts a cylinder (first - 1 when it
// has none).
int last_cylinder_bead(int c);
// Whether the cylinder that bead j starts begins where the one of bead i
// ends, or the other way round.
bool cylinders_meet_end_to_start(int i, int j);
// The same for the cylinders of beads i and j of components ci and cj, true
// only within one component: there a repeated bead between the two (an edge
// of no length) leaves no gap, and the pair measures take them as
// neighbours, as if they shared the bead.
bool cylinders_touch(int i, int ci, int j, int cj);

void for_each_cylinder(void (*fn)(int bead, int component));
void for_each_cylinder_ex(void (*fn)(int bead, int component, int next, int next_component));
// The pair walks have safe points between their rows: false when the work
// was interrupted and the walk stopped part way.
bool for_each_cylinder_pair(void (*fn)(int i, int ci, int j, int cj));
bool for_each_intercomponent_cylinder_pair(void (*fn)(int i, int ci, int j, int cj));
bool for_each_cylinder_pair_with_last(void (*fn)(int i, int ci, int j, int cj));
void for_each_close_cylinder_pair(void (*fn)(int i, int ci, int j, int cj));
// Whether the bounding boxes of components c1 and c2 overlap within 1e-5:
// the pairs of for_each_close_cylinder_pair.
bool components_close(int c1, int c2);

bool bead_range_begin(int component, int from, int to);
bool bead_range_next(double* point);
