// The bodies of the project's polynomial programs, each run as a helper
// executable of its own (helpers/*_main.cpp) so that the program starts it
// as it would start any auxiliary program: by an argument vector, with the
// data file as standard input.
//
//   homfly -stdin -quiet -yw      crossing data in; "The polynomial is:" and
//                                 the HOMFLY-PT polynomial in (v, z) out
//   YW-alex -numeric N            over-arc data in; |Delta(N)| out
//   YW-alex -maple | -mathm       over-arc data in; a script for the
//                                 algebra system out, whose marked output is
//                                 "Yarnwork poly is [P]" ({P} in Mathematica)
//                                 and "Yarnwork Det = D"
//   YW-algebra                    such a script in; its marked output, as the
//                                 algebra system would print it
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "invariants/modular_determinant.h"

enum class AlgebraSystem { Maple, Mathematica };

// The script that computes the normalised determinant of the matrix (the
// Alexander polynomial) and prints the marked lines.
std::string algebra_script(const SparseLinearMatrix& m, AlgebraSystem system);
// Reads a script written by algebra_script back; false with the reason.
bool parse_algebra_script(const std::string& text, SparseLinearMatrix& m, AlgebraSystem& system,
                          std::string& error);
// The marked lines the script prints: "Yarnwork poly is [P]\n" and
// "Yarnwork Det = D\n".
std::string algebra_answer(const SparseLinearMatrix& m, AlgebraSystem system);

int homfly_program(const std::vector<std::string>& args, FILE* in, FILE* out);
int alex_program(const std::vector<std::string>& args, FILE* in, FILE* out);
int algebra_program(const std::vector<std::string>& args, FILE* in, FILE* out);
