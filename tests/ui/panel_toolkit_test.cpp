// The control panel's widgets without a window: slider layout and the three
// mappings, the visible chain and the hit test, the pointer-state machine
// fed with events in panel units, and the panel names.
#include "ui/panel_toolkit.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "core/parameters.h"
#include "core/registry.h"
#include "tests/shown_output.h"
#include "ui/camera.h"
#include "ui/panel_input.h"
#include "ui/panel_names.h"
#include "ui/panel_window.h"
#include "tests/ui/panel_record.h"
#include "ui/windows.h"

namespace {

// Both bits matter: a slider with kSliderHorizontal alone has no mapping, and
// slider_set_from_position then leaves its variable unchanged, as the mapping test shows.
constexpr uint32_t kLinear = kSliderHorizontal | kSliderLinear;   // 130

// The toolkit, the colours and the window records are globals, so a test would see what the one
// before it left. SetUp and TearDown assign neither the hooks nor the window records; a test that
// changes those puts them back itself.
class PanelToolkit : public testing::Test {
protected:
    void SetUp() override {
        panel_toolkit_clear();
        panel_toolkit.initialised = true;
        panel_colours = PanelColourScheme();
        // The counters are static and outlive the fixture object, which googletest makes anew for
        // every test, so they have to be zeroed here.
        callbacks = 0;
        radio_calls.clear();
    }
    // Some tests bind objects to local variables that no longer exist at this point, so the
    // objects must not stay in the toolkit for the next test.
    void TearDown() override {
        panel_toolkit.initialised = false;
        panel_toolkit_clear();
    }
    // Presses that count as single clicks, whatever the clock says.
    static void press(double px, double py) {
        // Calls within a test follow each other almost at once. Without a last press far in the
        // past, two separate presses on a slider could be taken for a double click.
        panel_toolkit.last_slider_press = -1e9;
        panel_click_at(kPanelLeftButton, kPanelDown, px, py);
    }
    // Only the first click goes through press(). The second calls panel_click_at directly, so the
    // time of the first press stands and the pair counts as double. Both releases are sent, so
    // whatever the second press starts has to survive a release.
    static void double_click(double px, double py) {
        press(px, py);
        panel_release(px, py);
        panel_click_at(kPanelLeftButton, kPanelDown, px, py);
        panel_release(px, py);
    }
    // The cast keeps characters above 127 from turning negative where char is signed. Keys without
    // a character, such as 201 and 203, are passed to panel_edit_key as numbers instead.
    static void keys(const std::string& text) {
        for (char c : text) panel_edit_key(static_cast<unsigned char>(c));
    }

    static int callbacks;
    // Both values are bit masks with bit k for item k: item 0 alone is 1, item 2 alone is 4.
    struct RadioCall {
        uint32_t previous, now;
    };
    static std::vector<RadioCall> radio_calls;
    static void count_callback() { callbacks++; }
    // Counts into the same counter as count_callback and ignores the button's number, so a test
    // can use one expectation for either kind of object.
    static void count_button(int32_t) { callbacks++; }
    static void record_radio(uint32_t previous, uint32_t*, uint32_t now) {
        radio_calls.push_back({previous, now});
    }
};
int PanelToolkit::callbacks = 0;
std::vector<PanelToolkit::RadioCall> PanelToolkit::radio_calls;

// Sliders keep the addresses of these two, so they live at namespace scope and outlast the
// objects. The fixture does not reset them: a test assigns its variable before new_slider, which
// takes the knob position and the value for a later reset from it.
double value = 0;
int32_t int_value = 0;

// ---------------------------------------------------------------------------

TEST_F(PanelToolkit, slider_boxes_are_laid_out_from_the_label_width) {
    // First case across: the frame runs from 4 to 156, the track from 5 to 110, the value box
    // starts at 111 and the label fills 132 to 155. A narrow label gives up 12.8 units (23 to
    // 10.2), and the track gains exactly those (105 to 117.8).
    struct Case {
        uint32_t flags;
        double track_length, value_x, label_x, label_width;
    } cases[] = {
        {kLinear, 105, 111, 132, 23},
        {kLinear | kSliderNarrowLabel, 117.8, 123.8, 144.8, 10.2},
    };
    for (const Case& c : cases) {
        value = 0;
        // After the callback come the panel, x, y, height, length and the two ends of the range,
        // so the frame ends at 4 + 152 = 156 and 10 + 10 = 20.
        ControlPanelObject* o = new_slider(c.flags, &value, nullptr, "s", nullptr, 1, 4, 10, 10,
                                           152, 0, 1);
        const PanelSlider* s = o->slider;
        EXPECT_DOUBLE_EQ(o->x0, 4);
        EXPECT_DOUBLE_EQ(o->x1, 156);
        EXPECT_DOUBLE_EQ(o->y1, 20);
        EXPECT_DOUBLE_EQ(s->track[3], c.track_length);
        EXPECT_DOUBLE_EQ(s->value_box[0], c.value_x);
        EXPECT_DOUBLE_EQ(s->label_box[0], c.label_x);
        // The label ends one unit inside the frame.
        EXPECT_DOUBLE_EQ(s->label_box[0] + s->label_box[3], 155);
        EXPECT_DOUBLE_EQ(s->knob_width, 8);
        // knob_x1 is the furthest left edge of the knob, not the end of the track. The travel is
        // therefore 105 - 8 = 97 units, the figure behind the drag distances further down.
        EXPECT_DOUBLE_EQ(s->knob_x1, 5 + c.track_length - 8);
    }
}

TEST_F(PanelToolkit, the_three_mappings_place_the_knob_and_give_the_value_back) {
    // Positions are fractions of the travel. Logarithmic: 10 lies halfway between 1 and 100.
    // Power: 25 of 100 stands at 0.5, since 0.5 squared is 0.25. The last case puts the knob
    // beyond the track, at one and a half travels.
    struct Case {
        uint32_t flags;
        double min, max, value, position;
    } cases[] = {
        {kLinear, 0, 10, 2.5, 0.25},
        {kSliderHorizontal | kSliderLogarithmic, 1, 100, 10, 0.5},
        {kSliderHorizontal | kSliderPower, 0, 100, 25, 0.5},
        {kLinear, 0, 10, 15, 1.5},   // out of range: not corrected
    };
    for (const Case& c : cases) {
        value = c.value;
        ControlPanelObject* o =
            new_slider(c.flags, &value, nullptr, "s", nullptr, 1, 4, 10, 10, 152, c.min, c.max);
        PanelSlider* s = o->slider;
        EXPECT_NEAR(s->position, c.position, 1e-12) << c.flags;
        EXPECT_NEAR(s->knob_x, s->knob_x0 + c.position * (s->knob_x1 - s->knob_x0), 1e-12);
        // Overwritten first, so the check below passes only if slider_set_from_position really
        // writes the variable.
        value = -1;
        slider_set_from_position(s, c.position);
        EXPECT_NEAR(value, c.value, 1e-9) << c.flags;
    }
    // Another mapping moves the knob but leaves the variable alone.
    value = 3;
    PanelSlider* plain = new_slider(kSliderHorizontal, &value, nullptr, "s", nullptr, 1, 4, 10, 10,
                                    152, 0, 10)->slider;
    slider_set_from_position(plain, 0.9);
    EXPECT_EQ(value, 3);
}

TEST_F(PanelToolkit, integer_sliders_round_halves_away_from_zero_and_show_the_integer) {
    int_value = 0;
    PanelSlider* s =
        new_slider(kLinear, nullptr, &int_value, "n", nullptr, 1, 4, 10, 10, 152, -10, 10)->slider;
    EXPECT_EQ(s->int_only, 1);
    // The position runs over -10 to 10, so 0.625 gives -10 + 0.625 * 20 = 2.5 and 0.375 gives
    // -2.5. Truncation would yield 2 and -2, rounding upwards 3 and -2.
    slider_set_from_position(s, 0.625);   // 2.5
    EXPECT_EQ(int_value, 3);
    // No real variable was given, yet value points to a usable double that carries the rounded
    // integer.
    EXPECT_EQ(*s->value, 3.0);
    slider_set_from_position(s, 0.375);   // -2.5
    EXPECT_EQ(int_value, -3);
    // Bound to both, the slider always shows the integer.
    value = 7.3;
    // The integer wins from the start: creating the slider replaces 7.3 by 4, and slider_sync
    // later discards the 9 in the same way, leaving the knob at 4/10.
    int_value = 4;
    PanelSlider* both =
        new_slider(kLinear, &value, &int_value, "b", nullptr, 1, 4, 10, 10, 152, 0, 10)->slider;
    EXPECT_EQ(value, 4.0);
    value = 9;
    slider_sync(both);
    EXPECT_EQ(value, 4.0);
    EXPECT_DOUBLE_EQ(both->position, 0.4);
}

TEST_F(PanelToolkit, a_slider_needs_a_variable_and_keeps_31_label_characters) {
    std::string out = shown([] {
        EXPECT_EQ(new_slider(kLinear, nullptr, nullptr, "x", nullptr, 1, 0, 0, 10, 100, 0, 1),
                  nullptr);
    });
    EXPECT_NE(out.find("Error: Can't have both data and int_data NULL!"), std::string::npos);
    // The refused slider must not be left in the object list either.
    EXPECT_EQ(panel_toolkit.first, nullptr);
    value = 0;
    const std::string long_label(40, 'L');
    PanelSlider* s = new_slider(kLinear, &value, nullptr, long_label.c_str(), nullptr, 1, 0, 0,
                                10, 100, 0, 1)->slider;
    EXPECT_EQ(std::string(s->label), std::string(31, 'L'));
}

TEST_F(PanelToolkit, radio_labels_split_at_every_bar) {
    // Empty items count, and an empty text still gives one item, so the count is at least 1 and
    // the row height 30 / count is defined.
    struct Case {
        const char* labels;
        std::vector<std::string> items;
    } cases[] = {
        {"one|two|three", {"one", "two", "three"}},
        {"a||b", {"a", "", "b"}},
        {"", {""}},
    };
    for (const Case& c : cases) {
        PanelRadio* r = new_radio(0, nullptr, c.labels, 1, 0, 0, 30, 30)->radio;
        EXPECT_EQ(r->labels, c.items);
        EXPECT_EQ(r->count, static_cast<int>(c.items.size()));
        EXPECT_DOUBLE_EQ(r->border_half, 0.45 * 30 / r->count);
        // With no variable passed in, the radio group still has a mask to point to, and it starts
        // with nothing chosen.
        EXPECT_EQ(*r->value, 0u);
    }
}

TEST_F(PanelToolkit, buttons_without_a_variable_share_one_state_and_labels_take_no_press) {
    // Without a variable there is no off state to show, so the on label and on colour are used for
    // both: "A" and 1, not the "a" and 2 passed in. Button c below has its own variable and keeps
    // both looks.
    PanelButton* a = new_button(nullptr, nullptr, 1, "A", "a", 1, 2, 1, 0, 0, 10, 10)->button;
    PanelButton* b = new_button(nullptr, nullptr, 2, "B", "b", 3, 4, 1, 20, 0, 10, 10)->button;
    EXPECT_EQ(a->state, b->state);
    EXPECT_EQ(a->off_label, "A");
    EXPECT_EQ(a->fill_off, 1u);
    int32_t own = 0;
    PanelButton* c = new_button(&own, nullptr, 3, "C", "c", 5, 6, 1, 40, 0, 10, 10)->button;
    EXPECT_EQ(c->off_label, "c");
    EXPECT_EQ(c->fill_off, 6u);
    EXPECT_EQ(c->size, 230);
    new_label_button("heading", 1, 60, 0, 100, 100);
    // A tab is given no page and gets all 32 page bits, so it shows on whichever page of its panel
    // is selected.
    ControlPanelObject* tab = new_panel_tab(nullptr, nullptr, 4, "T", "T", 7, 1, 0, 50, 10, 10);
    EXPECT_EQ(tab->page_mask, 0xffffffffu);
    select_subpanel(1, 1);
    EXPECT_EQ(panel_object_at(5, 5)->button, a);
    EXPECT_EQ(panel_object_at(70, 50), nullptr);   // the heading's box holds nothing
    EXPECT_EQ(panel_object_at(10, 5), nullptr);    // borders are outside
}

TEST_F(PanelToolkit, selecting_rebuilds_the_visible_chain_in_creation_order) {
    struct Call {
        char kind;
        uint32_t panel, page;
    };
    // Static so that lambdas without captures can reach it. It therefore keeps its entries when
    // the test is repeated in one process, hence the clear.
    static std::vector<Call> calls;
    calls.clear();
    panel_toolkit.hooks.enter = [](uint32_t p, uint32_t q) { calls.push_back({'e', p, q}); };
    panel_toolkit.hooks.leave = [](uint32_t p, uint32_t q) { calls.push_back({'l', p, q}); };
    panel_toolkit.hooks.select = [](uint32_t p, uint32_t q) { calls.push_back({'s', p, q}); };
    ControlPanelObject* first = new_button_ex(nullptr, nullptr, 0, "1", "", 0, 0, 2, 2, 0, 0, 50, 50);
    ControlPanelObject* other_page = new_button_ex(nullptr, nullptr, 0, "2", "", 0, 0, 2, 1, 0, 0, 50, 50);
    // Panel and page arguments are bit masks: 6 puts this button on panels 2 and 4, 3 on pages 1
    // and 2. Selecting (2, 2) thus finds it along with the first button, but not the one on page
    // 1.
    ControlPanelObject* second = new_button_ex(nullptr, nullptr, 0, "3", "", 0, 0, 6, 3, 10, 10, 50, 50);
    (void)other_page;
    // The index is a panel's bit number and the entry a page mask, so panel mask 2 is looked up at
    // [1]. These are the starting values, before any selection.
    EXPECT_EQ(panel_toolkit.remembered_page[9], 8u);
    EXPECT_EQ(panel_toolkit.remembered_page[1], 1u);

    select_subpanel(2, 2);
    ASSERT_EQ(calls.size(), 2u);   // nothing was on show: no leave
    EXPECT_EQ(calls[0].kind, 'e');
    EXPECT_EQ(calls[1].kind, 's');
    EXPECT_EQ(panel_toolkit.first_visible, first);
    EXPECT_EQ(first->next_visible, second);
    EXPECT_EQ(second->next_visible, nullptr);
    // Earlier objects win the hit test where boxes overlap.
    EXPECT_EQ(panel_object_at(20, 20), first);
    EXPECT_EQ(panel_toolkit.remembered_page[1], 2u);

    // The same panel and page again: no hook, but new objects show.
    ControlPanelObject* late = new_button_ex(nullptr, nullptr, 0, "4", "", 0, 0, 2, 2, 0, 0, 5, 5);
    calls.clear();
    select_subpanel(2, 2);
    EXPECT_TRUE(calls.empty());
    EXPECT_EQ(second->next_visible, late);

    // Two panels at once show both and remember the page under 31.
    select_subpanel(6, 1);
    // Leaving is reported before entering, and with the old panel. Mask 6 has two bits and so no
    // single panel number, which is why its page goes to slot 31.
    EXPECT_EQ(calls[0].kind, 'l');
    EXPECT_EQ(calls[0].panel, 2u);
    EXPECT_EQ(panel_toolkit.remembered_page[31], 1u);
    select_subpanel_mask(2);
    EXPECT_EQ(current_page_mask(), 2u);
    // The hooks still lead to this test's lambdas, which would go on recording during later
    // selections.
    panel_toolkit.hooks = PanelHooks();
}

TEST_F(PanelToolkit, slider_values_are_written_by_their_size) {
    // Larger numbers get fewer decimals: four for 0.001, three for 0.5, one for -12.5, none for
    // 123.456. The two functions differ in the last two rows only, where the shown text drops the
    // padding and writes a million with an exponent.
    struct Case {
        double v;
        const char* fixed;
        const char* shown;
    } cases[] = {
        {0, "  0.0000", "  0.0000"},
        {-12.5, "    -12.5", "    -12.5"},
        {0.5, "   0.500", "   0.500"},
        {0.001, "  0.0010", "  0.0010"},
        {123.456, "     123", "     123"},
        {1000000, "  1000000", "1e+06"},
        {NAN, "     nan", "nan"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(slider_value_fixed(c.v), c.fixed) << c.v;
        EXPECT_EQ(slider_value_text(c.v), c.shown) << c.v;
    }
    // Each colour byte is halved, 0x88 to 0x44 and 0xee to 0x77, while the top byte stays 0xff.
    EXPECT_EQ(panel_dimmed(0xff0088ee), 0xff004477u);
}

// ---------------------------------------------------------------------------
// The pointer-state machine

TEST_F(PanelToolkit, a_knob_drags_relative_to_the_pointer_and_stops_at_the_track_ends) {
    value = 2.5;
    PanelSlider* s = new_slider(kLinear, &value, nullptr, "s", count_callback, 1, 4, 10, 10, 152,
                                0, 10)->slider;
    select_subpanel(1, 1);
    const double kx = s->knob_x + 4, ky = 15;
    press(s->knob_x - 1, ky);   // beside the knob, on the track: nothing
    EXPECT_EQ(panel_toolkit.pointer_state, kPointerIdle);
    press(kx, ky);
    ASSERT_EQ(panel_toolkit.pointer_state, kPointerSlider);
    EXPECT_EQ(s->knob_colour, panel_colours.grab_colour);
    panel_drag_to(kx + 200, ky);
    EXPECT_DOUBLE_EQ(value, 10);
    EXPECT_DOUBLE_EQ(s->knob_x, s->knob_x1);
    // 9.7 units are a tenth of the 97-unit travel, hence one step down from 10. The pointer need
    // not first retrace its overshoot beyond the track end; an offset fixed at the press would
    // still leave the value at 10.
    panel_drag_to(kx + 200 - 9.7, ky);   // back at once
    EXPECT_NEAR(value, 9, 1e-9);
    panel_release(kx, ky);
    EXPECT_EQ(panel_toolkit.pointer_state, kPointerIdle);
    EXPECT_EQ(s->knob_colour, panel_colours.sbutton);
    // As many calls as there were drag steps.
    EXPECT_EQ(callbacks, 2);
}

TEST_F(PanelToolkit, a_wheel_keeps_turning_beyond_its_range) {
    value = 5;
    PanelSlider* s = new_slider(kLinear | kSliderWheel, &value, nullptr, "w", nullptr, 1, 4, 10,
                                10, 152, 0, 10)->slider;
    select_subpanel(1, 1);
    press(10, 15);   // anywhere in the track
    ASSERT_EQ(panel_toolkit.pointer_state, kPointerSlider);
    // Two travels of 97 units add two whole ranges, 5 + 20 = 25. The angle follows the position
    // without a limit: 2.5 ranges at 102.2 each.
    panel_drag_to(10 + 2 * 97, 15);
    EXPECT_NEAR(value, 25, 1e-9);
    EXPECT_NEAR(s->wheel_angle, 2.5 * 102.2, 1e-9);
    panel_release(0, 0);
}

TEST_F(PanelToolkit, double_clicks_type_a_value_or_bring_back_the_first_one) {
    value = 2.5;
    PanelSlider* s = new_slider(kLinear, &value, nullptr, "s", count_callback, 1, 4, 10, 10, 152,
                                0, 10)->slider;
    select_subpanel(1, 1);
    const double vx = s->value_box[0] + 5, lx = s->label_box[0] + 5, y = 15;

    double_click(vx, y);
    ASSERT_EQ(panel_toolkit.pointer_state, kPointerTyping);
    EXPECT_STREQ(panel_toolkit.edit, "2.5");
    panel_release(vx, y);   // a release goes on typing
    EXPECT_EQ(panel_toolkit.pointer_state, kPointerTyping);
    keys("-");   // not at the start
    EXPECT_STREQ(panel_toolkit.edit, "2.5");
    // Three 203 keys bring the insertion point in front of "2.5", the one place where a minus is
    // accepted.
    for (int k = 0; k < 3; k++) panel_edit_key(203);
    keys("-.");   // a second point does nothing
    EXPECT_STREQ(panel_toolkit.edit, "-2.5");
    // The insertion point stands behind the minus, so three 201 keys reach the end and the fourth
    // has no effect. Of the six digits, four fit before the text is eight characters long.
    for (int k = 0; k < 4; k++) panel_edit_key(201);
    keys("123456");   // at most 8 characters this way
    EXPECT_STREQ(panel_toolkit.edit, "-2.51234");
    panel_edit_key(13);
    EXPECT_EQ(panel_toolkit.pointer_state, kPointerIdle);
    EXPECT_DOUBLE_EQ(value, -2.51234);   // outside the range, as typed
    // The callback runs once for the finished entry, not for the keys in between.
    EXPECT_EQ(callbacks, 1);

    double_click(lx, y);
    // The value brought back is the one the variable held when the slider was created.
    EXPECT_DOUBLE_EQ(value, 2.5);
    EXPECT_EQ(callbacks, 2);

    value = 12345.678;
    double_click(vx, y);
    // The text is cut, not rounded, which would give 12345.7. Opening the field on a long value
    // and pressing Enter could therefore change it; Escape does not.
    EXPECT_STREQ(panel_toolkit.edit, "12345.6");
    keys("9");
    panel_edit_key(27);   // Escape keeps the value
    EXPECT_DOUBLE_EQ(value, 12345.678);
}

TEST_F(PanelToolkit, a_slider_of_a_real_and_an_integer_keeps_typed_and_reset_values) {
    value = 2;
    int_value = 5;
    PanelSlider* s = new_slider(kLinear, &value, &int_value, "b", nullptr, 1, 4, 10, 10, 152, 0,
                                10)->slider;
    select_subpanel(1, 1);
    double_click(s->value_box[0] + 5, 15);
    // The field opens with the integer, not the 2 in the real variable. The trailing point appears
    // because this slider also has a real; the integer-only slider in the next test opens with
    // plain "0".
    ASSERT_STREQ(panel_toolkit.edit, "5.");
    keys("6");
    panel_edit_key(13);   // 5.6
    EXPECT_EQ(int_value, 6);   // the integer the slider shows, rounded
    EXPECT_EQ(value, 6.0);
    double_click(s->label_box[0] + 5, 15);
    // The reset value is the integer from creation, 5, and it goes to both variables.
    EXPECT_EQ(int_value, 5);
    EXPECT_EQ(value, 5.0);
}

TEST_F(PanelToolkit, a_minus_before_eight_digits_fits_the_edit_buffer) {
    int_value = 0;
    PanelSlider* s = new_slider(kLinear, nullptr, &int_value, "n", nullptr, 1, 4, 10, 10, 152, 0,
                                10)->slider;
    select_subpanel(1, 1);
    double_click(s->value_box[0] + 5, 15);
    ASSERT_STREQ(panel_toolkit.edit, "0");
    panel_edit_key(8);
    keys(".123456789");   // no point in an integer; the ninth digit is refused
    EXPECT_STREQ(panel_toolkit.edit, "12345678");
    for (int k = 0; k < 8; k++) panel_edit_key(203);
    // The minus is accepted although eight characters are already there, so the edit buffer needs
    // room for nine and the terminator.
    keys("-");
    EXPECT_STREQ(panel_toolkit.edit, "-12345678");
    panel_edit_key(13);
    // Typed integers are not held to the slider's range of 0 to 10 either.
    EXPECT_EQ(int_value, -12345678);
}

TEST_F(PanelToolkit, a_button_acts_only_when_released_inside) {
    int32_t state = 0;
    PanelButton* b =
        new_button(&state, count_button, 7, "On", "Off", 1, 2, 1, 10, 10, 20, 10)->button;
    select_subpanel(1, 1);
    press(15, 15);
    EXPECT_EQ(b->fill_on, panel_colours.press);
    panel_drag_to(50, 50);
    // Dragging off gives the button its own colours back but does not end the press: coming back
    // inside before the release, as below, still counts.
    EXPECT_EQ(b->fill_off, 2u);
    panel_release(50, 50);
    EXPECT_EQ(state, 0);
    EXPECT_EQ(callbacks, 0);
    press(15, 15);
    panel_drag_to(50, 50);
    panel_drag_to(16, 16);
    panel_release(16, 16);
    EXPECT_EQ(state, 1);
    EXPECT_EQ(callbacks, 1);
    EXPECT_EQ(b->fill_on, 1u);
    // The label recorded is the one that showed during the press, from before the state changed to
    // 1.
    EXPECT_EQ(current_panel_label, "Off");
}

TEST_F(PanelToolkit, a_radio_release_counts_on_the_pressed_indicator_only) {
    uint32_t choice = 0;
    // Three rows of 10 units at y 0; item 0 is the top row, centred at (5, 25).
    new_radio_cb(0, &choice, "a|b|c", record_radio, 1, 1, 0, 0, 40, 30);
    select_subpanel(1, 1);
    press(5, 25);
    panel_release(5, 5);   // over item 2
    EXPECT_EQ(choice, 0u);
    EXPECT_TRUE(radio_calls.empty());
    // A circle is tested, although a diamond is drawn: this corner lies
    // outside the diamond and inside the circle.
    press(8, 28);
    // The point is 3 units off the centre (5, 25) both ways. Its distance of 4.24 is within the
    // half size 0.45 * 10 = 4.5, while a diamond of that size would need 3 + 3 to be at most 4.5.
    panel_release(8, 28);
    EXPECT_EQ(choice, 1u);
    ASSERT_EQ(radio_calls.size(), 1u);
    EXPECT_EQ(radio_calls[0].previous, 0u);
    EXPECT_EQ(radio_calls[0].now, 1u);
    press(5, 5);
    panel_release(5, 5);
    EXPECT_EQ(choice, 4u);   // exclusive: only item 2

    uint32_t boxes = 1;
    // The first argument 1 makes check boxes. Item 0 is the upper row at y 15 and item 1 the lower
    // at y 5, so the mask goes from 1 to 3 and then, with bit 0 cleared, to 2.
    new_radio_cb(1, &boxes, "x|y", record_radio, 2, 1, 0, 0, 40, 20);
    select_subpanel(2, 1);
    press(5, 5);
    panel_release(5, 5);
    EXPECT_EQ(boxes, 3u);   // check boxes toggle their own bit
    press(5, 15);
    panel_release(5, 15);
    EXPECT_EQ(boxes, 2u);
    press(20, 15);   // on the label: nothing
    EXPECT_EQ(panel_toolkit.pointer_state, kPointerIdle);
}

TEST_F(PanelToolkit, disabled_objects_take_no_press) {
    value = 1;
    ControlPanelObject* o = new_slider(kLinear, &value, nullptr, "s", nullptr, 1, 4, 10, 10, 152,
                                       0, 10);
    o->enabled = 0;
    select_subpanel(1, 1);
    // The middle of the knob, where an enabled slider would be grabbed.
    press(o->slider->knob_x + 4, 15);
    EXPECT_EQ(panel_toolkit.pointer_state, kPointerIdle);
}

TEST_F(PanelToolkit, a_turned_panel_maps_presses_onto_what_is_drawn_there) {
    WindowRecord saved = windows.records[1];
    WindowRecord& r = windows.records[1];
    set_reference_panel_record(r);
    double px, py;
    // Window y counts down from the top and panel y up from the bottom, so 10 pixels down is 825 -
    // 10 = 815 pixels up, about 303.96 units.
    panel_window_to_panel(10, 10, &px, &py);
    EXPECT_NEAR(px, 10 * 160.0 / 429, 1e-9);
    EXPECT_NEAR(py, 815 * 160.0 / 429, 1e-9);
    panel_toolkit.angle = M_PI;
    // After half a turn the same pixel lies 3.73 units from the right edge and 3.73 above the
    // bottom: about (155.9, 3.73).
    panel_window_to_panel(10, 10, &px, &py);   // the top left shows the bottom right
    EXPECT_NEAR(px, r.x1 - 10 * 160.0 / 429, 1e-9);
    EXPECT_NEAR(py, 10 * 160.0 / 429, 1e-9);
    windows.records[1] = saved;
}

TEST(PanelNames, names_match_as_prefixes_in_table_order) {
    struct Case {
        const char* word;
        bool found;
        int index;
    } cases[] = {
        {"d", true, 4},      {"c", true, 16},     {"t", true, 14},    {"sorv", true, 9},
        {"m", true, 0},      {"Celtic", true, 23}, {"BFACF", true, 18}, {"map", true, 20},
        {"12", true, -1},    {"xyz", false, 0},
    };
    for (const Case& c : cases) {
        // Starting from -1 and true shows that a miss writes both results: "xyz" must turn them
        // into 0 and false.
        int index = -1;
        bool found = true;
        shown([&] { found = control_panel_by_name(c.word, &index); });
        EXPECT_EQ(found, c.found) << c.word;
        EXPECT_EQ(index, c.index) << c.word;
    }
    int index = 0;
    std::string out = shown([&] { EXPECT_FALSE(panel_index_of_word("32", &index)); });
    EXPECT_NE(out.find("panel number 32 out of range (0 to 31)"), std::string::npos);
    EXPECT_TRUE(panel_index_of_word("31", &index));
    EXPECT_EQ(index, 31);
}

TEST_F(PanelToolkit, the_camera_settings_follow_the_projection) {
    camera_panel();
    select_subpanel(8, 1);
    int sliders = 0, radios = 0;
    for (ControlPanelObject* o = panel_toolkit.first_visible; o; o = o->next_visible) {
        // The chain holds just the objects on show, so widgets created for another projection are
        // not counted.
        sliders += o->type == kPanelSlider;
        radios += o->type == kPanelRadio;
    }
    EXPECT_EQ(sliders, 2);
    EXPECT_EQ(radios, 2);
    ASSERT_NE(view_state.panel_widgets[0], nullptr);
    EXPECT_STREQ(view_state.panel_widgets[0]->slider->label, " FOV");
    EXPECT_EQ(view_state.panel_widgets[0]->slider->value, &params.fov);
    EXPECT_EQ(view_state.panel_widgets[2]->radio->value, &view_state.fov_coupling);
    // These pointers lead to objects that TearDown clears from the toolkit, and view_state
    // outlives the test, so they must not stay set.
    for (ControlPanelObject*& o : view_state.panel_widgets) o = nullptr;
}

}  // namespace
