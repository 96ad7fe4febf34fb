// The knot-distance graph as the external constructor YW-cons-KnotDistance.
#include <cstdio>
#include <string>
#include <vector>

#include "construct/knot_distance_constructors.h"

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    return knot_distance_constructor_main(args, stdout);
}
