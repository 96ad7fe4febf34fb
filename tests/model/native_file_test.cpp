/*
 * Tests reading and writing of the binary knot format by building files byte by byte and loading
 * them from a temporary folder. A file is a 16-byte header, a run of sections with four-character
 * tags, and "endf". Small helpers assemble the sections, load() writes the bytes to disk and
 * returns the printed text, and the tests then look at the global arena, params and metadata. They
 * cover the framing of sections, the return to the previous knot after a failed load, the
 * coordinate and fraction forms, and the limits on a command line stored in a file.
 */
#include "model/native_file.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <fstream>
#include <string>

#include "arena_fixture.h"
#include "model/load.h"
#include "model/meta.h"
#include "model/save.h"
#include "core/interpreter.h"
#include "core/registry.h"

namespace {

// The length is given so that the text is pinned to the 16 bytes a header takes, form feed and
// newline included.
const std::string kHeader("Yarnwork 1.0  \f\n", 16);
const std::string kEnd("endf\n\n\n\n", 8);

// Numbers are stored with the highest byte first: 1000001 is 0x000F4241 and becomes 00 0F 42 41.
// The braces build the string from single characters, so zero bytes are kept and do not end it.
std::string be32(uint32_t v) { return {char(v >> 24), char(v >> 16), char(v >> 8), char(v)}; }
std::string be16(uint16_t v) { return {char(v >> 8), char(v)}; }
std::string f32(float x) {
    uint32_t bits;
    // Copying the bytes gives the float's bit pattern without a conversion, so 1.0 is written as
    // 3F 80 00 00.
    memcpy(&bits, &x, 4);
    return be32(bits);
}
std::string point(float x, float y, float z) { return f32(x) + f32(y) + f32(z); }
// The tag must have at least four characters, as exactly four are read from it. The length counts
// the payload alone, without the eight bytes of tag and length; cases that need a false length put
// the bytes together by hand.
std::string section(const char* tag, const std::string& payload) {
    return std::string(tag, 4) + be32(static_cast<uint32_t>(payload.size())) + payload;
}
// One closed component of three beads in float coordinates.
std::string triangle() {
    // One operand has to be a std::string, since two literals cannot be added. The value 1 after
    // "Attr" is what makes the component closed.
    return "comp" + std::string("Attr") + be32(1) +
           section("LOCF", point(0, 0, 0) + point(1, 0, 0) + point(0, 1, 0));
}

class NativeFileTest : public FileFixture {
protected:
    // Loads the bytes; returns what the load printed.
    std::string load(const std::string& bytes, int* result, const char* option = nullptr) {
        // The load result leaves through the pointer because the return value is the printed text.
        // With an option the path moves to the second argument and the count of arguments becomes
        // 2.
        const std::string path = write("k.k", bytes);
        return shown([&] {
            *result = option ? load_knot_file(option, path.c_str(), 2) : load_knot_file(path.c_str(), "", 1);
        });
    }
};

TEST_F(NativeFileTest, smallest_closed_knot_is_eighty_bytes_both_ways) {
    const std::string expected = kHeader + triangle() + kEnd;
    // 16 bytes of header, 4 for "comp", 8 for "Attr" and its value, 8 + 36 for the coordinates and
    // 8 for the end.
    ASSERT_EQ(expected.size(), 80u);
    set_arena({{{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, true}});
    const std::string path = std::string(folder_) + "/w.k";
    EXPECT_EQ(shown([&] { save_knot_file(path, 1); }), "");
    EXPECT_EQ(contents(path), expected);

    fresh_arena();
    // At verbose 0 a good load prints nothing, so its output can be compared with an empty string.
    params.verbose = 0;
    int result = 0;
    EXPECT_EQ(load(expected, &result), "");
    EXPECT_EQ(result, 1);
    ASSERT_EQ(arena.component_count, 1);
    EXPECT_EQ(arena.bead_count, 3);
    EXPECT_EQ(arena.components[0].closed, 1);
    EXPECT_EQ(arena.bead_pos[2][1], 1.0);
}

// Framing of sections nobody reads: by the case of the tag's first letters.
TEST_F(NativeFileTest, unknown_sections_are_skipped_by_the_case_of_their_tag) {
    struct Case {
        const char* name;
        std::string bytes;
        int result;
        const char* message;
    };
    // A tag that starts with a small letter or digit has no payload, a capital followed by a small
    // letter means one four-byte value, and two capitals mean a length and that many bytes. In
    // "Abcd" the 0xFFFFFFFF is therefore a plain value and not a huge length. A section of 1000000
    // bytes is still skipped, while one more byte ends the load.
    const Case cases[] = {
        {"header and end only", kHeader + "endf", 1, ""},
        {"no payload", kHeader + "abcd" + "9xyz" + triangle() + kEnd, 1, ""},
        {"one value", kHeader + "Abcd" + be32(0xFFFFFFFF) + triangle() + kEnd, 1, ""},
        {"length and bytes", kHeader + section("ABCD", std::string(10, 'x')) + triangle() + kEnd, 1, ""},
        {"largest skipped length", kHeader + section("ABCD", std::string(1000000, '\0')) + triangle() + kEnd,
         1, ""},
        {"hyphen in the tag", kHeader + "AB-D" + triangle() + kEnd, 0,
         " *** found non-alphanumeric character in section name!\n *** aborting load\n"},
        {"too long to skip", kHeader + "ABCD" + be32(1000001) + triangle() + kEnd, 0,
         " *** Unknown section has anomolous length of 1000001 bytes.\n *** aborting load\n"},
        {"length beyond the file", kHeader + "ABCD" + be32(500) + triangle() + kEnd, 0,
         " *** end of data before end of file\n *** aborting load\n"},
    };
    for (const Case& c : cases) {
        fresh_arena();
        params.verbose = 0;
        // Starting from -1, neither a stored success nor a stored failure can be mistaken for a
        // result that was never written.
        int result = -1;
        EXPECT_EQ(load(c.bytes, &result), c.message) << c.name;
        EXPECT_EQ(result, c.result) << c.name;
        // The file with just header and end has 20 bytes and loads no beads, so it is left out of
        // the bead check.
        if (c.result == 1 && c.bytes.size() > 30) {
            EXPECT_EQ(arena.bead_count, 3) << c.name;
        }
    }
}

// Damaged and hostile files: each fails with its message and gives back
// the knot that was loaded before.
TEST_F(NativeFileTest, bad_files_fail_and_keep_the_previous_knot) {
    struct Case {
        const char* name;
        std::string bytes;
        const char* message;
    };
    // The coordinates start at byte 36, so a cut at 50 leaves 14 of their 36 bytes.
    const std::string good = kHeader + triangle() + kEnd;
    // The numbers in the messages follow from the lengths. 0x7FFFFFF0 bytes at 12 per float bead
    // make 178956969 beads, refused before any coordinates are read. A META value takes what
    // remains after the four-byte key length and the key: 6 - 4 - 0 = 2, and 10 - 4 - 2 = 4, of
    // which the file holds one character. For the key length 0xFFFFFFFF both sizes are reported at
    // the ends of the int range. LOCD uses 24 bytes a bead, so its length promises 100 beads where
    // 12 bytes follow.
    const Case cases[] = {
        {"cut in a section", good.substr(0, 50), " *** end of data before end of file\n"},
        {"cut after comp", kHeader + "comp", " *** end of data before end of file\n"},
        {"component without beads", kHeader + "comp" + "endf", " *** null component found (no beads)\n"},
        {"huge name", kHeader + "NAME" + be32(0xFFFFFFF0) + "ab", " *** bad length (4294967280) in NAME section\n"},
        {"huge coordinates", kHeader + "comp" + "LOCF" + be32(0x7FFFFFF0), " *** too many beads (178956969)\n"},
        {"coordinates beyond the file", kHeader + "comp" + "LOCD" + be32(24 * 100) + point(1, 2, 3),
         " *** end of data before end of file\n"},
        {"scaled form below its header", kHeader + "comp" + section("LOCS", "abcde"),
         " *** bad length (5) in LOCS section\n"},
        {"coordinates before any component", kHeader + section("LOCF", point(1, 2, 3)) + kEnd,
         " *** LOCF section before any component\n"},
        {"twist before any component", kHeader + "Twst" + f32(1) + kEnd,
         " *** bad value for number of components in  handle_Twst_section ()\n"},
        {"colour of the wrong size", kHeader + "comp" + section("COLR", std::string(16, '\0')) + kEnd,
         " *** COLR section wrong size\n"},
        {"fraction of the wrong size", kHeader + section("FRAC", std::string(5, '\0')) + kEnd,
         " *** unknown size of 5 for FRAC chunk\n"},
        {"META key of length 0", kHeader + "META" + be32(6) + be32(0) + "ab" + kEnd,
         " *** META section: hideous values for sizeName (0) or sizeValue (2)\n"},
        {"META lengths that wrap", kHeader + "META" + be32(2) + be32(0xFFFFFFFF) + kEnd,
         " *** META section: hideous values for sizeName (2147483647) or sizeValue (-2147483648)\n"},
        {"META value cut short", kHeader + "META" + be32(10) + be32(2) + "abc",
         " *** Only read 1 characters for META value, expecting 4\n"},
        {"command line too long", kHeader + section("COMM", std::string(181, 'x')) + kEnd,
         " *** Command line too long in COMM section.\n"},
        {"absurd cluster count", kHeader + "IDEN" + be32(4) + be32(1000001) + kEnd,
         " *** absurd value of 1000001 found for number of clusters\n"},
        {"view cut short", kHeader + "VIEW" + be32(128) + std::string(20, '\0'), " *** Read error.\n"},
    };
    for (const Case& c : cases) {
        fresh_arena();
        params.verbose = 0;
        // The previous knot has beads 0 to 4 in an open line and 5 to 8 in a square, so the checks
        // can see both a component's start and the link from bead 8 back to 5.
        set_arena({{line_points(5), false}, {square_points(), true}});
        arena.knot_name = "before";
        meta_set(current_meta, "kept", "yes");
        int result = -1;
        EXPECT_EQ(load(c.bytes, &result), std::string(c.message) + " *** aborting load\n") << c.name;
        EXPECT_EQ(result, 0) << c.name;
        ASSERT_EQ(arena.component_count, 2) << c.name;
        EXPECT_EQ(arena.bead_count, 9) << c.name;
        EXPECT_EQ(arena.components[1].first, 5) << c.name;
        EXPECT_EQ(arena.bead_pos[4][0], 4.0) << c.name;
        EXPECT_EQ(arena.bead_next[8], 5) << c.name;
        EXPECT_EQ(arena.knot_name.value_or(""), "before") << c.name;
        // Name and metadata must come back together with the beads.
        EXPECT_EQ(current_meta, (MetaList{{"kept", "yes"}})) << c.name;
    }
}

TEST_F(NativeFileTest, component_sections_apply_to_the_component_just_started) {
    const std::string name20(20, 'n'), name21(21, 'm');
    // NAME belongs to the whole knot, while the sections after a "comp" change that component
    // until the next "comp" begins. The second component has no "Attr" section and ends up closed.
    const std::string bytes = kHeader + section("NAME", "trefoil") + "comp" + section("NAMC", name20) +
                              "Attr" + be32(0) + "Mcyl" + f32(0.5f) + "Twst" + f32(2.0f) +
                              section("COLR", f32(1) + f32(0.5f) + f32(0.25f)) +
                              section("LOCF", point(1, 2, 3)) + section("LOCF", point(4, 5, 6)) + "comp" +
                              section("LOCI", be32(7) + be32(0xFFFFFFFF) + be32(9)) + section("NAMC", name21) +
                              kEnd;
    int result = 0;
    load(bytes, &result);
    ASSERT_EQ(result, 1);
    EXPECT_EQ(arena.knot_name.value_or(""), "trefoil");
    ASSERT_EQ(arena.component_count, 2);
    const ComponentRecord &a = arena.components[0], &b = arena.components[1];
    EXPECT_EQ(std::string(a.name), name20);
    EXPECT_EQ(std::string(b.name), "");   // 21 characters do not fit
    EXPECT_EQ(a.closed, 0);
    EXPECT_EQ(b.closed, 1);
    EXPECT_EQ(a.cyl_radius, 0.5);
    EXPECT_EQ(a.twist, 2.0);
    EXPECT_EQ(a.rgb[1], 0.5);
    // A second coordinate section appends to the same component.
    EXPECT_EQ(a.first, 0);
    EXPECT_EQ(a.last, 1);
    // Two sections of one bead each fill beads 0 and 1, so the second component starts at bead 2.
    EXPECT_EQ(arena.bead_pos[1][2], 6.0);
    // LOCI holds signed integers: 0xFFFFFFFF is read as -1.
    EXPECT_EQ(arena.bead_pos[2][1], -1.0);
    EXPECT_TRUE(native_file.twist_seen);
    // A twist section also changes a parameter, not just its component.
    EXPECT_EQ(params.itw, 1);
}

TEST_F(NativeFileTest, tangle_fractions_use_the_short_form_while_it_fits) {
    struct Case {
        int p, q;
        uint32_t length;
    };
    // The short form takes 4 bytes for both numbers and the long form 8. The switch comes at 32000
    // in size, below what 16 signed bits could hold, and one number beyond it, of either sign, is
    // enough to need the long form.
    const Case cases[] = {{3, 32000, 4}, {3, 32001, 8}, {-32000, 7, 4}, {-32001, 7, 8}};
    for (const Case& c : cases) {
        fresh_arena();
        params.verbose = 0;
        set_arena({{square_points(), true}});
        arena.fraction_numerator = c.p;
        arena.fraction_denominator = c.q;
        const std::string path = std::string(folder_) + "/f.k";
        shown([&] { save_knot_file(path, 1); });
        const std::string bytes = contents(path);
        const size_t at = bytes.find("FRAC");
        ASSERT_NE(at, std::string::npos);
        // The four bytes after the tag are the section's length, which shows the form that was
        // chosen.
        EXPECT_EQ(bytes.substr(at + 4, 4), be32(c.length));
        fresh_arena();
        int result = 0;
        const std::string out = shown([&] { result = load_knot_file(path.c_str(), "", 1); });
        EXPECT_EQ(result, 1);
        EXPECT_EQ(arena.fraction_numerator, c.p);
        EXPECT_EQ(arena.fraction_denominator, c.q);
        EXPECT_NE(out.find("Rational knot with fraction " + std::to_string(c.p) + "/" + std::to_string(c.q)),
                  std::string::npos);
    }
}

// Cluster marks count the file's own beads: a combining load moves them
// past the beads already there.
TEST_F(NativeFileTest, cluster_marks_shift_when_loads_combine) {
    // The entry marks bead 1 of the file with cluster 5. The arena already holds 100 beads, so the
    // mark must land on 100 + 1 = 101, and the old bead 1 must stay unmarked. The section comes
    // before the beads it refers to.
    const std::string bytes = kHeader + section("IDEN", be32(1) + be16(1) + "\x05") + triangle() + kEnd;
    set_arena({{line_points(100), false}});
    int result = 0;
    load(bytes, &result, "combine");
    ASSERT_EQ(result, 1);
    ASSERT_NE(arena.cluster_of, nullptr);
    EXPECT_EQ(arena.bead_count, 103);
    EXPECT_EQ(arena.cluster_of[101], 5);
    EXPECT_EQ(arena.cluster_of[1], 0);
}

TEST_F(NativeFileTest, coarse_coordinate_forms_handle_flat_and_single_bead_components) {
    // One bead: the scaled form has scale 0 and still gives the bead back.
    set_arena({{{{1.5, -2.25, 3}}, true}, {{{2, 0, 0}, {2, 1, 0}, {2, 1, 1}, {2, 0, 1}}, true}});
    for (int format : {1, 2}) {
        params.sformat = format;
        const std::string path = std::string(folder_) + "/c.k";
        shown([&] { save_knot_file(path, 1); });
        fresh_arena();
        params.verbose = 0;
        int result = 0;
        shown([&] { result = load_knot_file(path.c_str(), "", 1); });
        ASSERT_EQ(result, 1) << format;
        EXPECT_NEAR(arena.bead_pos[0][1], -2.25, 1e-6) << format;
        // The second component has no extent in x, and that coordinate has to come back exactly.
        // In z the coarser forms may be off by a little, hence the tolerance of 0.01.
        for (int i = 1; i <= 4; ++i) EXPECT_EQ(arena.bead_pos[i][0], 2.0) << format << " bead " << i;
        EXPECT_NEAR(arena.bead_pos[3][2], 1.0, 0.01) << format;
        // The arena now holds the rounded copy, so the exact coordinates are set again before the
        // next format is tried.
        set_arena({{{{1.5, -2.25, 3}}, true}, {{{2, 0, 0}, {2, 1, 0}, {2, 1, 1}, {2, 0, 1}}, true}});
    }
}

TEST_F(NativeFileTest, embedded_command_runs_after_the_load_and_may_not_touch_files) {
    const std::string target = std::string(folder_) + "/written.txt";
    struct Case {
        std::string line;
        const char* message;
    };
    // Some refusals cover a whole command and others one form of it, such as `until execute' or
    // `history save', and the message names the part refused. The first line is allowed, so it
    // shows that commands do run and that the silence is no accident.
    const Case cases[] = {
        {"name fromfile", ""},
        {"save " + target, " *** `save' is not allowed in a knot file's command line\n"},
        {"echo x > " + target, " *** output redirection is not allowed in a knot file's command line\n"},
        {"alias ls load", " *** `alias' is not allowed in a knot file's command line\n"},
        {"tfunc 1 echo x", " *** `tfunc' is not allowed in a knot file's command line\n"},
        {"path /tmp w", " *** `path' is not allowed in a knot file's command line\n"},
        {"cd /tmp", " *** `cd' is not allowed in a knot file's command line\n"},
        {"liz " + target, " *** `liz' is not allowed in a knot file's command line\n"},
        // Programs run from a file's line neither, from any folder.
        {"construct hello", " *** `construct' is not allowed in a knot file's command line\n"},
        // A loaded file does not end the session it was loaded into.
        {"exit", " *** `exit' is not allowed in a knot file's command line\n"},
        {"quit force", " *** `quit' is not allowed in a knot file's command line\n"},
        // Lines stored to run later, outside the file's line.
        {"idle \"save " + target + "\"", " *** `idle' is not allowed in a knot file's command line\n"},
        {"until execute success \"save " + target + "\"",
         " *** `until execute' is not allowed in a knot file's command line\n"},
        {"frame command \"save " + target + "\"",
         " *** `frame command' is not allowed in a knot file's command line\n"},
        {"history save \"save " + target + "\"",
         " *** `history save' is not allowed in a knot file's command line\n"},
        {"lua . os.execute('touch " + target + "')",
         " *** `lua' is not allowed in a knot file's command line\n"},
    };
    for (const Case& c : cases) {
        fresh_arena();
        params.verbose = 0;
        const std::string bytes = kHeader + section("COMM", c.line) + triangle() + kEnd;
        int result = 0;
        EXPECT_EQ(load(bytes, &result), c.message) << c.line;
        // A refused line does not undo the load: the result is still 1 and the three beads are
        // there.
        EXPECT_EQ(result, 1);
        EXPECT_EQ(arena.bead_count, 3);
        // access returns -1 when the path does not exist, so the refused lines have left no file
        // behind.
        EXPECT_EQ(access(target.c_str(), F_OK), -1) << c.line;
        EXPECT_EQ(refused_effects(), 0u);
    }
    EXPECT_EQ(arena.knot_name.value_or(""), "");
    fresh_arena();
    params.verbose = 0;
    int result = 0;
    // The allowed line is loaded once more by itself, because fresh_arena in the loop has cleared
    // the name it had set.
    load(kHeader + section("COMM", "name fromfile") + triangle() + kEnd, &result);
    EXPECT_EQ(arena.knot_name.value_or(""), "fromfile");
}

// Lua line mode hands every line to Lua, which reaches all that the
// refusals hold back: a file's line loaded meanwhile is not handed on.
TEST_F(NativeFileTest, embedded_command_is_not_run_as_lua_in_lua_line_mode) {
    // Static storage lets the lambda below use the string without a capture. It also keeps its
    // text between runs in one process, hence the clear.
    static std::string handed;
    handed.clear();
    auto* const saved_handler = lua_line_handler;
    lua_line_handler = [](const std::string& line) { handed += line; };
    interp.lua_line_mode = true;
    fresh_arena();
    params.verbose = 0;
    int result = 0;
    const std::string shown_text =
        load(kHeader + section("COMM", "os.execute('true')") + triangle() + kEnd, &result);
    // Line mode and handler are globals, so both are put back before the checks and later tests
    // read their lines as usual.
    interp.lua_line_mode = false;
    lua_line_handler = saved_handler;
    EXPECT_EQ(shown_text, " *** Lua line mode takes no line from a knot file's command line\n");
    EXPECT_EQ(handed, "");
    // The line is dropped with a message, but the knot itself still loads.
    EXPECT_EQ(result, 1);
}

}  // namespace
