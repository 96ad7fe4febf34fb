// The constructor programs of the knot-distance tools, built from the
// program's own code: YW-cons-KnotDistance answers the requests of the
// Sorvane tools (the neighbours of N(A/B), the children of a reaction-path
// node, the distance-graph scripts) and YW-cons-tzoo lists rational
// tangles. Each is started as an external constructor (a base name, a run
// counter, then the request's words) and writes its answer to OUT: the
// line "% Yarnwork", then command lines that read the binary files it
// wrote under the base name.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

int knot_distance_constructor_main(const std::vector<std::string>& args, FILE* out);
int tzoo_constructor_main(const std::vector<std::string>& args, FILE* out);
