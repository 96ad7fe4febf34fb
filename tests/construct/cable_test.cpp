// Satellites built on the smooth tube: double, cable and companion. The
// tube's frame is parallel-transported and closed by the smallest turn, so
// a strand that follows one side of the tube links the core as often as
// the integer nearest the core's writhe.
#include "construct/cable.h"

#include <gtest/gtest.h>

#include <cmath>

#include "edit_fixture.h"
#include "knot_truths.h"

namespace {

class CableTest : public EditTest {};

std::vector<P3> scaled_trefoil() { return truths::trefoil(150, 1.3); }

// Largest deviation of a strand's distance from the core from `radius`.
double distance_error(const std::vector<P3>& strand, const std::vector<P3>& core, double radius) {
    double worst = 0;
    for (const P3& p : strand) worst = std::max(worst, std::fabs(truths::distance_to_polygon(p, core) - radius));
    return worst;
}

TEST_F(CableTest, double_gives_two_parallel_strands_of_the_cores_type) {
    const std::vector<P3> core = scaled_trefoil();
    const long twist = std::lround(truths::writhe(core));
    ASSERT_GT(std::fabs(truths::writhe(core) - twist), 0);
    ASSERT_LT(std::fabs(truths::writhe(core) - twist), 0.4);
    knot({{core, true}});
    EXPECT_EQ(run("double"), "");
    ASSERT_EQ(layout(), "150c:150c");
    const std::vector<P3> a = component_points(0), b = component_points(1);
    EXPECT_EQ(truths::linking_number(a, b), twist);
    EXPECT_EQ(truths::linking_number(a, core), twist);
    EXPECT_EQ(truths::linking_number(b, core), twist);
    EXPECT_EQ(truths::determinant(a), 3);
    EXPECT_EQ(truths::determinant(b), 3);
    EXPECT_LT(distance_error(a, core, 0.9), 0.03);
    EXPECT_LT(distance_error(b, core, 0.9), 0.03);
    EXPECT_EQ(params.nbeads, 300);
    EXPECT_EQ(params.ncomps, 2);
}

TEST_F(CableTest, a_planar_round_unknot_doubles_into_an_unlinked_pair) {
    run("unknot 60");
    const std::vector<P3> core = component_points(0);
    run("double 0.5");
    EXPECT_EQ(truths::linking_number(component_points(0), component_points(1)), 0);
    EXPECT_LT(distance_error(component_points(1), core, 0.5), 0.02);
    EXPECT_EQ(params.sradius, 0.9);
}

TEST_F(CableTest, cable_is_one_strand_linking_the_core_an_odd_number_of_times) {
    const std::vector<P3> core = scaled_trefoil();
    knot({{core, true}});
    params.nsegments = 10;
    params.ncurve = 2;
    run("cable 0.3");
    ASSERT_EQ(layout(), "300c");
    const std::vector<P3> strand = component_points(0);
    EXPECT_EQ(std::abs(truths::linking_number(strand, core)) % 2, 1);
    EXPECT_LT(distance_error(strand, core, 0.3), 0.02);
    // The settings the construction changes all come back.
    EXPECT_EQ(params.sradius, 0.9);
    EXPECT_EQ(params.nsegments, 10);
    EXPECT_EQ(params.ncurve, 2);
    EXPECT_EQ(params.atw, 0);
    EXPECT_EQ(params.twalign, 0);
    EXPECT_EQ(params.silent, 0);
}

TEST_F(CableTest, companion_joins_two_strands_by_a_clasp_and_does_not_link_the_core) {
    const std::vector<P3> core = scaled_trefoil();
    knot({{core, true}});
    run("companion");
    ASSERT_EQ(layout(), "312c");
    const std::vector<P3> strand = component_points(0);
    EXPECT_EQ(truths::linking_number(strand, core), 0);
    // Away from the clasp and the smoothed joins the strands keep to the tube.
    const std::vector<P3> a(strand.begin() + 10, strand.begin() + 140), b(strand.begin() + 172, strand.end() - 10);
    EXPECT_LT(distance_error(a, core, 0.9), 0.03);
    EXPECT_LT(distance_error(b, core, 0.9), 0.03);
    // A square gives the clasp too few side points: refused, knot kept.
    knot({{square_points(4), true}});
    EXPECT_EQ(run("companion"), " *** the tube gave 8 of the 12 side points the clasp needs\n");
    EXPECT_EQ(layout(), "4c");
    EXPECT_EQ(arena.bead_pos[2][0], 4);
}

TEST_F(CableTest, links_are_built_component_by_component) {
    std::vector<TestComponent> three = {{ring_points(30, 3), true}, {ring_points(30, 3), true}, {ring_points(40, 5), true}};
    for (auto& p : three[1].points) p[0] += 10;
    for (auto& p : three[2].points) p[0] += 25;
    knot(three);
    run("double");
    // Each new satellite is combined in front of the ones before it.
    EXPECT_EQ(layout(), "40c:40c:30c:30c:30c:30c");
    EXPECT_EQ(params.silent, 0);
    std::vector<TestComponent> many;
    for (int c = 0; c < 41; ++c) {
        std::vector<Point3> r = ring_points(6, 1);
        for (auto& p : r) p[0] += 3 * c;
        many.push_back({r, true});
    }
    knot(many);
    EXPECT_EQ(run("cable"), " *** too many components\n");
    knot({});
    EXPECT_EQ(run("companion"), "nothing loaded\n");
}

// Strands farther from the core than half the knot's thickness can cut
// through each other: the construction goes on, but says so and names a
// radius that fits. While the strands keep apart the satellite's type does
// not depend on the radius, so with the named radius it is the knot a thin
// tube gives; the cables of two rings that link once link 2 x 2 = 4 times.
TEST_F(CableTest, a_satellite_wider_than_half_the_thickness_warns_and_names_a_radius_that_fits) {
    for (const char* word : {"aBaB", "aaaaa"}) {
        SCOPED_TRACE(word);
        const std::string braid = std::string("braid -closed ") + word + "; ";
        EXPECT_EQ(run(braid + "companion 0.1"), "");
        const int64_t thin = truths::determinant(component_points(0));
        const std::string warned = run(braid + "companion");
        const std::string head = " *** satellite radius 0.9000 exceeds half the knot's thickness ";
        ASSERT_EQ(warned.rfind(head, 0), 0u) << warned;
        EXPECT_NE(truths::determinant(component_points(0)), thin) << "the fault the warning is about";
        const double thickness = std::stod(warned.substr(head.size()));
        const size_t at = warned.find("a radius of ");
        ASSERT_NE(at, std::string::npos) << warned;
        const double fits = std::stod(warned.substr(at + 12));
        EXPECT_LT(fits, thickness / 2);
        EXPECT_EQ(warned.substr(warned.size() - 6), " fits\n") << "one line";
        EXPECT_EQ(run(braid + "companion " + std::to_string(fits)), "");
        ASSERT_EQ(arena.component_count, 1);
        EXPECT_EQ(truths::determinant(component_points(0)), thin);
    }

    const std::string chain = run("chain 5 30; cable");
    EXPECT_NE(chain.find("exceeds half the knot's thickness 1.7657"), std::string::npos) << chain;
    EXPECT_EQ(chain.find("exceeds half"), chain.rfind("exceeds half")) << "once for the link, not per component";
    EXPECT_EQ(run("chain 5 30; cable 0.7063"), "");
    ASSERT_EQ(arena.component_count, 5);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(std::abs(truths::linking_number(component_points(i), component_points((i + 1) % 5))), 4)
            << "cables " << i << " and " << (i + 1) % 5;
}

TEST_F(CableTest, satellites_need_room_for_twice_the_beads) {
    const int n = arena.bead_capacity / 2 + 1;
    knot({{ring_points(n, n / 6.0), true}});
    params.sradius = 0.5;
    EXPECT_EQ(run("double 0.2"), " *** not enough space to construct knot\n");
    EXPECT_EQ(layout(), std::to_string(n) + "c");
    EXPECT_EQ(params.sradius, 0.5);
}

}  // namespace
