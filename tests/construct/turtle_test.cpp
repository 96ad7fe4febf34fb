#include "construct/turtle.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

Knot draw(const std::string& text, double heading, double delta) {
    Turtle turtle;
    return turtle_to_knot(turtle, text, heading, delta);
}

// The filament's points in path order: every edge's first point, and the
// last edge's end when it is open.
std::vector<Point3> points(const Filament& f) {
    std::vector<Point3> p;
    for (const Edge& e : f.edges) p.push_back({e.first.position[0], e.first.position[1], e.first.position[2]});
    if (!f.closed && !f.edges.empty()) {
        const double* q = f.edges.back().second.position;
        p.push_back({q[0], q[1], q[2]});
    }
    return p;
}

// Twice the signed area of the polygon's shadow on the x-y plane: positive
// when it turns anticlockwise.
double signed_area(const std::vector<Point3>& p) {
    double a = 0;
    for (size_t i = 0; i < p.size(); ++i) {
        const Point3& u = p[i];
        const Point3& v = p[(i + 1) % p.size()];
        a += u[0] * v[1] - v[0] * u[1];
    }
    return a;
}

TEST(Turtle, shapes_from_geometry) {
    struct Case {
        const char* text;
        double heading, delta;
        std::string config;   // per filament its edges and c or o
        double area;          // twice the signed area of the first filament; 0 when not checked
    };
    const Case cases[] = {
        {"F+F+F+F", 0, 90, "4c", -2},     // '+' turns by -delta: clockwise
        {"F-F-F-F", 0, 90, "4c", 2},
        {"NESW", 0, 0, "4c", -2},
        {"NNwSS", 0, 0, "2o:2o", 0},
        {"F[+F]F", 0, 90, "1o:1o:1o", 0},   // the F after ']' starts a filament of its own
        {"FfF", 0, 90, "1o:1o", 0},
        {"F--F--F", 90, 60, "3c", 0},
        {"FGfg", 0, 90, "2o", 0},
    };
    for (const Case& c : cases) {
        const Knot k = draw(c.text, c.heading, c.delta);
        EXPECT_EQ(k.config_string(), c.config) << c.text;
        if (c.area != 0) {
            EXPECT_NEAR(signed_area(points(k.filaments[0])), c.area, 1e-9) << c.text;
        }
    }
}

TEST(Turtle, steps_follow_the_heading_in_the_plane_and_the_frame_in_three_dimensions) {
    struct Case {
        const char* text;
        double heading, delta;
        Point3 end;   // the last point of the first filament
    };
    const double s = std::sqrt(3.0) / 2;
    const Case cases[] = {
        {"F", 90, 60, {0, 1, 0}},
        {"-F", 0, 90, {0, 1, 0}},
        {"&F", 0, 60, {0.5, 0, s}},      // the frame starts from the identity,
        {"&F", 37, 60, {0.5, 0, s}},     // whatever the heading
        {"[&]F", 90, 60, {0, 1, 0}},     // ']' restores the step of the plane,
        {"[&]-F", 90, 60, {0.5, -s, 0}}, // but keeps 3-D mode: the frame turns
        {"+&F", 0, 90, {0, 0, 1}},       // the frame took the turn made in the plane too
        {"|'F", 0, 90, {-1, 0, 0}},
        {"'F", 90, 60, {0, 1, 0}},       // ' only switches the mode
        {"&NF", 0, 90, {0, 0, 1}},       // lattice letters do nothing in 3-D mode
        {"UEd", 0, 0, {1, 0, 1}},
        {"AX5 ~F", 0, 90, {1, 0, 0}},    // bytes without a command change nothing
    };
    for (const Case& c : cases) {
        const Knot k = draw(c.text, c.heading, c.delta);
        ASSERT_FALSE(k.filaments.empty()) << c.text;
        const double* e = k.filaments[0].edges.back().second.position;
        for (int i = 0; i < 3; ++i) EXPECT_NEAR(e[i], c.end[i], 1e-12) << c.text << " coordinate " << i;
    }
    // The cosine of a right angle is not exactly zero.
    const Knot k = draw("F", 90, 60);
    EXPECT_NE(k.filaments[0].edges[0].second.position[0], 0.0);
    EXPECT_LT(std::fabs(k.filaments[0].edges[0].second.position[0]), 1e-15);
}

TEST(Turtle, failures_leave_no_filaments_and_name_the_reason) {
    struct Case {
        std::string text;
        int32_t edges, filaments;   // the limits
        const char* name;           // "" : the run succeeds
        size_t drawn;               // filaments of a good run
    };
    const std::string f1022(1022, 'F'), f1023(1023, 'F');
    std::string pairs103, pairs103_long;
    for (int i = 0; i < 103; ++i) pairs103 += "Ff";
    for (int i = 0; i < 103; ++i) pairs103_long += "FFFFFFFFFFf";
    const Case cases[] = {
        {"F]", 1022, 102, "stack underflow", 0},
        // Once failed, a later ']' that finds a saved state does not make
        // the run good again.
        {"F][F]F", 1022, 102, "stack underflow", 0},
        {"[F]F", 1022, 102, "", 2},
        {f1022, 1022, 102, "", 1},
        {f1023, 1022, 102, "too many edges (1023)", 0},
        {pairs103, 1022, 102, "too many filaments (103)", 0},
        // Both over: the edges' text replaces the filaments'.
        {pairs103_long, 1022, 102, "too many edges (1030)", 0},
        {"&NESW", 1022, 102, "", 0},
        {"nesw", 1022, 102, "", 0},
        {"FFF", 2, 102, "too many edges (3)", 0},
        {std::string(200000, 'F'), 1022, 102, "too many edges (200000)", 0},
    };
    for (const Case& c : cases) {
        Turtle turtle;
        turtle.edge_limit = c.edges;
        turtle.filament_limit = c.filaments;
        const Knot k = turtle_to_knot(turtle, c.text, 0, 90);
        EXPECT_EQ(k.name, c.name) << c.text.substr(0, 20);
        EXPECT_EQ(turtle.ok, std::string(c.name).empty()) << c.text.substr(0, 20);
        EXPECT_EQ(k.filaments.size(), c.drawn) << c.text.substr(0, 20);
    }
}

TEST(Turtle, ends_that_meet_within_the_tolerance_close_the_filament) {
    // Twelve turns of 30 degrees come back to the start only up to rounding.
    std::string dodecagon;
    for (int i = 0; i < 12; ++i) dodecagon += "F-";
    const Knot k = draw(dodecagon, 0, 30);
    EXPECT_EQ(k.config_string(), "12c");
    // A walk that stops just short stays open.
    const Knot open = draw("F-F-F-", 0, 119.99);
    EXPECT_EQ(open.config_string(), "3o");
}

TEST(Turtle, the_colon_lists_the_matrices_on_standard_output) {
    testing::internal::CaptureStdout();
    draw("&:", 0, 90);
    const std::string listing = testing::internal::GetCapturedStdout();
    EXPECT_EQ(listing.substr(0, listing.find("pd\n")),
              "tl\n0.000000 1.000000 0.000000 \n-1.000000 0.000000 0.000000 \n0.000000 0.000000 1.000000 \n\n");
    EXPECT_NE(listing.find("mat\n0.000000 0.000000 -1.000000 \n0.000000 1.000000 0.000000 \n1.000000 0.000000 0.000000 \n"),
              std::string::npos);
}

}  // namespace
