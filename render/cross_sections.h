// Cross sections: named closed profiles that the mesh tube sweeps along a
// component instead of its circle, optionally with triangles that fill the
// end caps. A profile is drawn as a knot (one closed component in the xy
// plane) and installed from it; `xsection get` turns it back into the knot.
// Names hold at most 8 characters; a component keeps only the name, so an
// unknown name draws the circle.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "render/tube.h"

constexpr int kCrossSectionNameLength = 8;

struct CrossSectionTable {
    // Both maps are always written together: every name has an entry in each.
    std::map<std::string, std::vector<TubePoint>> profiles;
    std::map<std::string, std::vector<uint32_t>> triangles;
    int auto_name_counter = 0;
    // Resolves a component name (the component editor fills it); false when
    // it selects nothing, having said why.
    bool (*component_selector)(const char* word, int* out) = nullptr;
};
extern CrossSectionTable cross_sections;

void xsection_install(const std::string& name, const std::vector<TubePoint>& points,
                      const std::vector<uint32_t>& triangles);
// Copies of the profile and its triangles; false when the name is unknown.
bool xsection_lookup(const std::string& name, std::vector<TubePoint>& points,
                     std::vector<uint32_t>& triangles);
// The stored entries themselves, for the mesh tube's per-component copy;
// false when the name is unknown.
bool xsection_find(const char* name, const std::vector<TubePoint>** points,
                   const std::vector<uint32_t>** triangles);
// Makes the profile the current knot.
void xsection_get(const std::string& name);

void register_xsection_command();   // xsection, xsect
