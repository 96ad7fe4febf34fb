// The CAD surfaces read back by outside readers: ezdxf opens every DXF
// file (the control mesh, its wrapped form, the path, the 3DFACEs and the
// polylines) and finds the declared sizes and counts; POV-Ray renders a
// scene that includes the exported patches and shows the ring where its
// camera looks. Also the stick hierarchy of `anout`, composed down each
// chain, and the failures that must leave files as they were.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "core/home.h"
#include "core/safe_file.h"
#include "core/util/threaded_text.h"
#include "export/nurbs.h"
#include "model/view_rotation.h"
#include "render/draw.h"
#include "render/geometry_sink.h"
#include "tests/export/export_fixture.h"

namespace {

using export_test::command_output;
using export_test::ExportTest;

constexpr char kPython[] = "/usr/bin/python3";   // Debian's, with python3-ezdxf

class NurbsTest : public ExportTest {
protected:
    void SetUp() override {
        ExportTest::SetUp();
        saved_home_ = home_state;
        home_state.home_folder = YW_SOURCE_HOME;
        memcpy(view_rotation.knot_rotation, view_rotation.home_rotation, sizeof view_rotation.knot_rotation);
        draw_state.show_flags = kShowSmoothTubes;
        draw_state.first_component = 0;
        draw_state.last_component = 1000000000;
        set_draw_function("normal");
        run("nsegments = 6; ncurve = 2; smart = 0");
    }
    void TearDown() override {
        set_safe_file_capacity_for_tests(-1);
        run("nsegments = 12; ncurve = 3; smart = 1");
        home_state = saved_home_;
        ExportTest::TearDown();
    }
    // POV-Ray's picture of SCENE, SIZE pixels square, as RGB bytes from the
    // top row (empty when POV-Ray failed; its log is in povray.log).
    std::string render_scene(const std::string& scene, int size) {
        {
            std::ofstream file(path("scene.pov"));
            file << scene;
        }
        const std::string w = std::to_string(size);
        const std::string status = command_output("povray -D -GA +Iscene.pov +Oscene.ppm +FP +W" + w + " +H" + w +
                                                  " >/dev/null 2>povray.log; echo $?");
        const std::string ppm = file("scene.ppm");
        const size_t bytes = 3 * static_cast<size_t>(size) * size;
        if (status != "0\n" || ppm.size() < bytes) return "";
        return ppm.substr(ppm.size() - bytes);
    }
    HomeState saved_home_;
};

// What ezdxf finds in each file: the 3DFACEs, and per POLYLINE its kind,
// its declared M x N (with the directions it closes in and the faces ezdxf
// builds of a polygon mesh) and the vertices it holds.
const char* const kEzdxfScript = R"(
import sys, ezdxf
for name in sys.argv[1:]:
    doc = ezdxf.readfile(name)
    msp = doc.modelspace()
    faces = len(msp.query('3DFACE'))
    lines = [p for p in msp.query('POLYLINE')]
    kinds = sorted(set(p.get_mode() for p in lines))
    def size(p):
        if not p.is_polygon_mesh:
            return '%dx%d' % (p.dxf.m_count, p.dxf.n_count)
        closed = ('M' if p.is_m_closed else '') + ('N' if p.is_n_closed else '')
        return '%dx%d%s:%d' % (p.dxf.m_count, p.dxf.n_count, closed, len(list(p.virtual_entities())))
    sizes = sorted(set(size(p) for p in lines if p.is_poly_face_mesh or p.is_polygon_mesh))
    vertices = sorted(set(len(p.vertices) for p in lines))
    print(name, faces, len(lines), ','.join(kinds), ','.join(sizes), ','.join(map(str, vertices)))
)";

TEST_F(NurbsTest, ezdxf_reads_every_dxf_file_with_its_declared_sizes_and_counts) {
    if (!export_test::program_exists(kPython)) GTEST_SKIP() << "no " << kPython;
    if (command_output(std::string(kPython) + " -c 'import ezdxf'") != "") GTEST_SKIP() << "no ezdxf";
    // 8 beads, 6 points round the tube, 2 rings a bead: U = 6, V = 16.
    set_arena({{export_test::circle(8, 5), true}});
    const std::string dxf = run("dxf mesh");
    EXPECT_NE(dxf.find("Number of CVs in U is 6, in V is 16.\n"), std::string::npos) << dxf;
    EXPECT_NE(dxf.find("Data written to file `mesh.dxf'.\n"), std::string::npos) << dxf;
    run("sdxf wrapped 3 3");
    run("pdxf path");
    run("pdxf beads 0 ncur");
    run("pfdxf faces");
    run("pgdxf polygons");
    std::vector<Point3> arc;
    for (int i = 0; i < 8; ++i) arc.push_back({1.0 * i, std::sin(i), 0.3 * i});
    set_arena({{arc, false}});
    run("dxf arc");
    {
        std::ofstream script(path("read.py"));
        script << kEzdxfScript;
    }
    const std::string report =
        command_output(std::string(kPython) + " read.py mesh.dxf wrapped.dxf path.dxf beads.dxf faces.dxf "
                                              "polygons.dxf arc.dxf");
    // The closed tube closes in both directions, M x N faces with no gap at
    // the closing ring or round the tube; the wrapped mesh and the open
    // knot's tube end where their rows and columns end.
    EXPECT_EQ(report,
              "mesh.dxf 0 1 AcDbPolygonMesh 16x6MN:96 96\n"
              "wrapped.dxf 0 1 AcDbPolygonMesh 19x9:144 171\n"
              "path.dxf 0 1 AcDb3dPolyline  16\n"
              "beads.dxf 0 1 AcDb3dPolyline  8\n"
              "faces.dxf 96 0   \n"
              "polygons.dxf 0 96 AcDb3dPolyline  5\n"
              "arc.dxf 0 1 AcDbPolygonMesh 16x6:75 96\n");
    // The copied headers' files are readable by everyone.
    struct stat st;
    ASSERT_EQ(stat(path("mesh.dxf").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0644u);
}

// sdxf with no extra columns and rows is dxf; with 3 and 3 the mesh repeats
// the first three points of each ring and the first three rings.
TEST_F(NurbsTest, the_wrapped_mesh_repeats_the_first_points_and_rings) {
    set_arena({{export_test::trefoil(10), true}});
    run("dxf a; sdxf b 0 0; sdxf c 3 3");
    EXPECT_EQ(file("a.dxf"), file("b.dxf"));
    auto vertices = [](const std::string& text) {
        std::vector<std::string> out;
        for (size_t at = text.find("VERTEX\n"); at != std::string::npos; at = text.find("VERTEX\n", at + 1))
            out.push_back(text.substr(at, text.find(" 70\n", at) - at));
        return out;
    };
    const std::vector<std::string> plain = vertices(file("a.dxf")), wrapped = vertices(file("c.dxf"));
    const int u = 6, v = 20;
    ASSERT_EQ(plain.size(), static_cast<size_t>(u * v));
    ASSERT_EQ(wrapped.size(), static_cast<size_t>((u + 3) * (v + 3)));
    for (int m = 0; m < v + 3; ++m)
        for (int n = 0; n < u + 3; ++n)
            ASSERT_EQ(wrapped[m * (u + 3) + n], plain[(m % v) * u + n % u]) << m << " " << n;
    EXPECT_NE(file("c.dxf").find(" 71\n23\n 72\n9\n 73\n23\n 74\n9\n  0\nVERTEX"), std::string::npos);
}

TEST_F(NurbsTest, the_sdl_patch_has_its_knot_lists_and_u_plus_3_rows_of_v_plus_3_vertices) {
    set_arena({{export_test::trefoil(5), true}});   // U = 6, V = 10
    EXPECT_NE(run("sdl patch").find("Data written to file `patch.sdl'.\n"), std::string::npos);
    const std::string sdl = file("patch.sdl");
    EXPECT_EQ(sdl.rfind("patch KnotPatch (\n     udegree = 3, vdegree = 3,\n", 0), 0u) << sdl.substr(0, 200);
    EXPECT_NE(sdl.find("     uclosed = TRUE, vclosed = TRUE,\n     shader = ( KnotShader ),\n"), std::string::npos);
    EXPECT_NE(sdl.find("     uknots = ( 0.0, 1.0, 2.0, 3.0, 4.0, 5.0, 6.0,\n                7.0, 8.0, 9.0, 10.0 ),\n"),
              std::string::npos);
    EXPECT_NE(sdl.find("     vknots = ( 0.0, 1.0, 2.0, 3.0, 4.0, 5.0, 6.0,\n                7.0, 8.0, 9.0, 10.0, "
                       "11.0, 12.0, 13.0, 14.0 ),\n     cvs = (\n"),
              std::string::npos);
    size_t rows = 0, cvs = 0;
    for (size_t at = sdl.find("          (cv"); at != std::string::npos; at = sdl.find("          (cv", at + 1))
        ++rows;
    for (size_t at = sdl.find("cv(("); at != std::string::npos; at = sdl.find("cv((", at + 1)) ++cvs;
    EXPECT_EQ(rows, 9u);
    EXPECT_EQ(cvs, 9u * 13u);
    EXPECT_NE(sdl.find(" )\n    )\n);  /* End of patch KnotPatch */\n\n"), std::string::npos);
}

// A net another module fills (the spun surfaces) is open round U: its SDL
// patch has no closed flags, U rows, and the clamped u knots.
TEST_F(NurbsTest, an_open_net_of_another_module_goes_through_the_sdl_and_dxf_writers) {
    for (bool dxf : {false, true}) {
        FILE* out = fopen(path("open.txt").c_str(), "w");
        ASSERT_NE(out, nullptr);
        double* cv = nullptr;
        ASSERT_EQ(alloc_control_vertices(6, 3, &cv, out), 1);
        for (int i = 0; i < 18; ++i)
            for (int k = 0; k < 3; ++k) cv[3 * i + k] = i + 0.25 * k;
        if (dxf) {
            EXPECT_TRUE(write_dxf_mesh());
        } else {
            write_sdl_patch_header("Spun", "S");
            write_sdl_patch_cvs("Spun");
        }
        fclose(out);
        const std::string text = file("open.txt");
        if (dxf) {
            EXPECT_EQ(text.rfind("3\n 72\n6\n 73\n3\n 74\n6\n  0\nVERTEX\n  8\n0\n 10\n0.000000\n 20\n0.250000\n", 0), 0u)
                << text.substr(0, 200);
            continue;
        }
        EXPECT_EQ(text.find("uclosed"), std::string::npos);
        EXPECT_NE(text.find("     uknots = ( 2.0, 2.0, 2.0, 3.0, 4.0, 5.0, 5.0,\n                5.0 ),\n"),
                  std::string::npos)
            << text;
        size_t rows = 0;
        for (size_t at = text.find("          (cv"); at != std::string::npos; at = text.find("          (cv", at + 1))
            ++rows;
        EXPECT_EQ(rows, 6u);
    }
    // The writers freed the net.
    bool written = true;
    EXPECT_EQ(shown([&] { written = write_dxf_mesh(); }), " *** Memory for control vertices not allocated.\n");
    EXPECT_FALSE(written);
}

TEST_F(NurbsTest, povray_renders_the_exported_patches_where_its_camera_looks) {
    if (!export_test::program_exists("/usr/bin/povray")) GTEST_SKIP() << "no povray";
    set_arena({{export_test::circle(16, 5), true}});
    EXPECT_NE(run("povray ring").find("data written to file `ring.pov'\n"), std::string::npos);
    const std::string pov = file("ring.pov");
    size_t patches = 0;
    for (size_t at = pov.find("bicubic_patch"); at != std::string::npos; at = pov.find("bicubic_patch", at + 1))
        ++patches;
    EXPECT_EQ(patches, 6u * 32u);
    const std::string pixels =
        render_scene("#declare ksurf = texture { pigment { color rgb <1, 0, 0> } finish { ambient 0.5 diffuse 0.5 } }\n"
                     "camera { location <0, 0, -10> look_at <0, 0, 0> right x up y angle 40 }\n"
                     "light_source { <0, 0, -20> color rgb 1 }\n"
                     "background { color rgb 0 }\n"
                     "#include \"ring.pov\"\n",
                     64);
    ASSERT_EQ(pixels.size(), 64u * 64u * 3u) << file("povray.log");
    // The ring (radius 5 x vscale 0.35 = 1.75 round the origin) crosses the
    // middle row about 15 pixels either side of the centre; its hole is
    // background.
    auto red = [&](int x, int y) { return static_cast<unsigned char>(pixels[3 * (64 * y + x)]); };
    EXPECT_GT(red(32 + 15, 32), 100);
    EXPECT_GT(red(32 - 15, 32), 100);
    EXPECT_GT(red(32, 32 - 15), 100);
    EXPECT_EQ(red(32, 32), 0);
    EXPECT_EQ(red(2, 2), 0);
}

// POV-Ray's camera in its own orientation (on the -z side, looking along +z,
// up y, right x) sees the view as the screen shows it. The trefoil's three
// crossings lie at radius 4, at 60, 180 and 300 degrees; there the strand
// at z = 1.5, towards the viewer of the unturned view, passes over the one
// at z = -1.5. The texture shades the knot's own z from red (-3) to blue
// (3), so the colour at a crossing tells which strand is seen there.
TEST_F(NurbsTest, povray_shows_the_crossings_of_the_view_not_their_mirror_image) {
    if (!export_test::program_exists("/usr/bin/povray")) GTEST_SKIP() << "no povray";
    set_arena({{export_test::trefoil(40), true}});
    run("povray trefoil");
    const std::string pixels = render_scene(
        "#declare ksurf = texture { pigment { gradient z color_map { [0 rgb <1, 0, 0>] [1 rgb <0, 0, 1>] }\n"
        "    scale 6 translate <0, 0, -3> } finish { ambient 1 diffuse 0 } }\n"
        "camera { orthographic location <0, 0, -10> look_at <0, 0, 0> right 5 * x up 5 * y }\n"
        "background { color rgb 0 }\n"
        "#include \"trefoil.pov\"\n",
        100);
    ASSERT_EQ(pixels.size(), 100u * 100u * 3u) << file("povray.log");
    auto channel = [&](int x, int y, int c) { return static_cast<unsigned char>(pixels[3 * (100 * y + x) + c]); };
    for (double degrees : {60.0, 180.0, 300.0}) {
        const double x = 4 * params.scale * std::cos(degrees * M_PI / 180);
        const double y = 4 * params.scale * std::sin(degrees * M_PI / 180);
        const int px = static_cast<int>(std::lround((x / 5 + 0.5) * 100));
        const int py = static_cast<int>(std::lround((0.5 - y / 5) * 100));
        EXPECT_GT(channel(px, py, 2), channel(px, py, 0) + 60) << degrees << " degrees: the lower strand is seen";
    }
}

// An open tube has no cells past its last rings: those of a ring index
// beyond ncurve x (beads - 3) are skipped but still counted.
TEST_F(NurbsTest, povray_skips_the_cells_past_the_end_of_an_open_tube) {
    std::vector<Point3> arc;
    for (int i = 0; i < 8; ++i) arc.push_back({1.0 * i, std::sin(i), 0.3 * i});
    set_arena({{arc, false}});
    run("povray arc");
    const std::string pov = file("arc.pov");
    size_t patches = 0;
    for (size_t at = pov.find("bicubic_patch"); at != std::string::npos; at = pov.find("bicubic_patch", at + 1))
        ++patches;
    EXPECT_EQ(patches, 6u * 11u);   // rings 0 ... 10 of 16, round all 6 points
    EXPECT_NE(pov.find("#declare knot10 = "), std::string::npos);
    EXPECT_EQ(pov.find("#declare knot11 = "), std::string::npos);
    EXPECT_NE(pov.find("#declare knot90 = "), std::string::npos);
    EXPECT_EQ(pov.find("#declare knot91 = "), std::string::npos);
    EXPECT_NE(pov.find("#declare YW_transform = transform {\n   rotate <"), std::string::npos);
}

TEST_F(NurbsTest, refusals_and_a_missing_header_leave_the_old_file_as_it_was) {
    set_arena({{export_test::circle(8, 5), true}, {export_test::circle(8, 5, 3), true}});
    for (const char* command : {"dxf old", "sdxf old 1 1", "pdxf old", "kpath old.dxf"}) {
        { std::ofstream(path("old.dxf")) << "old\n"; }
        EXPECT_EQ(run(command), " *** This commands only works for one component knots.\n") << command;
        EXPECT_EQ(file("old.dxf"), "old\n") << command;
    }
    EXPECT_EQ(run("sdl old"), " *** This commands only works for one component knots.\n");
    EXPECT_EQ(run("povray old"), " *** this commands only works for one component knots\n");
    set_arena({{export_test::circle(8, 5), true}});
    // An installation without the headers: the export stops.
    home_state.home_folder = folder_;
    home_state.found = true;
    for (const char* command : {"dxf old", "pdxf old"}) {
        { std::ofstream(path("old.dxf")) << "old\n"; }
        EXPECT_NE(run(command).find("can't copy the installation file"), std::string::npos) << command;
        EXPECT_EQ(file("old.dxf"), "old\n") << command;
    }
    EXPECT_EQ(run("kpath x 0 0"), " *** Skip value must be positive.\n");
}

TEST_F(NurbsTest, a_failed_write_is_reported_and_keeps_the_old_file) {
    set_arena({{export_test::circle(8, 5), true}});
    const struct {
        const char* command;
        const char* file;
    } cases[] = {{"dxf f", "f.dxf"},   {"sdxf f 2 2", "f.dxf"}, {"sdl f", "f.sdl"},   {"povray f", "f.pov"},
                 {"pdxf f", "f.dxf"},  {"kpath f.dxf", "f.dxf"}, {"pfdxf f", "f.dxf"}, {"pgdxf f", "f.dxf"}};
    for (const auto& c : cases) {
        { std::ofstream(path(c.file)) << "old\n"; }
        set_safe_file_capacity_for_tests(300);
        const std::string out = run(c.command);
        set_safe_file_capacity_for_tests(-1);
        EXPECT_NE(out.find("error writing file"), std::string::npos) << c.command << "\n" << out;
        EXPECT_EQ(out.find("ritten to file"), std::string::npos) << c.command << "\n" << out;
        EXPECT_EQ(file(c.file), "old\n") << c.command;
    }
}

TEST_F(NurbsTest, the_path_takes_point_start_of_every_skipth_ring) {
    set_arena({{export_test::circle(8, 5), true}});
    run("kpath all; kpath beads 2 ncur; kpath odd 1 3");
    auto count = [&](const char* name) {
        std::stringstream in(file(name));
        int n = 0;
        for (std::string line; std::getline(in, line);) ++n;
        return n;
    };
    EXPECT_EQ(count("all"), 16);
    EXPECT_EQ(count("beads"), 8);
    EXPECT_EQ(count("odd"), 6);   // rings 0, 3, ..., 15
    EXPECT_NE(run("kpath s 7").find("Starting at vertex 1.\n"), std::string::npos);
}

// A closed knot's path is a closed polyline, from its last vertex back to
// its first; an open knot's path ends at its last vertex. ezdxf reads the
// flags, and the vertices kpath writes of the same line.
TEST_F(NurbsTest, the_path_of_a_closed_knot_closes_and_that_of_an_open_one_does_not) {
    if (!export_test::program_exists(kPython)) GTEST_SKIP() << "no " << kPython;
    if (command_output(std::string(kPython) + " -c 'import ezdxf'") != "") GTEST_SKIP() << "no ezdxf";
    std::string expected;
    for (const bool closed : {true, false}) {
        set_arena({{export_test::trefoil(20), closed}});
        const std::string name = closed ? "loop" : "arc";
        run("pdxf " + name + "\nkpath " + name);
        std::stringstream lines(file(name));
        int points = 0;
        for (std::string line; std::getline(lines, line);) ++points;
        expected += name + ".dxf " + (closed ? "True " : "False ") + std::to_string(points) + "\n";
    }
    const std::string report = command_output(
        std::string(kPython) +
        " -c 'import sys, ezdxf\n"
        "for name in sys.argv[1:]:\n"
        "    p = ezdxf.readfile(name).modelspace().query(\"POLYLINE\")[0]\n"
        "    print(name, p.is_closed, len(p.vertices))' loop.dxf arc.dxf");
    EXPECT_EQ(report, expected);
}

// Measuring the twist leaves the `twist` parameter as it was, so the same
// knot gives the same file however often it is exported, and sdxf without
// extra columns or rows gives the file of dxf.
TEST_F(NurbsTest, every_export_of_an_unchanged_knot_gives_the_same_file) {
    set_arena({{export_test::trefoil(30), true}});
    run("smart = 1\ntwist = 0");
    const char* const commands[][2] = {{"dxf", ".dxf"},   {"pdxf", ".dxf"}, {"povray", ".pov"},
                                       {"sdl", ".sdl"},   {"stlout", ".stl"}};
    for (const auto& [command, suffix] : commands) {
        SCOPED_TRACE(command);
        run(std::string(command) + " first\n" + command + " second");
        EXPECT_EQ(params.twist, 0);
        std::string first = file(std::string("first") + suffix), second = file(std::string("second") + suffix);
        if (std::string(command) == "stlout") {   // after the line "solid NAME"
            first.erase(0, first.find('\n'));
            second.erase(0, second.find('\n'));
        }
        EXPECT_FALSE(first.empty());
        EXPECT_TRUE(first == second);
    }
    run("dxf plain\nsdxf wrapped 0 0");
    EXPECT_TRUE(file("plain.dxf") == file("wrapped.dxf"));
    EXPECT_EQ(params.twist, 0);
}

// The text printf makes of FORMAT and its arguments.
template <class... Args>
std::string printed(const char* format, Args... args) {
    char text[4096];
    snprintf(text, sizeof text, format, args...);
    return text;
}

// The Bezier control points of a net's cell, worked out from their
// definition in the steps the writer takes: the points a third of the way
// along each edge, in the mean direction of the edges meeting there (moved
// into the corner's tangent plane with `bezplane`), and the inner points.
using Vec = std::array<double, 3>;
Vec add(Vec a, Vec b) { return {a[0] + b[0], a[1] + b[1], a[2] + b[2]}; }
Vec sub(Vec a, Vec b) { return {a[0] - b[0], a[1] - b[1], a[2] - b[2]}; }
Vec times(double s, Vec a) { return {s * a[0], s * a[1], s * a[2]}; }
double dot3(Vec a, Vec b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }
Vec unit3(Vec a) {
    const double n = std::sqrt(dot3(a, a));
    return n > 0 ? times(1 / n, a) : a;
}
Vec third_along(Vec p, Vec c, Vec n) {
    const Vec d = unit3(add(unit3(sub(c, p)), unit3(sub(n, c))));
    return add(c, times(std::sqrt(dot3(sub(n, c), sub(n, c))) * 0.33333333, d));
}
Vec into_tangent_plane(Vec p, Vec corner, Vec n) { return sub(p, times(dot3(sub(p, corner), n), n)); }

struct Net {
    int u, v;
    std::vector<Vec> points, normals;   // point j of ring r at r * u + j
    Vec at(const std::vector<Vec>& of, int r, int j) const {
        return of[static_cast<size_t>(((r % v) + v) % v) * u + ((j % u) + u) % u];
    }
};
std::vector<Vec> cell_points(const Net& n, int u, int v, bool bezplane) {
    const Vec p00 = n.at(n.points, v, u), p10 = n.at(n.points, v, u + 1);
    const Vec p01 = n.at(n.points, v + 1, u), p11 = n.at(n.points, v + 1, u + 1);
    Vec a = third_along(n.at(n.points, v, u - 1), p00, p10), b = third_along(n.at(n.points, v, u + 2), p10, p00);
    Vec c = third_along(n.at(n.points, v - 1, u), p00, p01), d = third_along(n.at(n.points, v + 2, u), p01, p00);
    Vec e = third_along(n.at(n.points, v - 1, u + 1), p10, p11);
    Vec f = third_along(n.at(n.points, v + 2, u + 1), p11, p10);
    Vec g = third_along(n.at(n.points, v + 1, u - 1), p01, p11);
    Vec h = third_along(n.at(n.points, v + 1, u + 2), p11, p01);
    if (bezplane) {
        const Vec n00 = n.at(n.normals, v, u), n10 = n.at(n.normals, v, u + 1);
        const Vec n01 = n.at(n.normals, v + 1, u), n11 = n.at(n.normals, v + 1, u + 1);
        a = into_tangent_plane(a, p00, n00);
        c = into_tangent_plane(c, p00, n00);
        b = into_tangent_plane(b, p10, n10);
        e = into_tangent_plane(e, p10, n10);
        d = into_tangent_plane(d, p01, n01);
        g = into_tangent_plane(g, p01, n01);
        f = into_tangent_plane(f, p11, n11);
        h = into_tangent_plane(h, p11, n11);
    }
    return {p00, a, b, p10, c, sub(add(a, c), p00), sub(add(b, e), p10), e,
            d,   sub(add(d, g), p01), sub(add(f, h), p11), f, p01, g, h, p11};
}

// The CAD writers make their text on threads, piece by piece: on any number
// of threads each file must be the drawn tube's numbers as printf writes
// them, in the writer's order. The knot is large enough that every writer
// has more pieces than the threads have slots, and that pfdxf hands more
// than one batch of faces over; the open knot's POV-Ray file leaves out
// the cells past its end.
TEST_F(NurbsTest, the_cad_files_are_the_drawn_tube_as_printf_writes_it_on_any_number_of_threads) {
    struct Knot {
        const char* name;
        std::vector<Point3> beads;
        bool closed;
    };
    std::vector<Point3> arc;
    for (int i = 0; i < 400; ++i) arc.push_back({0.5 * i - 90, 8 * std::sin(0.1 * i), -0.3 * i});
    const Knot knots[] = {{"trefoil", export_test::trefoil(2800, 3), true}, {"arc", arc, false}};
    const std::string header = contents(std::string(YW_SOURCE_HOME) + "/Header.dxf");
    const std::string open_header = contents(std::string(YW_SOURCE_HOME) + "/OpenHeader.dxf");
    for (const Knot& knot : knots) {
        set_arena({{knot.beads, knot.closed}});
        const std::vector<QuadBuffer> quads = export_test::drawn_quads();
        // The net is corner 0 of every quad, ring by ring, 6 points round.
        Net net{6, 2 * static_cast<int>(knot.beads.size()), {}, {}};
        net.points.assign(static_cast<size_t>(net.u) * net.v, Vec{0, 0, 0});
        net.normals = net.points;
        for (size_t q = 0; q < quads.size() && q < net.points.size(); ++q)
            for (int k = 0; k < 3; ++k) {
                net.points[q][k] = quads[q].corner[0][k];
                net.normals[q][k] = quads[q].normal[0][k];
            }
        // dxf and sdxf: the M x N mesh of VERTEX records, after the header
        // of a mesh closed both ways or of an open one.
        auto mesh = [&](int m_count, int n_count, bool closed) {
            std::string t = printed("%d\n 72\n%d\n 73\n%d\n 74\n%d\n  0\n", m_count, n_count, m_count, n_count);
            for (int m = 0; m < m_count; ++m)
                for (int n = 0; n < n_count; ++n) {
                    const Vec p = net.at(net.points, m, n);
                    t += printed("VERTEX\n  8\n0\n 10\n%f\n 20\n%f\n 30\n%f\n 70\n%d\n  0\n", p[0], p[1], p[2], 80);
                }
            return (closed ? header : open_header) + t + "SEQEND\n  8\n0\n  0\nENDSEC\n  0\nEOF\n";
        };
        // sdl: the knot lists and U + 3 rows of V + 3 weighted vertices.
        std::string sdl = "     uknots = (";
        auto knot_list = [&](int count) {
            for (int k = 0; k < count; ++k) sdl += printed("%s %d.0", k == 0 ? "" : k % 8 == 7 ? ",\n               " : ",", k);
            sdl += " ),\n";
        };
        knot_list(net.u + 5);
        sdl += "     vknots = (";
        knot_list(net.v + 5);
        sdl += "     cvs = (\n";
        for (int i = 0; i < net.u + 3; ++i) {
            sdl += "          (";
            for (int j = 0; j < net.v + 3; ++j) {
                const Vec p = net.at(net.points, j, i);
                sdl += printed("%scv(( %f, %f, %f), %f)", j > 0 ? ",\n           " : "", p[0], p[1], p[2], 0.75);
            }
            sdl += i + 1 < net.u + 3 ? " ),\n\n" : " )\n";
        }
        sdl += "    )\n);  /* End of patch KnotPatch */\n\n";
        // povray: the patches of the cells before the open tube's end.
        auto patches = [&](bool bezplane) {
            std::string t;
            const int limit = knot.closed ? -1 : 2 * (static_cast<int>(knot.beads.size()) - 3);
            for (int u = 0, number = 0; u < net.u; ++u)
                for (int v = 0; v < net.v; ++v, ++number) {
                    if (limit >= 0 && number % net.v > limit) continue;
                    t += printed("#declare knot%d = bicubic_patch {\n   type 1 flatness 0.01 u_steps 3 v_steps 3,", number);
                    const std::vector<Vec> points = cell_points(net, u, v, bezplane);
                    for (int k = 0; k < 16; ++k)
                        t += printed("%s   <%f, %f, %f>", k == 0 ? "\n" : ",\n", points[k][0], points[k][1], points[k][2]);
                    t += printed("\n   texture {ksurf}\n}\nobject {knot%d transform YW_transform}\n", number);
                }
            return t;
        };
        const std::string pov = patches(false), pov_in_planes = patches(true);
        // pfdxf: a 3DFACE a quad.
        std::string faces = "  0\nSECTION\n  2\nENTITIES\n  0\n";
        for (const QuadBuffer& q : quads) {
            faces += "3DFACE\n  8\n0\n";
            for (int k = 0; k < 4; ++k)
                faces += printed(" 1%d\n%f\n 2%d\n%f\n 3%d\n%f\n", k, q.corner[k][0], k, q.corner[k][1], k, q.corner[k][2]);
            faces += "  0\n";
        }
        faces += "ENDSEC\n  0\nEOF\n\n";
        const std::string plain = mesh(net.v, net.u, knot.closed), wrapped = mesh(net.v + 1, net.u + 2, false);
        auto expect_text = [](const std::string& got, const std::string& expected, const char* what) {
            ASSERT_EQ(got.size(), expected.size()) << what;
            ASSERT_TRUE(got == expected) << what << ": first difference at "
                                         << std::mismatch(got.begin(), got.end(), expected.begin()).first - got.begin();
        };
        // After the pov header, from the first patch on.
        auto patches_of = [](const std::string& text) {
            const size_t first = text.find("#declare knot0 = ");
            return first == std::string::npos ? text : text.substr(first);
        };
        for (const int threads : {1, 3}) {
            SCOPED_TRACE(std::string(knot.name) + " on " + std::to_string(threads) + " threads");
            threaded_text.threads = threads;
            run("weight = 0.75; dxf mesh; sdxf wrapped 2 1; sdl patch; povray cells; pfdxf faces");
            run("bezplane = 1; povray planes; bezplane = 0; weight = 1");
            expect_text(file("mesh.dxf"), plain, "dxf");
            expect_text(file("wrapped.dxf"), wrapped, "sdxf");
            const std::string patch = file("patch.sdl");
            EXPECT_EQ(patch.rfind("patch KnotPatch (\n", 0), 0u);
            expect_text(patch.substr(std::min(patch.size(), patch.find("     uknots = ("))), sdl, "sdl");
            EXPECT_EQ(file("cells.pov").rfind("//#declare YW_transform = ", 0), 0u);
            expect_text(patches_of(file("cells.pov")), pov, "povray");
            expect_text(patches_of(file("planes.pov")), pov_in_planes, "povray with bezplane");
            expect_text(file("faces.dxf"), faces, "pfdxf");
        }
        threaded_text.threads = 0;
    }
}

}  // namespace
