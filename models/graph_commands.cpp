// The drawing of the graph, the graph commands and their registrar.
#include <string>

#include "core/messages.h"
#include "core/parameters.h"
#include "core/registry.h"
#include "core/safe_file.h"
#include "core/values.h"
#include "dynamics/relax.h"
#include "model/arena.h"
#include "model/save.h"
#include "models/graph.h"
#include "render/arrow.h"
#include "render/draw.h"
#include "render/materials.h"

// ---- Drawing

static void set_knot_hue(double hue) {
    set_material_hsv("knot", 4, hue, params.saturation, params.value);
}

void graph_draw() {
    if (!channels.graphics) return;
    const int n = arena.bead_count;
    // Beads beyond the stored graph have no edges to look up but still appear as spheres below.
    const int stored = std::min(n, graph.vertices);
    const uint32_t flags = draw_state.show_flags;
    double (*P)[3] = arena.bead_pos;
    if (flags & kShowCylinders) {
        call_display_list(7);
        if (graph.representation == kAdjacencyMatrix) {
            // With hue colouring the hue spreads outward from vertex 0 in
            // packed order: a vertex still unset takes its first
            // neighbour's hue plus `hincr`.
            double (*hue)[3] = arena.bead_vel;
            for (int i = 0; i < stored; ++i)
                for (int j = i + 1; j < stored; ++j) {
                    if (!graph_adjacent(i, j)) continue;
                    if (graph.hue_colouring) set_knot_hue(hue[i][0]);
                    draw_straight_cylinder(P[i], P[j], params.cyl_rad);
                    // The mark for an unset hue is -1022, far below the threshold. From vertex 0
                    // at 0.2 with hincr 0.1, its neighbours become 0.3 and their unset ones 0.4; a
                    // hue once set stays, so later frames repeat the colours.
                    if (graph.hue_colouring && hue[j][0] < -102.2) hue[j][0] = hue[i][0] + params.hincr;
                }
        } else {
            // No kind is -1, so the first edge sets the material; after that it is set again when
            // the kind changes.
            int previous_kind = -1;
            for (int i = 0; i < stored; ++i) {
                const uint16_t* slots = graph_list_of(i);
                for (int s = 0; s < kMaxNeighbours && slots[s] != kListEnd; ++s) {
                    const int j = slots[s] & kListIndexMask, kind = slots[s] >> 12;
                    // An edge listed at both ends is drawn from its lower end; one listed there
                    // alone, such as a join edge of penta, is drawn as well.
                    if (j <= i || j >= n) continue;
                    if (kind != previous_kind) set_knot_hue(params.hstart + kind * params.hincr);
                    previous_kind = kind;
                    // Edges of non-zero kind show just when drwksp is set.
                    if (kind == 0 || params.drwksp) draw_straight_cylinder(P[i], P[j], params.cyl_rad);
                }
            }
        }
    }
    if (flags & kShowBeads) {
        call_display_list(1);
        for (int i = 0; i < n; ++i) draw_bead_sphere(P[i], params.bead_radius);
    }
    if (flags & kShowForces)
        for (int i = 0; i < n; ++i) emit_arrow(P[i], arena.bead_force[i], params.fscale, 7, 22, 42, 12);
    params.dirty = 0;
}

// ---- Commands

static void graph_command(COMMAND_ARGS) {
    if (nargs >= 1) {
        int wanted = 0;
        if (abbrev_match(words[1], "matrix")) wanted = kAdjacencyMatrix;
        else if (abbrev_match(words[1], "list")) wanted = kAdjacencyList;
        else complain("Unknown parameter, use one of (matrix, list).");
        // The other form needs a store of its own: the graph goes with the old one.
        if (wanted && wanted != graph.representation) {
            // The new form has to be set first, because graph_store_reset builds the one in force;
            // it also drops the other vector.
            graph.representation = wanted;
            graph_store_reset(0);
            // Outside graph mode the beads are not vertices, so the arena is left as it is.
            if (params.HVA) {
                clear_arena_for_new_knot();
                params.dirty = 1;
            }
        }
    }
    message_out("Graph representation is ");
    message_out(graph.representation == kAdjacencyMatrix ? "ADJACENCY_MATRIX.\n" : "ADJACENCY_LIST.\n");
}

// The word is read only when a second argument was given; the builder replaces the level count
// when there is none.
static void penta_command(COMMAND_ARGS) { build_penta_graph(ivals[0], nargs >= 2 ? words[2] : "", nargs); }

static void tree_command(COMMAND_ARGS) { build_random_tree(rvals[0], rvals[1], ivals[2], ivals[3], nargs); }

static void cgraph_command(COMMAND_ARGS) { cgraph_start(rvals, nargs); }

void register_graph_commands() {
    register_command("cgraph", cgraph_command);
    register_command("penta", penta_command);
    register_command("tree", tree_command);
    register_command("graph", graph_command);

    draw_state.slots.graph = graph_draw;
    // The hook takes no count, so one call moves the graph by one step.
    relax_hooks.graph_step = [] { graph_relax_step(1); };
    save_state.write_graph = save_graph;
    save_state.graph_coords = print_graph_coords;
}
