// An installed template link for one calculator letter: the link's beads
// and components and copies of its tangle holders, into which the top
// tangles of the stack are placed (put_tangles_in_template).
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "tangles/holders.h"
#include "tangles/tangle.h"

struct TangleTemplate {
    TangleTemplate* next = nullptr;   // the calculator's list of templates
    TangleTemplate* prev = nullptr;
    std::vector<TangleHolder> holders;
    std::vector<std::array<double, 3>> positions;   // one per bead of the link
    std::vector<int32_t> first, last, closed;       // one each per component
    // Filled during placement: the tangle bead made for each template bead.
    std::vector<TangleBead*> bead_nodes;
    char letter = 't';
};
