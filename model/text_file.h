// Knots as text: bead coordinates one bead per line, with their variants,
// Geomview VECT, and the NEWSUD lattice direction string.
//
// The reader takes every file that does not begin with the native header:
// an optional first line holding only the bead count, then data lines of
// three numbers; any other line ends a component. The characters ( ) , < >
// [ ] { } and tabs count as blanks. Control lines "% open", "% closed" and
// lines beginning with "Comp" set whether the components that follow are
// closed; "% cyl-rad R" sets the cylinder radius.
#pragma once

#include <cstdio>
#include <string>

struct TextFileState {
    // Set by the VECT reader when its file carried colours and cleared when
    // it had none; the load leaves the colours alone while it is set.
    bool has_colours = false;
    // The printf conversion of one coordinate in the text formats; always
    // a single real conversion (checked when it is set).
    std::string coordinate_format = "%.15g";
    // Set when the last read_whole_line met a line past kLongestTextLine.
    bool line_too_long = false;
};
extern TextFileState text_file;

// Appends the file's components after those in the arena. 1 when at least
// one bead was read; 0 after reporting, with the arena's counts unchanged.
int read_text_knot(FILE* stream);
// The stream is just after the "VECT" line. 1, or 0 after reporting, with
// the arena's counts unchanged.
int read_vect(FILE* stream);
// The longest line the text readers take: 64 MiB. No writer of the program
// comes near it (the longest line written is the NEWSUD string, one letter
// per bead, which would need an arena of over 7 GB); a line past it (an
// endless input such as /dev/zero) is refused before it takes all memory.
constexpr size_t kLongestTextLine = size_t{1} << 26;

// Reads one physical line whole, without its line feed; false at end of file
// with nothing read. A line longer than kLongestTextLine is reported and
// ends the read: false, with the line empty and `line_too_long` set (which
// every call clears first).
bool read_whole_line(FILE* stream, std::string& line);
// Passes over the rest of a line; false (reported) when more than
// kLongestTextLine bytes come before its line feed.
bool skip_rest_of_line(FILE* stream);
// Reads the next line that holds a decimal digit, without its comment
// ('#' on), carriage return and line feed, tabs as blanks; false at end of
// file.
bool read_data_line(FILE* stream, std::string& line);

// Writes the whole knot in the text format that `sformat` selects (3, 5, 6,
// 10, 12, 13, 15, 16, 17, 19, 20, 22 or 100); 1, or 0 after reporting.
int write_text_knot(FILE* stream);
int write_newsud(FILE* stream);
// "Component %d of %d:" headers and "%f %f %f" bead lines (coords FILE).
void write_coordinate_list(FILE* stream);
// True for the sformat values that write_text_knot handles.
bool is_text_format(int sformat);
