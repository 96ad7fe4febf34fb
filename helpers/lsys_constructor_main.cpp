// The legacy L-system engine's constructor YW-cons-lsys.
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "construct/lsys_constructor.h"

int main(int argc, char** argv) {
    // Every output line runs as a command in the program: the protocol gets
    // a stream of its own, and whatever else the shared code prints (the
    // turtle's ':' listing) goes to standard error.
    const int protocol = dup(STDOUT_FILENO);
    FILE* out = protocol >= 0 ? fdopen(protocol, "w") : nullptr;
    if (!out || dup2(STDERR_FILENO, STDOUT_FILENO) < 0) {
        fputs("can't set up the output\n", stdout);
        return 1;
    }
    std::vector<std::string> args(argv + 1, argv + argc);
    const int status = lsys_constructor_main(args, out);
    return fclose(out) == 0 ? status : 1;
}
