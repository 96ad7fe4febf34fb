/*
 * Checks the parameter table mostly through its text: one listing is taken before a param_set call
 * and one after it, and the lines that differ tell which listed parameters moved and to what.
 * Names the listing lacks, and silent, which hushes the listing itself, are read from the global
 * params instead. Since the tests share that one block, the fixture puts the defaults back on both
 * sides of each test.
 */
#include "core/parameters.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "core/messages.h"
#include "tests/shown_output.h"

namespace {

// Splits at line feeds without leaving an empty last entry: "a\nb\n" gives two strings, and an
// empty text gives none.
std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// An empty first word matches every listed name, so the result has one line per listed parameter
// in table order. It comes back empty while params.silent is set.
std::vector<std::string> listing() {
    double unused = 0;
    return lines_of(shown([&] { param_query("", "", 0, &unused); }));
}

// The listing lines that differ after running f from the defaults: which
// listed parameters f changed, and to what.
template <class B, class F>
std::vector<std::string> changed_lines_from(B baseline, F f);

template <class F>
std::vector<std::string> changed_lines(F f) {
    // Starts from the defaults so that the result does not depend on what the test set earlier.
    param_set_defaults();
    return changed_lines_from([] {}, f);
}

// The same from the state that baseline leaves.
template <class B, class F>
std::vector<std::string> changed_lines_from(B baseline, F f) {
    // Must run before the first listing, or its own changes would be reported as those of f.
    baseline();
    std::vector<std::string> before = listing();
    f();
    std::vector<std::string> after = listing();
    std::vector<std::string> changed;
    // Lines are paired by position, which works because both listings name the same parameters in
    // the same order. A parameter set to the value it already had yields equal lines and is not
    // reported.
    for (size_t i = 0; i < after.size() && i < before.size(); i++)
        if (before[i] != after[i]) changed.push_back(after[i]);
    return changed;
}

// The parameter block alone: whatever a registrar hooked to parameter
// changes (the max-dr warning, a fatal stop once `duc` is set) stays out
// of these tests.
class Parameters : public testing::Test {
  protected:
    void SetUp() override {
        // The hooks are saved and emptied before the defaults are set, so that no hook sees those
        // changes.
        saved_hooks = parameter_hooks;
        parameter_hooks = ParameterHooks();
        param_set_defaults();
    }
    void TearDown() override {
        // Defaults come back while the hooks are still empty; with the two lines swapped, the
        // restored hooks would be in place during the reset.
        param_set_defaults();
        parameter_hooks = saved_hooks;
    }
    ParameterHooks saved_hooks;
};

}  // namespace

TEST_F(Parameters, listing_runs_from_PanicAllow_to_panic_in_kind_formats) {
    std::vector<std::string> lines = listing();
    ASSERT_EQ(lines.size(), 266u);
    EXPECT_EQ(lines.front(), "PanicAllow = false");
    EXPECT_EQ(lines.back(), "panic = 102");
    auto has = [&](const std::string& line) {
        for (const std::string& l : lines)
            if (l == line) return true;
        return false;
    };
    for (const char* line : {"k = 1000", "new = true", "nscale = 1.000000", "bezcpp = 0.666667",
                             "background = 0x444444", "psterase = -1.000000", "best twist = 0.000000",
                             "jthresh = 2000000000.000000", "ittarget = 2000000000", "4dw = 10.000000",
                             "ywrc-on-reset = false", "tgfuzz = -0.001000", "svdate = false",
                             "comm-budget = 3.000000"})
        EXPECT_TRUE(has(line)) << line;
    // The added blank makes this a test for the whole name: a listed name that merely begins with
    // HVA would not count. rfind with position 0 looks at the start of the line alone.
    for (const char* unlisted : {"HVA", "HVB", "HVC"})
        for (const std::string& l : lines) EXPECT_NE(l.rfind(std::string(unlisted) + " ", 0), 0u);
}

TEST_F(Parameters, defaults_are_exact) {
    // The listing rounds to six decimals and shows 0.666667 for this constant and for two thirds
    // alike, so the field itself is compared.
    EXPECT_EQ(params.bezcpp, 0.66666666);  // the written constant, not two thirds
    EXPECT_EQ(params.panic, 102);
    EXPECT_EQ(params.background, 0x444444u);
    EXPECT_EQ(params.savhigh, 1000000000);
    EXPECT_EQ(params.HVA, 0);
    EXPECT_EQ(params.cyl_rad, 0.9);
    EXPECT_EQ(params.new_, 1);
    EXPECT_EQ(params.try_, 0.0);
    EXPECT_EQ(params.p4dv0, 0.5);
}

// Each word selects the first name of its letter's setter order that it
// abbreviates; the first and last names of every letter and the tricky
// abbreviations are covered.
TEST_F(Parameters, abbreviations_select_in_setter_order) {
    // Each word is set with the integer 7 and the real 7.25, so the line shows the kind of the
    // parameter as well as its name: 7 for an integer, 7.250000 for a real, true for a flag.
    struct Case { const char* word; const char* line; };
    const Case cases[] = {
        {"4", "4dw = 7.250000"},          {"4dv", "4dvalue = 7"},
        {"4dv0", "4dv0 = 7.250000"},      {"4dh", "4dhue = 7.250000"},
        {"4dhm", "4dhmult = 7.250000"},   {"A", "Auto-draw = true"},
        {"D", "Debug = true"},            {"Dr", "Drawing = true"},
        {"D-", "D-chain = 7.250000"},     {"K", "Kzforce = 7.250000"},
        {"N", "N-torus = 7"},             {"P", "PanicAllow = true"},
        {"R", "R-torus = 7.250000"},      {"a", "anchor = true"},
        {"aa", "aastereo = 7.250000"},    {"al", "alpha = 7.250000"},
        {"b", "bgtrans = 7.250000"},      {"be", "bezcpp = 7.250000"},
        {"bes", "best twist = 7.250000"}, {"bgv", "bgvalue = 7.250000"},
        {"c", "cpoly = true"},            {"ce", "cent-potential = 7.250000"},
        {"d", "dpoly = true"},            {"dr", "drag = true"},
        {"dragm", "dragmag = 7.250000"},  {"di", "dirty = true"},
        {"e", "elecforce = true"},        {"en", "endforce = true"},
        {"f", "flashpoint = 7.250000"},   {"fr", "frame = 7.250000"},
        {"fre", "fredisplay = true"},     {"g", "gravity = true"},
        {"gl", "glow = 7.250000"},        {"h", "hooke = 7.250000"},
        {"hi", "hincr = 7.250000"},       {"i", "i = 7"},
        {"it", "itsave = true"},          {"itw", "itw = true"},
        {"j", "j = 7"},                   {"jt", "jthresh = 7.250000"},
        {"k", "k = 7"},                   {"l", "link = 7"},
        {"lo", "locdirty = true"},        {"m", "maxsplit = 7"},
        {"me", "mechforce = true"},       {"mem", "memolast = true"},
        {"n", "nbeads = 7"},              {"no", "noclobber = true"},
        {"o", "open = true"},             {"p", "poly = 7"},
        {"par", "par0 = 7.250000"},       {"par-", "par-Npoly = 7"},
        {"pan", "panic = 7"},             {"ps", "psterase = 7.250000"},
        {"psf", "psfscale = 7.250000"},   {"psfu", "psfudge = 7.250000"},
        {"r", "rnoffset = 7.250000"},     {"re", "redux = true"},
        {"sa", "saturation = 7.250000"},  {"sv", "svdate = true"},
        {"tr", "trx = 7.250000"},         {"try", "try = 7.250000"},
        {"te", "test twist = 7.250000"},  {"tsbb", "tsbb = 7"},
        {"v", "verbose = 7"},             {"v-", "v-dist = 7.250000"},
        {"w", "weight = 7.250000"},       {"wali", "walindex = 7"},
        {"x", "xsize = 7"},               {"y", "ysize = 7"},
        {"yw", "ywrc-on-reset = true"},   {"z", "zoosize = 7.250000"},
        {"zf", "zforce = 7.250000"},
    };
    for (const Case& c : cases) {
        // The same word is first set to 0, so that the second call is sure to change something.
        // dirty, for one, is true by default, and setting it to true again would leave no
        // differing line.
        std::vector<std::string> changed = changed_lines_from([&] { param_set(c.word, 0, 0.0); },
                                                              [&] { param_set(c.word, 7, 7.25); });
        // Exactly one line: a word that also moved a linked parameter would fail here.
        ASSERT_EQ(changed.size(), 1u) << c.word;
        EXPECT_EQ(changed[0], c.line) << c.word;
    }
    param_set("s", 1, 1.0);  // a silenced listing shows nothing, so read the field
    EXPECT_EQ(params.silent, 1);
}

TEST_F(Parameters, every_listed_name_selects_itself) {
    for (const std::string& line : listing()) {
        // Cuts at the first " = " and not at the first blank, because names such as "best twist"
        // contain a blank.
        std::string name = line.substr(0, line.find(" = "));
        if (name == "label-mode" || name == "cyl-rad" || name == "scale" || name == "vscale" ||
            name == "bead-radius" || name == "bradius")
            continue;  // linked names change more than one line
        if (name == "silent") continue;  // a silenced listing shows nothing to compare
        std::vector<std::string> changed = changed_lines_from(
            [&] { param_set(name.c_str(), 0, 0.0); }, [&] { param_set(name.c_str(), 3, 3.5); });
        ASSERT_EQ(changed.size(), 1u) << name;
        // Compares the name and the three characters of " = ", leaving the value open, since it
        // depends on the kind of the parameter.
        EXPECT_EQ(changed[0].substr(0, name.size() + 3), name + " = ") << name;
    }
}

TEST_F(Parameters, linked_names_set_their_partners) {
    EXPECT_EQ(changed_lines([] { param_set("cyl-rad", 0, 0.5); }),
              (std::vector<std::string>{"cyl-rad = 0.500000", "cradius = 0.500000", "sradius = 0.500000"}));
    param_set("cyl-rad", 0, 0.5);
    // The link runs one way: cyl-rad sets cradius and sradius, while setting cradius leaves the
    // other two at 0.5.
    param_set("cradius", 0, 0.2);
    EXPECT_EQ(params.cyl_rad, 0.5);
    EXPECT_EQ(params.cradius, 0.2);
    EXPECT_EQ(params.sradius, 0.5);
    EXPECT_EQ(changed_lines([] { param_set("bradius", 0, 0.3); }),
              (std::vector<std::string>{"bead-radius = 0.300000", "bradius = 0.300000"}));
    // bead-radius and bradius are linked both ways; here the abbreviation "bead" gives the same
    // pair of changes as bradius did.
    EXPECT_EQ(changed_lines([] { param_set("bead", 0, 0.4); }),
              (std::vector<std::string>{"bead-radius = 0.400000", "bradius = 0.400000"}));
    EXPECT_EQ(changed_lines([] { param_set("vscale", 0, 2.0); }),
              (std::vector<std::string>{"scale = 2.000000", "vscale = 2.000000"}));
    // dirty is 1 by default, so it is cleared first; otherwise the check below could not tell that
    // label-mode raised it.
    params.dirty = 0;
    param_set("label-mode", 2, 2.0);
    EXPECT_EQ(params.label_mode, 2);
    EXPECT_EQ(params.dirty, 1);
}

TEST_F(Parameters, a_prefix_of_twist_clears_itw_whatever_it_selects) {
    params.itw = 1;
    // "t" selects thermalforce, yet it is also a prefix of "twist", and that alone clears itw.
    param_set("t", 1, 1.0);
    EXPECT_EQ(params.thermalforce, 1);
    EXPECT_EQ(params.itw, 0);
    params.itw = 1;
    // "twd" parts from "twist" at its third letter, so itw stays on.
    param_set("twd", 2, 2.0);
    EXPECT_EQ(params.twdefault, 2.0);
    EXPECT_EQ(params.itw, 1);
    param_set("twist", 0, 45.0);
    EXPECT_EQ(params.twist, 45.0);
    EXPECT_EQ(params.itw, 0);
}

TEST_F(Parameters, flags_and_colours_store_the_integer_as_given) {
    // A flag keeps the whole integer and not just 0 or 1, although the listing shows it as true.
    param_set("Debug", 64387, 64387.0);
    EXPECT_EQ(params.Debug, 64387);
    double unused = 0;
    EXPECT_EQ(shown([&] { param_query("Debug", "", 1, &unused); }), "Debug = true\n");
    // Colours take the integer argument; the real one, 0.0 here, is ignored.
    param_set("background", 0x112233, 0.0);
    EXPECT_EQ(params.background, 0x112233u);
    param_set("k", 3, 2.7);  // the interpreter hands over nint of a real word
    EXPECT_EQ(params.k, 3);
    // A real parameter is the opposite case: it takes 2.7 and ignores the integer 9.
    param_set("nscale", 9, 2.7);
    EXPECT_EQ(params.nscale, 2.7);
}

TEST_F(Parameters, unknown_words_change_nothing_and_set_panic) {
    // "dstepx" runs on past the name dstep, so it abbreviates nothing. The empty word is unknown
    // to the setter, although a query with it lists everything.
    for (const char* word : {"foo", "", "dstepx", "Z", "#"}) {
        params.panic = 0;
        std::vector<std::string> out;
        std::vector<std::string> changed = changed_lines([&] {
            params.panic = 102;
            out = lines_of(shown([&] { param_set(word, 3, 3.0); }));
            // The complaint turns 102 into 1. Putting 102 back makes both listings agree, whereas
            // any other value becomes -1 and shows up as a changed line.
            params.panic = params.panic == 1 ? 102 : -1;  // hide panic from the diff
        });
        EXPECT_TRUE(changed.empty()) << word;
        ASSERT_EQ(out.size(), 1u) << word;
        EXPECT_EQ(out[0], std::string(" *** Unknown parameter: ") + word);
    }
}

TEST_F(Parameters, query_lists_matches_in_listing_order) {
    double unused = 0;
    // The query answers how many names matched, and it shows them in listing order, not in the
    // setter's order.
    std::vector<std::string> d = lines_of(shown([&] { EXPECT_EQ(param_query("d", "", 1, &unused), 17); }));
    ASSERT_EQ(d.size(), 17u);
    EXPECT_EQ(d.front(), "dpoly = false");
    EXPECT_EQ(d.back(), "dirty = true");
    // An unlisted name and an unknown word both answer 0 without a complaint, unlike the setter,
    // which complains about the latter.
    EXPECT_EQ(shown([&] { EXPECT_EQ(param_query("HVA", "", 1, &unused), 0); }), "");
    EXPECT_EQ(shown([&] { EXPECT_EQ(param_query("dstepx", "", 1, &unused), 0); }), "");
    // 28 characters are the whole first line, 16 with its line feed, and 12 of the second.
    EXPECT_EQ(shown([&] { param_query("par", "", 1, &unused); }).substr(0, 28),
              "par0 = 0.000000\npar1 = 0.000");
}

TEST_F(Parameters, quiet_form_reads_the_selected_value_and_shows_nothing) {
    double value = -1;
    params.k = 1234;
    EXPECT_EQ(shown([&] { EXPECT_EQ(param_get("k", -1, &value), 1); }), "");
    EXPECT_EQ(value, 1234.0);
    // 17 names match, but a single value comes back.
    EXPECT_EQ(shown([&] { EXPECT_EQ(param_get("d", -1, &value), 17); }), "");
    EXPECT_EQ(value, 0.0);  // dpoly, the setter's choice
    param_get("HVB", -1, &value);
    EXPECT_EQ(value, 0.0);
    params.HVB = 5;
    // HVB now holds 5 and the answer is still 0.
    param_get("HVB", -1, &value);
    EXPECT_EQ(value, 0.0);  // unlisted names are not read
    param_get("nosuch", -1, &value);
    EXPECT_EQ(value, 0.0);
    params.silent = 1;
    // Reading silent has to give its real setting, on or off, and leave it as it was.
    param_get("silent", -1, &value);
    EXPECT_EQ(value, 1.0);
    EXPECT_EQ(params.silent, 1);
    params.silent = 0;
    param_get("silent", -1, &value);
    EXPECT_EQ(value, 0.0);
    EXPECT_EQ(params.silent, 0);
}

TEST_F(Parameters, quiet_form_still_reaches_the_record_file) {
    FILE* record = tmpfile();
    ASSERT_NE(record, nullptr);
    channels.record_file = record;
    double value = 0;
    // "dst" abbreviates dstep, and the record gets the full name. What shown returns is dropped,
    // as only the file matters here.
    shown([&] { param_get("dst", -1, &value); });
    // Detached before the file is read and closed, so that later messages do not go to a closed
    // stream.
    channels.record_file = nullptr;
    // A stream that was written must be repositioned before it is read.
    rewind(record);
    char text[64] = {};
    ASSERT_NE(fgets(text, sizeof text, record), nullptr);
    EXPECT_STREQ(text, "dstep = 1\n");
    fclose(record);
}

TEST_F(Parameters, init_restores_duc_and_panic) {
    params.duc = 1;
    params.panic = 1;
    // HVC is not in the listing, so this shows that the reset covers unlisted fields too.
    params.HVC = 3;
    param_set_defaults();
    EXPECT_EQ(params.duc, 0);
    EXPECT_EQ(params.panic, 102);
    EXPECT_EQ(params.HVC, 0.0);
}

TEST_F(Parameters, start_up_option_evaluates_the_value_word) {
    EXPECT_EQ(shown([] { param_set_from_option("verbose", "3"); }), "\nSetting verbose to 3\n");
    EXPECT_EQ(params.verbose, 3);
    // The announcement repeats both words as typed, the abbreviation and the fraction, while the
    // stored value is the result, 0.25.
    EXPECT_EQ(shown([] { param_set_from_option("nsc", "1/4"); }), "\nSetting nsc to 1/4\n");
    EXPECT_EQ(params.nscale, 0.25);
    // "off" is read as 0, and this time no announcement appears.
    EXPECT_EQ(shown([] { param_set_from_option("verbose", "off"); }), "");
    EXPECT_EQ(params.verbose, 0);
}
