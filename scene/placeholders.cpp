#include "scene/placeholders.h"

#include <GL/freeglut.h>

#include <cmath>

double scenery_scale = 1.0;

void scenery_move_first_bead_object(int) {}

namespace {

// GLUT's tetrahedron and dodecahedron have circumradius sqrt(3).
const double kInverseRoot3 = 1.0 / std::sqrt(3.0);

void scaled(double s, void (*solid)()) {
    glPushMatrix();
    glScaled(s, s, s);
    solid();
    glPopMatrix();
}

}  // namespace

void tetrahedron_faces() { scaled(kInverseRoot3, glutSolidTetrahedron); }
void octahedron_faces() { glutSolidOctahedron(); }
void dodecahedron_faces() { scaled(kInverseRoot3, glutSolidDodecahedron); }
void icosahedron_faces() { glutSolidIcosahedron(); }

// A cube of edge 2 / sqrt(3) has its corners on the unit sphere.
void wire_cube_scaled_2(double s) { glutWireCube(2.0 * kInverseRoot3 * s); }
