// The lattice engine's searches (minimal step and stick candidates, their
// targets and commands) and its site studies: clasp and parallel sites,
// recombination sites and the recombination record file.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

// The scenery and text group of the site markers.
constexpr int32_t kSiteMarkerGroup = 235255122;

// The recombination record file and its counters. Sites are counted below,
// within and above the distance range lo..hi; the per-distance counters
// exist from the first open on and cover the range in force then
// (counted_lo on), so that a range changed later never indexes outside them.
struct RecomboRecord {
    FILE* file = nullptr;
    std::string name;
    int32_t lo = 0, hi = 108;
    int32_t below = 0, within = 0, above = 0;
    int32_t counted_lo = 0;
    std::vector<int32_t> per_distance;
    int32_t rows = 0;   // unlabelled rows written
};

struct LatticeSearchState {
    RecomboRecord record;
};
extern LatticeSearchState lattice_search;

// Opens the record file through the write search path (closing one that is
// open); a null name only closes. A failed open changes nothing more.
void recombo_record_open(const char* name);
// One row: "thing N" when n is 3 (no label), else the label; then the
// counters, which are zeroed.
void recombo_record_write_row(const char* label, int n);
// Closes the record file at shutdown.
void lattice_search_close_record();
