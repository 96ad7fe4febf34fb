#include "tangles/conway_parser.h"

#include <cctype>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "core/messages.h"
#include "tangles/parser_strings.h"

ConwayParserState conway_parser;

namespace {

constexpr size_t kStackLimit = 10000;

void report(const char* text) {
    if (!conway_parser.quiet) message_printf("conway: %s\n", text);
}

void fail(const char* text) {
    report(text);
    conway_parser.error = true;
}

bool is_place_letter(char c) { return c >= 'A' && c <= 'L'; }
bool is_atom(char c) { return isdigit(static_cast<unsigned char>(c)) || is_place_letter(c) || c == 'i'; }

bool ends_with(const char* text, const char* tail) {
    const size_t n = strlen(text), m = strlen(tail);
    return n >= m && strcmp(text + n - m, tail) == 0;
}

int precedence(char op) { return op == '.' ? 1 : op == ',' ? 2 : op == '*' ? 3 : 0; }

// Step 1: the polyhedron prefix. Sets the vertex and star counts and the
// letter, and answers where the tangle part starts.
size_t scan_polyhedron(const char* text) {
    ConwayParserState& st = conway_parser;
    enum { kStart, kLeadingDigits, kAfterStar, kOther } state = kStart;
    bool leading_dot = false;
    size_t prefix_end = 0, digits_end = 0;
    for (size_t i = 0; text[i]; ++i) {
        const char c = text[i];
        if (isdigit(static_cast<unsigned char>(c))) {
            if (state == kStart || state == kLeadingDigits) {
                state = kLeadingDigits;
                digits_end = i + 1;
            } else {
                state = kOther;
            }
        } else if (c == ':' || c == '.') {
            st.dots += c == ':' ? 2 : 1;
            if (c == '.' && i == 0) leading_dot = true;
            state = kOther;
        } else if (c == '*') {
            if (state == kLeadingDigits || state == kAfterStar) {
                ++st.stars;
                state = kAfterStar;
                prefix_end = i + 1;
            } else if (i == 0) {
                fail("Invalid polyhedron specification");
                ++st.stars;
                state = kAfterStar;
            }
        } else {
            state = kOther;
        }
    }
    size_t tangle_part = 0;
    if (digits_end > 0 && prefix_end > 0) {
        const long long v = strtoll(std::string(text, digits_end).c_str(), nullptr, 10);
        st.vertices = static_cast<int>(v > INT_MAX ? INT_MAX : v);
        tangle_part = prefix_end;
        if (st.dots >= st.vertices) fail("Too many dots for indicated polyhedron type");
    } else if (st.dots == 0) {
        st.vertices = 1;
        st.stars = 1;
    } else {
        st.vertices = 6;
        st.stars = leading_dot ? 2 : 1;
        if (leading_dot) {
            --st.dots;
            tangle_part = 1;
        }
        if (st.dots >= 6) fail("Too many dots for indicated polyhedron type");
    }
    for (const ConwayShape& shape : st.shapes)
        if (shape.vertices == st.vertices && shape.stars == st.stars) st.letter = shape.letter;
    if (!st.letter) fail("Unknown polyhedron.");
    return tangle_part;
}

// Step 2: brackets to parentheses, ':' to ".1.", empty places filled with
// the tangle 1, '*' between neighbours that multiply, and ".1" for every
// place the polyhedron has beyond those written.
std::string rewrite(std::string part) {
    const ConwayParserState& st = conway_parser;
    if (part.empty()) part = "1";
    for (char& c : part) {
        if (c == '[') c = '(';
        if (c == ']') c = ')';
    }
    std::string out;
    for (size_t i = 0; i + 1 < part.size(); ++i) {
        const char c = part[i], next = part[i + 1];
        const bool after_dot = i > 0 && (part[i - 1] == '.' || part[i - 1] == ':');
        if (c == ':') {
            out += after_dot ? "1.1." : ".1.";
        } else if (c == '.') {
            out += after_dot ? "1." : ".";
        } else {
            out += c;
            const bool left = isdigit(static_cast<unsigned char>(c)) || is_place_letter(c) ||
                              c == ')' || c == '+' || c == '-';
            const bool right =
                isdigit(static_cast<unsigned char>(next)) || is_place_letter(next) || next == '(';
            if (left && right) out += '*';
        }
    }
    out += part.back();
    for (int places = st.dots + 1; places < st.vertices; ++places) out += ".1";
    return out;
}

char* combine(char op, const char* left, const char* right) {
    if (op == '*') return parser_join(left, right, "*");
    if (op == '.') return parser_join(left, right);
    // A comma after a comma adds one more term to the same sum.
    if (ends_with(left, "r#")) return parser_join(left, right, "r#");
    return parser_join(left, "r", right, "r#");
}

// The characters a notation is written with: tangles of digits, the
// letters A to L and i, joined by , . : * and groups, with signs after them.
bool is_notation_character(char c) { return is_atom(c) || strchr(" .:,*+-()[]", c) != nullptr; }

// Step 3: the grammar, by operator precedence: '.' weakest, then ',', the
// postfix '+' and '-' (which take the whole product of a term), and '*';
// the binary operators group to the left and a parenthesised group is
// marked with 'n'. Null after a report of what was wrong with the NOTATION
// that TEXT was rewritten from.
const char* parse_expression(const std::string& text, const char* notation) {
    std::vector<const char*> operands;
    std::vector<char> operators;   // '(' or a binary operator
    const auto reduce = [&] {
        const char op = operators.back();
        operators.pop_back();
        const char* right = operands.back();
        operands.pop_back();
        const char* left = operands.back();
        operands.back() = combine(op, left, right);
    };
    bool expect_operand = true;
    for (size_t i = 0; i <= text.size(); ++i) {
        const char c = i < text.size() ? text[i] : '\0';
        if (c == ' ') continue;
        if (operands.size() + operators.size() > kStackLimit) {
            report("parser stack overflow");
            return nullptr;
        }
        if (expect_operand) {
            if (c != '\0' && is_atom(c)) {
                char* atom = parser_alloc_string(1);
                atom[0] = c;
                operands.push_back(atom);
                expect_operand = false;
            } else if (c == '(') {
                operators.push_back('(');
            } else {
                break;
            }
        } else if (c == '+' || c == '-') {
            // A sign ends the whole term before it: 21- is (21)-, not 2(1-).
            while (!operators.empty() && operators.back() == '*') reduce();
            const char sign[2] = {c, '\0'};
            operands.back() = parser_join(operands.back(), sign);
        } else if (precedence(c) > 0) {
            while (!operators.empty() && operators.back() != '(' &&
                   precedence(operators.back()) >= precedence(c))
                reduce();
            operators.push_back(c);
            expect_operand = true;
        } else if (c == ')') {
            while (!operators.empty() && operators.back() != '(') reduce();
            if (operators.empty()) break;
            operators.pop_back();
            operands.back() = parser_join(operands.back(), "n");
        } else if (c == '\0') {
            while (!operators.empty() && operators.back() != '(') reduce();
            if (!operators.empty()) break;
            return operands.back();
        } else {
            break;
        }
    }
    const std::string why = std::string("`") + notation +
                            "' is no Conway notation: tangles such as 3, 21 or (2,3)- are expected, joined by "
                            "commas, and dots or colons after a polyhedron, as in 3,2 or 6*2.2";
    report(why.c_str());
    return nullptr;
}

}  // namespace

void conway_base_shapes_init() {
    if (!conway_parser.shapes.empty()) return;
    conway_parser.shapes = {{'N', 1, 1}, {'S', 3, 1},  {'a', 6, 1},  {'b', 6, 2},
                            {'c', 6, 3}, {'f', 8, 1},  {'g', 9, 1},  {'h', 10, 1},
                            {'j', 10, 2}, {'k', 10, 3}, {'m', 11, 1}};
}

int conway_base_shape_count() {
    conway_base_shapes_init();
    return static_cast<int>(conway_parser.shapes.size());
}

char conway_base_shape_letter(int k) {
    conway_base_shapes_init();
    return k >= 0 && k < conway_base_shape_count() ? conway_parser.shapes[k].letter : '\0';
}

int conway_symbol_lookup(std::string* name, char letter) {
    conway_base_shapes_init();
    for (const ConwayShape& shape : conway_parser.shapes)
        if (shape.letter == letter) {
            if (name) *name = std::to_string(shape.vertices) + std::string(shape.stars, '*');
            return shape.vertices;
        }
    return 0;
}

std::optional<std::string> conway_parse(const char* notation) {
    conway_base_shapes_init();
    ConwayParserState& st = conway_parser;
    st.error = false;
    st.stars = st.dots = st.vertices = 0;
    st.letter = 0;
    // Every parse reports its own errors, also after one that was accepted.
    st.quiet = false;
    for (size_t k = 0; notation[k]; ++k)
        if (!is_notation_character(notation[k])) {
            const std::string why = std::string("`") + notation[k] + "' (place " + std::to_string(k + 1) +
                                    " of `" + notation +
                                    "') is no part of a Conway notation, which is written with digits, the "
                                    "letters A to L and i, and , . : * + - ( )";
            fail(why.c_str());
            return std::nullopt;
        }
    const size_t start = scan_polyhedron(notation);
    // A failed polyhedron ends the parse before its places are filled, so a
    // huge vertex count is never written out.
    if (st.error) return std::nullopt;
    const std::string program = rewrite(notation + start);
    const char* parsed = parse_expression(program, notation);
    std::optional<std::string> result;
    if (parsed) {
        std::string text;
        for (const char* p = parsed; *p; ++p)
            if (*p != 'n') text += *p;
        result = text + st.letter;
        st.quiet = true;
    }
    parser_free_strings();
    return result;
}
