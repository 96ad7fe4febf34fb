// Pen drawings over the view, splines in the view and the portals of the
// control panel's pages, in real windows on a private X server.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "tests/ui/x_session.h"

namespace {

using xtest::Box;
using xtest::Program;
using xtest::XServer;

bool has(const std::string& text, const std::string& piece) {
    return text.find(piece) != std::string::npos;
}

// Whether a colour occurs within two pixels of a screen point.
bool colour_near(const std::string& shot, int x, int y, const char* colour) {
    return has(XServer::colours_in(shot, x - 2, y - 2, 5, 5), colour);
}

class OverlaySession : public xtest::ViewSessionTest {
protected:
    // The screen point at fractions (fx, fy) of the view, fy from the bottom.
    int sx(double fx) const { return view.x + static_cast<int>(fx * view.w); }
    int sy(double fy) const { return view.y + view.h - 1 - static_cast<int>(fy * view.h); }
};

// Percent coordinates span the window: p0 p0 is the lower left corner and
// p100 p100 the upper right one, whatever the window's size.
TEST_F(OverlaySession, pen_lines_cross_the_view_corner_to_corner_in_their_colours) {
    Program yw(server);
    start(yw);
    // The white diagonal runs through the lower left and upper right
    // corners; the red line lies a quarter up, 10 pixels short of each edge.
    const std::string lines =
        "vpshow draw; vpshow moveto p0 p0; vpshow lineto p100 p100; vpshow colour red; "
        "vpshow moveto <10 p25; vpshow lineto >10 p25; disp";
    const std::string first = draw(yw, lines, "first");
    for (double f : {0.1, 0.3, 0.7, 0.9}) {
        EXPECT_TRUE(colour_near(first, sx(f), sy(f), "#FFFFFF")) << "white at " << f;
        EXPECT_TRUE(colour_near(first, sx(f), sy(0.25), "#FF0000")) << "red at " << f;
    }
    const int red_y = sy(0.25);
    EXPECT_FALSE(colour_near(first, view.x + 6, red_y, "#FF0000"));
    EXPECT_FALSE(colour_near(first, view.x + view.w - 7, red_y, "#FF0000"));
    EXPECT_TRUE(colour_near(first, view.x + 13, red_y, "#FF0000"));
    EXPECT_TRUE(colour_near(first, view.x + view.w - 14, red_y, "#FF0000"));
    EXPECT_EQ(XServer::pixel(first, sx(0.3), sy(0.5)), xtest::kViewBackground);
    // The same picture on the next redisplay.
    const std::string again = draw(yw, "disp", "again");
    const Box inner{view.x + 10, view.y + 10, view.w - 20, view.h - 20};
    EXPECT_EQ(XServer::colour_counts(first, inner.x, inner.y, inner.w, inner.h),
              XServer::colour_counts(again, inner.x, inner.y, inner.w, inner.h));
    // A wider line, and nothing left after vpshow none.
    const std::string wide = draw(yw, "vpshow draw; vpshow width 5; vpshow moveto p0 p50; "
                                      "vpshow lineto p100 p50; disp", "wide");
    int white_rows = 0;
    for (int dy = -6; dy <= 6; dy++)
        if (XServer::pixel(wide, sx(0.5), sy(0.5) + dy) == "#FFFFFF") white_rows++;
    EXPECT_GE(white_rows, 4);
    EXPECT_LE(white_rows, 6);
    const std::string none = draw(yw, "vpshow none; disp", "none");
    EXPECT_EQ(xtest::pixels_other_than(none, inner, xtest::kViewBackground), 0);
    yw.close_input();
    EXPECT_EQ(yw.wait_exit(), 0) << yw.errors();
}

TEST_F(OverlaySession, a_spline_is_drawn_as_its_red_polygon_and_green_curve) {
    Program yw(server);
    yw.write_file("bez.obj",
                  "v 0 0 0\nv 4 8 0\nv 12 8 0\nv 16 0 0\ncstype bspline\ndeg 3\n"
                  "curv 0 1 1 2 3 4\nparm u 0 0 0 0 1 1 1 1\nend\n");
    start(yw);
    const std::string shot = draw(yw, "spline load bez; show splines; disp", "spline");
    const std::string colours = XServer::colours_in(shot, view.x, view.y, view.w, view.h);
    EXPECT_TRUE(has(colours, "#FF0000")) << colours;
    EXPECT_TRUE(has(colours, "#00FF00")) << colours;
    const std::string hidden = draw(yw, "show -splines; disp", "hidden");
    EXPECT_EQ(xtest::pixels_other_than(hidden, view, xtest::kViewBackground), 0);
    yw.close_input();
    EXPECT_EQ(yw.wait_exit(), 0) << yw.errors();
}

class PortalSession : public xtest::SessionTest {
protected:
    void type_line(const std::string& line) { run_typed(*yw_, line); }
    std::string shot(Program& yw, const std::string& name) {
        const std::string path = yw.folder() + "/" + name + ".png";
        xtest::steady_screenshot(server, path);
        return path;
    }
    Program* yw_ = nullptr;
    // The portal at 80, 4 of 75 x 75 panel units covers exactly the pixels
    // of the rule: each edge at the nearest pixel of units x width / 160.
    // Inside it the knot scene's background and the knot; just outside it
    // the panel.
    void expect_portal(const std::string& path, int panel_width, int expected_left) {
        const XServer::Geometry g = server.geometry(xtest::kPanel);
        ASSERT_EQ(g.width, panel_width);
        const double u = panel_width / 160.0;
        auto round = [](double v) { return static_cast<int>(v + 0.5); };
        const int left = round(80 * u), bottom = round(4 * u), side = round(75 * u);
        EXPECT_EQ(left, expected_left);
        // Screen rows count down from the top of the window.
        const int x0 = g.x + left, x1 = g.x + left + side - 1;
        const int y1 = g.y + g.height - 1 - bottom, y0 = y1 - side + 1;
        const char* inside = xtest::kViewBackground;
        for (auto [x, y] : {std::pair{x0, y0}, {x1, y0}, {x0, y1}, {x1, y1}})
            EXPECT_EQ(XServer::pixel(path, x, y), inside) << "inside at " << x << " " << y;
        for (auto [x, y] : {std::pair{x0 - 1, y0}, {x1 + 1, y0}, {x0, y0 - 1}, {x0, y1 + 1},
                            {x1 + 1, y1}, {x1, y1 + 1}})
            EXPECT_NE(XServer::pixel(path, x, y), inside) << "outside at " << x << " " << y;
        // The knot shows in the middle of the portal.
        EXPECT_GT(xtest::pixels_other_than(path, middle(x0, y0, side), inside), 20);
    }
    static Box middle(int x0, int y0, int side) { return {x0 + side / 4, y0 + side / 4, side / 2, side / 2}; }
    // The mean of red + green + blue over the knot's pixels in the box.
    static double knot_brightness(const std::string& path, const Box& b) {
        double sum = 0;
        long n = 0;
        for (const auto& [c, count] : XServer::colour_counts(path, b.x, b.y, b.w, b.h)) {
            if (c == xtest::kViewBackground) continue;
            const long rgb = std::strtol(c.c_str() + 1, nullptr, 16);
            sum += count * double((rgb >> 16) + ((rgb >> 8) & 0xff) + (rgb & 0xff));
            n += count;
        }
        return n ? sum / n : 0;
    }
};

TEST_F(PortalSession, the_pages_portals_cover_the_pixels_of_the_panel_unit_rule) {
    Program yw(server);
    ASSERT_TRUE(yw.start({"-log"}));
    ASSERT_TRUE(server.wait_for_window(xtest::kPanel));
    ASSERT_TRUE(server.wait_for_window(xtest::kCommand));
    yw_ = &yw;
    type_line("torus 2 3");
    type_line("resize cpanel 320 700");
    type_line("panel set TC");
    const std::string lit = shot(yw, "tcalc");
    expect_portal(lit, 320, 160);
    // A dimmer portal light darkens the knot in the portal.
    type_line("portal ds 0.3 0");
    type_line("panel draw");
    const XServer::Geometry g320 = server.geometry(xtest::kPanel);
    const Box knot = middle(g320.x + 160, g320.y + g320.height - 158, 150);
    const double bright = knot_brightness(lit, knot);
    EXPECT_LT(knot_brightness(shot(yw, "dim"), knot), 0.8 * bright) << bright;
    type_line("portal ds 1 1");
    // 101 pixels put the left edge at 50.5 pixels, which rounds up.
    type_line("resize cpanel 101 700");
    type_line("panel draw");
    expect_portal(shot(yw, "narrow"), 101, 51);
    type_line("resize cpanel 320 700");
    type_line("panel set CELTIC");
    expect_portal(shot(yw, "celtic"), 320, 160);
    // Without portals the page shows its own background there.
    type_line("portal init");
    type_line("panel draw");
    const std::string bare = shot(yw, "bare");
    const XServer::Geometry g = server.geometry(xtest::kPanel);
    EXPECT_NE(XServer::pixel(bare, g.x + 161, g.y + g.height - 10), xtest::kViewBackground);
    type_line("panel set MAIN");
    type_line("panel set CELTIC");
    type_line("portal set 1");
    type_line("portal set 999");
    xtest::type_command_line(server, "exit");
    ASSERT_EQ(yw.wait_exit(), 0) << yw.errors();
    const std::string log = yw.log();
    EXPECT_TRUE(has(log, "no portal named `celtic'")) << log;
    EXPECT_TRUE(has(log, " *** no window 999")) << log;
    EXPECT_TRUE(has(yw.output(), "set 1 ")) << yw.output();
}

// The control panel inside the view has a size of its own: showing it
// leaves the real panel window's record as the window is, so that a press
// in the real window still lands on the panel point under the pointer (the
// middle button's probe prints that point).
TEST_F(OverlaySession, the_panel_inside_the_view_leaves_the_panel_windows_record_alone) {
    Program yw(server);
    ASSERT_TRUE(yw.start({"-log"}));
    ASSERT_TRUE(server.wait_for_window(xtest::kPanel));
    ASSERT_TRUE(server.wait_for_window(xtest::kCommand));
    run_typed(yw, "txt subwindows on");
    xtest::steady_screenshot(server, yw.folder() + "/inside.png");
    run_typed(yw, "txt subwindows off");
    const XServer::Geometry g = server.geometry(xtest::kPanel);
    // A pixel in the lower part of the window, and its panel point from
    // the window's own size: 160 units across 429 pixels of reference width.
    const int px = g.width / 3, py = g.height * 4 / 5;
    const double units_per_pixel = 160.0 / 429;
    char expected[80];
    snprintf(expected, sizeof expected, "x = %.1f, y = %.1f", px * units_per_pixel,
             (g.height - py) * units_per_pixel);
    server.x("xdotool mousemove " + std::to_string(g.x + px) + " " + std::to_string(g.y + py) + " click 2");
    EXPECT_TRUE(xtest::wait_until([&] { return has(yw.log(), "x = "); })) << yw.log();
    EXPECT_TRUE(has(yw.log(), expected)) << expected << "\n" << yw.log();
    xtest::type_command_line(server, "exit");
    EXPECT_EQ(yw.wait_exit(), 0) << yw.errors();
}

// In side-by-side stereo each eye's half of the view shows the panel at its
// own size, twice its extent in panel units, not squeezed to half its width.
TEST_F(OverlaySession, the_panel_inside_a_side_by_side_view_keeps_its_width) {
    Program yw(server);
    yw.write_file("panel.yws", "txt subwindows on\ndisp\n");
    ASSERT_TRUE(yw.start({"-sstereo", "-log", "-start", "<panel.yws"}));
    ASSERT_TRUE(server.wait_for_window(xtest::kView));
    ASSERT_TRUE(server.wait_for_window(xtest::kCommand));
    const XServer::Geometry g = server.geometry(xtest::kView);
    const std::string shot = yw.folder() + "/stereo.png";
    // The backing quad's dark blue along a row through the middle of the
    // panel, in the left eye's half: about 2 x 428 x 160 / 429 pixels.
    const int row = g.y + g.height - 300;
    long blue = 0;
    xtest::wait_until([&] {
        xtest::steady_screenshot(server, shot);
        blue = 0;
        for (const auto& [c, n] : XServer::colour_counts(shot, g.x, row, g.width / 2, 1)) {
            const long rgb = std::strtol(c.c_str() + 1, nullptr, 16);
            const int r = rgb >> 16, gr = (rgb >> 8) & 0xff, b = rgb & 0xff;
            if (b > r + 20 && b > gr + 20) blue += n;
        }
        return blue > 0;
    });
    EXPECT_GT(blue, 240) << "blue pixels in the row: " << blue;
    EXPECT_LT(blue, 330) << "blue pixels in the row: " << blue;
    xtest::type_command_line(server, "exit");
    EXPECT_EQ(yw.wait_exit(), 0) << yw.errors();
}

}  // namespace
