// The auxiliary HOMFLY-PT program "homfly": crossing data in, polynomial out.
#include <cstdio>
#include <string>
#include <vector>

#include "invariants/polynomial_programs.h"

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    return homfly_program(args, stdin, stdout);
}
