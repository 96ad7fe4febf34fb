// The surface exporters' files read back: STL by admesh (closed, outward,
// its volume) and byte by byte, OBJ by assimp and against the quads the
// display pass draws, the mesh-tube OBJ ring by ring, JavaView by an XML
// parser and geometry by geometry; and the failures that must leave files
// and the knot as they were.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "core/safe_file.h"
#include "core/util/numeric.h"
#include "core/version.h"
#include "export/mesh_obj.h"
#include "export/stl.h"
#include "model/geometry.h"
#include "render/draw.h"
#include "render/geometry_sink.h"
#include "render/tube.h"
#include "tests/export/export_fixture.h"

namespace {

using export_test::command_output;
using export_test::ExportTest;

using Corners = std::array<Point3, 4>;

// Tests drive the exporters through commands handed to `run` and then read back the files. The
// arena, `params`, `draw_state`, `stl_options` and the sink are shared state that outlives a
// single `run`, so SetUp has to put in place what a test relies on.
class MeshExportTest : public ExportTest {
protected:
    // The base fixture is set up first, then the options that commands change: a `stlout flavour`
    // or `stlout ordering` given in one test would otherwise still hold in the next.
    void SetUp() override {
        ExportTest::SetUp();
        stl_options_reset();
        export_settings = ExportSettings();
        draw_state.show_flags = kShowSmoothTubes;
        draw_state.first_component = 0;
        // Far above any component index the tests make, so the range from 0 takes in whole links.
        draw_state.last_component = 1000000000;
        set_draw_function("normal");
    }
    // The write limit is lifted here too, so a test that ends early while the limit is in force
    // doesn't make the exports of later tests fail.
    void TearDown() override {
        set_safe_file_capacity_for_tests(-1);
        ExportTest::TearDown();
    }
    // Components of the given beads, each with a colour of its own.
    static void make_knot(const std::vector<TestComponent>& components) {
        // The arena must be filled before the colours are set, as the loop runs over the component
        // count it establishes.
        set_arena(components);
        for (int c = 0; c < arena.component_count; ++c) {
            // Red tells the components apart: 0 for the first, 0.25 for the second, with green 1
            // and blue 0.5 for both. The material test expects just these numbers in its `Kd`
            // lines, and red stays within 1 for up to five components.
            arena.components[c].rgb[0] = 0.25 * c;
            arena.components[c].rgb[1] = 1.0;
            arena.components[c].rgb[2] = 0.5;
        }
    }
    // Two round unknots of radius 5 through each other's centres.
    static void make_hopf_link() {
        // The copy swaps the plane: (x, y) becomes (x + 5, 0, y). The point at x = -5 lands on the
        // origin, the first ring's centre, and the second ring's own centre (5, 0, 0) lies on the
        // first ring.
        std::vector<Point3> second;
        for (const Point3& p : export_test::circle(40, 5)) second.push_back({p[0] + 5, 0, p[1]});
        make_knot({{export_test::circle(40, 5), true}, {second, true}});
    }
    static std::vector<std::string> lines_of(const std::string& text) {
        // A final newline adds no empty last line, and an empty text gives an empty list, so the
        // size is the number of lines written.
        std::vector<std::string> lines;
        std::stringstream in(text);
        for (std::string line; std::getline(in, line);) lines.push_back(line);
        return lines;
    }
};

// The quads one display pass draws, corner by corner.
std::vector<Corners> drawn_quads() {
    // Corners are copied in the order the pass emits them, both within a quad and from quad to
    // quad. The ASCII test depends on the two orders, `faces_without_quads` on the first.
    std::vector<Corners> corners;
    // The qualification matters: the bare name would be this function calling itself.
    for (const QuadBuffer& q : export_test::drawn_quads()) {
        Corners c;
        for (int i = 0; i < 4; ++i)
            for (int k = 0; k < 3; ++k) c[i][k] = q.corner[i][k];
        corners.push_back(c);
    }
    return corners;
}

// Axes are compared one by one and strictly, so a NaN coordinate is near nothing. A number printed
// with six decimals is off by at most 5e-7, well inside the default tolerance.
bool near(const Point3& a, const Point3& b, double tolerance = 2e-6) {
    return std::fabs(a[0] - b[0]) < tolerance && std::fabs(a[1] - b[1]) < tolerance &&
           std::fabs(a[2] - b[2]) < tolerance;
}

// The number after LABEL in a program's report (0 when absent).
double value_after(const std::string& report, const std::string& label) {
    // Only the first occurrence counts, and `atof` skips blanks and stops at the first character
    // that is no part of a number. The label must carry the report's exact padding. As a missing
    // label also gives 0, a check for 0 should stand beside one that needs a nonzero value or a
    // phrase.
    const size_t at = report.find(label);
    return at == std::string::npos ? 0 : atof(report.c_str() + at + label.size());
}

// Vertices and faces of an OBJ or of a JavaView geometry's <p> and <f> lines.
struct Mesh {
    std::vector<Point3> vertices;
    // Indices are kept as the file writes them, from 1 in an OBJ and from 0 in a JavaView file.
    // Callers make up the difference, by subtracting 1 or by putting a dummy point in front of the
    // vertices.
    std::vector<std::vector<int>> faces;
};

// The whole first word decides, so `vn` lines, comments, groups and material lines fall through
// and leave the vertex numbering alone.
Mesh read_obj(const std::string& text) {
    Mesh m;
    std::stringstream in(text);
    for (std::string line; std::getline(in, line);) {
        std::stringstream words(line);
        std::string kind;
        words >> kind;
        if (kind == "v") {
            Point3 p;
            words >> p[0] >> p[1] >> p[2];
            m.vertices.push_back(p);
        } else if (kind == "f") {
            std::vector<int> f;
            // `atoi` stops at a slash, so a corner with a normal such as `7//7` gives 7 and files
            // with and without normals read alike.
            for (std::string w; words >> w;) f.push_back(atoi(w.c_str()));
            m.faces.push_back(f);
        }
    }
    return m;
}

// The <p> and <f> lines of a JavaView file, quads only.
Mesh read_jvx(const std::string& text) {
    Mesh m;
    // The patterns take the newline in front of a line but not the one after it, which leaves that
    // one for the next line's match. They are named objects because the iterators keep a pointer
    // to the regex. A face without exactly four indices doesn't match, so it shows up as a wrong
    // face count.
    const std::regex point("\n<p>([^ ]+) ([^ ]+) ([^<]+)</p>"), face("\n<f>(\\d+) (\\d+) (\\d+) (\\d+)</f>");
    for (auto it = std::sregex_iterator(text.begin(), text.end(), point); it != std::sregex_iterator(); ++it)
        m.vertices.push_back({stod((*it)[1]), stod((*it)[2]), stod((*it)[3])});
    for (auto it = std::sregex_iterator(text.begin(), text.end(), face); it != std::sregex_iterator(); ++it)
        m.faces.push_back({stoi((*it)[1]), stoi((*it)[2]), stoi((*it)[3]), stoi((*it)[4])});
    return m;
}

// The faces as corner positions, each matched to a drawn quad with the same
// corners in the same order; answers how many found none.
int faces_without_quads(const Mesh& m, const std::vector<Corners>& quads, int first_index) {
    // A quad can be claimed once. A face written twice therefore finds a partner for its first
    // copy only, and the second is counted as unmatched.
    std::vector<bool> used(quads.size(), false);
    int unmatched = 0;
    for (const std::vector<int>& f : m.faces) {
        bool found = false;
        for (size_t q = 0; q < quads.size() && !found; ++q) {
            // A face that isn't a quad skips every candidate and ends up in the count.
            if (used[q] || f.size() != 4) continue;
            bool same = true;
            for (int i = 0; i < 4 && same; ++i) {
                // The range is tested before the vertex is looked up, so an index outside the
                // file's points is a mismatch and not a read past the vector. With `first_index` 0
                // and a dummy in front, OBJ index 1 finds the file's first vertex.
                const int v = f[i] - first_index;
                same = v >= 0 && v < static_cast<int>(m.vertices.size()) && near(m.vertices[v], quads[q][i]);
            }
            if (same) used[q] = found = true;
        }
        if (!found) ++unmatched;
    }
    return unmatched;
}

// ---------------------------------------------------------------------------
// STL

TEST_F(MeshExportTest, admesh_finds_every_tube_closed_and_outward_in_ascii_and_binary) {
    if (!export_test::program_exists("/usr/bin/admesh")) GTEST_SKIP() << "no admesh";
    struct Case {
        const char* knot;
        const char* flavour;
        int parts;
    };
    // The last column is the number of separate closed surfaces: one tube for the unknot, two for
    // the link, whose rings pass through each other without touching.
    const Case cases[] = {{"unknot", "ascii", 1}, {"unknot", "binary", 1}, {"link", "ascii", 2},
                          {"link", "colour", 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.knot) + " " + c.flavour);
        if (std::string(c.knot) == "unknot")
            make_knot({{export_test::circle(60, 10), true}});
        else
            make_hopf_link();
        // Commands are separated by newlines and run in order; the flavour set by the first is the
        // one the second writes in.
        run(std::string("stlout flavour ") + c.flavour + "\nstlout tube");
        const std::string report = command_output("admesh tube.stl");
        // Each bead gives `ncurve` ring steps of `nsegments` quads, and a quad is two triangles.
        // `bead_count` covers both components of the link, so its 2 x 40 beads count as 80.
        const int facets = 2 * params.nsegments * params.ncurve * arena.bead_count;
        EXPECT_EQ(value_after(report, "Number of facets                 :"), facets) << report;
        EXPECT_EQ(value_after(report, "Total disconnected facets        :"), 0) << report;
        EXPECT_EQ(value_after(report, "Number of parts       :"), c.parts) << report;
        // admesh repairs what it reads, so a connected result alone would prove little. These
        // counters at 0 say that the file had its edges, facet order and normals right before any
        // repair.
        EXPECT_EQ(value_after(report, "Backwards edges       :"), 0) << report;
        EXPECT_EQ(value_after(report, "Facets reversed       :"), 0) << report;
        EXPECT_EQ(value_after(report, "Normals fixed         :"), 0) << report;
        EXPECT_NE(report.find("All facets connected."), std::string::npos) << report;
        EXPECT_GT(value_after(report, "Volume   :"), 0) << report;
    }
}

TEST_F(MeshExportTest, the_unknots_tube_holds_the_volume_of_its_prism) {
    if (!export_test::program_exists("/usr/bin/admesh")) GTEST_SKIP() << "no admesh";
    make_knot({{export_test::circle(60, 10), true}});
    run("stlout flavour binary\nstlout unknot");
    const std::string report = command_output("admesh unknot.stl");
    // `bead_next` leads from the last bead back to the first, so the sum includes the closing edge
    // of the 60-sided polygon.
    double length = 0;
    for (int b = 0; b < arena.bead_count; ++b)
        length += vec3_distance(arena.bead_pos[b], arena.bead_pos[arena.bead_next[b]]);
    const int n = params.nsegments;
    const double r = params.sradius;
    // The cross-section is a regular n-gon with its corners at radius r, of area n/2 sin(2 pi / n)
    // r^2. For n = 12 that is 6 x 0.5 = 3 r^2, against 3.14 r^2 for a circle.
    const double prism = n / 2.0 * std::sin(2 * M_PI / n) * r * r * length;
    // The tolerance of 3% leaves room for the smooth bends at the beads, yet with 12 sides it is
    // less than the 4.5% between this prism and a round cylinder.
    EXPECT_NEAR(value_after(report, "Volume   :"), prism, 0.03 * prism) << report;
}

TEST_F(MeshExportTest, a_binary_file_declares_and_holds_its_facets_after_its_header) {
    make_knot({{export_test::circle(10, 4), true}});
    // Both counts are pinned so that the facet number below can be a constant.
    params.ncurve = 3;
    params.nsegments = 12;
    // One knot is written three times, changing only the flavour, so the files can be compared
    // with each other facet by facet.
    run("smart = 0\nstlout flavour ascii\nstlout text\nstlout flavour binary\nstlout plain\n"
        "stlout flavour colour\nstlout coloured");
    const int facets = 720;   // 12 x 3 x 10 x 2
    for (const char* name : {"plain.stl", "coloured.stl"}) {
        SCOPED_TRACE(name);
        const std::string bytes = file(name);
        // A binary STL is an 80-byte header, a 4-byte count and 50 bytes per facet: twelve floats
        // and a 2-byte attribute. Here that is 84 + 36000 = 36084 bytes. It is an ASSERT because
        // the reads below use offsets computed from it.
        ASSERT_EQ(bytes.size(), 84u + 50u * facets);
        EXPECT_EQ(bytes.compare(0, strlen(kProgramName) + 1, std::string(kProgramName) + " "), 0);
        EXPECT_NE(bytes.substr(0, 80).find(kProgramWebAddress), std::string::npos);
        // The header is text right to its end: a newline at byte 78 and a form feed at byte 79,
        // with no carriage return or zero byte used as filling before them.
        EXPECT_EQ(bytes[79], '\f');
        for (int i = 0; i < 79; ++i) EXPECT_TRUE(bytes[i] != '\r' && bytes[i] != '\0') << i;
        EXPECT_EQ(bytes[78], '\n');
        // Numbers are copied out with `memcpy` because the buffer is plain characters with no
        // alignment for wider types. They are taken in the machine's own byte order.
        uint32_t declared;
        memcpy(&declared, bytes.data() + 80, 4);
        EXPECT_EQ(declared, static_cast<uint32_t>(facets));
        // Every attribute: 0, or bit 15 with the colour the tube was drawn in.
        const double* rgb = arena.components[0].rgb;
        // Five bits per channel: red in bits 10 to 14, green in 5 to 9, blue in 0 to 4. The knot's
        // green of 1.0 becomes 31, which shifted by 5 adds 992. The shifts bind tighter than the
        // `|`.
        const uint16_t expected = std::string(name) == "plain.stl"
                                      ? 0
                                      : (0x8000 | nint(31 * rgb[0]) << 10 | nint(31 * rgb[1]) << 5 |
                                         nint(31 * rgb[2]));
        for (int f = 0; f < facets; ++f) {
            uint16_t attribute;
            // The attribute follows the 48 bytes of the facet's normal and three vertices.
            memcpy(&attribute, bytes.data() + 84 + 50 * f + 48, 2);
            ASSERT_EQ(attribute, expected) << f;
        }
    }
    // The binary vertices are the ASCII ones in single precision.
    std::stringstream text(file("text.stl"));
    std::string word;
    // Nine numbers per facet, three vertices of three coordinates, in file order. The normals are
    // passed over because only the word `vertex` starts a read.
    std::vector<double> ascii;
    while (text >> word)
        if (word == "vertex")
            for (int k = 0; k < 3; ++k) ascii.push_back((text >> word, atof(word.c_str())));
    ASSERT_EQ(ascii.size(), 9u * facets);
    const std::string bytes = file("plain.stl");
    for (int f = 0; f < facets; ++f)
        for (int v = 0; v < 9; ++v) {
            float x;
            // The 12 bytes skipped after the facet's start are its normal. Vertex number `v / 3`
            // and axis `v % 3` then sit at the same place as in `ascii[9 * f + v]`.
            memcpy(&x, bytes.data() + 84 + 50 * f + 12 + 4 * v, 4);
            ASSERT_NEAR(x, ascii[9 * f + v], 2e-5) << f << " " << v;
        }
}

// The header counts the facets of the tubes drawn: none for a hidden
// component, and for components with subdivisions of their own their own
// counts, on every export alike. admesh and assimp, which trust the header,
// read every facet the file holds; and a tube drawn in part still gives a
// header that counts the facets written.
TEST_F(MeshExportTest, a_binary_header_counts_the_facets_of_the_tubes_drawn) {
    struct Case {
        const char* setup;
        const char* flavour;
        int facets;   // 2 x beads x nseg x ncur of each tube drawn
    };
    // Hiding one ring leaves 2 x 40 x 36 = 2880 facets. With counts per component the rings
    // differ: 80 x (16 + 64) = 6400, a total that a single count used for both rings would miss.
    const Case cases[] = {{"hide 1", "binary", 2 * 40 * 12 * 3},
                          {"hide 1", "colour", 2 * 40 * 12 * 3},
                          {"nseg 8 16\nncur 2 4", "binary", 2 * 40 * (8 * 2 + 16 * 4)}};
    // The commands in the loop overwrite both counts, and the partial tube at the end needs the
    // earlier ones again.
    const int32_t nsegments = params.nsegments, ncurve = params.ncurve;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.setup) + " " + c.flavour);
        make_hopf_link();
        // The setup commands mark components as hidden or give them counts of their own. These
        // marks are cleared before each case, so a hidden ring from one case can't lower the count
        // in the next.
        for (int k = 0; k < arena.component_count; ++k) {
            arena.components[k].flags = 0;
            arena.components[k].nseg = ComponentRecord().nseg;
            arena.components[k].ncur = ComponentRecord().ncur;
        }
        arena.per_component_resolution = false;
        // Two files are written in the same run, as a count could be right on the first export and
        // stale or doubled on the second.
        const std::string out = run(std::string("nsegments = 12\nncurve = 3\n") + c.setup + "\nstlout flavour " +
                                    c.flavour + "\nstlout first\nstlout second");
        EXPECT_EQ(out.find("error in number of facets"), std::string::npos) << out;
        for (const char* name : {"first.stl", "second.stl"}) {
            SCOPED_TRACE(name);
            const std::string bytes = file(name);
            // The length is checked apart from the declared count: the two must agree with the
            // expected facets, not just with each other.
            ASSERT_EQ(bytes.size(), 84u + 50u * c.facets);
            uint32_t declared;
            memcpy(&declared, bytes.data() + 80, 4);
            EXPECT_EQ(declared, static_cast<uint32_t>(c.facets));
            if (export_test::program_exists("/usr/bin/admesh")) {
                const std::string report = command_output("admesh " + path(name));
                // admesh compares the header's count with the file size, and this phrase is its
                // complaint when they differ.
                EXPECT_EQ(report.find("doesn't match"), std::string::npos) << report;
                EXPECT_EQ(value_after(report, "Number of facets                 :"), c.facets) << report;
            }
            if (export_test::program_exists("/usr/bin/assimp")) {
                const std::string info = command_output("assimp info " + path(name) + " -r");
                EXPECT_EQ(value_after(info, "Faces:"), c.facets) << info;
            }
        }
    }
    // The last case left counts of its own on the components. They go back to the defaults so that
    // the partial tube is drawn with `params` alone.
    for (int k = 0; k < arena.component_count; ++k) arena.components[k] = ComponentRecord();
    arena.per_component_resolution = false;
    params.nsegments = nsegments;
    params.ncurve = ncurve;
    // A tube drawn only in part (the head of a knot being drawn) has fewer
    // facets than its beads make: the warning says so, and the header
    // counts the facets the file holds.
    make_knot({{export_test::circle(40, 5), true}});
    // With these two set, the pass draws only the beginning of the knot.
    draw_state.head_mode = 1;
    draw_state.head_count = 5;
    const std::string out = run("stlout flavour binary\nstlout part");
    // Switched off before the checks, because a failing ASSERT leaves the test at once and would
    // carry the partial drawing into others.
    draw_state.head_mode = 0;
    EXPECT_NE(out.find("error in number of facets"), std::string::npos) << out;
    const std::string bytes = file("part.stl");
    ASSERT_GT(bytes.size(), 84u);
    // The upper bound is the size of the whole tube's file; staying below it proves that the
    // drawing really was partial.
    ASSERT_LT(bytes.size(), 84u + 50u * 2 * 40 * nsegments * ncurve);
    uint32_t declared;
    memcpy(&declared, bytes.data() + 80, 4);
    // How many facets a partial tube has isn't predicted here. The header is measured against the
    // file's own length.
    EXPECT_EQ(84u + 50u * declared, bytes.size());
}

// The ASCII text is made apart from the display pass, in batches of quads
// shared among threads: on any number of threads it must be the drawn
// quads' facets as printf writes them, in the order drawn. The knot has a
// batch and a part of one; at the larger scale the coordinates pass 2^31,
// whose vertex lines are made afresh each time.
TEST_F(MeshExportTest, an_ascii_file_is_the_drawn_facets_as_printf_writes_them_on_any_number_of_threads) {
    make_knot({{export_test::circle(120, 4), true}});
    params.ncurve = 3;
    params.nsegments = 12;
    run("smart = 0");
    // The reference quads are taken after the resolution and `smart` are set, so the pass and the
    // exports below work on the same tube. It has 120 x 36 = 4320 quads, which make 8640 facets.
    const std::vector<Corners> quads = drawn_quads();
    ASSERT_EQ(quads.size(), 120u * 36u);
    // The number after the name is the scale. At 1000000000 the coordinates of a ring of radius 4
    // reach about 4e9, beyond 2^31, which is roughly 2.1e9.
    for (const char* scale : {"1", "1000000000"}) {
        // Built once per scale, on the first thread count, and reused for the other two, so all
        // three files are held to the very same text.
        std::string expected;
        for (const int threads : {1, 3, 8}) {
            SCOPED_TRACE(std::string(scale) + " on " + std::to_string(threads));
            stl_options.text_threads = threads;
            run(std::string("stlout t ") + scale);
            // This has to come after the run, because it reads the scale and origin from
            // `stl_options` as they stand for that export.
            if (expected.empty()) {
                expected = "solid t.stl\n";
                // Room for any three doubles: `%f` needs at most 317 characters for one, so three
                // of them and the longest word stay below 1000.
                char line[1024];
                auto put = [&](const char* word, const double* v) {
                    snprintf(line, sizeof line, "%s %f %f %f\n", word, v[0], v[1], v[2]);
                    expected += line;
                };
                for (const Corners& c : quads) {
                    // The origin is subtracted before scaling, in double precision. The comparison
                    // is by bytes, so arithmetic done in another order could change a last digit.
                    double p[4][3];
                    for (int i = 0; i < 4; ++i)
                        for (int k = 0; k < 3; ++k)
                            p[i][k] = stl_options.scale * (c[i][k] - stl_options.origin[k]);
                    // The quad is cut along the diagonal from corner 0 to corner 2. Starting the
                    // second triangle at corner 2 keeps it turning the same way as the first.
                    static const int kFacets[2][3] = {{0, 1, 2}, {2, 3, 0}};
                    for (const int* f : kFacets) {
                        double ab[3], ac[3], n[3];
                        vec3_sub(ab, p[f[1]], p[f[0]]);
                        vec3_sub(ac, p[f[2]], p[f[0]]);
                        vec3_cross(n, ab, ac);
                        // The normal is multiplied by the inverse length and not divided by the
                        // length; the two can round differently, and large files would show it.
                        const double inverse = 1 / std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
                        for (double& x : n) x *= inverse;
                        put("facet normal", n);
                        expected += "outer loop\n";
                        for (int i = 0; i < 3; ++i) put("vertex", p[f[i]]);
                        expected += "endloop\nendfacet\n";
                    }
                }
                expected += "endsolid\n";
            }
            const std::string text = file("t.stl");
            // Equal sizes are needed first, since the three-iterator `std::mismatch` below reads
            // as far into `expected` as into `text`.
            ASSERT_EQ(text.size(), expected.size());
            // A plain truth check with an offset: comparing through EXPECT_EQ would print both
            // texts, thousands of facets long, on a failure.
            ASSERT_TRUE(text == expected)
                << "first difference at " << std::mismatch(text.begin(), text.end(), expected.begin()).first - text.begin();
        }
    }
}

TEST_F(MeshExportTest, the_ordering_decides_which_way_the_vertices_turn_about_the_normal) {
    make_knot({{export_test::circle(12, 4), true}});
    for (const char* ordering : {"ccw", "cw"}) {
        SCOPED_TRACE(ordering);
        run(std::string("stlout ordering ") + ordering + "\nstlout turn");
        std::stringstream in(file("turn.stl"));
        std::string word;
        int facets = 0, turning_with = 0;
        // A small reader for ASCII facets: it waits for `normal`, takes three numbers, then skips
        // words such as `outer loop` up to each `vertex`. Should the text run out, the inner loop
        // ends with the stream.
        while (in >> word) {
            if (word != "normal") continue;
            double n[3], v[3][3];
            in >> n[0] >> n[1] >> n[2];
            for (auto& p : v) {
                while (in >> word && word != "vertex") {
                }
                in >> p[0] >> p[1] >> p[2];
            }
            // The cross product of the edges from the first vertex points to the side from which
            // the vertices turn counterclockwise. A positive dot product with the written normal
            // therefore means ccw.
            double a[3], b[3], c[3];
            vec3_sub(a, v[1], v[0]);
            vec3_sub(b, v[2], v[0]);
            vec3_cross(c, a, b);
            ++facets;
            if (vec3_dot(c, n) > 0) ++turning_with;
        }
        // The number of facets is checked as well, or a file without any would pass the cw case
        // with 0 of 0.
        EXPECT_EQ(facets, 12 * 3 * 12 * 2);
        EXPECT_EQ(turning_with, std::string(ordering) == "ccw" ? facets : 0);
    }
}

TEST_F(MeshExportTest, reset_returns_the_stl_options_and_the_show_box_to_their_defaults) {
    run("stlout flavour colour\nstlout ordering cw");
    // The values differ from the defaults of 1, 0.5 and 0, so a field that `reset` passes over is
    // noticed. Two options are set by command and three directly.
    stl_options.scale = 3;
    stl_options.margin = 2;
    stl_options.show_bounds = 1;
    run("reset");
    EXPECT_EQ(stl_options.flavour, 1u);
    EXPECT_EQ(stl_options.ordering, 2u);
    EXPECT_EQ(stl_options.scale, 1.0);
    EXPECT_EQ(stl_options.margin, 0.5);
    EXPECT_EQ(stl_options.show_bounds, 0u);
}

TEST_F(MeshExportTest, refused_exports_leave_no_file_behind) {
    make_knot({{export_test::circle(12, 4), true}});
    // Three separate reasons to refuse: a scale of zero, a negative scale, and a mode with beads.
    // The mode is changed last so that the first two are refused for their scale alone.
    run("stlout zero 0\nstlout negative -2\nmode sb\nstlout beads");
    for (const char* name : {"zero.stl", "negative.stl", "beads.stl"})
        EXPECT_NE(access(path(name).c_str(), F_OK), 0) << name;
}

// ---------------------------------------------------------------------------
// OBJ and JavaView faces

TEST_F(MeshExportTest, every_face_is_a_drawn_quad_also_where_the_tube_closes_with_an_offset) {
    struct Case {
        const char* command;
        double twist;   // with `match` off a twisted tube closes with an offset
        bool offset;
    };
    // The first case is the plain one, where the last ring meets the first corner to corner. In
    // the others the closing quads must join corner i of one ring to a shifted corner of the
    // other.
    const Case cases[] = {{"objout faces", 0, false},
                          {"objout faces", 200, true},
                          {"objout normals faces", 200, true},
                          {"jvxout faces", 200, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.command) + " twist " + std::to_string(c.twist));
        make_knot({{export_test::trefoil(30), true}});
        params.smart = 0;
        params.twist = c.twist;
        params.match = c.offset ? 0 : 1;
        // The reference is drawn with the parameters already set. This pass also leaves
        // `tube.closing_offset` behind, which the next line reads to prove that the case has the
        // offset it is meant to test, or has none.
        const std::vector<Corners> quads = drawn_quads();
        EXPECT_EQ(tube.closing_offset != 0, c.offset) << tube.closing_offset;
        run(c.command);
        Mesh m;
        if (std::string(c.command).rfind("jvxout", 0) == 0) {
            // Point 0 stands in for nothing; the faces count from it.
            m = read_jvx(file("faces.jvx"));
            ASSERT_FALSE(m.vertices.empty());
            EXPECT_EQ(m.vertices[0], (Point3{0, 0, 0}));
        } else {
            m = read_obj(file("faces.obj"));
            // A dummy in front makes the one-based OBJ indices address this vector directly, so
            // both formats go through the same checks with a first index of 0.
            m.vertices.insert(m.vertices.begin(), Point3{0, 0, 0});
        }
        // On a closed tube there are as many ring points as quads, because the last ring step
        // returns to the first ring. The extra one is the dummy.
        ASSERT_EQ(m.vertices.size(), quads.size() + 1);
        ASSERT_EQ(m.faces.size(), quads.size());
        EXPECT_EQ(faces_without_quads(m, quads, 0), 0);
    }
}

// An open tube ends in a ring that no quad starts at: the files hold it
// after the last ring step, every face is a drawn quad with all four
// corners among the vertices, and the JavaView file declares the points it
// holds. assimp reads the OBJ, xmllint the JavaView file.
TEST_F(MeshExportTest, the_faces_of_an_open_tube_reach_its_end_ring) {
    // Three writers with the same duty: OBJ without normals, OBJ with them, and JavaView.
    const char* const commands[] = {"objout arc", "objout normals arc", "jvxout arc"};
    for (const char* command : commands) {
        SCOPED_TRACE(command);
        make_knot({{export_test::trefoil(30), false}});
        params.smart = 0;
        const std::vector<Corners> quads = drawn_quads();
        ASSERT_FALSE(quads.empty());
        run(command);
        const bool jvx = std::string(command).rfind("jvxout", 0) == 0;
        const std::string text = file(jvx ? "arc.jvx" : "arc.obj");
        Mesh m;
        if (jvx) {
            m = read_jvx(text);
            std::smatch match;
            // The match refers into `text`, which is a named string for that reason. The declared
            // numbers are compared with the lines actually found.
            ASSERT_TRUE(std::regex_search(text, match, std::regex("points num=\"(\\d+)\"")));
            EXPECT_EQ(stoul(match[1]), m.vertices.size());
            ASSERT_TRUE(std::regex_search(text, match, std::regex("faces num=\"(\\d+)\"")));
            EXPECT_EQ(stoul(match[1]), m.faces.size());
            if (export_test::program_exists("/usr/bin/xmllint")) {
                // With `--noout` a well-formed file produces no output at all, so anything printed
                // is an error. `--nonet` keeps the parser from fetching a document type over the
                // network.
                EXPECT_EQ(command_output("xmllint --noout --nonet " + path("arc.jvx")), "");
            }
        } else {
            m = read_obj(text);
            m.vertices.insert(m.vertices.begin(), Point3{0, 0, 0});   // the indices count from 1
            if (export_test::program_exists("/usr/bin/assimp")) {
                const std::string info = command_output("assimp info " + path("arc.obj") + " -r");
                EXPECT_EQ(info.find("ERROR"), std::string::npos) << info;
                EXPECT_EQ(value_after(info, "Faces:"), static_cast<double>(quads.size())) << info;
            }
        }
        const size_t nseg = static_cast<size_t>(params.nsegments);
        // One point per quad, then the `nseg` points of the end ring, then the dummy. With 12
        // sides an open tube has 12 points more than a closed one with as many quads.
        EXPECT_EQ(m.vertices.size(), quads.size() + nseg + 1);
        ASSERT_EQ(m.faces.size(), quads.size());
        // A file that left out the end ring would fail here: the last ring step's faces would
        // refer to points that don't exist.
        EXPECT_EQ(faces_without_quads(m, quads, 0), 0);
    }
}

TEST_F(MeshExportTest, assimp_reads_the_objout_and_export_files_with_their_counts) {
    if (!export_test::program_exists("/usr/bin/assimp")) GTEST_SKIP() << "no assimp";
    struct Case {
        const char* command;
        const char* file;
        int materials;   // assimp's own default one besides those of the file
    };
    const Case cases[] = {{"objout single", "single.obj", 1},
                          {"objout normals withnormals", "withnormals.obj", 1},
                          {"export -mat mesh", "mesh.obj", 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        // Trefoils: a planar tube could close onto its first ring exactly,
        // which assimp would join.
        if (std::string(c.command).rfind("objout", 0) == 0)
            make_knot({{export_test::trefoil(30), true}});
        else
            make_knot({{export_test::trefoil(40), true}, {export_test::trefoil(40, 0.5), true}});
        run(std::string("smart = 0\n") + c.command);
        const std::string text = file(c.file);
        int v_lines = 0, f_lines = 0;
        for (const std::string& line : lines_of(text)) {
            // The blank after the letter keeps `vn` lines out of the vertex count.
            v_lines += line.rfind("v ", 0) == 0;
            f_lines += line.rfind("f ", 0) == 0;
        }
        // The raw run reports faces and materials as they were read. The vertex count is taken
        // from the second run, in which assimp has joined equal points, as it is the one
        // comparable with the file's `v` lines.
        const std::string raw = command_output("assimp info " + path(c.file) + " -r");
        const std::string joined = command_output("assimp info " + path(c.file));
        EXPECT_EQ(value_after(raw, "Faces:"), f_lines) << raw;
        EXPECT_EQ(value_after(raw, "Materials:"), c.materials) << raw;
        if (std::string(c.command).rfind("objout", 0) == 0) {
            const int quads = arena.bead_count * params.nsegments * params.ncurve;
            EXPECT_EQ(value_after(joined, "Vertices:"), v_lines) << joined;
            EXPECT_EQ(v_lines, quads);
            EXPECT_EQ(f_lines, quads);
        } else {
            // Each closed component: (B C + 1) N vertices and B C N faces, C
            // the builder's (even) ring steps per bead; the faces close on
            // ring 0, so the last ring's N vertices are used by none.
            const int c_steps = params.ncurve % 2 ? params.ncurve + 1 : params.ncurve;
            const int n = params.nsegments, b = 40;
            // The two unused last rings, `n` points each, are in the file but not in the joined
            // mesh, since assimp builds its vertices from the faces.
            EXPECT_EQ(value_after(joined, "Vertices:"), v_lines - 2 * n) << joined;
            EXPECT_EQ(v_lines, 2 * (b * c_steps + 1) * n);
            EXPECT_EQ(f_lines, 2 * b * c_steps * n);
            // One block per component in arena order, with the colours `make_knot` gave them.
            EXPECT_EQ(file("mesh.mtl"),
                      "newmtl mat0\nKd 0.000000 1.000000 0.500000\nKs 0.3 0.3 0.3\nNs 11.0\n\n"
                      "newmtl mat1\nKd 0.250000 1.000000 0.500000\nKs 0.3 0.3 0.3\nNs 11.0\n\n");
        }
    }
}

// ---------------------------------------------------------------------------
// The mesh-tube OBJ

TEST_F(MeshExportTest, the_mesh_export_joins_ring_to_ring_and_caps_open_tubes) {
    make_knot({{export_test::circle(8, 4), true}, {line_points(6, 10), false}});
    // The text comes straight from memory. `mesh_export` still holds the mesh it was made from, so
    // the text can be checked against the builder's own numbers.
    const std::vector<std::string> lines = lines_of(export_obj_text());
    ASSERT_GT(lines.size(), 4u);
    EXPECT_EQ(lines[0], "# knot");
    EXPECT_EQ(lines[1], "# up direction is z");
    const int count = atoi(lines[2].c_str());
    const MeshExportState& m = mesh_export;
    // The count on the third line governs how many of the following lines are read as vertices, so
    // it must be right before the loop.
    ASSERT_EQ(count, static_cast<int>(m.vertices.size()));
    // Text form: plain vertex lines, zero-based faces, no groups.
    std::vector<Point3> vertices;
    for (int i = 0; i < count; ++i) {
        Point3 p;
        ASSERT_EQ(sscanf(lines[3 + i].c_str(), "%lf %lf %lf", &p[0], &p[1], &p[2]), 3) << lines[3 + i];
        vertices.push_back(p);
    }
    // `largest` follows the highest index in any face. Indices here start at 0, so at the end it
    // must be one less than the vertex count: nothing out of range, and the last point in use.
    int caps = 0, faces = 0, largest = -1;
    std::vector<std::string> component_lines;
    double longest_edge = 0;
    for (size_t i = 3 + count; i < lines.size(); ++i) {
        const std::string& line = lines[i];
        EXPECT_NE(line.rfind("g ", 0), 0u) << line;
        if (line.rfind("# component", 0) == 0) {
            component_lines.push_back(line);
            continue;
        }
        // The leading letter is cut off and the remaining numbers are the corners.
        std::stringstream words(line.substr(1));
        std::vector<int> f;
        for (int v; words >> v;) f.push_back(v);
        for (int v : f) largest = std::max(largest, v);
        // Four corners mean a tube quad, anything else a cap, which is a single polygon over the
        // whole ring. This tells them apart only while a ring doesn't have four sides itself.
        if (f.size() == 4) {
            ++faces;
            // The edge from corner 3 runs back to corner 0 through the remainder.
            for (int k = 0; k < 4; ++k) longest_edge = std::max(longest_edge, std::sqrt(
                std::pow(vertices[f[k]][0] - vertices[f[(k + 1) % 4]][0], 2) +
                std::pow(vertices[f[k]][1] - vertices[f[(k + 1) % 4]][1], 2) +
                std::pow(vertices[f[k]][2] - vertices[f[(k + 1) % 4]][2], 2)));
        } else {
            // `faces` counts the quads seen so far. At both caps it must equal the closed
            // component's total, so the caps stand between the two components' quads.
            EXPECT_EQ(static_cast<int>(f.size()), m.components[1].nseg) << line;
            // A cap comes before the open component's quads.
            EXPECT_EQ(faces, m.quad_counts[0]) << line;
            ++caps;
        }
    }
    ASSERT_EQ(component_lines.size(), 2u);
    const ExportComponentInfo& closed = m.components[0];
    // The expected line is put together from the builder's record, because resolution and twist
    // are its choice; only the 8 beads and the closed flag are fixed by the test.
    EXPECT_EQ(component_lines[0], "# component nseg = " + std::to_string(closed.nseg) +
                                      ", ncur = " + std::to_string(closed.ncur) + ", twist = " +
                                      std::to_string(closed.twist) + ", nbeads = 8, closed = 1")
        << "twist " << closed.twist;
    EXPECT_EQ(closed.ncur % 2, 0);
    // The second component's vertices start behind the first one's. With 4 steps and 12 sides that
    // is (32 + 1) x 12 = 396: one ring more than the 32 the 384 quads start from.
    EXPECT_EQ(m.offsets[1], (8 * closed.ncur + 1) * closed.nseg);
    EXPECT_EQ(m.quad_counts[0], 8 * closed.ncur * closed.nseg);
    EXPECT_EQ(caps, 2);
    EXPECT_EQ(faces, m.quad_counts[0] + m.quad_counts[1]);
    EXPECT_EQ(largest, count - 1);
    // Faces join neighbouring points: no edge is longer than a ring step or
    // a side of the ring, both well under a bead spacing of 3 or 1.
    EXPECT_LT(longest_edge, 2.0);
}

// Edges that only one face of the mesh uses.
int boundary_edges(const Mesh& m) {
    // The key is ordered by size, so an edge is the same whether a face runs along it from a to b
    // or from b to a. On a closed surface two faces share each edge.
    std::map<std::pair<int, int>, int> uses;
    for (const std::vector<int>& f : m.faces)
        for (size_t k = 0; k < f.size(); ++k) {
            // The remainder also yields the edge from the last corner back to the first, for quads
            // and for caps of any size.
            const int a = f[k], b = f[(k + 1) % f.size()];
            ++uses[{std::min(a, b), std::max(a, b)}];
        }
    int once = 0;
    // The comparison counts as 1 or 0. Edges used by more than two faces are not reported.
    for (const auto& [edge, count] : uses) once += count == 1;
    return once;
}

TEST_F(MeshExportTest, a_closed_tube_of_export_closes_on_its_first_ring) {
    // The trefoil's tube comes round turned against its first ring (by its
    // twist and the frame's turn round the loop); an open arc keeps its ends.
    make_knot({{export_test::trefoil(40), true}, {line_points(6, 10, 8), false}});
    run("smart = 0\nexport tube");
    const Mesh mesh = read_obj(file("tube.obj"));
    // Only the open arc's rims are left: its caps close them, so no edge is
    // used by just one face.
    EXPECT_EQ(boundary_edges(mesh), 0);
    // Every face joins points near each other: none spans the tube.
    double longest = 0;
    // Caps are left out by the size test in the loop's condition. OBJ indices start at 1, hence
    // the subtraction.
    for (const std::vector<int>& f : mesh.faces)
        for (size_t k = 0; k < f.size() && f.size() == 4; ++k)
            longest = std::max(longest, vec3_distance(mesh.vertices[f[k] - 1].data(),
                                                      mesh.vertices[f[(k + 1) % 4] - 1].data()));
    // If the closing step joined corners on opposite sides of the ring, its edges would cross the
    // tube and be longer than this.
    EXPECT_LT(longest, 0.6);
    // The skip comes only here because the checks above need no outside program and have already
    // counted.
    if (!export_test::program_exists("/usr/bin/assimp") || !export_test::program_exists("/usr/bin/admesh"))
        GTEST_SKIP() << "no assimp or admesh";
    // The knot alone through assimp's STL writer into admesh: one closed part.
    make_knot({{export_test::trefoil(40), true}});
    run("export knot");
    // STL holds triangles only, so assimp is told to split the quads. The faces' corners reach
    // admesh as positions, without the OBJ's shared indices.
    command_output("assimp export " + path("knot.obj") + " " + path("knot.stl") + " -tri");
    const std::string report = command_output("admesh " + path("knot.stl"));
    EXPECT_EQ(value_after(report, "Number of parts       :"), 1) << report;
    EXPECT_EQ(value_after(report, "Total disconnected facets        :"), 0) << report;
    // admesh also joins edges that merely lie close together and counts them here. At 0, the
    // closing ring meets the first one exactly.
    EXPECT_EQ(value_after(report, "Edges fixed           :"), 0) << report;
    EXPECT_NE(report.find("All facets connected."), std::string::npos) << report;
}

TEST_F(MeshExportTest, export_names_its_files_permutes_its_axes_and_sizes_the_knot) {
    make_knot({{export_test::trefoil(24), true}});
    // A name without an extension gets one, while `turned.obj` is kept and its material file
    // becomes `turned.obj.mtl`. The third export states `-nomat -zup` itself, so it doesn't depend
    // on whether the second one's choices last.
    run("export knot\nexport -mat -yup turned.obj\nexport -nomat -zup -size 10cm sized");
    const Mesh plain = read_obj(file("knot.obj")), turned = read_obj(file("turned.obj")),
               sized = read_obj(file("sized.obj"));
    EXPECT_NE(file("knot.obj").find("\ng YWcomp0\n"), std::string::npos);
    EXPECT_EQ(file("knot.obj").find("mtllib"), std::string::npos);
    EXPECT_NE(file("turned.obj").find("\nmtllib turned.obj.mtl\n"), std::string::npos);
    EXPECT_NE(file("turned.obj").find("\nusemtl mat0\n"), std::string::npos);
    EXPECT_NE(file("turned.obj.mtl").find("newmtl mat0\n"), std::string::npos);
    EXPECT_NE(file("turned.obj").find("# up direction is y\n"), std::string::npos);
    ASSERT_EQ(plain.vertices.size(), turned.vertices.size());
    ASSERT_EQ(plain.vertices.size(), sized.vertices.size());
    // The size is the diameter the knot is to have, in centimetres: a radius of 2.5 would give a
    // scale of 10 / 5 = 2.
    const double scale = 10 / (2 * knot_radius());
    for (size_t i = 0; i < plain.vertices.size(); ++i) {
        const Point3& p = plain.vertices[i];
        // The axes rotate, so (1, 2, 3) becomes (2, 3, 1) and the old z is the new y. A rotation
        // mirrors nothing, and the digits only change places, which allows the very small
        // tolerance.
        EXPECT_TRUE(near(turned.vertices[i], {p[1], p[2], p[0]}, 1e-9)) << i;
        // The rounding of the printed coordinates is multiplied by the scale too, so this
        // comparison needs more room.
        EXPECT_TRUE(near(sized.vertices[i], {scale * p[0], scale * p[1], scale * p[2]}, 2e-5)) << i;
    }
    EXPECT_EQ(plain.faces, sized.faces);
}

TEST_F(MeshExportTest, a_knot_that_cannot_be_sized_leaves_the_files_as_they_were) {
    // Three beads in one place give a radius of 0, from which no scale can be computed.
    make_knot({{{{1, 1, 1}, {1, 1, 1}, {1, 1, 1}}, true}});
    // Both files exist beforehand, so the test sees not only that nothing new is written but that
    // neither old content is touched. The material file matters as much as the mesh.
    write("point.obj", "old obj\n");
    write("point.mtl", "old mtl\n");
    const std::string out = run("export -mat -size 2m point");
    EXPECT_NE(out.find("bad size of 0.000000, aborting export"), std::string::npos) << out;
    EXPECT_EQ(out.find("OBJ exported"), std::string::npos) << out;
    EXPECT_EQ(file("point.obj"), "old obj\n");
    EXPECT_EQ(file("point.mtl"), "old mtl\n");
}

// ---------------------------------------------------------------------------
// JavaView

TEST_F(MeshExportTest, the_javaview_model_parses_and_holds_its_geometries_in_order) {
    struct Case {
        const char* mode;
        int components, cylinders, beads;
    };
    // The mode's letters choose the geometries: tube, cylinders and beads together, or one kind
    // alone. Four beads in a closed loop make four cylinders but a single tube.
    const Case cases[] = {{"s", 1, 0, 0}, {"b", 0, 0, 4}, {"scb", 1, 4, 4}, {"V", 0, 4, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        // Sides of 2.0 (two steps) and of 0.4 (still one step).
        make_knot({{{{0, 0, 0}, {2, 0, 0}, {2, 0, 0.4}, {0, 0, 0.4}}, true}});
        run(std::string("mode ") + c.mode + "\njvxout model");
        if (export_test::program_exists("/usr/bin/xmllint")) {
            EXPECT_EQ(command_output("xmllint --noout --nonet " + path("model.jvx")), "");
        }
        const std::string text = file("model.jvx");
        // Each geometry: its name, declared counts, and its point and face lines.
        const std::regex geometry("<geometry name=\"(\\w+) #(\\d+)\">([\\s\\S]*?)</geometry>");
        std::vector<std::string> kinds;
        for (auto it = std::sregex_iterator(text.begin(), text.end(), geometry); it != std::sregex_iterator(); ++it) {
            const std::string kind = (*it)[1], body = (*it)[3];
            kinds.push_back(kind);
            std::smatch counts;
            ASSERT_TRUE(std::regex_search(body, counts, std::regex("points num=\"(\\d+)\"[\\s\\S]*faces num=\"(\\d+)\"")));
            const int points = stoi(counts[1]), faces = stoi(counts[2]);
            int p_lines = 0, f_lines = 0;
            for (const std::string& line : lines_of(body)) {
                p_lines += line.rfind("<p>", 0) == 0;
                f_lines += line.rfind("<f>", 0) == 0;
            }
            EXPECT_EQ(p_lines, points) << kind;
            EXPECT_EQ(f_lines, faces) << kind;
            const int nseg = params.nsegments;
            if (kind == "Component") {
                EXPECT_NE(body.find("\n<p>0.0 0.0 0.0</p>\n"), std::string::npos);
                // Four beads' worth of ring points and the unused point 0, whose line is looked
                // for just above.
                EXPECT_EQ(points, 4 * nseg * params.ncurve + 1);
            } else if (kind == "Bead") {
                EXPECT_EQ(points, 12);
                EXPECT_EQ(faces, 20);
            } else {
                // The number in the geometry's name is the bead the cylinder starts from. Bead 0
                // starts a side of 2.0 and bead 1 one of 0.4.
                const int steps = stoi((*it)[2]) % 2 ? 1 : 2;   // odd beads start the short sides
                // A cylinder has one ring more than it has steps. With 12 sides a long one has 36
                // points and 24 faces, a short one 24 and 12.
                EXPECT_EQ(points, nseg * (steps + 1)) << (*it)[2];
                EXPECT_EQ(faces, nseg * steps) << (*it)[2];
            }
        }
        // Kinds come in blocks in this order, whatever the order of the letters in the mode. A
        // count of 0 adds nothing.
        std::vector<std::string> expected;
        expected.insert(expected.end(), c.components, "Component");
        expected.insert(expected.end(), c.cylinders, "Cylinder");
        expected.insert(expected.end(), c.beads, "Bead");
        EXPECT_EQ(kinds, expected);
    }
}

// ---------------------------------------------------------------------------
// Failures

TEST_F(MeshExportTest, a_failed_write_is_reported_and_leaves_the_old_file_and_the_view_state) {
    struct Case {
        const char* command;
        const char* file;
        const char* success;
    };
    // The phrases are what the exporters print on success; none may appear after a failed write.
    const Case cases[] = {{"lobjout full", "full.obj", "line OBJ written"},
                          {"jvxout full", "full.jvx", "Data written"},
                          {"stlout full", "full.stl", "StL data"},
                          {"objout full", "full.obj", "data written"},
                          {"vertex full", "full.vert", "Data written"},
                          {"export full", "full.obj", "OBJ exported"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        make_knot({{export_test::circle(12, 4), true}});
        write(c.file, "old\n");
        // The view state is set to values that differ from the fixture's, so an exporter that put
        // back defaults instead of the former state would be caught.
        set_draw_function("flat");
        draw_state.first_component = 0;
        draw_state.last_component = 7;
        params.silent = 0;
        // The copy is made after the draw function is chosen, so it holds the pointers that must
        // be back in place when the exporter has given up its own sink.
        const GeometrySink before = sink;
        // The limit is small enough that each of these exports runs into it partway, after the
        // output was opened.
        set_safe_file_capacity_for_tests(100);
        const std::string out = run(c.command);
        // Lifted as soon as the command is done, because the next case writes its old file anew.
        set_safe_file_capacity_for_tests(-1);
        EXPECT_NE(out.find("error writing file"), std::string::npos) << out;
        EXPECT_EQ(out.find(c.success), std::string::npos) << out;
        EXPECT_EQ(file(c.file), "old\n");
        EXPECT_STREQ(sink_state.name, "flat");
        EXPECT_EQ(sink.end_quad, before.end_quad);
        EXPECT_EQ(sink.begin_quad, before.begin_quad);
        EXPECT_EQ(draw_state.last_component, 7);
        EXPECT_EQ(params.silent, 0);
        // A file left here would be taken for an export still in progress by whatever is drawn
        // next.
        EXPECT_EQ(sink_state.export_file, nullptr);
    }
}

TEST_F(MeshExportTest, objout_gives_the_link_back_whole_also_when_a_file_cannot_be_written) {
    make_knot({{export_test::circle(10, 4), true}, {export_test::circle(10, 4, 3), true},
               {export_test::circle(10, 4, 6), true}});
    // Positions are copied by value, since the arena they come from is what the export may change.
    std::vector<Point3> before;
    for (int b = 0; b < arena.bead_count; ++b)
        before.push_back({arena.bead_pos[b][0], arena.bead_pos[b][1], arena.bead_pos[b][2]});
    // A directory of that name stands in the way of the second component's file, so the export
    // fails after one success and with one component still to go.
    ASSERT_EQ(mkdir(path("part01.obj").c_str(), 0755), 0);   // the second file cannot be made
    const std::string out = run("objout part");
    EXPECT_NE(access(path("part00.obj").c_str(), F_OK), -1) << out;
    // The export stops at the first failure and doesn't go on to the third component.
    EXPECT_EQ(access(path("part02.obj").c_str(), F_OK), -1) << out;
    EXPECT_EQ(out.find("Each link component"), std::string::npos) << out;
    // The counts must hold before the beads are compared by index. The comparison is exact,
    // because a link given back whole must have the very same coordinates, not recomputed ones.
    ASSERT_EQ(arena.component_count, 3);
    ASSERT_EQ(arena.bead_count, 30);
    for (int b = 0; b < 30; ++b)
        for (int k = 0; k < 3; ++k) ASSERT_EQ(arena.bead_pos[b][k], before[b][k]) << b;
}

TEST_F(MeshExportTest, a_seeded_vertex_sample_is_the_same_each_time) {
    make_knot({{export_test::trefoil(30), true}});
    // Seeding again before the second sample repeats the random sequence. The third sample goes on
    // from where the second ended, so it must differ, which shows that the choice really is
    // random.
    run("seed 7\nvertex first 0.3\nseed 7\nvertex second 0.3\nvertex third 0.3");
    EXPECT_EQ(file("first.vert"), file("second.vert"));
    EXPECT_NE(file("first.vert"), file("third.vert"));
    // The fraction 0.3 must leave something in and something out: more than no vertex, fewer than
    // the tube's full number.
    const size_t lines = lines_of(file("first.vert")).size();
    EXPECT_GT(lines, 0u);
    EXPECT_LT(lines, static_cast<size_t>(arena.bead_count * params.nsegments * params.ncurve));
}

}  // namespace
