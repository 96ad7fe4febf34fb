// The game-level map export read back: face lines by their formula, every
// brush convex with the solid it stands for behind each of its planes, the
// brush counts of the three layouts, textures by face direction, and the
// wall listings.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "core/util/random.h"
#include "export/qmap.h"
#include "render/draw.h"
#include "tests/export/export_fixture.h"

namespace {

using export_test::ExportTest;

struct Face {
    std::array<std::array<double, 3>, 3> p;
    std::string texture;
};

struct Brush {
    std::string comment;   // what follows "{ // " on its first line
    std::vector<Face> faces;
};

std::vector<Brush> parse_brushes(const std::string& text) {
    std::vector<Brush> brushes;
    std::stringstream lines(text);
    std::string line;
    bool inside = false;
    while (std::getline(lines, line)) {
        if (line.rfind("{ // Brush", 0) == 0) {
            brushes.push_back({line.substr(5), {}});
            inside = true;
        } else if (line.rfind("} // Brush", 0) == 0) {
            inside = false;
        } else if (inside && line.rfind("  (", 0) == 0) {
            Face f;
            char texture[64] = {};
            int v[9];
            EXPECT_EQ(sscanf(line.c_str(), "  (%d %d %d) (%d %d %d) (%d %d %d)  %63s 0 0 0 1.0 1.0",
                             &v[0], &v[1], &v[2], &v[3], &v[4], &v[5], &v[6], &v[7], &v[8], texture),
                      10)
                << line;
            for (int k = 0; k < 9; ++k) f.p[k / 3][k % 3] = v[k];
            f.texture = texture;
            brushes.back().faces.push_back(f);
        }
    }
    return brushes;
}

// The signed distance of X (map units) from the face's plane, along the
// normal (p1 - p2) x (p3 - p2) the points give, scaled to a unit normal.
double height_above(const Face& f, const std::array<double, 3>& x) {
    double u[3], v[3], n[3];
    for (int k = 0; k < 3; ++k) {
        u[k] = f.p[0][k] - f.p[1][k];
        v[k] = f.p[2][k] - f.p[1][k];
    }
    n[0] = u[1] * v[2] - u[2] * v[1];
    n[1] = u[2] * v[0] - u[0] * v[2];
    n[2] = u[0] * v[1] - u[1] * v[0];
    const double length = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
    double h = 0;
    for (int k = 0; k < 3; ++k) h += n[k] * (x[k] - f.p[1][k]);
    return h / length;
}

std::array<double, 3> map_point(const double* p, double scale = 10) {
    return {p[0] * scale, p[1] * scale, p[2] * scale};
}

std::array<double, 3> segment_middle(int bead, double scale) {
    const double* a = arena.bead_pos[bead];
    const double* b = arena.bead_pos[arena.bead_next[bead]];
    const double m[3] = {(a[0] + b[0]) / 2, (a[1] + b[1]) / 2, (a[2] + b[2]) / 2};
    return map_point(m, scale);
}

class QmapTest : public ExportTest {
protected:
    void SetUp() override {
        ExportTest::SetUp();
        qmap_default_textures();
        qmap_settings.fixed_texture = false;
        draw_state.show_flags = kShowSmoothTubes;
    }
    // Writes the export and returns its brushes.
    std::vector<Brush> export_brushes(const std::string& option) {
        run("qmap " + option + " out");
        return parse_brushes(file("out.map"));
    }
    // Every face of the brush has the point strictly behind its plane.
    static void expect_behind_every_face(const Brush& b, const std::array<double, 3>& inside,
                                         double margin) {
        for (const Face& f : b.faces) EXPECT_LT(height_above(f, inside), -margin) << b.comment;
    }
};

TEST_F(QmapTest, a_face_line_is_the_plane_through_the_offset_point_and_its_two_directions) {
    struct Case {
        double p[3], a[3], b[3], n[3];
        bool flip;
        double d;
        const char* line;
    };
    const Case cases[] = {
        {{1, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}, false, 0,
         "  (10 0 0) (10 300 0) (310 0 0)  CRETE2_FLR01 0 0 0 1.0 1.0\n"},
        {{1, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}, true, 0,
         "  (10 300 0) (10 0 0) (310 0 0)  CRETE2_FLR01 0 0 0 1.0 1.0\n"},
        // The offset moves the plane along N; halves round away from zero.
        {{0, 0, 0}, {0, 1, 0}, {1, 0, 0}, {0, 0, -1}, false, 0.25,
         "  (0 0 -3) (300 0 -3) (0 300 -3)  CRETE4_FLR01 0 0 0 1.0 1.0\n"},
        {{0.05, -0.05, 0}, {0, 0, 1}, {0, 1, 0}, {1, 0, 0}, false, 0,
         "  (1 -1 0) (1 300 0) (1 -1 300)  CRETE3_WALL01 0 0 0 1.0 1.0\n"},
    };
    for (const Case& c : cases) {
        char* text = nullptr;
        size_t size = 0;
        qmap_settings.out = open_memstream(&text, &size);
        qmap_write_face(c.p, c.a, c.b, c.n, c.flip, c.d);
        fclose(qmap_settings.out);
        qmap_settings.out = nullptr;
        EXPECT_EQ(std::string(text), c.line);
        free(text);
    }
}

TEST_F(QmapTest, every_brush_is_convex_with_its_solid_behind_each_face) {
    // A non-planar closed knot and an open arc.
    set_arena({{export_test::trefoil(24), true},
               {{{-8, -8, 0}, {-7, -6, 1}, {-5, -6, 1.5}, {-4, -7, 1}}, false}});
    const int cylinders = 24 + 3, beads = 28;
    params.cradius = 0.4;
    params.bradius = 0.5;
    // Map units fine enough that rounding the points moves no plane past
    // the slabs' thin sides.
    const double scale = 100;
    run("qmop scale 100");

    const std::vector<Brush> bns = export_brushes("bns");
    ASSERT_EQ(bns.size(), static_cast<size_t>(cylinders + beads));
    for (size_t k = 0; k < bns.size(); ++k) {
        const Brush& b = bns[k];
        int bead = -1;
        if (b.comment.find("(bead ") != std::string::npos) {
            ASSERT_EQ(sscanf(b.comment.c_str(), "Brush %*d (bead %d)", &bead), 1);
            ASSERT_EQ(b.faces.size(), 12u);
            const auto centre = map_point(arena.bead_pos[bead], scale);
            expect_behind_every_face(b, centre, 40.0);
            // A dodecahedron of inradius `bradius`, up to the rounding of
            // the points.
            for (const Face& f : b.faces) EXPECT_NEAR(height_above(f, centre), -50.0, 1.0);
        } else {
            ASSERT_EQ(sscanf(b.comment.c_str(), "Brush %*d (cylinder %d)", &bead), 1);
            ASSERT_EQ(b.faces.size(), 2u + 12u);
            expect_behind_every_face(b, segment_middle(bead, scale), 30.0);
        }
    }

    const std::vector<Brush> slabs = export_brushes("slabs");
    ASSERT_EQ(slabs.size(), static_cast<size_t>(cylinders));
    for (const Brush& b : slabs) {
        int bead = -1;
        ASSERT_EQ(sscanf(b.comment.c_str(), "Brush %*d (cylinder %d)", &bead), 1);
        ASSERT_EQ(b.faces.size(), 6u);
        expect_behind_every_face(b, segment_middle(bead, scale), 2.0);
    }
}

TEST_F(QmapTest, span_decks_bridge_the_component_pairs_and_are_convex) {
    // Two open strands of five beads and two closed ones of eight: four
    // and eight decks, each with the middle of its four beads inside.
    std::vector<Point3> a, b;
    for (int i = 0; i < 5; ++i) {
        a.push_back({2.0 * i, 0, 0.3 * i});
        b.push_back({2.0 * i, 4, 0.2 * i});
    }
    set_arena({{a, false}, {export_test::circle(8, 3), true}, {b, false},
               {export_test::circle(8, 6), true}});
    const std::vector<Brush> decks = export_brushes("span");
    ASSERT_EQ(decks.size(), 4u + 8u);
    // Open pair: a0 runs over beads 0 .. 3, b0 over 13 .. 16; the closed
    // pair over 5 .. 12 and 18 .. 25.
    std::vector<std::array<int, 2>> rungs;
    for (int k = 0; k < 4; ++k) rungs.push_back({k, 13 + k});
    for (int k = 0; k < 8; ++k) rungs.push_back({5 + k, 18 + k});
    for (size_t k = 0; k < decks.size(); ++k) {
        ASSERT_EQ(decks[k].faces.size(), 6u);
        const int a0 = rungs[k][0], b0 = rungs[k][1];
        double c[3] = {0, 0, 0};
        for (int bead : {a0, arena.bead_next[a0], b0, arena.bead_next[b0]})
            for (int e = 0; e < 3; ++e) c[e] += arena.bead_pos[bead][e] / 4;
        expect_behind_every_face(decks[k], map_point(c), 1.0);
    }
}

TEST_F(QmapTest, the_layouts_count_their_brushes_and_skip_mismatched_pairs) {
    set_arena({{export_test::circle(6, 4), true}, {{{0, 0, 0}, {1, 0, 0}, {2, 1, 0}}, false}});
    struct Case {
        uint32_t mode;
        int nsegments;
        size_t brushes, faces_of_first;
    };
    const Case cases[] = {
        {kShowSmoothTubes, 12, 6 + 2 + 6 + 3, 14},
        {kShowCylinders, 12, 6 + 2, 14},   // cylinders alone: no beads
        {kShowBeads, 12, 6 + 3, 12},       // beads alone: no cylinders
        {kShowSmoothTubes, 0, 17, 2},      // a prism of no sides: its two ends
    };
    for (const Case& c : cases) {
        draw_state.show_flags = c.mode;
        params.nsegments = c.nsegments;
        const std::vector<Brush> brushes = export_brushes("bns");
        ASSERT_EQ(brushes.size(), c.brushes);
        EXPECT_EQ(brushes[0].faces.size(), c.faces_of_first);
    }
    // A pair of different sizes is skipped, the others still written.
    set_arena({{export_test::circle(6, 4), true}, {export_test::circle(4, 2), true},
               {export_test::circle(6, 5), true}, {export_test::circle(5, 3), true}});
    const std::string out = run("qmap span out");
    EXPECT_NE(out.find("!Each component pair must be same type and size, skipping (1, 3).\n"),
              std::string::npos)
        << out;
    EXPECT_EQ(parse_brushes(file("out.map")).size(), 6u);
}

TEST_F(QmapTest, faces_take_their_texture_by_direction_until_a_bns_export_fixes_it) {
    // A segment along x with the up vector z: its slab's top faces up and
    // its bottom down, its two sides face sideways.
    set_arena({{{{0, 0, 0}, {2, 0, 0}}, false}});
    std::vector<Brush> slab = export_brushes("slabs");
    ASSERT_EQ(slab.size(), 1u);
    const char* expected[6] = {"CRETE3_WALL01", "CRETE3_WALL01", "CRETE4_FLR01",
                               "CRETE2_FLR01",  "CRETE3_WALL01", "CRETE3_WALL01"};
    for (int k = 0; k < 6; ++k) EXPECT_EQ(slab[0].faces[k].texture, expected[k]) << k;
    // After `bns` every face keeps the current texture, the cylinder one.
    export_brushes("bns");
    slab = export_brushes("slabs");
    for (const Face& f : slab[0].faces) EXPECT_EQ(f.texture, "C3A1_W3C");
}

TEST_F(QmapTest, bead_orientations_come_from_the_one_random_stream) {
    set_arena({{export_test::circle(5, 3), true}});
    random_set_state(12345);
    export_brushes("bns");
    const std::string first = file("out.map");
    random_set_state(12345);
    export_brushes("bns");
    const std::string again = file("out.map");
    // The same stream gives the same file but for its time stamp line.
    auto without_stamp = [](const std::string& text) {
        const size_t a = text.find('\n', text.find('\n') + 1);
        return text.substr(0, a) + text.substr(text.find('\n', a + 1));
    };
    EXPECT_EQ(without_stamp(first), without_stamp(again));
    const std::vector<Brush> brushes = parse_brushes(first);
    ASSERT_EQ(brushes.size(), 10u);
    // Two beads are turned differently: their first faces differ once the
    // centres are taken away.
    auto relative = [&](const Brush& b, int bead) {
        std::array<double, 3> d;
        for (int e = 0; e < 3; ++e) d[e] = b.faces[0].p[0][e] - 10 * arena.bead_pos[bead][e];
        return d;
    };
    EXPECT_NE(relative(brushes[5], 0), relative(brushes[6], 1));
}

TEST_F(QmapTest, the_brushes_sit_in_the_world_entity_between_the_header_and_two_entities) {
    set_arena({{{{0, 0, 0}, {1, 0, 0}}, false}});
    params.cradius = 0.25;
    EXPECT_EQ(run("qmap slabs out"),
              "QMAP output (1 brushes, 3 entities) written to file `out.map'.\n");
    const std::string text = file("out.map");
    const size_t stamp = text.find("\n// ", text.find("// Generated by Yarnwork\n"));
    ASSERT_NE(stamp, std::string::npos);
    const size_t after_stamp = text.find('\n', stamp + 1);
    EXPECT_EQ(text.substr(0, stamp + 1), "// out.map\n// Generated by Yarnwork\n");
    EXPECT_NE(text.substr(stamp + 4, after_stamp - stamp - 4).find(" UTC"), std::string::npos);
    const std::string rest = text.substr(after_stamp + 1);
    const std::string head =
        "// cradius = 0.250000, bradius = 0.180000, nseg = 12\n"
        "// distance in MAP units = (distance in YW units) * 10.00\n"
        "{\n \"classname\" \"worldspawn\"\n"
        "\"wad\" \"\\program files\\sierra\\valve\\halflife.wad;"
        "\\program files\\sierra\\valve\\decals.wad\"\n"
        "{ // Brush 0 (cylinder 0)\n";
    const std::string tail =
        "} // Brush 0\n}\n{\n \"classname\" \"info_player_start\"\n \"origin\" \"0 0 0\"\n}\n"
        "{\n\"classname\" \"light\"\n\"_light\" \"255 255 128 300\"\n\"origin\" \"0 0 56\"\n}\n";
    EXPECT_EQ(rest.substr(0, head.size()), head);
    ASSERT_GE(rest.size(), tail.size());
    EXPECT_EQ(rest.substr(rest.size() - tail.size()), tail);
}

TEST_F(QmapTest, the_coloured_wall_listing_has_each_components_colour_and_no_entities) {
    set_arena({{{{0, 0, 0}, {1, 0, 5}, {1, 2, 5}}, true}, {{{3, 3, 0}, {4, 3, 0}}, false}});
    arena.components[0].rgb[0] = 1;
    arena.components[0].rgb[1] = 0.5;
    arena.components[1].rgb[2] = 0.25;
    EXPECT_EQ(run("qmap 414c out"), "QMAP output (4 brushes, 0 entities) written to file `out.map'.\n");
    EXPECT_EQ(file("out.map"),
              "// Component #0\n"
              "  set_vector (current_colour, 1.000000, 0.500000, 0.000000);\n"
              "  wall (0.000000, 0.000000, 1.000000, 0.000000);\n"
              "  wall (1.000000, 0.000000, 1.000000, 2.000000);\n"
              "  wall (1.000000, 2.000000, 0.000000, 0.000000);\n"
              "// Component #1\n"
              "  set_vector (current_colour, 0.000000, 0.000000, 0.250000);\n"
              "  wall (3.000000, 3.000000, 4.000000, 3.000000);\n");
}

}  // namespace
