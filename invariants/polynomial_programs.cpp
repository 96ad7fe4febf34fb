/*
 * Turns knot data read from a stream into text, as the bodies of three command-line programs. Two
 * parse crossing or over-arc data and print a polynomial, a value or a script; the third reads
 * such a script back into a sparse matrix and prints the answer the script would give. The script
 * writer and its reader rely on the same line prefixes, so a change to one must be made in the
 * other. Each program reads its whole input first and returns 0 only after writing its answer.
 */
#include "invariants/polynomial_programs.h"

#include <cctype>
#include <cstdlib>
#include <sstream>

#include "invariants/alexander_engine.h"
#include "invariants/homfly_engine.h"
#include "invariants/link_diagram.h"

namespace {

// Largest input the programs read: far beyond any diagram the program
// hands them, small enough that no input exhausts the memory.
constexpr size_t kMostInput = 64u << 20;

// The limit is tested after each block is appended, so TEXT can pass kMostInput by at most one
// buffer before false is returned.
bool read_all(FILE* in, std::string& text) {
    char buffer[65536];
    size_t got;
    while ((got = fread(buffer, 1, sizeof buffer, in)) > 0) {
        text.append(buffer, got);
        if (text.size() > kMostInput) return false;
    }
    return true;
}

std::string linear_text(const LinearEntry& e, bool spaced) {
    return polynomial_text({std::to_string(e.c0), std::to_string(e.c1)}, spaced);
}

// Delta's coefficients from the matrix's determinant.
std::vector<std::string> normalised(const SparseLinearMatrix& m) {
    std::vector<std::string> c = sparse_determinant_polynomial(m);
    normalise_alexander(c);
    return c;
}

// A linear polynomial in t as the scripts write it: terms such as 1, -t,
// 2*t, - 3 * t; false for anything else.
bool parse_linear(const std::string& text, int64_t& c0, int64_t& c1) {
    c0 = c1 = 0;
    size_t i = 0;
    auto skip = [&] {
        while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
    };
    bool any = false;
    for (;;) {
        skip();
        if (i == text.size()) break;
        int64_t sign = 1;
        // A sign is optional before the first term and required before each later one: 2 - 3*t
        // gives c0 = 2, c1 = -3, while 2 3 is refused.
        if (text[i] == '+' || text[i] == '-') {
            if (text[i] == '-') sign = -1;
            ++i;
            skip();
        } else if (any) {
            return false;
        }
        int64_t value = 1;
        bool digits = false;
        if (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i]))) {
            value = 0;
            while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i]))) {
                // The test comes before the multiplication, so value never exceeds 10^12 + 9 and
                // cannot overflow 64 bits.
                if (value > 100000000000LL) return false;
                value = value * 10 + (text[i] - '0');
                ++i;
            }
            digits = true;
            skip();
            // The star is optional, since 2t also reaches the test for t below, but once written
            // it must be followed by t: 2*3 is refused.
            if (i < text.size() && text[i] == '*') {
                ++i;
                skip();
                if (i == text.size() || text[i] != 't') return false;
            }
        }
        if (i < text.size() && text[i] == 't') {
            ++i;
            c1 += sign * value;
        } else if (digits) {
            c0 += sign * value;
        } else {
            return false;
        }
        any = true;
    }
    return any;
}

// Reads an unsigned decimal from position i, skipping blanks before it, and leaves i just past the
// last digit for the caller to go on from. A sign fails, as it is no digit.
bool read_int(const std::string& text, size_t& i, long& value) {
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
    size_t start = i;
    while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i]))) ++i;
    // At most nine digits keep the value under 10^9, which fits a 32-bit long and the later casts
    // to int.
    if (i == start || i - start > 9) return false;
    value = std::strtol(text.c_str() + start, nullptr, 10);
    return true;
}

}  // namespace

// Writes the size line before the entries, as parse_algebra_script needs, and numbers rows and
// columns from 1. A matrix of size 0 gets no matrix lines, only p = 1, the determinant of an empty
// matrix.
std::string algebra_script(const SparseLinearMatrix& m, AlgebraSystem system) {
    std::string out;
    const std::string n = std::to_string(m.size);
    if (system == AlgebraSystem::Maple) {
        out += "# Yarnwork Alexander matrix (Maple)\n";
        if (m.size == 0) {
            out += "p := 1:\n";
        } else {
            out += "with(LinearAlgebra):\n";
            out += "M := Matrix(" + n + ", " + n + ", storage = sparse):\n";
            for (int r = 0; r < m.size; ++r)
                for (const LinearEntry& e : m.rows[r])
                    out += "M[" + std::to_string(r + 1) + ", " + std::to_string(e.col + 1) +
                           "] := " + linear_text(e, false) + ":\n";
            out += "p := Determinant(M):\n";
        }
        // Dividing by the lowest power of t and then making the value at t = 1 positive removes a
        // free factor of plus or minus t^k: -t + t^2 - t^3 becomes -1 + t - t^2, whose value at 1
        // is -1, and so 1 - t + t^2.
        out += "p := expand(p / t^ldegree(p, t)):\n";
        out += "if eval(p, t = 1) < 0 then p := -p: end if:\n";
        out += "printf(\"Yarnwork poly is [%a]\\n\", sort(p, t, ascending)):\n";
        out += "printf(\"Yarnwork Det = %d\\n\", abs(eval(p, t = -1))):\n";
        out += "quit:\n";
    } else {
        out += "(* Yarnwork Alexander matrix (Mathematica) *)\n";
        if (m.size == 0) {
            out += "p = 1;\n";
        } else {
            out += "m = SparseArray[{}, {" + n + ", " + n + "}];\n";
            for (int r = 0; r < m.size; ++r)
                for (const LinearEntry& e : m.rows[r])
                    out += "m[[" + std::to_string(r + 1) + ", " + std::to_string(e.col + 1) +
                           "]] = " + linear_text(e, true) + ";\n";
            out += "p = Expand[Det[Normal[m]]];\n";
        }
        out += "p = Expand[p / t^Exponent[p, t, Min]];\n";
        out += "If[(p /. t -> 1) < 0, p = -p];\n";
        out += "Print[\"Yarnwork poly is {\", InputForm[p], \"}\"];\n";
        out += "Print[\"Yarnwork Det = \", Abs[p /. t -> -1]];\n";
        out += "Quit[];\n";
    }
    return out;
}

// Only the marked first line, the size line and the entry lines are read; all others pass
// unexamined. With no size line the result is a matrix of size 0, matching what algebra_script
// writes for one.
bool parse_algebra_script(const std::string& text, SparseLinearMatrix& m, AlgebraSystem& system,
                          std::string& error) {
    m = SparseLinearMatrix();
    std::istringstream in(text);
    std::string line;
    if (!std::getline(in, line)) {
        error = "empty script";
        return false;
    }
    if (line.find("Yarnwork Alexander matrix (Maple)") != std::string::npos) {
        system = AlgebraSystem::Maple;
    } else if (line.find("Yarnwork Alexander matrix (Mathematica)") != std::string::npos) {
        system = AlgebraSystem::Mathematica;
    } else {
        error = "not a Yarnwork Alexander script";
        return false;
    }
    const bool maple = system == AlgebraSystem::Maple;
    const std::string size_prefix = maple ? "M := Matrix(" : "m = SparseArray[{}, {";
    const std::string entry_prefix = maple ? "M[" : "m[[";
    const std::string entry_close = maple ? "] :=" : "]] =";
    bool sized = false;
    size_t entries = 0;
    while (std::getline(in, line)) {
        if (line.compare(0, size_prefix.size(), size_prefix) == 0) {
            size_t i = size_prefix.size();
            long n = 0;
            // A second size line is refused, because it would wipe the entries already stored.
            if (sized || !read_int(line, i, n) || n > 2000000) {
                error = "bad matrix size";
                return false;
            }
            m.size = static_cast<int>(n);
            m.rows.assign(m.size, {});
            sized = true;
        } else if (line.compare(0, entry_prefix.size(), entry_prefix) == 0) {
            size_t i = entry_prefix.size();
            long r = 0, c = 0;
            // The tests run left to right and build on one another: ++i steps over the comma
            // before the column is read, and entry_close must follow the column's last digit
            // directly.
            if (!sized || !read_int(line, i, r) || i >= line.size() || line[i] != ',' ||
                !read_int(line, ++i, c) || line.compare(i, entry_close.size(), entry_close) != 0 || r < 1 ||
                c < 1 || r > m.size || c > m.size) {
                error = "bad matrix entry: " + line.substr(0, 80);
                return false;
            }
            i += entry_close.size();
            const char end = maple ? ':' : ';';
            // The last terminator on the line ends the expression. If the only colon is the one in
            // :=, stop falls before i and the line is refused. M[1, 2] := 1-t: is stored at row 0,
            // column 1 with c0 = 1, c1 = -1.
            const size_t stop = line.rfind(end);
            int64_t c0, c1;
            if (stop == std::string::npos || stop < i || !parse_linear(line.substr(i, stop - i), c0, c1) ||
                ++entries > 20000000) {
                error = "bad matrix entry: " + line.substr(0, 80);
                return false;
            }
            add_linear_entry(m, static_cast<int>(r - 1), static_cast<int>(c - 1), c0, c1);
        }
    }
    return true;
}

std::string algebra_answer(const SparseLinearMatrix& m, AlgebraSystem system) {
    const std::vector<std::string> c = normalised(m);
    const bool maple = system == AlgebraSystem::Maple;
    const std::string poly = polynomial_text(c, !maple);
    return std::string("Yarnwork poly is ") + (maple ? "[" : "{") + poly + (maple ? "]" : "}") +
           "\nYarnwork Det = " + polynomial_value_text(c, -1) + "\n";
}

// Failures are written to OUT, where the polynomial would go, and told apart by the return value
// 1.
int homfly_program(const std::vector<std::string>&, FILE* in, FILE* out) {
    std::string text, error;
    LinkDiagram diagram;
    HomflyPolynomial p;
    if (!read_all(in, text)) {
        fprintf(out, "homfly: the crossing data is too long\n");
        return 1;
    }
    if (!parse_crossing_data(text, diagram, error) ||
        !homfly_polynomial(diagram, HomflyForm::VZ, p, error)) {
        fprintf(out, "homfly: %s\n", error.c_str());
        return 1;
    }
    fprintf(out, "The polynomial is:\n%s\n", homfly_text(p, HomflyForm::VZ).c_str());
    return 0;
}

int alex_program(const std::vector<std::string>& args, FILE* in, FILE* out) {
    enum { Numeric, Maple, Mathematica } mode;
    long n = 0;
    if (args.size() == 2 && args[0] == "-numeric") {
        char* end = nullptr;
        n = std::strtol(args[1].c_str(), &end, 10);
        // strtol leaves end at the terminator of an empty string too, so emptiness needs its own
        // test; *end catches trailing characters, as in 3x.
        if (!*args[1].c_str() || *end) {
            fprintf(stderr, "YW-alex: bad value `%s'\n", args[1].c_str());
            return 2;
        }
        mode = Numeric;
    } else if (args.size() == 1 && args[0] == "-maple") {
        mode = Maple;
    } else if (args.size() == 1 && args[0] == "-mathm") {
        mode = Mathematica;
    } else {
        fprintf(stderr, "usage: YW-alex -numeric N | -maple | -mathm\n");
        return 2;
    }
    std::string text, error;
    OverArcKnot knot;
    if (!read_all(in, text) || !parse_over_arc(text, knot, error)) {
        // read_all sets no message, so an empty error means that the reading failed.
        fprintf(stderr, "YW-alex: %s\n", error.empty() ? "input too long" : error.c_str());
        return 1;
    }
    if (mode != Numeric) {
        fputs(algebra_script(alexander_matrix(knot), mode == Maple ? AlgebraSystem::Maple
                                                                   : AlgebraSystem::Mathematica)
                  .c_str(),
              out);
        return 0;
    }
    std::string value;
    // The value at -1 is the knot's determinant, which is asked for directly instead of through
    // the coefficients.
    if (n == -1) {
        value = knot_determinant_text(knot);
    } else {
        std::vector<std::string> coefficients;
        if (!alexander_polynomial(knot, coefficients)) {
            fprintf(stderr, "YW-alex: the data is not a knot's\n");
            return 1;
        }
        value = polynomial_value_text(coefficients, n);
    }
    fprintf(out, "%s\n", value.c_str());
    return 0;
}

// No algebra system is started: algebra_answer finds the determinant itself, and the script's
// first line only decides the style of the answer.
int algebra_program(const std::vector<std::string>&, FILE* in, FILE* out) {
    std::string text, error;
    SparseLinearMatrix m;
    AlgebraSystem system;
    if (!read_all(in, text) || !parse_algebra_script(text, m, system, error)) {
        fprintf(stderr, "YW-algebra: %s\n", error.empty() ? "input too long" : error.c_str());
        return 1;
    }
    fputs(algebra_answer(m, system).c_str(), out);
    return 0;
}
