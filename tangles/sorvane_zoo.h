// The two fraction zoos of the Sorvane tools (named rational knots and
// links, read from data files), the zoo settings and the Sorvane lines of
// the per-user preference file.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct ZooFraction {
    std::string name;           // without the file's '^' and '*'
    std::string display_name;   // the name, with a trailing '*' when marked
    int32_t p = 0, q = 0;
    int32_t marked = 0;         // 1: the name carried '^' or '*' (a mirror image)
};

struct FractionZooList {
    int32_t count = 0;
    std::vector<ZooFraction> entries;
    std::string file_name;
    bool read = false;          // read successfully (a failed read is tried again)
};

struct FractionZoo {
    FractionZooList lists[2];   // 0 knots, 1 links
    int current = 0;
    int32_t zoo_size = 5;       // the view shows zoo size x zoo size cells
    int32_t zoo_mode = 1;       // 1 knot, 2 link, 3 new1, 4 new2
    double tube_vscale = 0.35, tube_cyl_rad = 0.4;   // the saved tube look
    // What a zoo view shows and a pick sets: 0 A/B, 1 Z/V, 2 f1/g1, 3 f2/g2
    // (lists for 0 and 1, enumeration tables for 2 and 3), 4 the distance-1
    // table.
    int32_t target = 0;
    int32_t source = 0;          // the list target of the last list view
    int32_t page_start[4] = {};  // per source; cleared when the zoo mode changes
    int32_t bead_masses = 0;     // the pages' "set bead masses" switch
};
extern FractionZoo fraction_zoo;

// Reads list LIST (once) through the search paths; its count, 0 after a
// report.
int32_t sorvane_zoo_read(int list, bool quiet_if_missing = false);
// Parses a zoo file's text into LIST; false after its report.
bool sorvane_zoo_parse(FILE* in, FractionZooList* list);
// The current list's name of p/q, or "" (also while that list is not read).
std::string sorvane_zoo_name(int32_t p, int32_t q);
// The calculator's template check gives the beads masses while this is on.
bool sorvane_bead_mass_option();
// The zoo mode radio: the page starts are cleared; mode 1 makes the knots
// list current and mode 2 the links list.
void sorvane_zoo_mode_changed(int32_t mode);
// One "zoo up" (DIRECTION -1) or "zoo down" (+1) step of the current
// target: a table moves its first entry, a list its page start, never
// below 0 nor (for lists) past the last page. False when the target's
// table does not exist yet.
bool sorvane_zoo_page_step(int direction);
// The "guipref Sorvane" lines that differ from the defaults.
std::string sorvane_preference_lines();
// Applies one "guipref Sorvane WORD ..." line; false when WORD matches no keyword.
bool sorvane_apply_preference(const char* word, int a, int b, double ra, double rb);
void register_sorvane_zoo();
