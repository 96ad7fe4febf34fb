/*
 * Turns a knot into a walk of unit steps on the integer lattice and lists such walks for a
 * command. Bead positions are rounded to lattice points and consecutive points are joined by
 * axis-parallel steps, written straight into the arena as new beads. The conversion handles one
 * component at a time, so a link is split, converted piece by piece through named knot memories
 * and put together again.
 */
#include "dynamics/lattice_conversion.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "core/interpreter.h"
#include "core/messages.h"
#include "core/parameters.h"
#include "core/registry.h"
#include "core/util/numeric.h"
#include "model/arena.h"
#include "model/arena_growth.h"
#include "model/knot.h"
#include "model/knot_memory.h"
#include "model/load.h"
#include "render/colours.h"

// Walks along x, then y, then z, and includes both ends. From (0, 0, 0) to (2, -1, 0) it gives (0,
// 0, 0), (1, 0, 0), (2, 0, 0) and (2, -1, 0). Equal ends give one point.
std::vector<LatticePoint> lattice_path_points(const LatticePoint& a, const LatticePoint& b) {
    std::vector<LatticePoint> points{a};
    LatticePoint p = a;
    for (int axis = 0; axis < 3; ++axis)
        while (p[axis] != b[axis]) {
            p[axis] += p[axis] < b[axis] ? 1 : -1;
            points.push_back(p);
        }
    return points;
}

// Appends the same walk but leaves out b, so chained segments do not repeat their joints and equal
// ends add nothing. On false the beads written so far remain for the caller to discard.
bool lattice_segment_to_arena(const LatticePoint& a, const LatticePoint& b) {
    LatticePoint p = a;
    for (int axis = 0; axis < 3; ++axis)
        while (p[axis] != b[axis]) {
            if (arena.bead_count >= arena.bead_capacity - 1) return false;
            for (int k = 0; k < 3; ++k) arena.bead_pos[arena.bead_count][k] = p[k];
            ++arena.bead_count;
            p[axis] += p[axis] < b[axis] ? 1 : -1;
        }
    return true;
}

namespace {

LatticePoint rounded(const double* p) { return {nint(p[0]), nint(p[1]), nint(p[2])}; }

// The one-component conversion; the arena holds exactly one component.
bool convert_one_component() {
    execute_line(std::string("snap"));
    const ComponentRecord& r = arena.components[0];
    const int closed = r.closed;
    const int m = r.last - r.first + 1;
    // The walk overwrites bead_pos from the start and usually has more beads than the knot, so the
    // originals are read from this copy.
    for (int b = 0; b < arena.bead_count; ++b)
        for (int k = 0; k < 3; ++k) arena.bead_prev_pos[b][k] = arena.bead_pos[b][k];
    arena.bead_count = 0;
    const LatticePoint start = rounded(arena.bead_prev_pos[r.first]);
    LatticePoint current = start;
    bool ok = true;
    for (int k = 1; k < m && ok; ++k) {
        const LatticePoint q = rounded(arena.bead_prev_pos[r.first + k]);
        ok = lattice_segment_to_arena(current, q);
        current = q;
    }
    if (ok) {
        if (closed) {
            // The closing walk stops one step short of the start, which is already the first bead.
            ok = lattice_segment_to_arena(current, start);
        } else if (arena.bead_count < arena.bead_capacity - 1) {
            // An open walk ends on its last bead's point.
            for (int k = 0; k < 3; ++k) arena.bead_pos[arena.bead_count][k] = current[k];
            ++arena.bead_count;
        } else {
            ok = false;
        }
    }
    // A closed component whose beads round to one point yields no beads and fails like a full
    // arena; either way the arena is emptied.
    if (!ok || arena.bead_count == 0) {
        execute_line(std::string("delete all"));
        return false;
    }
    const int32_t n = arena.bead_count;
    arena.bead_count = 0;
    arena.component_count = 0;
    finish_component(n, 1);
    // The component is finished with a fixed argument, so the closedness saved at the beginning is
    // put back here.
    arena.components[0].closed = closed;
    execute_line(std::string("bfacf init knotmode"));
    execute_line(std::string("safe"));
    execute_line(std::string("length"));
    return true;
}

}  // namespace

bool knot_to_lattice_component() {
    if (arena.component_count == 0) return false;
    if (arena.component_count >= 2) return knot_to_lattice_all();
    return convert_one_component();
}

// Overwrites the memories .tmp and .0, .1 and so on. Each round starts again from the whole knot
// in .tmp, because the conversion before it replaced the arena.
bool knot_to_lattice_all() {
    const int32_t silent = params.silent;
    const int components = arena.component_count;
    memorize(".tmp");
    for (int c = 0; c < components; ++c) {
        recall(".tmp", false, true, false);
        Knot knot;
        knot.capture_arena();
        knot.keep_filament(c);
        knot.install_arena();
        convert_one_component();
        const std::string name = "." + std::to_string(c);
        memorize(name.c_str());
    }
    arena.bead_count = 0;
    arena.component_count = 0;
    // The first piece replaces the arena's contents; the others are added to it in component
    // order.
    recall(".0", false, true, false);
    for (int c = 1; c < components; ++c) {
        const std::string name = "." + std::to_string(c);
        recall(name.c_str(), true, true, false);
    }
    if (params.auto_colour) spread_component_hues();
    else auto_colour_components(false);
    params.silent = silent;
    return true;
}

static void lattice_path_report(char (*words)[kWordSize], const int* ivals, int count) {
    (void)words;
    if (count != 6) {
        message_out("Usage:\n  lattice path XSTART YSTART ZSTART XEND YEND ZEND\n");
        return;
    }
    // ivals[0] belongs to the word `path`, so the coordinates start at 1.
    for (const LatticePoint& p : lattice_path_points({ivals[1], ivals[2], ivals[3]}, {ivals[4], ivals[5], ivals[6]}))
        message_printf("%d %d %d\n", p[0], p[1], p[2]);
}

// lattice path XSTART YSTART ZSTART XEND YEND ZEND
static void lattice_command(COMMAND_ARGS) {
    if (nargs >= 1 && std::strcmp(words[1], "path") == 0) lattice_path_report(words, ivals, nargs - 1);
}

void register_lattice_command() { register_command("lattice", lattice_command); }
