// The control panel's 24 panels and their pages: the panel numbers, the two
// rows of tabs, what entering and leaving a panel does (build its page the
// first time, switch the view window's mode and title, run a script), the
// buttons shared by every panel, the shared button callback, and the page
// builders with their callbacks.
//
// Every builder runs once, on the first entry into its panel; its widgets
// then act by themselves. Pages are laid out in panel units (160 wide, y up).
#pragma once

#include <cstdint>

struct ControlPanelObject;

// Panel numbers; panel i is the mask 1 << i.
enum PanelNumber : int {
    kPanelMain = 0,
    kPanel4D = 1,
    kPanelSketch = 2,
    kPanelSurf = 3,
    kPanelDisp = 4,
    kPanelView = 5,
    kPanelBroken = 6,
    kPanelEdit = 7,
    kPanelDemoA = 8,
    kPanelSorvane = 9,
    kPanelPaint = 10,
    kPanelDemoB = 11,
    kPanelDyna = 12,
    kPanelBench = 13,
    kPanelTC = 14,
    kPanelLorenz = 15,
    kPanelCat = 16,
    kPanelPcomp = 17,
    kPanelClk = 18,
    kPanelCons = 19,
    kPanelMap = 20,
    kPanelExport = 21,
    kPanelComp = 22,
    kPanelCeltic = 23,
};
constexpr uint32_t panel_mask_of(int panel) { return 1u << panel; }

// The panels whose tabs make up each row; DISP and VIEW are in neither.
constexpr uint32_t kTabRowPanels[2] = {0x7AF547, 0x850A88};

// Services of modules above the interface layer or not built yet; an empty
// slot does nothing.
struct PanelPagesHooks {
    void (*procomp_panel)() = nullptr;            // the device objects on panel 17
    void (*record_portal_matrices)() = nullptr;   // the portals' matrices, at every entry
    void (*add_arena_portal)(const char* name, int kind, uint32_t panel_mask, double x, double y,
                             double width, double height) = nullptr;
    void (*set_portal_vscale)(const char* name, double scale) = nullptr;   // its own scale
    void (*set_clip_plane)() = nullptr;           // the clip plane again after "untran"
    void (*show_utility_sphere)(bool on) = nullptr;   // the sphere box of the show group
};

// Build-once flags, the shared button callback's memory and the variables
// the pages own (their consumers are the exporters, constructors and the
// crossings).
struct PanelPagesState {
    bool tabs = false, main = false, broken = false, dynamics = false, surface = false,
         sketch = false, computations = false, exporting = false, construction = false,
         catalogue = false, tcalc = false, fourd = false, lorenz = false;
    bool celtic_portal = false;   // the Celtic page's portal was added
    // First-time actions of the panels that run scripts.
    bool demoa_done = false, demob_done = false, paint_done = false, bench_done = false,
         procomp_done = false;

    int hint_count = 0;          // `panel_hint_count`: Computations presses so far
    int last_action = -1;        // `panel_last_action`: id of the previous shared press
    int torus_first = 1;         // first torus knot of the "Torus" pages
    int32_t anchors_shown = 0;   // "Hide"/"Show", kept by the draw hook
    bool max_dr_warning = false; // the max-dr / close warning stands
    ControlPanelObject* back = nullptr;
    ControlPanelObject* forward = nullptr;
    ControlPanelObject* ntor_slider = nullptr;

    // Computations: the crossing projection radio (1 x, 2 y, 4 z, 8 view).
    uint32_t projection_choice = 4;
    // Export: the image squish factor (the StL widgets show the STL options).
    int32_t image_squish = 1;

    // Construction: torus, Lissajous and chain settings.
    int32_t torus_n = 2, torus_m = 3, ntor = 100;
    uint32_t torus_auto_create = 0, torus_auto_set = 0;
    int32_t lissajous_beads = 200, lissajous_nx = 3, lissajous_ny = 2, lissajous_nz = 7,
            lissajous_nk = 0;
    double lissajous_phix = 0.1, lissajous_phiy = 0.7, lissajous_phiz = 0;
    uint32_t lissajous_auto_create = 0, lissajous_auto_set = 0;
    int32_t chain_n = 12, chain_k = 9, chain_twist = 0;
    uint32_t chain_auto_create = 0;
    // Catalogue: the four decorative-knot options (set ortho, set sradius,
    // untran, fitto 16), each a one-box check group.
    uint32_t decorative[4] = {0, 0, 0, 0};
    // Tangle calculator: the integer tangle N.
    int32_t tcalc_n = 1;

    PanelPagesHooks hooks;
};
extern PanelPagesState panel_pages;

// Installs the draw, enter, leave and select hooks of the toolkit; run when
// the panel window opens.
void install_panel_hooks();
// The tab strip, once: the y of its lower row (0.0 when already built).
double build_panel_tabs();
// The shared button callback of the pages.
void panel_button_action(int32_t id);
void panel_select_surface_page(int32_t page);
void switch_tangle_panel_page(int32_t page);
void computations_button(int32_t id);
// The back and forward buttons of the Sorvane pages, enabled by the history.
void set_history_buttons(bool back_enabled, bool forward_enabled);

// The tab strip and the shared buttons, built first by the Main builder.
void build_shared_panel_parts();

// Page builders (each builds once).
void build_main_page();
void build_broken_page();
void build_dynamics_page();
void build_surface_page();
void panel_sketch();
void build_computations_page();
void build_export_page();
void build_construction_page();
void build_catalogue_page();
void build_tcalc_page();
void build_4d_page();
void build_lorenz_page();

// Page callbacks that tests and other modules reach.
// The show group of the extras word (the sphere box also shows the utility
// sphere), and the tube resolution sliders.
void show_flags_panel_changed(uint32_t previous, uint32_t* flags, uint32_t now);
void ncur_nseg_changed();
void draw_mode_radio_changed(uint32_t previous, uint32_t* flags, uint32_t now);
void max_dr_close_changed();
// The same warning when `max-dr` or `close` is set by name (an assignment,
// -par, a script, `param`) or all parameters go back to their defaults.
void max_dr_close_parameter_changed(const void* variable);
void projection_radio_changed(uint32_t previous, uint32_t* value, uint32_t now);
void export_button(int32_t id);
void export_run_command(const char* command);
void torus_nm_changed();
void torus_shape_changed();
void catalogue_decorative_button(int32_t id);
// The command lines the decorative catalogue button of that id runs, in
// order (the random range written as the interpreter's random-word form).
void catalogue_decorative_lines(int32_t id, void (*run)(const char* line));
void lissajous_create_button(int32_t id);

// Forgets every page (a test starts from an empty panel).
void panel_pages_clear();
