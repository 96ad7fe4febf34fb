// Knots from NEWS move files: a walk on the cubic lattice written as move
// letters (N E W S U D along +y +x -x -y +z -z; lower case moves without
// drawing), drawn by the turtle in planar mode with both angles 0.
//
// A first line that holds a blank is a header: shown, and when it splits
// at blanks into exactly four fields, fields 2 to 4 are the lattice point
// the knot is moved to. The move string is the first line after it (or the
// first line). Without a start point the knot is centred and moved onto
// the lattice while `turtle centre` is on. A walk the turtle refuses keeps
// the current knot. While the legacy L-system engine is chosen the file
// goes to the lsys constructor instead.
#pragma once

#include <cstdio>
#include <string>

// What a move file holds.
struct NewsMoveFile {
    bool has_header = false;
    std::string header;
    bool located = false;     // the header set a start point
    int start[3] = {0, 0, 0};
    std::string moves;
    bool too_long = false;    // a line passed the readers' longest line (reported)
};

// Reads the header and the move string from F.
NewsMoveFile read_news_move_file(FILE* f);

// Draws the move file NAME as the current knot; false when the file does
// not open (reported).
bool news_from_file(const char* name);

// Registers `news,newsud`.
void register_news_command();
