/*
 * Checks the words of a constructor run, hands the numbers to sorvane_construct and prints what
 * the solver left in its global state. The checks come before solving starts, so a refusal prints
 * one line and returns 1 with no script behind it. A failed solve still returns 0: its error text
 * goes out first as echo lines, followed by the lines gathered so far.
 */
#include "tangles/sorvane/sorvane_constructor.h"

#include <climits>

#include "core/util/numeric.h"
#include "tangles/sorvane/sorvane_solver.h"

namespace {

constexpr long kMarker = 10221028;

int refuse(FILE* out, const std::string& why) {
    fprintf(out, "Sorvane: %s\n", why.c_str());
    fflush(out);
    return 1;
}

bool read_number(const std::string& word, long* value) {
    return read_exact_long(word.c_str(), value) && *value >= INT32_MIN && *value <= INT32_MAX;
}

}  // namespace

int sorvane_constructor_main(const std::vector<std::string>& args, FILE* out) {
    if (args.size() < 3) return refuse(out, "needs a base name, a run counter and the marker");
    long marker = 0;
    if (!read_number(args[2], &marker) || marker != kMarker) return refuse(out, "wrong marker `" + args[2] + "'");
    std::vector<int32_t> values;
    for (size_t k = 3; k < args.size(); ++k) {
        long value = 0;
        if (!read_number(args[k], &value)) return refuse(out, "`" + args[k] + "' is no 32-bit integer");
        values.push_back(static_cast<int32_t>(value));
    }
    const bool ok = sorvane_construct(values);
    fputs("% Yarnwork\n", out);
    if (!ok) {
        // One echo line for each line of the error text, as the program
        // shows the text of an in-process run.
        std::string text = solver.error;
        // A double quote in the text would end the echo argument too early.
        for (char& c : text)
            if (c == '"') c = '\'';
        size_t start = 0;
        while (start < text.size()) {
            size_t end = text.find('\n', start);
            if (end == std::string::npos) end = text.size();
            // Blank lines are dropped: "a\n\nb" gives two echo lines.
            if (end > start) fprintf(out, "echo \"%s\"\n", text.substr(start, end - start).c_str());
            start = end + 1;
        }
    }
    for (const std::string& line : solver.lines) fprintf(out, "%s\n", line.c_str());
    fflush(out);
    return 0;
}
