// The remaining pages of the control panel: the parametric knot families of
// the Construction page, the decorative catalogue, the tangle calculator's
// key pad, the 4-D knots and the Lorenz curves.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "construct/lissajous.h"
#include "construct/lorenz.h"
#include "ui/braid_panel.h"
#include "construct/rings.h"
#include "construct/torus.h"
#include "core/files.h"
#include "core/interpreter.h"
#include "core/parameters.h"
#include "core/util/numeric.h"
#include "core/util/random.h"
#include "core/view_hooks.h"
#include "invariants/catalogue.h"
#include "models/fourd.h"
#include "models/fourd.h"
#include "tangles/conway_parser.h"
#include "tangles/tangle_calc.h"
#include "tangles/tangle.h"
#include "ui/panel_page_widgets.h"
#include "ui/panel_pages.h"
#include "ui/panel_toolkit.h"

namespace {

using namespace page_widgets;

constexpr double kTwoPi = 6.283185307179586;

constexpr uint32_t kCons = panel_mask_of(kPanelCons);
constexpr uint32_t kCat = panel_mask_of(kPanelCat);
constexpr uint32_t kTC = panel_mask_of(kPanelTC);
constexpr uint32_t kSorvane = panel_mask_of(kPanelSorvane);
constexpr uint32_t k4D = panel_mask_of(kPanel4D);
constexpr uint32_t kLorenz = panel_mask_of(kPanelLorenz);

// A construction of the page: quiet, and shown at once.
template <class Build>
void construct_quietly(Build build) {
    // Saves the earlier value of silent and puts that back, not 0, so a session that was already
    // silent stays silent. The redisplay is posted after the build, when the new model is in
    // place.
    const int32_t silent = params.silent;
    params.silent = 1;
    build();
    params.silent = silent;
    post_view_redisplay();
}

void torus_create_button(int32_t) {
    const PanelPagesState& p = panel_pages;
    construct_quietly([&] { construct_torus_knot("", p.torus_n, p.torus_m, p.ntor, 3, 0, 0, 0, 0); });
}

void lissajous_changed() {
    // With the auto create box off, moving a slider just stores its value, and the create button
    // picks it up later. chain_changed works the same way.
    if (panel_pages.lissajous_auto_create) lissajous_create_button(0);
}

void chain_create_button(int32_t) {
    const PanelPagesState& p = panel_pages;
    construct_quietly(
        [&] { construct_chain(p.chain_n, p.chain_k, 4, static_cast<double>(p.chain_twist), chain_state.panel_angle); });
}

void chain_changed() {
    if (panel_pages.chain_auto_create) chain_create_button(0);
}

void tcalc_create_integer(int32_t) {
    tcalc_load_params();
    tangle_new_integer(panel_pages.tcalc_n);
    post_view_redisplay();
}

// A step of 17.3333 leaves 4 units between keys, and nine keys fill a row: the ninth starts at 4 +
// 8 * 17.3333 = 142.667 and ends at 156.
constexpr double kKeyWidth = 13.3333, kKeyHeight = 8.24045, kKeyStep = 17.3333;

// The character is itself the button id, so tcalc_key receives the code of the key pressed. The
// cast to unsigned char keeps the id from turning negative where char is signed.
void key(char c, int column, double y) {
    char text[8];
    snprintf(text, sizeof text, " %c ", c);
    button(tcalc_key, static_cast<unsigned char>(c), text, kTC, 4 + kKeyStep * column, y,
           kKeyWidth, kKeyHeight);
}

void key_row(const char* keys, double y) {
    for (int k = 0; keys[k]; k++) key(keys[k], k, y);
}

// One key for each Conway base shape whose letter has no key of its own in
// the embedding row.
void tcalc_template_keys() {
    conway_base_shapes_init();
    double x = 4;
    for (int k = 0; k < conway_base_shape_count(); k++) {
        const char letter = conway_base_shape_letter(k);
        // S and c have their keys in the "NDcS" row that build_tcalc_page places above this one. x
        // advances after a key is placed, so a skipped shape leaves no hole.
        if (letter == 'S' || letter == 'c') continue;
        const char text[2] = {letter, '\0'};
        button(tcalc_key, static_cast<unsigned char>(letter), text, kTC, x, 84.7595, kKeyWidth,
               kKeyHeight);
        x += kKeyStep;
    }
}

}  // namespace

// ---------------------------------------------------------------------------
// Construction

void build_construction_page() {
    if (panel_pages.construction) return;
    panel_pages.construction = true;
    PanelPagesState& p = panel_pages;
    label("Torus", kCons, 4, 268, 40, 10);
    label("knots", kCons, 4, 263, 40, 10);
    check(&p.torus_auto_create, " auto create", nullptr, kCons, 48.1803, 265, 8, 8);
    button(torus_create_button, 0, "create", kCons, 30, 265, 16.1803, 10);
    check(&p.torus_auto_set, " auto set", nullptr, kCons, 4, 253, 8, 8);
    // N and M go through torus_nm_changed, which may recompute ntor. The other torus sliders call
    // torus_shape_changed directly; if ntor's own slider took the first route, auto set would
    // overwrite the value just chosen.
    int_slider(N | W | n, &p.torus_n, " N", torus_nm_changed, kCons, 4, 241, 74, 1, 40);
    int_slider(N | W | n, &p.torus_m, " M", torus_nm_changed, kCons, 82, 241, 74, 1, 40);
    // The slider is remembered because torus_nm_changed may write ntor itself and must then bring
    // the slider up to date. Its range, 30 to 222, is the one that function clamps to.
    p.ntor_slider = int_slider(L | W | n, &p.ntor, " ntor", torus_shape_changed, kCons, 82, 253, 74,
                               30, 222);
    slider(N | W | n, &params.R_torus, " rtor", torus_shape_changed, kCons, 4, 229, 74, 0, 12);
    slider(N | W | n, &params.d_torus, " dtor", torus_shape_changed, kCons, 82, 229, 74, 0, 6);
    slider(N | W | n, &params.phi_torus, " phi", torus_shape_changed, kCons, 4, 217, 74, 0, 22);
    slider(N | W | n, &params.rot_torus, " rot", torus_shape_changed, kCons, 82, 217, 74, 0, 22);

    label("Lissajous", kCons, 4, 204, 40, 10);
    label("knots", kCons, 4, 199, 40, 10);
    check(&p.lissajous_auto_create, " auto create", nullptr, kCons, 48.1803, 201, 8, 8);
    button(lissajous_create_button, 0, "create", kCons, 30, 201, 16.1803, 10);
    check(&p.lissajous_auto_set, " auto set", nullptr, kCons, 4, 189, 8, 8);
    int_slider(L, &p.lissajous_beads, " Num bead", lissajous_changed, kCons, 35, 189, 121, 30, 600);
    int_slider(N | W | n, &p.lissajous_nx, " nx", lissajous_changed, kCons, 4, 177, 74, -15, 15);
    int_slider(N | W | n, &p.lissajous_ny, " ny", lissajous_changed, kCons, 82, 177, 74, -15, 15);
    int_slider(N | W | n, &p.lissajous_nz, " nz", lissajous_changed, kCons, 4, 165, 74, -15, 15);
    int_slider(N | W | n, &p.lissajous_nk, " nk", lissajous_changed, kCons, 82, 165, 74, -15, 15);
    slider(N, &p.lissajous_phix, " phix", lissajous_changed, kCons, 4, 153, 152, 0, kTwoPi);
    slider(N, &p.lissajous_phiy, " phiy", lissajous_changed, kCons, 4, 141, 152, 0, kTwoPi);
    slider(N, &p.lissajous_phiz, " phiz", lissajous_changed, kCons, 4, 129, 152, 0, kTwoPi);

    label("Chains", kCons, 4, 116, 40, 10);
    check(&p.chain_auto_create, " auto create", nullptr, kCons, 48.1803, 113, 8, 8);
    button(chain_create_button, 0, "create", kCons, 30, 113, 16.1803, 10);
    int_slider(N, &p.chain_n, " N", chain_changed, kCons, 4, 101, 152, 6, 102);
    int_slider(N, &p.chain_k, " K", chain_changed, kCons, 4, 89, 74, 6, 22);
    int_slider(N, &p.chain_twist, " twist", chain_changed, kCons, 82, 89, 74, -10, 10);
    braid_panel_callback(kCons, 74.0);
}

// The torus sliders end up here, either directly or by way of torus_nm_changed. The limits are
// much wider than the ntor slider's range, and they are applied before the construction reads
// ntor.
void torus_shape_changed() {
    PanelPagesState& p = panel_pages;
    if (p.ntor < 5) p.ntor = 5;
    if (p.ntor > 2000000000) p.ntor = 2000000000;
    if (p.torus_auto_create) torus_create_button(0);
}

// With auto set on, derives the bead count from N and M. N = 8, M = 6 gives 24 + 8 + 6 + 10 = 48,
// times the gcd 2, so 96. N = 3, M = 2 gives 24 and is raised to 30; N = M = 40 gives 210 * 40 =
// 8400 and is cut to 222. Signs do not matter.
void torus_nm_changed() {
    PanelPagesState& p = panel_pages;
    if (p.torus_auto_set) {
        const int32_t a = std::abs(p.torus_n), b = std::abs(p.torus_m);
        // The gcd is the number of components of the torus link, so the count grows with them. The
        // cast makes the multiplication 64-bit, and the clamp below brings the result back into
        // int32_t range.
        const int64_t need = static_cast<int64_t>(std::max(3 * b, 3 * a) + a + b + 10) * gcd(a, b);
        p.ntor = static_cast<int32_t>(std::max<int64_t>(std::min<int64_t>(need, 222), 30));
        // ntor was written without the slider's doing. The pointer is set by
        // build_construction_page, so the test covers a call made before that.
        if (p.ntor_slider) slider_sync(p.ntor_slider->slider);
    }
    torus_shape_changed();
}

// nk chooses the construction. Zero takes construct_lissajous, which is given neither nk nor phiz,
// so the phiz slider has no effect there. A nonzero nk, negative ones included, takes
// construct_lissajous2 with both.
void lissajous_create_button(int32_t) {
    const PanelPagesState& p = panel_pages;
    construct_quietly([&] {
        if (p.lissajous_nk != 0)
            construct_lissajous2(p.lissajous_nx, p.lissajous_ny, p.lissajous_nz, p.lissajous_nk,
                                 p.lissajous_beads, 8, p.lissajous_phix, p.lissajous_phiy,
                                 p.lissajous_phiz);
        else
            construct_lissajous(p.lissajous_nx, p.lissajous_ny, p.lissajous_nz, p.lissajous_beads, 6,
                                p.lissajous_phix, p.lissajous_phiy);
    });
}

// ---------------------------------------------------------------------------
// Catalogue

void build_catalogue_page() {
    if (panel_pages.catalogue) return;
    // Decided once: without the catalogue the panel keeps only what other
    // pages put on it.
    panel_pages.catalogue = true;
    // Opening the file is purely a test for presence: nothing is read and the handle is closed at
    // once. The flag is already set, so a failed probe is not repeated.
    FILE* probe = find_file_open_quiet("d3/0.k", "r");
    if (!probe) return;
    fclose(probe);
    label("Knot catalogues (many stick)", kCat, 4, 275, 40, 10);
    radio(&catalogue_state.catalogue_set, " basic| ms| mseq| mscl", nullptr, kCat, 130, 240, 20, 26.667);
    label("Decorative knots", kCat, 4, 204, 40, 10);
    constexpr double kWidth = 20.5714, kStep = 22.5714;
    // The id packs two choices: the hundreds give the series and the rest the number, with 2
    // standing for the range 3 to 8. catalogue_decorative_lines takes it apart again, so 102 means
    // c3 to c8 and 205 means c5 or d5.
    button(catalogue_decorative_button, 2, "d3-d8", kCat, 2, 192, kWidth, 10);
    button(catalogue_decorative_button, 102, "c3-c8", kCat, 2, 180, kWidth, 10);
    button(catalogue_decorative_button, 202, "all", kCat, 2, 168, kWidth, 10);
    for (int k = 3; k <= 8; k++) {
        const double x = 24.5714 + (k - 3) * kStep;
        char text[16];
        snprintf(text, sizeof text, "d%d", k);
        button(catalogue_decorative_button, k, text, kCat, x, 192, kWidth, 10);
        snprintf(text, sizeof text, "c%d", k);
        button(catalogue_decorative_button, 100 + k, text, kCat, x, 180, kWidth, 10);
        snprintf(text, sizeof text, "c%d/d%d", k, k);
        button(catalogue_decorative_button, 200 + k, text, kCat, x, 168, kWidth, 10);
    }
    // A caption's position is the index into decorative that catalogue_decorative_lines tests, so
    // the two lists have to stay in the same order.
    static const char* const kOptions[4] = {" set ortho", " set sradius", " untran", " fitto 16"};
    for (int k = 0; k < 4; k++)
        check(&panel_pages.decorative[k], kOptions[k], nullptr, kCat, 4 + 40 * k, 156, 6.5, 6.5);
}

// Hands the script for one button to run, line by line, so the caller decides where the lines go.
// Order matters: the old model is deleted first, and fitto and centre follow the knot command
// because they work on the knot just loaded.
void catalogue_decorative_lines(int32_t id, void (*run)(const char* line)) {
    const int r = id % 100;
    char series = 'd';
    if (id >= 100 && id < 200) series = 'c';
    // One draw decides the series for the whole click, c or d with equal chance. Ids outside 100
    // to 299 keep d.
    if (id >= 200 && id < 300) series = random_uniform() < 0.5 ? 'c' : 'd';
    // A number other than 2 gives a range of one. Id 105 yields `knot cd \ri[5/5] c`, and id 2
    // yields `knot cd \ri[3/8] d`.
    const int low = r == 2 ? 3 : r, high = r == 2 ? 8 : r;
    const uint32_t* o = panel_pages.decorative;
    run("delete all");
    if (o[0]) run("ortho");
    if (o[1]) run("sradius=.4");
    if (o[2]) {
        run("vscale=.23");
        run("untran");
    }
    char line[64];
    snprintf(line, sizeof line, "knot cd \\ri[%d/%d] %c", low, high, series);
    run(line);
    if (o[3]) {
        run("fitto 16");
        run("centre mass");
    }
}

void catalogue_decorative_button(int32_t id) {
    catalogue_decorative_lines(id, [](const char* line) { execute_line(std::string(line)); });
}

// ---------------------------------------------------------------------------
// Tangle calculator

void build_tcalc_page() {
    if (panel_pages.tcalc) return;
    panel_pages.tcalc = true;
    tcalc_load_params();
    if (panel_pages.hooks.add_arena_portal)
        panel_pages.hooks.add_arena_portal("tcalc", 1, kTC, 80, 4, 75, 75);
    label("Tangle Calculator", kTC, 4, 275, 60, 15);
    label("Primitive tangles", kTC, 4, 265.111, 50, 15);
    key_row("123456789", 260.111);
    key_row("0i?", 247.871);
    int_slider(N | W | n, &panel_pages.tcalc_n, " N", nullptr, kTC, 56, 247.871, 65.3333, -2, 2,
               kKeyHeight);
    button(tcalc_create_integer, 0, "<-- create", kTC, 125.333, 247.871, 30.6667, kKeyHeight);
    label("Algebraic tangles", kTC, 4, 235.631, 60, 15);
    key_row("$|", 230.631);
    label("Unary operators (using tangle 0)", kTC, 4, 218.39, 60, 15);
    key_row("r+-xyzZ@", 213.39);
    label("Binary operators (using tangles 1 and 0)", kTC, 4, 201.15, 60, 15);
    key_row("#*&", 196.15);
    label("N-ary operators (N >= 2)", kTC, 4, 183.909, 60, 15);
    label("Misc", kTC, 73.3333, 183.909, 60, 15);
    // The o key sits under the N-ary heading. The backquote goes in column 4, at 4 + 4 * 17.3333 =
    // 73.3333, which is the x of the Misc heading.
    key('o', 0, 178.909);
    key('`', 4, 178.909);
    label("Stack operators", kTC, 4, 166.669, 60, 15);
    key_row("!~<>e", 161.669);
    label("Embed in polyhedron and copy to arena", kTC, 4, 102, 60, 15);
    key_row("NDcS", 97);
    tcalc_template_keys();
    slider(N | W, &params.tgvas, " tgvas", nullptr, kTC, 4, 118, 74, 1, 5);
    slider(N | W, &params.tgfuzz, " tgfuzz ", nullptr, kTC, 82, 118, 74, -0.01, 0.2);
    slider(L | W, &params.tgspace, " tgspace", nullptr, kTC, 4, 130, 74, 0.2, 3);
    slider(N | W, &params.tg1offset, " tg1off", nullptr, kTC, 82, 130, 74, -0.5, 6);
    radio(&tangles.convention, " math| bio", nullptr, kTC, 4, 142, 6.857, 13.714);
    label("Tangle sense", kTC, 24, 142, 50, 15);
    // The way between the Sorvane pages, on every one of them.
    constexpr uint32_t kEveryPage = 0xffffffffu;
    // These buttons are on the Sorvane panel although this builder makes them, so they exist once
    // it has run.
    button(switch_tangle_panel_page, 3, "--> Sorvane-X", kSorvane, 4, 4, 48, 10, kEveryPage);
    button(switch_tangle_panel_page, 2, "--> Sorvane-R", kSorvane, 56, 4, 48, 10, kEveryPage);
    button(switch_tangle_panel_page, 1, "--> Sorvane-Dyna", kSorvane, 108, 4, 48, 10, kEveryPage);
}

// ---------------------------------------------------------------------------
// 4D

void build_4d_page() {
    if (panel_pages.fourd) return;
    panel_pages.fourd = true;
    Spin4dState& f = spin4d;
    label("4D knots", k4D, 4, 275, 40, 10);
    button(panel_button_action, 10, "Spin", k4D, 5, 180, 17.7984, 11);
    new_button_ex(&f.movie_on, panel_button_action, 11, "Stop movie", "Start movie",
                  panel_colours.button_colour, panel_colours.button_colour, k4D, 1, 5, 167, 37.5967,
                  11);
    button(panel_button_action, 12, "Reset", k4D, 24.7984, 180, 17.7984, 11);
    static const char* const kIncrements[3] = {" th0 inc", " th1 inc", " th2 inc"};
    static const char* const kAngles[3] = {" theta0", " theta1", " theta2"};
    // The increments stand at 150, 138 and 126 and the angles at 112, 100 and 88, clear of the Hue
    // slider at 74. The two kinds have different callbacks.
    for (int k = 0; k < 3; k++) {
        slider(N, &f.increment[k], kIncrements[k], spin4d_toggle_from_panel, k4D, 5, 150 - 12 * k,
               150, -102.2, 102.2);
        slider(N, &f.theta_degrees[k], kAngles[k], spin4d_update_increments, k4D, 5, 112 - 12 * k,
               150, 0, 360);
    }
    slider(N, &params.p4dhue, " Hue", respin_and_redisplay, k4D, 5, 74, 150, 0, 360);
    slider(L, &params.p4dhmult, " Hue Mult", respin_and_redisplay, k4D, 5, 62, 150, 0.5, 5);
    slider(N, &params.p4dsat, " Saturation", respin_and_redisplay, k4D, 5, 50, 150, 0, 1);
    slider(N, &f.slice_centre, " Lat Centre", spin_slice_visibility, k4D, 5, 36, 150, -90, 90);
    slider(N, &f.slice_range, " Lat Range", spin_slice_visibility, k4D, 5, 24, 150, 0, 180);
    slider(N, &params.p4dvdepth, " w depth", respin_and_redisplay, k4D, 5, 12, 150, -10, 10);
    label("Examples:", k4D, 5, 258, 40, 14);
    // Script buttons of the examples; each is added only when its script is found.
    static const char* const kExamples[6] = {
        "button 1 tsinit <tsinit.yws 30 260 20 10",
        "button 1 tsinit2 <tsinit2.yws -1 -1 20 10",
        "button 1 tsinit4 <tsinit4.yws -1 -1 20 10",
        "button 1 slice   <4d-slice.yws -1 -1 20 10",
        "button 1 120-cell <120-cell.yws -1 -1 20 10",
        "button 1 tscheck tscheck 5 248 20 10",
    };
    for (const char* line : kExamples) execute_line(std::string(line));
    int_slider(N, &params.tsn, " tsn", nullptr, k4D, 30, 248, 125, -5, 5);
    label("4D -> 3D", k4D, 5, 225, 40, 14);
    label("mapping", k4D, 5, 221, 30, 14);
    radio(&f.projection_mode, " Ortho| Persp| Weird ", nullptr, k4D, 5, 205, 20, 20);
    check(&f.draw_flags, " Surface| 4D cube| Axes", nullptr, k4D, 36, 205, 20, 20);
    radio(&f.update_choice, " Noupdate| Update  ", nullptr, k4D, 71, 205, 27, 20);
    radio(bits(&params.p4dscm), " Depth| Latitude", nullptr, k4D, 117, 205, 20, 20);
    slider(L, &params.p4deye, " 4D eye", respin_and_redisplay, k4D, 5, 193, 150, 5, 65);
    // The three rotation planes, each a pair of axis choices.
    static const double kPlaneX[6] = {56, 70, 92.6525, 106.6525, 129.3050, 143.3050};
    // Radio k sets axis k % 2 of plane k / 2: k = 3 is the second axis of the second plane, at
    // 106.6525. The two of a pair are 14 apart.
    for (int k = 0; k < 6; k++)
        radio(&f.plane[k / 2][k % 2], " w| z| y| x", nullptr, k4D, kPlaneX[k], 165, 10, 25);
}

// ---------------------------------------------------------------------------
// Lorenz

void build_lorenz_page() {
    if (panel_pages.lorenz) return;
    panel_pages.lorenz = true;
    LorenzState& l = lorenz;
    // This page's sliders have no callback, so moving one changes the value in lorenz, and nothing
    // here rebuilds or redraws a curve.
    slider(N, &l.point[0], " x start", nullptr, kLorenz, 5, 140, 150, -55, 55);
    slider(N, &l.point[1], " y start", nullptr, kLorenz, 5, 128, 150, -55, 55);
    slider(N, &l.point[2], " z start", nullptr, kLorenz, 5, 116, 150, -55, 55);
    slider(L, &l.sigma, " sigma", nullptr, kLorenz, 5, 99, 150, 0.5, 20);
    slider(L, &l.b, " b", nullptr, kLorenz, 5, 87, 150, 1, 5);
    slider(L, &l.r, " r", nullptr, kLorenz, 5, 75, 150, 5, 55);
}
