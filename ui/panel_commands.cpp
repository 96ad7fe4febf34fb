/*
 * Carries out the `panel`, `alert` and `ppp` commands and saves the panel's state for the next
 * start. register_panel_commands installs the handlers; panel_command reads the option word and
 * passes the remaining words to a helper, which changes the shared panel_toolkit or panel_colours.
 * Panels and pages are typed and written as indices but held as one-bit masks, so commands shift
 * on the way in and the memo uses log2_exact on the way out. Both file writers go through SafeFile
 * and write lines that are themselves commands.
 */
#include "ui/panel_commands.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "core/executor.h"
#include "core/files.h"
#include "core/safe_file.h"
#include "core/messages.h"
#include "core/parameters.h"
#include "core/preferences.h"
#include "core/registry.h"
#include "core/startup.h"
#include "core/util/numeric.h"
#include "core/values.h"
#include "core/view_hooks.h"
#include "dynamics/relax.h"
#include "render/colours.h"
#include "ui/panel_eps.h"
#include "ui/panel_names.h"
#include "ui/panel_pages.h"
#include "ui/panel_toolkit.h"
#include "ui/panel_window.h"
#include "ui/menus.h"
#include "ui/text.h"

constexpr double kDegreesPerRadian = 57.29577951308232;

int panel_alert(const char* text, const char* first_button, const char* second_button) {
    // The match is exact: ("OK", "Cancel") answers 1, while ("OK", "OK") and ("ok", "Cancel") both
    // answer 0.
    if (strcmp(first_button, "OK") == 0 && strcmp(second_button, "OK") != 0) {
        complain(text);
        return 1;
    }
    complainf("!ALERT: %s", text);
    return 0;
}

void panel_on() {
    if (panel_toolkit.initialised && startup.main_loop_entered) panel_window_input(true);
}

namespace {

bool same(const char* a, const char* b) { return strcmp(a, b) == 0; }

// ---------------------------------------------------------------------------
// The colour scheme

struct SchemeEntry {
    const char* keyword;
    PackedColour PanelColourScheme::*colour;
};

// The order of a scheme file's lines.
const SchemeEntry kSchemeFileOrder[] = {
    {"svalue", &PanelColourScheme::svalue},     {"sbox", &PanelColourScheme::sbox},
    {"sbutton", &PanelColourScheme::sbutton},   {"label", &PanelColourScheme::label},
    {"rbfill", &PanelColourScheme::rbfill},     {"rbborder", &PanelColourScheme::rbborder},
    {"press", &PanelColourScheme::press},       {"high", &PanelColourScheme::high},
    {"low", &PanelColourScheme::low},           {"highlab", &PanelColourScheme::highlab},
    {"lowlab", &PanelColourScheme::lowlab},     {"ghost", &PanelColourScheme::ghost},
    {"bgcolour", &PanelColourScheme::bgcolour},
};

// The XOR flips the three colour bytes and leaves the top byte alone: 0xff102030 becomes
// 0xffefdfcf, and a second call brings the first colours back. The scheme is applied once, after
// the whole table is done.
void invert_scheme() {
    for (const SchemeEntry& e : kSchemeFileOrder) panel_colours.*e.colour ^= 0xffffff;
    panel_apply_scheme();
}

void write_scheme_file(const char* word) {
    if (form_refused("panel colour FILE", kEffectWritesFiles)) return;
    std::string name = word;
    if (!has_suffix_nocase(".yws", name.c_str())) name += ".yws";
    SafeFile out;
    if (!out.open(name)) return;
    for (const SchemeEntry& e : kSchemeFileOrder) {
        // Red is the lowest byte, so the bytes are printed from the bottom up: 0xff0080ff is
        // written as #ff8000. The top byte is not written.
        const PackedColour c = panel_colours.*e.colour;
        fprintf(out.stream(), "panel colour %s #%02x%02x%02x\n", e.keyword, c & 0xff,
                (c >> 8) & 0xff, (c >> 16) & 0xff);
    }
    if (!out.finish(true)) return;
    message_printf("Panel colour commands written to file `%s'.\n", name.c_str());
}

// The names `panel colour NAME COLOUR` knows, matched as prefixes in this
// order: "h" is high, "highl" highlab, "l" label, "lo" low, "b" background
// and "bl" blab.
const char* const kSchemeNames[] = {"svalue", "background", "bgcolor", "bgcolour", "sbox",
                                    "sbutton", "label", "rbfill", "rbborder", "ghost",
                                    "press",  "high",       "low",     "highlab",  "lowlab",
                                    "blab",   "button"};

void set_scheme_colour(const char* name, const char* colour_word) {
    // Quiet while the colour is read; every way out restores `silent`.
    const int32_t silent = params.silent;
    params.silent = 1;
    if (same(name, "set")) {
        params.silent = silent;
        return;
    }
    int red, green, blue;
    if (!parse_colour_ints(colour_word, &red, &green, &blue)) {
        params.silent = silent;
        return;
    }
    // Packs red lowest and fills the top byte: 255, 128, 0 gives 0xff0080ff, the layout
    // write_scheme_file takes apart.
    const PackedColour c = static_cast<PackedColour>(red) | static_cast<PackedColour>(green) << 8 |
                           static_cast<PackedColour>(blue) << 16 | 0xff000000u;
    const char* matched = nullptr;
    for (const char* keyword : kSchemeNames) {
        if (abbrev_match_nocase(name, keyword)) {
            matched = keyword;
            break;
        }
    }
    PanelColourScheme& s = panel_colours;
    if (!matched) {
        // reported below, once `silent` is back
    } else if (same(matched, "background") || same(matched, "bgcolor") ||
               same(matched, "bgcolour")) {
        s.bgcolour = c;
    } else if (same(matched, "low")) {
        // button_colour has no line in kSchemeFileOrder, so the table loop below could not reach
        // it; `low` and `button` set it by hand.
        s.low = s.button_colour = c;
    } else if (same(matched, "blab")) {
        s.lowlab = s.highlab = c;
    } else if (same(matched, "button")) {
        s.button_colour = s.low = s.high = c;
    } else {
        for (const SchemeEntry& e : kSchemeFileOrder)
            if (same(matched, e.keyword)) s.*e.colour = c;
    }
    panel_apply_scheme();
    post_window_redisplay(1);
    params.silent = silent;
    if (!matched) complainf("!Unrecognized option `%s'.", name);
}

void panel_colour_command(char (*words)[kWordSize], int nargs) {
    // nargs counts the words after `panel`. With one word after `colour`, that word is `-` or a
    // file name, not a colour name: `panel colour label` writes label.yws.
    if (nargs == 2) {
        if (same(words[2], "-"))
            invert_scheme();
        else
            write_scheme_file(words[2]);
    } else if (nargs == 3) {
        set_scheme_colour(words[2], words[3]);
    }
}

// ---------------------------------------------------------------------------
// Listing and clicking

int rounded_bytes(int b) { return b - b % 16 + 16; }

void panel_info() {
    message_out("List of visible panel objects:\n");
    int total = 0, total_rounded = 0;
    for (ControlPanelObject* o = panel_toolkit.first_visible; o; o = o->next_visible) {
        std::string prefix;
        int size = 0;
        if (o->type == kPanelSlider) {
            prefix = std::string("SLIDER ") + o->slider->label + " at ";
            size = o->slider->size;
        } else if (o->type == kPanelButton) {
            prefix = "BUTTON " + o->button->on_label + "/" + o->button->off_label + " at ";
            size = o->button->size;
        } else {
            prefix = "RADIO BUTTON " + o->radio->labels[0] + " at ";
            size = o->radio->size;
        }
        const int bytes = 88 + size;
        total += bytes;
        // Rounds up to a multiple of 16 and adds a full 16 when already on one: 100 gives 112, and
        // 96 gives 112 too.
        total_rounded += rounded_bytes(bytes);
        message_printf("%s (%.1f, %.1f), size (%.1f, %.1f), panel %d, %d (%d) bytes.\n",
                       prefix.c_str(), o->x0, o->y0, o->x1 - o->x0, o->y1 - o->y0,
                       static_cast<int>(o->panel_mask), bytes, rounded_bytes(bytes));
    }
    message_printf("Total memory used is %d (%d) bytes.\n", total, total_rounded);
    message_printf("Current control panel is %d, subpanel %d\n",
                   static_cast<int>(panel_toolkit.current_panel),
                   static_cast<int>(panel_toolkit.current_page));
}

// Lists and runs buttons by their on-label, compared exactly. An empty label lists every visible
// button and clicks none. Otherwise n is the number of matches to pass over: with 0 the first is
// clicked, with 1 the second.
void panel_click(const char* label_word, int n) {
    if (!panel_toolkit.active || !panel_toolkit.first_visible) return;
    // A copy: the command a button runs reuses the word slots the label came in.
    const std::string label = label_word;
    // The buttons as they are now: a click may rebuild the visible chain.
    std::vector<PanelButton*> buttons;
    for (ControlPanelObject* o = panel_toolkit.first_visible; o; o = o->next_visible)
        if (o->type == kPanelButton) buttons.push_back(o->button);
    int counter = n;
    for (PanelButton* b : buttons) {
        if (!label.empty() && b->on_label != label) continue;
        message_printf("%s at %.0f,%.0f\n", b->on_label.c_str(), b->x, b->y);
        if (label.empty()) continue;
        if (counter == 0) {
            message_printf("clicking on %s at %.0f,%.0f\n", b->on_label.c_str(), b->x, b->y);
            // Only the callback runs; the button's state is not toggled as button_release does.
            // The loop then goes on through the copied pointers, so a callback must not free a
            // button.
            if (b->callback) b->callback(b->id);
        }
        counter--;
    }
}

// Puts every button whose on-label starts with the given text on one panel. It walks the full
// chain, not the visible one, so buttons not on show are moved as well, and the mask is replaced:
// a button shared by several panels ends up on the named one alone.
void panel_move(const char* label, const char* panel_word) {
    int index = 0;
    if (!panel_index_of_word(panel_word, &index)) return;
    // An empty text is a prefix of every label and would move all buttons.
    if (!label[0]) return;
    const size_t length = strlen(label);
    for (ControlPanelObject* o = panel_toolkit.first; o; o = o->next)
        if (o->type == kPanelButton && o->button->on_label.compare(0, length, label) == 0)
            o->panel_mask = 1u << index;
}

// ---------------------------------------------------------------------------
// Panels and pages

void panel_set(char (*words)[kWordSize], int* ivals, int nargs) {
    const int page = nargs >= 3 ? ivals[2] : 0;
    if (page == 31) {
        complain("Ignoring subpanel of 31.");
        return;
    }
    // page becomes a shift count below, so it has to pass this check first.
    if (!page_number_in_range(page)) return;
    // Panel 31 needs developer mode. Two "OK"s make panel_alert report the text with its prefix;
    // its answer is not used.
    if (same(words[2], "31") && !executor.developer) {
        panel_alert("I'm afraid you can't do that.", "OK", "OK");
        return;
    }
    int index = 0;
    if (!panel_index_of_word(words[2], &index)) return;
    // Panel 3, page 2 goes on as the masks 8 and 4.
    select_subpanel(1u << index, 1u << page);
}

void panel_lastsubpanel(char (*words)[kWordSize], int* ivals) {
    const int page = ivals[2];
    if (page == 31) {
        complain("Ignoring lastsubpanel of 31.");
        return;
    }
    if (!page_number_in_range(page)) return;
    int index = 0;
    if (!panel_index_of_word(words[2], &index)) return;
    // Each entry holds one bit, since the memo turns it back with log2_exact: `panel lastsubpanel
    // 5 2` stores 4 in entry 5. Unlike panel_set, this does not go through select_subpanel; the
    // hook, if there is one, gets both masks.
    panel_toolkit.remembered_page[index] = 1u << page;
    if (panel_toolkit.hooks.select) panel_toolkit.hooks.select(1u << index, 1u << page);
}

void panel_update(const char* panel_word) {
    int index = 0;
    // The name is only checked, with an empty one read as `main`; the refresh takes no panel, and
    // index goes unused.
    if (!control_panel_by_name(panel_word[0] ? panel_word : "main", &index)) return;
    refresh_sliders();
}

// `invert` swaps between 0 and half a turn, and brings any other angle back to 0. Otherwise the
// angle is stored in radians: 90 becomes about 1.5708.
void set_panel_angle(const char* word, double degrees) {
    if (abbrev_match(word, "invert"))
        panel_toolkit.angle = panel_toolkit.angle == 0 ? M_PI : 0;
    else
        panel_toolkit.angle = degrees / kDegreesPerRadian;
    post_window_redisplay(1);
}

// Silent until the panel window exists and the main loop runs: the rc files
// run before both, so the panel's own scripts run as timed commands.
void panel_command(COMMAND_ARGS) {
    if (!panel_toolkit.initialised || !startup.main_loop_entered) return;
    // A word's number sits one index below the word: words[3] goes with ivals[2], words[2] with
    // rvals[1].
    const char* option = words[1];
    if (same(option, "psout")) {
        if (!form_refused("panel psout", kEffectWritesFiles)) panel_eps(words[2], ivals[2], ivals[3], nargs - 1);
    } else if (same(option, "off")) {
        panel_window_input(false);
    } else if (same(option, "on")) {
        panel_window_input(true);
    } else if (same(option, "set") && (nargs == 2 || nargs == 3)) {
        // With any other count `set` matches no branch and ends in the unknown-option message.
        panel_set(words, ivals, nargs);
    } else if (same(option, "draw")) {
        draw_control_panel();
    } else if (same(option, "angle")) {
        set_panel_angle(words[2], rvals[1]);
    } else if (same(option, "reset")) {
        panel_toolkit.angle = 0;
        text_fonts.stroke_mode = false;
        choose_panel_font();
        post_window_redisplay(1);
    } else if (same(option, "info")) {
        panel_info();
    } else if (same(option, "lastsubpanel")) {
        panel_lastsubpanel(words, ivals);
    } else if (same(option, "memo")) {
        // Complains only about a bare `panel memo`. The memo file's own `panel memo 1` has two
        // words and passes quietly when the memo is already on.
        if (nargs < 2 && panel_toolkit.memo)
            complain("!Already enabled, no need to enable again.");
        else
            panel_toolkit.memo = true;
    } else if (same(option, "colmenu")) {
        if (nargs != 3)
            complain("!Wrong number of parameters.");
        else if (!form_refused("panel colmenu", kEffectDefinesBindings))
            menu_add_entry(words[2], words[3]);
    } else if (same(option, "colour") || same(option, "color")) {
        panel_colour_command(words, nargs);
    } else if (same(option, "move")) {
        panel_move(words[2], words[3]);
    } else if (same(option, "click")) {
        panel_click(words[2], ivals[2]);
    } else if (same(option, "update")) {
        panel_update(words[2]);
    } else {
        complainf("!unknown option `%s'", option);
    }
}

void alert_command(COMMAND_ARGS) {
    if (nargs < 3)
        complainf("!ALERT: %s", words[1]);
    else
        panel_alert(words[1], words[2], words[3]);
}

void ppp_command(COMMAND_ARGS) {
    if (channels.graphics) complain("!Not implemented yet.");
}

}  // namespace

// ---------------------------------------------------------------------------
// The memo

void save_panel_memo_in(const char* folder) {
    const PanelToolkitState& t = panel_toolkit;
    // If one of these conditions fails, nothing is opened and a memo file from an earlier run
    // stays as it was.
    if (!channels.graphics || !t.initialised || !folder || !folder[0] || !t.memo) return;
    SafeFile file;
    if (!file.open_path(std::string(folder) + "/cpanelMemo.yws")) return;
    FILE* out = file.stream();
    // The memo runs only where the panel tabs are laid out as they are now.
    fprintf(out, "require cPanelTabLayout %d\n\n", 7);
    // Mask 1 is page 0, taken as the default and left out, except for panel 9, which is written
    // whatever its page. A mask of 4 at k = 5 gives `panel lastsubpanel 5 2`.
    for (int k = 0; k < 32; k++)
        if (t.remembered_page[k] != 1 || k == 9)
            fprintf(out, "panel lastsubpanel %d %d\n", k,
                    log2_exact(static_cast<int32_t>(t.remembered_page[k])));
    // Panels that start a mode of their own (sketching, editing, the
    // benchmarks, the tangle calculator, the map, the Celtic designer) are
    // not shown again at the next start.
    static const uint32_t kNotReshown[] = {4, 128, 8192, 16384, 0x100000, 0x800000};
    // Whole masks are compared, which works as long as current_panel holds a single bit: 4 is
    // panel 2, 128 is panel 7.
    bool reshown = true;
    for (uint32_t mask : kNotReshown)
        if (t.current_panel == mask) reshown = false;
    if (reshown)
        fprintf(out, "panel set %d %d\n", log2_exact(static_cast<int32_t>(t.current_panel)),
                log2_exact(static_cast<int32_t>(t.current_page)));
    // Switches the memo on again when the file is run, so the next exit saves one too.
    fprintf(out, "panel memo 1\n");
    file.finish(true);
}

void save_panel_memo() { save_panel_memo_in(prefs.folder.c_str()); }

void register_panel_commands() {
    register_command("alert", alert_command);
    register_command("panel", panel_command);
    register_command("ppp", ppp_command);
    // Each hook is a single slot: assigning replaces what it held.
    relax_hooks.panel_before_run = draw_control_panel_if_idle_drawing;
    parameter_hooks.changed = max_dr_close_parameter_changed;
}
