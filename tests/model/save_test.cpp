/*
 * Saves small links through the command line and checks the files, the messages and the list of
 * recent names that result. Round trips load a saved file into a fresh arena and compare beads;
 * other tests compare the text itself or look at what a refused save leaves on disk. Commands go
 * through run, which returns what they print, and files are made in the fixture's folder. Many
 * tests set verbose to 0 after fresh_arena, so that an empty output means success.
 */
#include "model/save.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <string>
#include <thread>

#include "arena_fixture.h"
#include "core/interpreter.h"
#include "core/registry.h"
#include "model/load.h"

namespace {

class SaveTest : public FileFixture {
protected:
    std::string saved(const std::string& name) const { return contents(path(name)); }
    // Executes one command line and returns what it printed, so a silent success compares equal to
    // an empty string.
    std::string run(const std::string& line) {
        return shown([&] { execute_line(line); });
    }
};

// Coordinates with few significant digits, so that the shortest text
// forms and floats carry them exactly.
const std::vector<TestComponent> kLink = {
    {{{0, 0, 0}, {1.5, 0, 0.25}, {1.5, 2, -0.5}, {0, 2, 0.125}}, true},
    {{{5, 5, 5}, {6, 5, 5.5}, {6, 6, 5.5}}, false},
};
// Whole-number coordinates with neighbours one unit apart, for the formats that store integers.
const std::vector<TestComponent> kLattice = {
    {{{1, 0, 0}, {2, 0, 0}, {2, 1, 0}, {1, 1, 0}}, true},
    {{{4, 4, 4}, {4, 4, 5}, {4, 5, 5}}, false},
};

TEST_F(SaveTest, formats_that_store_full_coordinates_load_back_the_same_knot) {
    struct Case {
        const char* format;           // the FORMAT word
        const char* extension;
        bool lattice;                 // lattice coordinates only
        double tolerance;             // 0: exact
        bool keeps_open;              // the open component comes back open
    };
    // txt and int come back with both components closed, as keeps_open = false records; short and
    // char round the coordinates, hence their tolerances.
    const Case cases[] = {
        {"LOCD", ".k", false, 0, true},    {"float", ".k", false, 0, true},
        {"LOCI", ".k", true, 0, true},     {"short", ".k", false, 1e-4, true},
        {"char", ".k", false, 0.05, true}, {"txt", ".txt", false, 0, false},
        {"oascii", ".txt", false, 0, true}, {"vect", ".vect", false, 0, true},
        {"int", ".txt", true, 0, false},
    };
    for (const Case& c : cases) {
        fresh_arena();
        params.verbose = 0;
        const auto& knot = c.lattice ? kLattice : kLink;
        set_arena(knot);
        const std::string file = path(std::string("r") + c.format + c.extension);
        EXPECT_EQ(run("save " + file + " " + c.format), "") << c.format;
        // The arena is cleared between save and load, so the beads compared below can only come
        // from the file.
        fresh_arena();
        params.verbose = 0;
        const std::string out = run("load " + file);
        EXPECT_EQ(out.find("***"), std::string::npos) << c.format << ": " << out;
        ASSERT_EQ(arena.component_count, 2) << c.format;
        // Runs on across components, since loaded beads are numbered component after component.
        int bead = 0;
        for (size_t k = 0; k < knot.size(); ++k) {
            const ComponentRecord& r = arena.components[k];
            EXPECT_EQ(r.last - r.first + 1, static_cast<int>(knot[k].points.size())) << c.format;
            // A closed component must come back closed in each format; an open one does so only
            // where the format cannot record the gap.
            EXPECT_EQ(r.closed != 0, knot[k].closed || !c.keeps_open) << c.format << " component " << k;
            for (const Point3& p : knot[k].points) {
                for (int axis = 0; axis < 3; ++axis) {
                    if (c.tolerance == 0)
                        EXPECT_EQ(arena.bead_pos[bead][axis], p[axis]) << c.format << " bead " << bead;
                    else
                        EXPECT_NEAR(arena.bead_pos[bead][axis], p[axis], c.tolerance) << c.format;
                }
                ++bead;
            }
        }
    }
}

TEST_F(SaveTest, exact_doubles_survive_the_double_form) {
    // Thirds, sevenths and pi need the full precision of a double, and 1e300 and -1e-300 lie
    // outside the range of a float, so a narrower form would show up here.
    set_arena({{{{0.1, 1.0 / 3.0, M_PI}, {-1e-300, 1e300, 2.0 / 7.0}, {1, 1, 1}}, true}});
    run("save " + path("d.k") + " double");
    const double expected[3] = {0.1, 1.0 / 3.0, M_PI};
    fresh_arena();
    params.verbose = 0;
    run("load " + path("d.k"));
    for (int k = 0; k < 3; ++k) EXPECT_EQ(arena.bead_pos[0][k], expected[k]);
    EXPECT_EQ(arena.bead_pos[1][1], 1e300);
}

// The text formats write each coordinate as printf's "%.15g" would, byte for
// byte: signed zeros, subnormals, the largest doubles, whole numbers at and
// past fifteen digits, values that round up to the next power of ten (where
// the notation changes), halves at the last digit, infinities and NaNs, and
// a spread of doubles drawn from random bit patterns.
TEST_F(SaveTest, text_coordinates_are_printfs_fifteen_digit_text) {
    std::vector<double> values = {
        0.0, -0.0, 1.0, -1.0, 0.1, 1.0 / 3.0, -2.0 / 3.0, 5e-324, -5e-324, 2.2250738585072014e-308,
        1.7976931348623157e308, -1.7976931348623157e308, 1e15, 1e15 - 1, 999999999999999.4,
        999999999999999.5, 9.999999999999995, 9.9999999999999947, 0.000099999999999999995, 0.0001,
        0.00001, 1e-5 * (1 - 1e-16), 123456789012345.5, 9007199254740993.0, 1e16, 1e21, 1e22,
        0.5, 2.5e-15, 1.0000000000000049, 1.0000000000000051, 1234567.8901234549, 1e100, 1e-100,
        INFINITY, -INFINITY, NAN, -NAN};
    // A shift-and-xor generator with a fixed start gives the same 3000 bit patterns on each run.
    // The state must not be 0, which would stay 0.
    uint64_t state = 88172645463325252ull;
    for (int i = 0; i < 3000; ++i) {
        state ^= state << 13;
        state ^= state >> 7;
        state ^= state << 17;
        double x;
        // Copies the bits unchanged into a double, so subnormals, infinities and NaNs can turn up
        // as well.
        memcpy(&x, &state, sizeof x);
        values.push_back(x);
    }
    while (values.size() % 3) values.push_back(0.25);
    TestComponent knot{{}, false};
    // Takes three values per point; the padding above makes the count a multiple of three, so i +
    // 2 stays in range.
    for (size_t i = 0; i < values.size(); i += 3) knot.points.push_back({values[i], values[i + 1], values[i + 2]});
    set_arena({knot});
    std::string lines;
    for (const Point3& p : knot.points) {
        char line[200];
        // A number in this form takes at most 22 characters, as in -1.79769313486232e+308, so
        // three of them fit easily in 200.
        snprintf(line, sizeof line, "%.15g %.15g %.15g\n", p[0], p[1], p[2]);
        lines += line;
    }
    EXPECT_EQ(run("save " + path("t.txt") + " txt"), "");
    EXPECT_EQ(saved("t.txt"), lines);
    EXPECT_EQ(run("save " + path("t.vect") + " vect"), "");
    const std::string vect = saved("t.vect");
    // After its header the vect file must contain the same coordinate lines, unbroken.
    EXPECT_NE(vect.find("\n" + lines), std::string::npos);
}

// Nothing already on disk is lost when a save is refused or its writer fails.
TEST_F(SaveTest, failed_saves_leave_the_old_file_and_the_ring_alone) {
    set_arena(kLink);
    const std::string old_text = "precious\n";
    // The unnamed stream closes at the end of the statement, so the text is on disk before the
    // first save.
    std::ofstream(path("keep.k")) << old_text;
    const std::string ring_before = recent_file(0);
    struct Case {
        std::string line;
        const char* message;
    };
    // Each line fails for its own reason: kLink has two components, its coordinates are not whole
    // numbers and its steps are not unit steps, and the last word and the number 7 name no format.
    const Case cases[] = {
        {"save " + path("keep.k") + " ming", " *** must be a one component knot\n"},
        {"save " + path("keep.k") + " newsud",
         " *** knot not suitable for this output format\nconsider doing a `translate to lattice'\n"},
        {"save " + path("keep.k") + " 7", " *** bad value (7) for save format\n"},
        {"save " + path("keep.k") + " cube", " *** bad increment seen!  this file format is for cubic lattice knots only\n"},
        {"save " + path("keep.k") + " bogus", " *** unknown option, nothing saved\n"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(run(c.line), c.message) << c.line;
        EXPECT_EQ(saved("keep.k"), old_text) << c.line;
        EXPECT_EQ(recent_file(0), ring_before) << c.line;
    }
    // No temporary file is left beside the target.
    std::string listing = shown([&] { EXPECT_EQ(system(("ls -A " + std::string(folder_)).c_str()), 0); });
    // ls -A also lists names that begin with a dot, so a hidden temporary file would be seen.
    EXPECT_EQ(listing, "keep.k\n");
}

TEST_F(SaveTest, noclobber_refuses_and_a_replaced_file_keeps_its_mode) {
    set_arena(kLink);
    std::ofstream(path("m.k")) << "old\n";
    // A mode unlike the usual one for new files, so that a replacement which did not copy it would
    // be noticed.
    chmod(path("m.k").c_str(), 0640);
    params.noclobber = 1;
    EXPECT_EQ(run("save " + path("m.k")), "file `" + path("m.k") + "' already exists, ignoring save...\n");
    EXPECT_EQ(saved("m.k"), "old\n");
    params.noclobber = 0;
    EXPECT_EQ(run("save " + path("m.k")), "");
    // Shows that the new contents were written; the mode alone would also be right if nothing had
    // happened.
    EXPECT_EQ(saved("m.k").substr(0, 8), "Yarnwork");
    struct stat st;
    ASSERT_EQ(stat(path("m.k").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u);
}

TEST_F(SaveTest, a_save_onto_a_link_replaces_the_file_it_leads_to) {
    set_arena(kLink);
    mkdir(path("real").c_str(), 0755);
    std::ofstream(path("real/k.k")) << "old\n";
    // The target is relative to the folder the link lies in, not to the working directory, and the
    // save has to resolve it that way.
    ASSERT_EQ(symlink("real/k.k", path("link.k").c_str()), 0);
    ASSERT_EQ(symlink("link.k", path("chain.k").c_str()), 0);
    for (const char* name : {"link.k", "chain.k"}) {
        // The old text is put back for each name, so the second save cannot pass on the result of
        // the first.
        std::ofstream(path("real/k.k")) << "old\n";
        EXPECT_EQ(run("save " + path(name)), "") << name;
        struct stat st;
        // lstat looks at the link itself; stat would follow it and report the file behind it.
        ASSERT_EQ(lstat(path(name).c_str(), &st), 0);
        EXPECT_TRUE(S_ISLNK(st.st_mode)) << name;   // the link stays a link
        EXPECT_EQ(saved("real/k.k").substr(0, 8), "Yarnwork") << name;
    }
    // A link to a file not there yet makes that file.
    ASSERT_EQ(symlink("real/new.k", path("ahead.k").c_str()), 0);
    // The link leads nowhere yet, so the name has to be resolved without the file being there.
    EXPECT_EQ(run("save " + path("ahead.k")), "");
    EXPECT_EQ(saved("real/new.k").substr(0, 8), "Yarnwork");
}

TEST_F(SaveTest, a_read_only_file_is_replaced_only_when_asked) {
    set_arena(kLink);
    std::ofstream(path("ro.k")) << "old\n";
    chmod(path("ro.k").c_str(), 0444);
    const std::string refusal = " *** file `" + path("ro.k") + "' is read-only, nothing written\n";
    EXPECT_EQ(run("save " + path("ro.k")), refusal);
    // Appending is held to the same rule as replacing.
    EXPECT_EQ(run("save -a " + path("ro.k") + " txt"), refusal);
    EXPECT_EQ(saved("ro.k"), "old\n");
    // -f gets past the read-only check for this one line, and the new file takes over mode 0444.
    EXPECT_EQ(run("save -f " + path("ro.k")), "");
    EXPECT_EQ(saved("ro.k").substr(0, 8), "Yarnwork");
    struct stat st;
    ASSERT_EQ(stat(path("ro.k").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0444u);   // still read-only
    // Only the one save was forced.
    EXPECT_EQ(run("save " + path("ro.k")), refusal);
    EXPECT_EQ(run("save -f"), " *** needs an argument (save)\n");
}

TEST_F(SaveTest, append_adds_to_the_old_file) {
    set_arena({{{{1, 2, 3}, {4, 5, 6}}, true}});
    std::ofstream(path("a.txt")) << "first\n";
    // The points of the single component follow the old text directly, one line each and without a
    // header.
    run("save -a " + path("a.txt") + " txt");
    EXPECT_EQ(saved("a.txt"), "first\n1 2 3\n4 5 6\n");
}

TEST_F(SaveTest, timer_loaded_and_timer_saved_count_from_the_last_load_and_save) {
    write("t.txt", "0 0 0\n1 0 0\n0 1 0\n");
    for (const std::string kind : {"loaded", "saved"}) {
        // Taken before the command, so the time up to the end of the timer line is an upper bound
        // on what the timer may report; the sleep gives the lower bound.
        const auto start = std::chrono::steady_clock::now();
        run(kind == "loaded" ? "load " + path("t.txt") : "save " + path("t.k"));
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        const std::string text = run("timer " + kind);
        const double most = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        char* end = nullptr;
        // strtod leaves end at the first character after the number, so the rest of the message
        // can be compared exactly.
        const double seconds = strtod(text.c_str(), &end);
        EXPECT_EQ(std::string(end), " seconds since something " + kind + "\n") << text;
        EXPECT_GE(seconds, 0.05) << text;
        EXPECT_LE(seconds, most) << text;
    }
}

TEST_F(SaveTest, the_ring_keeps_the_ten_newest_names) {
    set_arena(kLink);
    // Twelve saves into ten places push out s0 and s1: index 0 is the newest, s11, and index 9 the
    // oldest left, s2.
    for (int i = 0; i < 12; ++i) run("save " + path("s" + std::to_string(i) + ".k"));
    EXPECT_EQ(recent_file(0), path("s11.k"));
    EXPECT_EQ(recent_file(9), path("s2.k"));
    run("save " + path("s4.k") + " LOCD");
    fresh_arena();
    params.verbose = 0;
    // After s4 has been saved a second time, *s9 stands for s3.
    EXPECT_EQ(run("load *s9"), "");
    EXPECT_EQ(load_state.last_loaded_name, path("s3.k"));
    // The four beads of the closed component and the three of the open one.
    EXPECT_EQ(arena.bead_count, 7);
}

TEST(ComposedLines, file_names_are_quoted_and_names_with_quotes_refused) {
    std::string quoted;
    EXPECT_TRUE(quote_for_command("my knot.k", quoted));
    EXPECT_EQ(quoted, "\"my knot.k\"");
    // A double quote inside the name would end the quoted word early and leave the rest of the
    // name to be read as further input, so such a name is refused rather than escaped.
    EXPECT_EQ(shown([&] { EXPECT_FALSE(quote_for_command("a\"; save x", quoted)); }),
              " *** file name `a\"; save x' holds a double quote, not used\n");
}

TEST(QuickSave, date_prefix_takes_day_month_and_year_also_for_one_digit_days) {
    EXPECT_EQ(quick_prefix_from_date("Tue Dec 15 09:00:00 2026 UTC"), "15Dec26");
    // One-digit days are padded with a second blank in the date text; the prefix must drop it,
    // giving 5Dec26 with the last two digits of the year.
    EXPECT_EQ(quick_prefix_from_date("Sat Dec  5 09:00:00 2026 UTC"), "5Dec26");
}

}  // namespace
