// Groups of components: the knot frozen into a small animated object whose
// first half of components is one state and second half the other; the
// group morphs between them and spins, where scenery objects place it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct GroupComponent {
    int32_t first = 0, last = 0, closed = 0;
    uint32_t flags = 0;
    double cyl_radius = 0;
    double rgb[3] = {0, 0, 0};
};

struct GroupRecord {
    std::string name;
    int32_t states = 0;
    int32_t beads = 0;
    int32_t components = 0;
    int32_t components_per_state = 0;
    int32_t beads_per_state = 0;
    double state = 0;
    std::vector<double> saved;     // 3 per bead, both states
    std::vector<int32_t> bead_counts;
    std::vector<double> current;   // 3 per bead of one state
    std::vector<GroupComponent> attributes;
    double axis[3] = {0, 0, 0};
    double angle = 0;
    double rotation_frequency = 0, rotation_phase = 0, current_rotation = 0;
    double spin_axis[3] = {0, 0, 1};
    double zero_time = 0, last_drawing_time = 0;
    bool rolling = false;
    double radius = 0;
    double position[3] = {0, 0, 0};
    double drawn_position[3] = {0, 0, 0};
    double transform_start = 0, transform_duration = 0;
};

constexpr int kGroupTableSize = 10124;
// What group_find answers for a name that is not there: no valid index.
constexpr int kNoGroup = -1;

struct GroupState {
    std::vector<GroupRecord> table;   // empty until the first add, then kGroupTableSize records
    int count = 0;
    float line_width = 1.0f;
};
extern GroupState groups;

// `group add NAME N`; false after reporting why nothing was added.
bool group_add(const char* name, int states);
int group_find(const char* name);
void group_position(int i, double out[3]);
double group_rotation_angle(int i, double t0);
// The morphed shape at the group's state into its current positions.
void group_morph(GroupRecord& g);
void group_apply_motion(int i);
void register_group_commands();
