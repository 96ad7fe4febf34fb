#include "construct/deform.h"

#include <utility>

#include "construct/renumber.h"
#include "core/messages.h"
#include "core/parameters.h"
#include "core/values.h"
#include "model/arena.h"
#include "model/knot_memory.h"
#include "model/load.h"
#include "render/geometry_sink.h"
#include "render/scene.h"

DeformState deform_state;

namespace {

// Keeps the live beads as the stored shape and empties the arena; the
// records stay, so a following load or construction replaces them.
void store_shape() {
    const int n = arena.bead_count;
    deform_state.stored.assign(static_cast<size_t>(n) * 3, 0.0);
    for (int i = 0; i < n; ++i)
        for (int k = 0; k < 3; ++k) deform_state.stored[static_cast<size_t>(i) * 3 + k] = arena.bead_pos[i][k];
    deform_state.stored_count = n;
    deform_state.stored_components = arena.component_count;
    arena.bead_count = 0;
    arena.component_count = 0;
    params.nbeads = 0;
    params.ncomps = 0;
    params.dirty = 1;
    params.locdirty = 1;
}

// Whether the first count records still describe n contiguous beads.
bool records_cover(int n, int count) {
    if (count > arena.component_capacity) return false;
    int next = 0;
    for (int c = 0; c < count; ++c) {
        const ComponentRecord& r = arena.components[c];
        if (r.first != next || r.last < r.first) return false;
        next = r.last + 1;
    }
    return next == n;
}

// Loads the knot to morph with. When the file cannot be loaded, the knot
// that was just stored goes back into the arena (its records are still in
// place unless the failed load replaced them), rather than leaving the
// arena empty.
bool load_target(const char* name) {
    if (load_knot_file(name, "", 1)) return true;
    if (arena.bead_count == 0 && arena.component_count == 0 &&
        deform_state.stored_count <= arena.bead_capacity &&
        records_cover(deform_state.stored_count, deform_state.stored_components)) {
        const int n = deform_state.stored_count;
        for (int i = 0; i < n; ++i)
            for (int k = 0; k < 3; ++k) arena.bead_pos[i][k] = deform_state.stored[static_cast<size_t>(i) * 3 + k];
        arena.bead_count = n;
        arena.component_count = deform_state.stored_components;
        relink_all_components();
        params.nbeads = arena.bead_count;
        params.ncomps = arena.component_count;
    }
    return false;
}

void report_twist(double p) {
    params.atw = 1;
    params.twist = 0;
    compute_tube_twists(0, 0.0);
    message_printf("p = %.3f,  twist = %f\n", p, params.twist);
}

}  // namespace

void deform_knot(const char* w1, const char* w2, int s, int t, int count, double r) {
    if (params.sformat != 0) {
        message_out("Changing sformat to 0.\n");
        params.sformat = 0;
    }
    if (abbrev_match(w1, "twfix")) {
        deform_state.twist_fixing = s;
        message_out("Twist fixing while deforming set to ");
        message_out(s ? "on.\n" : "off.\n");
        return;
    }
    if (params.Debug)
        message_printf("deform %s %s %d %d %d\nncomp = %d, nbead = %d\n", w1, w2, s, t, count,
                       arena.component_count, arena.bead_count);
    if (abbrev_match(w1, "store")) {
        store_shape();
        return;
    }
    if (abbrev_match(w1, "to")) {
        undo_checkpoint();
        store_shape();
        if (!load_target(w2)) return;
        deform_knot("rgo", "", t, 0, count - 1, r);
        return;
    }
    if (abbrev_match(w1, "by")) {
        store_shape();
        if (!load_target(w2)) return;
        deform_knot("interp", "", t, 0, count - 1, r);
        return;
    }
    const bool interp = abbrev_match(w1, "interp");
    const bool go = !interp && abbrev_match(w1, "go");
    const bool rgo = !interp && !go && abbrev_match(w1, "rgo");
    if (!interp && !go && !rgo) {
        complainf("!unknown option `%s'", w1);
        return;
    }
    const int steps = s < 2 && count < 2 ? 10 : s;
    // A count given as 0 would divide by zero below, and a negative one
    // would draw nothing.
    if (!interp && steps < 1) {
        complainf_int("!bad number of steps (%d)", steps);
        return;
    }
    if (arena.bead_count != deform_state.stored_count) {
        char text[16];
        snprintf(text, sizeof text, "%d", deform_state.stored_count);
        set_bead_count(text, deform_state.stored_count);
        if (arena.bead_count != deform_state.stored_count) return;
    }
    const int n = arena.bead_count;
    std::vector<double> current(static_cast<size_t>(n) * 3);
    for (int i = 0; i < n; ++i)
        for (int k = 0; k < 3; ++k) current[static_cast<size_t>(i) * 3 + k] = arena.bead_pos[i][k];
    std::vector<double>& stored = deform_state.stored;
    // blend(u): (1 - u) * from + u * to over every coordinate.
    const auto blend = [n](const std::vector<double>& from, const std::vector<double>& to, double u) {
        for (int i = 0; i < n; ++i)
            for (int k = 0; k < 3; ++k) {
                const size_t j = static_cast<size_t>(i) * 3 + k;
                arena.bead_pos[i][k] = (1 - u) * from[j] + u * to[j];
            }
    };
    if (interp) {
        blend(stored, current, r);
        if (deform_state.twist_fixing) report_twist(1 - r);
        params.dirty = 1;
        return;
    }
    const std::vector<double>& from = go ? current : stored;
    const std::vector<double>& to = go ? stored : current;
    for (int i = 0; i <= steps; ++i) {
        const double u = static_cast<double>(i) / steps;
        blend(from, to, u);
        if (deform_state.twist_fixing) report_twist(u);
        display_scene();
    }
    // After "go" the shape the knot had before the morph becomes the stored
    // one, so another "go" morphs back.
    if (go) stored = std::move(current);
    params.dirty = 1;
}
