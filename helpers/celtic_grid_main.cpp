// The box meshes of the Celtic designer as the external constructor YW-cons-CelticGrid.
#include <cstdio>
#include <string>
#include <vector>

#include "construct/celtic_mesh.h"

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    return celtic_grid_main(args, stdout);
}
