// The Sorvane solver as the external constructor YW-cons-Sorvane.
#include <cstdio>
#include <string>
#include <vector>

#include "tangles/sorvane/sorvane_constructor.h"

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    return sorvane_constructor_main(args, stdout);
}
