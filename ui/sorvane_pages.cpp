/*
 * Builds the four Sorvane pages of the control panel and carries out what their widgets ask for.
 * Page builders create widgets bound to the shared problem, zoo and page state; callbacks change
 * that state, and redisplay_panel pushes it back into the widgets through sorvane_pages_sync.
 * Widget pointers last for one panel generation, so they are dropped by drop_stale_widgets before
 * use. The zoo functions start a grid of fractions, draw its cells by number, and write a picked
 * fraction into the problem.
 */
#include "ui/sorvane_pages.h"

#include <algorithm>
#include <string>

#include "core/files.h"
#include "core/interpreter.h"
#include "core/messages.h"
#include "core/parameters.h"
#include "core/scripts.h"
#include "core/util/random.h"
#include "core/view_hooks.h"
#include "dynamics/relax.h"
#include "model/arena.h"
#include "model/transform.h"
#include "model/utility_sphere.h"
#include "tangles/reaction_paths.h"
#include "tangles/sorvane.h"
#include "tangles/sorvane_zoo.h"
#include "tangles/tangle_calc.h"
#include "ui/panel_page_widgets.h"
#include "ui/panel_pages.h"
#include "ui/panel_toolkit.h"
#include "ui/zoo_view.h"

SorvanePagesState sorvane_pages;

namespace {

using namespace page_widgets;

// One mask for all the pages here; the page bits below decide on which of them a widget appears.
constexpr uint32_t kSorvane = panel_mask_of(kPanelSorvane);
constexpr uint32_t kDynaPage = 1u << 1;
constexpr uint32_t kRPage = 1u << 2;
constexpr uint32_t kXPage = 1u << 3;
constexpr uint32_t kExamplesPage = 1u << 4;
// The two flag words of the problem's wheels and of the zoo-size slider.
constexpr uint32_t kWheelFlags = 2434;
constexpr uint32_t kZooSizeFlags = 130;
constexpr uint32_t kParameterFlags = 385;
constexpr uint32_t kRadiusFlags = 129;

void run(const std::string& line) { execute_line(line); }

bool panel_exists() { return panel_toolkit.initialised; }

// A new panel generation has freed the widgets of the pages built before
// it: their pointers go until the pages are built again.
void drop_stale_widgets() {
    SorvanePagesState& p = sorvane_pages;
    const int now = panel_toolkit.generation;
    if (p.r_generation != now) {
        for (int k = 0; k < 6; ++k) p.solution_buttons[k] = nullptr;
        p.solve_buttons[0] = nullptr;
        for (ControlPanelObject*& o : p.f2_widgets) o = nullptr;
    }
    if (p.x_generation != now) {
        p.solution_buttons[6] = p.solution_buttons[7] = nullptr;
        p.solve_buttons[1] = nullptr;
        for (ControlPanelObject*& o : p.memo_buttons) o = nullptr;
        p.prev = p.next = nullptr;
    }
    if (p.dyna_generation != now) p.radius_slider = nullptr;
    if (p.examples_generation != now)
        for (ControlPanelObject*& o : p.examples) o = nullptr;
}

// The sync comes first so that the sliders are refreshed and the window redrawn with current
// labels and visibility.
void redisplay_panel() {
    sorvane_pages_sync();
    refresh_sliders();
    post_window_redisplay(1);
}

// The index of the lowest set bit of a radio word (0 for none).
int item_of(uint32_t bits) {
    for (int k = 0; k < 32; ++k)
        if (bits & (1u << k)) return k;
    return 0;
}

ControlPanelObject* page_label(uint32_t page, const char* text, double x, double y) {
    return label(text, kSorvane, x, y, 60, 10, page);
}

ControlPanelObject* page_button(uint32_t page, void (*callback)(int32_t), int32_t id, const char* text,
                                double x, double y, double w) {
    return button(callback, id, text, kSorvane, x, y, w, 10, page);
}

ControlPanelObject* int_wheel(uint32_t page, int32_t* value, const char* text, double x, double y) {
    return new_slider_tab(kWheelFlags, nullptr, value, text, sorvane_problem_changed, kSorvane, page, x, y, 10,
                          74, -6, 6);
}

ControlPanelObject* check_box(uint32_t page, uint32_t* value, const char* text,
                              void (*callback)(uint32_t, uint32_t*, uint32_t), double x, double y) {
    return new_radio_cb(1, value, text, callback, kSorvane, page, x, y, 6.857, 6.857);
}

// ---- callbacks

void load_zoo_button(int32_t k) { sorvane_load_zoo(k); }
void zoo_page_button(int32_t index) { sorvane_zoo_page(index); }
void distance_step_button(int32_t step) { sorvane_distance_step(step); }

void solve_button(int32_t) {
    sorvane_solve();
    redisplay_panel();
}

void random_button(int32_t) {
    SorvaneProblem& s = sorvane;
    for (int32_t* v : {&s.A, &s.B, &s.Z, &s.V}) *v = random_int(-6, 7);
    sorvane_problem_changed();
    redisplay_panel();
}

// Steps through the solutions or changes one of the two free integers, then solves again. Ids 0 to
// 5 come from Sorvane-R, 6 and 7 from Sorvane-X.
void solution_button(int32_t index) {
    SorvaneProblem& s = sorvane;
    // Besides having nothing to step through, a count of 0 would make the remainders below divide
    // by zero.
    if (s.solution_count <= 0) return;
    if (index >= 6) index -= 6;   // Sorvane-X's up and down
    switch (index) {
        case 0: s.N = (s.N + 1) % s.solution_count; break;
        // Adding the count keeps the remainder from going negative: with 5 solutions, stepping
        // down from 0 gives 4.
        case 1: s.N = (s.N + s.solution_count - 1) % s.solution_count; break;
        case 2: ++s.i; break;
        case 3: --s.i; break;
        case 4: ++s.j; break;
        case 5: --s.j; break;
        default: return;
    }
    sorvane_solve();
    redisplay_panel();
}

void memo_button(int32_t k) { run(memo_button_command(k)); }

void path_to_unknot_button(int32_t) {
    const std::string line = path_to_unknot_command();
    redisplay_panel();
    run(line);
}

void toggle_nodes_button(int32_t) {
    post_view_redisplay();
    run("mode ~k");
}

void examples_button(int32_t) { switch_tangle_panel_page(4); }

void relax_button(int32_t k) { sorvane_relax(k); }

void example_button(int32_t k) {
    if (k < 0 || k >= kSorvaneExamples) {
        complain("!This can't happen!");
        return;
    }
    // The page is switched before the load, so the panel already shows Sorvane-X while the example
    // is read.
    if (sorvane_pages.switch_on_load) run("panel set sorvane 3");
    run("load " + sorvane_example_file(k));
}

// The f2/g2 wheels and their zoo button are visible just while the filter is on. The Sorvane-R
// page may not exist in this panel generation, hence the null test.
void filter_changed(uint32_t, uint32_t*, uint32_t now) {
    drop_stale_widgets();
    sorvane.filter_f2g2 = (now & 1) != 0;
    for (ControlPanelObject* o : sorvane_pages.f2_widgets)
        if (o) o->hidden = sorvane.filter_f2g2 ? 0 : 1;
    redisplay_panel();
}

void masses_changed(uint32_t, uint32_t*, uint32_t now) { fraction_zoo.bead_masses = now & 1; }
void duplicates_changed(uint32_t, uint32_t*, uint32_t now) { sorvane.filter_duplicates = (now & 1) != 0; }

void zoo_mode_changed(uint32_t, uint32_t*, uint32_t now) { sorvane_zoo_mode_changed(item_of(now) + 1); }

// Changing the mode alone redraws nothing; list_entry reads it the next time it draws a cell.
void name_mode_changed(uint32_t, uint32_t*, uint32_t now) { reaction_paths.name_mode = item_of(now) + 1; }
void graph_mode_changed(uint32_t, uint32_t*, uint32_t now) { reaction_paths.graph_mode = item_of(now) + 1; }

// The slider is hidden while the radius is chosen automatically, as its value would have no say
// then.
void auto_set_changed(uint32_t, uint32_t*, uint32_t now) {
    drop_stale_widgets();
    sorvane.automatic_radius = (now & 1) != 0;
    if (sorvane_pages.radius_slider) sorvane_pages.radius_slider->hidden = sorvane.automatic_radius ? 1 : 0;
    message_out(sorvane.automatic_radius ? "\nSphere radius will be chosen by Sorvane automatically\n\n"
                                         : "\nSphere radius will be set to slider value\n\n");
    redisplay_panel();
}

// The slider is bound to sorvane.sphere_radius; the sphere in the view follows it in Sorvane-X and
// keeps its radius in any other tool.
void radius_changed() {
    if (sorvane.tool != kSorvaneX) {
        complain("!Feature available only in Sorvane-X");
        return;
    }
    utility_sphere.radius = sorvane.sphere_radius;
    post_view_redisplay();
}

// Both parameter sets feed the same two params values, so whichever set was moved or started last
// is in force. sorvane_relax copies the matching set again when a relaxation is chosen.
void inside_set_changed() {
    params.hooke = sorvane_pages.inside_hooke;
    params.charge = sorvane_pages.inside_charge;
}

void all_set_changed() {
    params.hooke = sorvane_pages.all_hooke;
    params.charge = sorvane_pages.all_charge;
}

// A fraction's rows: the caption, the zoo hint with its Load Zoo button
// for TARGET, and the two wheels.
struct KnotEntry {
    ControlPanelObject *load_zoo, *p, *q;
};

// Lays out three rows at y, y - 10 and y - 22; a caption at 263 puts the wheels at 241 and leaves
// room for the next entry at 229. The target is the id of the Load Zoo button and so the number
// that set_target later receives: 0 for A/B, 1 for Z/V, 2 for f1/g1, 3 for f2/g2.
KnotEntry knot_entry(uint32_t page, const char* caption, double y, int32_t target, int32_t* p, const char* p_label,
                     int32_t* q, const char* q_label) {
    page_label(page, caption, 4, y);
    page_label(page, "Use rollers or click for zoo --> ", 4, y - 10);
    KnotEntry e;
    e.load_zoo = page_button(page, load_zoo_button, target, "Load Zoo", 108, y - 10, 48);
    e.p = int_wheel(page, p, p_label, 4, y - 22);
    e.q = int_wheel(page, q, q_label, 82, y - 22);
    return e;
}

// The rows shared by Sorvane-R and Sorvane-X: zoo size, zoo and name mode.
void zoo_mode_widgets(uint32_t page, double y, double radio_y) {
    SorvanePagesState& p = sorvane_pages;
    new_slider_tab(kZooSizeFlags, nullptr, &fraction_zoo.zoo_size, " zoo size", nullptr, kSorvane, page, 4, y, 10,
                   80, 3, 9);
    new_radio_cb(0, &p.zoo_mode_bits, " knot| link| new1| new2", zoo_mode_changed, kSorvane, page, 89, radio_y,
                 6.857, 27.428);
    new_radio_cb(0, &p.name_mode_bits, " cat| rat", name_mode_changed, kSorvane, page, 114, y, 6.857, 13.714);
    page_label(page, "zoo mode", 134, y);
}

void zoo_paging_buttons(uint32_t page, double y) {
    page_button(page, zoo_page_button, 0, "zoo up", 4, y, 35);
    page_button(page, zoo_page_button, 1, "zoo down", 43, y, 35);
}

// Returns its argument so that a button can be created, hidden and stored in one expression.
ControlPanelObject* hidden(ControlPanelObject* o) {
    if (o) o->hidden = 1;
    return o;
}

// Compares first, so that a sync with nothing new does not force a layout. Both labels are set
// because the button may be showing either.
void set_button_label(ControlPanelObject* o, const std::string& text) {
    if (!o || !o->button || o->button->on_label == text) return;
    o->button->on_label = o->button->off_label = text;
    o->needs_layout = 1;
}

// The knot of a zoo cell: the calculator builds p/q and closes it with
// STEP ('N' numerator closure, '.' the plain copy).
void build_fraction(int32_t p, int32_t q, char step) {
    params.cyl_rad = 0.4;
    tcalc_run_rational(p, q);
    tcalc_step(step);
}

// After a pick: the picture's leftovers go, the tube look comes back and
// the problem starts again from the new fraction.
void picked() {
    run("delete all");
    params.scale = fraction_zoo.tube_vscale;
    params.cyl_rad = fraction_zoo.tube_cyl_rad;
    sorvane_hide_solution_buttons();
    SorvaneProblem& s = sorvane;
    s.N = s.i = s.j = 0;
    sorvane_problem_changed();
    redisplay_panel();
}

// Writes a picked fraction into one of the problem's four pairs. Targets 0 to 3 are accepted;
// table_entry turns its target 4 into 1 before calling.
bool set_target(int target, int32_t p, int32_t q) {
    SorvaneProblem& s = sorvane;
    switch (target) {
        case 0: s.A = p, s.B = q; return true;
        case 1: s.Z = p, s.V = q; return true;
        case 2: s.f1 = p, s.g1 = q; return true;
        case 3: s.f2 = p, s.g2 = q; return true;
        default:
            complain_printf("!Impossible (or at least extremely unlikely) situation. (line %d of %s)", __LINE__,
                            __FILE__);
            return false;
    }
}

// Draws cell n of a computed table when pick is 0, otherwise takes its fraction. Target 4 reads
// table 0, targets 2 and 3 read tables 1 and 2, the same pairing that sorvane_load_zoo uses when
// it fills them.
void table_entry(int32_t n, int pick) {
    FractionZoo& z = fraction_zoo;
    char step = '.';
    int table_index = 0;
    switch (z.target) {
        case 2: table_index = 1; break;
        case 3: table_index = 2; break;
        case 4: step = 'N'; break;
        default:
            complain_printf("!Impossible (or at least extremely unlikely) situation. (line %d of %s)", __LINE__,
                            __FILE__);
            return;
    }
    if (!reaction_paths.tables_made) {
        complain("!ctsfrz: null");
        return;
    }
    FractionTable& t = reaction_paths.tables[table_index];
    drop_stale_widgets();
    // Stepping to a neighbour makes sense once an entry of the distance table has been shown, so
    // prev and next appear here; sorvane_load_zoo hides them.
    if (z.target == 4) {
        for (ControlPanelObject* o : {sorvane_pages.prev, sorvane_pages.next})
            if (o) o->hidden = 0;
    }
    // Cell numbers count from 1 over the whole table, while a paged table holds one page starting
    // at first. With first 9, cell 12 is index 2, and the label adds 9 + 1 back to show 12.
    int32_t j = n - 1;
    if (t.paged) j -= t.first;
    // A grid can have more cells than the table has entries; those past the end are emptied and
    // labelled with dashes.
    if (j < 0 || j >= t.count || j >= static_cast<int32_t>(t.numerators.size())) {
        run("delete all");
        zoo_view.label = "---";
        complain("!index out of bounds.");
        return;
    }
    // The position from which sorvane_distance_step moves on.
    if (z.target == 4) t.current = j;
    const int32_t p = t.numerators[j], q = t.denominators[j];
    const std::string name = sorvane_zoo_name(p, q);
    zoo_view.label = format_text("%d: %s %d/%d", j + 1 + (t.paged ? t.first : 0), name.c_str(), p, q);
    if (pick == 0) {
        build_fraction(p, q, step);
        return;
    }
    // A knot from the distance table becomes the second knot, Z/V, beside the A/B it was computed
    // from.
    if (!set_target(z.target == 4 ? 1 : z.target, p, q)) return;
    picked();
    // sorvane_load_zoo marks the f1/g1 and f2/g2 tables as paged, so a pick from those waits for
    // the Solve button.
    if (!t.paged) sorvane_solve();
}

// The counterpart of table_entry for the knot lists read from file. Here n wraps round: with 30
// entries, cell 31 shows entry 0 again. The label counts from 0, unlike the table's.
void list_entry(int32_t n, int pick) {
    FractionZoo& z = fraction_zoo;
    const FractionZooList& list = z.lists[std::clamp(z.current, 0, 1)];
    if (list.count <= 0 || list.entries.empty()) return;
    const int32_t e = (n - 1) % list.count;
    const ZooFraction& f = list.entries[e];
    zoo_view.label = format_text("%d: %s   %d/%d\n", e, f.display_name.c_str(), f.p, f.q);
    if (pick == 0) {
        if (reaction_paths.name_mode == 1) {
            params.scale = 0.35;
            params.cyl_rad = 0.9;
            // Clearing first is what lets the component count tell afterwards whether the load
            // brought anything. If it is still 0, the knot is built from its fraction instead;
            // complaints are off meanwhile because a missing file is expected here.
            run("delete all");
            files.complain_when_not_found = false;
            load_knot_by_name(f.name.c_str());
            files.complain_when_not_found = true;
            if (arena.component_count == 0) build_fraction(f.p, f.q, 'N');
        } else {
            build_fraction(f.p, f.q, 'N');
        }
        if (f.marked) scale_components(-1, 1, 1, -1);
        return;
    }
    message_out(zoo_view.label);
    if (z.source >= 4) {
        complain_printf("!Impossible (or at least extremely unlikely) situation. (line %d of %s)", __LINE__,
                        __FILE__);
        return;
    }
    if (!set_target(z.source, f.p, f.q)) return;
    picked();
}

}  // namespace

// ---------------------------------------------------------------------------
// The pages

void sorvane_r_panel() {
    SorvanePagesState& p = sorvane_pages;
    // One build per panel generation: a second call returns at once, and after a rebuild of the
    // panel the page is made anew. The number must be stored before the sync at the end, which
    // would otherwise treat the new widgets as stale and forget them.
    if (!panel_exists() || p.r_generation == panel_toolkit.generation) return;
    p.r_generation = panel_toolkit.generation;
    read_command_file("Sorvane-init.yws");
    // Both lists are read while current names them; the order leaves list 0 as the current one.
    fraction_zoo.current = 1;
    sorvane_zoo_read(1);
    fraction_zoo.current = 0;
    sorvane_zoo_read(0);
    SorvaneProblem& s = sorvane;
    const uint32_t R = kRPage;
    page_label(R, "Sorvane-R", 4, 275);
    knot_entry(R, "Enter first knot, N(A/B)", 263, 0, &s.A, " A", &s.B, " B");
    knot_entry(R, "Enter second knot, N(Z/V)", 229, 1, &s.Z, " Z", &s.V, " V");
    knot_entry(R, "Choose", 195, 2, &s.f1, " f1", &s.g1, " g1");
    const KnotEntry f2 = knot_entry(R, "Choose", 161, 3, &s.f2, " f2", &s.g2, " g2");
    p.f2_widgets[0] = hidden(f2.load_zoo);
    p.f2_widgets[1] = hidden(f2.p);
    p.f2_widgets[2] = hidden(f2.q);
    // The check boxes work on flag words while the settings are kept elsewhere, so the words are
    // filled from the settings before the boxes are made.
    p.filter_bits = s.filter_f2g2 ? 1 : 0;
    p.mass_bits = fraction_zoo.bead_masses ? 1 : 0;
    p.duplicates_bits = s.filter_duplicates ? 1 : 0;
    if (s.filter_f2g2)
        for (ControlPanelObject* o : p.f2_widgets) o->hidden = 0;
    check_box(R, &p.filter_bits, " filter f2/g2", filter_changed, 4, 127);
    check_box(R, &p.mass_bits, " set bead masses", masses_changed, 39, 127);
    check_box(R, &p.duplicates_bits, " filter duplicates", duplicates_changed, 84, 127);
    p.solve_buttons[0] = page_button(R, solve_button, 0, "Solve", 4, 103, 35);
    page_button(R, random_button, 0, "Random", 43, 103, 35);
    static const char* const kSolutionLabels[6] = {"up", "down", "incr ?", "decr ?", "incr ?", "decr ?"};
    // All six start hidden; the sync at the end reveals those the problem asks for and replaces
    // the question marks in the last four labels.
    for (int k = 0; k < 6; ++k)
        p.solution_buttons[k] = hidden(page_button(R, solution_button, k, kSolutionLabels[k], 4 + 26 * k, 88, 22));
    zoo_mode_widgets(R, 66, 52.286);
    page_label(R, "Buttons below will be moved to view window:", 4, 54);
    zoo_paging_buttons(R, 44);
    sorvane_pages_sync();
}

void sorvane_x_panel() {
    SorvanePagesState& p = sorvane_pages;
    if (!panel_exists() || p.x_generation == panel_toolkit.generation) return;
    p.x_generation = panel_toolkit.generation;
    // Lets table_entry and sorvane_distance_step work; both refuse while this is false.
    reaction_paths.tables_made = true;
    SorvaneProblem& s = sorvane;
    const uint32_t X = kXPage;
    page_label(X, "Sorvane-X", 4, 275);
    knot_entry(X, "Enter first knot, N(A/B)", 263, 0, &s.A, " A", &s.B, " B");
    page_label(X, "Find all knots of distance 1 from above knot", 4, 229);
    page_button(X, load_zoo_button, 4, "Find Now", 4, 217, 48);
    page_button(X, path_to_unknot_button, 0, "Path to unknot", 56, 217, 48);
    page_label(X, "Previous reaction paths:", 4, 205);
    // Two rows of three: k = 4 lands at x 56, y 181. Buttons stay hidden until the sync finds a
    // label for them.
    for (int k = 0; k < 6; ++k)
        p.memo_buttons[k] = hidden(page_button(X, memo_button, k, "---", 4 + 52 * (k % 3), k < 3 ? 193 : 181, 48));
    knot_entry(X, "Optional: Enter second knot, N(Z/V)", 169, 1, &s.Z, " Z", &s.V, " V");
    p.solve_buttons[1] = page_button(X, solve_button, 0, "Find solutions", 56, 133, 48);
    page_label(X, "For more solutions:", 4, 121);
    page_label(X, "same knot pair (new U):", 4, 111);
    p.solution_buttons[6] = hidden(page_button(X, solution_button, 6, "up", 4, 99, 27.2));
    p.solution_buttons[7] = hidden(page_button(X, solution_button, 7, "down", 35.2, 99, 27.2));
    page_label(X, "Same A/B, set Z/V to", 97.6, 117);
    page_label(X, "prev/next knot in dist. 1 zoo", 97.6, 111);
    // The ids are the steps themselves, -1 and 1, handed to sorvane_distance_step.
    // sorvane_load_zoo refuses to run without these two buttons, even for the other page's zoos.
    p.prev = hidden(page_button(X, distance_step_button, -1, "prev", 97.6, 99, 27.2));
    p.next = hidden(page_button(X, distance_step_button, 1, "next", 128.8, 99, 27.2));
    zoo_mode_widgets(X, 63, 49.286);
    p.graph_mode_bits = 1u << std::clamp(reaction_paths.graph_mode - 1, 0, 1);
    new_radio_cb(0, &p.graph_mode_bits, " 2D| 3D", graph_mode_changed, kSorvane, X, 109, 46, 6.857, 13.714);
    page_label(X, "dist graph", 129, 46);
    zoo_paging_buttons(X, 41);
    page_button(X, toggle_nodes_button, 0, "toggle nodes", 4, 24, 74);
    page_button(X, examples_button, 0, "--> examples", 82, 24, 74);
    sorvane_pages_sync();
}

void sorvane_dyna_panel() {
    SorvanePagesState& p = sorvane_pages;
    if (!panel_exists() || p.dyna_generation == panel_toolkit.generation) return;
    p.dyna_generation = panel_toolkit.generation;
    const uint32_t D = kDynaPage;
    const PackedColour fill = panel_colours.button_colour;
    page_label(D, "Sorvane-Dyna", 4, 275);
    // The three relax buttons are bound to flag words that sorvane_relax reads to tell start from
    // stop; their ids 0, 1 and 3 are the cases of its switch.
    new_button_ex(&p.relax_inside, relax_button, 0, "stop relaxing", "relax inside", fill, fill, kSorvane, D, 4, 263,
                  48, 10);
    page_label(D, "using parameters:", 56, 263);
    new_slider_tab(kParameterFlags, &p.inside_charge, nullptr, " charge", inside_set_changed, kSorvane, D, 4, 251,
                   10, 74, 0.01, 2);
    new_slider_tab(kParameterFlags, &p.inside_hooke, nullptr, " hooke", inside_set_changed, kSorvane, D, 82, 251, 10,
                   74, 0.01, 2);
    new_button_ex(&p.relax_outside, relax_button, 1, "stop relaxing", "relax outside", fill, fill, kSorvane, D, 4,
                  227, 48, 10);
    page_label(D, "using parameters:", 56, 227);
    // The all set's sliders reach 20, so that its charge of 15 lies on them.
    new_slider_tab(kParameterFlags, &p.all_charge, nullptr, " charge", all_set_changed, kSorvane, D, 4, 215, 10, 74,
                   0.01, 20);
    new_slider_tab(kParameterFlags, &p.all_hooke, nullptr, " hooke", all_set_changed, kSorvane, D, 82, 215, 10, 74,
                   0.01, 20);
    new_button_ex(&p.relax_all, relax_button, 3, "stop relaxing", "relax all", fill, fill, kSorvane, D, 4, 191, 48,
                  10);
    new_slider_tab(N, nullptr, &params.dstep, " dstep", nullptr, kSorvane, D, 4, 167, 10, 74, 1, 10);
    page_label(D, "Sphere radius (Sorvane-X only)", 4, 146);
    p.auto_set_bits = sorvane.automatic_radius ? 1 : 0;
    check_box(D, &p.auto_set_bits, " auto set", auto_set_changed, 4, 131);
    p.radius_slider = new_slider_tab(kRadiusFlags, &sorvane.sphere_radius, nullptr, " radius", radius_changed,
                                     kSorvane, D, 35, 131, 10, 121, 1, 14);
    p.radius_slider->hidden = sorvane.automatic_radius ? 1 : 0;
}

// Three families share one index: 0 to 9 paths, 10 to 39 neighbourhoods, 40 onwards shortest
// paths. So 0 gives rpath011.k, 12 gives neigh000-20.k and 40 gives spath1-1_3-1_D2.k. The last
// table has 23 names, so kSorvaneExamples must not exceed 63. An index out of range gives an empty
// string.
std::string sorvane_example_file(int k) {
    static const char* const kPaths[10] = {"011", "022", "033", "044", "055", "066", "077", "088", "099", "126"};
    static const char* const kNeighbourhoods[30] = {
        "000-07", "000-11", "000-20", "000-30", "000-70", "001-10", "001-25", "001-50", "002-10", "002-25",
        "002-50", "003-10", "003-25", "003-50", "004-25", "004-50", "005-25", "006-20", "007-20", "007-99",
        "008-99", "009-89", "010-77", "016-333", "020-200", "020-99", "056-251", "082-43", "096-268", "102-10"};
    static const char* const kShortest[23] = {
        "1-1_3-1_D2", "1-1_3-2_D2", "1-1_5-3_D2", "1-1_7-1_D3", "1-1_7-6_D3", "13-1_13-12_D12",
        "2tref_D3", "3-1_5-1_D1+2", "5-1_5-4_D4", "5-3_13-8_D2", "5-4_3-1_D3", "9-1_9-8_D8",
        "A", "B", "C", "D8", "E", "F", "J", "M", "N", "P", "Q"};
    if (k < 0 || k >= kSorvaneExamples) return "";
    if (k < 10) return format_text("rpath%s.k", kPaths[k]);
    if (k < 40) return format_text("neigh%s.k", kNeighbourhoods[k - 10]);
    return format_text("spath%s.k", kShortest[k - 40]);
}

// Rows are 14 apart from the left margin; a group's first row is 11 below
// its label, and the next group's label 15 below its last row. The first
// two groups have five buttons a row, 27.2 wide; the third four 35 wide
// up to k = 51, then eight 15.5 wide.
void sorvane_example_place(int k, double* x, double* y, double* width) {
    double row_y = 252;
    int in_row = 0;
    double w = 27.2;
    for (int i = 0; i <= k; ++i) {
        if (i == 10 || i == 40) {
            row_y -= 15 + 11;   // the group label below the last row, its first row below it
            in_row = 0;
        } else if (i < 40 ? i > 0 && i % 5 == 0 : i == 44 || i == 48 || (i >= 52 && (i + 4) % 8 == 0)) {
            row_y -= 14;
            in_row = 0;
        }
        // The x position multiplies one width by the place in the row, which works because each
        // change of width falls on the start of a row.
        w = i < 40 ? 27.2 : i < 52 ? 35 : 15.5;
        if (i == k) break;
        ++in_row;
    }
    *x = 4 + in_row * (w + 4);
    *y = row_y;
    *width = w;
}

void sorvane_examples_panel() {
    SorvanePagesState& p = sorvane_pages;
    if (!panel_exists() || p.examples_generation == panel_toolkit.generation) return;
    p.examples_generation = panel_toolkit.generation;
    puts("Adding Sorvane-X examples panel objects.");
    fflush(stdout);
    const uint32_t E = kExamplesPage;
    page_label(E, "Sorvane-X examples", 4, 275);
    page_label(E, "3D reaction paths up to Nth knot", 4, 263);
    double x = 0, y = 0, w = 0;
    // Placing the first button of a group also gives the height of its label, so the label follows
    // if the rows are rearranged.
    sorvane_example_place(10, &x, &y, &w);
    page_label(E, "Toplogical neighbourhoods of Nth knot", 4, y + 11);
    sorvane_example_place(40, &x, &y, &w);
    page_label(E, "Shortest paths", 4, y + 11);
    p.example_buttons = 0;
    for (int k = 0; k < kSorvaneExamples; ++k) {
        sorvane_example_place(k, &x, &y, &w);
        const std::string file = sorvane_example_file(k);
        // The three prefixes are all five letters long: "rpath011.k" has 10 characters, and the 3
        // from position 5 are "011". A prefix of another length would break this.
        const std::string name = file.substr(5, file.size() - 7);   // between the prefix and ".k"
        p.examples[k] = page_button(E, example_button, k, name.c_str(), x, y, w);
        bool found = false;
        find_file_path(file.c_str(), &found);
        // A button without its file is hidden, not skipped, so the others keep their places and
        // the index still matches the example number.
        if (!found) p.examples[k]->hidden = 1;
        ++p.example_buttons;
    }
    // Here y is still that of the last button, which puts the box 24 below the final row.
    check_box(E, &p.switch_on_load, " switch to Sorvane-X upon load", nullptr, 4, y - 24);
    read_command_file("sorvane_examples.yws");
}

// ---------------------------------------------------------------------------
// Relaxing

void sorvane_relax(int32_t k) {
    SorvanePagesState& p = sorvane_pages;
    const int32_t silent = params.silent;
    params.silent = 1;
    run("go 0");
    params.wall = 0;
    switch (k) {
        case 0:
        case 1: {
            (k == 0 ? p.relax_outside : p.relax_inside) = 0;
            p.relax_all = 0;
            params.hooke = p.inside_hooke;
            params.charge = p.inside_charge;
            run(k == 0 ? "mass insphere 1" : "mass insphere 0");
            run(k == 0 ? "mass outsphere 0" : "mass outsphere 1");
            run("mass on");
            params.walindex = k == 0 ? 101 : 102;
            params.wall = 1;
            // A flag that is now 0 means the button was pressed to stop; the "go 0" above has
            // already done that.
            if (k == 0 ? p.relax_inside : p.relax_outside) run("go");
            break;
        }
        case 2:
            p.relax_inside = p.relax_outside = p.relax_all = 0;
            run("mass off");
            break;
        case 3:
            p.relax_inside = p.relax_outside = 0;
            params.hooke = p.all_hooke;
            params.charge = p.all_charge;
            run("mass off");
            if (p.relax_all) run("go");
            break;
        default: break;
    }
    params.silent = silent;
}

// ---------------------------------------------------------------------------
// Zoos

void sorvane_load_zoo(int32_t k) {
    SorvanePagesState& p = sorvane_pages;
    FractionZoo& z = fraction_zoo;
    drop_stale_widgets();
    // Both buttons belong to Sorvane-X, so that page must have been built in the present panel
    // generation.
    if (!p.prev || !p.next) {
        complain("!something is wrong!");
        return;
    }
    relax_start_steps(0);
    for (const char* line : {"sphere off", "colour off", "txt init", "select off", "scenery off", "mode s"})
        run(line);
    // Taken before the zoo's own drawing changes scale and radius; picked puts them back.
    z.tube_vscale = params.scale;
    z.tube_cyl_rad = params.cyl_rad;
    set_interaction_mode(0);
    run("string");
    z.target = k;
    p.prev->hidden = p.next->hidden = 1;
    // With a zoo size of 5, a page holds 25 cells.
    const int32_t cells = z.zoo_size * z.zoo_size;
    if (k == 0 || k == 1) {
        // An empty or unread list ends here, before the view is started or the panel redrawn.
        if (sorvane_zoo_read(std::clamp(z.current, 0, 1)) <= 0) return;
        z.source = k;
        zoo_view_start_sorvane(z.page_start[k] + 1, z.zoo_size, z.zoo_size, 3);
    } else if (k == 2 || k == 3) {
        reaction_paths.tables_made = true;
        // Targets 2 and 3 fill tables 1 and 2; table 0 is kept for the distance zoo.
        FractionTable& t = reaction_paths.tables[k - 1];
        t.paged = 1;
        if (sorvane_tzoo(&t, cells)) zoo_view_start_sorvane(t.first + 1, z.zoo_size, z.zoo_size, 3);
    } else if (k == 4) {
        if (sorvane_knot_distance())
            zoo_view_start_sorvane(reaction_paths.tables[0].first + 1, z.zoo_size, z.zoo_size, 3);
    }
    redisplay_panel();
}

// Id 0 pages up and any other id down; the zoo is then loaded again for the same target, which
// draws the new page.
void sorvane_zoo_page(int32_t index) {
    const FractionZoo& z = fraction_zoo;
    if (!sorvane_zoo_page_step(index == 0 ? -1 : 1)) {
        sorvane_load_zoo(z.target);
        return;
    }
    sorvane_load_zoo(z.target);
}

// Takes the previous or next knot of the distance table as Z/V without opening the zoo.
void sorvane_distance_step(int32_t step) {
    const FractionTable& t = reaction_paths.tables[0];
    if (!reaction_paths.tables_made || t.count <= 0) {
        complain("!Absurd size for distance 1 zoo!");
        return;
    }
    const int32_t saved_target = fraction_zoo.target;
    // sorvane_zoo_show_page chooses its source by target, so 4 is set for the length of the call
    // and the user's own target restored.
    fraction_zoo.target = 4;
    // Wraps at both ends: with 8 entries and entry 0 current, a step of -1 gives index 7, passed
    // on as cell 8.
    sorvane_zoo_show_page(((t.current + step + t.count) % t.count) + 1, 1);
    fraction_zoo.target = saved_target;
}

void sorvane_zoo_show_page(int32_t n, int pick) {
    if (fraction_zoo.target >= 2)
        table_entry(n, pick);
    else
        list_entry(n, pick);
}

// ---------------------------------------------------------------------------
// Keeping the widgets in step

void sorvane_pages_sync() {
    SorvanePagesState& p = sorvane_pages;
    const SorvaneProblem& s = sorvane;
    drop_stale_widgets();
    for (int k = 0; k < 8; ++k)
        if (p.solution_buttons[k]) p.solution_buttons[k]->hidden = s.buttons_shown[k] ? 0 : 1;
    // Labels 0 to 3 belong to buttons 2 to 5, the incr and decr pairs; the up and down buttons
    // keep their fixed text.
    for (int k = 0; k < 4; ++k) set_button_label(p.solution_buttons[k + 2], s.button_labels[k]);
    for (ControlPanelObject* o : p.solve_buttons)
        if (o) o->enabled = s.solve_enabled;
    for (int k = 0; k < 6; ++k) {
        ControlPanelObject* o = p.memo_buttons[k];
        if (!o) continue;
        const std::string& text = reaction_paths.memo_labels[k];
        o->hidden = text.empty() ? 1 : 0;
        if (!text.empty()) set_button_label(o, text);
    }
    // The clamp guarantees exactly one lit choice, even for a mode out of range: mode 0 lights the
    // first, mode 3 gives the word 4.
    p.zoo_mode_bits = 1u << std::clamp(fraction_zoo.zoo_mode - 1, 0, 3);
    p.name_mode_bits = 1u << std::clamp(reaction_paths.name_mode - 1, 0, 1);
    p.graph_mode_bits = 1u << std::clamp(reaction_paths.graph_mode - 1, 0, 1);
}

// Hands panel functions to the solver side through hooks, so they must be registered before a
// solver asks for the pages. The page hook reports false without a panel; otherwise both builders
// run, and each returns at once if its page is current.
void register_sorvane_pages() {
    reaction_path_hooks.control_panel_exists = panel_exists;
    reaction_path_hooks.redisplay_panel = redisplay_panel;
    sorvane_hooks.refresh_sliders = redisplay_panel;
    sorvane_hooks.make_pages = [] {
        if (!panel_exists()) return false;
        sorvane_x_panel();
        sorvane_r_panel();
        return true;
    };
}
