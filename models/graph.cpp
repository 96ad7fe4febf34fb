// The graph's adjacency store, the builders `penta`, `tree` and `cgraph`,
// and the relaxation step of graph mode.
#include "models/graph.h"

#include <algorithm>
#include <cmath>
#include <new>
#include <vector>

#include "core/interpreter.h"
#include "core/messages.h"
#include "core/parameters.h"
#include "core/util/random.h"
#include "core/util/vec3.h"
#include "core/values.h"
#include "core/view_hooks.h"
#include "dynamics/forces.h"
#include "model/arena.h"
#include "model/transform.h"

// Holds the one shared graph store, the builders that fill it and the step that moves its
// vertices. A builder checks its arguments, sizes the store with graph_store_reset, writes the
// edges and hands the beads to the arena through take_vertices. penta knows its vertex count
// beforehand, while tree gathers its edges first and sizes the store from the count reached.
// graph_relax_step then reads the store to choose the forces between vertices. The representation
// in force decides which of the two vectors is in use.
GraphState graph;

// ---- The store

bool graph_store_reset(int n) {
    // Both vectors are built aside and swapped in, so a failed allocation leaves the old store
    // whole. One of them stays empty, which frees the form not in use. For n = 5 the matrix gets 5
    // x 4 / 2 = 10 entries, the list 50 slots.
    std::vector<uint16_t> matrix, list;
    try {
        if (graph.representation == kAdjacencyMatrix)
            matrix.assign(static_cast<size_t>(n) * (n > 0 ? n - 1 : 0) / 2, 0);
        else
            list.assign(static_cast<size_t>(n) * kListSlots, kListEnd);
    } catch (const std::bad_alloc&) {
        complainf_int("!can't get memory for a graph of %d vertices", n);
        return false;
    }
    graph.matrix.swap(matrix);
    graph.list.swap(list);
    graph.vertices = n;
    return true;
}

bool graph_adjacent(int i, int j) {
    if (graph.representation != kAdjacencyMatrix || j >= graph.vertices || i >= j) return false;
    // With five vertices, row 0 fills entries 0 to 3, so the pair (1, 3) is at 5 - 1 + 1 = 5.
    return graph.matrix[static_cast<size_t>(packed_index(i, j, graph.vertices))] != 0;
}

const uint16_t* graph_list_of(int i) {
    if (graph.representation != kAdjacencyList || i < 0 || i >= graph.vertices) return nullptr;
    return &graph.list[static_cast<size_t>(i) * kListSlots];
}

int graph_list_count(int i) {
    const uint16_t* slots = graph_list_of(i);
    int c = 0;
    if (slots)
        while (c < kMaxNeighbours && slots[c] != kListEnd) ++c;
    return c;
}

bool graph_add_list_edge(int i, int j, int kind) {
    if (!graph_list_of(i)) return false;
    uint16_t* slots = &graph.list[static_cast<size_t>(i) * kListSlots];
    int c = 0;
    // The search compares the neighbour index without the kind, so adding an edge again under
    // another kind keeps the first kind.
    for (; c < kMaxNeighbours && slots[c] != kListEnd; ++c)
        if ((slots[c] & kListIndexMask) == j) return true;
    // The tenth slot keeps the end mark.
    if (c == kMaxNeighbours) return false;
    // Kind 1 with neighbour 20 becomes 4096 + 20 = 4116; the kind has to fit the four bits above
    // the index. The slot after it still holds the end mark from graph_store_reset, so the list
    // stays closed.
    slots[c] = static_cast<uint16_t>(kind * 4096 + j);
    return true;
}

// The vertices of a fresh graph: no components, each bead its own
// neighbour, so that knot code that follows the links stays on the bead.
static void take_vertices(int n) {
    clear_arena_for_new_knot();
    arena.bead_count = n;
    for (int b = 0; b < n; ++b) arena.bead_prev[b] = arena.bead_next[b] = b;
    params.dirty = 1;
}

static void random_position(int b) {
    for (int k = 0; k < 3; ++k) arena.bead_pos[b][k] = random_real(-params.pgsize, params.pgsize);
}

void graph_end_mode() {
    graph.matrix = std::vector<uint16_t>();
    graph.list = std::vector<uint16_t>();
    graph.vertices = 0;
    graph.hue_colouring = false;
    clear_arena_for_new_knot();
    params.dirty = 1;
}

// ---- `penta`

namespace {

// Level l holds 5 2^l vertices from 5 (2^l - 1) on.
int level_start(int l) { return 5 * ((1 << l) - 1); }
// Three levels have 5, 10 and 20 vertices starting at 0, 5 and 15, 35 in all.
int level_size(int l) { return 5 << l; }
int level_of(int v) {
    int l = 0;
    while (level_start(l + 1) <= v) ++l;
    return l;
}

}  // namespace

void build_penta_graph(int levels, const char* word, int argument_count) {
    if (!params.HVA) {
        complain("!Must be in graph mode.");
        return;
    }
    if (argument_count == 0) levels = 3;
    const bool list = graph.representation == kAdjacencyList;
    bool constrain = false, join = false;
    if (argument_count >= 2) {
        if (abbrev_match(word, "constrain")) constrain = true;
        else if (abbrev_match(word, "join") && list) join = true;
    }
    if (levels < 1 || levels > kMaxPentaLevels) {
        complainf_int("!penta builds 1 to 12 levels, not %d", levels);
        return;
    }
    const int total = level_start(levels);
    if (total > arena.bead_capacity) {
        complainf_int2("!a graph of %d vertices does not fit into the arena of %d beads", total,
                       arena.bead_capacity);
        return;
    }
    if (list && total > kMaxListVertices) {
        complainf_int("!the adjacency list holds at most 4096 vertices, not %d", total);
        return;
    }
    if (!graph_store_reset(total)) return;
    // Cleared here because an earlier constrained graph may have left its own limit.
    graph.flat_index = kFlatIndexOff;
    graph.edge_kind = 0;

    for (int l = 0; l < levels; ++l) {
        const int s = level_size(l), b = level_start(l);
        const bool last = l == levels - 1;
        for (int p = 0; p < s; ++p) {
            random_position(b + p);
            // The last assignment wins: with three levels flat_index ends at 14, so the relaxation
            // step holds vertices 15 to 34, the outer ring, at z = 0. With a single level nothing
            // is held.
            if (constrain && !last) graph.flat_index = b + p;
            if (!join || !last) continue;
            // m is the vertex opposite p on the ring: with 20 vertices, 3 pairs with 13. The test
            // p >= m drops the same pair when the loop reaches 13.
            const int m = (p + s / 2) % s;
            if (p >= m) continue;
            // Stored only in the list of its lower end.
            graph.edge_kind = 1;
            graph_add_list_edge(b + p, b + m, graph.edge_kind);
            graph.edge_kind = 0;
            message_printf("Making adjacent: (%d, %d).\n", b + p, b + m);
        }
    }
    take_vertices(total);
    message_printf("Number of beads is %d.\n", total);

    // A ring per level, and vertex p of a level joined to vertex 2p + 1 of
    // the next, visited as the pairs i < j in order.
    for (int i = 0; i < total; ++i) {
        const int l = level_of(i), s = level_size(l), p = i - level_start(l);
        const int end = std::min(total, level_start(l + 2));
        // A difference of s - 1 closes the ring, as 0 and 4 do on level 0. Level starts are odd,
        // so an even j has an odd offset 2p + 1: vertex 0 is joined to 6, offset 1 on level 1.
        for (int j = i + 1; j < end; ++j) {
            bool adjacent;
            if (j < level_start(l + 1))
                adjacent = j - i == 1 || j - i == s - 1;
            else
                adjacent = j % 2 == 0 && (j - level_start(l + 1)) / 2 == p;
            if (!adjacent) continue;
            if (list) {
                // Both ends list the edge, so a listing of either vertex shows it; drawing and
                // relaxation take the end with j > i and so count it once.
                graph_add_list_edge(j, i, graph.edge_kind);
                graph_add_list_edge(i, j, graph.edge_kind);
            } else {
                graph.matrix[static_cast<size_t>(packed_index(i, j, total))] = 1;
            }
        }
    }
    centre_knot_default();
}

// ---- `tree`

namespace {

// The tree grows depth first: a branch point grows its two branches one
// after the other, the first with everything that branches off it. The
// pending branches wait on a stack instead of the call stack, in the same
// order, so a long tree cannot run the program out of stack.
void grow_tree(std::vector<std::pair<int, int>>& edges, int root) {
    GraphState& g = graph;
    std::vector<int> pending = {root};
    while (!pending.empty()) {
        int v = pending.back();
        pending.pop_back();
        double u = 0;
        bool stopped = false;
        // Unless the limit is reached, a pending branch adds a vertex before the first draw
        // decides anything. With probabilities 0.8 and 0.1, a draw of 0.5 extends the chain, 0.85
        // ends it in a branch point and 0.95 just ends it.
        do {
            // The count stops one short of the limit: 102 gives at most 101 vertices, numbered 0
            // to 100. Branches still pending then stop here too without adding anything.
            if (g.tree_next >= g.tree_limit - 1) {
                stopped = true;
                break;
            }
            const int w = g.tree_next++;
            edges.emplace_back(v, w);
            u = random_uniform();
            v = w;
        } while (u < g.tree_continue);
        if (stopped || u >= g.tree_continue_or_branch) continue;
        ++g.tree_branches;
        pending.push_back(v);
        pending.push_back(v);
    }
}

}  // namespace

void build_random_tree(double p_continue, double p_branch, int roots, int limit, int argument_count) {
    if (!params.HVA) {
        complain("!Must be in graph mode.");
        return;
    }
    if (graph.representation != kAdjacencyMatrix) {
        complain("This command only works for MATRIX repr.");
        return;
    }
    // Fewer than four arguments mean a limit of 102, and 0 asks for what the arena holds. A limit
    // below 4 becomes 3, which leaves room for the root and one more vertex.
    int L = argument_count < 4 ? 102 : limit;
    if (L == 0) L = arena.bead_capacity;
    L = std::min(L, arena.bead_capacity - 1);
    if (L < 4) L = 3;
    message_printf("Constructing a random tree with P (con, bra) =  (%.3g, %.3g).\n", p_continue,
                   p_branch);
    message_printf("Number of branches at root is %d.  Bead limit set to %d.\n", roots, L);

    GraphState& g = graph;
    g.tree_limit = L;
    g.tree_next = 1;   // vertex 0 is the root
    g.tree_continue = p_continue;
    g.tree_continue_or_branch = p_continue + p_branch;
    g.tree_branches = 0;
    // The edges marked in the limit's square, in the order they are made;
    // every one joins two vertices below the final count, so the packed
    // triangle of that count holds them all.
    std::vector<std::pair<int, int>> edges;
    for (int r = 0; r < roots; ++r) grow_tree(edges, 0);
    const int n = g.tree_next;
    message_printf("Number of binary branches is %d.\n", g.tree_branches);
    message_printf("Number of beads is %d.\n", n);
    if (n != 0) message_printf("Branch to bead ratio is %.3g\n", static_cast<double>(g.tree_branches) / n);
    if (!graph_store_reset(n)) {
        complain("Memory not allocated.");
        return;
    }
    // An entry's place depends on the final count: the pair (1, 2) is at 3 with four vertices but
    // at 9 with ten. The edges can therefore be packed only now.
    for (const auto& [a, b] : edges)
        g.matrix[static_cast<size_t>(packed_index(std::min(a, b), std::max(a, b), n))] = 1;
    take_vertices(n);
    for (int b = 0; b < n; ++b) random_position(b);
    knot_changed();
}

// ---- `cgraph`

void cgraph_start(const double* values, int argument_count) {
    if (argument_count == 1 || argument_count == 2) params.hstart = values[0];
    if (argument_count == 2) params.hincr = values[1];
    const double start = params.hstart;
    for (int b = 0; b < arena.bead_count; ++b) arena.bead_vel[b][0] = b == 0 ? start : kUnsetHue;
    graph.hue_colouring = true;
}

// ---- The relaxation step

void graph_relax_step(int count) {
    graph.hue_colouring = false;
    if (count == 0 || !interp.running) return;
    const int n = arena.bead_count;
    const int stored = std::min(n, graph.vertices);
    double (*P)[3] = arena.bead_pos;
    double (*F)[3] = arena.bead_force;
    const double step = 0.05 * params.tinc;
    do {
        // This assignment also wipes the forces of the last step, so it has to come before the
        // other terms. A negative cent_potential pulls towards the origin.
        for (int i = 0; i < n; ++i)
            for (int k = 0; k < 3; ++k) F[i][k] = params.cent_potential * P[i][k];
        if (params.zforce > 0) {
            message_out("z ");
            for (int i = 0; i < n; ++i) F[i][2] += params.zforce;
        }
        double f[3];
        auto exchange = [&](int i, int j) {
            for (int k = 0; k < 3; ++k) {
                F[i][k] += f[k];
                F[j][k] -= f[k];
            }
        };
        if (graph.representation == kAdjacencyMatrix) {
            for (int i = 0; i < n; ++i) {
                // Row i of the packed triangle, entry j - i - 1 for the pair (i, j).
                const uint16_t* row = i + 1 < stored
                                          ? graph.matrix.data() + packed_index(i, i + 1, stored)
                                          : nullptr;
                // Pairs that are not adjacent repel, so this form visits every pair. row is null
                // when no j can be below stored, and testing j < stored first keeps it unread.
                for (int j = i + 1; j < n; ++j) {
                    if (j < stored && row[j - i - 1])
                        pair_spring_force(i, j, f);
                    else
                        pair_power_repulsion(i, j, f);
                    exchange(i, j);
                }
            }
        } else {
            for (int i = 0; i < stored; ++i) {
                const uint16_t* slots = &graph.list[static_cast<size_t>(i) * kListSlots];
                for (int s = 0; s < kMaxNeighbours && slots[s] != kListEnd; ++s) {
                    const int j = slots[s] & kListIndexMask;
                    if (j <= i || j >= n) continue;
                    pair_power_spring(i, j, f);
                    // Edges of non-zero kind, such as those made by join, have their force scaled
                    // by spstr.
                    if (slots[s] >> 12) vec3_scale(f, f, params.spstr);
                    exchange(i, j);
                }
            }
        }
        for (int i = 0; i < n; ++i) {
            double D[3];
            vec3_scale(D, F[i], step);
            const double length = vec3_length(D);
            // The move keeps its direction but not its length: 0.5 with max_dr 0.1 is scaled by
            // 0.2.
            if (length > params.max_dr) vec3_scale(D, D, params.max_dr / length);
            vec3_add(P[i], P[i], D);
            if (i > graph.flat_index) P[i][2] = 0;
        }
        // The test for dstep <= 0 comes first, which also keeps a zero out of the remainder.
        if (params.dstep <= 0 || params.iteration % params.dstep == 0) post_view_redisplay();
        ++params.iteration;
    } while (--count != 0 && interp.running);
}
