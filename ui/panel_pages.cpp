// The panels: the tab strip, the enter, leave and draw hooks, the shared
// buttons and the shared button callback through which most page buttons
// act.
#include "ui/panel_pages.h"
#include "ui/dna_loop_pages.h"

#include <GL/freeglut.h>

#include <cstdio>
#include <string>

#include "core/files.h"
#include "core/home.h"
#include "core/interpreter.h"
#include "core/messages.h"
#include "core/parameters.h"
#include "core/shutdown.h"
#include "core/startup.h"
#include "core/util/numeric.h"
#include "core/view_hooks.h"
#include "dynamics/forces.h"
#include "dynamics/movers.h"
#include "invariants/catalogue.h"
#include "model/arena.h"
#include "model/display_link.h"
#include "model/knot_memory.h"
#include "model/transform.h"
#include "model/view_rotation.h"
#include "models/fourd.h"
#include "models/fourd.h"
#include "render/draw.h"
#include "render/geometry_sink.h"
#include "render/materials.h"
#include "render/stereo.h"
#include "render/scene.h"
#include "tangles/sorvane.h"
#include "tangles/tangle_calc.h"
#include "ui/camera.h"
#include "ui/edit.h"
#include "ui/help_window.h"
#include "ui/history.h"
#include "ui/panel_toolkit.h"
#include "ui/sorvane_pages.h"
#include "ui/sketch.h"
#include "ui/celtic_editor.h"
#include "ui/lattice_panel.h"
#include "ui/windows.h"
#include "ui/zoo_view.h"

PanelPagesState panel_pages;

// Serves as the gap, in panel units, between the shared buttons and between them and the tabs and
// the right edge.
constexpr double kE = 2.718281828459045;

// Puts all page state back to its defaults except the hooks, which are services installed from
// outside and would otherwise be lost with the assignment. The back and forward pointers become
// null here, so set_history_buttons skips them until the shared buttons are built again.
void panel_pages_clear() {
    PanelPagesHooks hooks = panel_pages.hooks;
    panel_pages = PanelPagesState();
    panel_pages.hooks = hooks;
    // The pages built by other modules go with the widgets.
    celtic_editor.page_built = false;
    lattice_panel = LatticePanelState();
}

// ---------------------------------------------------------------------------
// Tabs and shared buttons

double build_panel_tabs() {
    // The 0.0 answer is no usable position. build_shared_panel_parts passes the result straight on
    // as the top of the button row, so it has to run just once between clears.
    if (panel_pages.tabs) return 0.0;
    panel_pages.tabs = true;
    struct Tab {
        const char* label;
        int panel;
    };
    static const Tab kRows[2][7] = {
        {{"Main", kPanelMain}, {"Dyna", kPanelDyna}, {"Sketch", kPanelSketch},
         {"Cons", kPanelCons}, {"Export", kPanelExport}, {"TCalc", kPanelTC},
         {"DemoA", kPanelDemoA}},
        {{"Edit", kPanelEdit}, {"Surf", kPanelSurf}, {"Celtic", kPanelCeltic},
         {"Cat", kPanelCat}, {"CLK", kPanelClk}, {"Sorvane", kPanelSorvane},
         {"DemoB", kPanelDemoB}},
    };
    const WindowRecord& r = windows.records[1];
    // Seven tabs fill the panel's width. At 160 units w is about 22.86 and h is 10, so the two
    // rows take the top 20 units.
    const double w = r.x1 / 7, h = 0.875 * w * 0.5;
    // Every tab twice: in the lower row for the panels of its own row and in
    // the upper row for the panels of the other row, so that the row holding
    // the panel on show always stands next to the page.
    for (int row = 0; row < 2; row++) {
        for (int k = 0; k < 7; k++) {
            const Tab& tab = kRows[row][k];
            const int32_t mask = static_cast<int32_t>(panel_mask_of(tab.panel));
            // The mask from kTabRowPanels lists the panels on which this copy of the tab appears.
            // Main's bit is in 0x7AF547, so on Main the first row sits at y1 - 2h and the second
            // at y1 - h; Surf's bit is in 0x850A88, and there the rows change places. A panel
            // whose tab moves to the other row needs its bit moved as well.
            new_panel_tab(nullptr, select_subpanel_tab, mask, tab.label, tab.label,
                          panel_colours.label, kTabRowPanels[row], k * w, r.y1 - 2 * h, w, h);
            new_panel_tab(nullptr, select_subpanel_tab, mask, tab.label, tab.label,
                          panel_colours.label, kTabRowPanels[1 - row], k * w, r.y1 - h, w, h);
        }
    }
    return r.y1 - 2 * h;
}

static void exit_button(int32_t) { exit_program(); }

static void build_shared_buttons(double tabs_y) {
    const WindowRecord& r = windows.records[1];
    // Buttons are 18 wide and 10 high, so y leaves one gap below the tabs and step is one button
    // plus one gap. The row is laid out from the right: exit at x_exit, then help, reset and undo
    // one step further left each.
    const double y = tabs_y - kE - 10, step = 18 + kE;
    const double x_exit = r.x1 - kE - 18;
    const PackedColour fill = panel_colours.button_colour;
    constexpr uint32_t kAll = 0xffffffffu;
    const uint32_t sorvane = panel_mask_of(kPanelSorvane);
    constexpr uint32_t kHistoryPages = 0xE;   // pages 1 to 3
    panel_pages.back = new_button_ex(nullptr, panel_button_action, 36, "back", "back", fill, fill,
                                     sorvane, kHistoryPages, x_exit - 4 * step, y, 18, 10);
    panel_pages.forward = new_button_ex(nullptr, panel_button_action, 37, "forward", "forward",
                                        fill, fill, sorvane, kHistoryPages, x_exit - 3 * step, y,
                                        18, 10);
    // Undo has the same place as forward, three steps left of exit. Leaving the Sorvane panel out
    // of its mask keeps the two from overlapping.
    new_button_ex(nullptr, panel_button_action, 33, "undo", "undo", fill, fill, kAll & ~sorvane,
                  kAll, x_exit - 3 * step, y, 18, 10);
    new_button_ex(nullptr, panel_button_action, 13, "reset", "reset", fill, fill, kAll, kAll,
                  x_exit - 2 * step, y, 18, 10);
    new_button_ex(nullptr, panel_button_action, 34, "help", "help", fill, fill, kAll, kAll,
                  x_exit - step, y, 18, 10);
    new_button_ex(nullptr, exit_button, 0, "exit", "exit", fill, fill, kAll, kAll, x_exit, y, 18,
                  10);
    // The history decides whether back and forward can be pressed.
    panel_pages.back->enabled = history.back_target >= 0;
    panel_pages.forward->enabled = history.forward_target >= 0;
}

// May be called before the buttons exist: the pointers are null until the shared buttons are
// built, which then read the enabled states from the history themselves.
void set_history_buttons(bool back_enabled, bool forward_enabled) {
    if (panel_pages.back) panel_pages.back->enabled = back_enabled;
    if (panel_pages.forward) panel_pages.forward->enabled = forward_enabled;
    post_window_redisplay(1);
}

// The tabs and the shared buttons come first, so the Main builder leaves
// everything else to the page builders.
void build_shared_panel_parts() { build_shared_buttons(build_panel_tabs()); }

// ---------------------------------------------------------------------------
// Entering and leaving panels

static void set_view_title(const char* title) { set_window_title("view", title); }

// A missing script is reported by the script runner.
static void run_script(const char* name) { execute_line(std::string("<") + name); }

// Does nothing without graphics or while the view window is closed. glClearColor acts on the
// current GL context, so the view has to be made current first or another window would get the
// colour.
static void set_view_clear_colour(double r, double g, double b) {
    if (!graphics_enabled() || !windows.records[0].open) return;
    make_view_current();
    glClearColor(static_cast<float>(r), static_cast<float>(g), static_cast<float>(b), 1.0f);
    // The colour was set behind the scene's back, so its record of the clear colour no longer
    // holds.
    scene.clear_colour_known = false;
}

// The page is a one-bit mask, so 1u << 3 is page 3. Pages 3 and 4 choose the X tool and page 2 the
// R tool, while page 1 keeps the tool last used. Page 0 matches no case: it gets the shared
// preparation above the switch but no builder and no title.
static void enter_sorvane(uint32_t page) {
    build_tcalc_page();
    sorvane_relax(2);
    if (page == (1u << 3) || page == (1u << 4)) sorvane.tool = kSorvaneX;
    if (page == (1u << 2)) sorvane.tool = kSorvaneR;
    switch (page) {
        case 1u << 1:
            sorvane_dyna_panel();
            set_view_title("Yarnwork Sorvane Dynamics");
            break;
        case 1u << 2:
            sorvane_x_panel();
            sorvane_r_panel();
            set_view_title("Yarnwork Sorvane-R");
            break;
        case 1u << 3:
            sorvane_x_panel();
            sorvane_r_panel();
            set_view_title("Yarnwork Sorvane-X");
            break;
        case 1u << 4:
            sorvane_examples_panel();
            set_view_title("Yarnwork Sorvane Examples");
            break;
        default: break;
    }
}

// The toolkit's enter hook. Panel and page both arrive as one-bit masks: page 0 is the value 1,
// and log2_exact turns the panel mask back into its number for the switch. Work placed before the
// switch runs at every entry into any panel, so it has to bear repetition.
static void enter_panel(uint32_t panel, uint32_t page) {
    PanelPagesState& p = panel_pages;
    if (params.Debug) {
        printf("Entering control panel #%d/%d.\n", static_cast<int>(panel), static_cast<int>(page));
        fflush(stdout);
    }
    // Wanted whichever panel is entered first, because the Main builder also lays the tabs and
    // shared buttons that the other panels show.
    build_main_page();
    bfacf_menus();
    refresh_sliders();
    if (p.hooks.record_portal_matrices) p.hooks.record_portal_matrices();
    const bool page0 = page == 1;
    switch (log2_exact(static_cast<int32_t>(panel))) {
        case kPanelMain: build_dynamics_page(); break;
        case kPanel4D:
            build_4d_page();
            set_view_title("Yarnwork 4D Arena");
            break;
        case kPanelSketch:
            // Sketching starts on page 0 alone; leave_panel makes the same test, so that
            // sketch_begin and sketch_finish stay paired.
            if (!page0) break;
            panel_sketch();
            sketch_begin(4);
            set_view_title("Yarnwork Sketch");
            break;
        case kPanelSurf:
            build_surface_page();
            camera_panel();
            break;
        case kPanelBroken: execute_line(std::string("draw brok")); break;
        case kPanelEdit:
            edit_mode_begin();
            set_view_title("Yarnwork Edit");
            break;
        case kPanelDemoA:
            if (!page0 || p.demoa_done) break;
            // The flag is set before the script runs, so a script that leads back to this panel
            // does not start itself again. The other flagged scripts in this switch follow the
            // same order.
            p.demoa_done = true;
            run_script(params.HVA ? "basic-graph-demos" : "DemoA.yws");
            break;
        case kPanelSorvane: enter_sorvane(page); break;
        case kPanelPaint:
            if (p.paint_done) break;
            p.paint_done = true;
            run_script("initialize-paint-panel.yws");
            break;
        case kPanelDemoB:
            if (!page0 || p.demob_done) break;
            p.demob_done = true;
            run_script("DemoB.yws");
            break;
        case kPanelDyna: build_dynamics_page(); break;
        case kPanelBench:
            // The reset and the resize happen at every entry. The first entry then runs the setup
            // script, and later ones print the GL information instead.
            execute_line(std::string("reset all"));
            execute_line(std::string("resize 700"));
            message_out("\n\n\n\n");
            if (!p.bench_done) {
                p.bench_done = true;
                run_script("initialize-benchmarks.yws");
            } else {
                execute_line(std::string("GLinfo"));
            }
            break;
        case kPanelTC:
            set_view_title("Tangle Calculator Stack");
            build_tcalc_page();
            tcalc_panel_enter();
            // Lasts until leave_panel puts the colour of params.background back.
            set_view_clear_colour(0.1, 0.3, 0.3);
            // The view shows the stack from now on, not at the next key.
            post_view_redisplay();
            break;
        case kPanelLorenz:
            // The page's build flag also keeps the script from running twice. Nothing in this
            // function sets it, so that rests on build_lorenz_page.
            if (p.lorenz) break;
            build_lorenz_page();
            fputs("add lorenz panel\n", stdout);
            fflush(stdout);
            run_script("initialize-Lorenz.yws");
            break;
        case kPanelCat: build_catalogue_page(); break;
        case kPanelPcomp:
            if (!p.procomp_done) {
                // Set even when the hook is empty: a hook installed after the first entry is not
                // called until panel_pages_clear resets the flag. The message below is printed at
                // every entry.
                p.procomp_done = true;
                if (p.hooks.procomp_panel) p.hooks.procomp_panel();
                run_script("init_procomp.yws");
            }
            message_out(
                "See the file `ProComp_README.html' in the Yarnwork resource directory for "
                "commands and options.\n");
            break;
        case kPanelCons:
            if (page0) {
                build_construction_page();
                print_text_file(resource_folder().c_str(), "ConsPanelEntry.txt", stdout);
            } else if (page == (1u << 1)) {
                ldna_search_panel();
            } else if (page == (1u << 2)) {
                ldna_display_panel();
            }
            break;
        case kPanelExport: build_export_page(); break;
        case kPanelComp: build_computations_page(); break;
        case kPanelCeltic:
            // The designer keeps the knot being built in sight in a portal
            // on its page: added on the first entry, and drawn at the scale
            // of the moment of every entry.
            if (!p.celtic_portal) {
                // The portal has to be added before its scale is set, since the scale call finds
                // it by the name "celtic". With no hook installed the flag is set all the same,
                // and the portal is not tried again.
                p.celtic_portal = true;
                if (p.hooks.add_arena_portal)
                    p.hooks.add_arena_portal("celtic", 1, panel_mask_of(kPanelCeltic), 80, 4, 75, 75);
            }
            if (p.hooks.set_portal_vscale) p.hooks.set_portal_vscale("celtic", params.scale);
            celtic_enter();
            set_view_title("Yarnwork Celtic");
            break;
        default: break;
    }
}

// The counterpart of enter_panel: it ends the modes that entering began and gives the view its
// ordinary title back. A panel that changes the title or the view's state on entry needs a case
// here if the change is not to outlast it.
static void leave_panel(uint32_t panel, uint32_t page) {
    if (params.Debug) {
        printf("Leaving cp #%d/%d.\n", static_cast<int>(panel), static_cast<int>(page));
        fflush(stdout);
    }
    switch (log2_exact(static_cast<int32_t>(panel))) {
        case kPanelSketch:
            if (page != 1) break;
            sketch_finish();
            set_view_title("Yarnwork Arena");
            break;
        case kPanelEdit:
            edit_mode_end();
            set_view_title("Yarnwork Arena");
            break;
        case kPanelSorvane: set_view_title("Yarnwork Arena"); break;
        case kPanelTC: {
            // Page 0 of the calculator has its own way out; leaving any other page runs the
            // "string" command instead.
            if (page == 1)
                tcalc_panel_leave();
            else
                execute_line(std::string("string"));
            set_view_title("Yarnwork Arena");
            // The packed colour holds red in its lowest byte, then green, then blue. For example,
            // 0x804020 gives red 0x20 / 255, about 0.13, green 0.25 and blue 0.50.
            const PackedColour bg = params.background;
            set_view_clear_colour((bg & 0xff) / 255.0, ((bg >> 8) & 0xff) / 255.0,
                                  ((bg >> 16) & 0xff) / 255.0);
            break;
        }
        case kPanelCeltic:
            celtic_leave();
            set_view_title("Yarnwork Arena");
            break;
        default: break;
    }
}

// Before each drawing: "Hide"/"Show" of the Dynamics page says whether the
// anchors are on show.
static void draw_panel_hook(uint32_t panel) {
    if (panel == panel_mask_of(kPanelSorvane)) sorvane_pages_sync();
    panel_pages.anchors_shown =
        (draw_state.show_flags & kShowAnchors) && params.anchor ? 1 : 0;
}

// Selection needs no work beyond what the enter and leave hooks do; this fills the toolkit's slot.
static void select_panel_hook(uint32_t, uint32_t) {}

void install_panel_hooks() {
    PanelHooks& h = panel_toolkit.hooks;
    h.draw = draw_panel_hook;
    h.enter = enter_panel;
    h.leave = leave_panel;
    h.select = select_panel_hook;
}

void panel_select_surface_page(int32_t page) {
    select_subpanel(panel_mask_of(kPanelSurf), 1u << page);
}

// The tangle pages are spread over two panels: page 0 is the calculator's first page, and higher
// numbers are pages of the Sorvane panel under the same number. Page 3 thus selects panel mask 1
// << 9 with page mask 1 << 3.
void switch_tangle_panel_page(int32_t page) {
    if (page == 0)
        select_subpanel(panel_mask_of(kPanelTC), 1);
    else
        select_subpanel(panel_mask_of(kPanelSorvane), 1u << page);
}

// ---------------------------------------------------------------------------
// The shared button callback

static void show_prompt() { message_out(interp.prompt); }

// A random entry (no word), one with K components (the digit K) or one of
// the special collection ("s").
static void catalogue_load(const char* option, int count) {
    // The last argument tells the command whether a word was given: 0 for the empty option, 1 for
    // "3" or "s". The option must not be null, as its first character is read.
    knot_command_with_arg(option, count, 0, "", option[0] ? 1 : 0);
}

static void torus_pages_button() {
    PanelPagesState& p = panel_pages;
    // Consecutive presses step through the list: the first shows knots 1 to 64, the next 65 to
    // 128, then 129 to 192. Any other shared button pressed in between changes last_action, and
    // the list starts again at 1.
    p.torus_first = p.last_action == 31 ? p.torus_first + 64 : 1;
    message_out("\n\n\n\n");
    if (p.torus_first == 1)
        message_out("First 64 torus knots in order of crossing number.\n");
    else
        message_printf("Torus knots #%d to #%d in order of crossing number.\n", p.torus_first,
                       p.torus_first + 63);
    message_out("Click button again to get next 64 torus knots.\n");
    zoo_view_start_load(p.torus_first, 8, 0, 2);
}

// Drawing modes of the two buttons: tubes or cylinders and beads, never both.
static void set_tube_style(uint32_t bits) {
    constexpr uint32_t kStyles = kShowSmoothTubes | kShowCylinders | kShowBeads | kShowPoints;
    // Clears all four style bits before setting the new ones, so points go off with either button,
    // while other flags in the same word, such as kShowAnchors, keep their value.
    draw_state.show_flags = (draw_state.show_flags & ~kStyles) | bits;
}

// Works in two stages. The first press zeroes the angles and recomputes the increments; a press
// directly after it finds last_action at 12 and zeroes the increments themselves. The sliders are
// refreshed in both cases because the variables were changed without them.
static void fourd_reset_button() {
    Spin4dState& f = spin4d;
    if (panel_pages.last_action == 12) {
        for (double& v : f.increment) v = 0;
    } else {
        for (double& v : f.theta_degrees) v = 0;
        spin4d_update_increments();
        message_out("\n\n *** Click button again to reset `inc' sliders to zero.\n\n");
    }
    refresh_sliders();
}

// The panels whose enter and leave actions a reset must run again.
static void reenter_after_reset() {
    const uint32_t current = panel_toolkit.current_panel;
    // These panels set up a mode on entry and take it down on leaving. Going to Main and back runs
    // both hooks, so the mode starts afresh on the state the reset left.
    if (current != panel_mask_of(kPanelSketch) && current != panel_mask_of(kPanelTC) &&
        current != panel_mask_of(kPanelEdit))
        return;
    // Read before the switch to Main, which makes Main's page the current one.
    const uint32_t page = panel_toolkit.current_page;
    select_subpanel(panel_mask_of(kPanelMain), 1);
    select_subpanel(current, page);
}

// Runs the action behind a button id. The action works with aftwist at 1, and the caller's value
// returns afterwards, so a change an action makes to aftwist does not last. Cases must end in
// break, not return: the restoring, the prompt, last_action and the redraw check all follow the
// switch.
void panel_button_action(int32_t id) {
    PanelPagesState& p = panel_pages;
    const int32_t saved_aftwist = params.aftwist;
    params.aftwist = 1;
    bool prompt = true;
    switch (id) {
        case 3: catalogue_load("", 0); break;
        case 4:
        case 5:
        case 6:
        case 7: {
            // The digit and the count agree: id 4 gives "1" and 1, id 7 gives "4" and 4.
            const char option[2] = {static_cast<char>('1' + id - 4), '\0'};
            catalogue_load(option, id - 3);
            break;
        }
        case 8: catalogue_load("s", 0); break;
        case 10: spin_from_panel(); break;
        case 11: spin4d_toggle_from_panel(); break;
        case 12: fourd_reset_button(); break;
        case 13:
            prompt = false;
            // The sliders are refreshed once the reset has changed the values they show, and the
            // current panel is entered again last, so that it starts from the reset state.
            execute_line(std::string("reset"));
            refresh_sliders();
            reenter_after_reset();
            break;
        case 14: zoo_view_start(0, 0, 0, 0); break;
        case 22:
            prompt = false;
            anchors_off();
            break;
        case 23:
            prompt = false;
            // Without anchors there is nothing to hide or show, and the flag stays as it is.
            // Otherwise it is flipped and the state marked dirty for the check at the end.
            if (params.anchor) {
                draw_state.show_flags ^= kShowAnchors;
                params.dirty = 1;
            }
            break;
        case 25:
        case 26:
        case 27:
        case 28:
        case 29:
        // Six buttons open successive pages of 64 entries: id 25 starts at 1, id 26 at 65, and id
        // 30 at 321.
        case 30: zoo_view_start(1 + 64 * (id - 25), 8, 0, 2); break;
        case 31: torus_pages_button(); break;
        case 32:
            message_out("\n\n\n\n\nA random selection of torus knots and links.\n");
            zoo_view_start_load(0, 5, 0, 2);
            break;
        case 33:
            prompt = false;
            undo_command("");
            break;
        case 34: help_show_cpanel(); break;
        case 36:
            prompt = false;
            history_back();
            break;
        case 37:
            prompt = false;
            history_forward();
            break;
        case 100:
            reset_force_defaults();
            refresh_sliders();
            break;
        case 101:
            prompt = false;
            make_view_current();
            set_tube_style(kShowCylinders | kShowBeads);
            // In anaglyph mode the knot's material is left alone; the change of style still
            // applies.
            if (!anaglyph_mode_on()) set_material_simple("knot", 4, 0.2, 0.5, 1.0);
            refresh_sliders();
            break;
        case 102:
            prompt = false;
            set_tube_style(kShowSmoothTubes);
            refresh_sliders();
            break;
        case 114:
            prompt = false;
            compute_tube_twists(0, 0.0);
            break;
        case 115:
            set_force_type(2, 1);
            set_collision_mode("f", 1);
            refresh_sliders();
            break;
        case 116:
            // Besides choosing force and collision modes as case 115 does, this one clears the
            // motion built up so far, so the knot starts from rest.
            set_force_type(1, 1);
            set_collision_mode("a", 1);
            zero_velocities_and_forces();
            refresh_sliders();
            break;
        case 120:
            zero_velocities_and_forces();
            params.dirty = 1;
            break;
        case 121:
            prompt = false;
            params.trx = params.try_ = params.trz = 0;
            rotate_view_named("identity", 1, 0);
            // The clip plane is set again after the translation and rotation have been put back,
            // so the hook sees the new view. An empty slot is skipped.
            if (scene.clip_plane && p.hooks.set_clip_plane) p.hooks.set_clip_plane();
            break;
        case 124:
            prompt = false;
            centre_knot_default();
            break;
        default: break;
    }
    if (prompt) show_prompt();
    params.aftwist = saved_aftwist;
    // Stored after the switch, because fourd_reset_button and torus_pages_button compare against
    // the previous press. Moved above it, every press would look like a repeat. An id that matches
    // no case is stored too and so ends a run of repeats.
    p.last_action = id;
    if (check_for_dirt()) post_view_redisplay();
}
