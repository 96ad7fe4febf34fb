#include "scene/markers.h"

#include <GL/gl.h>

#include <cmath>

#include "core/view_hooks.h"

namespace {

// Corners on the unit sphere and faces wound outwards.
const double kTetraCorners[4][3] = {{1, 1, 1}, {1, -1, -1}, {-1, 1, -1}, {-1, -1, 1}};
const int kTetraFaces[4][3] = {{0, 1, 2}, {0, 3, 1}, {0, 2, 3}, {1, 3, 2}};

constexpr double kPhi = 1.6180339887498949;
const double kIcosaCorners[12][3] = {{-1, kPhi, 0}, {1, kPhi, 0}, {-1, -kPhi, 0}, {1, -kPhi, 0},
                                     {0, -1, kPhi}, {0, 1, kPhi}, {0, -1, -kPhi}, {0, 1, -kPhi},
                                     {kPhi, 0, -1}, {kPhi, 0, 1}, {-kPhi, 0, -1}, {-kPhi, 0, 1}};
const int kIcosaFaces[20][3] = {{0, 11, 5}, {0, 5, 1},  {0, 1, 7},   {0, 7, 10}, {0, 10, 11},
                                {1, 5, 9},  {5, 11, 4}, {11, 10, 2}, {10, 7, 6}, {7, 1, 8},
                                {3, 9, 4},  {3, 4, 2},  {3, 2, 6},   {3, 6, 8},  {3, 8, 9},
                                {4, 9, 5},  {2, 4, 11}, {6, 2, 10},  {8, 6, 7},  {9, 8, 1}};

void unit(const double* v, double* out) {
    const double l = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
    for (int k = 0; k < 3; ++k) out[k] = v[k] / l;
}

template <int Corners, int Faces>
void draw_solid(const double (&corners)[Corners][3], const int (&faces)[Faces][3], const double* at,
                double scale) {
    glBegin(GL_TRIANGLES);
    for (const auto& face : faces) {
        double normal[3] = {0, 0, 0};
        for (int c : face)
            for (int k = 0; k < 3; ++k) normal[k] += corners[c][k];
        unit(normal, normal);
        glNormal3dv(normal);
        for (int c : face) {
            double u[3];
            unit(corners[c], u);
            glVertex3d(at[0] + scale * u[0], at[1] + scale * u[1], at[2] + scale * u[2]);
        }
    }
    glEnd();
}

}  // namespace

void draw_marker_solid(const double* point, int kind, double scale) {
    if (!graphics_enabled()) return;
    if (kind == kMarkerIcosahedron) draw_solid(kIcosaCorners, kIcosaFaces, point, scale);
    else draw_solid(kTetraCorners, kTetraFaces, point, scale);
}
