// The display commands and drawing modes in a real view window on a private
// X server, read back from screenshots: symmetry copies, the filled
// projection, flat-faced mesh tubes, and the reports of the commands that
// need a window.
#include <gtest/gtest.h>

#include <string>

#include "tests/ui/x_session.h"

namespace {

using xtest::Program;
using xtest::XServer;

using xtest::kView;

using xtest::Box;

using xtest::pixels_other_than;

constexpr const char* kBackground = xtest::kViewBackground;

// The distinct colours of the box, the background left out.
std::vector<std::string> colours_of(const std::string& shot, const Box& b) {
    std::vector<std::string> colours;
    for (const auto& [c, n] : XServer::colour_counts(shot, b.x, b.y, b.w, b.h))
        if (c != kBackground) colours.push_back(c);
    return colours;
}

class DisplaySession : public xtest::ViewSessionTest {};

TEST_F(DisplaySession, symmetry_copies_fill_the_four_quadrants_around_the_window_centre) {
    Program yw(server);
    start(yw);
    int hw = view.w / 2, hh = view.h / 2;
    const Box quadrants[4] = {{view.x + hw, view.y, hw, hh},
                              {view.x, view.y, hw, hh},
                              {view.x, view.y + hh, hw, hh},
                              {view.x + hw, view.y + hh, hw, hh}};
    // A small circle off the centre, up and to the right.
    std::string one = draw(yw, "unknot 8; fitto 1; translate 4 3 0; disp", "one");
    std::string four = draw(yw, "dfunc symmetry 4; disp", "four");
    long single[4], copies[4];
    for (int q = 0; q < 4; ++q) {
        single[q] = pixels_other_than(one, quadrants[q], kBackground);
        copies[q] = pixels_other_than(four, quadrants[q], kBackground);
    }
    EXPECT_GT(single[0], 200);
    for (int q = 1; q < 4; ++q) EXPECT_EQ(single[q], 0) << "quadrant " << q;
    for (int q = 0; q < 4; ++q) {
        // Quarter turns about the centre: each quadrant holds one copy of
        // the same size.
        EXPECT_GT(copies[q], single[0] * 8 / 10) << "quadrant " << q;
        EXPECT_LT(copies[q], single[0] * 12 / 10) << "quadrant " << q;
    }
    // Frame after frame the copies stay where they are: the modelview stack
    // is as deep after a frame as before it.
    std::string again = draw(yw, "disp; disp; disp", "again");
    for (int q = 0; q < 4; ++q)
        EXPECT_EQ(pixels_other_than(again, quadrants[q], kBackground), copies[q]);
    yw.close_input();
    EXPECT_EQ(yw.wait_exit(), 0) << yw.errors();
}

TEST_F(DisplaySession, the_filled_projection_is_a_flat_black_region) {
    Program yw(server);
    start(yw);
    std::string shot = draw(yw, "torus 2 3; mode E; disp", "filled");
    EXPECT_EQ(colours_of(shot, view), std::vector<std::string>{"#000000"});
    EXPECT_GT(pixels_other_than(shot, view, kBackground), 20000);
    yw.close_input();
    EXPECT_EQ(yw.wait_exit(), 0) << yw.errors();
}

TEST_F(DisplaySession, a_square_profile_mesh_tube_has_flat_faces) {
    Program yw(server);
    yw.write_file("square.txt", "4\n10 0 0\n0 10 0\n-10 0 0\n0 -10 0\n");
    yw.write_file("line.txt",
                  "% open\n-5 0 0\n-3.75 0 0\n-2.5 0 0\n-1.25 0 0\n0 0 0\n1.25 0 0\n2.5 0 0\n"
                  "3.75 0 0\n5 0 0\n");
    start(yw);
    std::string smooth = draw(yw, "load line.txt; rotate x 30; scale = 1; disp", "smooth");
    std::string mesh =
        draw(yw, "load square.txt; xsect install sq; load line.txt; xsect use sq 0; mode x; disp",
             "mesh");
    size_t smooth_colours = colours_of(smooth, view).size();
    size_t mesh_colours = colours_of(mesh, view).size();
    // Each face of the straight mesh tube has one normal and so one colour;
    // the smooth tube's normals turn across its width.
    EXPECT_LE(mesh_colours, 8u);
    EXPECT_GE(smooth_colours, 50u);
    EXPECT_GT(pixels_other_than(mesh, view, kBackground), 2000);
    yw.close_input();
    EXPECT_EQ(yw.wait_exit(), 0) << yw.errors();
}

// Commands whose work needs a window, each line with what it prints; every
// drawing bit and the per-component letters draw without an OpenGL error.
TEST_F(DisplaySession, display_commands_report_and_draw_with_a_window) {
    const xtest::LineCase cases[] = {
        {"torus 2 3", "Constructing torus knot (2, 3)\n"},
        {"clrfun", "Clearing these buffers: colour buffer  depth buffer\n"},
        {"clrfun zx", " *** Unknown option.\n"},
        {"clrfun", "Clearing these buffers: depth buffer\n"},
        {"clrfun 2", ""},
        {"clrfun", "Clearing these buffers: colour buffer  \n"},
        {"clrfun A", ""},
        {"clrfun cz", ""},
        {"disp aug6", "august 6\n"},
        {"disp limit 0", ""},
        {"disp", ""},
        {"disp refresh 0", " *** bad value (0) for parameter\n"},
        {"verbose = 2", ""},
        {"head 5", "drawing only first 5 beads of each component\n"},
        {"disp", ""},
        {"head tset 10", "drawing 10.00 beads every 10.80 seconds\n"},
        {"head tset 1000000 0.001 \"echo complete\"", "drawing 1000000.00 beads every 0.00 seconds\n"},
        {"head tdraw", "complete\n"},
        {"head tdraw", ""},
        {"verbose = 1", ""},
        {"sbuffer", ""},
        {"disp", ""},
        {"dbuffer", ""},
        {"scale = 0.3", ""},
        {"parsave", ""},
        {"scale = 0.5", ""},
        {"parrestore", ""},
        {"param scale", "scale = 0.300000\n"},
        {"copy +", ""},
        {"anchor = 1", ""},
        {"open 0", ""},
        {"arrow cap 1", ""},
        {"mode spaCSAEkn", ""},
        {"disp", "initializing anchors...\n"},
        {"mode lbVp", ""},
        {"disp", ""},
        {"mode x", ""},
        {"disp", ""},
        {"close 0", ""},
        {"disp", ""},
        {"unknot 6", ""},
        {"trough xsect", "current knot with 6 beads installed as trough cross section\n"},
        {"torus 2 3", "Constructing torus knot (2, 3)\n"},
        {"mode sxcbB 0", "0 0\n"},
        {"disp", ""},
        {"dfunc flatten", ""},
        {"disp", ""},
        {"dfunc reset", ""},
        {"disp", ""},
    };
    Program yw(server);
    auto [out, expected] = xtest::run_line_cases(yw, cases);
    xtest::expect_same_lines(out, expected);
    EXPECT_EQ(out.find("OpenGL Error"), std::string::npos) << out;
}

}  // namespace
