// The diagram engine as the external constructor YW-cons-diagram-<arch>.
#include <cstdio>
#include <string>
#include <vector>

#include "construct/diagram_engine.h"

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    return diagram_engine_main(args, stdout);
}
