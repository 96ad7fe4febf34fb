// Graph mode: the builders' graphs, the relaxation step against truths of
// its forces, the graph files and their checks, the hue spreading of the
// drawing, and the drawing through the geometry sink.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <functional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "core/interpreter.h"
#include "core/parameters.h"
#include "core/safe_file.h"
#include "core/util/random.h"
#include "core/util/vec3.h"
#include "dynamics/forces.h"
#include "models/graph.h"
#include "tests/mutations.h"
#include "tests/render/recording_sink.h"
#include "tests/shown_output.h"

namespace {

using Edge = std::pair<int, int>;

// Every test starts from an empty drawing, a default GraphState (the matrix form) and graphics
// off. Tests issue commands through run(), read the store back through edges() or list(), and step
// it with relax().
class Graph : public testing::Test {
protected:
    void SetUp() override {
        drawing_test::fresh_drawing();
        graph = GraphState{};
        // Must follow fresh_drawing() and precede any draw_knot(), which reaches the graph's
        // drawing through this slot.
        draw_state.slots.graph = graph_draw;   // fresh_drawing emptied the slots
        params.HVA = 1;
        params.verbose = 0;
        channels.graphics = 0;
        interp.running = 1;
        update_force_constants();
        // mkdtemp writes the unique name over the X's, so the pattern has to be a writable array
        // and not a pointer to a literal.
        char pattern[] = "/tmp/yw-graph-test-XXXXXX";
        folder = mkdtemp(pattern);
    }
    void TearDown() override {
        graph_end_mode();
        graph = GraphState{};
        params.HVA = 0;
        draw_state = DrawState{};
        std::system(("rm -rf " + folder).c_str());
    }
    // Returns what the command printed, so a test can compare the program's messages word for
    // word.
    static std::string run(const std::string& line) {
        return shown([&] { execute_line(line); });
    }
    // Every edge i < j with its kind (0 in the matrix form).
    static std::set<std::pair<Edge, int>> edges() {
        // A list edge recorded at both ends collapses into one element here. The kind is part of
        // the element, so the same pair held with kinds 0 and 1 counts twice.
        std::set<std::pair<Edge, int>> out;
        const int n = arena.bead_count;
        for (int i = 0; i < n; i++) {
            if (graph.representation == kAdjacencyMatrix) {
                for (int j = i + 1; j < n; j++)
                    if (graph_adjacent(i, j)) out.insert({{i, j}, 0});
            } else {
                const uint16_t* slots = graph_list_of(i);
                for (int s = 0; s < graph_list_count(i); s++) {
                    // A slot packs the neighbour's index in the low 12 bits and the kind above
                    // them: 4096 + 10 is neighbour 10 with kind 1.
                    const int j = slots[s] & kListIndexMask;
                    // Ordering the two ends makes the record at i and the record at j the same
                    // element, and lets list results be compared with matrix results.
                    out.insert({{std::min(i, j), std::max(i, j)}, slots[s] >> 12});
                }
            }
        }
        return out;
    }
    // The raw slots in stored order, kind bits included, for tests that care where in a list an
    // edge was put; edges() loses that order.
    static std::vector<int> list(int i) {
        std::vector<int> out;
        for (int s = 0; s < graph_list_count(i); s++) out.push_back(graph_list_of(i)[s]);
        return out;
    }
    // Tests change parameters after SetUp, so the constants derived from them are computed again
    // before stepping.
    static void relax(int steps) {
        update_force_constants();
        graph_relax_step(steps);
    }
    std::string path(const char* name) const { return folder + "/" + name; }
    std::string folder;
};

// The edges of penta's graph, from its description: a ring per level, and
// position p of level l joined to position 2p + 1 of level l + 1.
std::set<std::pair<Edge, int>> penta_edges(int levels) {
    std::set<std::pair<Edge, int>> out;
    for (int l = 0; l < levels; l++) {
        // First vertex and size of level l: levels 0, 1 and 2 start at 0, 5 and 15 and hold 5, 10
        // and 20 vertices, 35 in all.
        const int b = 5 * ((1 << l) - 1), s = 5 << l;
        for (int p = 0; p < s; p++) {
            // The ring closes by wrapping: in level 0, p = 4 gives q = 0, which is stored as the
            // pair (0, 4).
            const int q = (p + 1) % s;
            out.insert({{b + std::min(p, q), b + std::max(p, q)}, 0});
            // b + s is where the next level starts. Position 2 of level 1 is vertex 7 and joins 15
            // + 5 = 20. The outermost level has nothing further out to join.
            if (l + 1 < levels) out.insert({{b + p, b + s + 2 * p + 1}, 0});
        }
    }
    return out;
}

TEST_F(Graph, penta_builds_the_rings_and_the_level_edges_in_both_forms) {
    EXPECT_EQ(run("penta"), "Number of beads is 35.\n");
    EXPECT_EQ(arena.bead_count, 35);
    EXPECT_EQ(arena.component_count, 0);
    // A ring has as many edges as vertices, hence 35; the 5 and 10 vertices of the two inner
    // levels each send one edge outward, hence 15.
    EXPECT_EQ(edges().size(), 35u + 15u);
    EXPECT_EQ(edges(), penta_edges(3));
    // The graph is centred on the middle of its box.
    double lo[3] = {1e9, 1e9, 1e9}, hi[3] = {-1e9, -1e9, -1e9};
    for (int b = 0; b < 35; b++)
        for (int k = 0; k < 3; k++) {
            lo[k] = std::min(lo[k], arena.bead_pos[b][k]);
            hi[k] = std::max(hi[k], arena.bead_pos[b][k]);
        }
    // Opposite extremes cancel when the box is centred on the origin; the mean of the vertices is
    // not what is tested.
    for (int k = 0; k < 3; k++) EXPECT_NEAR(lo[k] + hi[k], 0, 1e-12);
    run("graph list");
    run("penta 4");
    EXPECT_EQ(edges(), penta_edges(4));
    // The level edge goes to the list of its upper end first.
    EXPECT_EQ(list(5), (std::vector<int>{6, 14, 16}));
    // Vertex 6 is position 1 of level 1: 0 is its inner neighbour, 5 and 7 are beside it on the
    // ring, and 15 + 2 * 1 + 1 = 18 is its outer one.
    EXPECT_EQ(list(6), (std::vector<int>{0, 5, 7, 18}));
}

TEST_F(Graph, penta_join_adds_kind_one_edges_at_their_lower_end_only_in_the_list_form) {
    run("graph list");
    EXPECT_EQ(run("penta 2 join"),
              "Making adjacent: (5, 10).\nMaking adjacent: (6, 11).\nMaking adjacent: (7, 12).\n"
              "Making adjacent: (8, 13).\nMaking adjacent: (9, 14).\nNumber of beads is 15.\n");
    for (int p = 0; p < 5; p++) {
        // The join is at the head of the lower end's list, before the ring and level edges, with
        // kind 1 in the bits above the index.
        EXPECT_EQ(list(5 + p).front(), 4096 + 10 + p) << p;
        // The upper end holds no record of the join, so code that needs all joins of a vertex
        // can't find them from its own list alone.
        for (int slot : list(10 + p)) EXPECT_NE(slot & kListIndexMask, 5 + p) << p;
    }
    auto with_joins = penta_edges(2);
    for (int p = 0; p < 5; p++) with_joins.insert({{5 + p, 10 + p}, 1});
    EXPECT_EQ(edges(), with_joins);
    // In a ring of five the joins go two positions on, and only where that doesn't wrap: 0 to 2, 1
    // to 3, 2 to 4.
    EXPECT_EQ(run("penta 1 join"),
              "Making adjacent: (0, 2).\nMaking adjacent: (1, 3).\nMaking adjacent: (2, 4).\nNumber of beads is 5.\n");
    run("graph matrix");
    // The matrix form accepts the word join but adds no edge and prints no "Making adjacent" line.
    EXPECT_EQ(run("penta 2 join"), "Number of beads is 15.\n");
    EXPECT_EQ(edges(), penta_edges(2));
}

TEST_F(Graph, a_list_vertex_never_takes_a_tenth_neighbour) {
    run("graph list");
    ASSERT_TRUE(graph_store_reset(12));
    for (int j = 1; j <= 9; j++) EXPECT_TRUE(graph_add_list_edge(0, j, 0));
    // The list is already full at nine here, so success shows that a duplicate is recognised
    // before the room is checked, and that it takes no slot.
    EXPECT_TRUE(graph_add_list_edge(0, 3, 0));    // already there
    EXPECT_FALSE(graph_add_list_edge(0, 10, 0));
    EXPECT_EQ(graph_list_count(0), 9);
    // Vertex 0's neighbours fill slots 0 to 8, and the end mark still has its place in slot 9.
    EXPECT_EQ(graph.list[9], kListEnd);
}

TEST_F(Graph, refused_builds_and_switches_leave_the_graph_as_it_was) {
    run("penta 2");
    const auto before = edges();
    // Copies 15 rows of three coordinates as one run of 45 doubles, so the later comparison is
    // exact to the bit pattern's value, without a tolerance.
    const std::vector<double> positions(&arena.bead_pos[0][0], &arena.bead_pos[15][0]);
    EXPECT_EQ(run("penta 0"), " *** penta builds 1 to 12 levels, not 0\n");
    // Twelve levels need 5 * (4096 - 1) = 20475 vertices. The count is checked before the old
    // graph is touched, as the comparisons below require.
    EXPECT_EQ(run("penta 12"), " *** a graph of 20475 vertices does not fit into the arena of 20000 beads\n");
    EXPECT_EQ(run("graph matrix"), "Graph representation is ADJACENCY_MATRIX.\n");
    EXPECT_EQ(run("graph mesh"), " *** Unknown parameter, use one of (matrix, list).\n"
                                 "Graph representation is ADJACENCY_MATRIX.\n");
    EXPECT_EQ(arena.bead_count, 15);
    EXPECT_EQ(edges(), before);
    EXPECT_EQ(std::vector<double>(&arena.bead_pos[0][0], &arena.bead_pos[15][0]), positions);
    // Another representation is another store: the graph goes with the old
    // one, and no pass reads the old store as the new.
    EXPECT_EQ(run("graph list"), "Graph representation is ADJACENCY_LIST.\n");
    EXPECT_EQ(arena.bead_count, 0);
    EXPECT_EQ(graph.vertices, 0);
    EXPECT_TRUE(graph.matrix.empty());
    EXPECT_TRUE(graph.list.empty());
    // Beads the store does not describe are vertices without edges.
    arena.bead_count = 4;
    // The store was emptied by the switch, so the four beads set by hand lie beyond
    // graph.vertices; reading their lists must give nothing.
    EXPECT_TRUE(edges().empty());
    relax(1);
    run("penta 2");
    // Naming the representation already in use is not a switch, so the 15 vertices stay.
    run("graph list");
    EXPECT_EQ(arena.bead_count, 15);
}

// The tree as a square of the bead limit's width, repacked forward in place,
// exactly as the description of `tree` has it.
std::set<std::pair<Edge, int>> literal_tree(double pc, double pb, int roots, int L, int* count) {
    std::vector<uint16_t> square(static_cast<size_t>(L) * L, 0);
    int next = 1;
    // Grows one chain from v, a new vertex per turn, for as long as the draw is below pc. The draw
    // that ends the chain also decides whether it forks. The order and number of draws must match
    // the command's, or the two trees part.
    std::function<void(int)> grow = [&](int v) {
        double u = 0;
        do {
            // Stops with at most L - 1 vertices, and before drawing, so a branch cut off by the
            // limit uses up no random number.
            if (next >= L - 1) return;
            const int w = next++;
            square[static_cast<size_t>(v) * L + w] = square[static_cast<size_t>(w) * L + v] = 1;
            u = random_uniform();
            v = w;
        } while (u < pc);
        // u is at least pc once the loop has ended, so pb is the chance of a fork. With pc 0.5 and
        // pb 0.3, a draw of 0.6 forks and 0.9 ends the branch.
        if (u < pc + pb) {
            grow(v);
            // The first call advances only its own copy of v, so both branches start from the same
            // vertex.
            grow(v);
        }
    };
    for (int r = 0; r < roots; r++) grow(0);
    const int n = next;
    // Packing forward in place works because k stays behind the cell being read: the first write,
    // to cell 0, takes cell 1. No entry is overwritten before it has been moved.
    size_t k = 0;
    for (int i = 0; i < n; i++)
        for (int j = i + 1; j < n; j++) square[k++] = square[static_cast<size_t>(i) * L + j];
    std::set<std::pair<Edge, int>> out;
    for (int i = 0; i < n; i++)
        for (int j = i + 1; j < n; j++)
            if (square[static_cast<size_t>(packed_index(i, j, n))]) out.insert({{i, j}, 0});
    *count = n;
    return out;
}

TEST_F(Graph, tree_grows_the_tree_of_the_literal_square_and_keeps_to_its_limit) {
    const struct {
        double pc, pb;
        // limit is the bead limit the command should report. The first line below names none and
        // still expects 102; the others give it as their fourth number.
        int roots, limit;
        const char* line;
    } cases[] = {
        {0.5, 0.3, 2, 102, "tree 0.5 0.3 2"},
        {0.7, 0.25, 3, 60, "tree 0.7 0.25 3 60"},
        {0.9, 0.1, 1, 40, "tree 0.9 0.1 1 40"},
        {0.2, 0.7, 4, 500, "tree 0.2 0.7 4 500"},
    };
    for (const auto& c : cases) {
        for (int seed : {3, 77, 1234}) {
            random_set_state(seed);
            int n = 0;
            const auto want = literal_tree(c.pc, c.pb, c.roots, c.limit, &n);
            // The same seed again, so the command draws the very numbers that literal_tree drew.
            random_set_state(seed);
            const std::string out = run(c.line);
            EXPECT_EQ(arena.bead_count, n) << c.line << " seed " << seed;
            // The limit itself is never reached, since growth stops at one vertex fewer.
            EXPECT_LE(n, c.limit - 1);
            EXPECT_EQ(edges(), want) << c.line << " seed " << seed;
            // A tree: one edge fewer than vertices.
            EXPECT_EQ(static_cast<int>(want.size()), n - 1);
            EXPECT_NE(out.find(std::string("Bead limit set to ") + std::to_string(c.limit) + ".\n"),
                      std::string::npos);
            EXPECT_NE(out.find("Number of beads is " + std::to_string(n) + ".\n"), std::string::npos);
        }
    }
    // The limit 0 means the capacity, less one.
    EXPECT_NE(run("tree 0 0 0 0").find("Bead limit set to 19999."), std::string::npos);
    // A limit too small to be usable is raised to 3 instead of being refused.
    EXPECT_NE(run("tree 0 0 0 -5").find("Bead limit set to 3."), std::string::npos);
}

TEST_F(Graph, without_centring_the_pair_forces_cancel_and_the_centroid_stays_put) {
    for (int representation : {kAdjacencyMatrix, kAdjacencyList}) {
        // Set directly, without the graph command; the penta that follows builds the store in this
        // form.
        graph.representation = representation;
        run("penta 3");
        // Clamping shortens single moves, so the equal and opposite forces of a pair would no
        // longer cancel in the sum.
        params.max_dr = 1e9;   // no move clamped
        params.tinc = 0.1;
        double before[3] = {0, 0, 0}, after[3] = {0, 0, 0};
        for (int b = 0; b < 35; b++)
            for (int k = 0; k < 3; k++) before[k] += arena.bead_pos[b][k] / 35;
        relax(20);
        for (int b = 0; b < 35; b++)
            for (int k = 0; k < 3; k++) after[k] += arena.bead_pos[b][k] / 35;
        for (int k = 0; k < 3; k++) EXPECT_NEAR(after[k], before[k], 1e-9) << representation;
        // The pair terms did move the vertices.
        EXPECT_GT(vec3_length(arena.bead_force[0]), 0);
    }
}

TEST_F(Graph, every_edge_of_a_list_ring_relaxes_to_the_spring_length) {
    run("graph list");
    run("penta 1");
    // All five edges can reach the spring length at once because the list form doesn't push apart
    // vertices that share no edge.
    relax(3000);
    for (int i = 0; i < 5; i++) {
        const int j = (i + 1) % 5;
        EXPECT_NEAR(vec3_distance(arena.bead_pos[i], arena.bead_pos[j]), params.spring_length, 1e-6) << i;
    }
}

TEST_F(Graph, a_list_step_pulls_kind_one_edges_with_spstr_and_has_no_repulsion) {
    run("graph list");
    run("penta 1 join");   // vertex 0: ring edges to 1 and 4, a kind-1 edge to 2
    params.max_dr = 1e9;
    update_force_constants();
    // The forces are taken before the step, because relax() moves the vertices they depend on.
    double f01[3], f04[3], f02[3];
    pair_power_spring(0, 1, f01);
    pair_power_spring(0, 4, f04);
    pair_power_spring(0, 2, f02);
    const double before[3] = {arena.bead_pos[0][0], arena.bead_pos[0][1], arena.bead_pos[0][2]};
    relax(1);
    for (int k = 0; k < 3; k++) {
        // Vertex 3 shares no edge with vertex 0 and is left out of the sum, so any repulsion from
        // it would show up as a difference below.
        const double F = f01[k] + f04[k] + params.spstr * f02[k];
        EXPECT_NEAR(arena.bead_pos[0][k] - before[k], 0.05 * params.tinc * F, 1e-12) << k;
    }
}

TEST_F(Graph, the_outer_ring_of_a_constrained_penta_stays_in_the_plane) {
    EXPECT_EQ(run("penta 3 constrain"), "Number of beads is 35.\n");
    // The index is the last vertex inside the outer ring: levels 0 and 1 take 0 to 14, and the
    // vertices from 15 on are held at z = 0.
    EXPECT_EQ(graph.flat_index, 14);
    relax(5);
    for (int b = 15; b < 35; b++) EXPECT_EQ(arena.bead_pos[b][2], 0) << b;
    // Without this, the test would also pass on a graph that had stayed flat altogether.
    bool inner_moved_in_z = false;
    for (int b = 0; b < 15; b++) inner_moved_in_z |= arena.bead_pos[b][2] != 0;
    EXPECT_TRUE(inner_moved_in_z);
    // A following tree keeps the index; `penta 1 constrain` has no inner level.
    run("tree 0.5 0.3 1");
    EXPECT_EQ(graph.flat_index, 14);
    run("penta 1 constrain");
    EXPECT_EQ(graph.flat_index, kFlatIndexOff);
}

TEST_F(Graph, the_step_clamps_moves_centres_and_pushes_along_z) {
    run("penta 2");
    std::vector<double> before(&arena.bead_pos[0][0], &arena.bead_pos[15][0]);
    params.max_dr = 0.05;
    relax(1);
    for (int b = 0; b < 15; b++) {
        double d[3];
        vec3_sub(d, arena.bead_pos[b], &before[3 * b]);
        // The bound is on the length of the whole move, not on each coordinate; the small addition
        // allows for rounding.
        EXPECT_LE(vec3_length(d), 0.05 + 1e-12);
    }
    // With only the centring and z terms (no vertices to pair with) the move is
    // 0.05 tinc (cent-potential P + (0, 0, zforce)).
    arena.bead_count = 1;
    arena.bead_pos[0][0] = 2;
    arena.bead_pos[0][1] = arena.bead_pos[0][2] = 0;
    params.cent_potential = -0.1;
    params.zforce = 0.2;
    // Lifts the clamp of 0.05 set above, so that the move follows the formula exactly.
    params.max_dr = 1e9;
    params.tinc = 1;
    // One "z " is printed per step while zforce acts, so two steps print it twice.
    EXPECT_EQ(shown([] { relax(2); }), "z z ");
    const double s = 0.05;
    double x = 2, z = 0;
    // The second step starts from the result of the first: x goes 2, 1.99, 1.98005 and z goes 0,
    // 0.01, 0.01995.
    for (int k = 0; k < 2; k++) {
        x += s * (-0.1 * x);
        z += s * (-0.1 * z + 0.2);
    }
    EXPECT_NEAR(arena.bead_pos[0][0], x, 1e-15);
    EXPECT_NEAR(arena.bead_pos[0][2], z, 1e-15);
    const int iteration = params.iteration;
    // Zero steps must leave the iteration count alone.
    graph_relax_step(0);
    EXPECT_EQ(params.iteration, iteration);
}

TEST_F(Graph, cgraph_spreads_the_hue_outward_in_packed_order_until_the_next_step) {
    run("penta 1");
    // With two words the command only sets the starting hue and its increment.
    EXPECT_EQ(run("cgraph 200 15"), "");
    EXPECT_EQ(params.hstart, 200);
    EXPECT_EQ(params.hincr, 15);
    run("cgraph 100 1 2");   // three words: hues from hstart, nothing else changes
    EXPECT_EQ(params.hstart, 200);
    EXPECT_EQ(params.hincr, 15);
    // The first velocity component holds a vertex's hue while hue colouring is on. Vertex 0 is the
    // seed, and the others wait for a drawing to reach them.
    EXPECT_EQ(arena.bead_vel[0][0], 200);
    for (int b = 1; b < 5; b++) EXPECT_EQ(arena.bead_vel[b][0], kUnsetHue);
    channels.graphics = 1;
    draw_state.show_flags = kShowCylinders;
    draw_knot();
    // The pairs (0,1) (0,4) (1,2) (2,3) (3,4) in packed order.
    const double want[5] = {200, 215, 230, 245, 215};
    // 0 hands 200 + 15 to both 1 and 4, then 1 gives 230 to 2, and 2 gives 245 to 3. By the pair
    // (3,4) both ends have a hue, so 4 keeps 215.
    for (int b = 0; b < 5; b++) EXPECT_EQ(arena.bead_vel[b][0], want[b]) << b;
    EXPECT_TRUE(graph.hue_colouring);
    relax(1);
    EXPECT_FALSE(graph.hue_colouring);
}

TEST_F(Graph, the_drawing_goes_through_the_sink_by_the_show_flags_and_kinds) {
    params.nsegments = 6;
    run("graph list");
    run("penta 2 join");
    draw_state.show_flags = kShowCylinders;
    // A new recorder for each drawing, so that every count starts at zero.
    auto quads = [] {
        drawing_test::install_recorder();
        draw_knot();
        return drawing_test::recorder.quads.size();
    };
    EXPECT_EQ(quads(), 0u);   // nothing without graphics
    channels.graphics = 1;
    const size_t segments = static_cast<size_t>(tube.segments);
    ASSERT_GT(segments, 1u);
    // Two levels have 15 ring edges and 5 level edges, each drawn as one band of quads around its
    // axis.
    EXPECT_EQ(quads(), 20 * segments);   // kind 0 only while drwksp is off
    params.drwksp = 1;
    // The five joins come on top, as drwksp shows kind 1 as well.
    EXPECT_EQ(quads(), 25 * segments);
    run("graph matrix");
    run("penta 3");
    EXPECT_EQ(quads(), 50 * segments);
    // Beads come from the display list, force arrows through the sink.
    draw_state.show_flags = kShowBeads | kShowForces;
    // A step fills in the forces, which the arrows need in order to have a length.
    relax(1);
    drawing_test::install_recorder();
    draw_knot();
    EXPECT_TRUE(drawing_test::recorder.quads.empty());
    int polygons = 0;
    for (const std::string& call : drawing_test::recorder.calls) polygons += call == "begin polygon";
    // Each of the 35 arrows takes two rounds of nsegments polygons, with 6 segments 420 in all.
    EXPECT_EQ(polygons, 35 * 2 * params.nsegments);
    EXPECT_EQ(params.dirty, 0);
}

// ---- Files

std::string file_bytes(const std::string& name) {
    std::ifstream in(name, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The stream closes when the function returns, so the whole content is on disk before the loader
// opens the file.
void write_bytes(const std::string& name, const std::string& bytes) {
    std::ofstream out(name, std::ios::binary);
    out << bytes;
}

// Low byte first: 4097 becomes 01 10, and -1 becomes FF FF, which the tests use for a negative
// count as well as for an oversized slot.
std::string le16(int v) { return std::string{static_cast<char>(v & 0xFF), static_cast<char>((v >> 8) & 0xFF)}; }
std::string le32(int v) { return le16(v & 0xFFFF) + le16((v >> 16) & 0xFFFF); }
// Zero bytes read as the double 0.0, so this stands for that many coordinates at the origin.
std::string doubles(int count) { return std::string(8 * static_cast<size_t>(count), '\0'); }

TEST_F(Graph, a_saved_graph_loads_back_the_same_in_each_representation) {
    for (int representation : {kAdjacencyMatrix, kAdjacencyList}) {
        graph.representation = representation;
        run(representation == kAdjacencyList ? "penta 3 join" : "penta 3");
        const auto saved_edges = edges();
        const std::vector<double> saved(&arena.bead_pos[0][0], &arena.bead_pos[35][0]);
        const std::string name = path("g.bin");
        const std::string out = run("osave " + name);
        EXPECT_EQ(out, std::string(representation == kAdjacencyMatrix ? "saving as adjacency maxtrix...\n"
                                                                       : "saving as adjacency list...\n") +
                           "Graph saved to file `" + name + "'.\n");
        const std::string bytes = file_bytes(name);
        if (representation == kAdjacencyMatrix) {
            // A 4-byte count, 35 * 35 two-byte entries and three doubles per vertex: 4 + 2450 +
            // 840 = 3294 bytes.
            EXPECT_EQ(bytes.size(), 4u + 2 * 35 * 35 + 24 * 35);
        }
        // Puts a smaller graph in place first, so the comparisons can't pass on what was there
        // before the load.
        run("penta 1");
        EXPECT_EQ(shown([&] { EXPECT_EQ(read_graph_file(name.c_str()), 1); }),
                  "Graph loaded from `" + name + "'.\n");
        EXPECT_EQ(arena.bead_count, 35);
        EXPECT_EQ(edges(), saved_edges);
        EXPECT_EQ(std::vector<double>(&arena.bead_pos[0][0], &arena.bead_pos[35][0]), saved);
        // And a second save writes the same bytes.
        run("osave " + name);
        EXPECT_EQ(file_bytes(name), bytes);
    }
}

TEST_F(Graph, a_loaded_graph_is_fitted_and_centred_when_asked) {
    const std::string name = path("square.bin");
    // Four vertices, the ring 0-1-2-3, at (0,0,0) (4,0,0) (4,4,0) (0,4,0).
    std::string bytes = le32(4);
    // The file has room for n * n entries, but the pairs come packed at the front: (0,1) (0,2)
    // (0,3) (1,2) (1,3) (2,3) are 1 0 1 1 0 1, and the other ten are filler.
    const int adjacency[16] = {1, 0, 1, 1, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    for (int e : adjacency) bytes += le16(e);
    const double points[4][3] = {{0, 0, 0}, {4, 0, 0}, {4, 4, 0}, {0, 4, 0}};
    for (const auto& p : points)
        for (double x : p) bytes += std::string(reinterpret_cast<const char*>(&x), 8);
    write_bytes(name, bytes);
    params.afcentre = 1;
    ASSERT_EQ(shown([&] { return read_graph_file(name.c_str()); }) != "", true);
    EXPECT_EQ(edges(), (std::set<std::pair<Edge, int>>{{{0, 1}, 0}, {{0, 3}, 0}, {{1, 2}, 0}, {{2, 3}, 0}}));
    // The box runs from 0 to 4 in x and y, so centring takes 2 off each: the corner at 4 comes to
    // 2 and the one at 0 to -2.
    EXPECT_EQ(arena.bead_pos[2][0], 2);
    EXPECT_EQ(arena.bead_pos[0][1], -2);
    params.afflag = 1;
    params.afsize = 1;
    shown([&] { read_graph_file(name.c_str()); });
    // With afflag on, the centred corner at 2 is scaled down to afsize.
    EXPECT_NEAR(arena.bead_pos[2][0], 1, 1e-12);
    EXPECT_NEAR(arena.bead_pos[2][1], 1, 1e-12);
}

TEST_F(Graph, a_bad_graph_file_is_refused_before_anything_changes) {
    const struct {
        int representation;
        // Matrix files hold count, entries, positions; list files hold count, then each vertex's
        // length and slots, then positions. Some cases miss by one double: 3 matrix vertices need
        // 18 + 72 bytes and get 18 + 64. For 60000 vertices the entries alone would take 7.2
        // billion bytes, more than 32 bits can count.
        std::string bytes;
        const char* why;
    } cases[] = {
        {kAdjacencyMatrix, "", "is too short for its vertex count"},
        {kAdjacencyMatrix, le32(-3), "gives a negative vertex count (-3)"},
        {kAdjacencyMatrix, le32(3) + std::string(18, '\0') + doubles(8), "is too short for 3 vertices"},
        {kAdjacencyMatrix, le32(60000) + doubles(100), "is too short for 60000 vertices"},
        {kAdjacencyList, le32(5000), "has 5000 vertices; the adjacency list holds at most 4096"},
        {kAdjacencyList, le32(2) + le16(10) + std::string(20, '\0'), "gives vertex 0 a list of 10; at most 9 neighbours"},
        {kAdjacencyList, le32(2) + le16(-1), "gives vertex 0 a list of -1; at most 9 neighbours"},
        {kAdjacencyList, le32(2) + le16(1) + le16(1) + le16(2), "is too short for its lists"},
        {kAdjacencyList, le32(2) + le16(1) + le16(2) + le16(0) + doubles(6), "gives vertex 0 a neighbour outside the graph"},
        {kAdjacencyList, le32(2) + le16(1) + le16(0xFFFF) + le16(0) + doubles(6), "gives vertex 0 a neighbour outside the graph"},
        {kAdjacencyList, le32(2) + le16(1) + le16(1) + le16(1) + le16(0) + doubles(5), "is too short for 2 vertices"},
    };
    const std::string name = path("bad.bin");
    for (const auto& c : cases) {
        graph.representation = c.representation;
        run(c.representation == kAdjacencyList ? "penta 2 join" : "penta 2");
        const auto before = edges();
        const std::vector<double> positions(&arena.bead_pos[0][0], &arena.bead_pos[15][0]);
        const int capacity = arena.bead_capacity;
        write_bytes(name, c.bytes);
        // Starts at neither answer of the loader, so a 0 below must have come from the call.
        int result = -1;
        const std::string out = shown([&] { result = read_graph_file(name.c_str()); });
        EXPECT_EQ(result, 0) << c.why;
        EXPECT_EQ(out, " *** graph file `" + name + "' " + c.why + ", nothing loaded\n");
        EXPECT_EQ(arena.bead_count, 15) << c.why;
        // A refused file must not have grown the arena either, whatever vertex count it claims.
        EXPECT_EQ(arena.bead_capacity, capacity);
        EXPECT_EQ(edges(), before) << c.why;
        EXPECT_EQ(std::vector<double>(&arena.bead_pos[0][0], &arena.bead_pos[15][0]), positions) << c.why;
    }
    // A well-formed list file of the same shape loads.
    write_bytes(name, le32(2) + le16(1) + le16(4096 + 1) + le16(1) + le16(0) + doubles(6));
    graph.representation = kAdjacencyList;
    EXPECT_EQ(shown([&] { EXPECT_EQ(read_graph_file(name.c_str()), 1); }), "Graph loaded from `" + name + "'.\n");
    // Vertex 0 lists 1 with kind 1 and vertex 1 lists 0 with kind 0. The loader doesn't require
    // the two ends to agree, so both entries appear.
    EXPECT_EQ(edges(), (std::set<std::pair<Edge, int>>{{{0, 1}, 1}, {{0, 1}, 0}}));
    EXPECT_EQ(shown([&] { read_graph_file(path("missing.bin").c_str()); }),
              " *** can't open file `" + path("missing.bin") + "'\n");
}

TEST_F(Graph, coords_writes_position_lines_and_lists_the_neighbours) {
    run("graph list");
    run("penta 1");
    for (int b = 0; b < 5; b++)
        for (int k = 0; k < 3; k++) arena.bead_pos[b][k] = b + 0.5 * k;
    const std::string name = path("c.txt");
    const std::string out = shown([&] { EXPECT_EQ(print_graph_coords(name.c_str(), 1), 1); });
    // Only the first line is compared: vertex 0, its three coordinates and its ring neighbours 1
    // and 4.
    EXPECT_EQ(out.substr(0, out.find('\n') + 1), "   0:    0  0.5    1 : 1 4 \n");
    EXPECT_NE(out.find("Data written to file `" + name + "'.\n"), std::string::npos);
    EXPECT_EQ(file_bytes(name), "   0  0.5    1\n   1  1.5    2\n   2  2.5    3\n   3  3.5    4\n   4  4.5    5\n");
}

// Damaged graph files of either representation load or are refused,
// never with a fault.
TEST_F(Graph, damaged_graph_files_load_or_are_refused_without_a_fault) {
    uint32_t salt = 0;
    for (int representation : {kAdjacencyMatrix, kAdjacencyList}) {
        graph.representation = representation;
        run(representation == kAdjacencyList ? "penta 1 join" : "penta 1");
        const std::string name = path("g.bin");
        run("osave " + name);
        const std::string seed = file_bytes(name);
        // The salt goes up per representation, so the two forms get different sets of damage.
        for (const std::string& bytes : mutations::of(seed, 200, ++salt)) {
            write_bytes(name, bytes);
            shown([&] { read_graph_file(name.c_str()); });
            // Loading and refusing are both acceptable here, so the check is only that the vertex
            // count stays within the arena.
            EXPECT_LE(arena.bead_count, arena.bead_capacity);
        }
    }
}

}  // namespace
