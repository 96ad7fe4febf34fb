/*
 * Turns button presses and two sliders into a braid word and rebuilds the knot from it. The button
 * wrappers see that the shared braid_panel state is initialised, then hand over to the braid_panel
 * functions. Edits to the word or its limits end in braid_panel_update, which pads the word,
 * raises the string count if a letter needs it, builds the knot and colours it. Closing works on
 * what has been built and leaves the word alone.
 */
#include "ui/braid_panel.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <string>

#include "core/interpreter.h"
#include "core/messages.h"
#include "core/parameters.h"
#include "core/view_hooks.h"
#include "model/load.h"
#include "model/transform.h"
#include "render/colours.h"
#include "render/draw.h"
#include "tangles/braid_parser.h"
#include "construct/braid.h"
#include "ui/panel_page_widgets.h"
#include "ui/panel_toolkit.h"

BraidPanelState braid_panel;

namespace {

using namespace page_widgets;

constexpr int kSlots = 22;

// Strings a generator letter needs: a or A (the first generator) two.
int strings_needed(char c) {
    if (c >= 'a' && c <= 'z') return c - 'a' + 2;
    if (c >= 'A' && c <= 'Z') return c - 'A' + 2;
    return 0;
}

// The earlier value is put back rather than 0, so a caller that was already silent stays silent.
void run_silently(const char* line) {
    const int32_t silent = params.silent;
    params.silent = 1;
    execute_line(std::string(line));
    params.silent = silent;
}

void ensure_initialised() {
    if (!braid_panel.initialised) braid_panel_init();
}

// Initialising clears the word, so it must come before the key is stored.
void generator_button(int32_t c) {
    ensure_initialised();
    braid_panel_key(c);
}
void delete_button(int32_t) {
    ensure_initialised();
    braid_panel_key(-1);
}
void reset_button(int32_t) {
    braid_reset_defaults();
    braid_panel_init();
    braid_panel_update();
}
void style_button(int32_t luxo) {
    ensure_initialised();
    braid_panel_style(luxo);
}
void close_button(int32_t id) {
    ensure_initialised();
    braid_panel_close(id);
}
void limits_changed() {
    ensure_initialised();
    braid_panel_limits_changed();
}

// Buttons of the section's own green.
ControlPanelObject* braid_button(void (*callback)(int32_t), int32_t id, const char* text, uint32_t panel,
                                 double x, double y, double w, double h) {
    const PackedColour green = 0xff33ff44u;   // red 0x44, green 0xff, blue 0x33, alpha 0xff
    return new_button_ex(nullptr, callback, id, text, text, green, green, panel, 1, x, y, w, h);
}

}  // namespace

// Empties the word but keeps ngens and nstrings.
void braid_panel_init() {
    BraidPanelState& b = braid_panel;
    run_silently("braid a");
    std::fill(b.word, b.word + sizeof b.word, '\0');
    b.length = 0;
    b.initialised = true;
    message_out("\nBraiding initialized.\n\n");
}

void braid_panel_update() {
    BraidPanelState& b = braid_panel;
    const int32_t old_ngens = b.ngens;
    // The word can outgrow the slider but not the 22 slots: with ngens 10, an eleventh letter
    // makes it 11. The terminator below lands on word[22] at the latest, the last byte of the
    // array.
    b.ngens = std::min<int32_t>(std::max<int32_t>(b.ngens, b.length), kSlots);
    for (int k = b.length; k < b.ngens; k++) b.word[k] = '0';
    b.word[b.ngens] = '\0';
    int needed = 0;
    for (int k = 0; k < b.ngens; k++) needed = std::max(needed, strings_needed(b.word[k]));
    // The string count only grows here: a d needs 5 strings, so nstrings 3 becomes 5, and deleting
    // the d leaves it at 5. The second test catches a press that pushed ngens up.
    if (needed > b.nstrings || b.length > old_ngens) {
        if (needed > b.nstrings) b.nstrings = needed;
        refresh_sliders();
        post_window_redisplay(1);
    }
    braid_to_knot(b.nstrings, b.ngens, std::string(b.word));
    if (params.auto_colour)
        spread_hues_into_components();
    else
        auto_colour_components(false);
    params.dirty = 1;
    centre_knot_default();
    post_view_redisplay();
}

void braid_panel_key(int c) {
    BraidPanelState& b = braid_panel;
    if (c == -1) {
        if (b.length > 0) b.word[--b.length] = '0';
    } else if (b.length <= kSlots - 1) {
        b.word[b.length++] = static_cast<char>(c);
    } else {
        return;   // the 23rd and later presses
    }
    braid_panel_update();
}

void braid_panel_limits_changed() {
    BraidPanelState& b = braid_panel;
    b.length = std::min<int>(b.length, b.ngens);
    // Letters that no longer fit are blanked in place; otherwise braid_panel_update would raise
    // nstrings straight back. Lowering it to 3 keeps a and b but blanks c, which needs 4.
    for (int k = 0; k < kSlots && b.word[k]; k++)
        if (strings_needed(b.word[k]) > b.nstrings) b.word[k] = '0';
    braid_panel_update();
}

void braid_panel_style(int luxo) {
    // The command names only the braid a, so the update must follow to bring back the panel's
    // word.
    run_silently(luxo ? "braid -luxo a" : "braid -cheapo a");
    braid_panel_update();
    // Presses count even while the flag is off, so the hint is limited to the first four.
    if (braid_panel.style_presses++ < 4 && (draw_state.show_flags & 1))
        message_out("\n\n\n **** Difference between `cheapo' and `luxo' easier to see in `Beads & Sticks' mode.\n\n");
}

// The strings the panel built are joined where each one goes on; whatever
// else the arena holds by then is joined end to nearest end.
void braid_panel_close(int32_t) {
    execute_line(std::string("warp rec 1"));
    if (!join_braid_strings()) {
        execute_line(std::string("join all"));
        return;
    }
    if (params.auto_colour)
        spread_component_hues();
    else
        auto_colour_components(false);
}

void braid_panel_callback(uint32_t panel, double y) {
    BraidPanelState& b = braid_panel;
    const double bw = 23.56, bh = 6.494975372680712;
    label("Braids", panel, 4, y, 18, bh);
    braid_button(reset_button, 0, "reset", panel, 23.7, y, bw, bh);
    braid_button(style_button, 0, "cheapo", panel, 50.96, y, bw, bh);
    braid_button(style_button, 1, "luxo", panel, 78.22, y, bw, bh);
    braid_button(close_button, 0, "close", panel, 105.48, y, bw, bh);
    braid_button(delete_button, 0, "delete", panel, 132.74, y, bw, bh);
    const double gw = 10.509090909090908, step = 14.209090909090907;
    static const char kLower[] = "abcdefghijk", kUpper[] = "ABCDEFGHIJK";
    // Static storage starts zeroed, so the second byte of each name already ends the string.
    static char names[2][11][2];
    // Eleven letters match the nstrings slider's limit: k needs 10 + 2 = 12 strings.
    for (int k = 0; k < 11; k++) {
        names[0][k][0] = kLower[k];
        names[1][k][0] = kUpper[k];
        braid_button(generator_button, kLower[k], names[0][k], panel, 3.7 + step * k, y - 9, gw, bh);
        braid_button(generator_button, kUpper[k], names[1][k], panel, 3.7 + step * k, y - 18, gw, bh);
    }
    int_slider(N, &b.ngens, " ngens", limits_changed, panel, 4, y - 30, 152, 1, 22);
    int_slider(N, &b.nstrings, " nstrings", limits_changed, panel, 4, y - 42, 152, 2, 12);
}
