// `stats`: how the live knot sits round the origin. `stats pierce [R [FILE]]`
// counts how often it pierces the sphere of radius R (1 by default) about
// the origin, writing the piercing points to FILE; `stats octant [R]`
// counts the beads at least R from the origin in each of the eight octants
// (octant 4 x<0 + 2 y<0 + 1 z<0) and labels the octants in the view.
#pragma once

#include <cstdio>
#include <string>

#include "core/registry.h"

// The piercing count of the sphere of radius R; the points go to FILE
// (written through the search paths) when a name is given.
int stats_pierce(const std::string& file, int nwords, double radius);
void stats_octant(int nwords, double radius);

void register_stats_commands();
