// The lsys constructor: the legacy L-system engine's external program
// (YW-cons-lsys, built beside the program), which rewrites and draws with
// the same rewriting and turtle code as the program's own engine.
//
// Its words after the base name and run counter: the flag word, the check
// number, then
//   flags 0 to 3 (1: the rules are in a file, 2: debugging): the count,
//     delta and alpha, then either the axiom and, per rule, its character
//     and text as words of their own, or (flag 1) the name of a file that
//     holds them in the bare form (the axiom, then "C TEXT" lines);
//   flag 4: the path of a NEWS move file to draw;
//   flag 8: a count (the anewsud request, which builds nothing).
// The knot goes to a text knot file under the base name, and the answer
// loads it. A request it refuses, or cannot draw, gets one first line that
// says why instead of the "% Yarnwork" header, so nothing of it runs.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

// Most edges and filaments a drawing may have: what the arena holds at
// start, so the program's load takes it without growing.
constexpr int kLsysConstructorEdgeLimit = 20000 - 10;
constexpr int kLsysConstructorFilamentLimit = 1020;

// The constructor as a program: ARGS are the words after the program name.
// Writes the protocol lines to OUT; returns the exit status.
int lsys_constructor_main(const std::vector<std::string>& args, FILE* out);
