// `alexander,alex` and `determinant,det`: the Alexander polynomial of the
// live knot, or the absolute value of the polynomial at a non-zero integer
// (the determinant at -1).
//
// The over-arc file of the knot goes to the program "YW-alex" of the
// execute path; for a value it answers one line, for the polynomial a
// script for the chosen algebra system, whose lines marked "Yarnwork" are
// relayed. Maple and Mathematica run where their locations are set; with no
// location the project's "YW-algebra" answers the script.
#pragma once

#include <cstdint>
#include <string>

#include "core/registry.h"

struct AlexanderSettings {
    std::string maple_location, mathematica_location;   // empty: not set
    bool environment_read = false;
    bool use_mathematica = false;
    bool has_scratch = false;
    std::string scratch_name;
};
extern AlexanderSettings alexander_settings;

// What one computation gave: failed after a refusal (reported), else the
// value (numeric case) exactly and clamped to an int.
struct AlexanderResult {
    bool ok = false;
    std::string value;    // decimal; "1" for the polynomial case's success
    int64_t number = 0;
};

AlexanderResult alexander_command(const char* word1, const char* word2, const char* word3, int value1,
                                  unsigned char kind1, int nargs);
void alexander_handler(COMMAND_ARGS);
void determinant_command(COMMAND_ARGS);
// The over-arc file of the live knot; false after a refusal. TRIVIAL is set
// (and nothing written) for fewer than 3 crossings.
bool write_knot_crossing_data(const std::string& path, bool temporary, bool* trivial);
// |Delta(-1)| of the live knot, as `alex -1` computes it: true when it is
// not 1. FAILED is set when it could not be computed (a link, an open knot,
// a missing program), which is no answer either way.
bool knot_determinant_not_one(bool* failed);
