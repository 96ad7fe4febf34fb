// Conway notation to tangle-calculator strings.
//
// A notation is an optional basic polyhedron ("8*", "6**", or dots alone
// for 6* and a leading dot for 6**), then tangles separated by dots. The
// result lists the calculator operations of the tangles in order and ends
// with the polyhedron's letter, which closes them ('N'), inserts them into
// a template ('S', 'a', 'b', 'f' to 'm') or arranges six on the octahedron
// ('c').
#pragma once

#include <optional>
#include <string>
#include <vector>

// One basic polyhedron: how many tangles it takes, its stars and letter.
struct ConwayShape {
    char letter;
    int vertices;
    int stars;
};

struct ConwayParserState {
    std::vector<ConwayShape> shapes;   // built once, by conway_base_shapes_init
    bool error = false;
    int stars = 0;
    int dots = 0;
    int vertices = 0;
    char letter = 0;
    bool quiet = false;   // set once a parse is accepted; cleared as each parse starts
};
extern ConwayParserState conway_parser;

void conway_base_shapes_init();
// The shapes in table order (1*, 3*, 6*, 6**, 6***, 8*, 9*, 10*, 10**,
// 10***, 11*), as the calculator's panel keys list them.
int conway_base_shape_count();
char conway_base_shape_letter(int k);
// The vertex count of the shape with that letter (0 for none); its name
// ("8*", "10**", ...) goes to *name when one is given.
int conway_symbol_lookup(std::string* name, char letter);
// The calculator string of the notation, or nothing after reporting
// "conway: ..." through the message output.
std::optional<std::string> conway_parse(const char* notation);
