// The utility sphere: a sphere in the scene that constructors put arc ends
// on, that the sphere forces keep beads in or out of and that the DNA and
// tangle tools build on. The scene objects draw and edit it; its place and
// size are knot-model facts.
#pragma once

struct UtilitySphere {
    double centre[3] = {0, 0, 0};
    double radius = 6.0;
};
extern UtilitySphere utility_sphere;

// Strictly inside: a point on the sphere is outside.
bool inside_utility_sphere(const double* p);
