/*
 * Turns a list of words into the command lines that cut a knot into arcs. All words are parsed
 * into local variables and checked before the first output line is written, so a refused request
 * leaves just its one line of reason behind. The number readers take a word only if it is a number
 * to its last character, and the exit status is 1 for a refusal and 0 otherwise.
 */
#include "construct/carc.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>

#include "construct/entangling.h"

namespace {

// A whole word as a number; false for anything else (trailing letters,
// an empty word, a value out of range).
bool whole_long(const std::string& word, long* value) {
    if (word.empty()) return false;
    char* end = nullptr;
    errno = 0;
    *value = std::strtol(word.c_str(), &end, 10);
    return errno == 0 && *end == '\0';
}

// Overflow and the spellings of infinity and NaN are caught by the finiteness test, which is why
// errno is not consulted here.
bool whole_real(const std::string& word, double* value) {
    if (word.empty()) return false;
    char* end = nullptr;
    *value = std::strtod(word.c_str(), &end);
    return *end == '\0' && std::isfinite(*value);
}

int refuse(FILE* out, const std::string& why) {
    fprintf(out, "carc: %s\n", why.c_str());
    return 1;
}

}  // namespace

int carc_main(const std::vector<std::string>& args, FILE* out) {
    long check = 0;
    // The size test comes first because args[2] may be read only when it exists.
    if (args.size() < 3 || !whole_long(args[2], &check) || check != kCarcCheckNumber)
        return refuse(out, "wrong check number");
    long index = 0, arcs = 1;
    bool arcs_given = false, centre = false;
    double tmax = 0, radius = 0;
    for (size_t k = 3; k < args.size(); ++k) {
        const std::string& word = args[k];
        const bool has_value = k + 1 < args.size();
        long number = 0;
        if (whole_long(word, &number)) {
            if (number < 1 || number > 1000000000) return refuse(out, "bad segmentation index `" + word + "'");
            index = number;
        } else if (word == "nvalid") {
            if (!has_value || !whole_long(args[k + 1], &arcs) || arcs < 1 || arcs > 1000000000)
                return refuse(out, "nvalid needs a count of 1 or more");
            arcs_given = true;
            ++k;
        } else if (word == "tmax") {
            if (!has_value || !whole_real(args[k + 1], &tmax) || tmax <= 0)
                return refuse(out, "tmax needs a positive length");
            ++k;
        } else if (word == "buttons") {
            if (!has_value || !whole_real(args[k + 1], &radius) || radius <= 0)
                return refuse(out, "buttons needs a positive radius");
            ++k;
        } else if (word == "centre") {
            centre = true;
        } else {
            return refuse(out, "unknown word `" + word.substr(0, 100) + "'");
        }
    }
    if (index == 0) return refuse(out, "needs a segmentation index");
    // Compared only after the loop, since nvalid may stand before or after the index it limits.
    if (arcs_given && index > arcs)
        return refuse(out, "segmentation index " + std::to_string(index) + " beyond nvalid " + std::to_string(arcs));
    fprintf(out, "%% Yarnwork carc\n");
    // Index 3 gives "shift -2", which brings bead 2 to the front; index 1 needs no shift.
    if (index > 1) fprintf(out, "shift %ld\n", -(index - 1));
    if (arcs >= 2)
        fprintf(out, "cut pieces %ld\n", arcs);
    else
        fprintf(out, "cut 0\n");
    // 17 significant digits let the reader recover exactly the same double.
    if (tmax > 0) fprintf(out, "cut longer %.17g\n", tmax);
    if (radius > 0) fprintf(out, "cyl-rad = %.17g\n", radius);
    if (centre) fprintf(out, "centre\n");
    return 0;
}
