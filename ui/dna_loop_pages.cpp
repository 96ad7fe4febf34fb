/*
 * Lays out the two DNA looping pages of the Construction panel and ties their widgets to the
 * model's settings. Sliders and radios are bound by address to the parameter structures, while
 * buttons pass a number to the model's action functions. A page is built again only when the
 * toolkit's generation differs from the one noted in `pages`. The display page builds the search
 * page first because two sliders belong to both. connect_ldna_pages hands the model the drawing
 * and page-switching functions it calls back.
 */
#include "ui/dna_loop_pages.h"

#include "core/interpreter.h"
#include "core/parameters.h"
#include "core/view_hooks.h"
#include "models/dna_loop.h"
#include "ui/panel_page_widgets.h"
#include "ui/panel_pages.h"
#include "ui/panel_toolkit.h"
#include "ui/select.h"
#include "ui/sphere_panel.h"
#include "ui/text.h"

namespace {

using namespace page_widgets;

constexpr uint32_t kCons = panel_mask_of(kPanelCons);
constexpr uint32_t kSearchPage = 1u << 1;
constexpr uint32_t kDisplayPage = 1u << 2;

// A stored generation equal to panel_toolkit.generation means that the page's widgets already
// exist in the current toolkit.
struct LdnaPages {
    int generation = -1;   // of the toolkit when the search page was built
    int display_generation = -1;
    uint32_t verbose_bits = 0;
};
LdnaPages pages;

void redisplay() { post_view_redisplay(); }
void nothing() {}

// new_slider_tab takes a double and an integer pointer; this form fills the first and leaves the
// second null, and page_int_slider does the reverse. Both fix the widget height at 10.
ControlPanelObject* page_slider(uint32_t page, uint32_t flags, double* value, const char* text,
                                void (*callback)(), double x, double y, double length, double min,
                                double max) {
    return new_slider_tab(flags, value, nullptr, text, callback, kCons, page, x, y, 10, length, min, max);
}

ControlPanelObject* page_int_slider(uint32_t page, uint32_t flags, int32_t* value, const char* text,
                                    void (*callback)(), double x, double y, double length, double min,
                                    double max) {
    return new_slider_tab(flags, nullptr, value, text, callback, kCons, page, x, y, 10, length, min, max);
}

void action(int32_t code) { ldna_set_and_search(code); }

void page_button(uint32_t page, int32_t code, const char* text, double x, double y, double w) {
    button(action, code, text, kCons, x, y, w, 10, page);
}

// Copies the box's low bit to the setting, since the radio is bound to pages.verbose_bits and not
// to params.verbose.
void verbose_changed(uint32_t, uint32_t*, uint32_t now) { params.verbose = now & 1 ? 1 : 0; }
void font_changed(uint32_t, uint32_t*, uint32_t) { redisplay(); }

}  // namespace

void ldna_search_panel() {
    if (pages.generation == panel_toolkit.generation) return;
    pages.generation = panel_toolkit.generation;
    DnaLoopParams& p = dna_loop_params;
    DnaLoopFiles& f = dna_loop_files;
    const uint32_t both = kSearchPage | kDisplayPage;
    const uint32_t S = kSearchPage;
    // A mask with both page bits puts one widget on both pages, so cone and fan need no second
    // copy. Half-width sliders stand at x 4 and 82, each 74 wide, which leaves a gap of 4 and ends
    // at 156; rows are mostly 12 apart for widgets 10 high.
    page_slider(both, N, &p.cone, " cone", redisplay, 4, 256, 74, 0, 180);
    page_slider(both, N, &p.fan, " fangle", redisplay, 82, 256, 74, 0, 180);
    page_slider(S, N, &p.length0, " length0", nothing, 4, 244, 74, 5, 150);
    page_slider(S, N, &p.length1, " length1", nothing, 82, 244, 74, 5, 150);
    page_slider(S, N, &p.close, " close", ldna_close_changed, 4, 232, 74, 0, 90);
    page_int_slider(S, N, &p.nedges, " Nedges", nothing, 82, 232, 74, 9, 30);
    page_button(S, 108, "ACN", 4, 220, 24);
    new_radio_cb(1, bits(&p.exclude), " exclude intradomainal xings", ldna_exclude_changed, kCons, S, 32, 221, 8, 8);
    label("inv", kCons, 4, 208, 20, 10, S);
    page_slider(S, N | n, &p.acn_inverse[0], " min", nothing, 26, 208, 63, 0, 3);
    page_slider(S, N | n, &p.acn_inverse[1], " max", nothing, 93, 208, 63, 0, 3);
    label("dir", kCons, 4, 196, 20, 10, S);
    page_slider(S, N | n, &p.acn_direct[0], " min", nothing, 26, 196, 63, 0, 3);
    page_slider(S, N | n, &p.acn_direct[1], " max", nothing, 93, 196, 63, 0, 3);
    label("intang", kCons, 4, 184, 20, 10, S);
    // This pair edits ldna_intangle_degrees instead of a field of p, so both ends report through
    // ldna_intangle_changed, where the neighbouring ranges need no callback work.
    page_slider(S, N | n, &ldna_intangle_degrees[0], " min", ldna_intangle_changed, 26, 184, 63, 0, 180);
    page_slider(S, N | n, &ldna_intangle_degrees[1], " max", ldna_intangle_changed, 93, 184, 63, 0, 180);
    label("arc", kCons, 4, 172, 20, 10, S);
    page_slider(S, N | n, &p.arc[0], " min", nothing, 26, 172, 63, 70, 120);
    page_slider(S, N | n, &p.arc[1], " max", nothing, 93, 172, 63, 70, 120);
    page_slider(S, L, &p.time_limit, " search", nothing, 4, 160, 152, 0.5, 102.2);
    page_button(S, 3, "set spar", 4, 148, 36);
    page_button(S, 4, "set ipar", 42, 148, 36);
    page_button(S, 5, "set from file and search", 80, 148, 76);
    page_button(S, 102, "search", 4, 136, 74);
    page_button(S, 107, "stop", 82, 136, 74);
    page_button(S, 105, "inv", 4, 124, 28);
    page_button(S, 106, "dir", 34, 124, 28);
    page_button(S, 103, "pre", 64, 124, 28);
    page_button(S, 110, "HJ", 94, 124, 28);
    page_button(S, 104, "post", 124, 124, 32);
    label("Browse:", kCons, 4, 110, 30, 10, S);
    // Loaded before the radio is made so that it opens with the present setting; later clicks flow
    // back through verbose_changed.
    pages.verbose_bits = params.verbose ? 1 : 0;
    new_radio_cb(1, &pages.verbose_bits, " verbose output", verbose_changed, kCons, S, 82, 111, 8, 8);
    page_int_slider(S, N, &f.browse_width, " format", ldna_browse_format, 4, 98, 152, 2, 5);
    page_int_slider(S, N, &f.browse_count, " num soln", nothing, 4, 86, 152, 10, 1000);
    page_int_slider(S, N, &f.browse_index, " load", ldna_browse_slider, 4, 74, 152, 0, 100);
    button(ldna_browse_step, 0, "load", kCons, 4, 62, 48, 10, S);
    button(ldna_browse_step, -1, "prev", kCons, 56, 62, 48, 10, S);
    button(ldna_browse_step, 1, "next", kCons, 108, 62, 48, 10, S);
    // The method (1, 2) and the join type (1, 2) are the radio bits.
    new_radio_cb(0, bits(&p.method), "default|planar", nullptr, kCons, S, 4, 38, 40, 18);
    label("method", kCons, 48, 44, 30, 10, S);
    new_radio_cb(0, bits(&p.join_type), "bezier|line", nullptr, kCons, S, 82, 38, 40, 18);
    label("join", kCons, 126, 44, 30, 10, S);
    page_button(S, 109, "remake", 4, 20, 74);
    page_button(S, 1, "--> Display", 82, 20, 74);
}

void ldna_display_panel() {
    ldna_search_panel();   // the cone and fan sliders are shared
    if (pages.display_generation == panel_toolkit.generation) return;
    pages.display_generation = panel_toolkit.generation;
    DnaLoopDisplay& d = dna_loop_display;
    const uint32_t D = kDisplayPage;
    // Runs a command as part of building, so the backface setting is changed once per toolkit
    // generation and not at every visit to the page.
    execute_line(std::string("backface f"));
    label("cones", kCons, 4, 244, 30, 10, D);
    page_slider(D, N, &d.cone_height, " height", redisplay, 4, 232, 152, 0.2, 5.0);
    page_int_slider(D, N, &d.cone_slices, " slices", redisplay, 4, 220, 74, 5, 102);
    page_int_slider(D, N, &d.cone_stacks, " stacks", redisplay, 82, 220, 74, 1, 30);
    label("fans", kCons, 4, 208, 30, 10, D);
    page_slider(D, N, &d.fan_height, " height", redisplay, 4, 196, 152, 0.2, 5.0);
    label("Show:", kCons, 4, 182, 30, 10, D);
    new_radio_cb(1, bits(&d.draw_mode), " arcs| points| vectors| cones| fans| zones| perps| chords| text",
                 ldna_show_changed, kCons, D, 4, 92, 60, 88);
    label("Label font:", kCons, 82, 182, 40, 10, D);
    new_radio_cb(0, &d.label_font, " Helvetica| Helvetica (sm)| Times| Other", font_changed, kCons,
                 D, 82, 140, 60, 40);
    utility_sphere_panel(D, kCons, 82, 76, 74, 60);
    page_slider(D, N, &params.cyl_rad, " cyl-rad", redisplay, 4, 64, 152, 0.02, 2.0);
    page_slider(D, N, &d.label_offset, " offset", redisplay, 4, 52, 152, 0.2, 2.0);
    page_slider(D, N, &d.vector_scale, " vscale", redisplay, 4, 40, 152, 0.2, 2.0);
    // The slider starts from the second-lowest byte of the packed background, scaled to 0..1:
    // 0xFF333333 gives 51 / 255 = 0.2. It has to be set before the slider below is bound to it.
    d.bg_value = ((params.background >> 8) & 0xff) / 255.0;
    page_slider(D, N, &d.bg_value, " bgvalue", ldna_bgvalue_changed, 4, 28, 152, 0, 1);
    page_button(D, 2, "--> Search", 4, 14, 74);
}

void connect_ldna_pages() {
    dna_loop_hooks.angle_marker = draw_edge_angle_marker;
    // The hook has no place for draw_rich_text's middle argument, so the lambda fixes it at 1.
    dna_loop_hooks.rich_text = [](const char* text, const double* at) { draw_rich_text(text, 1, at); };
    dna_loop_hooks.show_page = [](int page) {
        // Number 1 selects the display page and any other number the search page. These follow the
        // codes of the `-->` buttons, not the bit positions in kSearchPage and kDisplayPage.
        select_subpanel(panel_mask_of(kPanelCons), page == 1 ? kDisplayPage : kSearchPage);
    };
}
