/*
 * Builds six solids inscribed in the unit sphere about the origin and draws them, filled or as
 * wire frames, in immediate-mode OpenGL. The builders produce vertex and face lists, wind_outwards
 * gives the faces a common orientation, and solid_mesh keeps the results for the life of the
 * program. The drawing wrappers go through emit, which takes one normal per face from
 * solid_face_normal, and the wire versions only change the polygon mode around the same calls.
 * Spheres and cones come from GLUT instead.
 */
#include "scene/solids.h"

#include <GL/freeglut.h>
#include <GL/gl.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <utility>

#include "core/view_hooks.h"

namespace {

using Vec = std::array<double, 3>;

// A zero vector comes back unchanged, which avoids a division by zero.
Vec unit(const Vec& v) {
    const double l = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
    return l > 0 ? Vec{v[0] / l, v[1] / l, v[2] / l} : v;
}
Vec sub(const Vec& a, const Vec& b) { return {a[0] - b[0], a[1] - b[1], a[2] - b[2]}; }
Vec cross(const Vec& a, const Vec& b) {
    return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}
double dot(const Vec& a, const Vec& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

Vec centroid(const SolidMesh& m, const std::vector<int>& face) {
    Vec c{0, 0, 0};
    for (int v : face)
        for (int k = 0; k < 3; k++) c[k] += m.vertices[v][k] / face.size();
    return c;
}

// Turns every face so that it winds counter-clockwise seen from outside.
void wind_outwards(SolidMesh& m) {
    // The centroid can stand for the outward direction only because the solids are convex and
    // contain the origin. The first three vertices of a face must not lie on one line, or the
    // cross product says nothing about its winding.
    for (auto& face : m.faces) {
        const Vec n = cross(sub(m.vertices[face[1]], m.vertices[face[0]]), sub(m.vertices[face[2]], m.vertices[face[0]]));
        if (dot(n, centroid(m, face)) < 0) std::reverse(face.begin(), face.end());
    }
}

// One vertex points down and three lie in a ring 120 degrees apart. The ring is on the unit sphere
// because z squared plus r squared is 1/9 + 8/9 = 1.
SolidMesh tetrahedron() {
    const double z = 1.0 / 3.0, r = std::sqrt(8.0) / 3.0;
    SolidMesh m;
    m.vertices = {{0, 0, -1}, {0, r, z}, {r * std::sin(M_PI * 2 / 3), r * std::cos(M_PI * 2 / 3), z},
                  {-r * std::sin(M_PI * 2 / 3), r * std::cos(M_PI * 2 / 3), z}};
    m.faces = {{0, 1, 2}, {0, 2, 3}, {0, 3, 1}, {1, 2, 3}};
    wind_outwards(m);
    return m;
}

SolidMesh cube() {
    const double a = 1.0 / std::sqrt(3.0);
    SolidMesh m;
    // The three low bits of the index choose the signs of x, y and z, so vertex 5 is (a, -a, a).
    // In the face lists neighbours differ in one bit, which makes them run round the square and
    // not across it.
    for (int i = 0; i < 8; i++) m.vertices.push_back({i & 1 ? a : -a, i & 2 ? a : -a, i & 4 ? a : -a});
    m.faces = {{0, 2, 3, 1}, {4, 5, 7, 6}, {0, 1, 5, 4}, {2, 6, 7, 3}, {0, 4, 6, 2}, {1, 3, 7, 5}};
    wind_outwards(m);
    return m;
}

SolidMesh octahedron() {
    SolidMesh m;
    m.vertices = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
    // Taking one end of each axis gives the 2 * 2 * 2 = 8 faces. Their winding comes out mixed and
    // is put right by wind_outwards.
    for (int x : {0, 1})
        for (int y : {2, 3})
            for (int z : {4, 5}) m.faces.push_back({x, y, z});
    wind_outwards(m);
    return m;
}

// Poles on the z axis and two rings of five at z = +-1/sqrt(5), the upper
// ring from the azimuth of +y, the lower one half a step on.
SolidMesh icosahedron() {
    const double z = 1.0 / std::sqrt(5.0), r = 2.0 / std::sqrt(5.0);
    SolidMesh m;
    m.vertices.push_back({0, 0, 1});
    for (int k = 0; k < 5; k++) {
        const double a = M_PI / 2 + k * 2 * M_PI / 5;
        m.vertices.push_back({r * std::cos(a), r * std::sin(a), z});
    }
    for (int k = 0; k < 5; k++) {
        const double a = M_PI / 2 + M_PI / 5 + k * 2 * M_PI / 5;
        m.vertices.push_back({r * std::cos(a), r * std::sin(a), -z});
    }
    m.vertices.push_back({0, 0, -1});
    for (int k = 0; k < 5; k++) {
        // Index 0 is the top, 1 to 5 the upper ring, 6 to 10 the lower ring and 11 the bottom. The
        // remainder closes the rings: for k = 4, u is 5, u1 is 1, l is 10 and l1 is 6. Each step
        // adds four faces, 20 in all.
        const int u = 1 + k, u1 = 1 + (k + 1) % 5, l = 6 + k, l1 = 6 + (k + 1) % 5;
        m.faces.push_back({0, u, u1});
        m.faces.push_back({u, l, u1});
        m.faces.push_back({u1, l, l1});
        m.faces.push_back({11, l1, l});
    }
    wind_outwards(m);
    return m;
}

// The dual of the icosahedron: a vertex at each face centre pushed onto the
// sphere, a pentagon about each icosahedron vertex.
SolidMesh dodecahedron() {
    const SolidMesh ico = icosahedron();
    SolidMesh m;
    // Vertex f of the new solid comes from face f of the icosahedron, so the face numbers gathered
    // below can be used directly as vertex numbers.
    for (const auto& f : ico.faces) m.vertices.push_back(unit(centroid(ico, f)));
    for (int v = 0; v < static_cast<int>(ico.vertices.size()); v++) {
        const Vec axis = ico.vertices[v];
        std::vector<int> around;
        for (int f = 0; f < static_cast<int>(ico.faces.size()); f++)
            if (std::count(ico.faces[f].begin(), ico.faces[f].end(), v)) around.push_back(f);
        // Order by the angle about the vertex, counter-clockwise seen from outside.
        const Vec e1 = unit(sub(m.vertices[around[0]], Vec{axis[0] * dot(axis, m.vertices[around[0]]),
                                                           axis[1] * dot(axis, m.vertices[around[0]]),
                                                           axis[2] * dot(axis, m.vertices[around[0]])}));
        // The axis has unit length and e1 is perpendicular to it, so e1 and e2 span the plane in
        // which the angles are measured. Without the sort the five vertices would follow face
        // order and the pentagon could cross itself.
        const Vec e2 = cross(axis, e1);
        auto angle = [&](int f) { return std::atan2(dot(m.vertices[f], e2), dot(m.vertices[f], e1)); };
        std::sort(around.begin(), around.end(), [&](int a, int b) { return angle(a) < angle(b); });
        m.faces.push_back(around);
    }
    wind_outwards(m);
    return m;
}

// Every icosahedron face split into four at its edge midpoints, each
// midpoint pushed out onto the sphere once.
SolidMesh geodesic_sphere() {
    SolidMesh m = icosahedron();
    std::map<std::pair<int, int>, int> midpoints;
    auto midpoint = [&](int a, int b) {
        // The smaller index goes first in the key, so the two faces that share an edge find the
        // same midpoint. That gives 12 + 30 = 42 vertices.
        const auto key = std::minmax(a, b);
        auto it = midpoints.find(key);
        if (it != midpoints.end()) return it->second;
        const Vec& p = m.vertices[a];
        const Vec& q = m.vertices[b];
        // Growing the vector may move its elements, so p and q must not be used after this call.
        m.vertices.push_back(unit({p[0] + q[0], p[1] + q[1], p[2] + q[2]}));
        return midpoints[key] = static_cast<int>(m.vertices.size()) - 1;
    };
    // Collected apart because m.faces is still being walked. The old vertices keep their indices,
    // as midpoints are only appended; 20 faces become 80.
    std::vector<std::vector<int>> faces;
    for (const auto& f : m.faces) {
        const int a = f[0], b = f[1], c = f[2];
        const int ab = midpoint(a, b), bc = midpoint(b, c), ca = midpoint(c, a);
        faces.push_back({a, ab, ca});
        faces.push_back({ab, b, bc});
        faces.push_back({ca, bc, c});
        faces.push_back({ab, bc, ca});
    }
    m.faces = faces;
    wind_outwards(m);
    return m;
}

void emit(SolidKind kind) {
    if (!graphics_enabled()) return;
    const SolidMesh& m = solid_mesh(kind);
    for (int f = 0; f < static_cast<int>(m.faces.size()); f++) {
        const Vec n = solid_face_normal(m, f);
        glBegin(GL_POLYGON);
        glNormal3dv(n.data());
        for (int v : m.faces[f]) glVertex3dv(m.vertices[v].data());
        glEnd();
    }
}

// Ends in fill mode whatever was set before, so a caller that works in line mode has to set it
// again.
void wire(void (*faces)()) {
    glPolygonMode(GL_FRONT_AND_BACK, GL_LINE);
    faces();
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
}

}  // namespace

const SolidMesh& solid_mesh(SolidKind kind) {
    // Built at the first call and then shared by reference. The order must follow the values of
    // SolidKind, which index the array without a range check.
    static const SolidMesh meshes[] = {tetrahedron(), cube(), octahedron(), dodecahedron(), icosahedron(),
                                       geodesic_sphere()};
    return meshes[kind];
}

std::array<double, 3> solid_face_normal(const SolidMesh& mesh, int f) {
    // Newell's normal, exact for the planar faces here.
    Vec n{0, 0, 0};
    const auto& face = mesh.faces[f];
    for (size_t i = 0; i < face.size(); i++) {
        const Vec& a = mesh.vertices[face[i]];
        // The remainder joins the last vertex to the first. For the unit square in the xy plane,
        // counter-clockwise from the origin, the sums are (0, 0, 2) and the result is +z;
        // reversing the order flips it.
        const Vec& b = mesh.vertices[face[(i + 1) % face.size()]];
        n[0] += (a[1] - b[1]) * (a[2] + b[2]);
        n[1] += (a[2] - b[2]) * (a[0] + b[0]);
        n[2] += (a[0] - b[0]) * (a[1] + b[1]);
    }
    return unit(n);
}

// These wrappers take no arguments so that they can be passed as plain function pointers to wire
// and to the table in draw_all_solids.
void tetrahedron_faces() { emit(kTetrahedron); }
void cube_faces() { emit(kCube); }
void octahedron_faces() { emit(kOctahedron); }
void dodecahedron_faces() { emit(kDodecahedron); }
void icosahedron_faces() { emit(kIcosahedron); }
void geodesic_sphere_faces() { emit(kGeodesicSphere); }
void wire_tetrahedron() { wire(tetrahedron_faces); }
void wire_cube() { wire(cube_faces); }
void wire_octahedron() { wire(octahedron_faces); }
void wire_dodecahedron() { wire(dodecahedron_faces); }
void wire_icosahedron() { wire(icosahedron_faces); }
void wire_geodesic_sphere() { wire(geodesic_sphere_faces); }

// The factor is the distance from centre to corner, not the edge: the edge is 2 / sqrt(3) times s,
// about 1.15 for s = 1.
void wire_cube_scaled(double s) {
    glPushMatrix();
    glScaled(s, s, s);
    wire_cube();
    glPopMatrix();
}
void wire_cube_scaled_2(double s) { wire_cube_scaled(s); }

// These four pass straight to GLUT and, unlike emit, do not check that graphics are enabled.
void solid_sphere(double radius, int slices, int stacks) { glutSolidSphere(radius, slices, stacks); }
void solid_cone(double base, double height, int slices, int stacks) { glutSolidCone(base, height, slices, stacks); }
void wire_sphere(double radius, int slices, int stacks) { glutWireSphere(radius, slices, stacks); }
void wire_cone(double base, double height, int slices, int stacks) { glutWireCone(base, height, slices, stacks); }

void draw_all_solids() {
    if (!graphics_enabled()) return;
    static void (*const kFaces[6])() = {tetrahedron_faces, cube_faces, octahedron_faces,
                                        dodecahedron_faces, icosahedron_faces, geodesic_sphere_faces};
    // Steps of 3 leave a gap of at least 1 between solids of radius 1; the GLUT sphere continues
    // the row at 10.
    static const double kX[6] = {-8, -5, -2, 1, 4, 7};
    auto row = [&](bool filled) {
        for (int i = 0; i < 6; i++) {
            glPushMatrix();
            glTranslated(kX[i], 0, 0);
            kFaces[i]();
            glPopMatrix();
        }
        glPushMatrix();
        glTranslated(10, 0, 0);
        if (filled) glutSolidSphere(1, 20, 20);
        else glutWireSphere(1, 20, 20);
        glPopMatrix();
    };
    // The wire row is drawn unlit, then the filled row lit in the same places. On return lighting
    // is on and the polygon mode is fill, whatever they were before.
    glDisable(GL_LIGHTING);
    glPolygonMode(GL_FRONT_AND_BACK, GL_LINE);
    row(false);
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    glEnable(GL_LIGHTING);
    row(true);
}
