// Surface files (binary and text) and the shipped polytope files.
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>

#include "core/files.h"
#include "core/home.h"
#include "tests/models/fourd_fixture.h"

namespace fourd_test {
namespace {

namespace fs = std::filesystem;

// Runs in a fresh folder of its own, so relative file names land there.
class FourDFiles : public FourD {
protected:
    // The base set-up comes first so that the model is fresh before the move. The starting folder
    // is then saved before current_path changes, because TearDown needs it to get back.
    void SetUp() override {
        FourD::SetUp();
        old_ = fs::current_path();
        // mkdtemp writes the generated name over the six X's, so the pattern has to be a writable
        // array and not a string literal. folder_ takes its own copy before the array goes out of
        // scope.
        char pattern[] = "/tmp/yw-4dfiles-XXXXXX";
        folder_ = mkdtemp(pattern);
        fs::current_path(folder_);
    }
    void TearDown() override {
        // The process steps out of the folder before deleting it. Left inside, the next SetUp
        // would ask for a current directory that no longer exists, and fs::current_path() would
        // throw.
        fs::current_path(old_);
        fs::remove_all(folder_);
        FourD::TearDown();
    }
    // A file that cannot be opened reads as an empty string, so the size or content check that
    // follows fails instead of the read itself.
    static std::string bytes(const std::string& name) {
        std::ifstream f(name, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(f), {});
    }
    // The unnamed stream closes at the end of the statement, so the text is completely written
    // before a command opens the file. An existing file of that name is replaced, which lets a
    // loop reuse one name.
    static void write(const std::string& name, const std::string& text) {
        std::ofstream(name, std::ios::binary) << text;
    }
    fs::path old_, folder_;
};

TEST_F(FourDFiles, save_load_save_gives_the_same_bytes_in_the_documented_layout) {
    three_bead_knot();
    run("spin");
    EXPECT_EQ(run("ssave"), "Data saved to file `surface.4ds'.\n");
    const std::string first = bytes("surface.4ds");
    // Eight header bytes come before the records. Each record takes 64 bytes: four corners of four
    // coordinates, each a four-byte float. The 90 records are three bead pairs times 30 spin
    // steps.
    ASSERT_EQ(first.size(), 8u + 64 * 90);
    EXPECT_EQ(first.substr(0, 4), "YW4D");
    // The record count is stored with its high byte first, and 0x5a is 90. The explicit length 4
    // is needed because the literal holds zero bytes, at which a plain C string would end.
    EXPECT_EQ(first.substr(4, 4), std::string("\0\0\0\x5a", 4));
    // Record 0, corner 1 is bead 1 at angle 0: (4, 5, 6, 0); 4.0f is 0x40800000.
    EXPECT_EQ(first.substr(8 + 16, 4), std::string("\x40\x80\0\0", 4));
    EXPECT_NE(run("sload surface.4ds").find("data loaded from file `surface.4ds'"), std::string::npos);
    EXPECT_EQ(spin4d.loaded_from_file, 1);
    EXPECT_EQ(spin4d.records, 90);
    // The sixteen floats of a record leave no room for a colour, so a loaded record takes this
    // one. The text loader gives the same value.
    EXPECT_EQ(spin4d.spun[0].colour, 0xFFAA8844u);
    // Corner 2 of record 0 is bead 1 one step further round: 360 / 30 is 12 degrees, so its z is 6
    // cos 12, about 5.869. The cast is needed because the value went through a four-byte float in
    // the file and lost its double precision there.
    EXPECT_DOUBLE_EQ(spin4d.spun[0].corner[2][2], static_cast<float>(6 * std::cos(12 * M_PI / 180)));
    // An upper-case extension counts as one, so the name is kept as typed; a bare name, as in
    // `ssave good` in the next test, gains `.4ds`.
    run("ssave again.4DS");
    EXPECT_EQ(bytes("again.4DS"), first);
}

// Each damaged file differs from a good one in a single respect, so only the intended check can
// reject it. The cases run one after another on the same spun surface, and a rejected load must
// leave both its record count and its origin flag alone.
TEST_F(FourDFiles, bad_binary_files_leave_the_surface_as_it_was) {
    three_bead_knot();
    run("spin");
    run("ssave good");
    std::string good = bytes("good.4ds");
    write("magic.4ds", "XXXX" + good.substr(4));
    write("short.4ds", good.substr(0, good.size() - 1));
    std::string huge = good;
    // The count becomes 0x7fffffff, or 2147483647 records. At 64 bytes each that is about 137 GB,
    // a product that does not fit in 32 bits, so the comparison with the file size has to be made
    // in wider arithmetic and before any array is sized from the count.
    huge.replace(4, 4, std::string("\x7f\xff\xff\xff", 4));
    write("huge.4ds", huge);
    const struct {
        const char* line;
        const char* says;
    } cases[] = {{"sload magic.4ds", "bad magic number"},
                 {"sload short.4ds", "does not match the size"},
                 {"sload huge.4ds", "does not match the size"},
                 {"sload", "needs a file name"}};
    for (const auto& c : cases) {
        EXPECT_NE(run(c.line).find(c.says), std::string::npos) << c.line;
        EXPECT_EQ(spin4d.records, 90) << c.line;
        EXPECT_EQ(spin4d.loaded_from_file, 0) << c.line;
    }
}

TEST_F(FourDFiles, markers_take_their_visible_byte_from_z) {
    three_bead_knot();
    run("spin");
    for (int c : {0, 1}) {
        // A first corner with both x and y equal to 12345 makes the record a marker, whose z is
        // read back as the visible byte: here 0 for record 0 and 2 for record 1. Record 2 is left
        // as an ordinary record and loads with visible 1.
        spin4d.spun[c].corner[0][0] = spin4d.spun[c].corner[0][1] = 12345;
        spin4d.spun[c].corner[0][2] = c == 0 ? 0 : 2;
    }
    run("ssave m");
    run("sload m.4ds");
    EXPECT_EQ(spin4d.spun[0].visible, 0);
    EXPECT_EQ(spin4d.spun[1].visible, 2);
    EXPECT_EQ(spin4d.spun[2].visible, 1);
}

TEST_F(FourDFiles, text_surfaces_need_sixteen_numbers_a_line) {
    three_bead_knot();
    run("spin");
    std::string sixteen = "1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16\n";
    write("two.txt", sixteen + sixteen);
    // The first line is valid and the second is one number short, so the error comes up after a
    // record has already been read. The check for 90 records below shows that such a partial read
    // does not replace the surface.
    write("fifteen.txt", sixteen + "1 2 3 4 5 6 7 8 9 10 11 12 13 14 15\n");
    write("three.txt", "1 2 3\n");
    EXPECT_NE(run("sload fifteen.txt").find("inappropriate number of coordinates (15)"), std::string::npos);
    EXPECT_NE(run("sload three.txt").find("expecting at least 12 coordinates, found 3"), std::string::npos);
    EXPECT_EQ(spin4d.records, 90);
    run("sload two.txt");
    ASSERT_EQ(spin4d.records, 2);
    // The numbers fill the record corner by corner, four at a time, so the sixteenth is the last
    // coordinate of corner 3.
    EXPECT_EQ(spin4d.spun[1].corner[3][3], 16);
    EXPECT_EQ(spin4d.spun[1].colour, 0xFFAA8844u);
}

// The load shrinks the surface to one record, while the next spin needs 3 beads times 40 steps, or
// 120. Reusing the loaded array without resizing it would write past its end. The size is checked
// with "at least" because spare entries are allowed; the record count is exact.
TEST_F(FourDFiles, a_respin_after_a_load_spins_the_knot_into_an_array_that_fits) {
    three_bead_knot();
    run("spin");
    write("one.txt", "1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16\n");
    run("sload one.txt");
    ASSERT_EQ(spin4d.records, 1);
    spin4d.respin_needed = 1;   // as a wire-frame export leaves it
    params.p4dss = 40;
    run("spin");
    EXPECT_EQ(spin4d.loaded_from_file, 0);
    EXPECT_EQ(spin4d.records, 120);
    EXPECT_GE(spin4d.spun.size(), 120u);
}

TEST_F(FourDFiles, polytope_files_are_read_w_first_and_bad_indices_reported) {
    // The test's own folder goes on the search path so that load_cell_file finds the small files
    // written here under the polytopes' names.
    add_search_path(folder_.string(), 'r');
    // The layout is a vertex count, the vertices, an edge count, then pairs of vertex indices.
    // Index 999 is far beyond the three vertices.
    write("5cell.ascii", "3\n4 1 2 3\n0 0 0 0\n1 1 1 1\n2\n0 1\n0 999\n");
    polytope_cache = PolytopeCache{};
    const std::string out = shown([] { load_cell_file(0); });
    EXPECT_NE(out.find("bad value of 999 found for b!"), std::string::npos);
    ASSERT_TRUE(polytope_cache.loaded);
    // The file's first number on a vertex line is w, so `4 1 2 3` is stored as (1, 2, 3, 4).
    EXPECT_EQ(polytope_cache.vertices[0], (std::array<double, 4>{1, 2, 3, 4}));
    // The out-of-range end was replaced by 0 and the edge kept, so the load still succeeds and
    // every stored index can be used to look up a vertex.
    EXPECT_EQ(polytope_cache.edges[1], (std::array<int, 2>{0, 0}));
    // Implausible counts and missing lines draw nothing; a file that cannot
    // be opened empties the cache.
    for (const char* text : {"0\n", "3\n1 1 1 1\n", "2\n1 1 1 1\n0 0 0 0\n200000\n0 1\n"}) {
        write("8cell.ascii", text);
        // Index -1 matches no polytope, so the result for the previous text cannot stand in for
        // this one.
        polytope_cache.index = -1;
        shown([] { load_cell_file(1); });
        EXPECT_FALSE(polytope_cache.loaded) << text;
    }
    // A successful load comes first so that the cache holds something; only then does an empty
    // cache afterwards show that the failed open cleared it.
    load_cell_file(0);
    ASSERT_TRUE(polytope_cache.loaded);
    shown([] { load_cell_file(3); });   // no 24cell.ascii here
    EXPECT_FALSE(polytope_cache.loaded);
    EXPECT_TRUE(polytope_cache.vertices.empty());
}

TEST_F(FourDFiles, the_shipped_polytopes_are_regular) {
    // The rows follow load_cell_file's index order. Each obeys vertices times degree = 2 times
    // edges, for example 120 * 12 / 2 = 720 for the 600-cell.
    const struct {
        int cells, vertices, edges, degree;
    } cases[] = {{5, 5, 10, 4}, {8, 16, 32, 4}, {16, 8, 24, 6}, {24, 24, 96, 8}, {120, 600, 1200, 4}, {600, 120, 720, 12}};
    add_search_path(std::string(YW_SOURCE_HOME) + "/special", 'r');
    for (int index = 0; index < 6; index++) {
        const auto& c = cases[index];
        SCOPED_TRACE(std::to_string(c.cells) + "-cell");
        polytope_cache = PolytopeCache{};
        shown([&] { load_cell_file(index); });
        const PolytopeCache& p = polytope_cache;
        ASSERT_TRUE(p.loaded);
        EXPECT_EQ(int(p.vertices.size()), c.vertices);
        EXPECT_EQ(int(p.edges.size()), c.edges);
        std::map<int, int> degree;
        std::set<long> lengths, radii;
        for (const auto& e : p.edges) {
            degree[e[0]]++;
            degree[e[1]]++;
            double d = 0;
            for (int k = 0; k < 4; k++) d += std::pow(p.vertices[e[0]][k] - p.vertices[e[1]][k], 2);
            // Lengths are rounded to multiples of 0.0001 before they enter the set, so a set of
            // one element means that all edges agree to about that precision, whatever the last
            // digits in the file. The radii are treated the same way, and 100000 there stands for
            // a radius of 10.
            lengths.insert(std::lround(std::sqrt(d) * 1e4));
        }
        for (const auto& v : p.vertices)
            radii.insert(std::lround(std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2] + v[3] * v[3]) * 1e4));
        EXPECT_EQ(lengths.size(), 1u);
        EXPECT_EQ(radii, (std::set<long>{100000}));
        // Only vertices touched by an edge enter the map, so a full-sized map rules out isolated
        // ones. An index replaced by 0 on loading would also show, as a surplus in the degree of
        // vertex 0.
        EXPECT_EQ(int(degree.size()), c.vertices);
        for (const auto& [v, d] : degree) EXPECT_EQ(d, c.degree) << v;
    }
}


TEST_F(FourDFiles, spsdl_names_its_file_and_refuses_no_spin_steps) {
    three_bead_knot();
    run("splane 0 1");
    run("spin");
    const struct {
        const char* line;
        // Without a name the file is called after the knot. The suffix is added even to a name
        // that already ends in it, hence `knot.sdl.sdl`. The last case also passes the patch name
        // P and the shader name S, which are looked for in the text below.
        const char* file;
    } cases[] = {{"spsdl", "spun-knot.sdl"}, {"spsdl knot", "knot.sdl"}, {"spsdl knot.sdl P S", "knot.sdl.sdl"}};
    for (const auto& c : cases) {
        EXPECT_NE(run(c.line).find(std::string("Data written to file `") + c.file + "'.\n"), std::string::npos)
            << c.line;
        EXPECT_TRUE(fs::exists(c.file)) << c.line;
    }
    const std::string sdl = bytes("knot.sdl.sdl");
    EXPECT_NE(sdl.find("patch P ("), std::string::npos);
    EXPECT_NE(sdl.find("shader = ( S )"), std::string::npos);
    params.p4dss = 0;
    EXPECT_NE(run("spsdl zero").find("4dss must be positive"), std::string::npos);
    // The refusal comes before the file is opened, so not even an empty one is left behind.
    EXPECT_FALSE(fs::exists("zero.sdl"));
}

TEST_F(FourDFiles, asmsetup_cuts_long_texts_and_reports_the_settings) {
    // The word has 30 letters and 24 are kept: two full runs of ten and then `abcd`.
    std::string out = run("asmsetup shader abcdefghijabcdefghijabcdefghij");
    EXPECT_NE(out.find("String too long, truncating."), std::string::npos);
    EXPECT_EQ(spin4d_export.shader, "abcdefghijabcdefghijabcd");
    // `rend` is accepted as an abbreviation of renderer. The report lists all the settings,
    // including the shader cut short by the previous command.
    out = run("asmsetup run rend");
    EXPECT_NE(out.find("ALIAS Spun Movie Setup: renderer  starting at frame 0.000, increment 1.000\n"
                       "Shader: abcdefghijabcdefghijabcd   Patch: SpunKnot   SDL file: spun\n"),
              std::string::npos);
    EXPECT_NE(run("asmsetup run bogus").find("Unknown option."), std::string::npos);
    EXPECT_NE(run("asmsetup patch \"\"").find("Must specify a string."), std::string::npos);
    run("asmsetup frame 5");
    EXPECT_EQ(params.frame, 5);
}

TEST_F(FourDFiles, the_wire_frame_drawing_is_sorted_by_depth_and_renders) {
    home_state.home_folder = YW_SOURCE_HOME;
    files.scratch_folder = folder_.string();
    three_bead_knot();
    run("splane 0 1");
    run("spin 20 30 40");
    params.p4dsm = 102;
    params.p4dscm = 2;
    drawing_test::install_recorder();
    const std::string out = shown([] { draw_4d_scene(); });
    EXPECT_NE(out.find("Data written to file `spun-knot.ps'."), std::string::npos);
    EXPECT_EQ(spin4d.draw_mode, 1);
    // The export leaves the records unfit for further use as a spun surface, and this flag makes
    // the next spin rebuild them.
    EXPECT_EQ(spin4d.respin_needed, 1);
    const std::string ps = bytes("spun-knot.ps");
    // The trailer is 22 bytes long, so finding its last occurrence at size - 22 proves that
    // nothing follows it.
    EXPECT_EQ(ps.rfind("\n\ngrestore\n\nshowpage\n\n"), ps.size() - 22);
    // Two edges per visible record.
    int lines = 0;
    // Each hit is one stroked edge. The at++ moves past the current hit; without it find would
    // return the same position forever.
    for (size_t at = 0; (at = ps.find("   P\n", at)) != std::string::npos; at++) lines++;
    int visible = 0;
    for (int i = 0; i < spin4d.records; i++) visible += spin4d.spun[i].visible != 0;
    EXPECT_EQ(lines, 2 * visible);
    // Only the capture's own file was made in the scratch folder, and it is gone.
    int left = 0;
    // This count has to come before Ghostscript runs, because page.pgm and gs.log are written to
    // the same folder and would be counted as leftovers.
    for (const auto& e : fs::directory_iterator(folder_)) left += e.path().filename().string().rfind("spun", 0) != 0;
    EXPECT_EQ(left, 0);
    const int status = std::system("gs -q -dSAFER -dBATCH -dNOPAUSE -sDEVICE=pgmraw -r20 -sOutputFile=page.pgm "
                                   "spun-knot.ps > gs.log 2>&1");
    EXPECT_EQ(status, 0) << bytes("gs.log");
    const std::string page = bytes("page.pgm");
    ASSERT_GT(page.size(), 100u);
    // A raw PGM page has one byte per pixel, with 0 for black. The search begins a quarter of the
    // way in, well beyond the short text header.
    EXPECT_NE(page.substr(page.size() / 4).find('\0'), std::string::npos);   // some black drawn
}

TEST_F(FourDFiles, spdxf_and_spface_only_work_while_debugging) {
    home_state.home_folder = YW_SOURCE_HOME;
    EXPECT_NE(run("spface").find("command no longer supported"), std::string::npos);
    EXPECT_FALSE(fs::exists("spface.dxf"));
    params.Debug = 1;
    EXPECT_NE(run("spface").find("nothing to output"), std::string::npos);
    three_bead_knot();
    run("splane 0 1");
    run("spin");
    // The flag goes off again once there is a surface to write, so the absent file can only be due
    // to the flag and not to an empty model.
    params.Debug = 0;
    run("spdxf");
    EXPECT_FALSE(fs::exists("spun-knot.dxf"));
    params.Debug = 1;
    EXPECT_NE(run("spdxf mesh").find("Data written to file `mesh.dxf'."), std::string::npos);
    // The mask keeps the nine read, write and execute bits, which must be exactly read and write
    // for the owner and read for everyone else.
    EXPECT_EQ(fs::status("mesh.dxf").permissions() & fs::perms::all, fs::perms(0644));
    const std::string mesh = bytes("mesh.dxf");
    // rfind with start position 0 can match only at the very beginning, so this tests that the
    // mesh file starts with the header file's text.
    EXPECT_EQ(mesh.rfind(bytes(std::string(YW_SOURCE_HOME) + "/SphereHeader.dxf"), 0), 0u);
    run("spface faces");
    const std::string faces = bytes("faces.dxf");
    int count = 0;
    for (size_t at = 0; (at = faces.find("3DFACE", at)) != std::string::npos; at++) count++;
    EXPECT_EQ(count, spin4d.records);
    // The closing text is 13 bytes long, so this pins it to the end of the file.
    EXPECT_EQ(faces.rfind("ENDSEC\n0\nEOF\n"), faces.size() - 13);
    params.p4dss = 0;
    EXPECT_NE(run("spdxf zero").find("4dss must be positive"), std::string::npos);
    // FourD::TearDown resets spin4d and draw_state but not params, so the test switches the flag
    // off itself.
    params.Debug = 0;
}

TEST_F(FourDFiles, asmovie_renders_each_frame_with_the_projects_renderer_and_cleans_up) {
    EXPECT_NE(run("asmovie 0 1 0 0").find("Number of frames must be positive."), std::string::npos);
    three_bead_knot();
    run("splane 0 1");
    run("suspend");
    EXPECT_NE(run("asmovie 10 1 0 0").find("This command only works for spun knots."), std::string::npos);
    run("spin");
    fs::create_directory("sdl");
    // The scene template holds a patch block between two other lines. Its file name and patch name
    // are the ones that asmsetup reports as its settings, so asmovie can find the block and put
    // the frame's surface in its place.
    write("sdl/spun", "before\npatch SpunKnot (\n  old\n);\nafter\n");
    const std::string out = run("asmovie 2 10 0 0");
    EXPECT_NE(out.find("Frame 1.000: 4D rotation (10.000, 0.000, 0.000)."), std::string::npos) << out;
    EXPECT_NE(out.find("Executing: "), std::string::npos);
    for (const char* frame : {"frame.0000.pgm", "frame.0001.pgm"}) {
        const std::string image = bytes(frame);
        // The header `P5`, `256 256`, `255` with its line ends takes 15 bytes, and the pixels
        // follow at one byte each. The search for a byte other than white therefore starts at 15.
        ASSERT_EQ(image.size(), 15u + 256 * 256) << frame;
        EXPECT_NE(image.find_first_not_of('\xff', 15), std::string::npos) << frame;   // the net is drawn
    }
    // Frame 1 is turned 10 degrees further than frame 0, so equal images would mean that the
    // rotation did not reach the renderer.
    EXPECT_NE(bytes("frame.0000.pgm"), bytes("frame.0001.pgm"));
    for (const char* gone : {"spun.temp.beg", "spun.temp.end", "sdl/spun.temp"}) EXPECT_FALSE(fs::exists(gone)) << gone;
    EXPECT_EQ(params.frame, 2);
}

TEST_F(FourDFiles, a_loaded_surface_is_drawn_without_any_beads) {
    write("two.txt", "1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16\n1 1 1 1 2 2 2 2 3 3 3 3 4 4 4 4\n");
    run("sload two.txt");
    // With an empty arena, draw_knot has to reach the 4-D drawing on the strength of the loaded
    // records alone.
    ASSERT_EQ(arena.bead_count, 0);
    params.p4dsm = 1;
    params.p4dscm = 2;
    drawing_test::install_recorder();
    draw_knot();
    EXPECT_EQ(drawing_test::recorder.vertex_calls, 6);   // two line strips through corners 0, 1, 2
}

}  // namespace
}  // namespace fourd_test
