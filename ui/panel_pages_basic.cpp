// The everyday pages of the control panel: Main (with the Broken page),
// Dynamics, Surface, Sketch, Computations and Export.
#include <cstdio>
#include <string>

#include "core/interpreter.h"
#include "core/messages.h"
#include "core/parameters.h"
#include "core/preferences.h"
#include "core/shutdown.h"
#include "core/view_hooks.h"
#include "dynamics/movers.h"
#include "dynamics/bead_weights.h"
#include "dynamics/relax_utilities.h"
#include "dynamics/relax.h"
#include "export/stl.h"
#include "invariants/crossing_table.h"
#include "model/display_link.h"
#include "model/transform.h"
#include "render/draw.h"
#include "render/geometry_sink.h"
#include "render/surface_styles.h"
#include "render/tube.h"
#include "scene/extras_pass.h"
#include "scene/specials.h"
#include "ui/panel_page_widgets.h"
#include "ui/panel_pages.h"
#include "ui/panel_toolkit.h"
#include "ui/sketch.h"

namespace {

using namespace page_widgets;

constexpr double kE = 2.718281828459045;
constexpr double kTwoPi = 6.283185307179586;

constexpr uint32_t kMain = panel_mask_of(kPanelMain);
constexpr uint32_t kBroken = panel_mask_of(kPanelBroken);
constexpr uint32_t kCat = panel_mask_of(kPanelCat);
constexpr uint32_t kDyna = panel_mask_of(kPanelDyna);
constexpr uint32_t kSurf = panel_mask_of(kPanelSurf);
constexpr uint32_t kSketch = panel_mask_of(kPanelSketch);
constexpr uint32_t kComp = panel_mask_of(kPanelComp);
constexpr uint32_t kExport = panel_mask_of(kPanelExport);
constexpr uint32_t kDemoB = panel_mask_of(kPanelDemoB);

// The column grid of the catalogue and zoo buttons: nine buttons with e as
// the margin and the gap.
constexpr double kColumnWidth = (160 - 10 * kE) / 9;
// The nine columns fill the 160-unit width exactly. The step is 14.7575 + 2.7183 = 17.4758, so
// column 8 starts at about 142.525 and ends at 157.282, which leaves a margin of e on the right as
// well. A k above 8 would fall outside the grid.
double column_x(int k) { return kE + k * (kColumnWidth + kE); }

void view_redisplay() { post_view_redisplay(); }
void radio_redisplay(uint32_t, uint32_t*, uint32_t) { post_view_redisplay(); }


// The id indexes kNames, whose null entries are ids without a draw function: 0, 1, 2 and 7 select
// one, while 3 to 6 and ids outside the array leave the current function alone. The quad modifier
// and the dirty mark are set in either case.
void draw_function_button(int32_t k) {
    sink_state.quad_modifier = sink_state.callbacks.broken_shift_quad;
    static const char* const kNames[8] = {"normal", "spectrum", "flat", nullptr,
                                          nullptr,  nullptr,    nullptr, "hflat"};
    if (k >= 0 && k < 8 && kNames[k]) set_draw_function(kNames[k]);
    params.dirty = 1;
}

// The button id doubles as the step count. The go button of relaxation_group registers 2000000000,
// which still fits the int32_t that a button action receives.
void relax_button(int32_t steps) { relax_start_idle(steps); }
void dbeads_button(int32_t) { delete_downto_button(); }
void finish_sketch_button(int32_t) { sketch_finish(); }
void sketch_tutorial_button(int32_t) { open_sketching_tutorial(0); }

// For ids 0 to 5 the axis comes from k % 3 and the sign from k < 3, so id 4 turns about y by -90
// degrees. Ids 6 to 8 reflect with x, y or z, and 9 passes "r" for the button labelled random.
// panel_sketch numbers its buttons by this scheme, so its caption arrays and these ranges have to
// change together.
void sketch_rotate_reflect_button(int32_t k) {
    static const char* const kAxes[3] = {"x", "y", "z"};
    if (k >= 0 && k <= 5)
        rotate_about_axis(kAxes[k % 3], 0, "", 2, k < 3 ? 90 : -90);
    else if (k >= 6 && k <= 8)
        reflect_knot(kAxes[k - 6], 0, "", 1);
    else if (k == 9)
        reflect_knot("r", 0, "", 1);
    post_view_redisplay();
}

void stl_bounds_toggle(uint32_t, uint32_t*, uint32_t) {
    params.dirty = 1;
    post_view_redisplay();
    // XOR flips bit 26 instead of copying the check box, so the bit follows show_bounds as long as
    // the two agree before the click. Code that writes one of them must write the other too.
    specials.flags ^= 1u << 26;
}

// Moving the margin or scale slider also switches the bounds display on, with no need to tick the
// box first. Both the word behind the box and bit 26 are set; setting just one would leave them
// opposed after the next click.
void stl_bounds_changed() {
    stl_options.show_bounds = 1;
    post_view_redisplay();
    specials.flags |= 1u << 26;
}

void export_tutorial_button(int32_t) { www_tutorial("project-folder"); }

// The relaxation group: on the Dynamics panel and, lower down, on Main and
// the Catalogue panel; both copies show the same variables.
void relaxation_group(uint32_t panel, double y0) {
    // Heights are offsets from y0, which may be negative: with 43 this button sits at 107 and the
    // lowest sliders at 65, with -16 they are at 48 and 6. The caption "go 0" goes with
    // relax.relaxing being set.
    new_button_ex(&relax.relaxing, relax_button, 2000000000, "go 0", "go", 0xff22aa22u,
                  0xff2222aau, panel, 1, 4, y0 + 64, 22.6525, 14);
    button(panel_button_action, 115, "A", panel, 117.8, y0 + 73, 16.1803, 10);
    button(panel_button_action, 116, "B", panel, 117.8, y0 + 58, 16.1803, 10);
    button(panel_button_action, 100, "Init", panel, 140.8, y0 + 73, 16.1803, 10);
    button(panel_button_action, 120, "zero", panel, 140.8, y0 + 58, 16.1803, 10);
    // A radio keeps its choice as a single bit, so Undamped is 1, Damped 2 and Other 4. The same
    // holds for CollisionMode below, where max_dr_close_changed tests for 1, the Collide choice.
    // Reordering the captions would change what the stored values mean.
    radio(bits(&mover_settings.ForceType), " Undamped| Damped | Other", nullptr, panel, 34,
          y0 + 61, 30, 20);
    radio(bits(&mover_settings.CollisionMode), " Collide| Other | No Collide", nullptr, panel, 74,
          y0 + 61, 30, 20);
    panel_toolkit.slider_exponent = 2.0;
    int_slider(P, &params.dstep, " dstep", refresh_if_dirty, panel, 4, y0 + 46, 152, 1, 102);
    button(dbeads_button, 0, "dbeads", panel, 4, y0 + 34, 20, 10);
    int_slider(N, &params.stusplit, " stusplit", nullptr, panel, 29, y0 + 34, 127, 0, 60);
    int_slider(N, &params.dbmin, " dbmin", nullptr, panel, 4, y0 + 22, 74, 3, 8);
    int_slider(N, &params.dbfail, " dbfail", nullptr, panel, 82, y0 + 22, 74, 10, 102);
}

}  // namespace

// The show group: the extras word, the sphere box also showing the utility
// sphere.
void show_flags_panel_changed(uint32_t, uint32_t* flags, uint32_t) {
    // The hook is optional, hence the null test. It is called whichever box of the group was
    // clicked, with the current state of the sphere bit, so it can be told the same value twice
    // running.
    if (panel_pages.hooks.show_utility_sphere)
        panel_pages.hooks.show_utility_sphere((*flags & kSpecialSphere) != 0);
    params.dirty = 1;
    post_view_redisplay();
}

// Brings both values into range before the refresh. An nsegments of 1 becomes 2, although the
// sliders start at 3, and the cap at tube.max_nseg comes last so that it wins over the floor.
// ncurve has a floor of 1 and no cap here.
void ncur_nseg_changed() {
    if (params.ncurve < 1) params.ncurve = 1;
    if (params.nsegments < 2) params.nsegments = 2;
    if (params.nsegments > tube.max_nseg) params.nsegments = tube.max_nseg;
    refresh_if_dirty();
}

// ---------------------------------------------------------------------------
// Main and Broken

void build_main_page() {
    // A second call would otherwise add the same widgets again. The flag is raised before the
    // first widget is made, and the other page builders follow the same pattern with flags of
    // their own.
    if (panel_pages.main) return;
    panel_pages.main = true;
    build_shared_panel_parts();
    // A widget with two bits in its mask is made once and appears on both panels, so the Catalogue
    // panel gets these buttons from here and not from build_catalogue_page.
    const uint32_t main_cat = kMain | kCat;
    label("Knot catalogues", kMain, 4, 275, 40, 10);
    static const char* const kCatalogue[5] = {"All", "1", "2", "3", "4"};
    // Ids 3 to 7 take columns 0 to 4. The "spec coll" button after them covers columns 5 and 6: it
    // starts at column_x(5) = 90.097 and is two widths and a gap wide, 2 * 14.7575 + 2.7183 =
    // 32.233.
    for (int k = 0; k < 5; k++)
        button(panel_button_action, 3 + k, kCatalogue[k], main_cat, column_x(k), 263,
               kColumnWidth, 10);
    button(panel_button_action, 8, "spec coll", kMain, 90.0970, 263, 32.2332, 10);
    label("Load link randomly", main_cat, 15, 252.5, 70, 13);
    label("Load link from zoo", main_cat, 15, 233.32, 70, 13);
    check(&prefs.zoo_flags[0], " show labels ", nullptr, main_cat, 62.7183, 235.32, 6, 6);
    static const char* const kZoo[7] = {"Rand", "A", "B", "C", "D", "E", "F"};
    static const int32_t kZooIds[7] = {14, 25, 26, 27, 28, 29, 30};
    for (int k = 0; k < 7; k++)
        button(panel_button_action, kZooIds[k], kZoo[k], main_cat, column_x(k), 243.82,
               kColumnWidth, 10);
    button(panel_button_action, 31, "Torus", kMain, column_x(7), 243.82, kColumnWidth, 10);
    button(panel_button_action, 32, "RTor", kMain, column_x(8), 243.82, kColumnWidth, 10);
    // Id 9 is not a computation: computations_button intercepts it ahead of its table lookup and
    // opens the rc file.
    button(computations_button, 9, "preferences...", kMain, 4, 215, 40, 10);

    label("Display", kMain, kE, 193, 60, 15);
    label("show", kMain, 110, 217.284, 20, 15);
    // The group shares one word, with a bit for each caption, so the caption order is tied to the
    // flag constants. The height gives 89.141 / 13 = 6.857 per box and has to grow with the list.
    check(&specials.flags,
          " labels| axes| grid| orientation| xings| tholders| energy| euler| acn| rog| sphere|"
          " backdrop| attitude",
          show_flags_panel_changed, kMain, 125, 138, 30, 89.141);
    // The boxes look independent, but draw_mode_radio_changed clears the ones that cannot be on
    // together.
    check(&draw_state.show_flags,
          " smooth| cylinders| Vcylinders| lines| beads| points| forces| clusters",
          draw_mode_radio_changed, kMain, kE, 148, 30, 48);
    button(panel_button_action, 101, "beads & cyls", kMain, 35, 153, 40, 10);
    button(panel_button_action, 102, "smooth tubes", kMain, 35, 168, 40, 10);
    button(panel_button_action, 114, "twfix", kMain, 50, 183, 19.4164, 12);
    button(panel_button_action, 121, "untran", kMain, 74.4164, 183, 19.4164, 12);
    button(panel_button_action, 124, "centre", kMain, 98.8328, 183, 19.4164, 12);
    button(draw_function_button, 0, "norm", kMain, 80, 168, 16.1803, 10);
    button(draw_function_button, 1, "spect", kMain, 80, 153, 16.1803, 10);
    button(draw_function_button, 2, "flat", kMain, 101.1803, 168, 16.1803, 10);
    button(draw_function_button, 7, "hflat", kMain, 101.1803, 153, 16.1803, 10);
    // Two sliders and three margins of e fill the width: 2.7183 + 75.9226 + 2.7183 is about
    // 81.359, the start of the right-hand slider, which then ends one e short of 160. If one
    // constant changes, the other has to follow.
    constexpr double kLength = 75.9226, kRight = 81.3591;
    slider(L | W, &params.scale, " vscale", refresh_and_reproject, kMain, kE, 123, kLength, 0.1, 2);
    slider(L | W, &params.bradius, " bradius", refresh_if_dirty, kMain, kRight, 123, kLength, 0.1,
           0.9);
    slider(L | W, &params.sradius, " sradius", refresh_if_dirty, kMain | kBroken, kE, 111, kLength,
           0.1, 0.9);
    slider(L | W, &params.cradius, " cradius", refresh_if_dirty, kMain, kRight, 111, kLength, 0.1,
           0.9);
    int_slider(N | W, &params.ncurve, " ncur", ncur_nseg_changed, kMain | kBroken, kE, 99, kLength,
               1, 10);
    int_slider(N | W, &params.nsegments, " nseg", ncur_nseg_changed, kMain | kBroken, kRight, 99,
               kLength, 3, 12);
    slider(L | W, &params.fscale, " fscale", view_redisplay, kMain, kE, 87, kLength, 1, 5000);
    slider(L | W, &params.ascale, " ascale", view_redisplay, kMain, kRight, 87, kLength, 0.001,
           0.05);
    // The scene objects' scale, on the second DemoB page.
    new_slider_tab(L | W | n, &extras_pass.image.zoom, nullptr, " scale", view_redisplay, kDemoB,
                   1u << 1, 4, 102.2, 10, 155, 0.1, 10);
    build_broken_page();
}

void build_broken_page() {
    if (panel_pages.broken) return;
    panel_pages.broken = true;
    label("Coming soon... ", kBroken, 4, 275, 80, 10);
    // The row holds no target variable. That is derived from the row's position in kRows, so the
    // rows cannot be reordered freely.
    struct Row {
        const char* text;
        uint32_t flags;
        double min, max, y;
    };
    // The rotations, translations and scales, in the order of the transform.
    static const Row kRows[9] = {
        {" z rot", N, -180, 180, 165},  {" y rot", N, -180, 180, 177}, {" x rot", N, -180, 180, 189},
        {" z trans", N, -2, 2, 201},    {" y trans", N, -2, 2, 213},   {" x trans", N, -2, 2, 225},
        {" z scale", L, 0.2, 5, 237},   {" y scale", L, 0.2, 5, 249},  {" x scale", L, 0.2, 5, 261},
    };
    // Each group runs z, y, x: the slider of row k sets axis 2 - k % 3.
    BrokenSurfaceSettings& b = surface_styles.broken;
    double* groups[3] = {b.rotation, b.translation, b.scale};
    // Integer division picks the group and the remainder the axis. Row 4, " y trans", gives
    // groups[1][1], and row 8, " x scale", gives groups[2][0]. The pointers lead into
    // surface_styles.broken itself, so the sliders edit the live settings.
    for (int k = 0; k < 9; k++)
        slider(kRows[k].flags, &groups[k / 3][2 - k % 3], kRows[k].text, install_transform_style, kBroken, 4,
               kRows[k].y, 150, kRows[k].min, kRows[k].max);
}

// The word already holds the click and previous holds the state before it; the difference tells
// which box was ticked. Beads and points exclude each other, and so do lines, cylinders, smooth
// tubes and joined cylinders. Unticking sets no new bit, so a group may end up with nothing on.
void draw_mode_radio_changed(uint32_t previous, uint32_t* flags, uint32_t) {
    uint32_t& f = *flags;
    auto is_new = [&](uint32_t bit) { return (f & bit) && !(previous & bit); };
    if (is_new(kShowBeads))
        f &= ~kShowPoints;
    else if (is_new(kShowPoints))
        f &= ~kShowBeads;
    // With cylinders and beads on, ticking lines leaves three bits set; lines is the new one, so
    // cylinders is cleared and beads stays. If several bits are new at once, the order of these
    // tests decides, with lines first.
    if (is_new(kShowLines))
        f &= ~(kShowSmoothTubes | kShowCylinders | kShowJoinedCylinders);
    else if (is_new(kShowCylinders))
        f &= ~(kShowSmoothTubes | kShowJoinedCylinders | kShowLines);
    else if (is_new(kShowSmoothTubes))
        f &= ~(kShowCylinders | kShowJoinedCylinders | kShowLines);
    else if (is_new(kShowJoinedCylinders))
        f &= ~(kShowSmoothTubes | kShowCylinders | kShowLines);
    if (f != previous) post_view_redisplay();
}

// ---------------------------------------------------------------------------
// Dynamics

void build_dynamics_page() {
    if (panel_pages.dynamics) return;
    panel_pages.dynamics = true;
    // A row pairs a check box that switches a force with a slider for a value. Where check_label
    // and force are null, as for power, amfpower and ancmag, the row is just a slider. The two go
    // together: a caption without a force would hand bits() a null pointer.
    struct ForceRow {
        double y;
        const char* check_label;
        int32_t* force;
        const char* slider_label;
        double* value;
        uint32_t flags;
        double min, max;
    };
    // Rows are 12 apart, and the jump from 191 to 167 leaves height 179 for the anchor controls
    // placed after the loop.
    const ForceRow kRows[] = {
        {263, " elec ", &params.elecforce, " charge", &params.charge, L, 0.13, 30},
        {251, nullptr, nullptr, " power", &params.power, N, 1, 6},
        {239, " mech ", &params.mechforce, " hooke", &params.hooke, L, 0.066, 30},
        {227, " amech", &params.amechforce, " spring", &params.spring_length, N, 0, 4},
        {215, nullptr, nullptr, " amfpower", &params.amfpower, N, 0.4, 5},
        {203, " velfo ", &params.velforce, " velmag", &params.velmag, N, 0, 0.8},
        {191, " grav ", &params.gravity, " grastr", &params.grastrength, L, 0.005, 1},
        {167, nullptr, nullptr, " ancmag", &params.ancmag, L, 0.01, 3},
        {155, " therm", &params.thermalforce, " thfstr", &params.thfstrength, L, 0.005, 1},
        {143, " tanf", &params.tanforce, " tanmag", &params.tanmag, L, 0.005, 9},
        {131, " drag", &params.drag, " dragmag", &params.dragmag, L, 0.2, 15},
    };
    for (const ForceRow& r : kRows) {
        if (r.check_label) check(bits(r.force), r.check_label, nullptr, kDyna, 4, r.y, 8, 8);
        slider(r.flags, r.value, r.slider_label, refresh_if_dirty, kDyna, 29, r.y, 127, r.min,
               r.max);
    }
    check(bits(&params.anchor), " anch ", nullptr, kDyna, 4, 179, 8, 8);
    check(bits(&params.ancauto), " ancauto", nullptr, kDyna, 129, 179, 12, 8);
    button(panel_button_action, 22, "anch", kDyna, 40, 179, 16.1803, 10);
    label("set anchors", kDyna, 65, 179, 50, 10);
    new_button_ex(&panel_pages.anchors_shown, panel_button_action, 23, "Hide", "Show",
                  panel_colours.button_colour, panel_colours.button_colour, kDyna, 1, 104, 179, 16.1803, 10);

    relaxation_group(kDyna, 43);
    label("Dynamics", kMain | kCat, 4, 72, 40, 10);
    // The Main and Catalogue copy is made here and not in the builders of those pages, so they
    // show these controls once this function has run.
    relaxation_group(kMain | kCat, -16);

    slider(L | W, &params.max_dr, " max-dr", max_dr_close_changed, kDyna, 4, 53, 74, 0.01, 2);
    slider(L | W, &params.close, " close", max_dr_close_changed, kDyna, 82, 53, 74, 0.01, 2);
    slider(L, &params.tinc, " tinc", refresh_if_dirty, kDyna, 4, 41, 152, 0.13, 30);
}

// Reports a crossing of the limit once, not on each step of a drag. The limit lies a little under
// close: with close at 0.2 it is 0.199, so a max_dr of 0.1995 already draws the complaint. Coming
// back to 0.19 prints the all-clear, again once.
void max_dr_close_changed() {
    // Mode 1 is the Collide choice, for which the relation is not checked. Returning here leaves
    // the stored state alone, so a warning that stood before the switch still stands when another
    // mode is chosen.
    if (mover_settings.CollisionMode == 1) return;
    const double limit = params.close * 0.995;
    bool& standing = panel_pages.max_dr_warning;
    if (params.max_dr > limit && !standing)
        complain("!Yarnwork cannot maintain knot type during relaxation if max-dr >= close");
    else if (params.max_dr <= limit && standing)
        message_out("\n *** relationship between max-dr and close is now satisfactory\n");
    // Has to come after both messages, which compare the old state with the new. As standing is a
    // reference, the result is kept in panel_pages for the next call.
    standing = params.max_dr > limit;
}

void max_dr_close_parameter_changed(const void* variable) {
    // The address is compared and never dereferenced. Null stands for a change not tied to one
    // variable and forces the check.
    if (!variable || variable == &params.max_dr || variable == &params.close) max_dr_close_changed();
}

// ---------------------------------------------------------------------------
// Surface

void build_surface_page() {
    if (panel_pages.surface) return;
    panel_pages.surface = true;
    label("Surface properties", kSurf, 4, 275, 40, 10);
    label("colouring mode:", kSurf, 4, 263, 60, 15);
    label("smooth tubes", kSurf, 4, 257, 40, 15);
    label("cylinders", kSurf, 44, 257, 40, 15);
    radio(bits(&params.scmode), " mat| auto| fancy", radio_redisplay, kSurf, 6, 240.5, 6.857,
          20.571);
    radio(bits(&params.ccmode), " mat| auto| fancy", radio_redisplay, kSurf, 45, 240.5, 6.857,
          20.571);
    slider(N, &params.hstart, " hstart", view_redisplay, kSurf, 4, 228.5, 152, 0, 360);
    slider(N, &params.hincr, " hincr", view_redisplay, kSurf, 4, 216.5, 152, -180, 180);
    slider(N, &params.saturation, " satur", view_redisplay, kSurf, 4, 204.5, 152, 0, 1);
    slider(N, &params.value, " value", view_redisplay, kSurf, 4, 192.5, 152, 0, 1);
    slider(L, &params.sradius, " sradius", view_redisplay, kSurf | kBroken, 4, 180.5, 152, 0.02, 2);
    slider(L, &params.cradius, " cradius", view_redisplay, kSurf | kBroken, 4, 168.5, 152, 0.02, 2);
    slider(N, &params.broff, " broff", view_redisplay, kSurf, 4, 156.5, 152, -4, 6);
    int_slider(N, &params.vcn, " vcn  ", view_redisplay, kSurf, 4, 144.5, 152, 0, 14);
    slider(N, &params.vcA, " vcA  ", view_redisplay, kSurf, 4, 132.5, 152, -2, 2);
    slider(N, &params.vcphi, " vcphi", view_redisplay, kSurf, 4, 120.5, 152, 0, kTwoPi);
    slider(N, &params.bezcpp, " bezcpp", view_redisplay, kSurf, 4, 108.5, 152, 0, 1.5);
    slider(N, &params.twist, " twist", view_redisplay, kSurf, 4, 96.5, 152, -300, 300);
    slider(L, &params.fscale, " fscale", view_redisplay, kSurf, 4, 84.5, 152, 1, 2000);
    slider(L, &params.cluster_radius, " cluster", view_redisplay, kSurf, 4, 72.5, 152, 0.02, 1.5);
    // The last argument is a mask of sub-pages. "--> More" and "--> Basic" share the spot at (4,
    // 4), which works because 1u << 1 and 1u << 2 have no bit in common.
    button(panel_select_surface_page, 2, "--> More", kSurf, 4, 4, 42, 10, 1u << 1);
    button(panel_select_surface_page, 0, "--> Basic", kSurf, 4, 4, 42, 10, 1u << 2);
    button(nullptr, 0, "enable", kSurf, 56, 4, 40, 10, 1u << 1);
    button(nullptr, 0, "draw flat", kSurf, 108, 4, 40, 10, 1u << 1);
}

// ---------------------------------------------------------------------------
// Sketch

void panel_sketch() {
    if (panel_pages.sketch) return;
    panel_pages.sketch = true;
    label("Sketch", kSketch, 4, 275, 40, 10);
    button(sketch_delete_all_button, 0, "Delete all", kSketch, 4, 261, 35, 10);
    button(sketch_delete_bead, 0, "Delete last", kSketch, 43, 261, 35, 10);
    button(finish_sketch_button, 0, "Finish", kSketch, 82, 261, 35, 10);
    label("Rotate about (degrees)...", kSketch, 4, 244, 102.2, 20);
    static const char* const kTurns[6] = {"x 90", "y 90", "z 90", "x -90", "y -90", "z -90"};
    // The index is the id sent to sketch_rotate_reflect_button, so its arithmetic fixes the order
    // of kTurns. With a step of 26 and a width of 22, the sixth button ends at 4 + 130 + 22 = 156.
    for (int k = 0; k < 6; k++)
        button(sketch_rotate_reflect_button, k, kTurns[k], kSketch, 4 + 26 * k, 239, 22, 10);
    label("Reflect ...", kSketch, 4, 222, 102.2, 20);
    static const char* const kMirrors[4] = {"x", "y", "z", "random"};
    for (int k = 0; k < 4; k++)
        button(sketch_rotate_reflect_button, 6 + k, kMirrors[k], kSketch, 4 + 26 * k, 217, 22, 10);
    slider(L, &params.scale, " scale", refresh_if_dirty, kSketch, 4, 203, 152, 0.1, 2);
    slider(N, &params.trx, " trx", refresh_if_dirty, kSketch, 4, 189, 152, -14, 14);
    slider(N, &params.try_, " try", refresh_if_dirty, kSketch, 4, 175, 152, -14, 14);
    slider(L, &params.alpha, " alpha", nullptr, kSketch, 4, 161, 152, 0.3, 2);
    int_slider(N, &sketch_state.threshold, " threshold", nullptr, kSketch, 4, 147, 152, 4, 80);
    label("Complete this component as...", kSketch, 4, 130, 102.2, 20);
    button(sketch_close_component, 0, "open", kSketch, 4, 123, 22, 10);
    button(sketch_close_component, 1, "closed", kSketch, 30, 123, 22, 10);
    button(sketch_hide_toggle_button, 0, "hide toggle", kSketch, 108, 123, 40, 10);
    button(panel_button_action, 101, "beads & cyls", kSketch, 108, 93, 40, 10);
    button(panel_button_action, 102, "smooth tubes", kSketch, 108, 108, 40, 10);
    label("After sketching...", kSketch, 4, 106, 102.2, 20);
    check(bits(&params.clas), " centre link", nullptr, kSketch, 4, 103, 7, 7);
    check(&sketch_state.auto_split, " enable auto splitting", nullptr, kSketch, 4, 94, 7, 7);
    label("Video tutorials on the Yarnwork web site:", kSketch, 4, 76, 102.2, 20);
    button(sketch_tutorial_button, 0, "basic sketching", kSketch, 4, 69, 55, 10);
}

// ---------------------------------------------------------------------------
// Computations

namespace {

// Ties a button to the interpreter command it runs. build_computations_page registers the id and
// computations_button looks it up.
struct ComputationButton {
    const char* label;
    int32_t id;
    const char* command;
    double x, y, w;
};
// The order of rows is free, but ids must be unique, since the lookup stops at the first match,
// and 9 must stay unused because it is taken for the preferences. The determinant is the Alexander
// polynomial at -1, up to sign, hence `alex -1`.
const ComputationButton kComputations[] = {
    {"length", 4, "length", 4, 253, 22},
    {"angle", 5, "angle", 30, 253, 22},
    {"thickness", 6, "thick", 56, 253, 22},
    {"energy", 7, "energy", 82, 253, 22},
    {"alexander poly", 2, "alex", 4, 229, 48},
    {"determinant", 12, "alex -1", 4, 217, 48},
    {"HOMFLY poly", 1, "homfly", 56, 229, 48},
    {"linking number", 3, "lnknum", 108, 229, 48},
    {"writhe", 0, "writhe", 4, 193, 22},
    {"dowker", 8, "dowker", 30, 193, 22},
    {"acn", 10, "acn", 56, 193, 22},
    {"abn", 11, "abn", 82, 193, 22},
};

}  // namespace

void build_computations_page() {
    if (panel_pages.computations) return;
    panel_pages.computations = true;
    label("Computations", kComp, 4, 275, 60, 15);
    label("Physical properties", kComp, 4, 263, 60, 15);
    label("Topological invariants", kComp, 4, 239, 60, 15);
    label("Other", kComp, 4, 203, 60, 15);
    label("Projection", kComp, 134, 217, 60, 15);
    for (const ComputationButton& b : kComputations)
        button(computations_button, b.id, b.label, kComp, b.x, b.y, b.w, 10);
    radio(&panel_pages.projection_choice, " x| y| z| view", projection_radio_changed, kComp, 134,
          189.572, 6.857, 27.428);
}

void computations_button(int32_t id) {
    // Handled ahead of the hint, so opening the preferences does not count as a computation click.
    // With an empty folder the click does nothing.
    if (id == 9) {
        // The user's rc file, handed to the system opener as one argument.
        if (!prefs.folder.empty()) run_system_opener(prefs.folder + "/yarnworkrc.yws");
        return;
    }
    for (const ComputationButton& b : kComputations) {
        if (b.id != id) continue;
        // The hint appears for the first five clicks, counts 0 to 4, taken over the buttons
        // together and not one by one.
        if (panel_pages.hint_count < 5)
            message_printf(
                "\n\n\nClicking that button is equivalent to entering `%s' into the Command "
                "Window\n\n",
                b.command);
        panel_pages.hint_count++;
        execute_line(std::string(b.command));
        return;
    }
}

void projection_radio_changed(uint32_t, uint32_t* value, uint32_t) {
    static const char* const kDirections[4] = {
        "x direction (to the yz plane)", "y direction (to the zx plane)",
        "z direction (to the xy plane)", "view direction (to the camera view plane)"};
    const uint32_t v = *value;
    message_out("\n\n *** crossing (xing) projection set to ");
    message_out(v == 8 ? "a perspective projection in the " : "an orthogonal projection in the ");
    // Turns the radio's bit into its position: 4 becomes index 2, and 1 << 2 gives the 4 back for
    // projection.bit. Another value gives -1, and the stored projection then stays as it was,
    // though the text around the direction is still printed.
    const int index = v == 1 ? 0 : v == 2 ? 1 : v == 4 ? 2 : v == 8 ? 3 : -1;
    if (index >= 0) {
        message_out(kDirections[index]);
        crossing_table.projection.index = index;
        crossing_table.projection.bit = 1 << index;
    }
    message_out(
        ".\n     This is used for gauss, dowker, writhe, lnknum, and all polynomial "
        "calculations.\n");
}

// ---------------------------------------------------------------------------
// Export

void build_export_page() {
    if (panel_pages.exporting) return;
    panel_pages.exporting = true;
    PanelPagesState& p = panel_pages;
    label("Export", kExport, 4, 275, 60, 15);
    label("Encapsulated PostScript", kExport, 4, 263, 60, 15);
    button(export_button, 0, "psout", kExport, 4, 251, 22, 10);
    button(export_button, 11, "EPS examples web site", kExport, 30, 251, 77, 10);
    label("Bitmap image", kExport, 4, 227, 60, 15);
    button(export_button, 2, "imgout", kExport, 4, 215, 22, 10);
    int_slider(N | W | n, &p.image_squish, " squish", nullptr, kExport, 82, 215, 74, 1, 12);
    label("image squishing factor", kExport, 94, 203, 60, 15);
    label("Surface model", kExport, 4, 191, 60, 15);
    button(export_button, 4, "objout", kExport, 4, 179, 22, 10);
    label("OBJ polygonal mesh", kExport, 30, 176, 60, 15);
    button(export_button, 6, "jvxout", kExport, 82, 179, 22, 10);
    label("JavaView JVX", kExport, 108, 176, 60, 15);
    button(export_button, 5, "povout", kExport, 4, 164, 22, 10);
    label("POV-Ray Bezier patch", kExport, 30, 161, 60, 15);
    button(export_button, 10, "stlout", kExport, 4, 134, 22, 10);
    label("StL", kExport, 30, 131, 60, 15);
    radio(&stl_options.ordering, "CW|CCW", nullptr, kExport, 41, 131, 5, 15);
    label("vertex", kExport, 61, 134, 60, 15);
    label("order", kExport, 61, 128, 60, 15);
    radio(&stl_options.flavour, "ASCII|binary|colour", nullptr, kExport, 78, 128, 5, 18);
    label("StL", kExport, 100, 134, 60, 15);
    label("flavour", kExport, 100, 128, 60, 15);
    check(&stl_options.show_bounds, "Show StL", stl_bounds_toggle, kExport, 117, 134, 7, 7);
    label("space bounds", kExport, 124, 126, 60, 15);
    slider(N, &stl_options.margin, " margin", stl_bounds_changed, kExport, 4, 116, 74, 0, 2);
    slider(L, &stl_options.scale, " scale", stl_bounds_changed, kExport, 82, 116, 74, 0.1, 10);
    // Edits the same fields as the sliders on Main, through the same clamping callback, so a
    // refinement chosen here holds for the display as well.
    int_slider(N | W, &params.ncurve, " ncur", ncur_nseg_changed, kExport, 4, 104, 74, 1, 10);
    int_slider(N | W, &params.nsegments, " nseg", ncur_nseg_changed, kExport, 82, 104, 74, 3, 12);
    slider(L | W, &params.sradius, " sradius", refresh_if_dirty, kExport, 4, 92, 74, 0.02, 2);
    button(export_button, 9, "draw flat", kExport, 4, 80, 48, 10);
    label("<-- click here to see polygons", kExport, 56, 77, 60, 15);
    button(export_tutorial_button, 0, "How do I set up a project folder? (video site)", kExport, 4,
           50, 122, 15);
}

// Ids 0 to 10 are looked up first, so id 4 runs `objout`. The null entries at 3 and 9 fall
// through: 9 reaches a branch of its own, as does 11, which lies past the table, while 3 and other
// ids do nothing.
void export_button(int32_t id) {
    static const char* const kCommands[11] = {"psout",  "plpsout", "imgout", nullptr,
                                              "objout", "povray",  "jvxout", "dxf",
                                              "pfdxf",  nullptr,   "stlout"};
    if (id >= 0 && id <= 10 && kCommands[id]) {
        export_run_command(kCommands[id]);
    } else if (id == 9) {
        execute_line(std::string("draw flat"));
        message_out("\n\nUse the `ncur' and `nseg' sliders to set the surface refinement.\n");
        message_out(
            "Polygons shown are exported as the polygonal mesh for the objout, jvxout, stlout, "
            "and pfdxf commands,\n");
        message_out(
            "and the polygon vertices are used as the spline mesh control points for the povout "
            "and dxf commands.\n");
    } else if (id == 11) {
        execute_line("www \"" + prefs.tutorial_site + "/eps-examples\"");
    }
}

// The note is printed after the command has run, and objout gets none. The test compares string
// contents, since comparing the two char pointers would compare addresses.
void export_run_command(const char* command) {
    message_out("\n");
    execute_line(std::string(command));
    if (std::string(command) != "objout")
        message_printf(
            "*** Executed command `%s'. Use this command in the\nYarnwork Command Window for more "
            "options (see manual).\n",
            command);
}
