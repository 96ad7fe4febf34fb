// Turning, moving and zooming the view with a real mouse on a private X
// server, and the view, camera and window commands with a view window.
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>

#include "tests/ui/x_session.h"

namespace {

using xtest::Program;
using xtest::XServer;

using xtest::kCommand;
using xtest::kPanel;
using xtest::kView;

class ViewSession : public xtest::SessionTest {
protected:
    // Runs a typed line in the command window and waits until it has run.
    void run(const std::string& line) { xtest::type_command_line(server, line); }
    // A drag with one button between two pixels of the view window, which
    // lies at (0, 15) on the screen; xdotool sends one motion event to the
    // end point.
    void drag(int button, int x0, int y0, int x1, int y1, const std::string& held = "") {
        std::string b = std::to_string(button);
        if (!held.empty()) {
            server.x("xdotool search --onlyvisible --name '^" + std::string(kView) +
                     "$' windowfocus --sync");
            server.x("xdotool keydown " + held);
        }
        server.x("xdotool mousemove " + std::to_string(x0) + " " + std::to_string(y0 + 15) +
                 " mousedown " + b + " mousemove " + std::to_string(x1) + " " +
                 std::to_string(y1 + 15) + " mouseup " + b);
        if (!held.empty()) server.x("xdotool keyup " + held);
        xtest::pause_ms(150);
    }
};

// The six numbers of every "viewmatrix ..." line of a text, in order.
std::vector<std::vector<double>> view_lines(const std::string& text) {
    std::vector<std::vector<double>> lines;
    std::stringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        if (line.rfind("viewmatrix ", 0) != 0) continue;
        std::stringstream numbers(line.substr(11));
        std::vector<double> v;
        double d;
        while (numbers >> d) v.push_back(d);
        lines.push_back(v);
    }
    return lines;
}

void expect_rows(const std::vector<double>& got, const std::vector<double>& want,
                 const char* what) {
    ASSERT_EQ(got.size(), 6u) << what;
    for (int i = 0; i < 6; i++) EXPECT_NEAR(got[i], want[i], 2e-6) << what << " entry " << i;
}

std::string value_line(const std::string& log, const std::string& name, size_t from) {
    size_t at = log.find("\n" + name + " = ", from);
    if (at == std::string::npos) return "";
    return log.substr(at + 1, log.find('\n', at + 1) - at - 1);
}

TEST_F(ViewSession, mouse_drags_turn_move_and_zoom_the_view) {
    Program yw(server);
    ASSERT_TRUE(yw.start({"-log", "-nopanel"}));
    ASSERT_TRUE(server.wait_for_window(kView));
    ASSERT_TRUE(server.wait_for_window(kCommand));
    xtest::pause_ms(500);

    // The 806-pixel view: the trackball's sphere has radius 806 pixels
    // around the centre (403, 403). A left drag 100 pixels to the right
    // turns about +y by three times asin(100 / 806).
    drag(1, 403, 403, 503, 403);
    run("viewmatrix");
    // Holding x, a drag 180 pixels to the left (and some down, which does
    // not count) turns by -90 degrees about the knot's x axis. A key binding
    // takes the view window's keys until the next switch to mode 0, which
    // `idle` makes.
    run("bindkey q \"echo bound\"");
    run("idle");
    run("untran");
    drag(1, 600, 300, 420, 350, "x");
    run("viewmatrix");
    // A quarter turn about x first: the axis key i turns about the view's x
    // axis, the key x about the knot's own, whose axis now lies elsewhere.
    run("rotate norotate");
    run("rotate y 90");
    drag(1, 600, 300, 420, 300, "i");
    run("viewmatrix");
    // With no gain the left button no longer turns the knot.
    run("untran");
    run("tbgain = 0");
    drag(1, 403, 403, 503, 450);
    run("viewmatrix");
    run("tbgain = 1");
    // A view window much wider than high: one jump along the top edge
    // gives sphere points whose cross product is longer than 1. The turn is
    // a half turn about the line of sight, never NaN.
    run("resize view 1500 300 0 15");
    xtest::pause_ms(400);
    drag(1, 0, 10, 1499, 10);
    run("viewmatrix");
    run("resize view 806 806 0 15");
    xtest::pause_ms(400);

    // The right button 300 pixels to the right doubles the scale and the
    // translation; Shift with the left button zooms too.
    run("untran");
    run("trx = 0.5");
    run("try = -0.25");
    drag(3, 200, 400, 500, 380);
    run("param vscale");
    run("param trx");
    run("param try");
    // The middle button moves by 0.01 per pixel, up on the screen is up.
    drag(2, 400, 400, 450, 380);
    run("param trx");
    run("param try");
    drag(1, 500, 400, 200, 400, "shift");
    run("param vscale");
    // trackmouse off freezes every drag.
    run("trackmouse off");
    drag(3, 200, 400, 500, 400);
    drag(1, 403, 403, 503, 403);
    run("param vscale");
    run("viewmatrix");
    run("trackmouse on");
    // An idle command turns the view on and on until `idle` alone stops it.
    run("untran");
    run("idle \"rotate j 1\"");
    xtest::pause_ms(400);
    run("idle");
    run("viewmatrix");
    xtest::pause_ms(300);
    run("viewmatrix");
    // A fixed layout places the windows.
    run("wlayout standard");
    xtest::pause_ms(400);
    auto view = server.geometry(kView);
    auto command = server.geometry(kCommand);
    run("exit");
    ASSERT_EQ(yw.wait_exit(), 0) << yw.errors();
    EXPECT_EQ(view.x, 4);
    EXPECT_EQ(view.y, 23);
    EXPECT_EQ(view.width, 826);
    EXPECT_EQ(view.height, 826);
    EXPECT_EQ(command.x, 4);
    EXPECT_EQ(command.y, 877);
    EXPECT_EQ(command.width, 1271);
    EXPECT_EQ(command.height, 126);

    std::string log = yw.log();
    auto views = view_lines(log);
    ASSERT_EQ(views.size(), 8u) << log;
    double a = 3 * std::asin(100.0 / 806);
    expect_rows(views[0], {std::cos(a), 0, std::sin(a), 0, 1, 0}, "trackball");
    expect_rows(views[1], {1, 0, 0, 0, 0, 1}, "about the knot's x");
    // Rx(-90) * Ry(90): rows (0, 0, 1) and (-1, 0, 0); Ry(90) * Rx(-90),
    // the turn about the knot's x, would give (0, -1, 0) as row 0.
    expect_rows(views[2], {0, 0, 1, -1, 0, 0}, "about the view's x");
    expect_rows(views[3], {1, 0, 0, 0, 1, 0}, "no gain");
    expect_rows(views[4], {-1, 0, 0, 0, -1, 0}, "wide window");
    expect_rows(views[5], {1, 0, 0, 0, 1, 0}, "tracking off");
    EXPECT_LT(views[6][0], 0.9999) << "the idle command turned the view";
    expect_rows(views[7], views[6], "stopped");

    size_t zoom = log.find("Yarnwork> param vscale");
    EXPECT_EQ(value_line(log, "vscale", zoom), "vscale = 0.700000");
    EXPECT_EQ(value_line(log, "trx", zoom), "trx = 1.000000");
    EXPECT_EQ(value_line(log, "try", zoom), "try = -0.500000");
    size_t move = log.find("Yarnwork> param trx", log.find("Yarnwork> param try", zoom));
    EXPECT_EQ(value_line(log, "trx", move), "trx = 1.500000");
    EXPECT_EQ(value_line(log, "try", move), "try = -0.300000");
    size_t shifted = log.find("Yarnwork> param vscale", move);
    EXPECT_EQ(value_line(log, "vscale", shifted), "vscale = 0.350000");
    size_t frozen = log.find("Yarnwork> param vscale", shifted + 10);
    EXPECT_EQ(value_line(log, "vscale", frozen), "vscale = 0.350000");
}

// What the mouse zoom changes is what is drawn: the (2,3) torus knot covers
// a point 330 pixels right of the centre until a zoom to half its size
// leaves background there and brings a strand to 165 pixels.
TEST_F(ViewSession, a_mouse_zoom_changes_the_drawn_knot) {
    Program yw(server);
    // A plain `torus` would draw a random torus knot.
    yw.write_file("knot.yws", "torus 2 3\n");
    ASSERT_TRUE(yw.start({"-log", "-nopanel", "-start", "<knot.yws"}));
    ASSERT_TRUE(server.wait_for_window(kView));
    ASSERT_TRUE(server.wait_for_window(kCommand));
    // Frames come when the machine gets to them: look until the picture
    // shows what is expected, for a few seconds at most.
    const std::string shot = yw.folder() + "/shot.png";
    auto pixel_settles = [&](int x, bool background) {
        for (int tries = 0; tries < 40; tries++) {
            server.screenshot(shot);
            if ((XServer::pixel(shot, x, 15 + 403) == "#444444") == background) return true;
            xtest::pause_ms(200);
        }
        return false;
    };
    EXPECT_TRUE(pixel_settles(403 + 330, false)) << "the torus covers the point\n"
        << server.x("xwininfo -root -tree") << yw.errors() << "log:\n" << yw.log();
    drag(3, 500, 403, 200, 403);
    // The halved torus leaves the point and brings a strand to 165 pixels;
    // both are looked for in one picture, since a frame may come between.
    bool halved = false;
    for (int tries = 0; tries < 40 && !halved; tries++) {
        server.screenshot(shot);
        halved = XServer::pixel(shot, 403 + 330, 15 + 403) == "#444444" &&
                 XServer::pixel(shot, 403 + 165, 15 + 403) != "#444444";
        if (!halved) xtest::pause_ms(200);
    }
    EXPECT_TRUE(halved) << "the halved torus";
    run("exit");
    ASSERT_EQ(yw.wait_exit(), 0) << yw.errors();
}

// Commands that need a view window: one program with standard input, each
// line followed by what it prints.
TEST_F(ViewSession, view_camera_and_window_commands_report_with_a_window) {
    const xtest::LineCase cases[] = {
        // Knot axes multiply from the right, view axes from the left.
        {"rotate x 90", ""},
        {"rotate y 90", ""},
        {"viewmatrix", "% 0.000000 0.000000 1.000000\n% 1.000000 0.000000 0.000000\n"
                       "% 0.000000 1.000000 0.000000\n"
                       "viewmatrix 0.000000 0.000000 1.000000 1.000000 0.000000 0.000000\n\n"},
        {"rotate norotate", ""},
        {"rotate x 90", ""},
        {"rotate j 90", ""},
        {"viewmatrix", "% 0.000000 1.000000 0.000000\n% 0.000000 0.000000 -1.000000\n"
                       "% -1.000000 0.000000 0.000000\n"
                       "viewmatrix 0.000000 1.000000 0.000000 0.000000 0.000000 -1.000000\n\n"},
        // A fraction after an axis is a part of a full turn; in the
        // three-number form it is the plain number.
        {"rotate norotate", ""},
        {"rotate z 1/4", ""},
        {"rotate euler", "90.000000 0.000000 0.000000\n"},
        {"rotate 1/4 0 0", ""},
        {"rotate euler", "0.250000 0.000000 0.000000\n"},
        // Typed angles are in the angle unit; here a unit is a full turn.
        {"rotate inunits 1t",
         "angle units are 360.000000 degrees / 1.000000 turns / 24.000000 hours / 6.283185 "
         "radians\n"},
        {"rotate norotate", ""},
        {"rotate z 0.25", ""},
        {"rotate euler", "90.000000 0.000000 0.000000\n"},
        {"rotate inunits 1d",
         "angle units are 1.000000 degrees / 0.002778 turns / 0.066667 hours / 0.017453 "
         "radians\n"},
        {"rotate 30 40 50", ""},
        {"viewmatrix euler",
         "rotate norotate\nrotate z 30.000000\nrotate y 40.000000\nrotate x 50.000000\n"},
        {"rotate x 1/0", " *** bad fraction: 1/0\n *** denominator of 0 in `1/0'\n"},
        {"rotate incr 10 20 30 1 0", " *** illegal value of 0\n"},
        {"rotate incr 0 0 90 1 2", ""},
        {"rotate euler", "0.000000 0.000000 45.000000\n"},
        // Axis codes and presets.
        {"rotate xY", ""},
        {"viewmatrix", "% 1.000000 0.000000 0.000000\n% 0.000000 -1.000000 0.000000\n"
                       "% 0.000000 0.000000 -1.000000\n"
                       "viewmatrix 1.000000 0.000000 0.000000 0.000000 -1.000000 0.000000\n\n"},
        {"rotate xX", " *** axes must be perpendicular (x and X are parallel)\n"},
        {"rotate xw",
         " *** bad parameter xw, must be of form RU\n"
         "     where R and U are one of x y z X Y Z\n"
         "     R and U are right and up pointing axes, respectively\n"
         "     use upper case for negative axis\n"},
        {"rotate preset 24", " *** bad value of 24 for preset index (should be from 0 to 23)\n"},
        {"rotate preset", "usage: rotate preset N   (where 0 <= N <= 23)\n"},
        {"rotate fix", ""},
        {"rotate bogus", " *** unknown option: bogus\n"},
        // Lines of sight.
        {"rotate dir 0 1 0",
         "rotating view to direction (0.000000, 1.000000, 0.000000) with y-axis up\n"},
        {"viewmatrix", "% 1.000000 0.000000 0.000000\n% 0.000000 0.000000 -1.000000\n"
                       "% 0.000000 1.000000 0.000000\n"
                       "viewmatrix 1.000000 0.000000 0.000000 0.000000 0.000000 -1.000000\n\n"},
        {"rotate dir 0 0 0", " *** null vector specified for view direction!\n"},
        {"rotate dir 1 1 1 w", " *** unknown axis `w', use one of `x', `y' or 'z'\n"},
        {"rotate dir 1 2",
         "\nUsage: \n  rotate dir X Y Z [UP-AXIS]\n"
         "  where optional UP-AXIS is `x', `y' or `z' (default is y)\n"
         "  examples:\n    rotate dir 1 1 1\n    rotate dir -1 .7 1.4 x\n"},
        {"untran", ""},
        // The camera: the origin lies at the window centre and one unit of x
        // at 0.35 of the way to the edge of a 60-degree view from 8 away.
        {"vpproject 0 0 0", "403.000000 403.000000 0.907407\n"},
        {"vpproject 1 0 0", "433.538220 403.000000 0.907407\n"},
        // Depth 0.5 lies at 2 f n / (f + n) in front of the eye (near 1, far 28).
        {"vpunproject 403 403 0.5", "0.000000 0.000000 17.339901\n"},
        // From +x with y up, screen right is -z.
        {"eye from 1 0 0", ""},
        {"vpproject 0 0 1", "372.461780 403.000000 0.907407\n"},
        {"eye from 0 0 1 at 1 2 3", ""},
        {"Debug = 1", ""},
        {"eye at 1 2 3 from 0 0 1 up Y",
         "current setting:\n  eye at 0.0 0.0 8.0 lookat 0.0 0.0 0.0 up 0.0 -1.0 0.0\n"},
        {"Debug = 0", ""},
        {"vpproject 1 0 0", "372.461780 403.000000 0.907407\n"},
        {"eye up w",
         " *** unknown option `w', should be one of: x y z X Y Z (use upper case for negative "
         "axis)\n"},
        {"eye at 1 2", " *** too few arguments\n"},
        {"eye sideways", " *** unknown keyword `sideways'\n"},
        {"eye",
         "Usage:\n  eye at XE YE ZE lookat XL YL ZL up XU YU ZU\n"
         "  eye at XE YE ZE lookat XL YL ZL up x|y|z|X|Y|Z  (uppercase for negative axis)\n"
         "  replace XE YE ZY XL YL ZL XU YU ZU with numbers,\n"
         "  whereas x y z X Y Z are literals\n  more options are available\n"
         "current setting:\n  eye at 0.0 0.0 8.0 lookat 0.0 0.0 0.0 up 0.0 1.0 0.0\n"},
        {"vpproject 1 0 0", "433.538220 403.000000 0.907407\n"},
        {"lookat 0 0 5 0 0 0 0 0 1", " *** up vector can't be parallel to viewing direction\n"},
        {"lookat 1 2 3",
         "Usage:\n  lookat EYE_x EYE_y EYE_z CEN_X CEN_Y CEN_Z UP_X UP_Y UP_Z\n"
         "  EYE is the position of the camera,\n  CEN is the point the camera is centred on,\n"
         "  UP is the direction of the up vector (can't be parallel\n"
         "  to the vector EYE - CEN)\n"},
        // Projections: a dash keeps the saved value; the far plane at 50
        // moves the depth of the origin, 8 in front of the eye.
        {"persp - - 50", ""},
        {"vpproject 0 0 0", "403.000000 403.000000 0.892857\n"},
        {"persp 450",
         " *** `perspective' command now takes angle               in degrees, dividing angle "
         "by 10\n"},
        {"vpproject 1 0 0", "445.565605 403.000000 0.892857\n"},
        {"persp 30 0", ""},   // sets `fov` only
        {"param fov", "fov = 30.000000\n"},
        {"vpproject 1 0 0", "445.565605 403.000000 0.892857\n"},
        {"persp rotate 30", "viewport rotation set to 30.00 degrees\n"},
        {"vpproject 1 0 0", "445.565605 403.000000 0.892857\n"},
        {"persp", ""},   // the saved 45 degrees, turned by 30 about the line of sight
        {"vpproject 1 0 0", "439.862893 424.282802 0.892857\n"},
        {"persp rotate 0", "viewport rotation set to 0.00 degrees\n"},
        {"verbose = 2", ""},
        {"ortho 5", "setting to orthographic projection\nclipping planes x = (-5.000000, "
                    "5.000000), y = (-5.000000, 5.000000), z = (-22.000000, 22.000000)\n"},
        {"ortho 3 2 1", "setting to orthographic projection\nclipping planes x = (-3.000000, "
                        "3.000000), y = (-2.000000, 2.000000), z = (-1.000000, 1.000000)\n"},
        {"verbose = 1", ""},
        // The box is 6 by 4 by 2 around the eye's line of sight, 8 away.
        {"vpproject 1 1 0", "450.016668 473.525000 4.500000\n"},
        {"persp 60 1 28", ""},
        {"vpproject 1 0 0", "433.538220 403.000000 0.907407\n"},
        // The view stack.
        {"view pop", " *** no view to pop\n"},
        {"vscale = 0.5", ""},
        {"trx = 1", ""},
        {"rotate z 30", ""},
        {"view push", ""},
        {"vscale = 2", ""},
        {"untran", ""},
        {"view matrix 0 1 0 -1 0 0", ""},
        {"view pop", ""},
        {"param vscale", "vscale = 0.500000\n"},
        {"param trx", "trx = 1.000000\n"},
        {"rotate euler", "30.000000 0.000000 0.000000\n"},
        {"untran", ""},
        {"vscale = 0.35", ""},
        // Window commands.
        {"vport tile 0 0", " *** Bad value for number of tiles.\n"},
        {"Debug = 1", ""},
        {"vport tile 5", "Setting view window viewport to size (201, 201) at (201, 201).\n"},
        {"vport map 2 1", "Viewport mapping set to 2 N + 1.\n"},
        {"vport tile 3 3", "Setting view window viewport to size (268, 268) at (268, 537).\n"},
        {"vport 100 0 10 20", "Setting view window viewport to size (100, 786) at (10, 20).\n"},
        {"vport reset", "Setting view window viewport to size (806, 806) at (0, 0).\n"},
        {"Debug = 0", ""},
        {"vport", " *** Needs more parameters.\n"},
        {"scissor 10 20", ""},
        {"scissor 10 20 0 100", ""},
        {"scissor", ""},
        {"window push", ""},
        {"window pop", ""},
        {"window pop", " *** nothing to pop\n"},
        {"window sideways", " *** unknown option `sideways'\n"},
        {"screen", "0: 1600 x 1000 (8:5, 1.60) at 0, 0\n"},
        {"screen main", "8x5\n"},
        {"screen 7", " *** no screen 7 found!\n"},
        {"screen 0", "moving to screen 0 (1600 x 1000 at 0, 0)\n"},
        {"wlayout", " *** Unknown option, choose from: standard right left fullscreen compact\n"},
        {"wlayout m", " *** Not implemented yet.\n"},
        {"enable lighting 1", " *** Window not opened.\n"},
        {"enable lighting 10", " *** Bad value for parameter.\n"},
        {"enable", " *** Needs an argument.\n"},
        {"enable sparkle", " *** Unknown option `sparkle'\n"},
        {"enable blend", ""},
        {"disable blend", ""},
        {"pixaspect", "Current pixel aspect ratio is 1.000000 = 1.000000 / 1.000000, (x / y).\n"},
        {"pixaspect 2", ""},
        {"pixaspect", "Current pixel aspect ratio is 2.000000 = 2.000000 / 1.000000, (x / y).\n"},
        {"pixaspect 1 1", ""},
        {"winfo screen", "1600 1000\n"},
        {"winfo mylayout",
         "Screen size = (1600, 1000).\nview:  ID = 1, size = (806, 806), orig = (0, 15), min = "
         "(-1.00, -1.00), max = (1.00, 1.00).\nWindow layout saved to file `mylayout.yws'.\n"},
        {"winfo mine.YWS",
         "Screen size = (1600, 1000).\nview:  ID = 1, size = (806, 806), orig = (0, 15), min = "
         "(-1.00, -1.00), max = (1.00, 1.00).\nWindow layout saved to file `mine.YWS'.\n"},
        {"wintest", "Resizing window 0 (view) to (806, 806) at (0, 15).\n"},
        {"trackmouse rotate nope", " *** unknown option `nope'\n"},
        {"trackmouse scale 0", "scale is off\n"},
        {"trackmouse", "trackmouse is on\nrotate is on\ntranslate is on\nscale is off\n"},
        {"trackmouse init", ""},
        {"trackmouse toggle", "trackmouse is off\n"},
        {"trackmouse", "trackmouse is off\nrotate is on\ntranslate is on\nscale is on\n"},
        {"idle -cpi 0", "draw control panel idle set to off\n"},
        {"idle -cpi", "draw control panel idle set to off\n"},
        {"Debug = 1", ""},
        {"idle \"rotate y 2\"", "Setting idle function to \"rotate y 2\".\n"},
        {"idle -noredraw", "Setting idle function to \"rotate y 2\".\n"},
        {"idle n", "Setting idle function to NULL.\n"},
        {"Debug = 0", ""},
    };
    Program yw(server);
    auto [out, expected] = xtest::run_line_cases(yw, cases);
    // A rounded zero keeps its sign; which sign it gets is of no interest.
    for (size_t at = out.find("-0.000000"); at != std::string::npos; at = out.find("-0.000000", at))
        out.erase(at, 1);
    xtest::expect_same_lines(out, expected);
    EXPECT_EQ(xtest::read_file(yw.folder() + "/mylayout.yws"), "resize view 806 806 0 15\n");
    EXPECT_EQ(xtest::read_file(yw.folder() + "/mine.YWS"), "resize view 806 806 0 15\n");
}

}  // namespace
