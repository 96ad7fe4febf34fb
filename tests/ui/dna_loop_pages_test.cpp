// The DNA looping pages of the control panel without a window (as if its
// window were open and the main loop ran): their widgets, the panel actions
// pressed through the panel's click entry, the Holliday-junction figure put
// back by the next action, the title, and the sliders' callbacks.
#include "ui/dna_loop_pages.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "core/parameters.h"
#include "core/startup.h"
#include "model/utility_sphere.h"
#include "models/dna_loop.h"
#include "render/draw.h"
#include "scene/text_slots.h"
#include "tests/model/arena_fixture.h"
#include "tests/shown_output.h"
#include "tests/ui/panel_record.h"
#include "ui/panel_pages.h"
#include "ui/panel_toolkit.h"
#include "ui/windows.h"

namespace {

// Panels and their sub-pages are both chosen by bit masks, so the panel's index is shifted into
// one here and the tests pass pages as 1u << 1 and 1u << 2.
constexpr uint32_t kCons = 1u << kPanelCons;

// The pages work on global state, so each test starts from default structs and leaves default
// structs behind. A test that changes a global outside reset_model() has to put it back itself.
class DnaLoopPages : public OpenPanelFixture {
protected:
    void SetUp() override {
        OpenPanelFixture::SetUp();
        reset_model();
    }
    void TearDown() override {
        reset_model();
        // reset_model() does not cover the drawing flags, which `ldna draw` and
        // ldna_show_changed() overwrite.
        draw_state.show_flags = kShowSmoothTubes;
        OpenPanelFixture::TearDown();
    }
    static void reset_model() {
        dna_loop = DnaLoopState{};
        dna_loop_params = DnaLoopParams{};
        dna_loop_display = DnaLoopDisplay{};
        dna_loop_files = DnaLoopFiles{};
        utility_sphere = UtilitySphere{};
    }
    std::string show(uint32_t page) {
        return shown([&] { select_subpanel(kCons, page); });
    }
    // The match is exact, leading space included: " search" and "search" are two different
    // widgets, as are " load" and "load".
    bool shows(const std::string& label) const {
        const auto v = visible_panel_labels();
        return std::find(v.begin(), v.end(), label) != v.end();
    }
    // Clicks the first visible button of that label ("inv" and "dir" also
    // head the rows of the ACN windows: their buttons are the second);
    // what it printed after the click's own lines.
    std::string click(const std::string& label) {
        // The number is a zero-based count among the visible widgets of that label, so 1 picks the
        // second.
        const int n = label == "inv" || label == "dir" ? 1 : 0;
        const std::string out = run_line("panel click \"" + label + "\" " + std::to_string(n));
        const std::string mark = "clicking on " + label;
        const size_t at = out.find(mark);
        EXPECT_NE(at, std::string::npos) << label << ": " << out;
        // Skips to the line after the one holding the mark. Without the mark the expectation above
        // has already failed, and the whole output is returned to help the diagnosis.
        return at == std::string::npos ? out : out.substr(out.find('\n', at) + 1);
    }
};

TEST_F(DnaLoopPages, both_pages_show_their_widgets_and_switch_to_each_other) {
    show(1u << 1);
    for (const char* label : {" cone", " fangle", " length0", " length1", " close", " Nedges", "ACN",
                              " exclude intradomainal xings", " search", "set spar", "set ipar",
                              "set from file and search", "search", "stop", "inv", "dir", "pre", "HJ",
                              "post", " verbose output", " format", " num soln", " load", "load", "prev",
                              "next", "default", "bezier", "remake", "--> Display"})
        EXPECT_TRUE(shows(label)) << label;
    EXPECT_FALSE(shows(" slices"));
    click("--> Display");
    EXPECT_EQ(panel_toolkit.current_page, 1u << 2);
    for (const char* label : {" cone", " fangle", " height", " slices", " stacks", " arcs", " Helvetica",
                              " cyl-rad", " offset", " vscale", " bgvalue", "--> Search"})
        EXPECT_TRUE(shows(label)) << label;
    EXPECT_FALSE(shows("search"));
    click("--> Search");
    EXPECT_EQ(panel_toolkit.current_page, 1u << 1);
}

// Relies on the fixture's reset for having no solution. The outputs are compared whole, so a
// button that prints anything extra fails too; ACN alone reports a plain zero instead of an error.
TEST_F(DnaLoopPages, actions_without_a_solution_say_so) {
    show(1u << 1);
    struct Case {
        const char* button;
        const char* out;
    } cases[] = {
        {"ACN", "ACN = 0.000000\n"},
        {"pre", " *** dna_make_pre_post(): No solution found.\n"},
        {"post", " *** dna_make_pre_post(): No solution found.\n"},
        {"inv", " *** No solution found.\n"},
        {"dir", " *** No solution found.\n"},
        {"HJ", " *** dna_make_holliday_junction(): No solution found.\n"},
        {"remake", " *** No solution found.\n"},
    };
    for (const Case& c : cases) EXPECT_EQ(click(c.button), c.out) << c.button;
}

// The steps build on each other: the solution found first feeds every button after it, hence the
// ASSERT on the search, and the seed is set before it to keep the run repeatable.
TEST_F(DnaLoopPages, products_the_junction_and_its_undoing_and_the_title) {
    run_line("seed 7");
    run_line("ldna acnI 0 0.5");
    ASSERT_NE(run_line("ldna 300").find("Success after"), std::string::npos);
    run_line("ldna draw 257");
    // 257 is 256 + 1, and only the 1 arrives in the drawing flags.
    EXPECT_EQ(draw_state.show_flags, 1u);
    show(1u << 1);
    click("post");
    EXPECT_EQ(arena.component_count, 2);
    EXPECT_EQ(arena.components[0].closed, 1);
    EXPECT_STREQ(text_slots.slots[0].text, "Direct (Post)");
    EXPECT_EQ(ldna_title(), "Direct (Post)");

    // A recognisable radius to be saved by the junction figure; it is overwritten with 2 below, so
    // finding 0.4 again proves a restore and not just an untouched value.
    params.cyl_rad = 0.4;
    click("HJ");
    EXPECT_TRUE(dna_loop.holliday_shown);
    EXPECT_EQ(arena.component_count, 6);   // the pair and four three-bead arms
    // `last` is inclusive, so a difference of 2 means three beads.
    EXPECT_EQ(arena.components[5].last - arena.components[5].first, 2);
    EXPECT_STREQ(text_slots.slots[0].text, "Direct (Holliday Junction)");
    // The next action above 100 puts the figure's radius back.
    params.cyl_rad = 2;
    click("inv");
    EXPECT_FALSE(dna_loop.holliday_shown);
    EXPECT_DOUBLE_EQ(params.cyl_rad, 0.4);
    EXPECT_EQ(dna_loop.loop_type, kLoopInverse);
    // The title is the loop type, trailing space included, until a product adds its part: "Inverse
    // " becomes "Inverse (Pre)".
    EXPECT_STREQ(text_slots.slots[0].text, "Inverse ");
    click("pre");
    EXPECT_STREQ(text_slots.slots[0].text, "Inverse (Pre)");
    // "search" empties the knot; without graphics nothing is queued.
    click("search");
    EXPECT_EQ(arena.component_count, 0);
}

TEST_F(DnaLoopPages, slider_callbacks_keep_their_derived_values) {
    DnaLoopDisplay& d = dna_loop_display;
    // Out of range on purpose: the callback clamps 2 to 1, which gives white.
    d.bg_value = 2;
    ldna_bgvalue_changed();
    EXPECT_EQ(d.bg_value, 1);
    EXPECT_EQ(params.background, 0xffffffffu);
    d.bg_value = 0.5;
    ldna_bgvalue_changed();
    // Half of 255 is 127.5 and the expected byte is 80 hex (128), not a truncated 7f; the top byte
    // stays ff.
    EXPECT_EQ(params.background, 0xff808080u);
    dna_loop_params.close = 60;
    // Cleared first, so that the true below can only come from the callback.
    d.zones_stale = false;
    ldna_close_changed();
    EXPECT_NEAR(dna_loop_params.close_cos, 0.5, 1e-12);
    EXPECT_TRUE(d.zones_stale);
    // The slider holds degrees and the callback stores cosines: 120 degrees becomes -0.5.
    ldna_intangle_degrees[0] = 30;
    ldna_intangle_degrees[1] = 120;
    ldna_intangle_changed();
    EXPECT_NEAR(dna_loop_params.interior_cos[0], std::cos(M_PI / 6), 1e-12);
    EXPECT_NEAR(dna_loop_params.interior_cos[1], -0.5, 1e-12);
    // These angles are outside the structs that reset_model() renews, so they are put back by
    // hand.
    ldna_intangle_degrees[0] = 0;
    ldna_intangle_degrees[1] = 180;
    d.draw_mode = 8;
    ldna_show_changed(0, nullptr, 8);
    EXPECT_EQ(draw_state.show_flags, 0u);

    // Browsing: numbers zero-padded to the width, wrapping within the count.
    DnaLoopFiles& f = dna_loop_files;
    // Ten solutions need one digit, yet the numbers show three: the padding follows browse_width,
    // not the count.
    f.browse_count = 10;
    EXPECT_EQ(shown([] { ldna_browse_format(); }), "Browsing solutions 000 to 009.\n");
    f.browse_index = 0;
    // One step back from 0 wraps to 9, and the next step forward wraps to 0. The index moves even
    // though loading fails.
    EXPECT_EQ(shown([] { ldna_browse_step(-1); }), " *** Can't load either `009I.k' or '009A.k'.\n");
    EXPECT_EQ(f.browse_index, 9);
    EXPECT_EQ(shown([] { ldna_browse_step(1); }), " *** Can't load either `000I.k' or '000A.k'.\n");
    // An index beyond the count falls to 0, not to 12 modulo 10, and no load error is printed.
    f.browse_index = 12;
    EXPECT_EQ(shown([] { ldna_browse_slider(); }), "");
    EXPECT_EQ(f.browse_index, 0);
    f.browse_width = 4;
    f.browse_index = 7;
    EXPECT_EQ(shown([] { ldna_browse_slider(); }), " *** Can't load either `0007I.k' or '0007A.k'.\n");
}

}  // namespace
