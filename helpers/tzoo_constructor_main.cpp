// The tangle enumeration as the external constructor YW-cons-tzoo.
#include <cstdio>
#include <string>
#include <vector>

#include "construct/knot_distance_constructors.h"

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    return tzoo_constructor_main(args, stdout);
}
