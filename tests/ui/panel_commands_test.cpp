// The panel's commands without a window (as if its window were open and the
// main loop ran): panels and pages, listing and clicking, the colour scheme
// and its files, the EPS picture, the memo, and the layout of `button`.
#include "ui/panel_commands.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "core/files.h"
#include "core/home.h"
#include "core/interpreter.h"
#include "core/parameters.h"
#include "core/registry.h"
#include "core/safe_file.h"
#include "core/startup.h"
#include "tests/model/arena_fixture.h"
#include "ui/help_window.h"
#include "ui/panel_buttons.h"
#include "ui/panel_eps.h"
#include "ui/panel_toolkit.h"
#include "tests/ui/panel_record.h"
#include "ui/windows.h"

namespace {

constexpr uint32_t kLinear = kSliderHorizontal | kSliderLinear;

// Reads the whole file into a string. A file that can't be opened gives an empty string, not an
// error.
std::string read_text(const std::string& path) {
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

bool contains(const std::string& text, const std::string& piece) {
    return text.find(piece) != std::string::npos;
}

// Resets the toolkit, colours and script buttons, which are globals, before and after each test,
// and lends the tests a reference record for window 1. The base fixture's SetUp runs first because
// folder_ comes from it; TearDown undoes the steps and calls the base last.
class PanelCommands : public FileFixture {
protected:
    void SetUp() override {
        FileFixture::SetUp();
        panel_toolkit_clear();
        panel_colours = PanelColourScheme();
        panel_buttons = PanelButtonState();
        panel_toolkit.initialised = true;
        startup.main_loop_entered = 1;
        // The window records are shared by the whole program, so the real one is kept here and put
        // back in TearDown.
        saved_record_ = windows.records[1];
        WindowRecord& r = windows.records[1];
        set_reference_panel_record(r);
        files.temp_location = folder_;
        clicked = -1;
    }
    void TearDown() override {
        files.temp_location.clear();
        windows.records[1] = saved_record_;
        startup.main_loop_entered = 0;
        panel_toolkit.initialised = false;
        panel_toolkit_clear();
        panel_buttons = PanelButtonState();
        panel_colours = PanelColourScheme();
        FileFixture::TearDown();
    }
    // Static because a button takes a plain function as its callback, which can't reach the
    // fixture object. SetUp puts it back to -1, meaning that no remembered button was clicked.
    static int clicked;
    static void remember_click(int32_t id) { clicked = id; }
    WindowRecord saved_record_;
};
int PanelCommands::clicked = -1;

// Handed to sliders by address, so it lives outside the tests; each test that makes a slider sets
// it first.
double slider_value = 0;

// The lines run in order and share one state. Panels and pages are named by number but kept as
// masks of one bit: "panel set 4 2" gives 1 << 4 = 16 and 1 << 2 = 4. "DISP 2" leads to panel 4
// again after MAIN, and the rows that follow expect 16 and 4 throughout, which shows that a
// refused line leaves the view where it was. Number 31 is within the printed range and is still
// turned down, both as panel and as page.
TEST_F(PanelCommands, panels_and_pages_are_shown_by_name_or_number) {
    struct Case {
        const char* line;
        const char* output;   // a piece of what it prints
        uint32_t panel, page;
    } cases[] = {
        {"panel set 4 2", "", 16, 4},
        {"panel set MAIN", "", 1, 1},
        {"panel set DISP 2", "", 16, 4},
        {"panel set DISP 31", "Ignoring subpanel of 31.", 16, 4},
        {"panel set 32", "panel number 32 out of range (0 to 31)", 16, 4},
        {"panel set 3 -1", "page number -1 out of range (0 to 31)", 16, 4},
        {"panel set 3 40", "page number 40 out of range (0 to 31)", 16, 4},
        {"panel set 31", "ALERT: I'm afraid you can't do that.", 16, 4},
        {"panel set nowhere", "Unknown control panel `nowhere'", 16, 4},
        {"panel set", "unknown option `set'", 16, 4},
        {"panel set 1 2 3", "unknown option `set'", 16, 4},
        {"panel Set 1", "unknown option `Set'", 16, 4},
        {"panel update nowhere", "Unknown control panel `nowhere'", 16, 4},
        {"panel update", "", 16, 4},
    };
    for (const Case& c : cases) {
        std::string out = run_line(c.line);
        EXPECT_TRUE(contains(out, c.output)) << c.line << ": " << out;
        EXPECT_EQ(current_panel_mask(), c.panel) << c.line;
        EXPECT_EQ(current_page_mask(), c.page) << c.line;
    }
}

TEST_F(PanelCommands, remembered_pages_the_memo_flag_and_the_angle) {
    run_line("panel lastsubpanel 9 0");
    // Remembered pages are kept as masks too: page 0 is 1 << 0 = 1.
    EXPECT_EQ(panel_toolkit.remembered_page[9], 1u);
    EXPECT_TRUE(contains(run_line("panel lastsubpanel 3 31"), "Ignoring lastsubpanel of 31."));
    EXPECT_TRUE(contains(run_line("panel lastsubpanel 33 1"), "out of range"));
    // Remembering a page for a panel does not bring that panel on show.
    EXPECT_EQ(current_panel_mask(), 0u);   // nothing shown
    EXPECT_TRUE(contains(run_line("panel memo"), "Already enabled, no need to enable again."));
    EXPECT_EQ(run_line("panel memo 1"), "");
    EXPECT_TRUE(contains(run_line("panel colmenu onlyone"), "Wrong number of parameters."));
    // "i" is a short form of "inv", which turns the panel by half a turn: the first gives pi, and
    // the second comes back to 0 instead of going on to 2 pi. A plain number is in degrees and
    // stored in radians, so 90 becomes pi / 2.
    run_line("panel angle i");
    EXPECT_DOUBLE_EQ(panel_toolkit.angle, M_PI);
    run_line("panel angle inv");
    EXPECT_DOUBLE_EQ(panel_toolkit.angle, 0);
    run_line("panel angle 90");
    EXPECT_DOUBLE_EQ(panel_toolkit.angle, M_PI / 2);
}

TEST_F(PanelCommands, info_lists_the_visible_objects_and_their_bytes) {
    EXPECT_EQ(run_line("panel info"),
              "List of visible panel objects:\n"
              "Total memory used is 0 (0) bytes.\n"
              "Current control panel is 0, subpanel 0\n");
    slider_value = 1;
    // The slider takes its thickness 10 before its length 152, yet is listed as size (152.0,
    // 10.0); the button and the radio button take width before height. The 8 in all three calls is
    // the mask of panel 3, which SURF names.
    new_slider(kLinear, &slider_value, nullptr, " FOV", nullptr, 8, 4, 47.78, 10, 152, 0, 10);
    new_button(nullptr, nullptr, 0, "A", "B", 0, 0, 8, 10, 10, 20, 10);
    new_radio(0, nullptr, "one|two", 8, 59, 13.78, 30, 20);
    run_line("panel set SURF");
    // Positions are rounded to one decimal, 47.78 to 47.8, and the radio button goes by its first
    // item. The size in brackets is the first one rounded up to a multiple of 32: 464 gives 480,
    // 318 gives 320 and 216 gives 224. The totals are the sums of the two columns, 998 and 1024.
    EXPECT_EQ(run_line("panel info"),
              "List of visible panel objects:\n"
              "SLIDER  FOV at  (4.0, 47.8), size (152.0, 10.0), panel 8, 464 (480) bytes.\n"
              "BUTTON A/A at  (10.0, 10.0), size (20.0, 10.0), panel 8, 318 (320) bytes.\n"
              "RADIO BUTTON one at  (59.0, 13.8), size (30.0, 20.0), panel 8, 216 (224) bytes.\n"
              "Total memory used is 998 (1024) bytes.\n"
              "Current control panel is 8, subpanel 1\n");
}

// The three buttons have different ids, so the remembered id tells which of the two equal labels
// was clicked.
TEST_F(PanelCommands, click_runs_the_nth_button_of_a_label_and_move_changes_its_panel) {
    int32_t state = 0;
    new_button(&state, remember_click, 11, "Reset", "Reset", 0, 0, 1, 5, 5, 20, 10);
    new_button(nullptr, remember_click, 12, "Other", "", 0, 0, 1, 30, 5, 20, 10);
    new_button(&state, remember_click, 13, "Reset", "Reset", 0, 0, 1, 55, 5, 20, 10);
    run_line("panel set 0");
    EXPECT_EQ(run_line("panel click"), "Reset at 5,5\nOther at 30,5\nReset at 55,5\n");
    // The number counts from 0 among the buttons with that label, so 1 picks the one at 55,5 with
    // id 13 and "Other" is not counted.
    EXPECT_EQ(run_line("panel click Reset 1"),
              "Reset at 5,5\nReset at 55,5\nclicking on Reset at 55,5\n");
    EXPECT_EQ(clicked, 13);
    EXPECT_EQ(state, 0);   // not toggled
    // Moving takes a prefix of the label: "Res" catches both Reset buttons and leaves "Other"
    // alone. Panel 5 has the mask 1 << 5 = 32, which the loop below counts.
    run_line("panel move Res 5");
    int moved = 0;
    for (ControlPanelObject* o = panel_toolkit.first; o; o = o->next) moved += o->panel_mask == 32;
    EXPECT_EQ(moved, 2);
    EXPECT_TRUE(contains(run_line("panel move Res 77"), "out of range"));
}

// The command a clicked button runs fills the word slots the label came in:
// the click still lists only the buttons of its own label after it.
TEST_F(PanelCommands, a_button_that_runs_a_command_does_not_change_the_label_clicked) {
    new_button(nullptr, [](int32_t) { execute_line(std::string("noop")); }, 21, "length", "", 0, 0, 1, 5,
               5, 20, 10);
    new_button(nullptr, remember_click, 22, "Other", "", 0, 0, 1, 30, 5, 20, 10);
    new_button(nullptr, remember_click, 23, "length", "", 0, 0, 1, 55, 5, 20, 10);
    run_line("panel set 0");
    // Without a number the first match is clicked, and that happens in the middle of the listing.
    // The button at 55,5 is therefore compared with the label after the callback has run a command
    // of its own, which is the moment this test is about.
    EXPECT_EQ(run_line("panel click length"),
              "length at 5,5\nclicking on length at 5,5\nlength at 55,5\n");
    // Still -1, since neither button that remembers its click was pressed.
    EXPECT_EQ(clicked, -1);
}

TEST_F(PanelCommands, scheme_colours_are_named_by_prefixes_and_silent_comes_back) {
    struct Case {
        const char* name;
        // The members that the name must set, reached through pointers to members; nullptr fills
        // the unused places and is skipped in the loop. One name can set several: "bl" sets both
        // lowlab and highlab.
        PackedColour PanelColourScheme::*changed[3];
    } cases[] = {
        {"lo", {&PanelColourScheme::low, &PanelColourScheme::button_colour, nullptr}},
        {"h", {&PanelColourScheme::high, nullptr, nullptr}},
        {"highl", {&PanelColourScheme::highlab, nullptr, nullptr}},
        {"l", {&PanelColourScheme::label, nullptr, nullptr}},
        {"b", {&PanelColourScheme::bgcolour, nullptr, nullptr}},
        {"bl", {&PanelColourScheme::lowlab, &PanelColourScheme::highlab, nullptr}},
        {"BUTTON", {&PanelColourScheme::button_colour, &PanelColourScheme::low,
                    &PanelColourScheme::high}},
    };
    for (const Case& c : cases) {
        panel_colours = PanelColourScheme();
        params.silent = 0;
        EXPECT_EQ(run_line(std::string("panel colour ") + c.name + " #112233"), "");
        for (auto member : c.changed) {
            if (member) {
                // Colours are packed with red in the lowest byte and alpha in the highest, so
                // #112233 is stored as 0xff332211.
                EXPECT_EQ(panel_colours.*member, 0xff332211u) << c.name;
            }
        }
        EXPECT_EQ(params.silent, 0);
    }
    params.silent = 0;
    EXPECT_TRUE(contains(run_line("panel colour x #112233"), "Unrecognized option `x'."));
    EXPECT_EQ(params.silent, 0);
    // The earlier value must come back after a failure as well, and it must be the caller's own
    // value: with 1 set beforehand, a colour name that is not known has to leave 1, not 0.
    params.silent = 1;
    run_line("panel colour sbox nosuchcolour");
    EXPECT_EQ(params.silent, 1);
    params.silent = 0;

    // The scheme reaches the objects; inverting twice restores it.
    panel_colours = PanelColourScheme();
    PanelButton* b = new_button(nullptr, nullptr, 0, "b", "", 5, 5, 1, 0, 0, 10, 10)->button;
    run_line("panel colour high #010203");
    // A scheme change is carried over to buttons that already exist: high becomes this button's
    // fill when on, with #010203 packed as 0xff030201.
    EXPECT_EQ(b->fill_on, 0xff030201u);
    EXPECT_EQ(b->fill_off, 0u);
    const PanelColourScheme before = panel_colours;
    run_line("panel colour -");
    // Inverting flips red, green and blue and leaves alpha. The background #000033 is packed as
    // 0xff330000 and turns into 0xffccffff; ghost has an alpha of 0x88, and its colour bytes go
    // from 0x77 to 0x88.
    EXPECT_EQ(panel_colours.bgcolour, 0xffccffffu);
    EXPECT_EQ(panel_colours.ghost, 0x88888888u);   // alpha kept
    run_line("panel colour -");
    // Comparing the bytes covers the whole scheme at once, without a list of its members.
    EXPECT_EQ(memcmp(&before, &panel_colours, sizeof before), 0);
}

TEST_F(PanelCommands, a_scheme_file_holds_13_lines_that_set_the_scheme_again) {
    EXPECT_EQ(run_line("panel colour mine"), "Panel colour commands written to file `mine.yws'.\n");
    const std::string text = read_text(path("mine.yws"));
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 13);
    // The 28 characters are the complete first line with its newline, so nothing may follow the
    // colour on it.
    EXPECT_EQ(text.substr(0, 28), "panel colour svalue #ee8800\n");
    EXPECT_TRUE(contains(text, "panel colour bgcolour #000033\n"));
    // Moves one colour away from its default, so that running the file has something to put back.
    run_line("panel colour sbutton #123456");
    run_line("<" + path("mine.yws"));
    EXPECT_EQ(panel_colours.sbutton, PanelColourScheme().sbutton);
}

TEST_F(PanelCommands, writes_that_cannot_finish_or_are_not_allowed_report_an_error) {
    // Linux accepts opening /dev/full and fails each write to it with "no space left". The links
    // have the names that the commands build from "full", and the error names the target of the
    // link.
    std::filesystem::create_symlink("/dev/full", path("full.yws"));
    std::filesystem::create_symlink("/dev/full", path("full.eps"));
    std::string out = run_line("panel colour full");
    EXPECT_TRUE(contains(out, "error writing file `/dev/full', nothing saved")) << out;
    EXPECT_FALSE(contains(out, "written to file"));
    out = run_line("panel psout full");
    EXPECT_TRUE(contains(out, "error writing file `/dev/full', nothing saved")) << out;
    EXPECT_FALSE(contains(out, "Data written"));
    // A picture that cannot be written whole leaves the old one as it was.
    std::ofstream(path("old.eps")) << "old picture\n";
    // With a capacity of 100 the picture fails part of the way through. The setting is global, so
    // it goes back to -1 right after the command.
    set_safe_file_capacity_for_tests(100);
    out = run_line("panel psout old");
    set_safe_file_capacity_for_tests(-1);
    EXPECT_FALSE(contains(out, "Data written")) << out;
    EXPECT_EQ(read_text(path("old.eps")), "old picture\n");

    // A knot file's command line may not write them.
    const unsigned refused = set_refused_effects(kEffectsUntrusted);
    EXPECT_TRUE(contains(run_line("panel colour secret"), "not allowed in a knot file's command line"));
    EXPECT_TRUE(contains(run_line("panel psout secret"), "not allowed in a knot file's command line"));
    EXPECT_TRUE(contains(run_line("panel colmenu a b"), "not allowed in a knot file's command line"));
    set_refused_effects(refused);
    // The refusal has to come before a file is opened, so not even an empty one may be left
    // behind.
    EXPECT_FALSE(std::filesystem::exists(path("secret.yws")));
    EXPECT_FALSE(std::filesystem::exists(path("secret.eps")));
}

// The strip runs from y = 100 to y = 150 in panel units. The slider at 120 and the radio button at
// 140 lie in it, while the button at 50 does not.
TEST_F(PanelCommands, the_picture_holds_the_strip_and_escapes_its_texts) {
    const std::string saved_resource = home_state.resource_folder;
    // The picture takes resource files from this folder, so it points to the source tree during
    // the test and is put back at the end.
    home_state.resource_folder = std::string(YW_SOURCE_HOME) + "/resource";
    slider_value = 0;
    new_slider(kLinear, &slider_value, nullptr, "a(b)\\", nullptr, 1, 4, 120, 10, 152, 0, 1);
    new_button(nullptr, nullptr, 0, "low down", "", 0, 0, 1, 5, 50, 20, 10);
    uint32_t choice = 4;   // item 2 of 3: the bottom row
    new_radio(0, &choice, "x|y|z", 1, 10, 140, 30, 9);
    run_line("panel set 0");
    EXPECT_EQ(run_line("panel psout strip 100 150"), "Data written to file `strip.eps'.\n");
    const std::string eps = read_text(path("strip.eps"));
    // A panel unit is 2.2 points and the margin is 30: the strip's edges come to 30 + 100 * 2.2 =
    // 250 and 30 + 150 * 2.2 = 360, and the panel's width of 159.627 units ends at about 381.
    EXPECT_TRUE(contains(eps, "%%BoundingBox: 30 250 381 360\n")) << eps.substr(0, 300);
    EXPECT_TRUE(contains(eps, "/drawopenbox"));   // the prolog
    EXPECT_TRUE(contains(eps, "(  0.0000) show\n"));
    // Parentheses delimit a PostScript string and the backslash escapes, so each of them in a
    // label needs a backslash in front.
    EXPECT_TRUE(contains(eps, "(a\\(b\\)\\\\) show\n"));
    EXPECT_FALSE(contains(eps, "low down"));   // its bottom edge lies below the strip
    // Three items share a height of 9, so a row is 3 high. The bottom row starts at y = 140 and
    // its circle is centred 1.5 in from the corner, at (11.5, 141.5).
    EXPECT_TRUE(contains(eps, "11.500000 141.500000 1.200000 drawcircle\n"));
    EXPECT_TRUE(contains(eps, "7 setfontsize"));   // an 8-unit box of 21 pixels
    EXPECT_TRUE(contains(eps, "showpage"));
    // Where Ghostscript is installed it runs the picture on a device without output. Its error
    // stream is joined to the pipe, so a complaint shows up in the text read here even when the
    // exit status is 0.
    if (access("/usr/bin/gs", X_OK) == 0) {
        const std::string command = "gs -q -dSAFER -dBATCH -dNOPAUSE -sDEVICE=nullpage '" +
                                    path("strip.eps") + "' 2>&1";
        FILE* gs = popen(command.c_str(), "r");
        char buffer[256];
        std::string said;
        while (fgets(buffer, sizeof buffer, gs)) said += buffer;
        EXPECT_EQ(pclose(gs), 0) << said;
        EXPECT_EQ(said, "");
    }
    // This flag leaves out showpage. Without a name the picture goes to cpanel.eps.
    params.badEPSF = 1;
    run_line("panel psout");
    EXPECT_FALSE(contains(read_text(path("cpanel.eps")), "showpage"));
    params.badEPSF = 0;
    home_state.resource_folder = saved_resource;
}

TEST_F(PanelCommands, the_memo_brings_back_pages_and_the_panel_on_show) {
    const int graphics = channels.graphics;
    channels.graphics = 1;
    // Holds the mask of the page, as do the arguments of select_subpanel, while the memo is
    // written with plain numbers: mask 1 becomes page 0 here, and masks 16 and 4 become "4 2"
    // further down.
    panel_toolkit.remembered_page[9] = 1;   // panel 9 at page 0
    select_subpanel(4, 1);                  // sketching is not shown again
    save_panel_memo_in(folder_.c_str());
    EXPECT_EQ(read_text(path("cpanelMemo.yws")),
              "require cPanelTabLayout 7\n\n"
              "panel lastsubpanel 9 0\n"
              "panel memo 1\n");
    select_subpanel(16, 4);
    save_panel_memo_in(folder_.c_str());
    const std::string memo = read_text(path("cpanelMemo.yws"));
    EXPECT_TRUE(contains(memo, "panel lastsubpanel 4 2\n"));
    EXPECT_TRUE(contains(memo, "panel set 4 2\npanel memo 1\n"));
    channels.graphics = graphics;
}

TEST_F(PanelCommands, a_lua_file_shows_only_its_help_section) {
    // The temporary stream closes at the end of the statement, so the file is complete before it
    // is loaded. The markers are indented, and one has a tab after it, because blanks around them
    // must not matter.
    std::ofstream(path("tool.lua")) << "-- a tool\n--[[\n  BEGIN HELP\n  the help line\n"
                                       "\tEND HELP\t\n]]\nprint(\"code\")\n";
    EXPECT_EQ(shown([] { EXPECT_TRUE(help_load_text("tool.lua")); }), "  the help line\n");
    // The width is that of the longest line shown: two blanks and 13 characters make 15, at 9
    // each.
    EXPECT_EQ(help_window.widest, 15 * 9);
    EXPECT_FALSE(shown([] { EXPECT_FALSE(help_load_text("absent.lua")); }).empty());
}

// ---------------------------------------------------------------------------
// Script buttons

PanelButton* widget_of(const ButtonRecord& r) { return r.widget->button; }

TEST_F(PanelCommands, automatic_buttons_fill_rows_of_slots) {
    run_line("button Nbuttons 4");
    run_line("button hspace 5");
    run_line("button pos 0");
    // A position of -1 -1 asks for the next free slot and a size of 0 0 for the default one.
    for (const char* name : {"a", "b", "c", "d", "e"}) run_line(std::string("button MAIN ") + name + " nop -1 -1 0 0");
    run_line("button MAIN wide nop -1 -1 -2 0");
    // Must stop the test on a wrong count, since the code below steps four records into the list.
    ASSERT_EQ(panel_buttons.records.size(), 6u);
    // Four buttons with five gaps of 5 fill 160 units, so each is (160 - 25) / 4 = 33.75 wide and
    // slots are 38.75 apart. The fifth starts a new row at x = 5. A width of -2 means two slots
    // with the gap between them, 2 * 33.75 + 5 = 72.5.
    const double xs[] = {5, 43.75, 82.5, 121.25, 5, 43.75};
    int k = 0;
    for (const ButtonRecord& r : panel_buttons.records) {
        EXPECT_DOUBLE_EQ(widget_of(r)->x, xs[k]) << k;
        k++;
    }
    const PanelButton* first = widget_of(panel_buttons.records.front());
    const PanelButton* fifth = widget_of(*std::next(panel_buttons.records.begin(), 4));
    EXPECT_DOUBLE_EQ(first->width, 33.75);
    EXPECT_DOUBLE_EQ(fifth->y, first->y - 15);   // vspace 5 and height 10
    EXPECT_DOUBLE_EQ(widget_of(panel_buttons.records.back())->width, 72.5);
}

TEST_F(PanelCommands, the_short_forms_make_a_section_and_its_buttons) {
    run_line("button panel MAIN");
    run_line("button section Views");
    run_line("button Top \"view top\"");
    run_line("button Side \"view side\" 2x");
    // The section's heading is the first object made since the fixture emptied the toolkit. It
    // makes no button record, so the records hold just Top and Side.
    ControlPanelObject* heading = panel_toolkit.first;
    ASSERT_NE(heading, nullptr);
    EXPECT_EQ(heading->button->on_label, "Views");
    EXPECT_EQ(heading->button->left_aligned, 1);
    EXPECT_DOUBLE_EQ(heading->button->x, 5);
    EXPECT_DOUBLE_EQ(heading->button->y, 275);
    EXPECT_DOUBLE_EQ(heading->button->width, 102);
    ASSERT_EQ(panel_buttons.records.size(), 2u);
    const PanelButton* top = widget_of(panel_buttons.records.front());
    EXPECT_EQ(top->on_label, "Top");
    EXPECT_DOUBLE_EQ(top->x, 5);
    // The row lies 15 below the heading at 275, a height of 10 and a gap of 5. Side takes the
    // second slot of that row, and "2x" makes it two slots wide, 72.5.
    EXPECT_DOUBLE_EQ(top->y, 260);
    EXPECT_EQ(panel_buttons.records.front().command, "view top");
    const PanelButton* side = widget_of(panel_buttons.records.back());
    EXPECT_DOUBLE_EQ(side->x, 43.75);
    EXPECT_DOUBLE_EQ(side->y, 260);
    EXPECT_DOUBLE_EQ(side->width, 72.5);

    // Without a section the first button of a panel starts at its top left
    // and the next ones follow it in the row.
    run_line("button panel DISP");
    run_line("button One nop");
    run_line("button Two nop");
    // Top and Side are still records 0 and 1, so One is the third.
    const PanelButton* one = widget_of(*std::next(panel_buttons.records.begin(), 2));
    const PanelButton* two = widget_of(panel_buttons.records.back());
    EXPECT_DOUBLE_EQ(one->x, 5);
    EXPECT_DOUBLE_EQ(one->y, 275);
    EXPECT_DOUBLE_EQ(two->x, 43.75);
    EXPECT_DOUBLE_EQ(two->y, 275);

    // The refused line adds no record, so the count below stays at four.
    EXPECT_TRUE(contains(run_line("button Bad a\"b"), "can't hold a double quote"));
    EXPECT_EQ(panel_buttons.records.size(), 4u);
}

TEST_F(PanelCommands, buttons_that_are_not_added) {
    struct Case {
        const char* line;
    } cases[] = {
        {"button MAIN s <missing.yws 5 5 20 10"},
        {"button MAIN \"BFACF walk\" nop 5 5 20 10"},
        {"button nowhere a nop 5 5 20 10"},
        {"button MAIN a nop 5 5 20 10 0 32"},
    };
    // What the lines print is not looked at; the empty list afterwards shows that none of the four
    // was added. The last one asks for page 32, past the highest number, 31.
    for (const Case& c : cases) run_line(c.line);
    EXPECT_TRUE(panel_buttons.records.empty());
    run_line("button MAIN u \"echo u\" 5 5 20 10 16");
    // Differs from the line before in its name alone, and with the option 16 it is not added a
    // second time.
    run_line("button MAIN u2 \"echo u\" 5 5 20 10 16");
    EXPECT_EQ(panel_buttons.records.size(), 1u);
    // The underscore is shown as a blank. The last two numbers are the options, 0, and the page:
    // page 2 has the mask 1 << 2 = 4.
    run_line("button MAIN Reset_view nop 5 5 20 10 0 2");
    const ButtonRecord& r = panel_buttons.records.back();
    EXPECT_EQ(widget_of(r)->on_label, "Reset view");
    EXPECT_EQ(r.widget->page_mask, 4u);
    EXPECT_EQ(r.widget->panel_mask, 1u);
    EXPECT_EQ(run_line("button"), "not enough arguments\n");
    EXPECT_EQ(run_line("button word"), "not enough arguments\n");
}

TEST_F(PanelCommands, presses_run_the_command_once_or_remove_the_button) {
    run_line("button MAIN once \"echo pressed\" 5 5 20 10 1");
    run_line("button MAIN gone \"echo going\" 30 5 20 10 8");
    // The ids and the widget are copied now because pressing "gone" erases its record, after which
    // a reference to that record would dangle.
    const int32_t once = panel_buttons.records.front().id, gone = panel_buttons.records.back().id;
    ControlPanelObject* gone_widget = panel_buttons.records.back().widget;
    EXPECT_EQ(shown([&] { button_press(once); }), "pressed\nYarnwork> ");
    // With option 1 a second press runs nothing, but the record stays; option 8 takes the record
    // away after the command has run. That leaves one record below.
    EXPECT_EQ(shown([&] { button_press(once); }), "");
    EXPECT_EQ(shown([&] { button_press(gone); }), "going\nYarnwork> ");
    EXPECT_EQ(panel_buttons.records.size(), 1u);
    // The widget itself is kept and moved to page 31, a page that "panel set" declines to show.
    EXPECT_EQ(gone_widget->page_mask, 1u << 31);
    EXPECT_EQ(shown([&] { button_press(gone); }), "");   // its record is gone
}

}  // namespace
