// The control panel's widgets: sliders, buttons and radio groups, the panel
// and page masks that decide which of them show, their binding to program
// variables, and the colour scheme they are drawn in.
//
// Objects are created once, when a page is first built, and live for the
// whole run, linked in creation order. Panel i is the mask 1 << i and page
// j of a panel the mask 1 << j; `select_subpanel` rebuilds the chain of
// visible objects (the objects of both masks, in creation order).
//
// Panel units: the panel window shows a rectangle 160 units wide for its
// reference width, y upwards from the bottom. Every position and size here
// is in those units. A box is four doubles in the order x, y, height, width.
//
// Nothing here draws or needs a window: the window (ui/panel_window.cpp)
// draws the visible chain and feeds its mouse and keys, converted to panel
// units, to the pointer-state machine (ui/panel_input.cpp).
#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "render/colours.h"

struct PanelSlider;
struct PanelButton;
struct PanelRadio;

enum PanelObjectType : int32_t { kPanelSlider = 0, kPanelButton = 1, kPanelRadio = 2 };

struct ControlPanelObject {
    ControlPanelObject* prev = nullptr;           // creation order
    ControlPanelObject* next = nullptr;
    ControlPanelObject* next_visible = nullptr;   // the visible chain
    int32_t type = kPanelSlider;
    uint32_t panel_mask = 0;
    uint32_t page_mask = 1;      // 0xffffffff: every page
    int32_t enabled = 1;         // 0: drawn in the ghost colour, presses ignored
    int32_t hidden = 0;          // 1: not drawn (still hit-tested and exported)
    int32_t needs_layout = 0;    // a button's label positions are recomputed before drawing
    double x0 = 0, x1 = 0, y0 = 0, y1 = 0;   // hit box
    // The part: exactly one of these, by type.
    PanelSlider* slider = nullptr;
    PanelButton* button = nullptr;
    PanelRadio* radio = nullptr;
};

// Slider flags.
constexpr uint32_t kSliderMapping = 0x07;        // 1 logarithmic, 2 linear, 4 power law
constexpr uint32_t kSliderLogarithmic = 1;
constexpr uint32_t kSliderLinear = 2;
constexpr uint32_t kSliderPower = 4;
constexpr uint32_t kSliderUpright = 0x40;        // box thickness wide, length high
constexpr uint32_t kSliderHorizontal = 0x80;     // box length wide, thickness high
constexpr uint32_t kSliderWheel = 0x100;         // a ribbed drum instead of a knob
constexpr uint32_t kSliderNarrowLabel = 0x800;   // label box 10.2 instead of 23.0

struct PanelSlider {
    double box[4] = {};         // x, y, height, width
    double track[4] = {};
    double value_box[4] = {};
    double label_box[4] = {};
    double position = 0;        // knob position t: 0 left end, 1 right end
    double wheel_origin = 0;    // position at which the wheel angle is 0
    double wheel_angle = 0;     // degrees
    double knob_x0 = 0, knob_x1 = 0, knob_y0 = 0, knob_y1 = 0;   // travel of the knob's corner
    double knob_x = 0, knob_y = 0;                               // current lower-left corner
    double knob_height = 0, knob_width = 0;
    uint32_t flags = 0;
    double exponent = 2;        // of the power-law mapping
    double min = 0, max = 1;
    double log_min = 0, log_max = 0;     // kept by the logarithmic mapping
    double root_min = 0, root_max = 0;   // kept by the power-law mapping
    double* value = nullptr;             // the bound real variable
    int32_t* int_value = nullptr;        // the bound integer variable, or null
    int32_t int_only = 0;                // the slider owns `private_value`
    double initial_value = 0;            // real value at construction
    int32_t initial_int = 0;             // integer value at construction
    void (*callback)() = nullptr;        // after every change by the user
    PackedColour knob_colour = 0;
    int32_t size = 376;                  // the byte count `panel info` reports
    int32_t* enabled = nullptr;          // the owning object's enabled word
    char label[32] = {};                 // at most 31 characters
    double private_value = 0;
};

struct PanelButton {
    double x = 0, y = 0, width = 0, height = 0;   // width before height here
    double inner_x = 0, inner_y = 0, inner_height = 0, inner_width = 0;
    double on_label_x = 0, on_label_y = 0;       // computed at layout
    double off_label_x = 0, off_label_y = 0;
    int32_t on_font_size = 0, off_font_size = 0;   // written to the PostScript picture
    PackedColour fill_on = 0, fill_off = 0;      // while the state is nonzero / zero
    PackedColour press_colour = 0;
    PackedColour text_on = 0, text_off = 0;
    std::string on_label, off_label;
    int32_t* state = nullptr;                    // the toggled variable (or the shared word)
    int32_t pressed_inside = 0;
    int32_t* needs_layout = nullptr;             // the owning object's needs_layout word
    int32_t left_aligned = 0;
    void (*callback)(int32_t id) = nullptr;      // run on release with the id
    int32_t id = 0;
    int32_t tab = 0;                             // drawn as a panel tab
    int32_t size = 228;
    int32_t* enabled = nullptr;
};

struct PanelRadio {
    double x = 0, y = 0, height = 0, width = 0;
    int32_t count = 1;          // items, top row first
    int32_t style = 0;          // 0 exclusive (diamonds), 1 check boxes, other: labels only
    double fill_half = 0;       // 0.4 row height: half size of the filled indicator
    double border_half = 0;     // 0.45 row height: the outline, also the hit radius
    double row_height = 0;
    double label_width = 0;
    double row_step = 0;
    double text_height = 0;
    uint32_t* value = nullptr;  // bit i set: item i selected
    int32_t size = 128;
    int32_t* enabled = nullptr;
    void (*callback)(uint32_t previous, uint32_t* value, uint32_t now) = nullptr;
    std::vector<std::string> labels;
    uint32_t private_value = 0;
};

// Packed colours, red in the lowest byte, alpha in the highest.
struct PanelColourScheme {
    PackedColour svalue = 0xff0088ee;     // slider value text
    PackedColour sbox = 0xff0033cc;       // slider outlines
    PackedColour sbutton = 0xffbb7700;    // knob colour given to new sliders
    PackedColour label = 0xff0099ff;      // slider, radio and label-button texts, tabs
    PackedColour rbfill = 0xff0099ff;     // filled radio indicators
    PackedColour rbborder = 0xff0033cc;   // radio indicator outlines
    PackedColour press = 0xffb0b0b0;      // button fill while pressed
    PackedColour high = 0;                // button fill when on (applied by `panel colour`)
    PackedColour low = 0;                 // button fill when off
    PackedColour highlab = 0;             // button text when on
    PackedColour lowlab = 0xff000000;     // button text of every new button
    PackedColour ghost = 0x88777777;      // disabled objects
    PackedColour bgcolour = 0xff330000;   // background; label buttons and tabs
    PackedColour button_colour = 0xff778899;   // the fill pages give ordinary buttons
    PackedColour grab_colour = 0xffffbb44;     // a grabbed knob
};
extern PanelColourScheme panel_colours;

// The pointer states of the panel window.
enum PanelPointerState : int32_t {
    kPointerIdle = -1,
    kPointerSlider = 0,   // dragging a slider
    kPointerButton = 1,   // pressing a button
    kPointerRadio = 2,    // pressing a radio item
    kPointerTyping = 3,   // typing a slider value
};

// What the panel calls in modules above or beside it; each slot stays empty
// until its module fills it. The page hooks take the panel and page masks.
struct PanelHooks {
    void (*draw)(uint32_t panel) = nullptr;   // before the visible objects are drawn
    void (*enter)(uint32_t panel, uint32_t page) = nullptr;
    void (*leave)(uint32_t panel, uint32_t page) = nullptr;
    void (*select)(uint32_t panel, uint32_t page) = nullptr;
    void (*draw_portals)(uint32_t panel) = nullptr;   // the portals of the scene objects
    void (*restart_frame_meter)() = nullptr;          // the frame-rate meter's warm-up
};

constexpr int kEditBufferSize = 10;   // 9 characters (a '-' and 8 more) and a terminator

struct PanelToolkitState {
    // Every object, in creation order; they are never removed during a run,
    // only all at once by `panel_toolkit_clear`, which starts a new
    // generation so that a module holding widgets knows to build them anew.
    int generation = 0;
    std::deque<std::unique_ptr<ControlPanelObject>> objects;
    std::deque<std::unique_ptr<PanelSlider>> sliders;
    std::deque<std::unique_ptr<PanelButton>> buttons;
    std::deque<std::unique_ptr<PanelRadio>> radios;
    ControlPanelObject* first = nullptr;
    ControlPanelObject* last = nullptr;
    ControlPanelObject* first_visible = nullptr;
    ControlPanelObject* last_visible = nullptr;
    uint32_t current_panel = 0, current_page = 0;   // one-bit masks; 0 before the first select
    uint32_t remembered_page[32] = {};              // per panel, the page last shown
    PanelHooks hooks;
    int32_t shared_button_state = 0;   // the state of every button made without a variable
    double slider_exponent = 2.0;      // copied into each new slider
    bool memo = true;                  // write the panel memo at exit

    // The window (ui/panel_window.cpp).
    bool initialised = false;   // the window exists
    bool active = true;         // presses accepted, colours at full strength
    bool drawn = true;          // the display callback draws
    double angle = 0;           // radians, about the centre of the panel rectangle
    void* font = nullptr;       // GLUT bitmap font of the texts; Helvetica 12 when null
    bool own_stroke_size = false;   // cleared when the text routines enter stroke mode

    // The pointer-state machine (ui/panel_input.cpp).
    int32_t pointer_state = kPointerIdle;
    PanelSlider* grabbed = nullptr;
    PackedColour saved_knob_colour = 0;
    double last_px = 0, last_py = 0;
    PanelButton* pressed = nullptr;
    PackedColour saved_fill_on = 0, saved_fill_off = 0;
    PanelRadio* pressed_radio = nullptr;
    int32_t radio_item = 0;
    double radio_cx = 0, radio_cy = 0;
    bool radio_missed = true;
    PanelSlider* edited = nullptr;
    char edit[kEditBufferSize] = {};
    int32_t edit_cursor = 0, edit_end = 0;
    double last_slider_press = -1.02;   // run-clock time of the last accepted slider press
    double probe_x = 0, probe_y = 0;    // the previous coordinate probe
};
extern PanelToolkitState panel_toolkit;

// Starts the toolkit afresh: no objects, nothing selected, the remembered
// pages at their start values (every panel page 0, panel 9 page 3) and the
// pointer idle. The window calls it when it is created; tests call it to
// begin from an empty panel.
void panel_toolkit_clear();
void panel_reset_remembered_pages();

// Constructors. Each appends its object to the creation list and returns it
// (null on failure); none selects or redraws anything.
ControlPanelObject* new_slider(uint32_t flags, double* value, int32_t* int_value,
                               const char* label, void (*callback)(), uint32_t panel_mask,
                               double x, double y, double thickness, double length, double min,
                               double max);
ControlPanelObject* new_slider_tab(uint32_t flags, double* value, int32_t* int_value,
                                   const char* label, void (*callback)(), uint32_t panel_mask,
                                   uint32_t page_mask, double x, double y, double thickness,
                                   double length, double min, double max);
ControlPanelObject* new_radio(int32_t style, uint32_t* value, const char* labels,
                              uint32_t panel_mask, double x, double y, double width,
                              double height);
ControlPanelObject* new_radio_cb(int32_t style, uint32_t* value, const char* labels,
                                 void (*callback)(uint32_t, uint32_t*, uint32_t),
                                 uint32_t panel_mask, uint32_t page_mask, double x, double y,
                                 double width, double height);
ControlPanelObject* new_button(int32_t* state, void (*callback)(int32_t), int32_t id,
                               const char* on_label, const char* off_label, PackedColour fill_on,
                               PackedColour fill_off, uint32_t panel_mask, double x, double y,
                               double width, double height);
ControlPanelObject* new_button_ex(int32_t* state, void (*callback)(int32_t), int32_t id,
                                  const char* on_label, const char* off_label,
                                  PackedColour fill_on, PackedColour fill_off,
                                  uint32_t panel_mask, uint32_t page_mask, double x, double y,
                                  double width, double height);
ControlPanelObject* new_label_button(const char* label, uint32_t panel_mask, double x, double y,
                                     double width, double height);
ControlPanelObject* new_label_button_tab(const char* label, uint32_t panel_mask,
                                         uint32_t page_mask, double x, double y, double width,
                                         double height);
// A heading on a panel page (the label button of the given pages).
inline ControlPanelObject* new_button_group(const char* label, uint32_t panel_mask,
                                            uint32_t page_mask, double x, double y,
                                            double width, double height) {
    return new_label_button_tab(label, panel_mask, page_mask, x, y, width, height);
}
ControlPanelObject* new_panel_tab(int32_t* state, void (*callback)(int32_t), int32_t id,
                                  const char* on_label, const char* off_label,
                                  PackedColour text_colour, uint32_t panel_mask, double x,
                                  double y, double width, double height);

// Selection and visibility.
void select_subpanel(uint32_t panel_mask, uint32_t page_mask);
void select_subpanel_mask(uint32_t panel_mask);   // at the page remembered for it
// The tab callback form: the id is the panel's mask.
void select_subpanel_tab(int32_t panel_mask);
uint32_t current_panel_mask();
uint32_t current_page_mask();
// The first visible object whose hit box holds the point strictly.
ControlPanelObject* panel_object_at(double px, double py);

// Keeping sliders in step with their variables.
void slider_sync(PanelSlider* slider);
// Writes the value the position t stands for into the bound variables.
void slider_set_from_position(PanelSlider* slider, double t);
// Re-syncs every slider and redraws the panel; nothing before the window exists.
void refresh_sliders();
// Every button lays its labels out again before it is drawn next (the text
// routines call it when the text font changes).
void panel_relayout_buttons();
void panel_relayout_all();   // every object, as after a change of the window size

// The scheme applied to every object: knobs, button fills and texts.
void panel_apply_scheme();
// A colour as shown while the panel is not active: each channel halved, opaque.
PackedColour panel_dimmed(PackedColour colour);
// The fixed-point text of a slider value ("  %6.2f" and the like, by size).
std::string slider_value_fixed(double v);
// The on-screen text of a slider value: "%.3g" from 1000000 on, else fixed.
std::string slider_value_text(double v);
