// Twenty numbered texts placed in the view by `string` (at a point of the
// camera's space) or `nstring` (at window pixels, by edge or centre), and
// `nstring` buttons: a slot with a command line and a box around its text
// that a click can hit.
#pragma once

#include <cstdint>

constexpr int kTextSlotCount = 20;
constexpr int kTextSlotTextSize = 200;    // at most 198 characters and the terminator
constexpr int kTextSlotActionSize = 40;   // at most 39 characters and the terminator

enum : uint32_t { kSlotString = 0, kSlotNstring = 1 };

struct TextSlot {
    char text[kTextSlotTextSize] = {};
    char action[kTextSlotActionSize] = {};
    double position[3] = {0, 0, 0};   // raster position in the camera's space
    uint32_t kind = kSlotString;
    uint32_t font = 0;                // bitmap font index
    uint32_t visible = 0;
    uint32_t button = 0;
    // 0 normal, 1 hovered, 2 pressed on this button, 3 pressed and moved off.
    uint32_t highlight = 0;
    double box[4][3] = {};            // the button box in the camera's space
    // The button box in window pixels (y up), in the order (x - 10, y - 10),
    // (x + w + 10, y - 10), (x + w + 10, y + 20), (x - 10, y + 20).
    int32_t window_box[4][2] = {};
};

struct TextSlotState {
    TextSlot slots[kTextSlotCount];
    bool any_button = false;
    char blank = 0;   // this character becomes a blank in `nstring` texts; 0 none
};
extern TextSlotState text_slots;

// Alignments of parse_text_position.
enum : int { kAlignLeft = 1, kAlignCentre = 2, kAlignRight = 3 };

// A window coordinate from a placement word over a window side of SIZE
// pixels: leading l, c, r choose the alignment (left at the start), f is
// skipped, m measures from the middle, + from the low edge (or the middle),
// - back from the high edge (or the middle); then a whole number of pixels.
int parse_text_position(const char* word, int size, int* alignment);

void clear_text_strings();
// The visible slots of KIND, buttons with their boxes, in `colt`.
void draw_text_strings(uint32_t kind);
// The button slot whose box holds the window point (x, y from the top)
// strictly; the last in slot order when boxes overlap; null for none.
TextSlot* text_slot_at(int x, int y);

void register_string_command();    // string
void register_nstring_command();   // nstring
