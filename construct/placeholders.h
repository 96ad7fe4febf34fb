// Stand-ins for construction services whose modules are not built yet: the
// Lorenz-attractor constructor's parameters, which the Lorenz field lines
// read. Each declaration moves to its module's header when that module is
// built, and its body leaves placeholders.cpp.
#pragma once

// The program-wide parameters of the Lorenz system x' = sigma (y - x),
// y' = x (r - z) - y, z' = x y - b z. The constructor's `par` option will
// change them; until it exists they keep their initial values.
struct LorenzParameters {
    double sigma = 10.0;
    double b = 2.666666666;
    double r = 28.0;
};
extern LorenzParameters lorenz_parameters;
