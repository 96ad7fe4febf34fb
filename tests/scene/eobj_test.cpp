// The eobj reader's header, counts, records, entities and exact errors; the
// geometry it derives (normals, planes, the end transforms); the faces it
// writes; and the lattice rasteriser.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "core/parameters.h"
#include "scene/eobj.h"
#include "tests/scene/eobj_fixtures.h"
#include "tests/shown_output.h"

namespace {


// Owns the object of one read together with the text it printed. The destructor sets refs to 1
// before the delete, so eobj_delete sees a single holder whatever count the test left. Pass it by
// reference, since the destructor of a copy would delete the same object again.
struct Read {
    EobjObject* object = nullptr;
    std::string out;
    ~Read() {
        if (object) {
            object->refs = 1;
            eobj_delete(object);
        }
    }
};

// Overwrites r.object without deleting what it held, so each read needs a fresh Read. On a failed
// read the object is null and the messages are in r.out.
void read_text(Read& r, const std::string& text, uint32_t flags = 0, double alpha = 1) {
    std::istringstream in(text);
    r.out = shown([&] { r.object = eobj_read(in, flags, alpha); });
}

struct EobjTest : testing::Test {
    // The reader takes its vertex scale and the order of fancy pairs from global state. Some tests
    // below change these, so they are set again before each test.
    void SetUp() override {
        param_set_defaults();
        eobj_state.vertex_scale = 1;
        eobj_state.old_fancy_normals = false;
    }
};

const char kTriangle[] = "3\n0 0 0\n1 0 0\n0 1 0\n";

TEST_F(EobjTest, failed_reads_report_the_exact_message_and_line_and_make_nothing) {
    // Too long for a texture name: the record fails with the entity message alone.
    const std::string long_name(230, 'a');
    // Lines that start with # are not counted, which is why the same line numbers appear with and
    // without a title. An inappropriate character is printed as its code: 55 for the digit 7 and 0
    // for an empty line. The character after the record letter is skipped, so "f1 2 0" keeps only
    // 2 and 0, and a tab does not separate numbers, so "0\t1 2" counts as two. F takes pairs, so
    // five numbers are refused for being odd as well as too few.
    struct Case {
        std::string text;
        const char* message;
    } cases[] = {
        {"# t\n3\n0 0 0\n\n0 1 0\n", " *** error on input line, expecting three numbers (line #2)\n"},
        {"# t\n3\n0 0 0\n1 0 0\n", " *** error on input line, expecting three numbers (line #3)\n"},
        {"1\nnan 0 0\n", " *** error on input line, expecting three numbers (line #1)\n"},
        {"1\n0 inf 0\n", " *** error on input line, expecting three numbers (line #1)\n"},
        {"# nothing\n", " *** Absurd value of 0 for number of vertices! (line #0)\n"},
        {"20000000\n", " *** Absurd value of 20000000 for number of vertices! (line #0)\n"},
        // A header claiming ten million vertices over a few bytes fails at
        // the first missing line.
        {"10000000 huge\n0 0 0\n", " *** error on input line, expecting three numbers (line #2)\n"},
        {std::string(kTriangle) + "f 0 1 2\n\nf 0 1 2\n", " *** inappropriate character `0' seen (line #5)\n"},
        {std::string(kTriangle) + "# c\n7 0 1 2\n", " *** inappropriate character `55' seen (line #4)\n"},
        {std::string(kTriangle) + "f1 2 0\n",
         " *** bad polygon found with too few (2) vertices!\n *** bad entity found (line #4)\n"},
        {std::string(kTriangle) + "f 0\t1 2\n",
         " *** bad polygon found with too few (2) vertices!\n *** bad entity found (line #4)\n"},
        {std::string(kTriangle) + "f 0 1 3\n",
         " *** alarming value of 3 found for vertex index\n *** bad entity found (line #4)\n"},
        {std::string(kTriangle) + "f 0 -1 2\n", " *** bad character `-' found\n *** bad entity found (line #4)\n"},
        {std::string(kTriangle) + "q 0 1 2\n", " *** unknown entity `q' found!\n *** bad entity found (line #4)\n"},
        {std::string(kTriangle) + "l\n", " *** bad entity found (line #4)\n"},
        {std::string(kTriangle) + "F 0 1 2 0 1\n",
         " *** bad fancy polygon found with too few or odd number (5) vertices!\n *** bad entity found (line #4)\n"},
        {std::string(kTriangle) + "F 0 1 2 0 1 3\n",
         " *** alarming value of 3 found for vertex index\n *** bad entity found (line #4)\n"},
        {std::string(kTriangle) + "c 1 1\n", " *** distressing number of data elements (expected 3, found 2) (line #4)\n"},
        {std::string(kTriangle) + "a 1 1\n", " *** distressing number of data elements (expected 1, found 2) (line #4)\n"},
        {std::string(kTriangle) + "i " + long_name + " 0 1 2\n", " *** bad entity found (line #4)\n"},
    };
    for (const Case& c : cases) {
        Read r;
        read_text(r, c.text);
        EXPECT_EQ(r.object, nullptr) << c.text;
        // Compared whole, so a failed read may print nothing besides these lines.
        EXPECT_EQ(r.out, c.message) << c.text;
    }
}

TEST_F(EobjTest, header_names_the_object_by_title_or_running_number) {
    Read a, b, c, d;
    read_text(a, "# a title here\n" + std::string(kTriangle));
    ASSERT_NE(a.object, nullptr);
    EXPECT_EQ(a.object->name, "a title here");
    read_text(b, kTriangle);
    read_text(c, kTriangle);
    ASSERT_NE(b.object, nullptr);
    ASSERT_NE(c.object, nullptr);
    // The running number goes on across reads in the program, so its value depends on what ran
    // before. Only the step of one between two successive untitled reads can be tested.
    int nb = 0, nc = 0;
    ASSERT_EQ(std::sscanf(b.object->name.c_str(), "thing %d", &nb), 1) << b.object->name;
    ASSERT_EQ(std::sscanf(c.object->name.c_str(), "thing %d", &nc), 1);
    EXPECT_EQ(nc, nb + 1);
    // A tab does not separate the title; a count line with a word names it.
    read_text(d, "#\ttabbed\n" + std::string(kTriangle));
    ASSERT_NE(d.object, nullptr);
    // rfind with position 0 is a prefix test: the title was not taken and the object got a
    // numbered name.
    EXPECT_EQ(d.object->name.rfind("thing ", 0), 0u);
    Read e;
    read_text(e, "3 tri\n0 0 0\n1 0 0\n0 1 0\n");
    ASSERT_NE(e.object, nullptr);
    EXPECT_EQ(e.object->name, "tri");
}

TEST_F(EobjTest, records_set_the_entities_that_follow) {
    Read r;
    // Eleven records give six entities: l, s, p, g, f and f. The other five, b, a, L, P and c,
    // make no entity but change the state that later ones copy, so the first f has culling off
    // while the second has every new value.
    read_text(r, std::string(kTriangle) +
                     "l 1\ns 0 1\np 2\ng 0 1 2\nb 0\nf 0 1 2\na 0.5\nL 2\nP 3\nc 0.1 0.2 0.3\nf 0 1 2\n",
              0, 1);
    ASSERT_NE(r.object, nullptr) << r.out;
    const auto& e = r.object->entities;
    ASSERT_EQ(e.size(), 6u);
    EXPECT_EQ(e[0].kind, kEobjLineLoop);
    EXPECT_EQ(e[1].kind, kEobjLineStrip);
    EXPECT_EQ(e[2].kind, kEobjPoints);
    EXPECT_EQ(e[3].kind, kEobjPolygon);
    // This is the g record: a polygon like f, but unlit.
    EXPECT_FALSE(e[3].eflags & kEntityLit);
    EXPECT_TRUE(e[3].eflags & kEntityCull);
    EXPECT_FALSE(e[4].eflags & kEntityCull);   // after b 0
    EXPECT_TRUE(e[4].eflags & kEntityLit);
    // The a record turns culling on again and makes later entities translucent.
    EXPECT_TRUE(e[5].eflags & kEntityCull);
    EXPECT_TRUE(e[5].eflags & kEntityTranslucent);
    EXPECT_DOUBLE_EQ(e[5].alpha, 0.5);
    EXPECT_DOUBLE_EQ(e[5].L, 2);
    EXPECT_DOUBLE_EQ(e[5].P, 3);
    EXPECT_DOUBLE_EQ(e[5].rgb[2], 0.3);
    EXPECT_TRUE(r.object->flags & kEobjRecoloured);
    EXPECT_TRUE(r.object->flags & kEobjCullBack);   // the last b value is 1 again
    // Here b comes after the only face. The object's flag follows the last b value of the file,
    // even with no entity after it.
    Read open;
    read_text(open, std::string(kTriangle) + "f 0 1 2\nb 0\n");
    ASSERT_NE(open.object, nullptr);
    EXPECT_FALSE(open.object->flags & kEobjCullBack);
}

TEST_F(EobjTest, outline_flag_reads_faces_as_lines_and_fancy_pairs_split) {
    Read r;
    read_text(r, std::string(kTriangle) + "f 0 1 2\nF 0 1 1 2 2 0\ng 0 1 2\n", kEobjOutline);
    ASSERT_NE(r.object, nullptr) << r.out;
    for (const auto& e : r.object->entities) EXPECT_EQ(e.kind, kEobjLineLoop);
    // As an outline the F record is not split into pairs: all six numbers stay as indices of the
    // loop.
    EXPECT_EQ(r.object->entities[1].n(), 6);
    Read f;
    read_text(f, std::string(kTriangle) + "F 0 1 1 2 2 0\n");
    ASSERT_NE(f.object, nullptr) << f.out;
    // The pairs are (0,1), (1,2) and (2,0); the first number of each is the vertex and the second
    // the normal.
    EXPECT_EQ(f.object->entities[0].indices, (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(f.object->entities[0].normals, (std::vector<int>{1, 2, 0}));
    // The old order puts the normal first, so the same record now yields the second numbers, 1 2
    // 0, as its vertices.
    eobj_state.old_fancy_normals = true;
    Read old;
    read_text(old, std::string(kTriangle) + "F 0 1 1 2 2 0\n");
    ASSERT_NE(old.object, nullptr);
    EXPECT_EQ(old.object->entities[0].indices, (std::vector<int>{1, 2, 0}));
}

TEST_F(EobjTest, end_transforms_apply_origin_scale_and_composed_rotations) {
    struct Case {
        const char* records;
        double vertex_scale;
        double expected[3];
    } cases[] = {
        {"o 1 0 0\nS 2\n", 1, {4, 0, 0}},
        {"", 0.5, {1.5, 0, 0}},
        // The second rotation acts on the vertices before the first.
        {"r 90 0 0\nr 0 90 0\n", 1, {0, 3, 0}},
        {"r 0 90 0\nr 90 0 0\n", 1, {0, 0, -3}},
    };
    // The origin is subtracted before the scale is applied: (3 - 1) * 2 = 4, where the other order
    // would give 5. In the third case the turn about y takes (3,0,0) to (0,0,-3) and the turn
    // about x then takes that to (0,3,0). In the fourth the turn about x comes first and leaves
    // the point alone, so only the turn about y shows.
    for (const Case& c : cases) {
        // Has to be set before the read, because the reader bakes the scale into the vertices.
        eobj_state.vertex_scale = c.vertex_scale;
        Read r;
        read_text(r, std::string("1\n3 0 0\n") + c.records + "p 0\n");
        ASSERT_NE(r.object, nullptr) << c.records << r.out;
        for (int k = 0; k < 3; k++) EXPECT_NEAR(r.object->vertex(0)[k], c.expected[k], 1e-12) << c.records;
    }
}

TEST_F(EobjTest, face_normals_of_a_closed_convex_object_point_away_from_its_centre) {
    Read r;
    read_text(r, cube_text(1.5, 2, -1, 3));
    ASSERT_NE(r.object, nullptr) << r.out;
    const double centre[3] = {2, -1, 3};
    ASSERT_EQ(r.object->entities.size(), 6u);
    for (const auto& e : r.object->entities) {
        // One vertex per face is enough: the normal is perpendicular to the face, so each of its
        // vertices gives the same product, here the half-size 1.5.
        const double* a = r.object->vertex(e.indices[0]);
        double outward = 0, length = 0;
        for (int k = 0; k < 3; k++) {
            outward += e.normal[k] * (a[k] - centre[k]);
            length += e.normal[k] * e.normal[k];
        }
        EXPECT_GT(outward, 0);
        EXPECT_NEAR(length, 1, 1e-12);
        // The plane's positive side is outside: the centre lies below it.
        EXPECT_LT(e.plane[0] * centre[0] + e.plane[1] * centre[1] + e.plane[2] * centre[2] + e.plane[3], 0);
    }
    // The box follows from centre and half-size: 2 - 1.5 in x and 3 + 1.5 in z.
    EXPECT_DOUBLE_EQ(r.object->bbox_min[0], 0.5);
    EXPECT_DOUBLE_EQ(r.object->bbox_max[2], 4.5);
}

TEST_F(EobjTest, saved_faces_read_back_to_the_same_vertices_and_faces) {
    Read r;
    read_text(r, cube_text(1));
    ASSERT_NE(r.object, nullptr);
    // mkstemp writes the final name into this array, so it has to be writable; the same name is
    // used later to read the file back and to remove it.
    char path[] = "/tmp/yw-eobj-XXXXXX";
    const int fd = mkstemp(path);
    ASSERT_GE(fd, 0);
    FILE* f = fdopen(fd, "w");
    // The title and the vertex count are the caller's to write. The call with 0 then adds the
    // vertices and the call with 1 the faces, in the order the reader expects.
    std::fprintf(f, "# again\n%d\n", r.object->nverts);
    std::string out = shown([&] {
        eobj_save_faces(f, r.object, 0, 0);
        eobj_save_faces(f, r.object, 1, 0);
    });
    std::fclose(f);
    EXPECT_EQ(out, "saving faces with offset 0\n");
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    std::remove(path);
    // Colour lines only where the colour changes.
    size_t colours = 0;
    // Stepping one past each hit keeps find from returning the same place again. The cube has two
    // successive faces in each of three colours, so six faces need three colour lines.
    for (size_t at = 0; (at = text.str().find("\nc ", at)) != std::string::npos; ++at) ++colours;
    EXPECT_EQ(colours, 3u);
    Read back;
    read_text(back, text.str());
    ASSERT_NE(back.object, nullptr) << back.out;
    EXPECT_EQ(back.object->name, "again");
    ASSERT_EQ(back.object->nverts, 8);
    for (int i = 0; i < 8; i++)
        for (int k = 0; k < 3; k++) EXPECT_NEAR(back.object->vertex(i)[k], r.object->vertex(i)[k], 1e-6);
    ASSERT_EQ(back.object->entities.size(), 6u);
    for (size_t i = 0; i < 6; i++) {
        // Indices are integers and the colours are just 0 and 1, so both survive the text exactly,
        // while the coordinates above are given a tolerance.
        EXPECT_EQ(back.object->entities[i].indices, r.object->entities[i].indices);
        for (int k = 0; k < 3; k++) EXPECT_EQ(back.object->entities[i].rgb[k], r.object->entities[i].rgb[k]);
    }
    // An object of lines only writes just its b line.
    Read lines;
    read_text(lines, std::string(kTriangle) + "l 0 1 2\nb 0\n");
    // Zeroed and larger than the output, so the text ends in a null character. The stream is
    // buffered, so the array is compared only after fclose.
    char buffer[64] = {};
    FILE* m = fmemopen(buffer, sizeof buffer, "w");
    shown([&] { eobj_save_faces(m, lines.object, 1, 5); });
    std::fclose(m);
    EXPECT_STREQ(buffer, "b 0\n");
}

TEST_F(EobjTest, consecutive_textured_entities_of_one_file_share_its_texture) {
    // Static so that the loader below can reach it without a capture, as a lambda must be free of
    // captures to convert to a plain function pointer. It outlives the test, hence the clear.
    static std::vector<std::string> loads;
    loads.clear();
    const auto saved = eobj_state.load_pam;
    // Records each request and returns one white pixel of four bytes; an empty vector stands for a
    // file that could not be loaded.
    eobj_state.load_pam = [](const char* name, int* w, int* h, bool) {
        loads.push_back(name);
        *w = *h = 1;
        return std::string(name) == "missing.pam" ? std::vector<uint8_t>() : std::vector<uint8_t>(4, 255);
    };
    Read r;
    read_text(r, std::string("4\n0 0 0\n1 0 0\n1 1 0\n0 1 0\n") +
                     "i a.pam 0 1 2 3\ni a.pam 0 1 2\nI b.pam 0 1 2\ni a.pam 0 1 2\n");
    ASSERT_NE(r.object, nullptr) << r.out;
    // Sharing reaches back only to the entity just before. The second a.pam reuses the first, but
    // b.pam comes between that and the last one, so a.pam is loaded again: three loads for four
    // entities.
    EXPECT_EQ(loads, (std::vector<std::string>{"a.pam", "b.pam", "a.pam"}));
    const uint32_t shared[4] = {0, kEntitySharedTexture, 0, 0};
    for (int i = 0; i < 4; i++) {
        EXPECT_EQ(r.object->entities[i].eflags & kEntitySharedTexture, shared[i]) << i;
        EXPECT_TRUE(r.object->entities[i].eflags & kEntityLit);
    }
    Read bad;
    read_text(bad, std::string(kTriangle) + "i missing.pam 0 1 2\n");
    EXPECT_EQ(bad.object, nullptr);
    EXPECT_EQ(bad.out, " *** bad entity found (line #4)\n");
    // SetUp does not reset this hook, so the test puts the earlier loader back itself.
    eobj_state.load_pam = saved;
}

// Cells on the surface count as filled, so a side runs from -k to k: half-size 1 fills 27 cells, 2
// fills 125 and 4 fills 729.
TEST_F(EobjTest, rasterising_a_cube_of_half_size_k_fills_2k_plus_1_cubed_cells) {
    for (int k : {1, 2, 4}) {
        Read r;
        read_text(r, cube_text(k, 3, -2, 1));
        ASSERT_NE(r.object, nullptr);
        // The offset is added to object coordinates: the centre (3,-2,1) lands in cell (11,10,10).
        // With k = 4 the cube spans 7 to 15 in x and 6 to 14 in y and z, clear of the border.
        const int n = 24, offset[3] = {8, 12, 9};
        std::vector<unsigned char> lattice(n * n * n, 0);
        bool done = false;
        shown([&] { done = eobj_rasterize_into_lattice(r.object, 7, lattice.data(), n, offset); });
        ASSERT_TRUE(done) << k;
        long filled = 0;
        for (int z = 0; z < n; z++)
            for (int y = 0; y < n; y++)
                for (int x = 0; x < n; x++) {
                    // x runs fastest and z slowest in the lattice.
                    if (!lattice[(z * n + y) * n + x]) continue;
                    ++filled;
                    // Undoes the offset and the centre. Together with the exact count below, these
                    // bounds prove that the cube is solid and in the right place.
                    EXPECT_LE(std::abs(x - offset[0] - 3), k);
                    EXPECT_LE(std::abs(y - offset[1] + 2), k);
                    EXPECT_LE(std::abs(z - offset[2] - 1), k);
                }
        EXPECT_EQ(filled, (2 * k + 1) * (2 * k + 1) * (2 * k + 1)) << k;
    }
    // Within 2 cells of the border: refused, nothing written.
    Read r;
    read_text(r, cube_text(1));
    // The cube spans cells 1 to 3 in x, too near the border, while 2 to 4 in y and z would fit;
    // one bad axis is enough to refuse.
    const int n = 8, offset[3] = {2, 3, 3};
    std::vector<unsigned char> lattice(n * n * n, 0);
    std::string out = shown([&] { EXPECT_FALSE(eobj_rasterize_into_lattice(r.object, 1, lattice.data(), n, offset)); });
    EXPECT_NE(out.find(" *** bounding box of object doesn't lie within lattice\n"), std::string::npos) << out;
    EXPECT_EQ(std::count(lattice.begin(), lattice.end(), 0), n * n * n);
}

TEST_F(EobjTest, only_active_objects_contain_points_bounds_included) {
    Read r;
    read_text(r, cube_text(1), kEobjActive);
    // The corner lies exactly on the upper bounds and must count as inside.
    const double corner[3] = {1, 1, 1}, outside[3] = {1.01, 0, 0};
    EXPECT_TRUE(eobj_contains_point(r.object, corner));
    EXPECT_FALSE(eobj_contains_point(r.object, outside));
    // The same corner is then refused, so it is the flag and not the geometry that decides.
    r.object->flags &= ~kEobjActive;
    EXPECT_FALSE(eobj_contains_point(r.object, corner));
}

TEST_F(EobjTest, colour_range_selects_entities_by_their_number_of_vertices) {
    Read r;
    read_text(r, std::string("4\n0 0 0\n1 0 0\n1 1 0\n0 1 0\n") + "p 0\nl 0 1\nf 0 1 2\nf 0 1 2 3\n");
    ASSERT_NE(r.object, nullptr);
    const double red[3] = {1, 0, 0};
    // The entities have 1, 2, 3 and 4 vertices and both ends of the range count, so the line and
    // the triangle are recoloured while the point and the square are left.
    eobj_set_colour_range(r.object, red, 2, 3);
    const bool red_now[4] = {false, true, true, false};
    // The green component tells them apart: it is 0 in the new red and must not be 0 in an entity
    // that kept its colour.
    for (int i = 0; i < 4; i++) EXPECT_EQ(r.object->entities[i].rgb[1] == 0, red_now[i]) << i;
    EXPECT_TRUE(r.object->flags & kEobjRecoloured);
}

}  // namespace
