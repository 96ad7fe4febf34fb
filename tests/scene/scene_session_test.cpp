// The view extras and the text overlays in a real view window on a private
// X server: the window options and `txt` word forms with standard input,
// and, in the GLUT main loop, button clicks with a real mouse, overlays
// that expire, and the x axis drawn in its colour.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "tests/ui/x_session.h"

namespace {

using xtest::Program;
using xtest::XServer;

class SceneSession : public xtest::SessionTest {};

TEST_F(SceneSession, the_window_options_and_txt_forms_work_with_a_window) {
    Program yw(server);
    yw.write_file("two.txt", "0 0 0\n1 0 0\n");
    yw.write_file("picture.ppm", std::string("P6\n4 2\n255\n") + std::string(24, '\x7f'));
    const xtest::LineCase cases[] = {
        {"3dop point size 0", " *** point size must be positive, not something like 0.000000\n"},
        {"3dop point s 2", "point size set to 2.000000\n"},
        {"3dop line width 3", "line width set to 3.000000\n"},
        {"3dop line smooth 1", "line antialiasing enabled\n"},
        {"3dop line wid 3", " *** unrecognized options `wid'\n"},
        {"3dop bgimage alpha on", "bgimage alpha turned on, setting pixels with colour rgbi:0/0/0 to transparent\n"},
        {"3dop bgimage alpha odd", "bgimage alpha turned  *** odious use of command\n"},
        {"3dop bgimage depth 2", "image depth is 2.000000\n"},
        {"3dop bgimage depth", "image depth is 2.000000\n"},
        {"3dop bgimage sc 40", "default scale set to 40.000000\n"},
        {"3dop bgimage missing.ppm", " *** can't open file `missing.ppm'\n"},
        {"verbose = 0", ""},   // the texture's number is not fixed
        {"3dop bgimage picture 20 back", "bgimage_scale set to 20.000000, image used as a background\n"},
        {"3dop bgimage * 0 0", "bgimage_scale set to 40.000000\n"},
        {"verbose = 1", ""},
        {"3dop oshape two", " *** bad number of vertices (2)!\n"},
        {"txt 10 20 hello", ""},
        {"txt r a world \"echo hi\"", ""},
        {"txt 10 20 5 go", ""},
        {"txt list",
         "1/: >hello< (10.000000, 20.000000, 0.050000) 2 27 0.00 ><\n"
         "2/: >world< (53.000000, -5.000000, 0.050000) 2 30 1.00 >echo hi<\n"
         "3/: >go< (10.000000, 20.000000, 5.000000) 64 14 0.00 ><\n"},
        {"txt buttons", "world|echo hi\n"},
        {"txt exec world", "hi\n"},
        {"txt hspace", "hspace is 5.000000\n"},
        {"txt phantom MMMM ?", "44.000000\n"},
        {"txt hack", ""},
        {"txt list",
         "1/: >hello< (10.000000, 20.000000, 0.050000) 2 27 0.00 ><\n"
         "2/: >world< (53.000000, -5.000000, 0.050000) 2 30 1.00 >echo hi<\n"
         "3/: >go< (10.000000, 20.000000, 5.000000) 64 14 0.00 ><\n"
         "4/: >must have two components< (0.000000, 60.000000, 0.050000) 2 151 0.00 ><\n"},
        // A timer whose text is replaced stops counting: drawing it writes
        // nothing into the longer name.
        {"txt init", ""},
        {"txt on", ""},
        {"unknot 8", ""},
        {"name a-knot-name-far-longer-than-the-forty-four-bytes-a-timer-has", ""},
        {"txt 10 10 TIMER", ""},
        {"txt set name", ""},
        {"txt 10 40 TIMER", ""},
        {"disp", ""},
        {"txt delete last", ""},
        {"txt list",
         "1/0: >a-knot-name-far-longer-than-the-forty-four-bytes-a-timer-has< "
         "(10.000000, 10.000000, 0.050000) 2 374 0.00 ><\n"},
        {"reset", "rotation senses set to R R R\n"},
        {"txt list", ""},
    };
    auto [out, expected] = xtest::run_line_cases(yw, cases);
    xtest::expect_same_lines(out, expected);
}

// Background images load from a file and from the view itself, the quad as
// wide as 1280 / scale units whatever the pixels.
TEST_F(SceneSession, background_images_load_from_files_and_from_the_view) {
    Program yw(server);
    yw.write_file("picture.ppm", std::string("P6\n4 2\n255\n") + std::string(24, '\x7f'));
    ASSERT_TRUE(yw.start({"-stdin", "-nomonitor", "-nopanel"}));
    yw.send("3dop bgimage picture 20\n3dop bgimage * 16 16\n");
    yw.close_input();
    ASSERT_EQ(yw.wait_exit(), 0) << yw.errors();
    const std::string out = yw.output();
    EXPECT_NE(out.find("Background texture image of size 4 x 2 loaded from file `picture' ("), std::string::npos)
        << out;
    EXPECT_NE(out.find("Background texture image of size 16 x 16 loaded from file `*' ("), std::string::npos)
        << out;
}

// The independent truths of the crossing labels: a Hopf link is linked
// once, and both crossings of its diagram have one sign.
TEST_F(SceneSession, the_hopf_link_is_labelled_with_linking_number_one_and_one_sign) {
    Program yw(server);
    ASSERT_TRUE(yw.start({"-stdin", "-nomonitor", "-nopanel"}));
    yw.send("lnknum\ndowker\ntorus 2 2\ntxt on\ntxt hack\ntxt xing 1\ndowker\ntxt list\n");
    yw.close_input();
    ASSERT_EQ(yw.wait_exit(), 0) << yw.errors();
    const std::string out = yw.output();
    if (out.find("unknown command: `lnknum'") != std::string::npos ||
        out.find("unknown command: `dowker'") != std::string::npos)
        GTEST_SKIP() << "the crossing codes are not built yet";
    EXPECT_NE(out.find(">Lk = 1, Tw = ?, Wr = "), std::string::npos) << out;
    std::vector<std::string> signs;
    std::stringstream lines(out);
    std::string line;
    while (std::getline(lines, line))
        if (line.find("/1849920988: >+<") != std::string::npos ||
            line.find("/1849920988: >-<") != std::string::npos)
            signs.push_back(line.substr(line.find(">") + 1, 1));
    // Each crossing is labelled twice, at its angle and opposite it.
    ASSERT_EQ(signs.size(), 4u) << out;
    for (const std::string& s : signs) EXPECT_EQ(s, signs[0]);
}

// The view window's pixel (x, y) on the screen, from its top left corner.
struct ViewOnScreen {
    int x0 = 0, y0 = 0, width = 0, height = 0;
    int sx(double x) const { return x0 + static_cast<int>(x); }
    int sy(double y_up) const { return y0 + height - static_cast<int>(y_up); }
};

TEST_F(SceneSession, buttons_click_overlays_expire_and_the_x_axis_has_its_colour) {
    Program yw(server);
    yw.write_file("start.yws",
                  "txt on\n"
                  "txt 100 700 AAAA \"echo fired A\"\n"
                  "txt 300 700 BBBB \"echo fired B\"\n"
                  "txt expire 1.5\n"
                  "txt 500 700 short\n"
                  "txt expire 1.0e12\n"
                  "txt 500 650 long\n"
                  "3dop colx red\n"
                  "show axes\n"
                  "tfunction 8 disp\n"
                  "tfunction 8.5 \"txt list\"\n"
                  "tfunction 9 \"exit force\"\n");
    ASSERT_TRUE(yw.start({"-log", "-nopanel", "-nomonitor", "-start", "<start.yws"}));
    ASSERT_TRUE(server.wait_for_window(xtest::kView));
    xtest::pause_ms(1200);
    const XServer::Geometry g = server.geometry(xtest::kView);
    ViewOnScreen view{g.x, g.y, g.width, g.height};
    ASSERT_GT(view.height, 700);
    auto press_release = [&](int x0, int x1) {
        server.x("xdotool mousemove " + std::to_string(view.sx(x0)) + " " +
                 std::to_string(view.sy(704)) + " mousedown 1 mousemove " +
                 std::to_string(view.sx(x1)) + " " + std::to_string(view.sy(704)) + " mouseup 1");
        xtest::pause_ms(300);
    };
    press_release(110, 310);   // pressed on A, released on B: nothing
    press_release(110, 110);   // A
    press_release(310, 310);   // B
    press_release(600, 600);   // no button there

    // The x axis runs from the centre to the right in colx.
    const std::string shot = yw.folder() + "/axes.png";
    server.screenshot(shot);
    const std::string colours =
        XServer::colours_in(shot, view.x0 + view.width / 2 + 20, view.y0 + view.height / 2 - 2, 60, 5);
    EXPECT_NE(colours.find("#FF0000"), std::string::npos) << colours;
    EXPECT_EQ(yw.wait_exit(20000), 0) << yw.errors();
    const std::string log = yw.log();
    const size_t a = log.find("\nfired A\n"), b = log.find("\nfired B\n");
    ASSERT_NE(a, std::string::npos) << log;
    ASSERT_NE(b, std::string::npos) << log;
    EXPECT_LT(a, b);
    EXPECT_EQ(log.find("\nfired A\n", a + 1), std::string::npos) << "A fired twice";
    EXPECT_EQ(log.find("\nfired B\n", b + 1), std::string::npos) << "B fired twice";
    // The short-lived label was deleted by a pass after its time ran out.
    const size_t list = log.find(">long<");
    ASSERT_NE(list, std::string::npos) << log;
    EXPECT_EQ(log.find(">short<", log.rfind("\n", list)), std::string::npos) << log;
    EXPECT_NE(log.find(">AAAA<"), std::string::npos) << log;
}

// The axis letters are text in the `colt` white: drawn in a bitmap font,
// and not at all while the text font is a stroke font (font 21), like
// every other bitmap text of the scene.
TEST_F(SceneSession, the_axis_letters_are_left_out_with_a_stroke_font) {
    Program yw(server);
    xtest::Box view{};
    ASSERT_TRUE(xtest::start_with_view(server, yw, &view));
    auto draw = [&](const std::string& lines, const std::string& name) {
        return xtest::draw_frame(server, yw, view.x, view.y, lines, name, xtest::kViewBackground);
    };
    const long bitmap = xtest::pixels_of(draw("delete all; show axes; disp", "bitmap"), view, "#FFFFFF");
    EXPECT_GT(bitmap, 10);
    EXPECT_EQ(xtest::pixels_of(draw("font 21; disp", "stroke"), view, "#FFFFFF"), 0);
    EXPECT_EQ(xtest::pixels_of(draw("font 4; disp", "again"), view, "#FFFFFF"), bitmap);
    yw.close_input();
    EXPECT_EQ(yw.wait_exit(), 0) << yw.errors();
}

}  // namespace
