// Text overlays: short texts drawn over the view window after the scene,
// placed in window pixels or at a point of the model (a bead, the first or
// last bead of a component, a fixed world point) projected every frame. An
// overlay with an action is a button: a click runs the action through the
// line interpreter. New overlays copy their look from the current text
// state, which can be pushed and popped. The same pass draws the value plot,
// the hover label of select mode and the control panel inside the view.
#pragma once

#include <cstdint>
#include <deque>
#include <list>
#include <string>

// Kinds and flag bits of an overlay.
enum : uint32_t {
    kTxtScreen = 0x2,
    kTxtBead = 0x8,
    kTxtComponentFirst = 0x10,
    kTxtComponentLast = 0x20,
    kTxtWorldPoint = 0x40,
    kTxtViewOffset = 0x200,
    kTxtFill = 0x1000,
    kTxtRemoveOnChange = 0x2000,
    kTxtSelect = 0x4000,
    kTxtSelected = 0x8000,
    kTxtHidden = 0x10000,
    kTxtDowker = 0x20000,
    kTxtSilentAction = 0x40000,
    kTxtTimer = 0x80000,
};

// The group the Dowker display's crossing labels live in.
constexpr int kTxtReservedGroup = 1849920988;
// Sizes of the texts the display pass fills before each redraw.
constexpr int kTxtTimerSize = 44;
constexpr int kTxtDowkerSize = 15555;
constexpr int kTxtCrossingInfoSize = 300;

struct TxtObject {
    int id = 0;
    std::string group;
    // The text. A timer, a Dowker code or crossing information owns a
    // zeroed buffer of its fixed size instead, read up to its first zero.
    std::string s;
    double voffset[3] = {0, 0, 0};
    double offset[3] = {0, 0, 0};
    double pad = 0;
    double pos[3] = {0, 0, 0};
    double colour[4] = {0, 0, 0, 0}, fill[4] = {0, 0, 0, 0}, border[4] = {0, 0, 0, 0};
    double scolour[4] = {0, 0, 0, 0}, sfill[4] = {0, 0, 0, 0};
    double mleft = 0, mright = 0, mtop = 0, mbottom = 0;
    double relx = 0, rely = 0;
    double hide = 0;
    void* font = nullptr;
    uint32_t flags = 0;
    int width = 0;
    int index = 0;
    double frac = 0;
    std::string action;   // empty: no action
    double expire = 0, awake = 0, tstart = 0;
    double fixed = 0;
    int align = 0;        // the alignment mode at creation
    const char* text() const { return s.c_str(); }
    bool has_action() const { return !action.empty(); }
};

// What new overlays copy; `txt push` saves it.
struct TxtState {
    bool fill = false, select = false, silent = false;
    double colour[4] = {1, 1, 1, 1};
    double fill_colour[4] = {0.25, 0.41, 0.88, 0.7};
    std::string group;
    int align = 0;                 // 0 left, 1 right, 2 centre
    void* font = nullptr;          // null: Helvetica 12
    double line_skip = 25;
    double expire_delay = 1.08e12;
    double voffset[3] = {0, 0, 0};
    uint32_t flags = 0;            // ORed into every new overlay's flags
    double fixed_width = -1.08;    // not positive: none
    double hide_delay = 5.2;
    double default_depth = 0.05;
    double awake_delay = -1.08;
    int awake_base = 0;            // 0 creation time, 1 the `timer start` mark
};

// Services of the modules above, set by the composition root; an empty slot
// does nothing (or answers none).
struct TxtHooks {
    void (*set_cursor)(int mode) = nullptr;                      // 1 off, 0 normal
    void (*set_passive_motion)(void (*f)(int x, int y)) = nullptr;
    void (*draw_value_plot)() = nullptr;                         // while the plot is on
    bool (*tiled_render_active)() = nullptr;
    // The control panel drawn inside the view.
    void (*panel_extent)(double* width, double* height) = nullptr;
    void (*panel_draw_alt_scale)() = nullptr;
    bool (*panel_click_at)(int button, int state, double x, double y) = nullptr;
    void (*panel_drag_to)(double x, double y) = nullptr;
    void (*panel_set_size)(int width, int height) = nullptr;
    // Brings the camera's projection cache up to date while the camera's
    // own matrices are still installed, so that anchored overlays project
    // through them rather than through the overlay pass's orthographic one.
    void (*refresh_projection)() = nullptr;
};
extern TxtHooks txt_hooks;

struct TxtModule {
    std::list<TxtObject> objects;   // creation order
    int next_id = 1;
    TxtState state;
    std::deque<TxtState> stack;
    double selected_colour[4] = {0, 0, 0, 1};
    double selected_fill[4] = {1.0, 0.73, 0.0, 0.7};
    double border_colour[4] = {0, 0, 0, 1};
    bool border = false;
    double hspace = 5;
    bool clobber = false;
    char blank = 0;                 // this character becomes a blank in new texts
    double default_alpha = 1.0;
    bool autohide = false;
    bool subwindows = false;        // the control panel inside the view
    bool crossing_labels = false;   // `txt xing`
    bool overlays_off = true;       // drawn and clickable only after `txt on`
    bool buttons_exist = false;
    int pressed_id = 0;             // the button under the last press
    bool batch = false;             // no redisplay requests while set
    double last_x = 0, last_y = 0, last_width = 0, last_rely = 0;
    bool ypos_pending = false;
    double ypos = 0;
    double last_activity = 0;
    bool cursor_hidden = false;
    double cursor_hide_delay = 10222333;
    // The hover label of select mode (the caller's text, not copied).
    const char* hover_text = nullptr;
    double hover_x = 0, hover_y = 0;
    TxtObject hover;
    bool hover_ready = false;
    // The control panel inside the view and its mouse drags.
    double panel_x = 0, panel_y = 0, panel_scale = 2.0;
    bool panel_sized = false;
    int drag_mode = 0;              // 0 none, 1 panel drag, 2 move, 3 zoom
    double drag_scale = 0, drag_offset[2] = {0, 0}, drag_point[2] = {0, 0};
    int drag_mouse[2] = {0, 0};
    // The colour glColor last got in this pass.
    double cached_colour[4] = {-1, -1, -1, -1};
};
extern TxtModule txt;

// Creates and appends an overlay. KIND is one of the kind bits; INDEX the
// component of a component kind; the alignment words may be null; BEAD the
// fractional bead of a bead kind; x, y, z the position.
void txt_create(uint32_t kind, int index, const char* text, const char* action,
                const char* xword, const char* yword, double bead, double x, double y, double z);
void txt_delete(TxtObject* object);
void txt_init();
// 1 pushes a copy of the state, 0 pops it.
void txt_pop(int push);
void txt_reserved_group(int on);
void txt_noop();
void txt_delete_group(int group);
bool txt_delete_named(const char* group);
void txt_linking_label(int lk2, int tw2, int wr2);
void txt_crossing_label(int sign, int number, double x, double y, double angle);
void txt_hover_label(const char* text, int mouse_x, int mouse_y);
void txt_attach_to_component(double* point, int id);
void txt_delete_marked();
void txt_draw_overlays();
bool txt_mouse(int button, int state, int x, int y);
void txt_mouse_motion(int x, int y);
void txt_note_activity(int x = 0, int y = 0);
void txt_render_aux(TxtObject& object);
void txt_run_action(TxtObject* object);

// A new text for an overlay: frees the old one (unregistering it from the
// display pass when it was the Dowker or crossing buffer) and ends a timer.
void txt_replace_text(TxtObject& object, const std::string& text);
// Width and pad of an overlay from its text, with the fixed width rule.
void txt_measure(TxtObject& object);
TxtObject* txt_last();
// A colour of the state: anaglyph grey when that mode is on.
void txt_set_colour(double* target, double r, double g, double b, double a);
// The overlays-off switch of the command and its redisplay.
void txt_set_overlays_off(bool off);

void register_txt_commands();   // txt
