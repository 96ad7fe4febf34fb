/*
 * Keeps a fixed table of texts shown in the view and finds the button under a mouse position.
 * `string` and `nstring` check their words first and then fill a slot of `text_slots`;
 * draw_text_strings later draws the visible slots of one kind. For a button, `nstring` stores the
 * same box twice, in camera space for drawing and in window pixels for text_slot_at. `any_button`
 * lets that search end early; it is set with the first button and reset by clear_text_strings.
 */
#include "scene/text_slots.h"

#include <GL/gl.h>

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <string>

#include "core/messages.h"
#include "core/parameters.h"
#include "core/registry.h"
#include "core/startup.h"
#include "core/values.h"
#include "core/view_hooks.h"
#include "model/display_link.h"
#include "render/scene.h"
#include "scene/bitmap_text.h"
#include "scene/specials.h"

TextSlotState text_slots;

namespace {

void unproject(double x, double y, double depth, double* out) {
    const double window[3] = {x, y, depth};
    window_to_camera(window, out);
}

// Texts and actions are refused whole when they do not fit their fields.
bool text_fits(const char* text) {
    if (std::strlen(text) < kTextSlotTextSize - 1) return true;
    complain("!text is too long");
    return false;
}

bool action_fits(const char* action) {
    if (std::strlen(action) < kTextSlotActionSize) return true;
    complain("!action is too long");
    return false;
}

bool slot_number_valid(int n) {
    if (n >= 0 && n < kTextSlotCount) return true;
    complain("!Parameter out of bounds.");
    return false;
}

void set_text(TextSlot& slot, const char* text) {
    std::snprintf(slot.text, sizeof slot.text, "%s", text);
}

}  // namespace

// Reads letters and signs one at a time until another character comes, then the number. Over 600
// pixels "40" gives 40, "-40" gives 600 - 40 = 560, "m" gives 300 and "m-40" gives 260.
int parse_text_position(const char* word, int size, int* alignment) {
    *alignment = kAlignLeft;
    int base = 0, sign = 1;
    const char* p = word;
    for (;; p++) {
        const char c = *p;
        if (c == 'l') {
            *alignment = kAlignLeft;
        } else if (c == 'c') {
            *alignment = kAlignCentre;
        } else if (c == 'r') {
            *alignment = kAlignRight;
        } else if (c == 'f') {
        } else if (c == 'm') {
            base = size / 2;
            sign = 1;
        } else if (c == '+') {
            // After `m` the base is already the middle and a sign must not move it to an edge.
            if (base != size / 2) base = 0;
            sign = 1;
        } else if (c == '-') {
            if (base != size / 2) base = size;
            sign = -1;
        } else {
            break;
        }
    }
    // A word without digits stands for distance 0, so "-" alone is the high edge itself.
    int n = 0;
    if (std::isdigit(static_cast<unsigned char>(*p))) n = static_cast<int>(std::strtol(p, nullptr, 10));
    return sign * n + base;
}

void clear_text_strings() {
    // Position, font, kind and highlight keep their values; an emptied slot is simply invisible
    // and no button.
    for (TextSlot& s : text_slots.slots) {
        s.text[0] = '\0';
        s.action[0] = '\0';
        s.visible = 0;
        s.button = 0;
    }
    text_slots.any_button = false;
}

void draw_text_strings(uint32_t kind) {
    const bool gl = scene_gl_ready();
    gl_colour_packed(specials.colt);
    for (const TextSlot& s : text_slots.slots) {
        if (!s.visible || s.kind != kind) continue;
        draw_scene_text(1, static_cast<int>(s.font), s.text, s.position[0], s.position[1],
                        s.position[2]);
        // The text goes through draw_scene_text in either case, but the box is direct GL and needs
        // a ready context.
        if (!s.button || !gl) continue;
        switch (s.highlight) {
            case 0:
            case 3: glColor3d(0.1, 0.7, 0.3); break;
            case 1: glColor3d(0.7, 0.1, 0.3); break;
            case 2: glColor3d(0.1, 0.3, 0.7); break;
            default: break;
        }
        glBegin(GL_POLYGON);
        for (const auto& corner : s.box) glVertex3dv(corner);
        glEnd();
        // The box changed the current colour, which the next slot's text would otherwise take.
        gl_colour_packed(specials.colt);
    }
}

TextSlot* text_slot_at(int x, int y) {
    if (!text_slots.any_button) return nullptr;
    int width = 0, height = 0;
    view_window_size(&width, &height);
    // Mouse y counts from the top and the boxes from the bottom: in a window 600 high, y = 580 is
    // 20 up.
    const int up = height - y;
    TextSlot* found = nullptr;
    for (TextSlot& s : text_slots.slots) {
        if (!s.button) continue;
        const int32_t(*b)[2] = s.window_box;
        // Corners 0 and 1 bound x, corners 0 and 2 bound y. The loop runs on after a hit so that a
        // later slot wins.
        if (b[0][0] < x && x < b[1][0] && b[0][1] < up && up < b[2][1]) found = &s;
    }
    return found;
}

// ---------------------------------------------------------------------------

static void string_command(COMMAND_ARGS) {
    params.dirty = 1;
    if (startup.side_by_side_stereo) return;
    if (nargs == 0) {
        clear_text_strings();
        return;
    }
    if (!slot_number_valid(ivals[0])) return;
    TextSlot& slot = text_slots.slots[ivals[0]];
    // A slot number alone toggles the slot and keeps its text.
    if (nargs == 1) {
        slot.visible = !slot.visible;
        return;
    }
    // With three to five words there is no text word, and the slot's text becomes empty.
    const char* text = nargs == 2 ? words[2] : nargs >= 6 ? words[6] : "";
    if (!text_fits(text)) return;
    if (nargs >= 4) {
        // `rvals` starts at the first word after the command, so 1 to 3 are the coordinates after
        // the slot number.
        for (int k = 0; k < 3; k++) slot.position[k] = rvals[k + 1];
        slot.visible = 1;
        slot.kind = kSlotString;
        if (nargs >= 5) slot.font = static_cast<uint32_t>(ivals[4]);
    }
    set_text(slot, text);
}

static void nstring_command(COMMAND_ARGS) {
    if (startup.side_by_side_stereo) return;
    if (nargs == 0) {
        clear_text_strings();
        params.dirty = 1;
        return;
    }
    if (nargs == 1 && abbrev_match(words[1], "repos")) return;
    if (nargs == 2 && std::strcmp(words[1], "blank") == 0) {
        // After `nstring blank _` the word "a_b" shows as "a b". An empty word stores 0 and turns
        // the replacement off.
        text_slots.blank = words[2][0];
        return;
    }
    if (nargs < 3) {
        complain("!nstring needs X Y TEXT [N [ACTION]]");
        return;
    }
    const int n = nargs >= 4 ? ivals[3] : 0;
    // Slot number, text and action are all checked before the slot is touched, so a refused
    // command leaves it as it was.
    if (!slot_number_valid(n)) return;
    std::string text = words[3];
    if (!text_fits(text.c_str())) return;
    if (nargs >= 5 && !action_fits(words[5])) return;
    if (text_slots.blank)
        for (char& c : text)
            if (c == text_slots.blank) c = ' ';

    TextSlot& slot = text_slots.slots[n];
    int width = 0, height = 0;
    view_window_size(&width, &height);
    const int tw = scene_text_width(text.c_str());
    make_view_current();
    int alignment = kAlignLeft, ignored = kAlignLeft;
    int x = parse_text_position(words[1], width, &alignment);
    // The position names the text's middle or right end, while drawing starts at its left: "cm"
    // over 800 pixels with a text 60 wide gives 400 - 30 = 370.
    if (alignment == kAlignCentre)
        x -= tw / 2;
    else if (alignment == kAlignRight)
        x -= tw;
    const int y = parse_text_position(words[2], height, &ignored);
    unproject(x, y, 0.5, slot.position);
    // Without an action word a former button turns back into plain text. `any_button` may stay
    // true, which merely costs text_slot_at a search.
    if (nargs < 5) {
        slot.button = 0;
        slot.action[0] = '\0';
    } else {
        slot.button = 1;
        text_slots.any_button = true;
        std::snprintf(slot.action, sizeof slot.action, "%s", words[5]);
        const int32_t corners[4][2] = {
            {x - 10, y - 10}, {x + tw + 10, y - 10}, {x + tw + 10, y + 20}, {x - 10, y + 20}};
        for (int k = 0; k < 4; k++) {
            slot.window_box[k][0] = corners[k][0];
            slot.window_box[k][1] = corners[k][1];
            // Depth 0.6 puts the box behind its text, which lies at 0.5.
            unproject(corners[k][0], corners[k][1], 0.6, slot.box[k]);
        }
    }
    slot.visible = 1;
    slot.kind = kSlotNstring;
    slot.font = 0;
    set_text(slot, text.c_str());
    params.dirty = 1;
}

void register_string_command() { register_command("string", string_command); }
void register_nstring_command() { register_command("nstring", nstring_command); }
