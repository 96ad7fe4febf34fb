// Plain measures of the live knot: bounding boxes, centres, radii, edge
// lengths, bead angles and radii of gyration. Nothing here moves the knot.
//
// Bounding boxes are handed over as (maximum corner, minimum corner),
// maximum first. Every bead weighs 1. Component indices are 0-based; a
// component measure of an absent component does nothing.
#pragma once

#include <cstdint>

#include "core/util/vec3.h"

// Both corners start from bead 0: callers make sure there is a bead.
void knot_bounding_box(Vec3 max, Vec3 min);
void component_bounding_box(Vec3 max, Vec3 min, int comp);
void component_centre_of_mass(Vec3 centre, int comp);
// Box, mean bead position and, when radius is given, the largest distance
// of a bead from that mean; all zero with no beads.
void knot_extent(Vec3 max, Vec3 min, Vec3 centre, double* radius = nullptr);
double knot_radius();
void component_extent(Vec3 max, Vec3 min, Vec3 centre, double* radius, int comp);
double max_bead_distance_from_origin();
// The closest pair of cylinders found last: the distance and the beads that
// start the two cylinders, the lower first.
struct ClosestCylinders {
    double distance = 1e18;
    int32_t first = -1, second = -1;
};
extern ClosestCylinders closest_cylinders;

// The smallest distance between two cylinders that share no bead (those of
// the cylinder iterators: an open component has no closing cylinder), and
// the first pair that has it in the order of bead indices; 1e18 and the pair
// (-1, -1) when no two cylinders are apart. Kept in closest_cylinders.
double min_cylinder_distance();
// The same over pairs of cylinders of different components.
double min_intercomponent_distance();
// The plain walk over every pair that min_cylinder_distance must agree
// with; it keeps nothing.
ClosestCylinders min_cylinder_distance_reference();
double knot_diameter();
// Largest and smallest distance of a bead from the z axis.
void radial_extent_xy(double* max, double* min);
// Largest distance of a cylinder end and smallest distance of the curve
// from the origin; callers make sure there is a cylinder.
void origin_distance_range(double* max, double* min);

// Angle in degrees at bead i between its two cylinders: 180 on a straight
// run, 0 at a full fold.
double bead_angle(int i);
// Edge statistics of component comp; prints its line when print is set.
// Returns the total length; each output may be null.
double component_edge_stats(bool print, int comp, double* ratio, double* average, double* total);
double knot_total_length();
double component_radius_of_gyration(int comp);
double radius_of_gyration();

// The geometry module's commands, with the crossing, writhe and thickness
// measures.
void register_geometry_commands();
