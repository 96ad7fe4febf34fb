// The older PostScript writer and the bead-and-cylinder page: the numeric
// line sort against the system's `sort -n`, the page's own layout, the
// scratch files on every way out, every kind of page through Ghostscript
// (with stand-ins for the broken-surface modifier, the spin plane and the
// spun knot), the knot on the page of the unit square, the cylinder
// pieces, the subdivision limit, and the passes that disagree.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/files.h"
#include "core/parameters.h"
#include "core/util/random.h"
#include "export/postscript.h"
#include "export/ps_beads.h"
#include "export/ps_old.h"
#include "export/ps_options.h"
#include "export/ps_surface.h"
#include "render/draw.h"
#include "render/geometry_sink.h"
#include "tests/export/export_fixture.h"
#include "tests/export/ps_fixture.h"

namespace {

using namespace ps_test;

// Drives the older PostScript writer and the bead-and-cylinder writer through console commands,
// then checks the console report, the text of the page and, where Ghostscript is present, how the
// page renders. A test first fills the global arena with beads, then sets parameters and hooks,
// and last runs psout, because the writers read that shared state when the command runs. The
// fixture gives the writers a scratch folder of their own, so that a count of its entries shows
// whether a run left files behind. Hooks, flags and the cluster table are globals too, so TearDown
// puts them back before the base class cleans up.
class PsOldTest : public PostScriptTest {
protected:
    void SetUp() override {
        PostScriptTest::SetUp();
        saved_scratch_ = files.scratch_folder;
        files.scratch_folder = path("scratch");
        // mkdir fails on a folder that already exists, so passing here also means that the scratch
        // count starts from zero.
        ASSERT_EQ(mkdir(files.scratch_folder.c_str(), 0700), 0);
        param_set_defaults();
        params.verbose = 0;
    }
    void TearDown() override {
        files.scratch_folder = saved_scratch_;
        // A default-constructed PsOldHooks replaces whatever spin_plane and spun_knot_pass a test
        // installed; otherwise the next test would call them too.
        ps_old_hooks = PsOldHooks();
        ps_bead_hooks.bead_pair = saved_pair_;
        sink_state.quad_modifier = nullptr;
        draw_state.show_flags = kShowSmoothTubes;
        // Tests allocate this table with new[], so it is released with delete[], which accepts
        // null when a test made none. Clearing the pointer keeps a later test from reading or
        // freeing the old block.
        delete[] arena.cluster_of;
        arena.cluster_of = nullptr;
        PostScriptTest::TearDown();
    }
    // Counts the direct entries of the scratch folder; the iterator leaves out "." and "..". It
    // throws if the folder does not exist, so it can't be used once files.scratch_folder points at
    // a missing one.
    int scratch_files() const {
        return static_cast<int>(std::distance(std::filesystem::directory_iterator(files.scratch_folder),
                                              std::filesystem::directory_iterator()));
    }
    std::string saved_scratch_;
    // Taken when the fixture object is built, which is before SetUp and the test body, so it holds
    // the hook as it was before a test replaced it.
    bool (*saved_pair_)(int, int) = ps_bead_hooks.bead_pair;
};

// ---------------------------------------------------------------------------
// The sort.

TEST_F(PsOldTest, the_line_sort_orders_as_the_system_numeric_sort_does) {
    // The awkward keys are the point here. `sort -n` reads only a leading decimal number, so "1e5"
    // counts as 1, while "nan", "inf", "abc" and the empty line count as 0. Equal numbers such as
    // 12.5 and 12.50 are ordered by the bytes of the whole line.
    std::vector<std::string> lines = {
        "400.000000 0 1 1 -1", "-0.000000 x", "0 y", "-400.000000 -1 1 -1", "  12.5 leading blanks",
        "12.50 trailing zero", "12.5 leading blanks", "-40400.000000 2 1 3 4 1 1 1 1 -3", "nan 1", "-nan 2",
        "inf 3", "abc", "", "007.25 zeros", "7.250000 same", "-.5 no digits", "-0.5 half", "1e5 exponent",
        "100000 plain", "99999.999999 just below", "-3 a", "-3 b", "-3", "0.000001 tiny", "-0.000001 tiny",
    };
    // A fixed seed keeps the generated records the same from run to run, so a failure can be
    // repeated.
    sRand(7);
    // Records as the writer makes them: few keys, so that ties are common.
    for (int k = 0; k < 400; ++k) {
        char line[160];
        // The keys are multiples of 400, some with a half added: a draw of -3 gives 400 * -3 + 400
        // = -800, or -799.5.
        const double key = 400.0 * random_int(-3, 4) + 400 + (random_int(0, 2) ? 0.5 : 0);
        snprintf(line, sizeof line, "%f %f %f 1 1 %d", key, random_normal() * 100, random_normal(),
                 random_int(-4, 3));
        lines.push_back(line);
    }
    // The stream is a temporary, so it is flushed and closed at the end of this statement. The
    // system sort below would otherwise read a file that is still partly in memory.
    std::ofstream(path("records")) << [&] {
        std::string all;
        for (const std::string& l : lines) all += l + "\n";
        return all;
    }();
    // LC_ALL=C makes ties fall back to plain byte order; another locale could order them
    // differently and break the comparison.
    const std::string expected =
        export_test::command_output("LC_ALL=C sort -n '" + path("records") + "'", false);
    ps_numeric_line_sort(lines);
    std::string got;
    for (const std::string& l : lines) got += l + "\n";
    EXPECT_EQ(got, expected);
}

// Keeps the writer's record file: a second name for it, made while the
// records are written, outlives the writer's removal.
std::string kept_records;
// Installed as the quad modifier, so it runs while the record file is open. The first call makes a
// hard link to the file behind the stream and later calls return early. Both names share one file,
// so records written after the link show up under the kept name too. A hard link needs both names
// on the same file system, and the /proc path needs Linux.
void keep_record_file(QuadBuffer&) {
    FILE* records = ps_export.text_records;
    if (!records || std::filesystem::exists(kept_records)) return;
    const std::string fd = "/proc/self/fd/" + std::to_string(fileno(records));
    ASSERT_EQ(link(std::filesystem::read_symlink(fd).c_str(), kept_records.c_str()), 0);
}

TEST_F(PsOldTest, the_writers_own_records_sort_as_the_system_sort_has_them) {
    set_arena({{export_test::trefoil(40), true}, {export_test::circle(16, 2, -3), true}});
    // Sized by bead_count, so it has to follow set_arena. The trailing parentheses zero the table,
    // leaving only beads 3 and 20 marked.
    arena.cluster_of = new signed char[arena.bead_count]();
    arena.cluster_of[3] = arena.cluster_of[20] = 1;
    // Supplies a plane at the origin with unit axes along x and y; returning true reports that
    // there is one, which the " -2" records need.
    ps_old_hooks.spin_plane = [](double c[3], double e1[3], double e2[3]) {
        for (int k = 0; k < 3; ++k) c[k] = 0, e1[k] = k == 0, e2[k] = k == 1;
        return true;
    };
    sink_state.quad_modifier = keep_record_file;
    // Lies beside the scratch folder and not in it, so the kept copy does not upset the scratch
    // count at the end. It must be set before the run, since the modifier reads it.
    kept_records = path("kept");
    params.ncurve = 1;
    run("mode sE\npsmode = 1\npsxing = 1\npsclusters = 1\npsout page broken");
    const std::string records = file("kept");
    // Markers, spin planes, crossings, cluster marks and quads.
    for (const char* kind : {" -1\n", " -2\n", " -3\n", " -4\n", " 1\n"})
        EXPECT_NE(records.find(kind), std::string::npos) << kind;
    ASSERT_TRUE(ps_sort_record_file(path("kept"), path("sorted"), true));
    EXPECT_EQ(file("sorted"), export_test::command_output("LC_ALL=C sort -n '" + path("kept") + "'", false));
    EXPECT_EQ(scratch_files(), 0);
}

// Adds a line without a numeric record at each quad, so the file is written without trouble and
// the failure only shows when it is read back.
void spoil_record_file(QuadBuffer&) {
    if (ps_export.text_records) fputs("no record\n", ps_export.text_records);
}

TEST_F(PsOldTest, records_that_cannot_be_read_back_leave_no_page) {
    set_arena({{export_test::trefoil(30), true}});
    // An earlier page under the same name shows that a failed run leaves the existing file
    // untouched.
    write("page.eps", "old page\n");
    sink_state.quad_modifier = spoil_record_file;
    const std::string out = run("psmode = 1\npsout page broken");
    EXPECT_NE(out.find(" *** the scratch file of the PostScript records could not be read back, no PostScript "
                       "written"),
              std::string::npos)
        << out;
    // The failure report itself contains "PostScript written", so the search includes " to", which
    // only the success message has.
    EXPECT_EQ(out.find("PostScript written to"), std::string::npos);
    EXPECT_EQ(file("page.eps"), "old page\n");
    EXPECT_EQ(scratch_files(), 0);
}

// ---------------------------------------------------------------------------
// The older writer's page.

TEST_F(PsOldTest, the_page_is_the_fixed_square_without_the_newer_sections) {
    set_arena({{export_test::trefoil(40), true}});
    // The clip, tube holder and name options are switched on first, so that their absence from the
    // page is due to the older writer and not to their being unset.
    run("psop clip circle 0.8\npsop tholders on\npsop name\npsold = 1");
    const std::string out = run("psout old");
    EXPECT_NE(out.find("reverting to old method for PostScript output\nFinding scale factors -- Done.  Writing raw "
                       "data -- Done.  Sorting -- Done.\nWriting PostScript "),
              std::string::npos)
        << out;
    EXPECT_NE(out.find("PostScript written to file `old.eps'."), std::string::npos) << out;
    const std::string page = file("old.eps");
    for (const char* absent : {"High resolution bounding box", "% new method", "clip begin", "tholder", "findfont"})
        EXPECT_EQ(page.find(absent), std::string::npos) << absent;
    // The square of 540 points round (306, 396).
    EXPECT_NE(page.find("%%BoundingBox: 36 126 576 666\n"), std::string::npos);
    EXPECT_NE(page.find("% End data\n\n\n\nshowpage\n\n\n\ngrestore\n\n"), std::string::npos);
    // The default mode's pieces carry the four points of the stroke.
    const std::vector<std::string> lines = lines_of(page);
    int pieces = 0, markers = 0;
    for (const std::string& l : lines) {
        if (l.find(" P0") != std::string::npos) {
            double v[8];
            // sscanf returns the number of values converted, so 8 means four x-y pairs were read.
            // It does not report whether the trailing P0 matched; the find above has already
            // settled that.
            ASSERT_EQ(sscanf(l.c_str(), "%lf %lf %lf %lf %lf %lf %lf %lf P0", v, v + 1, v + 2, v + 3, v + 4, v + 5,
                             v + 6, v + 7),
                      8)
                << l;
            ++pieces;
        }
        if (starts(l, "% z=")) ++markers;
    }
    // One piece for each of the 40 beads of the closed trefoil.
    EXPECT_EQ(pieces, 40);
    EXPECT_EQ(markers, 21);
    EXPECT_EQ(scratch_files(), 0);
}

TEST_F(PsOldTest, the_scratch_files_go_on_every_way_out) {
    struct Case {
        const char* lines;
        const char* said;   // a report of the way out
    };
    // Two runs that finish, in modes 40 and 1, one whose output file cannot be opened, and one
    // stopped because the page has no extent.
    const Case cases[] = {
        {"psout sq", "PostScript written to file `sq.eps'."},
        {"psmode = 1\npsout sq", "PostScript written to file `sq.eps'."},
        {"psout no/such/folder/sq", "can't"},
        {"psop phantom 0 0 0 1\npsout sq", "x or y range is zero."},
    };
    for (const Case& c : cases) {
        set_arena({{square_points(1), true}});
        // Undoes what an earlier case may have set: the phantom box, and the psmode = 1 of the
        // second case. It has to run before the case's own lines, which may override it.
        run("psop phantom none\npsold = 1\npsmode = 40");
        const std::string out = run(c.lines);
        EXPECT_NE(out.find(c.said), std::string::npos) << c.lines << "\n" << out;
        EXPECT_EQ(scratch_files(), 0) << c.lines;
    }
}

TEST_F(PsOldTest, a_scratch_folder_that_cannot_be_written_stops_before_any_page) {
    set_arena({{square_points(1), true}});
    // Replaces the folder made by SetUp with one that was never created; TearDown restores the
    // original setting in any case.
    files.scratch_folder = path("missing");
    const std::string out = run("psold = 1\npsout sq");
    EXPECT_NE(out.find("Directory may not be writable."), std::string::npos) << out;
    EXPECT_FALSE(std::filesystem::exists(path("sq.eps")));
}

// Stand-ins for the modules that fill the older writer's slots.
void shift_quad(QuadBuffer& q) {
    for (auto& corner : q.corner) corner[2] += 0.01;
}
bool spin_plane(double c[3], double e1[3], double e2[3]) {
    for (int k = 0; k < 3; ++k) c[k] = 0, e1[k] = k == 0 ? 0.1 : 0, e2[k] = k == 1 ? 0.1 : 0;
    return true;
}
// Fills the shared global quad and records it once per bead. Corners 0 and 1 are a bead and its
// successor, and corners 2 and 3 are the same points scaled by 1.2 from the origin, which gives a
// flat band. bead_next leads from the last bead of a ring to its first, so the band closes. The
// component is 0 for both knots, so the page's patches are Patch0.
void spun_knot() {
    // One quad per bead pair of a ring, as the 4-D pass would draw it.
    for (int b = 0; b < arena.bead_count; ++b) {
        const double* p = arena.bead_pos[b];
        const double* q = arena.bead_pos[arena.bead_next[b]];
        for (int k = 0; k < 3; ++k) {
            quad.corner[0][k] = p[k], quad.corner[1][k] = q[k];
            quad.corner[2][k] = p[k] * 1.2, quad.corner[3][k] = q[k] * 1.2;
            for (auto& n : quad.normal) n[k] = k == 2;
        }
        quad.component = 0;
        ps_record_quad();
    }
}

TEST_F(PsOldTest, ghostscript_renders_every_kind_of_older_page) {
    if (!have_ghostscript()) GTEST_SKIP() << "no Ghostscript";
    std::string pgm = "P5\n8 6\n255\n";
    // 8 by 6 pixels need exactly 48 bytes after the header. The last value is 47 * 5 = 235, so
    // none overflows a byte.
    for (int k = 0; k < 48; ++k) pgm += static_cast<char>(k * 5);
    write("tex.pgm", pgm);
    ps_old_hooks.spin_plane = spin_plane;
    ps_old_hooks.spun_knot_pass = spun_knot;
    sink_state.quad_modifier = shift_quad;
    struct Case {
        const char* lines;
        const char* command;
        const char* shows;   // a line of the page that proves its kind
    };
    const Case cases[] = {
        {"psold = 1", "psout page", " P0\n"},
        {"psold = 1\npsmode = 42", "psout page", "/P0 {P} def"},
        {"psold = 1\npsmode = 1", "psout page", " Patch0\n"},
        {"psold = 1\npsmode = 11", "psout page x \"(a) \\ text\"", "/PrintText\n{0 0 moveto (\\(a\\) \\\\ text) show"},
        {"psold = 1\npsmode = 30\npsop texture tex.pgm", "psout page", "    quad\n"},
        {"psmode = 1", "psout page broken", "% broff = "},
        {"psold = 1\npsxing = 1", "psout page", " crossing  % crossing 2\n"},
        {"psclusters = 1", "psout page", " ClusterMark\n"},
        {"psold = 1\npssort = 0", "psout page", "% z=-10\n% z=-9\n"},
        {"mode sE\npsmode = 1", "psout page", "/SpinPlane3y "},
        {"mode h\npsmode = 1", "psout page", " Patch0\n"},
        {"psold = 1\npszinfo = 1\nbadEPSF = 1\npsclusters = 1", "psout page", "\n\n% showpage\n"},
    };
    for (const Case& c : cases) {
        // Parameters such as psold and pssort stay set between commands, so each case starts again
        // from the defaults; without this a case would inherit the settings of those before it.
        param_set_defaults();
        params.verbose = 0;
        params.ncurve = 1;
        shown([] { ps_options_reset(); });
        draw_state.show_flags = kShowSmoothTubes;
        set_arena({{export_test::trefoil(40), true}, {export_test::circle(16, 2, -3), true}});
        // Frees the previous round's table before a new one is made for the current arena; on the
        // first round the pointer is null and this does nothing.
        delete[] arena.cluster_of;
        arena.cluster_of = new signed char[arena.bead_count]();
        arena.cluster_of[3] = arena.cluster_of[20] = 1;
        run(c.lines);
        const std::string out = run(c.command);
        EXPECT_NE(out.find("PostScript written to file `page.eps'."), std::string::npos) << c.lines << "\n" << out;
        const std::string text = file("page.eps");
        EXPECT_NE(text.find(c.shows), std::string::npos) << c.lines;
        EXPECT_EQ(doubled_percent_line(text), "") << c.lines;
        const ProgramRun r = render(path("page.eps"), path("page.png"));
        EXPECT_EQ(r.status, 0) << c.lines << "\n" << r.said;
        // run_program merges the error stream into the output and -q silences the banner, so any
        // text here is a complaint from Ghostscript even when it exits with 0.
        EXPECT_EQ(r.said, "") << c.lines;
        EXPECT_EQ(scratch_files(), 0) << c.lines;
    }
}

TEST_F(PsOldTest, the_older_page_of_the_unit_square_shows_the_knot) {
    if (!have_ghostscript()) GTEST_SKIP() << "no Ghostscript";
    set_arena({{square_points(1), true}});
    run("psold = 1\npsout sq");
    ASSERT_EQ(render(path("sq.eps"), path("sq.png")).status, 0);
    const Picture p = read_picture(path("sq.png"));
    // The page box is 540 points wide and is rendered at 72 dpi, one pixel per point. An
    // unreadable picture has width 0 and stops the test here, before grey() could index past its
    // data.
    ASSERT_EQ(p.width, 540);
    ASSERT_EQ(p.height, 540);
    // The square with half of cyl-rad round it is 1.9 units across: its
    // top edge lies 142 points above the centre, and the centre is empty.
    EXPECT_LT(p.grey(270, 270 - 142), 100);
    EXPECT_GT(p.grey(270, 270), 200);
    EXPECT_GT(p.grey(270, 60), 200);
}

// ---------------------------------------------------------------------------
// Beads and cylinders.

int count_of(const std::string& text, const std::string& word) {
    int n = 0;
    for (size_t at = text.find(word); at != std::string::npos; at = text.find(word, at + 1)) ++n;
    return n;
}

// Each cylinder is halved until its pieces are below the limit, 0.2 here. The drawn length is
// about 1.856, which gives 0.232 after three halvings and 0.116 after four, hence 16 pieces each
// and 64 in all. One piece per cylinder is a cc0 and the other 15 are uc0.
TEST_F(PsOldTest, a_cylinder_of_length_two_becomes_sixteen_pieces) {
    // A square of side 2: four cylinders of length 2.
    set_arena({{square_points(2), true}});
    run("mode c");
    const std::string out = run("psout cyl");
    EXPECT_NE(out.find("Writing raw beads ... Done!\nWriting raw cylinders ... Done!\nSorting ... Number of "
                       "fragments = 64.\nPostScript written to `cyl.eps'."),
              std::string::npos)
        << out;
    const std::string page = file("cyl.eps");
    EXPECT_EQ(count_of(page, " cc0\n"), 4);
    EXPECT_EQ(count_of(page, " uc0\n"), 60);
    EXPECT_EQ(count_of(page, " bd0\n"), 0);
    // Only cylinders: no bead definitions, but those of the pieces.
    EXPECT_EQ(page.find("/bd0 {bd} def"), std::string::npos);
    EXPECT_NE(page.find("/cc0 {cc} def\n/uc0 {uc} def\n"), std::string::npos);
    EXPECT_NE(page.find("grestore showpage\n"), std::string::npos);
}

TEST_F(PsOldTest, the_subdivision_limit_comes_from_the_second_word_and_stays) {
    set_arena({{square_points(2), true}});
    run("mode c");
    struct Case {
        const char* command;
        double limit;         // pssdl afterwards
        int pieces;           // cylinder pieces; -1: refused, no page
    };
    // The order matters, since the limit carries over from one command to the next. A limit of
    // 0.05 takes six halvings (1.856 / 64 = 0.029), so 4 * 64 = 256 pieces. A refused value does
    // not keep the 0.05 before it but leaves 0.2, and the last case shows that this limit is then
    // in force.
    const Case cases[] = {
        {"psout c 1", 1, 8},     // 1.856 halved once is below 1
        {"psout c", 1, 8},       // kept
        {"psout c 0.05", 0.05, 256},
        {"psout c x", 0.2, -1},
        {"psout c -1", 0.2, -1},
        {"psout c 0", 0.2, -1},
        {"psout c", 0.2, 64},
    };
    for (const Case& c : cases) {
        // Without this the page of an earlier case would still be there, and a refused command
        // could not be seen to write nothing.
        std::filesystem::remove(path("c.eps"));
        const std::string out = run(c.command);
        EXPECT_DOUBLE_EQ(params.pssdl, c.limit) << c.command;
        if (c.pieces < 0) {
            EXPECT_NE(out.find(" *** bad value for subdivision limit"), std::string::npos) << out;
            EXPECT_FALSE(std::filesystem::exists(path("c.eps"))) << c.command;
            continue;
        }
        const std::string page = file("c.eps");
        // The shorter word "c0" at a line's end matches both cc0 and uc0 pieces. The definition
        // lines end in "def" and are not counted.
        EXPECT_EQ(count_of(page, "c0\n"), c.pieces) << c.command;
    }
}

// Joins consecutive bead numbers and the first with the last, without regard to components: with
// 40 and 16 beads it also joins 39 to 40 and 0 to 55. Only the order i < j is recognised.
bool joined_pairs(int i, int j) { return j == i + 1 || (i == 0 && j == arena.bead_count - 1); }
int pair_calls = 0;
// Answers like joined_pairs for the first 11 calls and false from the 12th on, so two passes over
// the same pairs get different counts. The counter rises on every call, so it must be reset before
// a run.
bool pairs_that_change(int i, int j) { return ++pair_calls < 12 && joined_pairs(i, j); }

TEST_F(PsOldTest, ghostscript_renders_the_bead_and_cylinder_pages) {
    if (!have_ghostscript()) GTEST_SKIP() << "no Ghostscript";
    ps_bead_hooks.bead_pair = joined_pairs;
    struct Case {
        const char* lines;
        const char* shows;
    };
    const Case cases[] = {
        {"mode b", "/bd1 {bd} def"},
        {"mode bc", " uc1\n"},
        {"mode bc\nHVA = 1", "/bd0 {bd} def\n/bd0 {bd} def"},
        {"mode bc\nccmode = 4", "/bd1 {\n"},
        {"mode bc\npszinfo = 1\nbadEPSF = 1", "grestore % showpage"},
        {"mode c\npssort = 0", "*** NOT sorting"},
    };
    for (const Case& c : cases) {
        param_set_defaults();
        params.verbose = 0;
        set_arena({{export_test::trefoil(40), true}, {export_test::circle(16, 2, -3), true}});
        // Set after set_arena, which fills in the components.
        arena.components[1].rgb[0] = 1;
        run(c.lines);
        const std::string out = run("psout beads");
        ASSERT_NE(out.find("PostScript written to `beads.eps'."), std::string::npos) << c.lines << "\n" << out;
        // The console output is appended because an expected text may be a report and not part of
        // the page.
        const std::string text = file("beads.eps") + out;
        EXPECT_NE(text.find(c.shows), std::string::npos) << c.lines;
        EXPECT_EQ(doubled_percent_line(text), "") << c.lines;
        // With HVA on, both components use index 0, so nothing on the page may refer to index 1.
        if (params.HVA) {
            EXPECT_EQ(count_of(text, " bd1"), 0);
            EXPECT_EQ(count_of(text, " uc1"), 0);
        }
        const ProgramRun r = render(path("beads.eps"), path("beads.png"));
        EXPECT_EQ(r.status, 0) << c.lines << "\n" << r.said;
        EXPECT_EQ(r.said, "") << c.lines;
    }
    // The bead-pair table of graph mode changes between the passes: no page.
    write("beads.eps", "old page\n");
    // The arena of the last case is still in place, so only the pair table differs from the runs
    // that succeeded with HVA on.
    ps_bead_hooks.bead_pair = pairs_that_change;
    pair_calls = 0;
    run("mode bc\nHVA = 1");
    const std::string out = run("psout beads");
    EXPECT_NE(out.find("psout_index and psout_nfragments differ!"), std::string::npos) << out;
    EXPECT_NE(out.find("no PostScript written"), std::string::npos) << out;
    EXPECT_EQ(out.find("PostScript written to"), std::string::npos);
    EXPECT_EQ(file("beads.eps"), "old page\n");
}

}  // namespace
