// The solver as the constructor program YW-cons-Sorvane, which answers the
// legacy line "construct Sorvane 10221028  A B Z V f1 g1 f2 g2 N i j flags".
#pragma once

#include <cstdio>
#include <string>
#include <vector>

// ARGS are the constructor's words after its own path: the base name of
// its temporary files and the run counter (both unused), the marker, then
// the solver's values. Prints "% Yarnwork", the error text of a failed run
// as `echo` lines and the solver's output lines to OUT, and answers 0; a
// wrong marker or a word that is no 32-bit integer is refused with a first
// line of its own, so that `construct` reports it.
int sorvane_constructor_main(const std::vector<std::string>& args, FILE* out);
