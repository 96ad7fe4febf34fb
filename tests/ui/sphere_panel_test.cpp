// The control panel's "Utility sphere" group, pressed through the panel's
// pointer machine without a window.
#include "ui/sphere_panel.h"

#include <gtest/gtest.h>

#include <string>

#include "app/registrars.h"
#include "core/parameters.h"
#include "core/registry.h"
#include "model/utility_sphere.h"
#include "scene/info_texts.h"
#include "scene/specials.h"
#include "scene/sphere.h"
#include "tests/shown_output.h"
#include "ui/panel_input.h"
#include "ui/panel_toolkit.h"

namespace {

// Builds the sphere group alone on a cleared toolkit, marked as initialised by hand because no
// window exists. Tests press items at computed panel positions or call a slider's callback, then
// check sphere_display and specials. TearDown clears the same globals so that later suites start
// clean.
class SpherePanel : public testing::Test {
protected:
    static void SetUpTestSuite() {
        // The commands may already be registered by another suite in the same program, so a known
        // "sphere" skips it.
        if (!find_command("sphere")) init_commands();
    }
    void SetUp() override {
        param_set_defaults();
        panel_toolkit_clear();
        panel_toolkit.initialised = true;
        specials.flags = 0;
        utility_sphere_defaults();
        // The toolkit was cleared first, so the group's objects take the indices from 0 that
        // object() uses.
        utility_sphere_panel(1, 1, 4, 10, 150, 60);
        select_subpanel(1, 1);
    }
    void TearDown() override {
        panel_toolkit.initialised = false;
        panel_toolkit_clear();
        specials.flags = 0;
        utility_sphere_defaults();
    }
    // A press and release on the indicator of a radio or check item (0 the top row).
    static void press_item(const ControlPanelObject* o, int item) {
        const PanelRadio* r = o->radio;
        // Rows are counted from the bottom while items count from the top. For item 0 of the four
        // styles the row is 3 and the press lands 3.5 row heights above r->y, in the middle of
        // that row.
        const int row = r->count - 1 - item;
        const double x = r->x + r->row_height / 2, y = r->y + (row + 0.5) * r->row_height;
        shown([&] {
            panel_click_at(kPanelLeftButton, kPanelDown, x, y);
            panel_release(x, y);
        });
    }
    // The toolkit keeps the object; the pointer is good only until the toolkit is cleared.
    static ControlPanelObject* object(int k) { return panel_toolkit.objects[k].get(); }
};

TEST_F(SpherePanel, the_group_has_a_heading_a_show_box_two_sliders_and_the_style_radio) {
    // Fatal on a mismatch, because the lines below index objects 0 to 4.
    ASSERT_EQ(panel_toolkit.objects.size(), 5u);
    EXPECT_EQ(object(0)->type, kPanelButton);
    EXPECT_EQ(object(1)->radio->value, &sphere_display.panel_shown);
    EXPECT_EQ(object(2)->slider->value, &utility_sphere.radius);
    EXPECT_EQ(object(2)->slider->min, 0.2);
    EXPECT_EQ(object(2)->slider->max, 5.0);
    EXPECT_EQ(object(3)->slider->int_value, &sphere_display.level);
    EXPECT_EQ(object(3)->slider->max, 5.0);
    EXPECT_EQ(object(4)->radio->count, 4);
    EXPECT_EQ(object(4)->radio->value, &sphere_display.style);
    EXPECT_EQ(std::string(object(3)->slider->label), " refine");
}

TEST_F(SpherePanel, the_show_box_shows_the_sphere_and_a_press_restarts_the_frame_meter) {
    // Any non-zero count would do: it makes the reset by the press visible.
    info_line.fps.calls = 99;
    press_item(object(1), 0);
    EXPECT_EQ(sphere_display.panel_shown, 1u);
    EXPECT_EQ(specials.flags & kSpecialSphere, kSpecialSphere);
    EXPECT_EQ(info_line.fps.calls, 0);
    press_item(object(1), 0);
    EXPECT_EQ(specials.flags & kSpecialSphere, 0u);
}

TEST_F(SpherePanel, moving_the_refine_slider_rebuilds_the_solid_and_icosahedron_spheres) {
    sphere_panel_changed();   // the callback's memory of level and style
    SphereDisplay& s = sphere_display;
    // The flags are set by hand, without building a sphere, to see which ones the callback clears.
    s.cheapo.built = s.luxo.built = s.icos.built = true;
    PanelSlider* refine = object(3)->slider;
    // Position 1.0 is the far end of the slider, so the level becomes its maximum, 5.
    slider_set_from_position(refine, 1.0);
    refine->callback();
    EXPECT_EQ(s.level, 5);
    EXPECT_FALSE(s.luxo.built);
    EXPECT_FALSE(s.icos.built);
    EXPECT_TRUE(s.cheapo.built);
    // The radio's first item is the solid style.
    press_item(object(4), 0);
    EXPECT_EQ(s.style, kSphereLuxo);
    // Choosing a style must also switch the drawing function, not just the style number.
    EXPECT_EQ(s.solid, sphere_draw_luxo);
}

}  // namespace
