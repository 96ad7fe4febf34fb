// The extras word's keyword parser, the 3-D options and their defaults, the
// arrow-shape reader, and the geometry the extras send through the sink.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "app/registrars.h"
#include "core/interpreter.h"
#include "core/parameters.h"
#include "render/arrow.h"
#include "render/colours.h"
#include "render/extras.h"
#include "render/geometry_sink.h"
#include "scene/extras_pass.h"
#include "scene/specials.h"
#include "tests/shown_output.h"

namespace {

struct SpecialsTest : testing::Test {
    static void SetUpTestSuite() { init_commands(); }
    void SetUp() override {
        param_set_defaults();
        specials = SpecialsState();
        set_3dop_defaults(0);
    }
};

// A table of mode words, each run from a start word, and the word after.
TEST_F(SpecialsTest, mode_words_change_the_extras_word_as_the_keyword_order_says) {
    struct Case {
        uint32_t start;
        const char* word;
        uint32_t expected;
    };
    const Case cases[] = {
        {0x404, "sphere", kSpecialSphere},       // a bare word is that mode alone
        {0x404, "+axes", 0x406},
        {0x406, "-axes", 0x404},
        {0x404, "!sphere", 0x4},
        {0x4, "~sphere", 0x404},
        {0x4, "vpo", 0},                         // unknown: no mode at all
        {0x4, "+vpo", 0x4},                      // ... which changes nothing with a prefix
        {0x4, "vwts", 0},
        {0, "ro", kSpecialRotors},               // before rog
        {0, "rog", kSpecialGyration},
        {0, "a", kSpecialAttitude},              // before axes and acn
        {0, "ax", kSpecialAxes},
        {0, "f", kSpecialFixedAxes},             // before frames and fps
        {0, "fr", kSpecialFrames},
        {0, "fps", kSpecialFrames},
        {0, "b", kSpecialBackdrop},              // before bgimage and bfacf
        {0, "bg", kSpecialBackgroundImage},
        {0, "bf", kSpecialLatticeSites},
        {0, "+l", kSpecialLabels},
        {0, "sp", kSpecialSpin},                 // before splines and sphere
        {0, "sph", kSpecialSphere},
        {0, "o", kSpecialOrientation},
        {0, "acn", kSpecialWrithe},
        {0, "swrithe", kSpecialWrithe},
        {0, "ips", kSpecialIterations},
        {0, "cp", kSpecialPanel},
        {0, "cl", kSpecialClipPlane},
        {0, "x", kSpecialXings},
        {0, "m", kSpecialMonitor},
        {0x6, "c", 0},                           // command: removed, the word already cleared
        {0x6, "+c", 0x6},
        {0x6, "", 0},
    };
    for (const Case& c : cases) {
        specials.flags = c.start;
        shown([&] { set_special_mode(c.word, "", 1); });
        EXPECT_EQ(specials.flags, c.expected) << "word `" << c.word << "'";
    }
}

TEST_F(SpecialsTest, show_adds_later_letter_words_and_passes_prefixed_ones) {
    auto run = [](const char* line) { shown([&] { execute_line(std::string(line)); }); };
    run("show sphere grid");
    EXPECT_EQ(specials.flags, kSpecialSphere | kSpecialGrid);
    run("show !sphere");
    EXPECT_EQ(specials.flags, kSpecialGrid);
    run("show !sphere");
    EXPECT_EQ(specials.flags, kSpecialSphere | kSpecialGrid);
    run("show axes -axes +grid");
    EXPECT_EQ(specials.flags, kSpecialGrid);
    // A change of the word marks the scene for redrawing.
    params.dirty = 0;
    run("show +grid");
    EXPECT_EQ(params.dirty, 0);
    run("show +axes");
    EXPECT_EQ(params.dirty, 1);
}

PackedColour colour_of(const char* word) {
    int r = 0, g = 0, b = 0;
    EXPECT_TRUE(parse_colour_ints(word, &r, &g, &b));
    return static_cast<PackedColour>(r | g << 8 | b << 16) | 0xFF000000u;
}

TEST_F(SpecialsTest, colours_are_one_word_or_three_numbers_and_always_opaque) {
    auto run = [](const char* line) { shown([&] { execute_line(std::string(line)); }); };
    run("3dop colx red");
    EXPECT_EQ(specials.colx, colour_of("red"));
    // Hue 0, saturation 0.5, value 1 in the HSV model.
    run("3dop colx 0 .5 1");
    EXPECT_EQ(specials.colx, hsv_to_rgb(nullptr, nullptr, nullptr, 0, 0.5, 1) | 0xFF000000u);
    EXPECT_EQ(specials.colx >> 24, 0xFFu);
    run("3dop colo 0");
    EXPECT_EQ(specials.colo, 0xFF000000u);
    // The display pass draws its points in colp and shadows the component
    // that `shadow` names.
    run("3dop colp lime");
    EXPECT_EQ(extras.points_colour, colour_of("lime"));
    run("3dop shadow 2");
    EXPECT_EQ(extras.shadow_component, 2);
    const PackedColour before = specials.colz;
    run("3dop colz nosuchcolourword");
    EXPECT_EQ(specials.colz, before);
}

TEST_F(SpecialsTest, defaults_run_quietly_and_give_grey_sets_in_anaglyph_mode) {
    params.silent = 0;
    std::string out = shown([] { set_3dop_defaults(0); });
    EXPECT_EQ(out, "");   // "off" and the hue maximum line are silenced
    EXPECT_EQ(params.silent, 0);
    params.silent = 1;
    set_3dop_defaults(0);
    EXPECT_EQ(params.silent, 1);
    EXPECT_EQ(specials.colx, hsv_to_rgb(nullptr, nullptr, nullptr, 0, 0.5, 1) | 0xFF000000u);
    EXPECT_EQ(specials.colt, 0xFFFFFFFFu);
    EXPECT_EQ(specials.cola, colour_of("xffffcc99"));
    EXPECT_EQ(specials.arrow_step, 20);
    EXPECT_EQ(specials.arrow_start, 3);
    EXPECT_EQ(specials.axis_labels[1], "y");
    EXPECT_EQ(specials.gravity[1], -1.0);

    specials.colD = 0xFF123456;
    set_3dop_defaults(1);
    // Every axis, grid and text colour is a grey; the Delaunay colour stays.
    for (PackedColour c : {specials.colx, specials.coly, specials.colz, specials.colg,
                           specials.colG, specials.cole}) {
        EXPECT_EQ(c & 0xFF, (c >> 8) & 0xFF);
        EXPECT_EQ(c & 0xFF, (c >> 16) & 0xFF);
    }
    EXPECT_EQ(specials.colb, colour_of("xff666666"));
    EXPECT_EQ(specials.colF, colour_of("x999999"));
    EXPECT_EQ(specials.colD, 0xFF123456u);
}

// Writes TEXT to a file and reads it as an arrow shape.
ArrowShape shape_of(const std::string& text) {
    FILE* f = tmpfile();
    fputs(text.c_str(), f);
    rewind(f);
    ArrowShape s = read_arrow_shape(f);
    fclose(f);
    return s;
}

std::string vertices(int n) {
    std::string text;
    for (int k = 0; k < n; k++) text += std::to_string(k) + " 1 0\n";
    return text;
}

TEST(ArrowShape, vertices_and_polygons_come_from_pieces_of_three_numbers) {
    ArrowShape s = shape_of("-6 2 0\n6 2 0\n0 10 0\n\n-2 -8 0\n2 -8 0\n2 2 0\n-2 2 0\n");
    ASSERT_EQ(s.polygons.size(), 2u);
    EXPECT_EQ(s.polygons[0].size(), 3u);
    EXPECT_EQ(s.polygons[1].size(), 4u);
    EXPECT_EQ(s.vertex_count, 7);
    EXPECT_EQ(s.polygons[1][2][0], 2.0);
    // A line longer than a piece is read as more than one piece.
    ArrowShape long_line = shape_of(std::string(150, ' ') + "1 2 3\n");
    EXPECT_EQ(long_line.vertex_count, 1);
    // The shipped shape lies within the accepted range.
    FILE* f = fopen(YW_SOURCE_HOME "/basic/orientation_arrow.txt", "r");
    ASSERT_NE(f, nullptr);
    ArrowShape shipped = read_arrow_shape(f);
    fclose(f);
    EXPECT_GE(shipped.vertex_count, kArrowShapeMinVertices);
    EXPECT_LE(shipped.vertex_count, kArrowShapeMaxVertices);
    EXPECT_EQ(shape_of(vertices(103)).vertex_count, 103);
}

// Every vertex the sink sees, and each primitive's vertex count.
struct Capture {
    std::vector<std::array<double, 3>> points;
    std::vector<int> strips, loops, polygons;
    int* open = nullptr;
};
Capture capture;

void install_capture() {
    capture = Capture{};
    sink.vertex = [](const double* p) {
        capture.points.push_back({p[0], p[1], p[2]});
        if (capture.open) ++*capture.open;
    };
    sink.normal = [](const double*) {};
    sink.begin_line_strip = [] { capture.open = &capture.strips.emplace_back(0); };
    sink.begin_line_loop = [] { capture.open = &capture.loops.emplace_back(0); };
    sink.begin_polygon = [] { capture.open = &capture.polygons.emplace_back(0); };
    sink.end_line_strip = sink.end_line_loop = sink.end_polygon = [] { capture.open = nullptr; };
}

TEST(ExtrasGeometry, the_polar_grid_goes_through_the_line_slots) {
    install_capture();
    draw_polar_grid(4, 0.1, 10.0, 5.0);
    sink = default_sink;
    // Four spokes from radius 1 to 10, and circles of radius 5 and 10.
    EXPECT_EQ(capture.strips, std::vector<int>({2, 2, 2, 2}));
    EXPECT_EQ(capture.loops, std::vector<int>({50, 50}));
    EXPECT_NEAR(capture.points[0][0], 1.0, 1e-12);
    EXPECT_NEAR(capture.points[1][0], 10.0, 1e-12);
    EXPECT_NEAR(capture.points[3][1], 10.0, 1e-12);   // the second spoke is along y
    const auto& last = capture.points.back();
    EXPECT_NEAR(std::hypot(last[0], last[1]), 10.0, 1e-12);
}

TEST(ExtrasGeometry, an_arrow_ends_its_shaft_at_the_direction_and_its_tip_30_units_on) {
    param_set_defaults();
    params.nsegments = 8;
    install_capture();
    const double start[3] = {1, 1, 1}, direction[3] = {0, 0, 2};
    emit_arrow(start, direction, 1.0, 7.0, 22.0, 42.0, 12.0);
    sink = default_sink;
    // A shaft quad and a head triangle per side.
    ASSERT_EQ(capture.polygons.size(), 16u);
    double top = -1e9, shaft_end = -1e9, widest = 0;
    for (const auto& p : capture.points) {
        top = std::max(top, p[2]);
        const double r = std::hypot(p[0] - 1, p[1] - 1);
        widest = std::max(widest, r);
        if (std::fabs(r - 7 * params.ascale) < 1e-9) shaft_end = std::max(shaft_end, p[2]);
    }
    EXPECT_NEAR(shaft_end, 3.0, 1e-12);
    EXPECT_NEAR(top, 3.0 + 30 * params.ascale, 1e-12);
    EXPECT_NEAR(widest, 22 * params.ascale, 1e-12);
    // A zero direction draws nothing.
    install_capture();
    const double zero[3] = {0, 0, 0};
    emit_arrow(start, zero, 1.0, 7.0, 22.0, 42.0, 12.0);
    sink = default_sink;
    EXPECT_TRUE(capture.points.empty());
}

}  // namespace
