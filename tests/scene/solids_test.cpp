// The solids' tables checked against independent truths: Euler's formula,
// every vertex on the unit sphere, faces planar and wound outwards, the
// counts of each solid and the vertices that fix their orientation; and the
// particles' lifetimes and motion.
#include "scene/solids.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <utility>

#include "core/clock.h"
#include "scene/particles.h"
#include "tests/model/arena_fixture.h"

namespace {

double dot(const std::array<double, 3>& a, const std::array<double, 3>& b) {
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
}

// Each coordinate is compared within 1e-5 because the expected vertices are typed to six decimals:
// 0.942809 is 2 * sqrt(2) / 3 = 0.94280904 cut short, so an exact comparison would fail.
bool has_vertex(const SolidMesh& m, double x, double y, double z) {
    for (const auto& v : m.vertices)
        if (std::fabs(v[0] - x) < 1e-5 && std::fabs(v[1] - y) < 1e-5 && std::fabs(v[2] - z) < 1e-5) return true;
    return false;
}

TEST(Solids, every_solid_is_a_closed_outward_polyhedron_on_the_unit_sphere) {
    // The counts fit Euler's formula by themselves: the geodesic sphere's 80 triangles have 240
    // sides, two to an edge, and 42 - 120 + 80 = 2.
    const struct {
        SolidKind kind;
        size_t vertices, faces, sides;
    } cases[] = {{kTetrahedron, 4, 4, 3},   {kCube, 8, 6, 4},         {kOctahedron, 6, 8, 3},
                 {kDodecahedron, 20, 12, 5}, {kIcosahedron, 12, 20, 3}, {kGeodesicSphere, 42, 80, 3}};
    for (const auto& c : cases) {
        const SolidMesh& m = solid_mesh(c.kind);
        EXPECT_EQ(m.vertices.size(), c.vertices) << c.kind;
        EXPECT_EQ(m.faces.size(), c.faces) << c.kind;
        std::set<std::pair<int, int>> edges;
        for (size_t f = 0; f < m.faces.size(); f++) {
            const auto& face = m.faces[f];
            EXPECT_EQ(face.size(), c.sides) << c.kind;
            const auto n = solid_face_normal(m, static_cast<int>(f));
            EXPECT_NEAR(dot(n, n), 1, 1e-12) << c.kind;
            for (size_t i = 0; i < face.size(); i++) {
                const int a = face[i], b = face[(i + 1) % face.size()];
                // minmax puts the smaller index first, so a side that two faces run through in
                // opposite directions is one entry. The cube's 6 * 4 = 24 sides thus leave 12
                // edges; a side without a partner would raise the count.
                edges.insert(std::minmax(a, b));
                // Planar and pointing away from the centre.
                EXPECT_NEAR(dot(n, m.vertices[a]), dot(n, m.vertices[face[0]]), 1e-9) << c.kind;
                // With a unit normal this product is the distance of the face's plane from the
                // centre. The tetrahedron has the smallest, 1/3, so 0.1 leaves room, while a
                // normal that points inwards gives a negative value.
                EXPECT_GT(dot(n, m.vertices[a]), 0.1) << c.kind;
            }
            // Counter-clockwise from outside: each corner turns the same way as the normal.
            for (size_t i = 0; i < face.size(); i++) {
                // The three corners wrap round the end of the list: on a square face i = 3 takes
                // corners 3, 0 and 1.
                const auto& p = m.vertices[face[i]];
                const auto& q = m.vertices[face[(i + 1) % face.size()]];
                const auto& r = m.vertices[face[(i + 2) % face.size()]];
                const std::array<double, 3> u{q[0] - p[0], q[1] - p[1], q[2] - p[2]};
                const std::array<double, 3> v{r[0] - q[0], r[1] - q[1], r[2] - q[2]};
                // The cross product of two successive sides lies along the normal where the
                // outline turns left as seen from outside, and against it at a clockwise or reflex
                // corner. Its length varies with the solid, so just the sign is tested.
                const std::array<double, 3> t{u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2],
                                              u[0] * v[1] - u[1] * v[0]};
                EXPECT_GT(dot(t, n), 0) << c.kind;
            }
        }
        for (const auto& v : m.vertices) EXPECT_NEAR(dot(v, v), 1, 1e-12) << c.kind;
        // The sizes are unsigned, so 8 - 12 for the cube would wrap round; as signed values the
        // sum runs -4 + 6 = 2.
        EXPECT_EQ(static_cast<long>(m.vertices.size()) - static_cast<long>(edges.size()) +
                      static_cast<long>(m.faces.size()),
                  2)
            << c.kind;
    }
}

TEST(Solids, the_solids_sit_as_the_tables_place_them) {
    // A solid turned about its centre still passes the test above; these vertices pin down which
    // way it sits.
    const struct {
        SolidKind kind;
        double x, y, z;
    } cases[] = {
        {kTetrahedron, 0, 0, -1},
        {kTetrahedron, 0, 0.942809, 0.333333},
        {kTetrahedron, 0.816497, -0.471405, 0.333333},
        {kCube, -0.57735, 0.57735, -0.57735},
        {kOctahedron, 0, -1, 0},
        {kDodecahedron, 0, -0.607062, 0.794654},
        {kDodecahedron, 0, 0.607062, -0.794654},
        {kIcosahedron, 0, 0, -1},
        {kIcosahedron, 0, 0.894427, 0.447214},
        {kIcosahedron, 0, -0.894427, -0.447214},
    };
    for (const auto& c : cases)
        EXPECT_TRUE(has_vertex(solid_mesh(c.kind), c.x, c.y, c.z)) << c.kind << " " << c.x << " " << c.y << " " << c.z;
    // The dodecahedron has a face in each of the planes z = +-0.794654.
    int level = 0;
    const SolidMesh& d = solid_mesh(kDodecahedron);
    for (size_t f = 0; f < d.faces.size(); f++)
        if (std::fabs(std::fabs(solid_face_normal(d, static_cast<int>(f))[2]) - 1) < 1e-9) level++;
    EXPECT_EQ(level, 2);
}

TEST(Particles, ends_start_a_particle_per_component_that_moves_and_expires) {
    fresh_arena();
    set_arena({{line_points(3), false}, {line_points(3, 10), false}});
    // Beads are numbered on through the components, so bead 3 is the first of the second line, the
    // one that starts at x = 10.
    arena.bead_vel[3][0] = 0.01;
    run_line("particles init");
    run_line("particles lifespan 0");
    run_line("particles ends");
    EXPECT_EQ(particle_state.particles.size(), 2u);
    update_particles(elapsed_time());   // lifespan 0: gone at the next pass
    EXPECT_TRUE(particle_state.particles.empty());
    run_line("particles lifespan 5");
    run_line("particles ends");
    ASSERT_EQ(particle_state.particles.size(), 2u);
    // Later moments are counted from the particle's own birth and passed in, so the test need not
    // wait for the clock.
    const double birth = particle_state.particles.back().birth;
    update_particles(birth + 2);
    EXPECT_NEAR(particle_state.particles.back().position[0], 10 + 0.01 * 2 * 102.2, 1e-9);
    EXPECT_EQ(particle_state.particles.front().position[0], 0);
    // The position follows from the whole age: 10 + 3.066 = 13.066. Adding three units of motion
    // to the 12.044 of the last pass would give 15.11.
    update_particles(birth + 3);
    EXPECT_NEAR(particle_state.particles.back().position[0], 10 + 0.01 * 3 * 102.2, 1e-9);
    // Reaching the lifespan is enough to expire: the age here is 5, not more.
    update_particles(birth + 5);
    EXPECT_TRUE(particle_state.particles.empty());
    run_line("particles init");
    fresh_arena();
    run_line("particles ends");   // no components: switched on with no particles
    EXPECT_TRUE(particle_state.particles.empty());
    run_line("particles init");
}

}  // namespace
