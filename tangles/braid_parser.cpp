/*
 * Turns a braid word such as (aB)^3 into strings of beads in the arena, and on request into a TeX
 * macro. braid_command_parse puts the word into one notation, braid_preprocess writes out the
 * products, braid_expand multiplies out groups and powers, and build_braid checks the letters and
 * hands the flat word to braid_to_knot. Each string is then built from top to bottom by chaining
 * one template per generator. The templates, the steps between places and the options of the
 * current command are shared through braid_parser, so the options must be stored before
 * build_braid runs and the templates loaded before anything is measured.
 */
#include "tangles/braid_parser.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "core/messages.h"
#include "core/parameters.h"
#include "core/safe_file.h"
#include "core/util/numeric.h"
#include "model/arena.h"
#include "model/knot_memory.h"
#include "model/load.h"
#include "tangles/holders.h"

BraidParserState braid_parser;

namespace {

// Bounds the operands and operators of braid_expand together, which limits how deep parentheses
// can nest.
constexpr size_t kStackLimit = 10000;

// One generator position, as drawn: the strand moving left passes above
// (z 0.6 in the middle at a lower-case crossing), the one moving right
// below.
const std::vector<BraidPoint> kLeftCoarse = {
    {5.000056, 4.6, 0}, {2.499956, 0, 0.600013}, {0, -4.6, 0}};
const std::vector<BraidPoint> kRightCoarse = {
    {-5, 4.6, 0.000013}, {-2.500044, 0, -0.6}, {0.000056, -4.6, 0.000013}};
const std::vector<BraidPoint> kStraightCoarse = {{0, 4.6, 0}, {0, -4.6, 0}};
// The fine lists begin and end where the coarse ones do. That keeps the steps between places the
// same for every quality; a changed end point would have to change in all lists of that direction.
const std::vector<BraidPoint> kLeftFine = {
    {5.000056, 4.6, 0},           {5.000056, 3.500025, 0},       {4.70005, 2.249975, 0.10005},
    {3.899938, 1.000069, 0.199956}, {2.499956, 0, 0.600013},     {1.099975, -1.000069, 0.199956},
    {0.300006, -2.249975, 0.10005}, {0, -3.500025, 0},           {0, -4.6, 0}};
const std::vector<BraidPoint> kRightFine = {
    {-5, 4.6, 0.000013},
    {-5, 3.500025, 0.000013},
    {-4.699994, 2.249975, -0.100038},
    {-3.900025, 1.000069, -0.199944},
    {-2.500044, 0, -0.6},
    {-1.100062, -1.000069, -0.199944},
    {-0.29995, -2.249975, -0.100038},
    {0.000056, -3.500025, 0.000013},
    {0.000056, -4.6, 0.000013}};
const std::vector<BraidPoint> kStraightFine = {
    {0, 4.6, 0}, {0, 2.3, 0}, {0, 0, 0}, {0, -2.3, 0}, {0, -4.6, 0}};
// Used for quality r alone, which takes its left-moving and straight templates from the coarse
// lists.
const std::vector<BraidPoint> kRightRound = {
    {-5, 4.6, 0.000013}, {-2.500044, 0, -0.6}, {-1.25, -2.3, -0.3}, {0.000056, -4.6, 0.000013}};

// Makes the first point 0 0 0, so that a template can be added to any bead. The offset is read
// from the untouched input, since the copy's first point is already 0 after the first pass.
std::vector<BraidPoint> shifted(const std::vector<BraidPoint>& points) {
    std::vector<BraidPoint> out = points;
    for (BraidPoint& p : out)
        for (int k = 0; k < 3; ++k) p[k] -= points[0][k];
    return out;
}

// Empties the arena as "delete all" does; the holders named its beads.
void empty_arena() {
    clear_arena_for_new_knot();
    arena.cluster_count = 0;
    tangle_holders_set_unused();
}

// Appends the template after the last bead, each point relative to it.
void append_template(const std::vector<BraidPoint>& points, bool inverse) {
    // Needs at least one bead in the arena, the string's starting bead, and does not check for
    // room; braid_to_knot has counted the beads before it gets here.
    const double* last = arena.bead_pos[arena.bead_count - 1];
    const double base[3] = {last[0], last[1], last[2]};
    // Point 0 would fall on the last bead, so it is skipped: a template of 3 points adds 2 beads.
    for (size_t k = 1; k < points.size(); ++k) {
        double* p = arena.bead_pos[arena.bead_count++];
        for (int q = 0; q < 3; ++q) p[q] = base[q] + points[k][q];
        // Flips the absolute height, not the step. This mirrors the crossing because strings start
        // at height 0 and every template returns to it; the strand that passed above at 0.600013
        // now passes below at -0.600013.
        if (inverse) p[2] = -p[2];
    }
}

// Builds the knot of an expanded word; 1 when built.
int build_braid(const std::string& word) {
    BraidParserState& st = braid_parser;
    int need = 0;
    char highest = 'a';   // the letter that needs the most strings
    for (char c : word) {
        // A letter crosses its own string and the next, so a or A needs 2 strings and c needs 4.
        // The generator 0 crosses nothing and asks for none.
        const int strings = c >= 'a' && c <= 'z' ? c - 'a' + 2 : c >= 'A' && c <= 'Z' ? c - 'A' + 2 : 0;
        if (strings == 0 && c != '0') {
            complain("!syntax error in braid word");
            return 0;
        }
        if (strings > need) {
            need = strings;
            highest = c;
        }
    }
    // A string count of 0 or less sets no bound, and the word alone decides: aB needs 3 strings. A
    // larger count than the word needs is kept, and the extra strings run straight down.
    if (st.strings > 0 && need > st.strings) {
        complain_printf("!the braid word needs %d strings for its letter %c, more than the %d of -strings: "
                        "a, b, c, ... cross strings 1 and 2, 2 and 3, 3 and 4, ...",
                        need, highest, st.strings);
        return 0;
    }
    const int n = std::max(st.strings, need);
    const int m = static_cast<int>(word.size());
    // Has to come before braid_to_knot, which takes its steps and bead counts from whatever
    // templates are loaded.
    braid_load_templates(st.quality);
    if (!braid_to_knot(n, m, word)) return 0;
    if (params.verbose >= 2) {
        message_printf("%d string braid with %d generators (%d beads)\n", n, m, arena.bead_count);
        for (size_t k = 0; k < word.size(); k += 300) message_out(word.substr(k, 300));
        message_out("\n");
    }
    return 1;
}

// Works on the word before products are written out or powers expanded, so groups and exponents
// survive in the formula. aB^2 becomes \sigma_{1}\sigma_{2}^{-2}: the capital leaves its sign to
// the exponent that follows. A lone B becomes \sigma_{2}^{-1}.
void write_tex(const char* file, const char* macro, const char* word) {
    std::string name = file;
    if (!has_suffix_nocase(".tex", name.c_str())) name += ".tex";
    SafeFile out;
    if (!out.open(name, true)) return;
    FILE* f = out.stream();
    fprintf(f, "\\def\\%s{$ ", macro);
    for (size_t i = 0; word[i]; ++i) {
        const char c = word[i];
        if (c == '(' || c == '[') {
            fputc('(', f);
        } else if (c == ')' || c == ']') {
            fputc(')', f);
        } else if (c == '*') {
            fputs(" \\relax ", f);
        } else if (isalpha(static_cast<unsigned char>(c))) {
            fprintf(f, "\\sigma_{%d}", tolower(static_cast<unsigned char>(c)) - 'a' + 1);
            if (isupper(static_cast<unsigned char>(c)) && word[i + 1] != '^') fputs("^{-1} ", f);
        } else if (c == '^') {
            // The minus belongs to a capital directly before the ^; after a closing parenthesis
            // the exponent is written without one. The loop consumes the digits here, so the outer
            // loop does not see them again.
            fputs("^{", f);
            if (i > 0 && isupper(static_cast<unsigned char>(word[i - 1]))) fputc('-', f);
            while (isdigit(static_cast<unsigned char>(word[i + 1]))) fputc(word[++i], f);
            fputc('}', f);
        }
    }
    fputs(" $}\n", f);
    if (out.finish(true)) message_printf("TeX written to file `%s'.\n", name.c_str());
}

}  // namespace

// Any quality other than l, s or r counts as c, and this is settled before the comparison, so an
// unknown letter does not reload templates that are already there. References handed out by
// step_template do not outlive a reload.
void braid_load_templates(char quality) {
    BraidParserState& st = braid_parser;
    if (quality != 'l' && quality != 's' && quality != 'r') quality = 'c';
    if (quality == st.loaded_quality) return;
    const bool fine = quality == 'l' || quality == 's';
    st.left_moving = shifted(fine ? kLeftFine : kLeftCoarse);
    st.right_moving = shifted(fine ? kRightFine : quality == 'r' ? kRightRound : kRightCoarse);
    st.straight = shifted(fine ? kStraightFine : kStraightCoarse);
    const BraidPoint& left_last = st.left_moving.back();
    const BraidPoint& right_last = st.right_moving.back();
    for (int k = 0; k < 3; ++k) {
        // With left ending at (-5.000056, -9.2, 0) and right at (5.000056, -9.2, 0), half the
        // difference is the distance between neighbouring places, (5.000056, 0, 0), and half the
        // sum is the drop per generator, (0, -9.2, 0). The straight template has to end at that
        // same drop, or the strings would no longer line up.
        st.horizontal_step[k] = (right_last[k] - left_last[k]) / 2;
        st.vertical_step[k] = (left_last[k] + right_last[k]) / 2;   // the lists start at 0
    }
    st.loaded_quality = quality;
}

namespace {

// The template the string in `place` follows through generator g, moving
// `place` to where the string goes on.
const std::vector<BraidPoint>& step_template(char g, int& place) {
    const BraidParserState& st = braid_parser;
    const bool lower = g >= 'a' && g <= 'z', upper = g >= 'A' && g <= 'Z';
    // Places count from 0. For b, p is 1: the string at place 1 moves right to 2, the one at 2
    // moves left to 1, and the others go straight on. Case makes no difference here, since
    // append_template does the mirroring. For 0, p is -2 and the string goes straight.
    const int p = lower ? g - 'a' : upper ? g - 'A' : -2;
    if (p >= 0 && place == p) {
        place = p + 1;
        return st.right_moving;
    }
    if (p >= 0 && place == p + 1) {
        place = p;
        return st.left_moving;
    }
    return st.straight;
}

// Whether the n strings of the word fit under the bead limit, counted as
// they are built: the building stops when the count has passed the limit
// as a string or a generator's step is begun.
bool braid_fits(int n, const std::string& word, int64_t limit) {
    // Follows each string through step_template just as the building does, so the two counts
    // agree. In the coarse templates, two strings with the word a take 1 + 2 beads each, 6 in all;
    // a third string would add 1 + 1.
    int64_t beads = 0;
    for (int i = 0; i < n; ++i) {
        if (beads > limit) return false;
        ++beads;
        int place = i;
        for (char g : word) {
            if (beads > limit) return false;
            beads += static_cast<int64_t>(step_template(g, place).size()) - 1;
        }
    }
    return true;
}

}  // namespace

int braid_to_knot(int n, int m, const std::string& word) {
    BraidParserState& st = braid_parser;
    // Covers a call that did not come through build_braid, with no templates loaded yet.
    if (!st.loaded_quality) braid_load_templates('c');
    const size_t longest = std::max({st.left_moving.size(), st.right_moving.size(), st.straight.size()});
    // The count is tested before a step, not after it, so it can pass the limit by up to longest -
    // 1 beads. The room held back here takes that up: the total stays at capacity - 3 or less.
    const int64_t limit = static_cast<int64_t>(arena.bead_capacity) - static_cast<int64_t>(longest) - 2;
    // Centres the braid on 0, provided m is the length of the word. With n = 2 and m = 1 the first
    // string starts at (-2.500028, 4.6, 0) and the second at (2.500028, 4.6, 0).
    for (int k = 0; k < 3; ++k)
        st.origin[k] = -((n - 1) * st.horizontal_step[k] + m * st.vertical_step[k]) / 2;
    if (params.Debug) {
        printf("hspace is %.3f %.3f %.3f\n", st.horizontal_step[0], st.horizontal_step[1],
               st.horizontal_step[2]);
        printf("vspace is %.3f %.3f %.3f\n", st.vertical_step[0], st.vertical_step[1],
               st.vertical_step[2]);
        printf("origin is %.3f %.3f %.3f\n", st.origin[0], st.origin[1], st.origin[2]);
        fflush(stdout);
    }
    if (arena.component_capacity < n) {
        complain("too many strings in braid to make knot");
        return 0;
    }
    // Counted before anything is deleted, so that a braid too big for the
    // arena leaves the knot there was.
    if (!braid_fits(n, word, limit)) {
        complainf_int("!too many beads in braid, limit is %d", static_cast<int>(limit));
        return 0;
    }
    // The checkpoint has to precede empty_arena, which throws the current knot away.
    undo_checkpoint();
    empty_arena();
    st.end_place.assign(static_cast<size_t>(n), 0);
    st.string_last_bead.assign(static_cast<size_t>(n), 0);
    for (int i = 0; i < n; ++i) {
        const int first = arena.bead_count;
        for (int q = 0; q < 3; ++q) arena.bead_pos[first][q] = st.origin[q] + i * st.horizontal_step[q];
        ++arena.bead_count;
        int place = i;
        // place carries over from one generator to the next, so the letters must be taken in word
        // order.
        for (char g : word) append_template(step_template(g, place), g >= 'A' && g <= 'Z');
        // The beads of a string lie in one unbroken run, so first and last describe it fully. The
        // strings are left open.
        ComponentRecord& r = arena.components[arena.component_count++];
        r.first = first;
        r.last = arena.bead_count - 1;
        r.closed = 0;
        r.flags = 0;
        r.name[0] = '\0';
        // Where the string that began at place i arrives at the bottom. For ab on three strings,
        // string 0 goes to 1 and then 2, string 1 goes to 0, and string 2 goes to 1, which gives
        // 2, 0, 1.
        st.end_place[static_cast<size_t>(i)] = place;
        st.string_last_bead[static_cast<size_t>(i)] = r.last;
    }
    relink_all_components();
    if (params.auto_colour) spread_component_hues();
    knot_changed();
    return 1;
}

// Writes out the products that are implied by neighbours, so ab^2(cA) becomes a*b^2*(c*A). No * is
// put before a digit, because it may belong to an exponent; a 0 after another generator therefore
// needs its own *, as in a*0.
std::string braid_preprocess(const std::string& word) {
    std::string out;
    for (size_t i = 0; i < word.size(); ++i) {
        const char c = word[i];
        out += c;
        if (i + 1 == word.size()) break;
        const char next = word[i + 1];
        if ((isalpha(static_cast<unsigned char>(next)) || next == '(') && c != '(' && c != '^' &&
            c != '*')
            out += '*';
    }
    return out;
}

// The grammar by operator precedence: '^' binds more strongly than '*',
// which groups to the left. As in an LALR parser, a word that is complete
// at the top level when a token cannot continue it is the word read.
BraidExpansion braid_expand(const std::string& text) {
    BraidExpansion result;
    std::vector<std::string> operands;
    std::vector<char> operators;   // '(' or '*'
    // What the parser expects next: kOperand a generator or an opening parenthesis, kOperator
    // whatever may follow a finished operand, kExponent the first digit after ^, and kNumber
    // further digits of that exponent.
    enum { kOperand, kOperator, kExponent, kNumber } state = kOperand;
    int64_t power = 0;
    bool exponent_mode = false;
    // Joins the two topmost operands. The right one is appended to the left one, never the
    // reverse, since the order of generators matters in a braid. The top operator must be a * with
    // both its operands finished.
    const auto product = [&] {
        operators.pop_back();
        std::string right = std::move(operands.back());
        operands.pop_back();
        operands.back() += right;
    };
    const auto too_long = [&](size_t size) {
        if (size <= kMaxBraidGenerators) return false;
        result.error = "braid word too long";
        return true;
    };
    // Does nothing while a parenthesis is open, since the operands then form no whole word.
    // Otherwise it joins what is left and marks the word complete, unless it is too long.
    const auto top_level_word = [&] {
        if (std::find(operators.begin(), operators.end(), '(') != operators.end()) return;
        while (!operators.empty()) product();
        if (too_long(operands.back().size())) return;
        result.complete = true;
        result.word = operands.back();
    };
    // The pass at i == text.size() feeds a '\0' as end mark; without it a last exponent, as in
    // a^3, would never be applied.
    for (size_t i = 0; i <= text.size(); ++i) {
        const char c = i < text.size() ? text[i] : '\0';
        if (c == ' ') continue;
        const bool digit = isdigit(static_cast<unsigned char>(c)) != 0;
        const bool exponent_digit = digit && exponent_mode;
        // A digit is part of an exponent only after ^ or another exponent digit; elsewhere it is
        // read as a generator. Spaces are skipped before this line and do not end a number.
        exponent_mode = c == '^' || exponent_digit;
        const bool generator = c != '\0' && (isalpha(static_cast<unsigned char>(c)) || (digit && !exponent_digit));
        if (operands.size() + operators.size() > kStackLimit) {
            result.error = "parser stack overflow";
            return result;
        }
        if (state == kNumber) {
            if (exponent_digit) {
                // Capping the power at one above the generator limit keeps long digit strings from
                // overflowing, and any operand that is not empty is still refused as too long.
                power = std::min<int64_t>(10 * power + (c - '0'), kMaxBraidGenerators + 1);
                continue;
            }
            std::string& top = operands.back();
            // The length is checked before copying, so a huge power costs no memory. A power of 0
            // leaves an empty operand, which takes part in products as usual, and an empty operand
            // stays empty under any power.
            if (!top.empty() && too_long(top.size() * power)) return result;
            std::string repeated;
            for (int64_t k = 0; k < power && !top.empty(); ++k) repeated += top;
            top = repeated;
            // The character that ended the number is still unread, so it goes on into the switch
            // as an operator. In a^2^3 the second ^ therefore applies to aa and gives six times a.
            state = kOperator;
        }
        switch (state) {
            case kOperand:
                if (generator && digit && c != '0') {
                    // Only 0, the step on which every strand goes straight on,
                    // is a digit that stands for a generator.
                    result.error = "parse error";
                    result.error_at = i;
                    return result;
                } else if (generator) {
                    operands.push_back(std::string(1, c));
                    state = kOperator;
                } else if (c == '(') {
                    operators.push_back('(');
                } else {
                    result.error = "parse error";
                    result.error_at = i;
                    return result;
                }
                break;
            case kExponent:
                // Exponents have no sign: a^-1 stops here, and an inverse is written as a capital.
                if (!exponent_digit) {
                    result.error = "parse error";
                    result.error_at = i;
                    return result;
                }
                power = c - '0';
                state = kNumber;
                break;
            case kOperator:
                // Finishing earlier products first makes * group to the left and keeps at most one
                // waiting * per parenthesis level. For a*b*c the second * finds a*b and leaves ab.
                if (c == '*') {
                    while (!operators.empty() && operators.back() == '*') product();
                    if (too_long(operands.back().size())) return result;
                    operators.push_back('*');
                    state = kOperand;
                } else if (c == '^') {
                    state = kExponent;
                } else if (c == ')' &&
                           std::find(operators.begin(), operators.end(), '(') != operators.end()) {
                    while (operators.back() == '*') product();
                    // After the products inside are joined, the group is a single operand, and the
                    // state stays at kOperator so that a ^ can raise all of it. The search above
                    // ensures that an opening parenthesis is there to stop at.
                    operators.pop_back();
                } else if (c == '\0' &&
                           std::find(operators.begin(), operators.end(), '(') == operators.end()) {
                    top_level_word();
                    return result;
                } else {
                    // The word read so far can be complete although an error is reported as well.
                    // In ab)c the ) has no partner, so ab is returned together with the error. An
                    // error for length, set by top_level_word, is kept in preference to the parse
                    // error.
                    top_level_word();
                    if (!result.error) {
                        result.error = "parse error";
                        result.error_at = i;
                    }
                    return result;
                }
                break;
            default:
                break;
        }
    }
    return result;
}

namespace {

// What a parse error says: the character that cannot stand where it is and
// its place in the word as given (the preprocessing only inserts '*'
// between neighbours, never before a '*'), or that the word stopped short.
std::string parse_error_text(const std::string& word, const std::string& text, size_t at) {
    // A long word is cut, so that the message stays within what one output may hold.
    const std::string shown = word.size() <= 60 ? word : word.substr(0, 57) + "...";
    // The offending token was the end mark, so there is no character to point at.
    if (at >= text.size())
        return "`" + shown + "' ends before it is complete: each ( needs its ), and each ^ its number";
    // Walks both strings and moves on in the given word only where they agree, which steps over
    // the inserted *. For ab)c, read as a*b)*c, the error at index 3 leads to index 2 of the word
    // and is reported as place 3.
    size_t place = 0;
    for (size_t i = 0; i < at; ++i)
        if (place < word.size() && text[i] == word[place]) ++place;
    return "`" + word.substr(place, 1) + "' at place " + std::to_string(place + 1) + " of `" + shown +
           "' cannot stand there: the generators are the letters a, b, c, ... (a is sigma1, the crossing "
           "of strings 1 and 2), capitals their inverses (A is sigma1^-1), grouped with ( ) and raised "
           "to powers with ^N";
}

}  // namespace

// Returns 1 when a knot was built and 0 otherwise. A return of 1 does not exclude a printed error,
// since braid_expand can deliver a complete word along with one.
int braid_command_parse(char quality, int strings, int tex, const char* tex_file,
                        const char* tex_macro, char* word) {
    BraidParserState& st = braid_parser;
    st.result = 0;
    st.strings = strings;
    st.quality = quality;
    // Changes the caller's buffer, and the messages and the TeX output below show the word in this
    // form.
    for (char* p = word; *p; ++p) {
        if (*p == '@') *p = '^';
        if (*p == '[') *p = '(';
        if (*p == ']') *p = ')';
    }
    const std::string text = braid_preprocess(word);
    if (params.Debug) {
        message_printf("quality = %c, nstr = %d ", quality, strings);
        if (tex) message_printf("TeXfile = %s, TeXmacro = %s", tex_file, tex_macro);
        message_printf("\nBraid word: %s\n", word);
        message_printf("Preprocessed: %s\n", text.c_str());
    }
    const BraidExpansion e = braid_expand(text);
    if (e.complete) st.result = build_braid(e.word);
    if (e.error) {
        // Errors that concern the whole word, its length or the stack, carry no place and are
        // printed as they are.
        const std::string why = e.error_at == std::string::npos ? e.error : parse_error_text(word, text, e.error_at);
        message_out_string(" *** Braid error: " + why + "\n");
    }
    // Does not depend on the result: the formula is written even when no knot was built.
    if (tex) write_tex(tex_file, tex_macro, word);
    return st.result;
}
