// The EPS pages: the crossing records (the grid search against the search
// over every pair, and the signs of known knots and links), the view
// frame, the depth keys and the layout of the file, the bounding boxes and
// the drawn pixels as Ghostscript renders them, every kind of page through
// Ghostscript, and the faults mended on the way (passes that disagree, a
// texture that is too large or too short, texts that would break the page).
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "core/home.h"
#include "core/parameters.h"
#include "core/util/numeric.h"
#include "core/util/random.h"
#include "export/fix_twist.h"
#include "export/postscript.h"
#include "export/ps_curve.h"
#include "export/ps_options.h"
#include "export/ps_surface.h"
#include "model/info_commands.h"
#include "model/view_rotation.h"
#include "render/draw.h"
#include "render/geometry_sink.h"
#include "tangles/tangle.h"
#include "tests/export/export_fixture.h"
#include "tests/export/ps_fixture.h"

namespace {

using export_test::ExportTest;
using namespace ps_test;

struct Box {
    double llx = 0, lly = 0, urx = 0, ury = 0;
};

// The box of the ink, by Ghostscript's bbox device.
bool ink_box(const std::string& eps, Box* box) {
    const ProgramRun r = run_program("gs -q -dSAFER -dBATCH -dNOPAUSE -sDEVICE=bbox '" + eps + "'");
    const size_t at = r.said.find("%%HiResBoundingBox:");
    return r.status == 0 && at != std::string::npos &&
           sscanf(r.said.c_str() + at, "%%%%HiResBoundingBox: %lf %lf %lf %lf", &box->llx, &box->lly, &box->urx,
                  &box->ury) == 4;
}

bool declared_box(const std::string& text, Box* box) {
    const size_t at = text.find("%%BoundingBox:");
    return at != std::string::npos &&
           sscanf(text.c_str() + at, "%%%%BoundingBox: %lf %lf %lf %lf", &box->llx, &box->lly, &box->urx,
                  &box->ury) == 4;
}

// A figure-eight knot whose plane projection has four crossings.
std::vector<Point3> figure_eight(int n) {
    std::vector<Point3> points;
    for (int i = 0; i < n; ++i) {
        const double t = 2 * M_PI * i / n, r = 2 + std::cos(2 * t);
        points.push_back({r * std::cos(3 * t), r * std::sin(3 * t), std::sin(4 * t)});
    }
    return points;
}

// A random walk of n beads from the origin: unit steps along the axes
// (so that crossings fall on beads and segments overlap in the
// projection), or Gaussian steps.
std::vector<Point3> walk(int n, unsigned seed, bool lattice) {
    sRand(seed);
    std::vector<Point3> points;
    Point3 p{0, 0, 0};
    for (int i = 0; i < n; ++i) {
        points.push_back(p);
        if (lattice)
            p[random_int(0, 3)] += random_int(0, 2) ? 1 : -1;
        else
            for (int k = 0; k < 3; ++k) p[k] += random_normal();
    }
    return points;
}
std::vector<Point3> lattice_walk(int n, unsigned seed) { return walk(n, seed, true); }
std::vector<Point3> gaussian_walk(int n, unsigned seed) { return walk(n, seed, false); }


// ---------------------------------------------------------------------------
// Crossing records.

int sign_sum(const std::vector<PsCrossing>& crossings) {
    int sum = 0;
    for (const PsCrossing& x : crossings) sum += x.sign;
    return sum;
}

std::vector<PsCrossing> current_crossings() {
    ps_view_frame();
    return ps_find_crossings(ps_export.R, ps_export.U, ps_export.V);
}

TEST_F(PostScriptTest, known_diagrams_give_their_crossings_and_signs) {
    set_arena({{export_test::trefoil(60), true}});
    std::vector<PsCrossing> found = current_crossings();
    ASSERT_EQ(found.size(), 3u);
    EXPECT_EQ(std::abs(sign_sum(found)), 3);   // a trefoil's crossings all have one sign

    set_arena({{figure_eight(120), true}});
    found = current_crossings();
    ASSERT_EQ(found.size(), 4u);
    EXPECT_EQ(sign_sum(found), 0);   // the figure-eight is its own mirror image

    // Between two components the signs add up to twice the linking number.
    for (const char* link : {"torus 2 4 40", "torus 2 6 60"}) {
        run(link);
        ASSERT_EQ(arena.component_count, 2);
        int between = 0;
        for (const PsCrossing& x : current_crossings()) {
            const bool i0 = x.i <= arena.components[0].last, j0 = x.j <= arena.components[0].last;
            if (i0 != j0) between += x.sign;
        }
        int linking = 0;
        ASSERT_EQ(sscanf(run("lnknum 0 1").c_str(), "linking number of #0 with #1 is %d", &linking), 1);
        EXPECT_NE(linking, 0);
        EXPECT_EQ(between, 2 * linking) << link;
    }
}

TEST_F(PostScriptTest, the_grid_finds_exactly_the_records_of_the_search_over_every_pair) {
    struct Case {
        const char* what;
        std::vector<TestComponent> knot;
    };
    const Case cases[] = {
        {"closed Gaussian walk", {{gaussian_walk(600, 3), true}}},
        {"open Gaussian walk", {{gaussian_walk(500, 4), false}}},
        {"lattice walks, crossings on beads", {{lattice_walk(400, 5), true}, {lattice_walk(300, 6), false}}},
        {"three components", {{gaussian_walk(200, 7), true}, {gaussian_walk(5, 8), false},
                              {gaussian_walk(150, 9), true}}},
        {"two-bead and one-bead components", {{{{0, 0, 0}, {2, 2, 0}}, false}, {{{0, 2, 1}, {2, 0, 1}}, true},
                                              {{{1, 1, 5}}, false}}},
    };
    for (const Case& c : cases) {
        set_arena(c.knot);
        for (double degrees : {0.0, 37.0}) {
            turn_view(0, degrees);
            ps_view_frame();
            const std::vector<PsCrossing> fast = ps_find_crossings(ps_export.R, ps_export.U, ps_export.V);
            const std::vector<PsCrossing> plain =
                ps_find_crossings_reference(ps_export.R, ps_export.U, ps_export.V);
            ASSERT_EQ(fast.size(), plain.size()) << c.what;
            EXPECT_FALSE(plain.empty()) << c.what;
            for (size_t k = 0; k < fast.size(); ++k) {
                EXPECT_EQ(fast[k].i, plain[k].i) << c.what;
                EXPECT_EQ(fast[k].j, plain[k].j) << c.what;
                EXPECT_EQ(fast[k].x, plain[k].x) << c.what;
                EXPECT_EQ(fast[k].over, plain[k].over) << c.what;
                EXPECT_EQ(fast[k].under, plain[k].under) << c.what;
                EXPECT_EQ(fast[k].sign, plain[k].sign) << c.what;
            }
        }
    }
}

TEST_F(PostScriptTest, segment_ends_and_the_closing_segment_of_an_open_component_count) {
    struct Case {
        const char* what;
        std::vector<TestComponent> knot;
        size_t crossings;
    };
    const Case cases[] = {
        // The second strand (and its closing segment) passes exactly through
        // a bead of the first: both segments meeting there are crossed at
        // their ends, and so is the closing segment running back over them.
        {"through a bead", {{{{0, 0, 0}, {1, 0, 0}, {2, 0, 0}}, false}, {{{1, -1, 1}, {1, 1, 1}}, false}}, 6},
        // An open component whose closing segment (last bead back to the
        // first) is crossed by the other.
        {"closing segment", {{{{0, 0, 0}, {0, 4, 0}, {4, 4, 0}, {4, 0, 0}}, false},
                             {{{2, -1, 1}, {2, 1, 1}}, false}}, 2},
        // Neighbouring segments share a bead but are never a pair.
        {"neighbours", {{{{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}}, true}}, 0},
    };
    for (const Case& c : cases) {
        set_arena(c.knot);
        EXPECT_EQ(current_crossings().size(), c.crossings) << c.what;
    }
    // A crossing's record: the nearer strand's direction first, the sign
    // from the turn between them.
    set_arena({{{{-1, 0, 0}, {1, 0, 0}}, false}, {{{0, -1, 1}, {0, 1, 1}}, false}});
    std::vector<PsCrossing> found = current_crossings();
    ASSERT_EQ(found.size(), 4u);   // each open strand's closing segment crosses the same point again
    EXPECT_DOUBLE_EQ(found[0].over, 90);
    EXPECT_DOUBLE_EQ(found[0].under, 0);
    EXPECT_EQ(found[0].sign, -1);
    EXPECT_DOUBLE_EQ(found[0].x, 0);
}

// ---------------------------------------------------------------------------
// The view frame, depth keys and the file.

TEST_F(PostScriptTest, the_view_frame_rounds_the_rotation_to_single_precision) {
    double* m = knot_rotation_matrix();
    const double c = std::cos(0.3), s = std::sin(0.3);
    turn_view(2, 0);
    m[0] = c, m[4] = -s, m[1] = s, m[5] = c;
    ps_view_frame();
    const double r[3] = {static_cast<float>(c), static_cast<float>(-s), 0};
    const double length = std::hypot(r[0], r[1]);
    EXPECT_EQ(ps_export.R[0], r[0] / length);
    EXPECT_EQ(ps_export.R[1], r[1] / length);
    EXPECT_NE(ps_export.R[0], c);   // the rounding shows
    EXPECT_NEAR(ps_export.V[2], 1, 1e-12);   // V = R x U, towards the viewer
    EXPECT_NEAR(ps_export.V[0], 0, 1e-12);
}

TEST_F(PostScriptTest, the_file_has_its_header_markers_and_one_stroke_per_piece) {
    set_arena({{export_test::trefoil(30), true}, {line_points(6, 20, 0), false}});
    arena.knot_name = "tre(foil)";
    params.psxing = 1;
    std::filesystem::create_directory(path("out"));
    const std::string text = eps("psout out/../page", "page.eps");
    const std::vector<std::string> lines = lines_of(text);
    ASSERT_GT(lines.size(), 10u);
    EXPECT_EQ(lines[0], "%!PS-Adobe-2.0 EPSF-2.0");
    EXPECT_EQ(lines[1], "%%Title: page.eps");
    EXPECT_EQ(lines[2], "%%Creator: Yarnwork");
    EXPECT_TRUE(starts(lines[3], "%%CreationDate: ")) << lines[3];
    EXPECT_EQ(lines[5], "%%Pages: 1");
    EXPECT_EQ(lines[6], "%%EndComments");
    EXPECT_NE(text.find("% Filename: out/../page.eps\n"), std::string::npos);
    EXPECT_NE(text.find("% tre(foil)\n% psmode = 40\n"), std::string::npos);
    // The integer box is the high-resolution one rounded.
    Box declared, hires;
    ASSERT_TRUE(declared_box(text, &declared));
    const size_t at = text.find("/bbox_llx ");
    ASSERT_EQ(sscanf(text.c_str() + at, "/bbox_llx %lf def /bbox_lly %lf def /bbox_urx %lf def /bbox_ury %lf def",
                     &hires.llx, &hires.lly, &hires.urx, &hires.ury),
              4);
    EXPECT_EQ(declared.llx, nint(hires.llx));
    EXPECT_EQ(declared.ury, nint(hires.ury));
    int markers = 0, strokes = 0, crossings = 0, last_level = -100;
    for (const std::string& line : lines) {
        int level;
        if (sscanf(line.c_str(), "%% z=%d", &level) == 1) {
            EXPECT_GT(level, last_level);   // sorted in with everything else
            last_level = level;
            ++markers;
        }
        if (line.find(" crossing  % crossing ") != std::string::npos) ++crossings;
        if (line.size() > 3 && (line.compare(line.size() - 3, 3, " P0") == 0 ||
                                line.compare(line.size() - 3, 3, " P1") == 0))
            ++strokes;
    }
    EXPECT_EQ(markers, 21);
    EXPECT_EQ(crossings, 3);
    EXPECT_EQ(strokes, 30 + 3);   // every bead of the closed trefoil; beads 2 to 4 of the open line
    EXPECT_NE(text.find("\nshowpage\n"), std::string::npos);
}

TEST_F(PostScriptTest, without_sorting_markers_come_first_then_crossings_then_pieces) {
    set_arena({{export_test::trefoil(24), true}});
    params.psxing = 1;
    params.pssort = 0;
    params.badEPSF = 1;
    const std::vector<std::string> lines = lines_of(eps("psout", "psout.eps"));
    std::string order;
    for (const std::string& line : lines) {
        const char kind = starts(line, "% z=")                                      ? 'm'
                          : line.find(" crossing  % crossing ") != std::string::npos ? 'x'
                          : line.size() > 3 && line.compare(line.size() - 3, 3, " P0") == 0 ? 'p'
                                                                                          : 0;
        if (kind && (order.empty() || order.back() != kind)) order += kind;
        if (line == "showpage") ADD_FAILURE() << "badEPSF keeps showpage";
    }
    EXPECT_EQ(order, "mxp");
}

TEST_F(PostScriptTest, depth_keys_follow_the_depth_of_each_kind_of_record) {
    // A square tilted in depth: bead k at depth k.
    set_arena({{{{0, 0, 0}, {1, 0, 1}, {1, 1, 2}, {0, 1, 3}}, true}});
    params.pszinfo = 1;
    params.pssort = 0;
    struct Case {
        int mode;
        std::vector<double> keys;   // of the pieces in production order
    };
    const Case cases[] = {
        {40, {200 * (0 + 1) + 400, 200 * (1 + 2) + 400, 200 * (2 + 3) + 400, 200 * (3 + 0) + 400}},
        {42, {400, 800, 1200, 1600}},
    };
    for (const Case& c : cases) {
        params.psmode = c.mode;
        std::vector<double> keys;
        for (const std::string& line : lines_of(eps("psout k", "k.eps"))) {
            const size_t at = line.find(" % Zpos ");
            if (at != std::string::npos && line.find(" P0") != std::string::npos)
                keys.push_back(std::stod(line.substr(at + 8)));
        }
        EXPECT_EQ(keys, c.keys) << c.mode;
    }
    // Surface quads: 100 times the sum of their corners' depths, plus 400.
    params.psmode = 1;
    params.ncurve = 1;
    params.psbackface = 0;
    set_arena({{export_test::circle(12, 4, 0.5), true}});
    int quads = 0;
    for (const std::string& line : lines_of(eps("psout k", "k.eps"))) {
        const size_t at = line.find(" % Zpos ");
        if (at == std::string::npos || line.find("Patch0") == std::string::npos) continue;
        ++quads;
        // The ring lies at depth 0.5 and its tube reaches 0.9 above and below.
        const double key = std::stod(line.substr(at + 8));
        EXPECT_GE(key, 100 * 4 * (0.5 - 0.9) + 400 - 1e-6);
        EXPECT_LE(key, 100 * 4 * (0.5 + 0.9) + 400 + 1e-6);
    }
    EXPECT_EQ(quads, 12 * params.nsegments);   // no back faces left out
}

TEST_F(PostScriptTest, the_surface_method_gives_the_view_its_draw_function_back) {
    set_arena({{export_test::trefoil(30), true}});
    set_draw_function("nothing");
    params.psmode = 2;
    run("psout s");
    EXPECT_STREQ(sink_state.name, "nothing");
    EXPECT_TRUE(std::filesystem::exists(path("s.eps")));
    // Also when the page cannot be made.
    params.psmode = 1;
    ps_options.phantom = "0 0 0 1";
    EXPECT_NE(run("psout z").find(" *** x or y range is zero."), std::string::npos);
    EXPECT_STREQ(sink_state.name, "nothing");
    EXPECT_FALSE(std::filesystem::exists(path("z.eps")));
}

// ---------------------------------------------------------------------------
// Ghostscript.

TEST_F(PostScriptTest, ghostscript_renders_every_kind_of_page) {
    if (!have_ghostscript()) GTEST_SKIP() << "no Ghostscript";
    // An 8 x 6 texture for psmode 30.
    std::string pgm = "P5\n# made by the test\n8 6\n255\n";
    for (int k = 0; k < 48; ++k) pgm += static_cast<char>(k * 5);
    write("tex.pgm", pgm);
    struct Case {
        const char* lines;
        const char* shows;   // a line of the page that proves its kind
    };
    const Case cases[] = {
        {"psmode = 40", "/thickC {1 1 1 setrgbcolor} def"},
        {"psmode = 41", "/thickC {0 0 0 setrgbcolor} def"},
        {"psmode = 42", "/P0 {P} def"},
        {"psmode = 43", "/cthin  1 def"},
        {"psmode = 44", "/thinC0 {/thinC {"},
        {"psmode = 45", "/thinC1 {/thinC {"},
        {"psmode = 0", "    PrintText\n    triangle\n"},
        {"psmode = 1", "    1 setgray\n"},
        {"psmode = 2", "    0 setgray\n    newpath\n"},
        {"psmode = 3", "xb yb xb yb xg yg curveto"},
        {"psmode = 4", "    setgray\n"},
        {"psmode = 5", "H image grestore"},
        {"psmode = 10", "false 3 colorimage"},
        {"psmode = 11", "false 3 colorimage"},
        {"psmode = 13", "setrgbcolor Patch} def"},
        {"psmode = 30\npsop texture tex.pgm", "    quad\n"},
        {"psmode = 100", "Patch0 {Patch} def"},
        {"psmode = 1\npshollow = 0.4", "/hollow 0.400000 def"},
        {"psxing = 1", "/crossing {pop pop pop pop pop} def"},
        {"psxing = 2", "/crossingSize"},
        {"psmode = 1\npsxing = 2", " crossing  % crossing 2"},
        {"psop fancy draw 31\npsop fancy bbox yellow", "% Begin background"},
        {"psop fancy draw 5", "eofill"},
        {"psop clip circle 0.8", "clip end"},
        {"psop eoclip path", "eoclip end"},
        {"psop frame path\npsop frame linewidth 0.1\npsop frame colour blue", "frame end"},
        {"psop frame circle\npsmode = 1", "frame end"},
        {"psop tholders on\npsop tholders fillcolour yellow none\npsop tholders dash 0 0.3", "tholderFill\n"},
        {"psop name", "findfont 11.000000 scalefont"},
        {"psop pagesize a4\npsop bbox fullpage", "%%BoundingBox: 0 0 595 842"},
        {"psop format \"%.3e\"\npsmode = 1", "e+02 "},
        {"pszinfo = 1", "% Zpos "},
        {"pszinfo = 1\nbadEPSF = 1", "\n% End mergeinclude\n"},
    };
    for (const Case& c : cases) {
        param_set_defaults();
        params.verbose = 0;
        params.ncurve = 1;
        shown([] { ps_options_reset(); });
        set_arena({{export_test::trefoil(40), true}, {export_test::circle(16, 2, -3), true}});
        arena.knot_name = "trefoil (3_1) \\ unknot";
        tangles.placements.assign(2, TanglePlacement());
        tangles.placements[0].radius = 2;
        tangles.placements[1].radius = 1.5;
        tangles.placements[1].centre[0] = 4;
        run(c.lines);
        // The OPT2 text goes into the image modes.
        run(params.psmode == 0 || params.psmode == 11 ? "psout page x \"(a) \\ text\"" : "psout page");
        const std::string text = file("page.eps");
        EXPECT_NE(text.find(c.shows), std::string::npos) << c.lines;
        EXPECT_EQ(doubled_percent_line(text), "") << c.lines;
        const ProgramRun r = render(path("page.eps"), path("page.png"));
        EXPECT_EQ(r.status, 0) << c.lines << "\n" << r.said;
        EXPECT_EQ(r.said, "") << c.lines;
    }
}

// One small image of a fragment as the writer puts it on the page.
std::string small_image(void (*write)(FILE*)) {
    char* text = nullptr;
    size_t size = 0;
    FILE* out = open_memstream(&text, &size);
    write(out);
    fclose(out);
    std::string s(text, size);
    free(text);
    return s;
}

TEST_F(PostScriptTest, small_image_levels_past_the_corners_stay_black_or_white) {
    // On a 2 x 2 image the corner shades 1, 0, 0 run down to -0.5 at the far
    // sample, and 0, 1, 1 up to 1.5: held at black and white, not wrapped
    // round in the byte to a light and a mid grey.
    params.pszinfo = 0;
    params.saturation = 0;
    params.psM = params.psN = 2;
    EXPECT_EQ(small_image([](FILE* f) { ps_hex_grey_triangle(f, 2, 2, 1, 0, 0); }), "{<7e000000>}\n");
    EXPECT_EQ(small_image([](FILE* f) { ps_hex_grey_triangle(f, 2, 2, 0, 1, 1); }), "{<7efdfdfd>}\n");
    ps_options.pattern.clear();
    EXPECT_EQ(small_image([](FILE* f) { ps_hex_pattern_triangle(f, 2, 2, 0, 1, 1); }), "{<3f7e7e7e>}\n");
    EXPECT_EQ(small_image([](FILE* f) { ps_hex_colour_triangle(f, 2, 2, 1, 0, 0, 0); }),
              "{<7e7e7e000000000000000000>}\n");
    EXPECT_EQ(small_image([](FILE* f) { ps_hex_colour_triangle(f, 2, 2, 0, 1, 1, 0); }),
              "{<7e7e7efdfdfdfdfdfdfdfdfd>}\n");
}

TEST_F(PostScriptTest, the_ink_lies_in_the_declared_box_and_the_smallest_box_hugs_it) {
    if (!have_ghostscript()) GTEST_SKIP() << "no Ghostscript";
    // Beads close enough that the centre line passes next to the outermost.
    set_arena({{export_test::trefoil(160), true}});
    for (int mode : {40, 1}) {
        for (const char* style : {"square", "fullpage", "smallest"}) {
            params.psmode = mode;
            params.ncurve = 1;
            run(std::string("psop bbox ") + style);
            const std::string text = eps("psout b", "b.eps");
            Box declared, ink;
            ASSERT_TRUE(declared_box(text, &declared));
            ASSERT_TRUE(ink_box(path("b.eps"), &ink)) << mode << " " << style;
            const std::string what = std::to_string(mode) + " " + style;
            // Rounding to whole points, and half the outline of a patch.
            EXPECT_GE(ink.llx, declared.llx - 1) << what;
            EXPECT_GE(ink.lly, declared.lly - 1) << what;
            EXPECT_LE(ink.urx, declared.urx + 1) << what;
            EXPECT_LE(ink.ury, declared.ury + 1) << what;
            if (std::string(style) != "smallest") continue;
            // The curve page keeps a margin of half the tube radius; the
            // strokes reach a quarter of it beyond the centre line.
            const double slack = mode == 40 ? ps_export.scale * params.sradius / 4 + 2 : 2;
            EXPECT_LE(ink.llx - declared.llx, slack) << what;
            EXPECT_LE(ink.lly - declared.lly, slack) << what;
            EXPECT_LE(declared.urx - ink.urx, slack) << what;
            EXPECT_LE(declared.ury - ink.ury, slack) << what;
        }
    }
}

TEST_F(PostScriptTest, the_default_page_draws_the_curve_where_the_view_puts_it) {
    if (!have_ghostscript()) GTEST_SKIP() << "no Ghostscript";
    set_arena({{square_points(1), true}});
    struct Case {
        double degrees;     // about the x axis
        bool top_dark;      // at the middle of the square's top edge
        bool centre_dark;   // at the square's centre
    };
    // Seen from the side the square is a line through the centre.
    const Case cases[] = {{0, true, false}, {90, false, true}};
    for (const Case& c : cases) {
        turn_view(0, c.degrees);
        run("psout sq");
        ASSERT_EQ(render(path("sq.eps"), path("sq.png")).status, 0);
        const Picture p = read_picture(path("sq.png"));
        // The square box of letter paper, 540 points wide, at one pixel a point.
        ASSERT_EQ(p.width, 540);
        ASSERT_EQ(p.height, 540);
        // The knot is 1.9 units across with its margin: the top edge lies
        // half a unit, 142 points, above the centre.
        const int top = p.grey(270, 270 - 142), centre = p.grey(270, 270);
        EXPECT_EQ(top < 100, c.top_dark) << c.degrees << " " << top;
        EXPECT_EQ(top > 200, !c.top_dark) << c.degrees << " " << top;
        EXPECT_EQ(centre < 100, c.centre_dark) << c.degrees << " " << centre;
        EXPECT_EQ(centre > 200, !c.centre_dark) << c.degrees << " " << centre;
    }
}

// ---------------------------------------------------------------------------
// Mended faults.

int draw_passes = 0;
void hide_second_component_on_second_pass(int stage, int component) {
    if (stage != 0 || component != -1) return;
    if (++draw_passes == 2) arena.components[1].flags |= kComponentHidden;
}

TEST_F(PostScriptTest, passes_that_disagree_leave_no_page_and_the_program_running) {
    set_arena({{export_test::trefoil(30), true}, {export_test::circle(12, 2, 3), true}});
    write("page.eps", "old page\n");
    params.psmode = 1;
    params.smart = 0;   // the twist fix draws too
    draw_passes = 0;
    draw_state.component_draw_hook = hide_second_component_on_second_pass;
    testing::internal::CaptureStderr();
    const std::string out = run("psout page");
    const std::string errors = testing::internal::GetCapturedStderr();
    draw_state.component_draw_hook = nullptr;
    arena.components[1].flags = 0;
    EXPECT_NE(errors.find(" *** number of fragments different from maximum index: "), std::string::npos);
    EXPECT_NE(out.find(" *** the two passes over the knot disagree, no PostScript written"), std::string::npos);
    EXPECT_EQ(out.find("PostScript written to file"), std::string::npos);
    EXPECT_EQ(file("page.eps"), "old page\n");   // the partial page went, the old one stayed
    EXPECT_TRUE(ps_export.records.empty());
}

TEST_F(PostScriptTest, the_texture_reader_checks_the_size_before_it_allocates) {
    struct Case {
        std::string bytes;
        const char* complaint;   // empty: read
    };
    const std::string pixels(12, '\x40');
    const Case cases[] = {
        {"P5\n4 3\n255\n" + pixels, ""},
        {"P5\n# comment\n\n4 3\n# another\n255\n" + pixels, ""},
        {"P5\n100000 100000\n255\n" + pixels, "Texture size 100000 x 100000 is outside 1 ... 8192."},
        {"P5\n0 3\n255\n", "Texture size 0 x 3 is outside 1 ... 8192."},
        {"P5\n4 3\n255\n" + pixels.substr(5), "ends before its pixels do, no texture read."},
        {"P2\n4 3\n255\n" + pixels, "not a raw PGM file."},
    };
    for (const Case& c : cases) {
        write("t.pgm", c.bytes);
        ps_options.texture_name = "t.pgm";
        bool read = false;
        const std::string out = shown([&] { read = ps_read_pgm(); });
        EXPECT_EQ(read, c.complaint[0] == 0) << out;
        if (c.complaint[0]) {
            EXPECT_NE(out.find(c.complaint), std::string::npos) << out;
            EXPECT_TRUE(ps_options.texture.empty());
        } else {
            EXPECT_EQ(out, "Reading PGM file 3 rows by 4 cols (12 pixels).\n");
            EXPECT_EQ(ps_options.texture.size(), 12u);
        }
    }
    // A page of psmode 30 without its texture is a psmode 1 page.
    set_arena({{export_test::trefoil(20), true}});
    params.psmode = 30;
    ps_options.texture_name = "missing.pgm";
    const std::string text = eps("psout t", "t.eps");
    EXPECT_EQ(params.psmode, 1);
    EXPECT_NE(text.find("Patch0\n"), std::string::npos);
}

TEST_F(PostScriptTest, texts_reach_the_page_escaped) {
    set_arena({{export_test::trefoil(20), true}});
    arena.knot_name = "a(b)\\c\nd";
    ps_options.name_label = true;
    params.psmode = 0;
    const std::string text = eps("psout n x \"x) show (y\"", "n.eps");
    EXPECT_NE(text.find("(a\\(b\\)\\\\c\\012d) dup"), std::string::npos);
    EXPECT_NE(text.find("% a(b)\\c d\n"), std::string::npos);   // one comment line
    EXPECT_NE(text.find("{0 0 moveto (x\\) show \\(y) show grestore} def"), std::string::npos);
    if (!have_ghostscript()) return;
    const ProgramRun r = render(path("n.eps"), path("n.png"));
    EXPECT_EQ(r.status, 0) << r.said;
}

TEST_F(PostScriptTest, fix_twist_keeps_atw_and_does_nothing_without_smart) {
    set_arena({{export_test::trefoil(20), true}});
    params.smart = 0;
    EXPECT_EQ(shown([] { fix_twist(1); }), "");
    params.smart = 1;
    params.atw = 0;
    arena.components[0].twist = 12345;
    EXPECT_EQ(shown([] { fix_twist(1); }), "Fixing the twist (set `smart = false' if you don't want this).\n");
    EXPECT_EQ(params.atw, 0);
    EXPECT_NE(arena.components[0].twist, 12345);   // measured anew
}

}  // namespace
