// Graph mode: the arena's beads 0 to n - 1 are the vertices of an abstract
// graph whose edges live in an adjacency store instead of the links between
// consecutive beads. While the `HVA` parameter is set the display pass draws
// the graph, the relaxation step moves its vertices, and `osave`, `save` and
// `coords` write and print it.
//
// The store comes in two forms, chosen by `graph`:
// - the matrix: 16-bit entries, non-zero meaning adjacent, for the strict
//   upper triangle only, packed by rows, so that the pair (i, j) with i < j is
//   entry i n - i (i + 1) / 2 + (j - i - 1);
// - the list: ten 16-bit slots per vertex, each kind x 4096 + neighbour index,
//   0xFFFF ending the list: at most nine neighbours, indices below 4096.
//
// The store is sized by the graph it holds (`vertices`), not by the arena.
// When the arena holds more beads than the store describes, the extra beads
// are vertices without edges; no graph pass reads past the store.
//
// Each bead's velocity x component is the vertex's hue for `cgraph`; graph
// mode uses velocities for nothing else.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class SafeFile;

enum GraphRepresentation : int {
    kAdjacencyMatrix = 1,
    kAdjacencyList = 2,
};

constexpr int kListSlots = 10;            // per vertex, the end mark included
constexpr int kMaxNeighbours = kListSlots - 1;
constexpr int kMaxListVertices = 4096;    // 12-bit neighbour indices
constexpr uint16_t kListEnd = 0xFFFF;
constexpr int kListIndexMask = 0x0FFF;
constexpr int kMaxPentaLevels = 12;
constexpr int kFlatIndexOff = 1000000;    // no vertex is held in the plane
constexpr double kUnsetHue = -1022.0;

struct GraphState {
    int representation = kAdjacencyMatrix;   // only `graph` changes it
    int vertices = 0;                        // the graph the store describes
    std::vector<uint16_t> matrix;            // packed triangle of `vertices`
    std::vector<uint16_t> list;              // kListSlots per vertex
    int edge_kind = 0;                       // the kind new list edges take
    int flat_index = kFlatIndexOff;          // vertices above it stay at z = 0
    bool hue_colouring = false;              // set by `cgraph`, cleared by a step

    // The random tree of `tree`: its bead limit, the next free vertex, the
    // continuation probability, the sum of continuation and branching
    // probabilities, and the binary branches counted.
    int tree_limit = 0;
    int tree_next = 0;
    double tree_continue = 0;
    double tree_continue_or_branch = 0;
    int tree_branches = 0;
};
extern GraphState graph;

// The packed index of the pair (i, j), i < j, in a triangle of n vertices.
inline int64_t packed_index(int64_t i, int64_t j, int64_t n) {
    return i * n - i * (i + 1) / 2 + (j - i - 1);
}

// Empties the store and makes room for n vertices without edges in the
// current representation. False after reporting when memory is short, with
// the store as it was.
bool graph_store_reset(int n);
// Whether i and j (i < j) are adjacent in the matrix form.
bool graph_adjacent(int i, int j);
// The list slots of vertex i, or nullptr when the store has no list for it.
const uint16_t* graph_list_of(int i);
// Adds neighbour j of kind KIND to the list of vertex i unless it is there
// already; false when the list is full (nine neighbours) or i has no list.
bool graph_add_list_edge(int i, int j, int kind);
// The number of slots before the end mark.
int graph_list_count(int i);

// Graph mode ends (by `reset`): the store goes, and the arena, whose beads
// were vertices, is emptied.
void graph_end_mode();

// The builders; every message is reported through the message output.
void build_penta_graph(int levels, const char* word, int argument_count);
void build_random_tree(double p_continue, double p_branch, int roots, int limit, int argument_count);
void cgraph_start(const double* values, int argument_count);

// COUNT relaxation steps of the graph; called by the relaxation step with 1.
void graph_relax_step(int count);
// Draws the graph with the current show flags; nothing without graphics.
void graph_draw();

// Graph files (little-endian, no header): the vertex count n, then either
// n^2 matrix entries of which the packed triangle counts, or per vertex a
// count and its list entries, then n x 3 doubles.
// Writes the graph into the open file and finishes it (the plain
// "%f %f %f" lines when `sformat` is 3).
void save_graph(SafeFile& file, const std::string& name);
// Loads a graph file in the current representation. Everything is checked
// before anything changes: 1 on success, else 0 after reporting.
int read_graph_file(const char* path);
// One report line per vertex, and with TO_FILE the positions written to the
// named file. 1, or 0 when the file cannot be opened.
int print_graph_coords(const char* name, int to_file);

// Registers, in this order, `cgraph`, `penta`, `tree` and `graph`, and
// fills the slots of the display pass, the relaxation step and the knot
// files.
void register_graph_commands();
