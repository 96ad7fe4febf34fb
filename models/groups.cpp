/*
 * Copies the arena's knot into a table of groups, each holding two shapes with matching bead
 * counts, and draws a group as coloured line loops blended between them. group_command adds a
 * group, changes them all, or finds one by name and passes its remaining words to group_options.
 * Those settings stay in the record, where group_apply_motion reads them at each drawing. Scenery
 * reaches the same records by table index, through hooks.
 */
#include "models/groups.h"

#include <GL/gl.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "core/clock.h"
#include "core/interpreter.h"
#include "core/messages.h"
#include "core/registry.h"
#include "core/values.h"
#include "model/arena.h"
#include "scene/scenery.h"

GroupState groups;

namespace {

// The first add sizes the whole table, so an index in range may still be an unused slot; an empty
// name marks one, and gives null like an index out of range.
GroupRecord* named(int i) {
    if (groups.table.empty() || i < 0 || i >= static_cast<int>(groups.table.size())) return nullptr;
    GroupRecord& g = groups.table[i];
    return g.name.empty() ? nullptr : &g;
}

}  // namespace

bool group_add(const char* name, int states) {
    if (groups.table.empty()) groups.table.resize(kGroupTableSize);
    if (groups.count >= kGroupTableSize) {
        complain("!too many groups");
        return false;
    }
    const int beads = arena.bead_count, components = arena.component_count;
    if (beads < 3) {
        complain("!nothing to add");
        return false;
    }
    // Must come before the remainder below, which would divide by zero for 0 states.
    if (states < 1) {
        complain("!must have at least one state");
        return false;
    }
    if (components % states != 0) {
        complainf_int2("!number of components (%d) must be multiple of number of states (%d)", components,
                       states);
        return false;
    }
    if (states != 2) {
        complain("!can only handle 2 states for now!");
        return false;
    }
    // Built aside and moved into the table last, so a refused add leaves the existing groups and
    // the count as they were.
    GroupRecord g;
    const int half = components / 2;
    for (int c = 0; c < components; c++) {
        const ComponentRecord& r = arena.components[c];
        g.bead_counts.push_back(r.last - r.first + 1);
        GroupComponent a;
        a.first = r.first;
        a.last = r.last;
        a.closed = r.closed;
        a.flags = r.flags;
        a.cyl_radius = r.cyl_radius;
        std::copy(r.rgb, r.rgb + 3, a.rgb);
        g.attributes.push_back(a);
    }
    // Component k pairs with k + half: with 4 components, 0 goes with 2 and 1 with 3. Equal counts
    // in each pair let group_morph blend bead by bead at one fixed offset.
    for (int k = 0; k < half; k++)
        if (g.bead_counts[k] != g.bead_counts[k + half]) {
            complainf_int2("!number of beads (%d) is not equal to (%d)", g.bead_counts[k],
                           g.bead_counts[k + half]);
            return false;
        }
    g.states = 2;
    g.name = name;
    g.beads = beads;
    g.components = components;
    g.components_per_state = half;
    g.beads_per_state = beads / 2;
    g.saved.resize(3 * static_cast<size_t>(beads));
    for (int b = 0; b < beads; b++) std::copy(arena.bead_pos[b], arena.bead_pos[b] + 3, &g.saved[3 * b]);
    g.current.assign(3 * static_cast<size_t>(g.beads_per_state), 0.0);
    const double now = elapsed_time();
    g.zero_time = g.last_drawing_time = now;
    // Far enough ahead that group_apply_motion leaves the state alone until a transform option
    // sets a nearer start.
    g.transform_start = now + 9999999.9;
    for (int b = 0; b < g.beads_per_state; b++) {
        const double* p = &g.saved[3 * b];
        g.radius = std::max(g.radius, std::sqrt(p[0] * p[0] + p[1] * p[1] + p[2] * p[2]));
    }
    groups.table[groups.count] = std::move(g);
    execute_line(std::string("delete all"));
    groups.count++;
    return true;
}

int group_find(const char* name) {
    for (int i = 0; i < groups.count && i < static_cast<int>(groups.table.size()); i++)
        if (groups.table[i].name == name) return i;
    return kNoGroup;
}

// Gives the position used at the last drawing, not one set since; without a group at i, out keeps
// its old contents.
void group_position(int i, double out[3]) {
    if (const GroupRecord* g = named(i)) std::copy(g->drawn_position, g->drawn_position + 3, out);
}

double group_rotation_angle(int i, double t0) {
    const GroupRecord* g = named(i);
    if (!g) return 0;
    // Degrees turned since t0, as arc length at the group's radius: frequency 90, 2 time units and
    // radius 3 give 180 / 360 * 2 * pi * 3, about 9.42.
    return (elapsed_time() - t0) * g->rotation_frequency / 360.0 * 2 * M_PI * g->radius;
}

void group_morph(GroupRecord& g) {
    const double s = g.state;
    const size_t n = 3 * static_cast<size_t>(g.beads_per_state);
    // The second state lies n numbers after the first. At state 0.25, a coordinate going from 0 to
    // 4 becomes 0.75 * 0 + 0.25 * 4 = 1. A state outside 0 to 1 is not clamped and extrapolates.
    for (size_t k = 0; k < n && k + n < g.saved.size(); k++) g.current[k] = (1 - s) * g.saved[k] + s * g.saved[k + n];
}

void group_apply_motion(int i) {
    GroupRecord* gp = named(i);
    if (!gp) return;
    GroupRecord& g = *gp;
    group_morph(g);
    glPushAttrib(GL_ENABLE_BIT | GL_LINE_BIT | GL_CURRENT_BIT);
    glDisable(GL_LIGHTING);
    glPushMatrix();
    // OpenGL applies the latest call to the vertices first: the shape spins about spin_axis, moves
    // to position, then turns by angle about axis, which swings the position round too.
    glRotated(g.angle, g.axis[0], g.axis[1], g.axis[2]);
    const double now = elapsed_time();
    // Past the start the clock sets the state at each drawing, replacing one set by command, and
    // holds it at 1 in the end. With duration 4, one time unit after the start gives 0.25.
    if (now > g.transform_start)
        g.state = g.transform_duration > 0 ? std::min(1.0, (now - g.transform_start) / g.transform_duration) : 1.0;
    // Frequency is degrees per time unit, but phase is added once per drawing however much time
    // has passed: 0.5 units at frequency 90 with phase 1 add 46 degrees.
    g.current_rotation += (now - g.last_drawing_time) * g.rotation_frequency + g.rotation_phase;
    g.last_drawing_time = now;
    glLineWidth(groups.line_width);
    std::copy(g.position, g.position + 3, g.drawn_position);
    glTranslated(g.position[0], g.position[1], g.position[2]);
    glRotated(g.current_rotation, g.spin_axis[0], g.spin_axis[1], g.spin_axis[2]);
    for (int c = 0; c < g.components_per_state; c++) {
        const GroupComponent& a = g.attributes[c];
        glColor3dv(a.rgb);
        glBegin(GL_LINE_LOOP);
        for (int b = a.first; b <= a.last && b < g.beads_per_state; b++) glVertex3dv(&g.current[3 * b]);
        glEnd();
    }
    glPopMatrix();
    glPopAttrib();
}

namespace {

// rvals runs one behind words, so rvals[w] is the value following words[w]. In `group NAME angle
// 30 axis 0 0 1`, angle is word 2 and rvals[2] is 30; taking it moves w to 3, and the loop's step
// lands on axis. A branch must advance w by the number of values it takes.
void group_options(GroupRecord& g, int index, char (*words)[kWordSize], const double* rvals, int nargs) {
    for (int w = 2; w <= nargs; w++) {
        const char* o = words[w];
        auto vec = [&](double* out) {
            for (int k = 0; k < 3; k++) out[k] = rvals[w + k];
            w += 3;
        };
        if (abbrev_match(o, "axis")) {
            vec(g.axis);
        } else if (abbrev_match(o, "raxis")) {
            vec(g.spin_axis);
        } else if (abbrev_match(o, "position")) {
            vec(g.position);
        } else if (abbrev_match(o, "angle")) {
            g.angle = rvals[w++];
        } else if (abbrev_match(o, "rotation")) {
            double v[3];
            vec(v);
            g.rotation_frequency = v[0];
            g.rotation_phase = v[1];
            g.current_rotation = v[2];
        } else if (abbrev_match(o, "transform")) {
            g.transform_start = elapsed_time() + rvals[w];
            g.transform_duration = rvals[w + 1];
            w += 2;
        } else if (abbrev_match(o, "state")) {
            g.state = rvals[w++];
        } else if (abbrev_match(o, "rolling")) {
            if (rvals[w++] != 0) complain("!rolling is not working!");
        } else if (abbrev_match(o, "info")) {
            message_printf("Group %s (%d) in state %f (%d states)\n", g.name.c_str(), index, g.state, g.states);
            message_printf("axis %f %f %f\n", g.axis[0], g.axis[1], g.axis[2]);
            message_printf("rotation freq %f phase %f current %f\n", g.rotation_frequency, g.rotation_phase,
                           g.current_rotation);
        } else {
            complain_printf("!unknown option `%s'", o);
        }
    }
}

void group_command(COMMAND_ARGS) {
    if (nargs < 1) return;
    const char* w = words[1];
    auto is = [w](const char* keyword) { return abbrev_match(w, keyword); };
    const int used = std::min(groups.count, static_cast<int>(groups.table.size()));
    // Keywords are tried before group names, so a name that matches a keyword runs that keyword
    // here.
    if (is("add")) {
        group_add(words[2], ivals[2]);
    } else if (is("list")) {
        for (int i = 0; i < used; i++) {
            const GroupRecord& g = groups.table[i];
            message_printf("#%d: %s ns %d nb %d nc %d ra %f\n", i, g.name.c_str(), g.states, g.beads, g.components,
                           g.radius);
        }
    } else if (is("reset")) {
        for (int i = 0; i < used; i++) {
            GroupRecord& g = groups.table[i];
            g.state = 0;
            g.rolling = false;
            g.angle = g.rotation_frequency = g.rotation_phase = g.current_rotation = 0;
            std::fill(g.position, g.position + 3, 0.0);
            g.spin_axis[0] = g.spin_axis[1] = 0;
            g.spin_axis[2] = 1;
        }
        groups.line_width = 1.0f;
        message_out("groups reset\n");
    } else if (is("rolling")) {
    } else if (is("state")) {
        for (int i = 0; i < used; i++) groups.table[i].state = rvals[1];
    } else if (is("width")) {
        groups.line_width = static_cast<float>(rvals[1]);
    } else if (is("zerotime")) {
        for (int i = 0; i < used; i++) groups.table[i].zero_time = elapsed_time();
    } else if (is("init")) {
        // The count must drop with the table; the next add then sizes a fresh one.
        groups.table.clear();
        groups.table.shrink_to_fit();
        groups.count = 0;
    } else if (groups.table.empty()) {
        complain("!no groups");
    } else {
        const int i = group_find(w);
        if (i == kNoGroup) {
            complain_printf("!no group with name `%s'", w);
            return;
        }
        group_options(groups.table[i], i, words, rvals, nargs);
    }
}

}  // namespace

void register_group_commands() {
    register_command("group", group_command);
    // Scenery can pass on kNoGroup from group_find: the other three hooks go through named(),
    // which turns down negative indexes.
    scenery_hooks.group_find = group_find;
    scenery_hooks.group_position = group_position;
    scenery_hooks.group_rotation_angle = group_rotation_angle;
    scenery_hooks.group_apply_motion = group_apply_motion;
}
