// The tube's surface styles in a real view window on a private X server,
// read back from screenshots: the radius, a shader set, fog and a texture;
// the reports of the commands that need a window; and the canvas file that
// `teximage write` leaves, read by ImageMagick.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "tests/ui/x_session.h"

namespace {

using xtest::Program;
using xtest::XServer;
using xtest::kView;

constexpr char kBackground[] = "#444444";

using xtest::Box;
using xtest::pixels_other_than;

// Pixels of the box whose colour passes the test.
template <class Test>
long pixels_where(const std::string& shot, const Box& b, Test test) {
    long count = 0;
    for (const auto& [c, n] : XServer::colour_counts(shot, b.x, b.y, b.w, b.h)) {
        int r = std::stoi(c.substr(1, 2), nullptr, 16), g = std::stoi(c.substr(3, 2), nullptr, 16),
            bl = std::stoi(c.substr(5, 2), nullptr, 16);
        if (test(r, g, bl)) count += n;
    }
    return count;
}

class SurfaceSession : public xtest::SessionTest {
protected:
    void start(Program& yw) { ASSERT_TRUE(xtest::start_with_view(server, yw, &view)); }
    // Runs the lines, draws the view and returns its screenshot.
    std::string draw(Program& yw, const std::string& lines, const std::string& name) {
        return xtest::draw_frame(server, yw, view.x, view.y, lines + "; disp", name, kBackground);
    }
    void finish(Program& yw) {
        yw.close_input();
        EXPECT_EQ(yw.wait_exit(), 0) << yw.errors();
        EXPECT_EQ(yw.output().find("OpenGL Error"), std::string::npos) << yw.output();
    }
    Box view{};
};

TEST_F(SurfaceSession, doubling_the_radius_roughly_doubles_the_tube) {
    Program yw(server);
    start(yw);
    long thin = pixels_other_than(draw(yw, "unknot 40; sradius = 0.3", "thin"), view, kBackground);
    long thick = pixels_other_than(draw(yw, "sradius = 0.6", "thick"), view, kBackground);
    EXPECT_GT(thin, 2000);
    EXPECT_GT(thick, thin * 17 / 10);
    EXPECT_LT(thick, thin * 23 / 10);
    // A radius program that doubles the radius does the same.
    long program =
        pixels_other_than(draw(yw, "sradius = 0.3; surface radfunction cyl 2 mul", "program"), view,
                          kBackground);
    EXPECT_NEAR(static_cast<double>(program), static_cast<double>(thick), thick * 0.02);
    finish(yw);
}

// Toon draws in three flat tones: black at the outline, the highlight
// colour and, mostly, its diffuse colour (0, 0.25, 1).
TEST_F(SurfaceSession, the_toon_shader_draws_flat_bands_of_its_colours) {
    Program yw(server);
    start(yw);
    std::string shot = draw(yw, "torus 2 3; glsl shader toon", "toon");
    long drawn = pixels_other_than(shot, view, kBackground);
    auto counts = XServer::colour_counts(shot, view.x, view.y, view.w, view.h);
    long diffuse = counts["#0040FF"], highlight = counts["#BFBFFF"], outline = counts["#000000"];
    EXPECT_GT(drawn, 20000);
    EXPECT_GT(diffuse, drawn * 7 / 10);
    EXPECT_GT(highlight, 0);
    EXPECT_GT(outline, 0);
    EXPECT_GE(diffuse + highlight + outline, drawn * 97 / 100);
    // Off again: the fixed-function lighting shades the tube smoothly.
    std::string plain = draw(yw, "glsl off", "plain");
    auto plain_counts = XServer::colour_counts(plain, view.x, view.y, view.w, view.h);
    EXPECT_GT(plain_counts.size(), 100u);
    EXPECT_EQ(plain_counts["#0040FF"], 0);
    finish(yw);
}

// A tilted ring: with fog its far half turns into the fog colour, its near
// half keeps the tube's own.
TEST_F(SurfaceSession, fog_blends_the_far_side_into_the_fog_colour) {
    Program yw(server);
    start(yw);
    auto red = [](int r, int g, int b) { return r > 200 && g < 60 && b < 60; };
    Box upper{view.x, view.y, view.w, view.h / 2}, lower{view.x, view.y + view.h / 2, view.w, view.h / 2};
    std::string clear = draw(yw, "unknot 60; rotate x 75", "clear");
    EXPECT_EQ(pixels_where(clear, upper, red) + pixels_where(clear, lower, red), 0);
    std::string fogged = draw(yw, "fog colour 1 0 0 1; fog on; fog range 7 10", "fogged");
    long far_half = pixels_where(fogged, lower, red), near_half = pixels_where(fogged, upper, red);
    EXPECT_GT(far_half, 2000);
    EXPECT_LT(near_half, far_half / 10);
    std::string off = draw(yw, "fog off", "off");
    EXPECT_EQ(pixels_where(off, lower, red), 0);
    finish(yw);
}

// The checkerboard on the tube: black squares where the plain tube has
// none.
TEST_F(SurfaceSession, a_checkerboard_texture_covers_the_tube) {
    Program yw(server);
    start(yw);
    auto dark = [](int r, int g, int b) { return r + g + b < 40; };
    std::string plain = draw(yw, "unknot 40; sradius = 0.8", "plain");
    long drawn = pixels_other_than(plain, view, kBackground);
    std::string textured = draw(
        yw, "texture checker 64; texture mode normal; texture repeat 8 0; texture on; draw texture",
        "textured");
    // The plain tube is dark only on its shadowed rim.
    long plain_dark = pixels_where(plain, view, dark);
    EXPECT_GT(pixels_where(textured, view, dark), plain_dark + drawn / 8);
    std::string off = draw(yw, "texture off; draw normal", "untextured");
    EXPECT_EQ(pixels_where(off, view, dark), plain_dark);
    finish(yw);
}

// The commands of the window and what they report.
TEST_F(SurfaceSession, window_commands_report_what_they_do) {
    const xtest::LineCase cases[] = {
        {"torus 2 3", "Constructing torus knot (2, 3)\n"},
        {"fog", "density = 0.200000, start = 7.000000, end = 10.000000\n"
                "colour = (0.266667, 0.266667, 0.266667, 0.000000), mode = linear\n"
                "fog is currently disabled\n"},
        {"fog mode e", ""},
        {"fog mode q", " *** unknown option `q', choose from (linear, exp, exp2)\n"},
        {"fog mode exp2", ""},
        {"fog colour 0 0 1 1", ""},
        {"fog colour", ""},
        {"fog on", ""},
        {"fog", "density = 0.200000, start = 7.000000, end = 10.000000\n"
                "colour = (0.266667, 0.266667, 0.266667, 0.000000), mode = exp2\n"
                "fog is currently enabled\n"},
        {"fog thick", " *** unknown option `thick'\n"},
        {"reset", "rotation senses set to R R R\n"},
        {"fog", "density = 0.200000, start = 7.000000, end = 10.000000\n"
                "colour = (0.266667, 0.266667, 0.266667, 0.000000), mode = exp2\n"
                "fog is currently disabled\n"},
        {"texture checker 64 32", "Making a checkerboard texture of size 64x32 pixels.\n64 32\n"},
        {"texture checker 9000", " *** Values of 9000 for width and/or 9000 for height are absurd.\n"},
        {"texture appmode glue", " *** unknown texture application mode `glue'\n"
                                 "choose from: decal modulate blend replace\n"},
        {"texture mode sideways", " *** unknown texture mode `sideways'\n"
                                  "choose from: environment normal eye object\n"},
        {"texture write", "Will save PPM file.\n"},
        {"texture write", "Will not save PPM file.\n"},
        {"texture picture.ppm", " *** can't open file `picture.ppm'\n"},
        {"texture eye picture", " *** can't open file `picture.ppm'\n"},
        {"texture q r s", " *** inappropriate use of `texture' command!\n"},
        {"glsl shader nosuch", " *** one or more shaders not found\n"},
        {"glsl shader gooch 2", ""},
        {"glsl shader fire col1 red", ""},
        {"glsl shader orb", ""},
        {"glsl shader brick", ""},
        {"glsl brcl 0 1 0", ""},
        {"glsl shader lattice", "backface is off\n"},
        {"glsl use scenery", ""},
        {"glsl use nothing", " *** unknown option `nothing'\n"},
        {"glsl warp", " *** unknown option `warp'\n"},
        {"glsl shader none", ""},
        {"orb 3 hi 2", ""},
        {"orb 5 2 hi 1", " *** ridiculous value for one or more parameters (5 and/or 2)\n"},
        {"orb 3 glow 1", " *** unknown keyword `glow'\n"},
        {"orb 3 info 0", "3: i 0.3 h 2.0 o 1.0 l 5.0 c 8.3 a 0.0, hc 1.0 1.0 1.0 lc 0.0 0.0 0.0\n"},
        {"orb radius 0 1 fly 3", " *** inappropriate usage of this command\n"},
        {"orbit update", " *** orbit update needs `orbit set' and `orbit scale' with non-zero "
                         "periods first\n"},
        {"orbit set 1 2", "orbit set RV TV RE TE\n"},
        {"orbit set 1 2 3 4", "1.000000 2.000000 3.000000 4.000000\n"},
        {"orbit scale 2 5", "2.000000 5.000000\n"},
        {"orbit update", ""},
    };
    Program yw(server);
    auto [out, expected] = xtest::run_line_cases(yw, cases);
    xtest::expect_same_lines(out, expected);
}

// Every draw function draws in the window without an OpenGL error, and a
// shader set that does not compile is reported and not used.
TEST_F(SurfaceSession, every_draw_function_draws_and_a_broken_shader_is_refused) {
    Program yw(server);
    xtest::shell("mkdir -p '" + yw.folder() + "/shaders'");
    yw.write_file("shaders/Broken.vert", "#version 120\nvoid main() { gl_Position = ftransform(); }\n");
    yw.write_file("shaders/Broken.frag", "#version 120\nvoid main() { gl_FragColor = nonsense; }\n");
    start(yw);
    std::string lines = "torus 2 3; mode sbf";
    for (const char* name : {"anormal", "bnormal", "spectrum", "forces", "broken", "sbroken",
                             "newbroken", "tbroken", "t2broken", "texture", "rnormal", "snormal",
                             "cnormal", "dnormal", "circ", "flat", "hflat", "enormal", "skipping",
                             "SE", "normal"})
        lines += std::string("; draw ") + name + "; disp";
    // SE made the background black.
    lines += "; background = 0x444444";
    std::string shot = draw(yw, lines, "all");
    // dnormal labels the bands while Debug is on.
    draw(yw, "draw dnormal; Debug = 1; disp; Debug = 0; draw normal", "labels");
    EXPECT_GT(pixels_other_than(shot, view, kBackground), 1000);
    std::string broken = draw(yw, "glsl shader broken", "broken");
    EXPECT_NE(yw.output().find(" *** shader `shaders/Broken.frag' does not compile:"), std::string::npos)
        << yw.output();
    finish(yw);
}

TEST_F(SurfaceSession, the_teximage_canvas_is_written_as_a_ppm_that_imagemagick_reads) {
    Program yw(server);
    start(yw);
    yw.send("teximage new 8 6; teximage row 0 red; teximage row 2 4 0 255 0; teximage write; "
            "echo written\n");
    ASSERT_TRUE(xtest::wait_until([&] { return yw.output().find("written") != std::string::npos; }));
    std::string file = yw.folder() + "/a.ppm";
    EXPECT_EQ(xtest::shell("identify -format '%m %w %h' " + file), "PPM 8 6");
    EXPECT_EQ(XServer::pixel(file, 3, 0), "#FF0000");
    EXPECT_EQ(XServer::pixel(file, 7, 3), "#00FF00");
    EXPECT_EQ(XServer::pixel(file, 0, 5), "#000000");
    finish(yw);
}

}  // namespace
