/*
 * Builds the control panel for cubic lattice knots and carries its clicks to the engine. Sliders
 * are bound straight to fields of the bfacf session, so a drag changes the value first and a
 * callback then applies it; buttons mostly send a command line through run, the same way a typed
 * one goes. bfacf_menus creates the widgets and keeps two of them in lattice_panel, which
 * bfacf_update_z_indicator later swaps according to z.
 */
#include "ui/lattice_panel.h"

#include <string>

#include "core/interpreter.h"
#include "core/parameters.h"
#include "core/view_hooks.h"
#include "dynamics/bfacf.h"
#include "dynamics/lattice_knot.h"
#include "render/draw.h"
#include "ui/panel_page_widgets.h"
#include "ui/panel_pages.h"
#include "ui/panel_toolkit.h"

LatticePanelState lattice_panel;

namespace {

using namespace page_widgets;

// Both the top of the fine z slider and the point at which the label replaces it, so the two
// cannot drift apart.
constexpr double kCriticalZ = 0.2134;
// Bits 1, 2 and 4. The Load page, titled with bit 8, does not get these widgets.
constexpr uint32_t kPages = 7;             // Basic, Fancy and Demos
constexpr uint32_t kEveryPage = 0xffffffffu;
constexpr PackedColour kGreen = 0xff33ff44u;   // red 68, green 255, blue 51, alpha 255

void run(const char* line) { execute_line(std::string(line)); }

void apply_fugacity() { bfacf_apply_fugacity(); }
void apply_probabilities() { bfacf_apply_probabilities(); }

// The toolkit hands over the changed value, but only this callback uses it; the ones below call
// functions that take the setting from the session.
void energy_changed(uint32_t, uint32_t* value, uint32_t) { bfacf_energy_toggle(*value); }
void show_changed(uint32_t, uint32_t*, uint32_t) { bfacf_show_changed(); }
void method_changed(uint32_t, uint32_t*, uint32_t) { bfacf_set_method(true); }
void plot_changed(uint32_t, uint32_t*, uint32_t) { bfacf_plot_select(); }

// A null state makes a plain push button; with a state pointer, as for run and stop, the label
// follows the flag.
ControlPanelObject* lattice_button(int32_t* state, void (*callback)(int32_t), int32_t id, const char* on,
                                   const char* off, uint32_t pages, double x, double y, double w, double h) {
    return new_button_ex(state, callback, id, on, off, panel_colours.button_colour, kGreen,
                         panel_mask_of(kPanelClk), pages, x, y, w, h);
}

// A slider of the lattice panel, 10 high and 152 long.
ControlPanelObject* lattice_slider(double* value, const char* text, void (*callback)(), double y, double lo,
                                   double hi) {
    // A double goes in the first value slot and the integer slot stays null; the step size slider
    // is made directly because it needs the opposite.
    return new_slider_tab(N, value, nullptr, text, callback, panel_mask_of(kPanelClk), kPages, 4, y, 10, 152, lo,
                          hi);
}

}  // namespace

void bfacf_update_z_indicator() {
    LatticePanelState& p = lattice_panel;
    // Both pointers are null until bfacf_menus has made the widgets, so an earlier call does
    // nothing.
    if (!p.fine_z || !p.over_critical) return;
    // Exactly at the critical value the slider still shows. At z 0.3 it is hidden and the label
    // takes its place.
    const bool over = bfacf.z > kCriticalZ;
    p.fine_z->hidden = over ? 1 : 0;
    p.over_critical->hidden = over ? 0 : 1;
    refresh_sliders();
}

void bfacf_panel_button(int32_t id) {
    switch (id) {
        case 0:
            // quiet covers just this call and ends at 0 whatever it was before.
            bfacf.quiet = 1;
            bfacf_set_fugacity(bfacf.knot.get(), true, true, 0);
            bfacf.quiet = 0;
            bfacf_update_z_indicator();
            break;
        case 1: run("bfacf prob 0 1 0"); break;
        case 2: run("bfacf prob 1 1 0"); break;
        case 3:
            // The toolkit has flipped the running flag already.
            if (bfacf_guard_loaded()) {
                // A true result stops the run here, and the flag is put back to 0 so the button
                // does not claim a run that never started.
                bfacf.running = 0;
                break;
            }
            // The flag already holds the wanted state: 1 after a click on "run", 0 after "stop".
            run(bfacf.running ? "bfacf run" : "bfacf stop");
            break;
        case 4:
            run("bfacf step 0");
            post_view_redisplay();
            break;
        default: break;
    }
}

void bfacf_energy_toggle(uint32_t value) {
    // The session keeps the choice even with no knot loaded; a loaded knot carries its own copy,
    // which must change along with it.
    bfacf.energy_filtering = static_cast<int32_t>(value);
    if (bfacf.knot) bfacf.knot->energy_filter = value != 0;
}

void bfacf_show_changed() {
    const int32_t show = bfacf.show_flags;
    // All three settings are sent on each change, on or off, so the display matches the flags
    // whichever box was clicked.
    run(show & kBfacfShowLength ? "special +energy" : "special -energy");
    run(show & kBfacfShowRog ? "special +rog" : "special -rog");
    run(show & kBfacfShowAcnWrithe ? "special +swrithe" : "special -swrithe");
    // A reference, so the assignments below change the drawing itself. Showing the knot replaces
    // the style only if it is 0 or has smooth tubes; another style is kept. Hiding the knot sets
    // 0, so the earlier style is not remembered.
    uint32_t& style = draw_state.show_flags;
    if (show & kBfacfShowKnot) {
        if (style == 0 || (style & kShowSmoothTubes)) style = 18;
    } else {
        style = 0;
    }
    params.locdirty = 1;
    params.dirty = 1;
    post_view_redisplay();
}

void bfacf_panel_page_button(int32_t id) {
    // The id is the page's mask, not its number: the page buttons pass 1, 2, 4 and 16.
    select_subpanel(panel_mask_of(kPanelClk), static_cast<uint32_t>(id));
}

void bfacf_menus() {
    LatticePanelState& p = lattice_panel;
    if (p.built) return;
    // Set before the building starts, so a call coming back in from one of the steps below returns
    // at once.
    p.built = true;
    const uint32_t panel = panel_mask_of(kPanelClk);
    BfacfSession& b = bfacf;
    static const char* const kTitles[4] = {"Cubic Lattice Knots Basic", "Cubic Lattice Knots Fancy",
                                           "Cubic Lattice Knots Demos", "Cubic Lattice Knots Load"};
    // The shift gives page masks 1, 2, 4 and 8, one title for each page.
    for (int k = 0; k < 4; k++) new_label_button_tab(kTitles[k], panel, 1u << k, 4, 275, 60, 15);
    // Two sliders share b.z: this one covers 0 to 1, the next only the range up to the critical
    // value, for finer steps.
    lattice_slider(&b.z, " z", apply_fugacity, 18, 0, 1);
    p.fine_z = lattice_slider(&b.z, " z", apply_fugacity, 30, 0, kCriticalZ);
    p.over_critical = new_label_button_tab("over critical value", panel, kPages, 24, 27.7, 60, 15);
    // Hidden from the start because it lies over the fine slider; without graphics the update at
    // the end does not run.
    p.over_critical->hidden = 1;
    const char* const kProbabilities[3] = {" p(+2)", " p(0)", " p(-2)"};
    // Must stay in the order of the labels, as one index picks both. The sliders land at heights
    // 42, 54 and 66.
    double* const kBound[3] = {&b.p_plus2, &b.p_zero, &b.p_minus2};
    for (int k = 0; k < 3; k++)
        lattice_slider(kBound[k], kProbabilities[k], apply_probabilities, 42 + 12 * k, 0, 1);
    new_label_button_tab("set probs: ", panel, kPages, 4, 75.7, 22, 15);
    lattice_button(nullptr, bfacf_panel_button, 0, "from z", "from z", kPages, 28, 78, 25, 8);
    lattice_button(nullptr, bfacf_panel_button, 1, "0 only", "0 only", kPages, 57, 78, 25, 8);
    lattice_button(nullptr, bfacf_panel_button, 2, "reduce", "reduce", kPages, 86, 78, 25, 8);
    new_radio_cb(1, bits(&b.energy_filtering), " energy", energy_changed, panel, kPages, 115, 78, 7, 7);
    lattice_slider(&b.nap, " nap", nullptr, 90, -0.1, 1.5);
    new_slider_tab(N, nullptr, &b.step_size, " step size", nullptr, panel, kPages, 4, 102, 10, 152, 1, 1000000);
    lattice_button(nullptr, bfacf_panel_button, 4, "step", "step", kPages, 4, 114, 25, 8);
    lattice_button(&b.running, bfacf_panel_button, 3, "stop", "run", kPages, 33, 114, 25, 8);
    new_label_button_tab("Show:", panel, kPages, 4, 161, 102.2, 20);
    new_label_button_tab("Simulation method:", panel, kPages, 58, 161, 102.2, 20);
    new_label_button_tab("Plot:", panel, kPages, 112, 161, 102.2, 20);
    // kEveryPage keeps the page buttons on show on whichever page is open, so there is a way back
    // from each.
    lattice_button(nullptr, bfacf_panel_page_button, 1, "CLK Basic", "CLK Basic", kEveryPage, 4, 4, 34, 10);
    lattice_button(nullptr, bfacf_panel_page_button, 2, "CLK Fancy", "CLK Fancy", kEveryPage, 42, 4, 34, 10);
    lattice_button(nullptr, bfacf_panel_page_button, 4, "CLK Demos", "CLK Demos", kEveryPage, 80, 4, 34, 10);
    lattice_button(nullptr, bfacf_panel_page_button, 16, "CLK NEW!!", "CLK NEW!!", kEveryPage, 118, 4, 34, 10);
    new_radio_cb(1, bits(&b.show_flags), " knot| occupied| empty| length | R of G| ACN / space writhe", show_changed,
                 panel, kPages, 4, 126.715, 6.857, 41.142);
    new_radio_cb(0, bits(&b.method), " BFACF | KJC | move 0", method_changed, panel, kPages, 58, 147.286, 6.857,
                 20.571);
    new_radio_cb(0, bits(&b.plot_selection), " nothing| length| R of G| ACN| swrithe| entropy| stos| vtos",
                 plot_changed, panel, kPages, 112, 113.001, 6.857, 54.856);

    // The same call as the "from z" button, so the panel opens in the state that button gives. The
    // knot pointer may still be null here.
    bfacf.quiet = 1;
    bfacf_set_fugacity(bfacf.knot.get(), true, true, 0);
    bfacf.quiet = 0;
    // The indicator also refreshes the sliders, which is left out when there are no graphics.
    if (graphics_enabled()) bfacf_update_z_indicator();
    run("tfunc .5 <bfacf/init-load.yws");
    run("tfunc .2 <bfacf/init-basic.yws");
    run("tfunc .1 <bfacf/init-boxes.yws");
    run("tfunc .3 <bfacf/init-demos.yws");
}
