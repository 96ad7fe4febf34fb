// "YW-algebra": answers the Maple and Mathematica scripts of YW-alex.
#include <cstdio>
#include <string>
#include <vector>

#include "invariants/polynomial_programs.h"

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    return algebra_program(args, stdin, stdout);
}
