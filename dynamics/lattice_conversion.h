// The current knot onto the unit cubic lattice: every bead rounded to its
// nearest lattice point, consecutive points joined by axis paths (unit
// steps along x, then y, then z), so that the lattice engine can take the
// knot up. The `lattice path` command prints such a path.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

using LatticePoint = std::array<int32_t, 3>;

// The axis path from a to b, both ends included.
std::vector<LatticePoint> lattice_path_points(const LatticePoint& a, const LatticePoint& b);
// One arena bead at each point of the axis path from a up to b, b itself
// excluded; false as soon as the arena is full.
bool lattice_segment_to_arena(const LatticePoint& a, const LatticePoint& b);
// Converts the current knot (every component of a link); false when there
// is no component or a conversion failed.
bool knot_to_lattice_component();
bool knot_to_lattice_all();

void register_lattice_command();   // lattice
