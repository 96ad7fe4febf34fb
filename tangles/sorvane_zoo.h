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
};
extern FractionZoo fraction_zoo;

// Reads list LIST (once) through the search paths; its count, 0 after a
// report.
int32_t sorvane_zoo_read(int list, bool quiet_if_missing = false);
// Parses a zoo file's text into LIST; false after its report.
bool sorvane_zoo_parse(FILE* in, FractionZooList* list);
// The current list's name of p/q, or "" (also while that list is not read).
std::string sorvane_zoo_name(int32_t p, int32_t q);
// The "guipref Sorvane" lines that differ from the defaults.
std::string sorvane_preference_lines();
// Applies one "guipref Sorvane WORD ..." line; false when WORD matches no keyword.
bool sorvane_apply_preference(const char* word, int a, int b, double ra, double rb);
void register_sorvane_zoo();
