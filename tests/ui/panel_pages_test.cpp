// The control panel's panels and pages without a window (as if its window
// were open and the main loop ran): tabs, page widgets, the shared button
// callback and the page callbacks, the zoo view's grid and the local copies
// of the menus' templates.
#include "ui/panel_pages.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "core/files.h"
#include "core/home.h"
#include "core/interpreter.h"
#include "core/parameters.h"
#include "core/preferences.h"
#include "core/startup.h"
#include "core/view_hooks.h"
#include "dynamics/bfacf.h"
#include "dynamics/movers.h"
#include "invariants/crossing_table.h"
#include "model/arena.h"
#include "models/fourd.h"
#include "render/draw.h"
#include "render/geometry_sink.h"
#include "render/surface_styles.h"
#include "scene/specials.h"
#include "tests/model/arena_fixture.h"
#include "tests/ui/panel_record.h"
#include "ui/braid_panel.h"
#include "ui/celtic_editor.h"
#include "ui/interaction.h"
#include "ui/lattice_panel.h"
#include "ui/menus.h"
#include "ui/panel_toolkit.h"
#include "ui/windows.h"
#include "model/zoo.h"
#include "ui/zoo_view.h"

namespace {

bool contains(const std::string& text, const std::string& piece) {
    return text.find(piece) != std::string::npos;
}

// Steps one character on after each hit, so overlapping matches count too: "aa" occurs twice in
// "aaa". The tests use it where a message must appear an exact number of times and contains()
// would be too weak.
int count_of(const std::string& text, const std::string& piece) {
    int n = 0;
    for (size_t at = text.find(piece); at != std::string::npos; at = text.find(piece, at + 1)) n++;
    return n;
}

// Drives the panels through the same calls the toolkit makes, and checks the global state they
// change. That state outlives a test, so the drawing flags, specials flags and mover settings are
// put back both before and after each one. Other globals, such as the braid panel, the 4D spin or
// the crossing projection, are not covered here, and the tests that change them reset them
// themselves.
class PanelPages : public OpenPanelFixture {
protected:
    void SetUp() override {
        // The base fixture has to set up first, because the values below are laid over whatever it
        // leaves; TearDown undoes things in the opposite order.
        OpenPanelFixture::SetUp();
        draw_state.show_flags = kShowSmoothTubes;
        specials.flags = 0;
        mover_settings = MoverSettings();
    }
    void TearDown() override {
        draw_state.show_flags = kShowSmoothTubes;
        specials.flags = 0;
        mover_settings = MoverSettings();
        OpenPanelFixture::TearDown();
    }
    // Shows a panel (by number) at a page and returns what that printed.
    std::string show(int panel, int page = 0) {
        // Panels and pages are passed on as single bits, not as numbers: show(kPanelSurf, 2)
        // selects page bit 4, and page 0 is bit 1.
        return shown([&] { select_subpanel(1u << panel, 1u << page); });
    }
    std::vector<std::string> visible() const { return visible_panel_labels(); }
    // The match is exact, leading blank included, so " N" and "N" on the Tangle Calculator page
    // are two different labels.
    bool shows_label(const std::string& label) const {
        auto v = visible();
        return std::find(v.begin(), v.end(), label) != v.end();
    }
    // Searches by the on label only, so a button with two labels is not found by its off label.
    // Returns the first match in the visible list, or nullptr, which callers must rule out before
    // they read a field.
    ControlPanelObject* visible_button(const std::string& label) const {
        for (ControlPanelObject* o = panel_toolkit.first_visible; o; o = o->next_visible)
            if (o->type == kPanelButton && o->button->on_label == label) return o;
        return nullptr;
    }
    // Calls the shared callback with a bare id, without looking up a widget, so a test can press a
    // button whatever page is on show. Returns what the press printed.
    std::string press(int32_t id) { return shown([&] { panel_button_action(id); }); }
};

// ---------------------------------------------------------------------------
// Tabs and pages

TEST_F(PanelPages, the_row_of_the_panel_on_show_stands_in_front) {
    show(kPanelMain);
    const WindowRecord& r = windows.records[1];
    // A tab row is h high. The front row starts two rows below the top edge of the window, the
    // back row one, so a tab's y0 alone tells which row it stands in.
    const double h = 0.875 * r.x1 / 7 * 0.5;
    const double lower = r.y1 - 2 * h, upper = r.y1 - h;
    struct Case {
        int panel;
        const char* tab;
        double y;
    };
    // The tabs move as whole rows: with Main on show DemoA is in front too, and with Edit on show
    // Main goes to the back while Sorvane comes forward along with Edit.
    const Case cases[] = {
        {kPanelMain, "Main", lower},     {kPanelMain, "Edit", upper},
        {kPanelMain, "DemoA", lower},    {kPanelEdit, "Edit", lower},
        {kPanelEdit, "Main", upper},     {kPanelEdit, "Sorvane", lower},
        {kPanelComp, "Dyna", lower},     {kPanelCat, "Cat", lower},
        {kPanelCat, "TCalc", upper},
    };
    for (const Case& c : cases) {
        show(c.panel);
        ControlPanelObject* tab = nullptr;
        // Looks for tab buttons only, since an ordinary button may carry the same label as a tab.
        for (ControlPanelObject* o = panel_toolkit.first_visible; o; o = o->next_visible)
            if (o->type == kPanelButton && o->button->tab && o->button->on_label == c.tab) tab = o;
        // An ASSERT, because the next line reads through the pointer.
        ASSERT_NE(tab, nullptr) << c.panel << " " << c.tab;
        EXPECT_NEAR(tab->y0, c.y, 1e-9) << c.panel << " " << c.tab;
    }
    // DISP and VIEW show no tabs.
    for (int panel : {kPanelDisp, kPanelView}) {
        show(panel);
        for (ControlPanelObject* o = panel_toolkit.first_visible; o; o = o->next_visible)
            EXPECT_FALSE(o->type == kPanelButton && o->button->tab) << o->button->on_label;
    }
}

TEST_F(PanelPages, every_page_shows_its_widgets) {
    // Stand-in answers of engines not built yet are printed on entry.
    struct Case {
        int panel, page;
        // The present labels must be on the page, but the page may hold others besides. The absent
        // ones catch widgets that leak in from another panel or page, such as " hstart" of the
        // first surface page on the second.
        std::vector<std::string> present, absent;
    };
    const Case cases[] = {
        {kPanelMain, 0, {"All", "spec coll", "Torus", "RTor", "preferences...", " labels",
                         " smooth", " vscale", " ascale", "go 0", " dstep", "undo", "exit"},
         {"back", " charge"}},
        {kPanelDyna, 0, {" charge", " elec ", " power", " drag", " anch ", "Hide", "go 0", "A", "B",
                         " Undamped", " Collide", " max-dr", " close", " tinc", "dbeads"},
         {"All"}},
        {kPanelBroken, 0, {"Coming soon... ", " z rot", " x scale", " sradius", " ncur", " nseg"},
         {" cradius"}},
        {kPanelSurf, 0, {"Surface properties", " mat", " hstart", " twist", " cluster",
                         " sradius", " FOV"},
         {"--> More", "--> Basic"}},
        {kPanelSurf, 1, {"--> More", "enable", "draw flat"}, {"--> Basic", " hstart"}},
        {kPanelSurf, 2, {"--> Basic"}, {"--> More"}},
        {kPanelComp, 0, {"writhe", "HOMFLY poly", "determinant", "abn", " x"}, {}},
        {kPanelExport, 0, {"psout", "stlout", "povout", " squish", "CW", "ASCII", "Show StL",
                           " margin", "draw flat"},
         {}},
        {kPanelCons, 0, {" N", " M", " ntor", " rtor", " Num bead", " phiz", " K", " twist",
                         "create"},
         {}},
        {kPanelTC, 0, {"Tangle Calculator", " 1 ", " ? ", " $ ", " @ ", " & ", " o ", " ` ",
                       " e ", " S ", "N", "a", "m", " N", "<-- create", " tgvas", " math"},
         {"c", "S"}},
        {kPanel4D, 0, {"Spin", "Stop movie", "Reset", " th0 inc", " theta2", " Hue Mult",
                       " Lat Range", " w depth", " tsn", " Ortho", " Surface", " Noupdate",
                       " Depth", " 4D eye", " w"},
         {}},
        {kPanelLorenz, 0, {" x start", " sigma", " b", " r"}, {}},
        {kPanelSorvane, 1, {"back", "forward", "--> Sorvane-X", "--> Sorvane-Dyna"}, {"undo"}},
        {kPanelSorvane, 4, {"--> Sorvane-R", "reset"}, {"undo", "back"}},
        {kPanelDemoB, 1, {" scale", "help"}, {}},
        {kPanelCat, 0, {"All", "Rand", "F", "go 0", " show labels "},
         {"Torus", "Knot catalogues (many stick)"}},
    };
    for (const Case& c : cases) {
        // What the page prints on entry is dropped here; only the list of visible widgets matters.
        show(c.panel, c.page);
        for (const std::string& label : c.present)
            EXPECT_TRUE(shows_label(label)) << c.panel << "/" << c.page << " lacks `" << label << "'";
        for (const std::string& label : c.absent)
            EXPECT_FALSE(shows_label(label)) << c.panel << "/" << c.page << " shows `" << label << "'";
    }
    // The catalogue key "c" and the sphere "S" keep their places in the
    // embedding row; the template row holds the nine other base shapes.
    show(kPanelTC);
    // The Tangle Calculator row is picked out by its unrounded height: 84.7595 is the y that
    // `panel info' rounds to 84.8 for the key "a". Moving the row changes this number as well as
    // the table of positions in the next test.
    int template_keys = 0;
    for (ControlPanelObject* o = panel_toolkit.first_visible; o; o = o->next_visible)
        if (o->type == kPanelButton && std::fabs(o->y0 - 84.7595) < 1e-9) template_keys++;
    EXPECT_EQ(template_keys, 9);
}

TEST_F(PanelPages, widgets_stand_where_the_page_tables_put_them) {
    struct Case {
        int panel, page;
        // A piece of the `panel info' listing, so it must match to the printed digit. The panel
        // number is a mask of panel bits: 65537 is 65536 + 1, one widget shared by two panels, and
        // -1 has all bits set, which puts exit on every panel.
        const char* line;
    };
    const Case cases[] = {
        {kPanelMain, 0, "BUTTON spec coll/spec coll at  (90.1, 263.0), size (32.2, 10.0), panel 1,"},
        {kPanelMain, 0, "BUTTON All/All at  (2.7, 263.0), size (14.8, 10.0), panel 65537,"},
        {kPanelMain, 0, "BUTTON RTor/RTor at  (142.5, 243.8), size (14.8, 10.0), panel 1,"},
        {kPanelMain, 0, "BUTTON exit/exit at  (138.9, 275.0), size (18.0, 10.0), panel -1,"},
        {kPanelMain, 0, "BUTTON go 0/go at  (4.0, 48.0), size (22.7, 14.0), panel 65537,"},
        {kPanelDyna, 0, "BUTTON go 0/go at  (4.0, 107.0), size (22.7, 14.0), panel 4096,"},
        {kPanelDyna, 0, "SLIDER  max-dr at  (4.0, 53.0), size (74.0, 10.0), panel 4096,"},
        {kPanelDyna, 0, "BUTTON Hide/Show at  (104.0, 179.0), size (16.2, 10.0), panel 4096,"},
        {kPanelCons, 0, "SLIDER  ntor at  (82.0, 253.0), size (74.0, 10.0), panel 524288,"},
        {kPanelTC, 0, "BUTTON a/a at  (21.3, 84.8), size (13.3, 8.2), panel 16384,"},
        {kPanelTC, 0, "SLIDER  N at  (56.0, 247.9), size (65.3, 8.2), panel 16384,"},
        {kPanel4D, 0, "RADIO BUTTON  w at  (143.3, 165.0), size (10.0, 25.0), panel 2,"},
        {kPanelExport, 0, "RADIO BUTTON ASCII at  (78.0, 128.0), size (5.0, 18.0), panel 2097152,"},
        {kPanelSurf, 1, "BUTTON --> More/--> More at  (4.0, 4.0), size (42.0, 10.0), panel 8,"},
    };
    for (const Case& c : cases) {
        show(c.panel, c.page);
        const std::string info = run_line("panel info");
        // On failure the whole listing is printed, so that the new position can be read off
        // directly.
        EXPECT_TRUE(contains(info, c.line)) << c.line << "\n" << info;
    }
}

// The Broken page's sliders set the broken surface's transform (each group
// z, y, x), and a change installs the transform style.
TEST_F(PanelPages, the_broken_sliders_set_the_surface_transform) {
    show(kPanelBroken);
    BrokenSurfaceSettings& b = surface_styles.broken;
    const struct {
        const char* label;
        // The address of the double the slider must edit. Groups run z, y, x on the page but x, y,
        // z in the arrays, so " z rot" belongs to index 2 and " x rot" to index 0.
        double* bound;
    } cases[] = {{" z rot", &b.rotation[2]}, {" x rot", &b.rotation[0]}, {" y trans", &b.translation[1]},
                 {" x scale", &b.scale[0]}};
    for (const auto& c : cases) {
        PanelSlider* found = nullptr;
        // The label is turned into a string so that the characters are compared and not two
        // pointers.
        for (ControlPanelObject* o = panel_toolkit.first_visible; o; o = o->next_visible)
            if (o->type == kPanelSlider && c.label == std::string(o->slider->label)) found = o->slider;
        ASSERT_NE(found, nullptr) << c.label;
        // Compares addresses, not values: the slider has to write straight into the surface
        // settings, and a slider bound to a copy that holds the same number would fail.
        EXPECT_EQ(found->value, c.bound) << c.label;
        // Cleared before each callback, so that every slider has to install the style itself and
        // cannot pass on what the one before it left.
        sink_state.quad_modifier = nullptr;
        found->callback();
        EXPECT_EQ(sink_state.quad_modifier, broken_transform_quad) << c.label;
    }
    // The fixture does not reset the sink, so the modifier is taken out again here; otherwise
    // later drawing would still go through the transform.
    sink_state.quad_modifier = nullptr;
}

// ---------------------------------------------------------------------------
// The shared button callback

TEST_F(PanelPages, torus_pages_follow_each_other_only_when_pressed_in_a_row) {
    show(kPanelMain);
    // Each press in a row moves on by 64 knots, so the third page starts at 2 x 64 + 1 = 129.
    const std::string first = press(31);
    EXPECT_TRUE(contains(first, "First 64 torus knots in order of crossing number.\n")) << first;
    EXPECT_TRUE(contains(press(31), "Torus knots #65 to #128 in order of crossing number.\n"));
    EXPECT_TRUE(contains(press(31), "Torus knots #129 to #192 in order of crossing number.\n"));
    press(121);   // another shared button starts again at 1
    EXPECT_TRUE(contains(press(31), "First 64 torus knots"));
    // The aftwist flag is held at 1 only while a button acts.
    params.aftwist = 0;
    press(124);
    EXPECT_EQ(params.aftwist, 0);
    // The callback leaves the id of the latest press here. The torus pages above and the two-step
    // 4D reset both depend on whether the press before was of the same button.
    EXPECT_EQ(panel_pages.last_action, 124);
}

TEST_F(PanelPages, the_4d_reset_zeroes_the_angles_and_then_the_increments) {
    show(kPanel4D);
    Spin4dState& f = spin4d;
    // Two angles and one increment are set off zero, so that the first press can be seen to clear
    // the former and spare the latter.
    f.theta_degrees[0] = 30;
    f.theta_degrees[2] = 90;
    f.increment[1] = 5;
    const std::string once = press(12);
    EXPECT_EQ(f.theta_degrees[0], 0);
    EXPECT_EQ(f.theta_degrees[2], 0);
    EXPECT_EQ(f.increment[1], 5);
    EXPECT_TRUE(contains(once, "Click button again to reset `inc' sliders to zero.")) << once;
    press(12);
    EXPECT_EQ(f.increment[1], 0);
    // With another shared press between, the second press zeroes the angles again.
    f.increment[1] = 5;
    // The row is broken twice: the last press above was 12, so 120 comes first to make the next 12
    // a first press, and the second 120 does the same for the last one. Neither 12 is a repeat,
    // and the increment survives both.
    press(120);
    press(12);
    press(120);
    press(12);
    EXPECT_EQ(f.increment[1], 5);
    // The 4D state is global and not part of the fixture's reset.
    f = Spin4dState();
}

TEST_F(PanelPages, the_drawing_buttons_and_the_anchor_switch) {
    show(kPanelMain);
    // Lines and forces are switched on as well, to show that the two drawing buttons trade only
    // the tube style, smooth tubes against cylinders with beads, and leave other flags alone.
    draw_state.show_flags = kShowSmoothTubes | kShowLines | kShowForces;
    press(101);
    EXPECT_EQ(draw_state.show_flags, kShowCylinders | kShowBeads | kShowLines | kShowForces);
    press(102);
    EXPECT_EQ(draw_state.show_flags, kShowSmoothTubes | kShowLines | kShowForces);
    // The switch acts only if anchors are in use: with params.anchor at 0 the press leaves the
    // flag clear, and with 1 the same press sets it.
    params.anchor = 0;
    press(23);
    EXPECT_FALSE(draw_state.show_flags & kShowAnchors) << "anchors off: nothing to show";
    params.anchor = 1;
    press(23);
    EXPECT_TRUE(draw_state.show_flags & kShowAnchors);
    // The draw hook shows "Hide" while the anchors are on show.
    panel_toolkit.hooks.draw(panel_toolkit.current_panel);
    EXPECT_EQ(panel_pages.anchors_shown, 1);
}

TEST_F(PanelPages, reset_leaves_and_enters_the_sketch_panel_again) {
    show(kPanelSketch);
    // Only the output of the reset itself is counted, as show() above dropped the message of the
    // first entry. One refusal therefore means exactly one new entry.
    const std::string out = press(13);
    // Entering the Sketch panel begins sketching, which without a view
    // window refuses: once more after the reset.
    EXPECT_EQ(count_of(out, "Can't sketch while in this mode."), 1) << out;
    EXPECT_EQ(panel_toolkit.current_panel, 1u << kPanelSketch);
    // The same reset from another panel must not touch sketching. The lambda drops what show()
    // prints and hands back the output of the press alone.
    const std::string elsewhere = [&] {
        show(kPanelComp);
        return press(13);
    }();
    EXPECT_FALSE(contains(elsewhere, "sketch")) << elsewhere;
}

TEST_F(PanelPages, history_buttons_follow_the_history) {
    show(kPanelSorvane, 1);
    // The first argument enables back and the second forward. Both buttons are on page 1 of the
    // Sorvane panel, so that page must be on show for visible_button to find them.
    set_history_buttons(true, false);
    EXPECT_EQ(visible_button("back")->enabled, 1);
    EXPECT_EQ(visible_button("forward")->enabled, 0);
    set_history_buttons(false, true);
    EXPECT_EQ(visible_button("back")->enabled, 0);
    EXPECT_EQ(visible_button("forward")->enabled, 1);
}

// ---------------------------------------------------------------------------
// Page callbacks

TEST_F(PanelPages, tube_styles_stay_exclusive) {
    struct Case {
        // The flags before the click, the flags with the clicked bit already changed, and what the
        // callback must make of them.
        uint32_t previous, ticked, expected;
    };
    const uint32_t s = kShowSmoothTubes, c = kShowCylinders, v = kShowJoinedCylinders,
                   l = kShowLines, b = kShowBeads, p = kShowPoints, f = kShowForces;
    // The newly set bit decides. In the first row s | c becomes s | c | l, so l is new and takes
    // both tube styles away; in the last row a bit was removed, nothing is new, and the flags stay
    // as ticked.
    const Case cases[] = {
        {s | c, s | c | l, l},           // lines clear every tube style
        {b, b | p, p},                   // points clear beads
        {p | s, p | s | b, b | s},       // beads clear points
        {l | f, l | f | s, s | f},       // smooth clears lines
        {s, s | c, c},                   // cylinders clear smooth
        {s | b, s | b | v, v | b},       // Vcylinders clear smooth
        {s | c, c, c},                   // an untick changes nothing else
    };
    for (const Case& k : cases) {
        // A copy, because the callback corrects the flags through the pointer it is given.
        uint32_t flags = k.ticked;
        draw_mode_radio_changed(k.previous, &flags, flags);
        EXPECT_EQ(flags, k.expected) << std::hex << k.previous << " -> " << k.ticked;
    }
}

TEST_F(PanelPages, max_dr_above_close_warns_once_and_clears_once) {
    params.close = 0.5;
    struct Step {
        double max_dr;
        int warnings, clears;
    };
    // The order matters, since the callback remembers which side it was on. With close at 0.5, 0.6
    // crosses over and warns, 0.7 is still above and stays quiet, 0.4 comes back and clears, and
    // 0.3 is quiet again.
    const Step steps[] = {{0.49, 0, 0}, {0.6, 1, 0}, {0.7, 0, 0}, {0.4, 0, 1}, {0.3, 0, 0}};
    for (const Step& st : steps) {
        params.max_dr = st.max_dr;
        const std::string out = shown(max_dr_close_changed);
        EXPECT_EQ(count_of(out, "cannot maintain knot type during relaxation if max-dr >= close"),
                  st.warnings)
            << st.max_dr << ": " << out;
        EXPECT_EQ(count_of(out, "relationship between max-dr and close is now satisfactory"),
                  st.clears)
            << st.max_dr << ": " << out;
    }
    // Without collision tests the relation does not matter.
    mover_settings.CollisionMode = 1;
    params.max_dr = 2;
    EXPECT_EQ(shown(max_dr_close_changed), "");
}

TEST_F(PanelPages, computations_hint_the_first_five_presses_only) {
    int hints = 0;
    // Six presses, one more than get a hint. The command itself must run each time, which the
    // "Length" check shows.
    for (int k = 0; k < 6; k++) {
        const std::string out = shown([] { computations_button(4); });
        hints += count_of(out, "Clicking that button is equivalent to entering `length'");
        EXPECT_TRUE(contains(out, "Length")) << out;
    }
    EXPECT_EQ(hints, 5);
    // The counter goes on after the hints stop, so it counts presses and not hints.
    EXPECT_EQ(panel_pages.hint_count, 6);
}

TEST_F(PanelPages, export_buttons_run_their_commands_with_the_note) {
    // Three kinds of button: 4 must not add the note about the command, 5 adds it even if the
    // command had nothing to output, and 3 prints nothing at all.
    const std::string obj = shown([] { export_button(4); });
    EXPECT_FALSE(contains(obj, "*** Executed command")) << obj;
    const std::string pov = shown([] { export_button(5); });
    EXPECT_TRUE(contains(pov, "*** nothing to output\n")) << pov;   // the panel's knot is empty
    EXPECT_TRUE(contains(pov, "*** Executed command `povray'. Use this command in the\n"
                              "Yarnwork Command Window for more options (see manual).\n"))
        << pov;
    EXPECT_EQ(shown([] { export_button(3); }), "");
}

TEST_F(PanelPages, the_crossing_projection_radio_says_what_it_chose) {
    struct Case {
        // The radio hands over a single bit, which the callback turns into an index: value 4 is
        // bit 2, hence index 2, the projection along z. The stored mode keeps both forms, and they
        // have to agree.
        uint32_t value;
        int index;
        const char* text;
    };
    const Case cases[] = {
        {1, 0, "an orthogonal projection in the x direction (to the yz plane)"},
        {2, 1, "an orthogonal projection in the y direction (to the zx plane)"},
        {4, 2, "an orthogonal projection in the z direction (to the xy plane)"},
        {8, 3, "a perspective projection in the view direction (to the camera view plane)"},
    };
    for (const Case& c : cases) {
        uint32_t value = c.value;
        const std::string out = shown([&] { projection_radio_changed(0, &value, value); });
        EXPECT_EQ(out, std::string("\n\n *** crossing (xing) projection set to ") + c.text +
                           ".\n     This is used for gauss, dowker, writhe, lnknum, and all "
                           "polynomial calculations.\n");
        EXPECT_EQ(crossing_table.projection.index, c.index);
        EXPECT_EQ(crossing_table.projection.bit, 1 << c.index);
    }
    // Gauss, writhe and the polynomials read this projection, so the default is put back for the
    // tests that follow.
    crossing_table.projection = ProjectionMode();
}

TEST_F(PanelPages, torus_auto_set_chooses_the_bead_count) {
    show(kPanelCons);
    PanelPagesState& p = panel_pages;
    p.torus_auto_set = 1;
    struct Case {
        int32_t n, m, ntor;
    };
    // (max(3|M|, 3|N|) + |N| + |M| + 10) gcd(|N|, |M|), within 30 and 222.
    const Case cases[] = {{3, 2, 30}, {2, 3, 30}, {5, 7, 43}, {4, 6, 76}, {-4, 6, 76},
                          {40, 39, 209}, {40, 40, 222}};
    for (const Case& c : cases) {
        p.torus_n = c.n;
        p.torus_m = c.m;
        torus_nm_changed();
        EXPECT_EQ(p.ntor, c.ntor) << c.n << ", " << c.m;
        // The slider keeps a value of its own, which has to follow a count that the program chose,
        // or the panel would show the old one.
        EXPECT_EQ(p.ntor_slider->slider->private_value, c.ntor);
    }
    // A typed bead count below 5 becomes 5.
    p.ntor = 3;
    torus_shape_changed();
    EXPECT_EQ(p.ntor, 5);
    // With auto create the torus knot follows the sliders.
    p.torus_auto_create = 1;
    // Auto set is switched off so that the 100 beads asked for are not replaced by the formula's
    // choice. 2 and 5 have no common divisor, so the result is one component.
    p.torus_auto_set = 0;
    p.torus_n = 2;
    p.torus_m = 5;
    p.ntor = 100;
    shown(torus_shape_changed);
    EXPECT_EQ(arena.component_count, 1);
    EXPECT_EQ(arena.bead_count, 100);
    // The automatic creation must not leave the program silenced.
    EXPECT_EQ(params.silent, 0);
}

TEST_F(PanelPages, the_braid_section_edits_its_word_generator_by_generator) {
    show(kPanelCons);
    BraidPanelState& b = braid_panel;
    b = BraidPanelState();
    // The first press starts the braid; "c" needs four strings.
    const std::string out = shown([] { execute_line(std::string("panel click c")); });
    EXPECT_TRUE(contains(out, "Braiding initialized.")) << out;
    // Generator c crosses the third string with the fourth, so four strings are the least it can
    // do with. The braid is still open, and each string is a component of its own.
    EXPECT_EQ(b.nstrings, 4);
    EXPECT_EQ(arena.component_count, 4);
    // The word has ten slots at the start, and '0' marks an empty one.
    EXPECT_EQ(std::string(b.word), "c000000000");
    // Lowering the string count empties the slot whose letter needs more.
    b.nstrings = 3;
    // Three strings allow only a and b, so the c goes and its slot reads '0' again, while the
    // braid is built anew with three components.
    shown(braid_panel_limits_changed);
    EXPECT_EQ(std::string(b.word), "0000000000");
    EXPECT_EQ(arena.component_count, 3);
    // Presses past the 22nd are ignored; the word grows the generator count.
    for (int k = 0; k < 25; k++) shown([] { braid_panel_key('a'); });
    EXPECT_EQ(b.length, 22);
    EXPECT_EQ(b.ngens, 22);
    // Key -1 takes back the last letter: the length falls from 22 to 21, and slot 21, the last one
    // counted from 0, is empty again.
    shown([] { braid_panel_key(-1); });
    EXPECT_EQ(b.length, 21);
    EXPECT_EQ(b.word[21], '0');
    b = BraidPanelState();
}

// The close button joins every string to the one that goes on from where
// it ends: aab closes into the positive Hopf link (its two components
// cross four times, +1 each, as the word's two crossings of strings of
// different components say) and the annulus is the braid's own diagram,
// whose writhe is the exponent sum.
TEST_F(PanelPages, the_braid_section_closes_its_word_along_the_braid) {
    show(kPanelCons);
    BraidPanelState& b = braid_panel;
    b = BraidPanelState();
    shown([] { execute_line(std::string("panel click a")); });
    shown([] { braid_panel_key('a'); });
    shown([] { braid_panel_key('b'); });
    ASSERT_EQ(std::string(b.word), "aab0000000");
    shown([] { braid_panel_close(0); });
    // Two a's bring the first two strings back to their places and b swaps the second and third.
    // String 1 thus closes on itself and strings 2 and 3 form one loop, which makes two
    // components.
    ASSERT_EQ(arena.component_count, 2);
    EXPECT_TRUE(arena.components[0].closed && arena.components[1].closed);
    const std::string out = shown([] { execute_line(std::string("lnknum")); });
    // The two a crossings lie between different components and count half each, giving 1. The b
    // crossing is of one component with itself, so it enters only the writhe: 2 + 1 = 3.
    EXPECT_TRUE(contains(out, "total linking numbers are 1 (signed)")) << out;
    EXPECT_TRUE(contains(out, "writhe is 3")) << out;
    b = BraidPanelState();
}

TEST_F(PanelPages, the_lattice_panel_guards_its_run_button_and_shows_the_z_indicator) {
    // The panel and the engine are both global, so the test starts from an unbuilt panel and an
    // engine with no knot. The fugacity is kept and put back at the end.
    lattice_panel = LatticePanelState();
    bfacf.knot.reset();
    bfacf.running = 0;
    const double z = bfacf.z;
    show(kPanelClk);
    // Showing the page is what builds it; the widget pointers read further down depend on that.
    ASSERT_TRUE(lattice_panel.built);
    // The toolkit flips the running flag before the callback, which finds
    // nothing to run and flips it back.
    bfacf.running = 1;
    const std::string out = shown([] { bfacf_panel_button(3); });
    EXPECT_TRUE(contains(out, "nuthin' loaded in BFACF engine")) << out;
    EXPECT_EQ(bfacf.running, 0);
    // Above the critical value the fine slider gives way to the label.
    bfacf.z = 0.3;
    shown(bfacf_apply_fugacity);
    EXPECT_EQ(lattice_panel.fine_z->hidden, 1);
    EXPECT_EQ(lattice_panel.over_critical->hidden, 0);
    bfacf.z = 0.2;
    shown(bfacf_apply_fugacity);
    EXPECT_EQ(lattice_panel.fine_z->hidden, 0);
    EXPECT_EQ(lattice_panel.over_critical->hidden, 1);
    // Unticking the knot hides it; ticking it again draws it as beads and
    // cylinders.
    bfacf.show_flags &= ~kBfacfShowKnot;
    shown(bfacf_show_changed);
    // The whole set of drawing flags goes to zero, the smooth tubes from SetUp included.
    EXPECT_EQ(draw_state.show_flags, 0u);
    bfacf.show_flags |= kBfacfShowKnot;
    shown(bfacf_show_changed);
    // 18 is 16 + 2, two drawing bits. The smooth tubes that were on before the knot was hidden do
    // not come back.
    EXPECT_EQ(draw_state.show_flags, 18u);
    bfacf.z = z;
    lattice_panel = LatticePanelState();
}

TEST_F(PanelPages, the_lissajous_form_follows_nk) {
    show(kPanelCons);
    PanelPagesState& p = panel_pages;
    // A quarter turn makes the C(phiz) term vanish, which sets the two forms apart at bead 0. With
    // phiz at 0 both would give R and the test could not tell them from each other.
    p.lissajous_phiz = M_PI / 2;
    params.new_ = 1;
    // Bead 0 lies at t = 0: z is R C(0) = R for three frequencies and
    // R/2 (C(phiz) + C(0)) = R/2 for four.
    p.lissajous_nk = 0;
    shown([] { lissajous_create_button(0); });
    ASSERT_EQ(arena.bead_count, p.lissajous_beads);
    EXPECT_NEAR(arena.bead_pos[0][2], params.R_torus, 1e-9);
    p.lissajous_nk = 2;
    shown([] { lissajous_create_button(0); });
    // The total is again that of a single knot, so the second one took the place of the first
    // instead of joining it.
    ASSERT_EQ(arena.bead_count, p.lissajous_beads);
    EXPECT_NEAR(arena.bead_pos[0][2], params.R_torus / 2, 1e-9);
}

TEST_F(PanelPages, decorative_catalogue_buttons_compose_their_lines) {
    // Static, because the callback is a lambda without captures and can reach only variables of
    // static duration. Each call of collect empties the list first and returns a copy.
    static std::vector<std::string> lines;
    auto collect = [](int32_t id) {
        lines.clear();
        catalogue_decorative_lines(id, [](const char* line) { lines.push_back(line); });
        return lines;
    };
    using Lines = std::vector<std::string>;
    // Id 2 asks for d knots over the whole range 3 to 8, id 105 for a c knot of 5 only, and id 7
    // further down for a d knot of 7 only.
    EXPECT_EQ(collect(2), (Lines{"delete all", "knot cd \\ri[3/8] d"}));
    EXPECT_EQ(collect(105), (Lines{"delete all", "knot cd \\ri[5/5] c"}));
    // With all options on, the settings come before the knot is loaded, and the fitting and
    // centring after it, since those two need a knot to act on.
    for (uint32_t& o : panel_pages.decorative) o = 1;
    EXPECT_EQ(collect(7), (Lines{"delete all", "ortho", "sradius=.4", "vscale=.23", "untran",
                                 "knot cd \\ri[7/7] d", "fitto 16", "centre mass"}));
    for (uint32_t& o : panel_pages.decorative) o = 0;
    // "all" takes c or d knots at random, from 3 to 8.
    bool seen_c = false, seen_d = false;
    // If c and d come up equally often, 40 draws that all give the same letter have a chance of
    // about 2 in 10^12, so both should be seen.
    for (int k = 0; k < 40; k++) {
        const Lines l = collect(202);
        ASSERT_EQ(l.size(), 2u);
        seen_c |= l[1] == "knot cd \\ri[3/8] c";
        seen_d |= l[1] == "knot cd \\ri[3/8] d";
    }
    EXPECT_TRUE(seen_c && seen_d);
}

TEST_F(PanelPages, the_catalogue_page_needs_the_catalogue) {
    // Points the search for the catalogue at the test's own folder, which has none yet.
    files.temp_location = folder_;
    show(kPanelCat);
    EXPECT_FALSE(shows_label("d3-d8"));
    EXPECT_TRUE(shows_label("All")) << "the Main page's catalogue buttons stay";
    // The decision stands for the run; a new run with the file builds it.
    panel_toolkit_clear();
    panel_pages_clear();
    std::filesystem::create_directory(path("d3"));
    // The presence of this file is enough for the page to be built; its text is no knot.
    write("d3/0.k", "stand-in catalogue file\n");
    show(kPanelCat);
    EXPECT_TRUE(shows_label("d3-d8"));
    EXPECT_TRUE(shows_label("c5/d5"));
    EXPECT_TRUE(shows_label(" basic"));
    // The location is global, and the folder belongs to this test alone.
    files.temp_location.clear();
}

// ---------------------------------------------------------------------------
// The zoo view, with graphics on but no window: the grid without drawing.

class ZooView : public PanelPages {
protected:
    void SetUp() override {
        PanelPages::SetUp();
        // Saved before anything is replaced, so that TearDown gives back the real hooks.
        saved_hooks_ = view_hooks;
        saved_graphics_ = channels.graphics;
        channels.graphics = 1;
        view_hooks.glut_ready = [] { return true; };
        // The width is odd on purpose for the grid: two columns of 400 leave one pixel column
        // over, at x 800, which a click must still be able to hit.
        view_hooks.window_size = [](int* w, int* h) {
            *w = 801;
            *h = 600;
        };
        interaction.mode = 0;
        zoo_view = ZooViewState();
        prefs.zoo_flags[0] = prefs.zoo_flags[1] = 0;
    }
    void TearDown() override {
        view_hooks = saved_hooks_;
        channels.graphics = saved_graphics_;
        interaction.mode = 0;
        // A zoo changes these two while it is open, and several tests stop before the click that
        // would put them back.
        params.silent = 0;
        params.Drawing = 1;
        zoo_view = ZooViewState();
        PanelPages::TearDown();
    }
    std::string run(void (*f)()) { return shown(f, true); }
    // For lambdas that capture, which cannot be passed as the plain function pointer that run()
    // takes.
    template <class F>
    std::string run_f(F f) {
        return shown(f, true);
    }
    ViewHooks saved_hooks_;
    int saved_graphics_ = 0;
};

TEST_F(ZooView, grids_that_cannot_be_drawn_are_refused) {
    struct Case {
        int kind;   // 0 catalogue, 1 torus
        // A start at 0 asks for random knots; any other number is where the zoo begins, in order.
        int32_t first;
        // Layout 2 takes a square grid from rows alone, so 20 means 20 x 20 = 400 cells and
        // columns is ignored. Layout 3 uses both numbers.
        int rows, columns, layout;
        const char* error;
    };
    const Case cases[] = {
        {0, 1, 20, 0, 2, "!Zoo too large."},
        {0, 1, 19, 21, 3, "!Zoo too large."},     // 399 cells
        {0, 0, 16, 24, 3, "!Zoo too large."},     // 384 random cells: only 383 come up
        {1, 0, 13, 0, 2, "!Zoo too large."},      // 169 random torus knots
        {1, 0, 10, 16, 3, "!Zoo too large."},     // 160 random torus knots
        {1, 5, 1, 5, 3, "!Number of rows and number of columns in zoo should be greater than 1."},
        {0, 5, 5, 1, 3, "!Number of rows and number of columns in zoo should be greater than 1."},
    };
    for (const Case& c : cases) {
        const std::string out = run_f([&] {
            if (c.kind == 0)
                zoo_view_start(c.first, c.rows, c.columns, c.layout);
            else
                zoo_view_start_load(c.first, c.rows, c.columns, c.layout);
        });
        // The `!' that leads the texts in the table is not printed, so c.error + 1 steps over it.
        EXPECT_EQ(out, std::string(" *** ") + (c.error + 1) + "\n");
        // A refusal must come before any change of mode, or the user would be left in a zoo
        // without cells.
        EXPECT_EQ(interaction.mode, 0);
    }
    // In order, a torus zoo of 13 x 13 is fine; in a relaxation mode none is.
    EXPECT_TRUE(contains(run_f([] { zoo_view_start_load(1, 13, 0, 2); }),
                         "Click any mouse button to terminate loading of zoo."));
    EXPECT_EQ(interaction.mode, 8);
    interaction.mode = 1;
    // The zoo started just above was never finished, so silence is lifted by hand for the refusal
    // to be printed.
    params.silent = 0;
    EXPECT_EQ(run_f([] { zoo_view_start_load(1, 2, 0, 2); }),
              " *** command not available in this mode\n");
}

TEST_F(ZooView, a_torus_zoo_fills_its_cells_and_a_click_loads_one) {
    // These differ from the values the zoo uses for its small pictures, so the checks can see them
    // replaced at the start and given back after the click.
    params.cyl_rad = 0.6;
    params.scale = 0.8;
    params.cfat = 0.9;
    run_f([] { zoo_view_start_load(2, 2, 0, 2); });
    ASSERT_EQ(interaction.mode, 8);
    EXPECT_NEAR(params.cyl_rad, 0.9, 1e-12);
    EXPECT_NEAR(params.scale, 0.35, 1e-12);
    const ZooViewState& z = zoo_view;
    // 801 / 2 is cut to 400 and 600 / 2 is 300. The margin comes from the smaller side: 300 / 10 /
    // 2 = 15.
    EXPECT_EQ(z.cell_width, 400);
    EXPECT_EQ(z.cell_height, 300);
    EXPECT_EQ(z.margin, 15);   // a tenth of the cell, halved, of the smaller side
    // One call fills one cell. Four calls load knots 2 to 5, and it takes a fifth, which finds no
    // cell left, to end the loading and ask for the click.
    for (int k = 0; k < 4; k++) run(zoo_view_draw_next);
    EXPECT_EQ(z.label, "K (2, 5)");
    const std::string finished = run(zoo_view_draw_next);
    EXPECT_EQ(finished, " ----> Click on a knot to load it. <----\n");
    EXPECT_EQ(interaction.mode, 11);
    EXPECT_EQ(z.numbers[0], 2);
    EXPECT_EQ(z.numbers[3], 5);
    // The top right cell, reached through the leftover column at x 800.
    run_f([] { zoo_view_click(0, 1, 800, 10); });
    EXPECT_EQ(interaction.mode, 0);
    EXPECT_EQ(z.label, "K (2, 3)");
    EXPECT_EQ(arena.component_count, 1);
    EXPECT_NEAR(params.cyl_rad, 0.6, 1e-12);
    EXPECT_NEAR(params.scale, 0.8, 1e-12);
    EXPECT_EQ(params.silent, 0);
    EXPECT_EQ(params.Drawing, 1);
}

TEST_F(ZooView, random_cells_are_distinct_and_a_release_ends_the_loading) {
    run_f([] { zoo_view_start_load(0, 12, 13, 3); });   // 156 of the 159 torus knots
    for (int k = 0; k < 156; k++) run(zoo_view_draw_next);
    // A sorted copy puts equal numbers side by side, so unique() returns the end only if no knot
    // was drawn twice.
    std::vector<int32_t> cells(zoo_view.numbers.begin(), zoo_view.numbers.begin() + 156);
    std::sort(cells.begin(), cells.end());
    EXPECT_EQ(std::unique(cells.begin(), cells.end()), cells.end());
    EXPECT_GE(cells.front(), 1);
    EXPECT_LE(cells.back(), 160);

    // Nine cells, of which only the first two are drawn before the loading is broken off.
    run_f([] { zoo_view_start_load(1, 3, 0, 2); });
    run(zoo_view_draw_next);
    run(zoo_view_draw_next);
    // A press does nothing; the release ends the loading.
    run_f([] { zoo_view_finish(0, 0); });
    EXPECT_EQ(interaction.mode, 8);
    run_f([] { zoo_view_finish(0, 1); });
    EXPECT_EQ(interaction.mode, 11);
    // A cell the loading never reached loads nothing, but the view returns.
    const int beads = arena.bead_count;
    // With three columns and rows a cell is 267 x 200, so this point is in column 2 and row 2,
    // that is cell 8, far beyond the two that were filled.
    run_f([] { zoo_view_click(0, 1, 700, 500); });
    EXPECT_EQ(arena.bead_count, beads);
    EXPECT_EQ(interaction.mode, 0);
}

TEST_F(ZooView, a_catalogue_zoo_ends_at_once_without_the_catalogue) {
    // As in a program whose catalogue module is missing.
    auto saved = zoo_state.catalogue_file_name;
    zoo_state.catalogue_file_name = nullptr;
    const std::string out = run_f([] {
        zoo_view_start(0, 0, 0, 0);
        zoo_view_draw_next();
    });
    // Put back before the checks, so that the catalogue is there again whatever they find.
    zoo_state.catalogue_file_name = saved;
    EXPECT_TRUE(contains(out, "Click on a knot to load it.")) << out;
    EXPECT_EQ(interaction.mode, 11);
    // No cell was filled, so even a point near the top left corner, cell 0 of any filled grid,
    // belongs to none.
    EXPECT_EQ(zoo_view.cells_drawn, 0);
    EXPECT_EQ(zoo_view_cell_at(10, 10), -1);
}

// ---------------------------------------------------------------------------
// Menus

TEST_F(PanelPages, create_local_never_writes_over_a_file) {
    const std::vector<std::string> saved_path = home_state.read_path;
    // The template is looked up along the read path; putting the source folder first makes sure
    // that its copy is the one found.
    home_state.read_path.insert(home_state.read_path.begin(), std::string(YW_SOURCE_HOME) + "/basic");
    char saved_folder[4096];
    ASSERT_NE(getcwd(saved_folder, sizeof saved_folder), nullptr);
    // The new file goes to the working directory, so the test moves into its own folder and
    // returns at the end. The old directory has to be known before the move.
    ASSERT_EQ(chdir(folder_.c_str()), 0);
    const std::string first = shown([] { create_local_file("DemoA.yws"); });
    EXPECT_EQ(first,
              "created `DemoA.yws' in current working directory\n"
              "open this file in an editor suitable for writing code\n"
              "you may have to rerun Yarnwork after editing the file\n");
    const std::string text = contents(path("DemoA.yws"));
    // The copy starts with one added comment line, whose first 15 characters are checked here.
    // Everything after the first line break must equal the template.
    EXPECT_EQ(text.substr(0, 15), "% created file ");
    EXPECT_EQ(text.substr(text.find('\n') + 1),
              contents(std::string(YW_SOURCE_HOME) + "/basic/DemoA-template.yws"));
    write("yarnworkrc.yws", "keep me\n");
    EXPECT_EQ(shown([] { create_local_file("yarnworkrc.yws"); }),
              " *** file `yarnworkrc.yws' already exists\n");
    EXPECT_EQ(contents(path("yarnworkrc.yws")), "keep me\n");
    // A file that this same function made a moment ago is protected like any other.
    EXPECT_EQ(shown([] { create_local_file("DemoA.yws"); }),
              " *** file `DemoA.yws' already exists\n");
    ASSERT_EQ(chdir(saved_folder), 0);
    home_state.read_path = saved_path;
}

TEST_F(PanelPages, the_colour_scheme_menu_takes_twenty_entries) {
    menus.colour_commands.clear();
    std::string out;
    // The entries all have the same name, and each still takes a place. The 21st is refused with
    // one message and the 20 before it stay.
    for (int k = 0; k < 21; k++) out += shown([] { menu_add_entry("x", "nop"); });
    EXPECT_EQ(out, " *** Too many entries in menu\n");
    EXPECT_EQ(menus.colour_commands.size(), 20u);
    menus.colour_commands.clear();
}

// The Celtic page's example designs stand in the band between the grid
// sliders and the portal, clear of every other widget of the page.
TEST_F(PanelPages, the_celtic_example_designs_stand_clear_of_the_pages_widgets) {
    const std::vector<std::string> saved_path = home_state.read_path;
    home_state.read_path.insert(home_state.read_path.begin(), std::string(YW_SOURCE_HOME) + "/basic");
    celtic_panel();
    show(kPanelCeltic);
    // The path is needed only while the page is built, so it is restored before the checks.
    home_state.read_path = saved_path;
    const std::vector<std::string> examples = {"Example designs", "plait 4 x 2", "plait 6 x 3",
                                               "ring of 12", "border", "broken 5 x 5", "dual 4 x 4"};
    auto is_example = [&](const ControlPanelObject* o) {
        return o->type == kPanelButton &&
               std::find(examples.begin(), examples.end(), o->button->on_label) != examples.end();
    };
    int found = 0;
    for (ControlPanelObject* e = panel_toolkit.first_visible; e; e = e->next_visible) {
        if (!is_example(e)) continue;
        found++;
        const std::string label = e->button->on_label;
        // Above the portal (80, 4, 75 x 75) and below the lowest slider.
        EXPECT_GE(e->y0, 79.0) << label;
        EXPECT_LE(e->y1, 150.0) << label;
        for (ControlPanelObject* o = panel_toolkit.first_visible; o; o = o->next_visible) {
            // Only other widgets are compared. Examples are skipped, which also keeps a button
            // from being compared with itself.
            if (is_example(o)) continue;
            // Two boxes overlap if they do so in both x and y. The comparisons are strict, so
            // widgets that merely share an edge, one ending at 20 where the next begins, are clear
            // of each other.
            const bool overlap = e->x0 < o->x1 && o->x0 < e->x1 && e->y0 < o->y1 && o->y0 < e->y1;
            EXPECT_FALSE(overlap) << label << " lies over a widget at (" << o->x0 << ", " << o->y0 << ")";
        }
    }
    // Without this count a page that lacked the examples would pass, since the loop would have
    // nothing to check.
    EXPECT_EQ(found, static_cast<int>(examples.size()));
}

}  // namespace
