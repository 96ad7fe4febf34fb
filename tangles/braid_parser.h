// Braid words to knots: a word of generators (a lower-case letter crosses
// the strands in places p and p + 1, p = letter - 'a'; an upper-case letter
// is the inverse crossing; '0' a step where every strand goes straight on),
// with products '*', groups '(...)' and powers '^N', is expanded and built
// as open components in the arena, one per string. The word can also be
// written as a TeX macro.
#pragma once

#include <array>
#include <string>
#include <vector>

using BraidPoint = std::array<double, 3>;

struct BraidParserState {
    int result = 0;            // 1 when the last parse built a knot
    int strings = -1;          // requested; -1: as many as the word needs
    char quality = 'c';
    char loaded_quality = 0;   // the quality of the templates below; 0: none yet
    // The point templates of one generator position, each shifted so that
    // its first point is the origin.
    std::vector<BraidPoint> left_moving, right_moving, straight;
    double horizontal_step[3] = {0, 0, 0};
    double vertical_step[3] = {0, 0, 0};
    double origin[3] = {0, 0, 0};
    // What the last build made: the place each string ends in (string i
    // starts in place i) and the last bead of each string's component.
    std::vector<int> end_place;
    std::vector<int> string_last_bead;
};
extern BraidParserState braid_parser;

// Longest expansion of a braid word that is built; longer ones are refused.
constexpr size_t kMaxBraidGenerators = 1000000;

// The word is changed in place ('@' to '^', '[' and ']' to parentheses).
// Quality 'c', 'l', 's' or 'r'; strings -1 for as many as the word needs;
// with tex set the word is appended to the file as \def\MACRO{$ ... $}.
// 1 when the knot was built.
int braid_command_parse(char quality, int strings, int tex, const char* tex_file,
                        const char* tex_macro, char* word);
// Builds n strings over the m generators of an expanded word with the
// templates of the quality loaded last (the 'c' ones before any); 1, or 0
// after reporting with the arena unchanged.
int braid_to_knot(int n, int m, const std::string& word);
// Loads the templates of a quality unless they are loaded already.
void braid_load_templates(char quality);
// The word with '*' between neighbouring generators (what the grammar reads).
std::string braid_preprocess(const std::string& word);
// What the grammar makes of a preprocessed word: the expansion of a whole
// word when one was read (built before any error that follows it, as a
// word ends where the next token cannot continue it), and the error.
struct BraidExpansion {
    bool complete = false;
    std::string word;
    const char* error = nullptr;   // "parse error", "parser stack overflow", ...
    size_t error_at = std::string::npos;   // where in the text a parse error stands
};
BraidExpansion braid_expand(const std::string& text);
