// The regular solids and a geodesic sphere, inscribed in the unit sphere,
// each face wound counter-clockwise seen from outside with one outward unit
// normal, drawn filled or as wire; thin wrappers of GLUT's spheres and
// cones; and the demonstration row of the drawing mode's solids bit.
#pragma once

#include <array>
#include <vector>

struct SolidMesh {
    std::vector<std::array<double, 3>> vertices;
    std::vector<std::vector<int>> faces;   // vertex numbers, counter-clockwise from outside
};

enum SolidKind : int {
    kTetrahedron = 0,
    kCube,
    kOctahedron,
    kDodecahedron,
    kIcosahedron,
    kGeodesicSphere,
};

// The vertex and face tables of a solid (built once).
const SolidMesh& solid_mesh(SolidKind kind);
// The outward unit normal of face F.
std::array<double, 3> solid_face_normal(const SolidMesh& mesh, int f);

void tetrahedron_faces();
void cube_faces();
void octahedron_faces();
void dodecahedron_faces();
void icosahedron_faces();
void geodesic_sphere_faces();
void wire_tetrahedron();
void wire_cube();
void wire_octahedron();
void wire_dodecahedron();
void wire_icosahedron();
void wire_geodesic_sphere();
// The wire cube scaled uniformly by S (the second entry point serves the DNA atoms).
void wire_cube_scaled(double s);
void wire_cube_scaled_2(double s);
void solid_sphere(double radius, int slices, int stacks);
void solid_cone(double base, double height, int slices, int stacks);
void wire_sphere(double radius, int slices, int stacks);
void wire_cone(double base, double height, int slices, int stacks);
// The six solids and a sphere in a row along x, wire then filled.
void draw_all_solids();
