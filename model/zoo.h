// Zoos: named collections of stored knots kept in memory for the whole run.
// A cell holds a copy of a knot captured from the arena (or read from a
// file), or only a command line meant to make its knot. A zoo is exported
// as a movie: its knots as native knot records laid end to end, which
// `sequence open` reads back as a native sequence.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "model/knot.h"

// The view settings that travel with a zoo and each of its cells: three
// 4-component vectors. The zoo commands copy them and read nothing from them.
struct ZooViewBlock {
    double vectors[3][4] = {{0, 0, 0, 1}, {0, 0, 0, 1}, {0, 0, 0, 1}};
};

struct ZooCell {
    std::string name;
    Knot knot;
    double scale = 1.0;
    std::string create_command;   // empty when the cell holds a knot
    ZooViewBlock view;
};

struct Zoo {
    std::string name;   // the same as its key in the table
    std::vector<ZooCell> cells;
    ZooViewBlock view;
};

struct ZooState {
    std::map<std::string, Zoo> zoos;   // ordered by name, byte-wise
    Zoo* current = nullptr;
    int32_t counter = 1;               // numbers the zoos made without a name
    bool object_reports_set = false;   // the object reader reports through the zoo

    // Service of the knot catalogue, set by it; empty until then. The file
    // name of catalogue knot i, or "" when there is none.
    std::string (*catalogue_file_name)(int index) = nullptr;
};
extern ZooState zoo_state;

// The zoo of that name, or null after reporting that there is none.
Zoo* zoo_find(const std::string& name);
// Destroys every zoo and leaves no current zoo.
void zoo_clear_all();

void register_zoo_commands();   // `zoo`
