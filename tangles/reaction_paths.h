// The Sorvane tools' work with knot distances: three fraction tables (lists
// of rational tangles for the zoo view), requests to the knot-distance
// graph (the knots at distance one from N(A/B), the children of a
// reaction-path node, whole distance graphs), the reaction-pathway tree
// from N(p/q) down to the unknot shown in interaction mode 20, and a memo
// of six reaction-path pairs.
//
// A request is the line "construct KnotDistance 3267646 ..." with the
// bitfield file's path, the preferences folder and a flags value. In the
// legacy mode it goes, as an argument vector, to the constructor
// YW-cons-KnotDistance, whose answer lines (`tsolver distances`, `rpdata`,
// a graph script) run at once; in-process its numbers go to
// `knot_distance_setup`.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/registry.h"

constexpr int kReactionTreeMode = 20;
// The pan offset of a tree not yet shown: the first reshape centres it.
constexpr double kFreshTreeMarker = -288.43572572;
// The largest count of fraction pairs a binary file may announce.
constexpr int32_t kFractionPairCap = 1000000;

struct FractionTable {
    int32_t count = 0;
    int32_t first = 0;     // fractions skipped before the first (the enumeration's skip)
    int32_t current = 0;   // the entry last chosen
    int32_t paged = 0;     // filled by the enumeration: choosing sets the target only
    std::vector<int32_t> numerators, denominators;
};

struct ReactionNode {
    int32_t crossings = 0;
    bool expanded = false;
    std::vector<ReactionNode*> children;
    std::string label;
    int32_t p = 0, q = 0;
    int depth = 0;
    ReactionNode* next = nullptr;   // creation order, from the root
    ReactionNode* parent = nullptr;
    double position[3] = {0, 0, 0};
    double label_offset[3] = {0, 0, 0};
    double box_low[3] = {0, 0, 0}, box_high[3] = {0, 0, 0};
};

struct ReactionMemoEntry {
    int32_t A = 0, B = 0, Z = 0, V = 0;
};

struct ReactionPathState {
    FractionTable tables[3];                    // distance 1, f1/g1, f2/g2
    FractionTable* last_enumeration = nullptr;  // the table of the last enumeration request
    bool tables_made = false;
    // The tree: its nodes in creation order (the root first).
    std::vector<std::unique_ptr<ReactionNode>> nodes;
    ReactionNode* hovered = nullptr;     // the hovered edge, by its lower node
    ReactionNode* receiving = nullptr;   // the node that `rpdata` gives children
    double pan[3] = {0, 0, 0};
    double pan_start[3] = {0, 0, 0};
    int press_x = 0, press_y = 0;
    int last_height = 0;                 // the view's height at the last reshape
    int32_t name_mode = 1;               // 1 catalogue names, 2 fractions
    int32_t graph_mode = 1;              // 1 a 2-D distance graph, 2 3-D
    int32_t last_A = -10221022, last_B = -10221022;   // of the last distance-1 request
    int32_t last_shortest_A = -999;
    int32_t temp_index = 0;              // 0 ... 9, the side files' number
    ReactionMemoEntry memo[6];
    int32_t memo_count = 0;
    std::string memo_labels[6];          // the labels of the memo buttons shown
};
extern ReactionPathState reaction_paths;

// Services of other modules, filled when they register.
struct ReactionPathHooks {
    // The constructor runner (`construct`): the legacy requests go to it.
    void (*run_constructor)(const char* command, const std::string& name, const std::vector<std::string>& args) =
        nullptr;
    // The width of a label in the small bitmap font; without it 6 per character.
    int (*text_width)(const char* text) = nullptr;
    // The current fraction zoo's name of p/q, or "" (names off, no zoo).
    std::string (*zoo_name)(int32_t p, int32_t q) = nullptr;
    // Whether the control panel exists, and its redisplay.
    bool (*control_panel_exists)() = nullptr;
    void (*redisplay_panel)() = nullptr;
};
extern ReactionPathHooks reaction_path_hooks;

// Reads N pairs of 32-bit integers from FILE (through the search paths) into
// TABLE; false after its report.
bool tsolver_read_fractions(const char* file, int32_t n, FractionTable* table);
// Fills TABLE from an enumeration's pairs.
bool sorvane_read_fractions(const std::vector<int32_t>& pairs, int32_t n, FractionTable* table);
// The enumeration request for TABLE.
bool sorvane_tzoo(FractionTable* table, int32_t n);
// Finds the bitfield file (once) and the distances file; false when missing.
bool locate_bitfield_file();
// The distance-1 request for the current A/B.
bool sorvane_knot_distance();
// Builds the reaction-pathway tree from N(p/q) (MAX the crossing limit, or
// below 0 for the crossing number of N(p/q)) and shows it.
void sorvane_reaction_path(int32_t p, int32_t q, int32_t max);
// Sends the children request of NODE and, in legacy mode, expands its children.
void reaction_path_add_children(ReactionNode* node);
// Lays the tree out radially from the root.
void layout_reaction_tree();
// Remembers a reaction-path pair; the memo buttons' commands.
void reaction_path_memo(int32_t A, int32_t B, int32_t Z, int32_t V);
std::string memo_button_command(int k);
std::string path_to_unknot_command();
// A click on the hovered edge: A/B from its upper node, Z/V from its lower,
// back to mode 0, and solve.
void reaction_tree_solve_hovered();

// Fills the `tsolver` hooks of the knot-distance tools.
void register_reaction_path_tools();
