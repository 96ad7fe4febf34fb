// The Alexander program "YW-alex": over-arc data in, a value or an algebra
// script out.
#include <cstdio>
#include <string>
#include <vector>

#include "invariants/polynomial_programs.h"

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    return alex_program(args, stdin, stdout);
}
