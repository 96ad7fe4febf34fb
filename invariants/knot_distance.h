// The knot-distance graph on the table of rational knots: a 1504 x 1504
// matrix of flags, flag (i, j) set when table knots i and j are one
// crossing change apart, shipped as the LZWE file "tDistvalues3.lzwe"
// (one bit per flag, row-major, least significant bit first).
//
// `knot_distance_setup` loads the matrix and, on request, writes the
// KnotDistance script: the command lines (in the form of an external
// constructor's output) that draw the neighbours of a knot, every shortest
// path between two knots, or the graph on the first knots of the table,
// with two side scripts for the knots' pictures and the annotations.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

constexpr int kDistanceContentBytes = 282752;   // 1504 x 1504 bits
// The number that opens every knot-distance request line.
constexpr int32_t kKnotDistanceMarker = 3267646;

// The flags of a request.
enum : int32_t {
    kDistanceTrace = 2,
    kDistanceScript = 8,
    kDistanceNeighbours = 16,
    kDistanceShortest = 32,
    kDistanceIndices = 64,
    kDistanceFixed = 128,
    kDistanceCatalogue = 256,
};

struct KnotDistanceState {
    std::vector<int32_t> matrix;     // 1504 x 1504 flags; empty until loaded
    std::string last_error;          // `knot_distance_last_error`: the last setup's failure
    bool trace = false;
    std::string join_word = "glue";  // "nop" in the fixed layout
    bool relaxed = true;
    // The folder of the side files (`knot_distance_scratch`); empty: the
    // scratch folder, or the working folder without one.
    std::string scratch;
};
extern KnotDistanceState knot_distance;

// Flag (i, j) of the loaded matrix.
int32_t distance_flag(int i, int j);

// Loads the matrix from the LZWE file PATH (with the reading reports on).
bool knot_distance_unpack(const std::string& path);

// Keeps TEXT as the last error and releases the matrix.
void knot_distance_error(const std::string& text);

// The request: [0], [1] the main numbers, [2] the flags, [3], [4] the second
// fraction of a path request, [5] the number of the side files. Writes the
// script, when asked for, to OUT. True on success; the failure's text is in
// knot_distance.last_error.
bool knot_distance_setup(const std::vector<int32_t>& values, const std::string& path, FILE* out = stdout);

// The result of the shortest-path search between table knots A and B.
struct DistancePaths {
    std::vector<int32_t> from_a, from_b;   // -1: not reached
    std::vector<uint8_t> edges;            // 1504 x 1504, both directions marked
    std::vector<uint8_t> marked;           // nodes on a path
    int distance = 0, nodes = 0;
};
// Breadth-first search from both ends over the loaded matrix; false after an
// error (kept as the last error).
bool knot_distance_paths(int a, int b, DistancePaths* paths, FILE* out);

// The table knots at distance one from slot K, in index order.
std::vector<int> distance_neighbours(int k);
