/*
 * Builds the panel's widgets, chooses which of them show and converts between a slider's variable
 * and its knob position. A constructor links a ControlPanelObject into the creation list, attaches
 * a slider, button or radio part and binds it to the caller's variable. select_subpanel then
 * threads the objects matching the current panel and page into a second chain, which
 * panel_object_at searches. All of this state sits in the global panel_toolkit, and new widgets
 * copy their default colours from panel_colours. slider_sync must run on a slider before
 * slider_set_from_position, because it caches the range ends that the inverse mapping uses.
 */
#include "ui/panel_toolkit.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "core/messages.h"
#include "core/util/numeric.h"
#include "core/view_hooks.h"

PanelColourScheme panel_colours;
PanelToolkitState panel_toolkit;

// Entries are page masks, not page numbers, indexed by panel number: 1 is page 0 and 8 is 1 << 3,
// page 3.
void panel_reset_remembered_pages() {
    for (uint32_t& page : panel_toolkit.remembered_page) page = 1;
    panel_toolkit.remembered_page[9] = 8;
}

// Destroys every widget, so pointers returned earlier by the constructors dangle afterwards.
// Callers can detect this by comparing the generation they built under with the current one.
// Hooks, the initialised flag and the font survive; the other fields return to their defaults. The
// program variables that widgets were bound to are not touched.
void panel_toolkit_clear() {
    PanelHooks hooks = panel_toolkit.hooks;
    bool initialised = panel_toolkit.initialised;
    void* font = panel_toolkit.font;
    // Read before the state is replaced below, since the fresh state starts again at generation 0.
    const int generation = panel_toolkit.generation + 1;
    panel_toolkit.objects.clear();
    panel_toolkit.sliders.clear();
    panel_toolkit.buttons.clear();
    panel_toolkit.radios.clear();
    panel_toolkit = PanelToolkitState();
    panel_toolkit.hooks = hooks;
    panel_toolkit.initialised = initialised;
    panel_toolkit.font = font;
    panel_toolkit.generation = generation;
    // The fresh state holds zeros here, and a page mask of 0 matches no object, so a panel
    // selected from it would come up empty.
    panel_reset_remembered_pages();
}

// ---------------------------------------------------------------------------
// Construction

static ControlPanelObject* link_object(int32_t type, uint32_t panel_mask, uint32_t page_mask) {
    // The deque owns the object through a unique_ptr, so its address stays fixed while more are
    // added. The list links, and the pointers that parts keep to the object's enabled and
    // needs_layout words, rely on that.
    auto object = std::make_unique<ControlPanelObject>();
    ControlPanelObject* o = object.get();
    panel_toolkit.objects.push_back(std::move(object));
    o->type = type;
    o->panel_mask = panel_mask;
    o->page_mask = page_mask;
    o->prev = panel_toolkit.last;
    if (panel_toolkit.last)
        panel_toolkit.last->next = o;
    else
        panel_toolkit.first = o;
    panel_toolkit.last = o;
    return o;
}

static void set_hit_box(ControlPanelObject* o, double x, double y, double width, double height) {
    o->x0 = x;
    o->x1 = x + width;
    o->y0 = y;
    o->y1 = y + height;
}

// Height comes before width, both in the arguments and in the array, whereas set_hit_box takes
// width first. Swapping them compiles without complaint.
static void set_box(double* box, double x, double y, double height, double width) {
    box[0] = x;
    box[1] = y;
    box[2] = height;
    box[3] = width;
}

ControlPanelObject* new_slider_tab(uint32_t flags, double* value, int32_t* int_value,
                                   const char* label, void (*callback)(), uint32_t panel_mask,
                                   uint32_t page_mask, double x, double y, double thickness,
                                   double length, double min, double max) {
    // Checked before anything is linked, so a refused slider leaves no half-built object in the
    // list.
    if (!value && !int_value) {
        complain("!Error: Can't have both data and int_data NULL!");
        return nullptr;
    }
    ControlPanelObject* o = link_object(kPanelSlider, panel_mask, page_mask);
    panel_toolkit.sliders.push_back(std::make_unique<PanelSlider>());
    PanelSlider* s = panel_toolkit.sliders.back().get();
    o->slider = s;
    s->flags = flags;
    // The slider shares the object's own word instead of copying it, so a change to the object's
    // enabled flag is seen through the slider at once.
    s->enabled = &o->enabled;
    // With neither flag set, the hit box and outline stay all zero, and the strict test in
    // panel_object_at cannot match such a slider.
    if (flags & kSliderHorizontal) {
        set_hit_box(o, x, y, length, thickness);
        set_box(s->box, x, y, thickness, length);
    } else if (flags & kSliderUpright) {
        set_hit_box(o, x, y, thickness, length);
        set_box(s->box, x, y, length, thickness);
    }
    // The track, the value and the label sit side by side in a horizontal row.
    const double label_width = (flags & kSliderNarrowLabel) ? 10.2 : 23.0;
    // The 24 is the 20-unit value box plus four gaps of 1. With length 150 and the wide label, the
    // track is 150 - 24 - 23 = 103 units: it runs from x + 1 to x + 104, the value box from x +
    // 105 to x + 125 and the label from x + 126 to x + 149.
    const double track_length = length - 24 - label_width;
    const double inner = thickness - 2;
    set_box(s->track, x + 1, y + 1, inner, track_length);
    set_box(s->value_box, x + 2 + track_length, y + 1, inner, 20);
    set_box(s->label_box, x + 23 + track_length, y + 1, inner, label_width);
    // The knob is a square as high as the track. Its travel is measured at its left edge, so the
    // far end is one knob width short of the track's end: with thickness 10 and a 103-unit track
    // it moves from x + 1 to x + 96, where its right edge meets the track's end at x + 104.
    s->knob_height = s->knob_width = inner;
    s->knob_x0 = x + 1;
    s->knob_y0 = y + 1;
    s->knob_x1 = x + 1 + track_length - inner;
    s->knob_y1 = y + 1;

    if (!value) {
        // An integer-only slider gets a real value stored inside itself, so the mapping code can
        // use s->value without a null check.
        s->value = &s->private_value;
        s->int_value = int_value;
        s->int_only = 1;
        s->initial_int = *int_value;
        s->private_value = *int_value;
    } else {
        s->value = value;
        s->int_value = int_value;
        // Saved before the integer overwrites the real variable: when both are bound, the integer
        // wins, and this still records what the real one held.
        s->initial_value = *value;
        if (int_value) {
            s->initial_int = *int_value;
            *value = *int_value;
        }
    }
    // Exponent, min and max have to be in place before slider_sync below, which computes the first
    // knob position from them.
    s->exponent = panel_toolkit.slider_exponent;
    s->min = min;
    s->max = max;
    s->knob_colour = panel_colours.sbutton;
    slider_sync(s);
    s->callback = callback;
    snprintf(s->label, sizeof s->label, "%s", label ? label : "");
    return o;
}

// Page mask 1 puts the slider on page 0 of its panel.
ControlPanelObject* new_slider(uint32_t flags, double* value, int32_t* int_value,
                               const char* label, void (*callback)(), uint32_t panel_mask,
                               double x, double y, double thickness, double length, double min,
                               double max) {
    return new_slider_tab(flags, value, int_value, label, callback, panel_mask, 1, x, y,
                          thickness, length, min, max);
}

ControlPanelObject* new_radio_cb(int32_t style, uint32_t* value, const char* labels,
                                 void (*callback)(uint32_t, uint32_t*, uint32_t),
                                 uint32_t panel_mask, uint32_t page_mask, double x, double y,
                                 double width, double height) {
    ControlPanelObject* o = link_object(kPanelRadio, panel_mask, page_mask);
    panel_toolkit.radios.push_back(std::make_unique<PanelRadio>());
    PanelRadio* r = panel_toolkit.radios.back().get();
    o->radio = r;
    set_hit_box(o, x, y, width, height);
    r->x = x;
    r->y = y;
    r->width = width;
    r->height = height;
    // Every '|' starts another item; empty items count.
    std::string text = labels ? labels : "";
    // "a||b" gives three items, the middle one blank. A null or empty string still gives one blank
    // item, so count is at least 1 when the height is divided by it.
    size_t start = 0;
    for (;;) {
        size_t bar = text.find('|', start);
        r->labels.push_back(text.substr(start, bar == std::string::npos ? std::string::npos
                                                                         : bar - start));
        if (bar == std::string::npos) break;
        start = bar + 1;
    }
    r->count = static_cast<int32_t>(r->labels.size());
    // The items share the height equally: 3 items in a height of 30 have rows of 10, a fill half
    // size of 4 and a border half size of 4.5. One row height of the width is kept for the
    // indicator and the rest goes to the label.
    r->row_height = height / r->count;
    r->fill_half = 0.4 * r->row_height;
    r->border_half = 0.45 * r->row_height;
    r->label_width = width - r->row_height;
    r->row_step = r->row_height;
    r->text_height = r->row_height;
    // Without a caller's variable, the selection bits live in the radio itself.
    r->value = value ? value : &r->private_value;
    r->style = style;
    r->enabled = &o->enabled;
    r->callback = callback;
    return o;
}

ControlPanelObject* new_radio(int32_t style, uint32_t* value, const char* labels,
                              uint32_t panel_mask, double x, double y, double width,
                              double height) {
    return new_radio_cb(style, value, labels, nullptr, panel_mask, 1, x, y, width, height);
}

ControlPanelObject* new_button_ex(int32_t* state, void (*callback)(int32_t), int32_t id,
                                  const char* on_label, const char* off_label,
                                  PackedColour fill_on, PackedColour fill_off,
                                  uint32_t panel_mask, uint32_t page_mask, double x, double y,
                                  double width, double height) {
    ControlPanelObject* o = link_object(kPanelButton, panel_mask, page_mask);
    panel_toolkit.buttons.push_back(std::make_unique<PanelButton>());
    PanelButton* b = panel_toolkit.buttons.back().get();
    o->button = b;
    set_hit_box(o, x, y, width, height);
    // Label positions are not computed here; the flag asks for them before the first drawing.
    o->needs_layout = 1;
    b->x = x;
    b->y = y;
    b->width = width;
    b->height = height;
    // The inner box is centred, leaving a tenth of the width at each side and a fifth of the
    // height above and below.
    b->inner_x = x + 0.1 * width;
    b->inner_y = y + 0.2 * height;
    b->inner_height = 0.6 * height;
    b->inner_width = 0.8 * width;
    b->on_label = on_label ? on_label : "";
    b->off_label = off_label ? off_label : "";
    b->fill_on = fill_on;
    if (state) {
        b->state = state;
        b->fill_off = fill_off;
    } else {
        // One state word for every button without a variable of its own.
        b->state = &panel_toolkit.shared_button_state;
        // The shared word may change through any other such button, so both states get the same
        // label and fill and look alike whatever it holds. The off_label and fill_off arguments
        // are ignored in this case.
        b->off_label = b->on_label;
        b->fill_off = fill_on;
    }
    b->press_colour = panel_colours.press;
    b->text_on = b->text_off = panel_colours.lowlab;
    // Points at the object's word, so setting the flag through either the object or the button has
    // the same effect.
    b->needs_layout = &o->needs_layout;
    b->callback = callback;
    b->id = id;
    b->size = 228 + static_cast<int32_t>(b->on_label.size() + b->off_label.size());
    b->enabled = &o->enabled;
    return o;
}

ControlPanelObject* new_button(int32_t* state, void (*callback)(int32_t), int32_t id,
                               const char* on_label, const char* off_label, PackedColour fill_on,
                               PackedColour fill_off, uint32_t panel_mask, double x, double y,
                               double width, double height) {
    return new_button_ex(state, callback, id, on_label, off_label, fill_on, fill_off, panel_mask,
                         1, x, y, width, height);
}

ControlPanelObject* new_label_button_tab(const char* label, uint32_t panel_mask,
                                         uint32_t page_mask, double x, double y, double width,
                                         double height) {
    // Background colour for both fills and for the pressed fill makes the button appear as bare
    // text.
    const PackedColour bg = panel_colours.bgcolour;
    ControlPanelObject* o = new_button_ex(nullptr, nullptr, 0, label, label, bg, bg, panel_mask,
                                          page_mask, x, y, width, height);
    PanelButton* b = o->button;
    b->press_colour = bg;
    b->text_on = b->text_off = panel_colours.label;
    b->left_aligned = 1;
    // No press ever reaches a heading.
    o->x1 = o->x0 - 1;
    // With each upper edge below its lower edge, no point can satisfy the strict comparisons in
    // panel_object_at. x0 and y0 keep the real corner.
    o->y1 = o->y0 - 1;
    return o;
}

ControlPanelObject* new_label_button(const char* label, uint32_t panel_mask, double x, double y,
                                     double width, double height) {
    return new_label_button_tab(label, panel_mask, 1, x, y, width, height);
}

ControlPanelObject* new_panel_tab(int32_t* state, void (*callback)(int32_t), int32_t id,
                                  const char* on_label, const char* off_label,
                                  PackedColour text_colour, uint32_t panel_mask, double x,
                                  double y, double width, double height) {
    const PackedColour bg = panel_colours.bgcolour;
    // The all-ones page mask keeps a tab visible whichever page of its panel is selected.
    ControlPanelObject* o = new_button_ex(state, callback, id, on_label, off_label, bg, bg,
                                          panel_mask, 0xffffffffu, x, y, width, height);
    PanelButton* b = o->button;
    b->tab = 1;
    b->text_on = b->text_off = text_colour;
    return o;
}

// ---------------------------------------------------------------------------
// Selection

void select_subpanel(uint32_t panel, uint32_t page) {
    PanelToolkitState& t = panel_toolkit;
    // The hooks run on a real change only, in the order leave, enter, select. They run before the
    // chain is rebuilt, so widgets that a hook creates for the new page are included in it, and
    // current_panel and current_page still name the old selection while they run.
    if (panel != t.current_panel || page != t.current_page) {
        if (t.current_panel != 0 && t.hooks.leave) t.hooks.leave(t.current_panel, t.current_page);
        if (panel != 0 && t.hooks.enter) t.hooks.enter(panel, page);
        if (panel != 0 && t.hooks.select) t.hooks.select(panel, page);
    }
    // The panel must be a single-bit mask, because its base-2 logarithm is the array index: mask
    // 512 stores into entry 9.
    t.remembered_page[log2_exact(static_cast<int32_t>(panel))] = page;
    t.current_panel = panel;
    t.current_page = page;
    // Rebuilt even when nothing changed, so that objects made since show.
    t.first_visible = t.last_visible = nullptr;
    for (ControlPanelObject* o = t.first; o; o = o->next) {
        // Cleared on every object, including those now out of view, so that no link from the
        // previous selection survives.
        o->next_visible = nullptr;
        // One shared bit in each mask is enough, so an object can belong to several panels or
        // pages.
        if (!(o->panel_mask & panel) || !(o->page_mask & page)) continue;
        if (t.last_visible)
            t.last_visible->next_visible = o;
        else
            t.first_visible = o;
        t.last_visible = o;
    }
    post_window_redisplay(1);
}

void select_subpanel_mask(uint32_t panel) {
    select_subpanel(panel, panel_toolkit.remembered_page[log2_exact(static_cast<int32_t>(panel))]);
}

// Matches the button callback signature, so a tab built with its panel's mask as id can use it
// directly.
void select_subpanel_tab(int32_t panel) { select_subpanel_mask(static_cast<uint32_t>(panel)); }

uint32_t current_panel_mask() { return panel_toolkit.current_panel; }
uint32_t current_page_mask() { return panel_toolkit.current_page; }

ControlPanelObject* panel_object_at(double px, double py) {
    // Where boxes overlap, the object created first wins. The enabled and hidden words are not
    // consulted, so a caller that cares about them has to check the result.
    for (ControlPanelObject* o = panel_toolkit.first_visible; o; o = o->next_visible)
        if (o->x0 < px && px < o->x1 && o->y0 < py && py < o->y1) return o;
    return nullptr;
}

// ---------------------------------------------------------------------------
// Sliders and their variables

void slider_sync(PanelSlider* s) {
    // A bound integer is the master: its value replaces whatever the real variable held.
    if (s->int_value) *s->value = *s->int_value;
    const double v = *s->value;
    // Starting from the present position means that flags naming none of the three mappings leave
    // the knob where it is.
    double t = s->position;
    switch (s->flags & kSliderMapping) {
        case kSliderLogarithmic:
            // Needs min and max above zero and different from each other. Equal ratios take equal
            // travel: for 1 to 100, a value of 10 gives t = 0.5. The logarithms are stored for
            // slider_set_from_position.
            s->log_min = std::log(s->min);
            s->log_max = std::log(s->max);
            t = (std::log(v) - s->log_min) / (s->log_max - s->log_min);
            break;
        case kSliderLinear: t = (v - s->min) / (s->max - s->min); break;
        case kSliderPower: {
            // Interpolates between the roots of the range ends. With exponent 2 and a range of 0
            // to 100, the roots are 0 and 10, so a value of 25 gives t = 5 / 10 = 0.5. A negative
            // bound has no real square root and would make t not a number.
            const double p = 1 / s->exponent;
            s->root_min = std::pow(s->min, p);
            s->root_max = std::pow(s->max, p);
            t = (std::pow(v, p) - s->root_min) / (s->root_max - s->root_min);
            break;
        }
        default: break;
    }
    // Not clamped: a value out of range shows the knob off the track.
    s->position = t;
    s->knob_x = s->knob_x0 + t * (s->knob_x1 - s->knob_x0);
    s->knob_y = s->knob_y0 + t * (s->knob_y1 - s->knob_y0);
}

// The inverse of slider_sync, using the cached range ends. It does not clamp t, move the knob or
// run the callback, so those are up to the caller.
void slider_set_from_position(PanelSlider* s, double t) {
    double v;
    switch (s->flags & kSliderMapping) {
        case kSliderLogarithmic: v = std::exp(s->log_min + t * (s->log_max - s->log_min)); break;
        case kSliderPower:
            v = std::pow(s->root_min + t * (s->root_max - s->root_min), s->exponent);
            break;
        case kSliderLinear: v = s->min + t * (s->max - s->min); break;
        // No mapping is selected, so the variables stay untouched, just as slider_sync leaves the
        // position.
        default: return;
    }
    *s->value = v;
    // The real variable is read back from the integer, so both hold the same whole number. The
    // knob can then be slightly off the requested t until the next slider_sync.
    if (s->int_value) {
        *s->int_value = nint(v);
        *s->value = *s->int_value;
    }
}

void refresh_sliders() {
    if (!panel_toolkit.initialised) return;
    // Walks the creation list, not the visible chain, so sliders on other pages are already right
    // when their page is selected.
    for (ControlPanelObject* o = panel_toolkit.first; o; o = o->next)
        if (o->type == kPanelSlider) slider_sync(o->slider);
    post_window_redisplay(1);
}

void panel_relayout_buttons() {
    for (ControlPanelObject* o = panel_toolkit.first; o; o = o->next)
        if (o->type == kPanelButton) o->needs_layout = 1;
}

void panel_relayout_all() {
    for (ControlPanelObject* o = panel_toolkit.first; o; o = o->next) o->needs_layout = 1;
}

void panel_apply_scheme() {
    const PanelColourScheme& c = panel_colours;
    for (ControlPanelObject* o = panel_toolkit.first; o; o = o->next) {
        if (o->type == kPanelSlider) {
            o->slider->knob_colour = c.sbutton;
        } else if (o->type == kPanelButton) {
            PanelButton* b = o->button;
            // Replaces the fills each button was built with, those of headings and tabs included.
            // Radio groups carry no colours of their own and are passed over.
            b->fill_on = c.high;
            b->fill_off = c.low;
            b->press_colour = c.press;
            if (b->left_aligned || b->tab) {
                b->text_on = b->text_off = c.label;
            } else {
                b->text_on = c.highlab;
                b->text_off = c.lowlab;
            }
        }
    }
}

// The shift halves all channels at once, and the mask drops the bit that each channel spills into
// the one below. For example, 0xff0088ee becomes 0xff004477.
PackedColour panel_dimmed(PackedColour colour) { return ((colour >> 1) & 0x7f7f7f) | 0xff000000; }

std::string slider_value_fixed(double v) {
    // Four decimals near zero, fewer as the value grows: d = 4 - trunc(lg|v| + 2).
    double decimals = 4;
    // Examples: 0.05 gets 4 decimals, 0.5 gets 3, 5 gets 2, 50 gets 1 and 500 gets 0. Smaller and
    // larger magnitudes run past these ends and are limited below. Zero is skipped because its
    // logarithm is infinite.
    if (v != 0) decimals = 4 - std::trunc(std::log10(std::fabs(v)) + 2);
    // Written as a negated comparison because every comparison with a NaN is false; decimals < 0
    // would let it through to the integer cast.
    if (!(decimals >= 0)) decimals = 0;   // also a value that is not a number
    if (decimals > 4) decimals = 4;
    char format[16], text[64];
    // Builds the format first: 3.14159 gives "  %6.2f", while a negative value gets a field one
    // wider for its sign.
    snprintf(format, sizeof format, "  %%%1d.%1df", v < 0 ? 7 : 6, static_cast<int>(decimals));
    snprintf(text, sizeof text, format, v);
    return text;
}

std::string slider_value_text(double v) {
    // 999999 still prints in full, while 1500000 becomes "1.5e+06", which keeps large values
    // short.
    if (v >= 1000000 || std::isnan(v)) {
        char text[32];
        snprintf(text, sizeof text, "%.3g", v);
        return text;
    }
    return slider_value_fixed(v);
}
