/*
 * Checks how colour words are parsed, how HSV and RGB convert, how a colour list is read and
 * searched, and how the colour command applies the result to components. The tests share program
 * globals (params, channels, colour_db, arena), so the fixtures put them in a known state before a
 * test body runs. Printed messages are part of what is checked: captured() runs a piece of code
 * and hands back its standard output for exact comparison. The command tests at the end go one
 * level higher, sending whole command lines to the interpreter and reading the colours back from
 * the arena.
 */
#include "render/colours.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <string>

#include "core/home.h"
#include "core/messages.h"
#include "core/parameters.h"

namespace {

// Runs f with graphics switched off and returns what it printed. The caller's graphics setting is
// put back afterwards. Googletest allows one stdout capture at a time, so f must not call
// captured() itself.
std::string captured(const std::function<void()>& f) {
    int saved = channels.graphics;
    channels.graphics = 0;
    testing::internal::CaptureStdout();
    f();
    channels.graphics = saved;
    return testing::internal::GetCapturedStdout();
}

class Colours : public testing::Test {
protected:
    // The database is replaced as a whole, so entries and load flags from an earlier test in the
    // same process do not carry over.
    void SetUp() override {
        param_set_defaults();
        saturation_factor = 1.0;
        colour_db = ColourDatabase{};
    }
};

struct Parsed {
    int ok;
    int r, g, b, a;
};

// The outputs start at -1, a value no colour component takes, so a result still at -1 shows that
// parse_colour left that output alone. The null arguments are the real-valued outputs and the
// packed word, which a caller may leave out.
Parsed parse(const char* spec) {
    Parsed p{0, -1, -1, -1, -1};
    p.ok = parse_colour(spec, &p.r, &p.g, &p.b, &p.a, nullptr, nullptr, nullptr, nullptr, nullptr);
    return p;
}

TEST_F(Colours, every_form_of_colour_word) {
    // In the short '#' forms a digit is doubled, so a becomes 0xaa, and a fourth or eighth digit
    // puts alpha in front: #8abc has alpha 0x88. Byte order depends on the prefix: the low byte is
    // blue after '#' but red after 0x, x or in a decimal number, so 65280 = 0xff00 is green and
    // 16711680 = 0xff0000 is blue. The rgb: reals round to the nearest byte, 0.5 x 255 = 127.5
    // giving 128.
    const struct { const char* spec; int ok, r, g, b, a; } cases[] = {
        {"#abc", 1, 0xaa, 0xbb, 0xcc, 255},
        {"#aabbcc", 1, 0xaa, 0xbb, 0xcc, 255},
        {"#8abc", 1, 0xaa, 0xbb, 0xcc, 0x88},
        {"#80aabbcc", 1, 0xaa, 0xbb, 0xcc, 0x80},
        {"0x0000ff", 1, 255, 0, 0, 255},
        {"x0000ff", 1, 255, 0, 0, 255},
        {"#0000ff", 1, 0, 0, 255, 255},
        {"255", 1, 255, 0, 0, 255},
        {"65280", 1, 0, 255, 0, 255},
        {"16711680", 1, 0, 0, 255, 255},
        {"4278190335", 1, 255, 0, 0, 255},   // the high byte never sets alpha
        {"rgb:1/0.5/0", 1, 255, 128, 0, 255},
        {"rgba:1/0/0/0.5", 1, 255, 0, 0, 128},
        {"rgbi:255/128/0", 1, 255, 128, 0, 255},
        {"hsv:120/1/1", 1, 0, 255, 0, 255},
        {"red", 1, 255, 0, 0, 255},
        {"LightBlue", 1, 173, 216, 230, 255},
        // Refused.
        {"#abcdef0", 0, -1, -1, -1, -1},     // six digits after '#' with one extra
        {"#abcde", 0, -1, -1, -1, -1},
        {"#12345678901", 0, -1, -1, -1, -1},
        {"0xff", 0, -1, -1, -1, -1},
        {"#12345g", 0, -1, -1, -1, -1},      // not a hexadecimal digit
        {"#g00", 0, -1, -1, -1, -1},
        {"0x00zz00", 0, -1, -1, -1, -1},
        {"rgb:1/2", 0, -1, -1, -1, -1},      // too short to carry a prefix: a name
        {"rgb:1/0.5", 0, -1, -1, -1, -1},
        {"hsva:1/2/3/4", 0, -1, -1, -1, -1},
        {"nonesuch", 0, -1, -1, -1, -1},
    };
    for (const auto& c : cases) {
        Parsed p;
        // The capture keeps the messages of the refused words out of the test log; their text is
        // checked in the next test.
        captured([&] { p = parse(c.spec); });
        EXPECT_EQ(p.ok, c.ok) << c.spec;
        EXPECT_EQ(p.r, c.r) << c.spec;
        EXPECT_EQ(p.g, c.g) << c.spec;
        EXPECT_EQ(p.b, c.b) << c.spec;
        EXPECT_EQ(p.a, c.a) << c.spec;
    }
}

TEST_F(Colours, refusals_name_their_reason) {
    // The prefix decides the message: rgb: with two numbers fails as a triplet, rgba: with three
    // as a quad, and an unknown prefix lists the accepted ones. A word with neither '#' nor a
    // usable prefix is looked up as a name, so its failure is a missing colour rather than a bad
    // specification.
    const struct { const char* spec; const char* message; } cases[] = {
        {"#12345g", " *** invalid colour specification\n"},
        {"#abcde", " *** invalid colour specification\n"},
        {"rgb:1/0.5", " *** invalid triplet colour specification!\n"},
        {"rgba:1/0/0", " *** invalid quad colour specification!\n"},
        {"hsva:1/2/3/4",
         " *** invalid colour spec `hsva:1/2/3/4', use one of: rgb:  hsv:  rgbi:  rgba:\n"},
        {"nonesuch", " *** colour `nonesuch' not found\n"},
    };
    for (const auto& c : cases) EXPECT_EQ(captured([&] { parse(c.spec); }), c.message) << c.spec;
}

TEST_F(Colours, reals_and_packed_word) {
    double r, g, b, a;
    PackedColour packed = 0;
    // This time the integer outputs are null and the reals are asked for. 128/255 gives the
    // 0.50196 expected for green.
    ASSERT_EQ(parse_colour("rgbi:255/128/0", nullptr, nullptr, nullptr, nullptr, &r, &g, &b, &a,
                           &packed), 1);
    EXPECT_DOUBLE_EQ(r, 1.0);
    EXPECT_NEAR(g, 0.50196, 1e-5);
    EXPECT_EQ(b, 0.0);
    EXPECT_EQ(a, 1.0);
    // The packed word holds alpha, blue, green, red from the high byte down: ff, 00, 80, ff. The
    // same layout is used for the database keys further on.
    EXPECT_EQ(packed, 0xff0080ffu);
    // A failure writes nothing.
    r = 7;
    captured([&] { parse_colour("#xyz", nullptr, nullptr, nullptr, nullptr, &r, nullptr, nullptr, nullptr, nullptr); });
    EXPECT_EQ(r, 7);
}

TEST_F(Colours, hsv_to_rgb_truncates_and_wraps_hues) {
    // Bytes are truncated here, not rounded as in the rgb: words, so a value of 0.5 gives 127
    // where rgb:1/0.5/0 gives 128. Hues wrap, so -60 and 300 agree and 360 equals 0. Saturation
    // and value are clamped to 0..1: saturation -1 with value 2 is plain white, and saturation 2
    // at hue 0 is plain red.
    const struct { double h, s, v; int r, g, b; } cases[] = {
        {60, 1, 1, 255, 254, 0},  {120, 1, 1, 0, 255, 0},  {360, 1, 1, 255, 0, 0},
        {-60, 1, 1, 254, 0, 255}, {300, 1, 1, 254, 0, 255}, {200, 0, 0.5, 127, 127, 127},
        {200, -1, 2, 255, 255, 255}, {0, 2, 1, 255, 0, 0},
    };
    for (const auto& c : cases) {
        // The three real outputs may be null; the packed return value carries the same colour as
        // bytes.
        PackedColour p = hsv_to_rgb(nullptr, nullptr, nullptr, c.h, c.s, c.v);
        EXPECT_EQ(static_cast<int>(p & 255), c.r) << c.h;
        EXPECT_EQ(static_cast<int>((p >> 8) & 255), c.g) << c.h;
        EXPECT_EQ(static_cast<int>((p >> 16) & 255), c.b) << c.h;
        EXPECT_EQ(p >> 24, 255u);
    }
    double r, g, b;
    hsv_to_rgb(&r, &g, &b, 60, 1, 1);
    // This is why hue 60 has green 254 above: 0.9999996 x 255 is just under 255 and truncation
    // drops the fraction.
    EXPECT_NEAR(g, 0.9999996, 1e-9);
}

TEST_F(Colours, rgb_to_hsv_inverts_hsv_to_rgb) {
    // Saturation 0.75 and value 0.5 keep the samples away from grey and black, where the hue could
    // not be recovered. The hue gets a wider tolerance than the other two, as it is measured in
    // degrees and the conversion is not exact at sector edges.
    for (double h : {0.0, 30.0, 100.0, 200.0, 290.0}) {
        double r, g, b, h2, s2, v2;
        hsv_to_rgb(&r, &g, &b, h, 0.75, 0.5);
        rgb_to_hsv(&h2, &s2, &v2, r, g, b);
        EXPECT_NEAR(h2, h, 0.01);
        EXPECT_NEAR(s2, 0.75, 1e-6);
        EXPECT_NEAR(v2, 0.5, 1e-9);
    }
}

class ColourFiles : public Colours {
protected:
    // Writes text to a temporary file and returns its path. The name is fixed within a process, so
    // a second call replaces the file of the first, and a caller must finish reading before
    // writing again.
    std::string write(const std::string& text) {
        // Tests run in parallel processes: one file per process.
        std::string path = testing::TempDir() + "colours_test_" + std::to_string(getpid()) + ".txt";
        // The stream is a temporary destroyed at the end of this statement, so the text is flushed
        // and the file closed before the path is returned.
        std::ofstream(path) << text;
        return path;
    }
};

TEST_F(ColourFiles, names_match_without_case_or_spacing_and_values_keep_their_first_name) {
    // Four colours with three distinct values: dark Red and Red share 255 0 0. The comment and the
    // blank line are skipped, and spaces inside a name are dropped when it is stored.
    std::string path = write(
        "% a comment\n"
        "\n"
        "255 0 0 dark Red\n"
        "#ff0000 Red\n"
        "0  0   255 Light  Blue\n"
        "#0f0 green\n");
    ASSERT_TRUE(captured([&] { EXPECT_TRUE(colour_db_read(path)); }).empty());
    colour_db.attempted = colour_db.loaded = true;   // as colour set would leave it
    EXPECT_EQ(colour_db.distinct, (std::vector<std::string>{"darkRed", "LightBlue", "green"}));
    // The key is the packed word, so 0xff0000ff is opaque red. Both names stay listed under it in
    // file order, while distinct holds just the first.
    EXPECT_EQ(colour_db.names_of[0xff0000ffu], (std::vector<std::string>{"darkRed", "Red"}));
    // Case and spacing are ignored in the word looked up, including blanks at either end, but the
    // entry found keeps the spelling from the file.
    for (const char* word : {"Light Blue", "lightblue", "LIGHTBLUE", " light   BLUE "}) {
        const ColourEntry* e = colour_db_find(word);
        ASSERT_NE(e, nullptr) << word;
        EXPECT_EQ(e->blue, 255);
        EXPECT_EQ(e->name, "LightBlue");
    }
    // The nearest value is 255 0 0, and it answers with its first name, darkRed, not the later
    // Red. The printed list follows the same rule and so has three lines for four names.
    EXPECT_EQ(colour_nearest_name(0.9, 0.1, 0.0), "darkRed");
    EXPECT_EQ(captured(colour_print_all), "255 0 0 darkRed\n0 0 255 LightBlue\n0 255 0 green\n");
}

TEST_F(ColourFiles, malformed_and_duplicate_lines_fail_the_read) {
    // Reading stops at the first bad line, but the entries before it stay: kept is the number of
    // names stored by then. Lines with missing or non-numeric values fail without a message. The
    // last row repeats a name that differs in case and spacing alone, and the message gives the
    // line of the repeat.
    const struct { const char* text; const char* message; size_t kept; } cases[] = {
        {"% c\n\n200 red\n", "", 0},
        {"1 2 3 a\n4 5 b\n", "", 1},
        {"1 2 3 a\nx 5 6 b\n", "", 1},
        {"1 2 3 a\n#12g b\n", " *** invalid colour specification\n", 1},
        {"1 2 3 Sky Blue\n4 5 6 skyblue\n", " *** colour `skyblue' already seen (line 2)\n", 1},
    };
    for (const auto& c : cases) {
        // Without a fresh database the kept counts would add up from case to case, and the
        // repeated name a would be refused as a duplicate.
        colour_db = ColourDatabase{};
        std::string path = write(c.text);
        std::string out = captured([&] { EXPECT_FALSE(colour_db_read(path)) << c.text; });
        EXPECT_EQ(out, c.message) << c.text;
        EXPECT_EQ(colour_db.by_key.size(), c.kept) << c.text;
    }
    std::string out = captured([] { EXPECT_FALSE(colour_db_read("/nonexistent/colours")); });
    // The name was given without an ending, and the report shows it with .txt added; write()
    // produces a path that already has it.
    EXPECT_EQ(out, " *** couldn't open file `/nonexistent/colours.txt'\n");
}

// This test needs the installed colour list to be found. Both spellings of grey must be in it, and
// a name with a space must match.
TEST_F(ColourFiles, the_installation_list_loads_and_random_stands_for_a_name) {
    EXPECT_EQ(captured([] { EXPECT_TRUE(colour_db_load()); }), "");
    EXPECT_GT(colour_db.distinct.size(), 100u);
    for (const char* name : {"black", "white", "red", "lime", "blue", "navy", "gold", "grey",
                             "gray", "DarkSlateGray", "Rebecca Purple"})
        EXPECT_NE(colour_db_find(name), nullptr) << name;
    int r, g, b;
    // The pick is random, so no fixed colour can be expected. last_random_name records the name
    // chosen, and the three bytes must be those of that entry.
    ASSERT_TRUE(parse_colour_ints("random", &r, &g, &b));
    const ColourEntry* e = colour_db_find(colour_db.last_random_name.c_str());
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->red, r);
    EXPECT_EQ(e->green, g);
    EXPECT_EQ(e->blue, b);
}

TEST_F(ColourFiles, a_missing_database_is_reported_once) {
    // The default file was tried and failed: names fail without another report.
    colour_db.attempted = true;
    colour_db.loaded = false;
    int r, g, b;
    EXPECT_EQ(captured([&] { EXPECT_FALSE(colour_lookup("red", &r, &g, &b)); }), "");
    // With no colours to compare, the nearest name is the word "unknown" rather than an empty
    // string.
    EXPECT_EQ(colour_nearest_name(1, 0, 0), "unknown");
}

}  // namespace

#include "core/interpreter.h"
#include "recording_sink.h"

using namespace drawing_test;

namespace {

class ColourCommand : public testing::Test {
protected:
    // Six closed components, numbered 0 to 5, are added after fresh_drawing() has set up the
    // drawing. That makes 5 the component meant by "last", and 60 degrees the hue step of an even
    // spread.
    void SetUp() override {
        channels.graphics = 0;
        fresh_drawing();
        colour_db = ColourDatabase{};
        for (int c = 0; c < 6; ++c) add_component(circle_points(4, 5, 3.0 * c), true);
    }
    static std::string run(const std::string& line) {
        return captured([&] { execute_line(line); });
    }
    // Returns a copy as a vector, so that a whole colour can be compared exactly in one
    // expectation.
    static std::vector<double> rgb(int c) {
        const double* v = arena.components[c].rgb;
        return {v[0], v[1], v[2]};
    }
};

TEST_F(ColourCommand, setting_forms_colour_components_and_switch_to_own_colours) {
    // Starting from mode 2 makes the switch visible: setting a component's colour must move scmode
    // to 4, in which components keep their own colours.
    params.scmode = 2;
    run("colour 2 255 0 0");
    EXPECT_EQ(rgb(2), (std::vector<double>{1, 0, 0}));
    EXPECT_EQ(params.scmode, 4);

    double r, g, b;
    colour_function(&r, &g, &b, 0.5, 1, 1);
    // Three numbers here are hue, saturation and value passed through colour_function, in contrast
    // to the bytes 255 0 0 above.
    run("colour 2 0.5 1 1");
    EXPECT_EQ(rgb(2), (std::vector<double>{r, g, b}));

    // The range is given high end first and is still taken as 2 to 5; component 1 lies just
    // outside and must not turn blue.
    run("colour 5 2 blue");
    for (int c = 2; c <= 5; ++c) EXPECT_EQ(rgb(c), (std::vector<double>{0, 0, 1})) << c;
    EXPECT_NE(rgb(1), (std::vector<double>{0, 0, 1}));

    run("colour last 0 255 0");
    EXPECT_EQ(rgb(5), (std::vector<double>{0, 1, 0}));
    // Five numbers are a range and three bytes: components 0 to 1 become 0 0 255. Six numbers,
    // tried at the end of this test, fit no form and are refused.
    run("colour 0 1 0 0 255");
    EXPECT_EQ(rgb(1), (std::vector<double>{0, 0, 1}));
    run("colour all #ffffff");
    for (int c = 0; c < 6; ++c) EXPECT_EQ(rgb(c), (std::vector<double>{1, 1, 1}));
    run("colour all 0 0 0");
    EXPECT_EQ(rgb(3), (std::vector<double>{0, 0, 0}));

    // A refused colour word changes nothing.
    EXPECT_EQ(run("colour 1 #12345g"), " *** invalid colour specification\n");
    EXPECT_EQ(rgb(1), (std::vector<double>{0, 0, 0}));
    EXPECT_EQ(run("colour 1 2 3 4 5 6"), " *** bad parameters\n");
}

TEST_F(ColourCommand, reports_and_queries) {
    run("colour 1 red");
    EXPECT_EQ(run("colour 1"), "colour 1 rgb:1.000000/0.000000/0.000000\n");
    EXPECT_EQ(run("colour 9"), " *** bad parameters\n");
    // With a value, match answers with its name in the list's own spelling; with nothing after it,
    // it reports on the components by number.
    EXPECT_EQ(run("colour match 255 0 0"), "Red\n");
    EXPECT_EQ(rgb(1), (std::vector<double>{1, 0, 0}));
    std::string all = run("colour match");
    EXPECT_NE(all.find("colour 1 Red\n"), std::string::npos);
    EXPECT_NE(run("colour comps").find("colour 1 1.000000 0.000000 0.000000\n"), std::string::npos);
    // The answer gives the colour as reals and then as bytes: 128/255 = 0.501961.
    EXPECT_EQ(run("colour -lookup navy"), "0.000000 0.000000 0.501961 0 0 128\n");
    EXPECT_EQ(run("colour -lookup fnord"), " *** colour `fnord' not found\n");
    // At this level a setting also prints other ways to write the colour. The text uses Red for
    // the list's name and red for the word as typed, and shows the range 4 1 put in order.
    params.verbose = 2;
    EXPECT_EQ(run("colour 4 1 red"),
              "colour `Red' can also be specified as `rgbi:255/0/0',\n`#ff0000' or "
              "`rgb:1.00/0.00/0.00'\nsetting colour of components #1 to #4 to `red'\n");
    EXPECT_EQ(run("colour 0 0 0 255"), "setting colour of component #0 to RGB of (0, 0, 255)\n");
}

TEST_F(ColourCommand, modes_follow_the_cylinders_when_they_are_shown) {
    run("mode c");
    // Both modes start at 2, so it is clear which one the command moves. While cylinders are shown
    // it changes ccmode and leaves scmode; after `mode s` it is scmode that goes to 4 and back to
    // 2.
    params.scmode = params.ccmode = 2;
    EXPECT_EQ(run("colour on"), "fancy colouring enabled\n");
    EXPECT_EQ(params.ccmode, 4);
    EXPECT_EQ(params.scmode, 2);
    run("mode s");
    EXPECT_EQ(run("colour on"), "fancy colouring enabled\n");
    EXPECT_EQ(params.scmode, 4);
    EXPECT_EQ(run("colour off"), "fancy colouring disabled\n");
    EXPECT_EQ(params.scmode, 2);
}

TEST_F(ColourCommand, spread_hues) {
    run("colour auto");
    // The step is the full circle over the components, 360 / 6 = 60, and component c gets the hue
    // hstart + 60c.
    EXPECT_DOUBLE_EQ(params.hincr, 60.0);
    double r, g, b;
    for (int c = 0; c < 6; ++c) {
        colour_function(&r, &g, &b, params.hstart + 60.0 * c, params.saturation, params.value);
        EXPECT_EQ(rgb(c), (std::vector<double>{r, g, b})) << c;
    }
    run("colour all red");
    // Cleared so that the 1 expected below can come from `colour init` alone and not from the
    // recolouring before it.
    params.dirty = 0;
    run("colour init");   // own colours in use: the spread is drawn again
    colour_function(&r, &g, &b, params.hstart + 60.0, params.saturation, params.value);
    EXPECT_EQ(rgb(1), (std::vector<double>{r, g, b}));
    EXPECT_EQ(params.dirty, 1);
    arena.component_count = 1;
    run("colour auto");
    // A single component gets a step of 180, not the 360 that the division would give.
    EXPECT_DOUBLE_EQ(params.hincr, 180.0);
}

TEST_F(ColourCommand, all_random_gives_every_component_a_named_colour) {
    run("colour all random");
    for (int c = 0; c < 6; ++c) {
        const double* v = arena.components[c].rgb;
        std::string name = colour_nearest_name(v[0], v[1], v[2]);
        const ColourEntry* e = colour_db_find(name.c_str());
        ASSERT_NE(e, nullptr);
        // The colour must be one from the list, whichever was drawn: its nearest name leads back
        // to an entry with the same red. Nothing requires the six picks to differ.
        EXPECT_NEAR(e->red / 255.0, v[0], 1e-12);
    }
}

}  // namespace
