// Equivalence classes of lattice knot configurations: sets of canonical
// NEWS strings of one length reached from each other by corner flips.
// A class grows by running the engine's corner-flip method from one member
// and adding every new canonical string it meets, until a number of
// samples in a row brings nothing new. Classes live in a folder of
// "<number>.news" files, one member a line.
#pragma once

#include <cstdint>
#include <string>
#include <unordered_set>
#include <vector>

struct EqClass {
    int32_t number = 0;
    int32_t knot_length = 0;
    std::vector<std::string> members;          // insertion order: listing and saving
    std::unordered_set<std::string> lookup;    // the same members, for membership tests
};

struct EqClassState {
    std::vector<EqClass> classes;
    int32_t same_limit = 1000;
    int32_t bfacf_steps = 108;
    bool achiral = false;
    std::string folder;   // of the last load; none at start
};
extern EqClassState eqclass_state;

// Appends a member, refusing (after the complaint) one whose length differs
// from the class's; the first member sets the length. False when refused.
bool eqclass_add_member(EqClass& c, const std::string& text);
// The text of a class-file line up to the first blank, tab, CR, LF or backspace.
std::string eqclass_line_member(const std::string& line);

void register_eqclass_command();   // eqclass
