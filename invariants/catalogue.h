// The knot catalogue: 384 knot files of the installation, knots up to ten
// crossings and links of two to five components up to nine, numbered 1 to
// 384 in the order components (1 .. 5), crossings (0 .. 10), position in
// the class; and the `knot,k` command that loads entries by number, at
// random, from the special collection, from the random-knot folders c3 ..
// c8 and d3 .. d8 and from the folder of "newcd/Manifest.txt". Also `cat`,
// which applies and records per entry a set of reflections and reorderings.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/registry.h"

constexpr int kCatalogueSize = 384;

// How many entries each class has: [components 1 .. 5][crossings 0 .. 10].
extern const int kCatalogueCounts[6][11];

struct CatalogueIndex {
    int32_t index = 0;       // 1 .. 384
    int32_t crossings = 0;
    int32_t components = 0;
    int32_t number = 0;      // within the class, from 1
};

struct SpecialCollectionEntry {
    std::string file;
    int32_t age = 0;         // special picks since this entry was last chosen
};

struct CatFixState {
    int32_t bits = 0;        // x 1, y 2, z 4, s 8, 0 16, 1 32
    int32_t number = 0;      // 0: no catalogue number
    std::string last_line;
};

struct CatalogueState {
    // The folder of the catalogue files: 1 basic, 2 "ms/", 4 "mseq/", 8
    // "mscl/"; set by the catalogue page's radio group.
    uint32_t catalogue_set = 1;
    int writhe_convention = 0;   // names with '_' instead of '.'
    std::vector<SpecialCollectionEntry> special;
    bool special_tried = false;
    std::vector<std::string> newcd_manifest;
    CatFixState cat_fix;
};
extern CatalogueState catalogue_state;

// The name of entry INDEX (NAME receives it; C, I and K the crossings, the
// number in the class and the components when given). 0, after the range
// report, outside 1 .. 384.
int catalogue_name(int index, int* c, int* i, int* k, std::string* name);
// The entry of an index, without the report; false outside the range.
bool catalogue_index(int index, CatalogueIndex& out);

void knot_command(const char* word1, const char* word2, int value1, int value2, const char* word3,
                  int nwords);
// The catalogue buttons of the control panel: knot_command with no second word.
void knot_command_with_arg(const char* word1, int value1, int value2, const char* word3, int nwords);

// knot,k; alexander,alex; (mf); determinant,det; and the `until` goal knotted.
void register_catalogue_commands();
void register_cat_command();
