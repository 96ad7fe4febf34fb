// The entangling experiments' constructor YW-cons-carc.
#include <cstdio>
#include <string>
#include <vector>

#include "construct/carc.h"

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    const int status = carc_main(args, stdout);
    // Closing flushes buffered output, so a write that fails only then still makes the status 1.
    return fclose(stdout) == 0 ? status : 1;
}
