// Rotors: the point on the stored curve, the tick's phase and what it does
// to the bead or component it drags, checked against interpolation and
// centres of mass computed here.
#include "dynamics/rotors.h"

#include <gtest/gtest.h>

#include <string>

#include "relax_fixture.h"

namespace {

// Returns a copy of the coordinates, so a position saved before a tick stays as it was when the
// arena changes.
Point3 position_of(int b) { return {arena.bead_pos[b][0], arena.bead_pos[b][1], arena.bead_pos[b][2]}; }

// The rotors, the bead weights and the arena are global state. The fixture clears the rotors on
// both sides of a test, so none left by one test acts on the beads of another.
class Rotors : public ::testing::Test {
protected:
    void SetUp() override {
        run_line("noop");   // the commands are registered
        fresh_relaxation();
        rotors_init();
    }
    void TearDown() override {
        rotors_init();
        // Weights set by a test would otherwise still hold beads back in whatever runs next.
        bead_weights.in_use = false;
    }
};

// A rotor on a curve of n points (k, k * k, 0).
Rotor rotor_on_curve(int n, bool closed, double phase) {
    // With y = k * k the segments differ in length, so a point placed by arc length would not pass
    // for one placed by index. On ten closed points, phase 0.42 is index 4.2, which gives (4.2,
    // 17.8, 0).
    Rotor r;
    for (int k = 0; k < n; ++k) r.curve.push_back({double(k), double(k * k), 0});
    // Neither the move nor the pull flag is set, so a tick of this rotor has no bead to act on.
    r.flags = kRotorEnabled | kRotorOn | kRotorShown | (closed ? uint32_t{kRotorClosed} : 0u);
    r.phase = phase;
    return r;
}

// In the error cases from, to and f are unused, because the point is then expected to stay as it
// was.
struct PointCase {
    bool closed;
    double phase;
    int from, to;   // the point lies between curve points from and to ...
    double f;       // ... at this fraction
    const char* error;
};

TEST_F(Rotors, the_point_interpolates_the_curve_or_reports_a_phase_off_it) {
    // A closed curve of 10 points has 10 segments, an open one 9. So 0.95 closed is 9.5, half way
    // from point 9 back to point 0, while 0.99 open is 8.91. Phase 1 gives index 10 or 9, where no
    // segment starts, and -0.15 gives -1.5, below the first point.
    const PointCase cases[] = {
        {true, 0.95, 9, 0, 0.5, ""},
        {true, 0.0, 0, 1, 0.0, ""},
        {true, 0.42, 4, 5, 0.2, ""},
        {false, 0.5, 4, 5, 0.5, ""},
        {false, 0.99, 8, 9, 0.91, ""},
        {true, 1.0, 0, 0, 0, " *** rotor closed error: 10 10\n\n"},
        {false, 1.0, 0, 0, 0, " *** rotor open error: 9 10\n\n"},
        {true, -0.15, 0, 0, 0, " *** rotor error: K less than 0\n"},
    };
    for (const PointCase& c : cases) {
        Rotor r = rotor_on_curve(10, c.closed, c.phase);
        // No coordinate of the curve is negative, so a -7 that survives shows that a reported
        // error left the point untouched.
        r.point[0] = r.point[1] = r.point[2] = -7;
        EXPECT_EQ(shown([&] { rotor_point(r); }), c.error) << c.phase;
        for (int k = 0; k < 3; ++k) {
            const double expected =
                *c.error ? -7 : (1 - c.f) * r.curve[c.from][k] + c.f * r.curve[c.to][k];
            EXPECT_NEAR(r.point[k], expected, 1e-9) << "closed " << c.closed << " phase " << c.phase;
        }
    }
}

struct PhaseCase {
    bool reverse, on;
    double phase, speed, after;
};

TEST_F(Rotors, the_phase_wraps_around_in_both_senses) {
    // Forwards, 0.995 + 0.01 = 1.005 wraps to 0.005; backwards, 0 - 0.01 wraps to 0.99. Stepping
    // back from 0.5 by 0.5 must end on 0 and not on 1, and a rotor that is not on keeps its phase.
    const PhaseCase cases[] = {
        {false, true, 0.995, 0.01, 0.005}, {true, true, 0.0, 0.01, 0.99},
        {true, true, 0.005, 0.01, 0.995},  {false, true, 0.2, 0.3, 0.5},
        {false, false, 0.2, 0.3, 0.2},     {true, true, 0.5, 0.5, 0.0},
    };
    for (const PhaseCase& c : cases) {
        Rotor r = rotor_on_curve(10, true, c.phase);
        r.speed = c.speed;
        if (c.reverse) r.flags |= kRotorReverse;
        if (!c.on) r.flags &= ~kRotorOn;
        rotors_tick(r);
        EXPECT_NEAR(r.phase, c.after, 1e-12) << c.phase << (c.reverse ? " backwards" : " forwards");
        // The range excludes 1 because rotor_point reports an error for that phase.
        EXPECT_GE(r.phase, 0);
        EXPECT_LT(r.phase, 1);
    }
}

// The point of phase p on the closed polygon of the points, computed here.
Point3 point_on(const std::vector<Point3>& curve, double p) {
    // For 12 points, p = 0.1 gives t = 1.2: a fifth of the way from point 1 to point 2. At p = 1
    // the remainder takes k = 12 back to 0, so the end of the turn is the start.
    const int n = static_cast<int>(curve.size());
    const double t = n * p;
    const int k = static_cast<int>(t) % n;
    const double f = t - static_cast<int>(t);
    const Point3 &a = curve[k], &b = curve[(k + 1) % n];
    return {(1 - f) * a[0] + f * b[0], (1 - f) * a[1] + f * b[1], (1 - f) * a[2] + f * b[2]};
}

TEST_F(Rotors, a_moving_rotor_keeps_a_frozen_bead_on_its_curve_and_brings_it_home) {
    const auto ring = ring_points(12, 4, {0, 0, 0}, {1, 0, 0}, {0, 1, 0}, 0.3);
    set_knot({{ring, true}});
    run_line("verbose = 0");
    run_line("rmass all 1");
    run_line("rmass 0 0");
    run_line("rotor period 10 add R move bead 0");
    const int period = 10;
    // One step more than the period is needed, since the first step puts the bead at phase 0 and
    // only the eleventh puts it at phase 1, the start again.
    for (int k = 1; k <= period + 1; ++k) {
        run_line("ago");
        const Point3 expected = point_on(ring, double(k - 1) / period);
        for (int i = 0; i < 3; ++i) EXPECT_NEAR(arena.bead_pos[0][i], expected[i], 1e-9) << "after " << k << " steps";
    }
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(arena.bead_pos[0][i], ring[0][i], 1e-9);
    // The other beads relaxed freely meanwhile.
    EXPECT_GT(std::fabs(arena.bead_pos[6][0] - ring[6][0]), 1e-6);
}

TEST_F(Rotors, whole_components_land_their_centre_of_mass_on_the_point_and_missing_targets_are_skipped) {
    const auto a = ring_points(8, 2, {0, 0, 0}, {1, 0, 0}, {0, 1, 0});
    const auto b = ring_points(6, 1, {10, 0, 0}, {0, 1, 0}, {0, 0, 1}, 0.2);
    set_knot({{a, true}, {b, true}});
    rotor_add("C");
    ASSERT_EQ(rotor_state.rotors.size(), 2u);
    // The references to the rotors stay good because no rotor is added or removed after this.
    Rotor& first = rotor_state.rotors.front();
    EXPECT_EQ(first.name, "C0");
    first.phase = 0.3;
    rotor_point(first);
    // Copied before the tick, so the check does not depend on what the tick does to the rotor's
    // own point.
    const Point3 target = {first.point[0], first.point[1], first.point[2]};
    first.flags |= kRotorMove;
    first.attachment = kAttachComponent;
    // Component 1 is dragged along the curve taken from component 0, so the target lies well away
    // from where the ring starts.
    first.index = 1;
    rotors_tick(first);
    Point3 centre = {0, 0, 0};
    // Component 0 has beads 0 to 7, so the six beads of component 1 are 8 to 13.
    for (int bead = 8; bead < 14; ++bead)
        for (int k = 0; k < 3; ++k) centre[k] += arena.bead_pos[bead][k] / 6;
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(centre[k], target[k], 1e-12);
    // The shape moved as a whole.
    EXPECT_NEAR(vec3_distance(arena.bead_pos[8], arena.bead_pos[11]),
                std::hypot(b[0][1] - b[3][1], b[0][2] - b[3][2]), 1e-12);

    // The last bead of component 0 is placed on the point; a bead or
    // component that no longer exists is left alone, and the phase goes on.
    Rotor& second = rotor_state.rotors.back();
    second.flags |= kRotorMove;
    second.attachment = kAttachLastBead;
    second.index = 0;
    rotors_tick(second);
    EXPECT_EQ(second.acting_bead, 7);
    // Exact equality holds because at phase 0 the point is the first curve point itself, with
    // nothing interpolated.
    EXPECT_EQ(position_of(7), (Point3{second.curve[0][0], second.curve[0][1], second.curve[0][2]}));
    for (int attachment : {int(kAttachBead), int(kAttachFirstBead), int(kAttachComponent)}) {
        const double phase = second.phase;
        const std::vector<Point3> before = [] {
            std::vector<Point3> p;
            for (int bead = 0; bead < arena.bead_count; ++bead) p.push_back(position_of(bead));
            return p;
        }();
        second.attachment = attachment;
        // The beads run from 0 to 13 and the components are 0 and 1, so 14 and 2 are the first
        // numbers past the end.
        second.index = attachment == kAttachBead ? 14 : 2;
        rotors_tick(second);
        for (int bead = 0; bead < arena.bead_count; ++bead) EXPECT_EQ(position_of(bead), before[bead]);
        // The sum is compared without a wrap, so the few ticks made here must not carry the phase
        // to 1.
        EXPECT_NEAR(second.phase, phase + second.speed, 1e-12);
    }
}

TEST_F(Rotors, a_pulling_rotor_adds_a_spring_towards_its_point_and_leaves_the_bead_in_place) {
    set_knot({{ring_points(8, 2, {0, 0, 0}, {1, 0, 0}, {0, 1, 0}), true}});
    rotor_add("P");
    Rotor& r = rotor_state.rotors.front();
    // Half of 8 segments is index 4, the curve point opposite bead 0, which is why curve[4] is the
    // target below.
    r.phase = 0.5;
    rotor_point(r);
    r.flags |= kRotorPull;
    r.attachment = kAttachBead;
    r.index = 0;
    const Point3 start = position_of(0);
    rotors_tick(r);
    EXPECT_EQ(position_of(0), start);
    double towards = 0;
    // The dot product of the force with the way to the target is positive just when the bead is
    // pulled towards it, whatever the strength of the spring.
    for (int k = 0; k < 3; ++k) towards += arena.bead_force[0][k] * (r.curve[4][k] - start[k]);
    EXPECT_GT(towards, 0);
    EXPECT_EQ(arena.bead_force[1][0], 0);
}

TEST_F(Rotors, an_impossible_attachment_disables_that_rotor_and_keeps_the_knot_and_settings) {
    const auto ring = ring_points(8, 2, {0, 0, 0}, {1, 0, 0}, {0, 1, 0});
    set_knot({{ring, true}});
    rotor_add("Z");
    Rotor& r = rotor_state.rotors.front();
    // No kind of attachment has the number 7, so the tick cannot tell which beads to act on.
    r.attachment = 7;
    params.verbose = 3;
    params.scale = 0.9;
    const std::string out = shown([&] { rotors_tick(r); });
    EXPECT_NE(out.find("Impossible situation"), std::string::npos);
    EXPECT_NE(out.find("disabled"), std::string::npos);
    EXPECT_FALSE(r.flags & kRotorEnabled);
    // The tick gives up before it advances the phase.
    EXPECT_EQ(r.phase, 0);
    // With the enabled flag cleared, the second tick returns silently, so the message does not
    // come back at every step.
    EXPECT_EQ(shown([&] { rotors_tick(r); }), "");
    EXPECT_EQ(arena.bead_count, 8);
    EXPECT_EQ(rotor_state.rotors.size(), 1u);
    EXPECT_EQ(params.verbose, 3);
    EXPECT_EQ(params.scale, 0.9);
    for (int b = 0; b < 8; ++b) EXPECT_EQ(position_of(b), ring[b]);
}

TEST_F(Rotors, open_attaches_to_the_nearest_end_and_replace_takes_the_current_beads) {
    set_knot({{line_points(4), false}, {line_points(5, 0, 3), false}});
    run_line("rotor add E");
    ASSERT_EQ(rotor_state.rotors.size(), 2u);
    // E1 starts at (0, 3, 0): the first bead of component 1 is nearest.
    run_line("rotor let E1 pull open 99");
    const Rotor& e1 = rotor_state.rotors.back();
    EXPECT_EQ(e1.attachment, kAttachFirstBead);
    EXPECT_EQ(e1.index, 1);
    // Half way along E0's curve, (1.5, 0, 0): the last bead of component 0
    // at (3, 0, 0) is as near as its first; the first bead tested wins.
    rotor_state.rotors.front().phase = 0.5;
    // Setting the phase does not move the stored point, so it is computed anew before the nearest
    // end is sought.
    rotor_point(rotor_state.rotors.front());
    run_line("rotor let E0 move open 0");
    EXPECT_EQ(rotor_state.rotors.front().attachment, kAttachFirstBead);
    EXPECT_EQ(rotor_state.rotors.front().index, 0);

    set_knot({{line_points(5, 5, 5), false}});
    run_line("rotor replace E1");
    // The new line starts at (5, 5, 0), so its bead 4 is at x = 5 + 4 = 9. Rotor E1 takes it
    // although the knot no longer has a second component.
    EXPECT_EQ(rotor_state.rotors.back().curve[4][0], 9);
    EXPECT_EQ(rotor_state.rotors.back().curve[4][1], 5);
}

}  // namespace
