/*
 * Lays out script buttons on panel pages and runs their commands when pressed. button_command
 * either changes the layout state in panel_buttons, passes up to three arguments to the short
 * forms, or hands a full definition to add_button. The short forms compose a full `button` line
 * and run it through execute_line, so placement happens in add_button alone. That function stores
 * a record and gives its id to the widget, and button_press finds the record again by this id.
 */
#include "ui/panel_buttons.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "core/files.h"
#include "core/interpreter.h"
#include "core/messages.h"
#include "core/parameters.h"
#include "core/values.h"
#include "core/view_hooks.h"
#include "ui/panel_names.h"
#include "ui/panel_toolkit.h"

PanelButtonState panel_buttons;

namespace {

constexpr double kRowWidth = 160.0;

// The width of a button k slots wide.
double slot_width(double k) {
    // The row width less the margins and gaps is shared among the slots. By default one slot is
    // (160 - 25) / 4 = 33.75 wide, and two are 72.5 because they include the gap between them.
    const PanelButtonState& b = panel_buttons;
    return (kRowWidth - (1 + b.per_row) * b.hspace) / b.per_row * k + (k - 1) * b.hspace;
}

// The records live in a list, so the pointer stays valid while other buttons come and go, but not
// once its own record is removed.
ButtonRecord* find_record(int32_t id) {
    for (ButtonRecord& r : panel_buttons.records)
        if (r.id == id) return &r;
    return nullptr;
}

bool command_defined(const char* command) {
    for (const ButtonRecord& r : panel_buttons.records)
        if (r.command == command) return true;
    return false;
}

// A word the short forms put between double quotes must not hold one.
bool quotable(const char* word) {
    if (!strchr(word, '"')) return true;
    complainf("!a button's panel, label, title or command can't hold a double quote: %s", word);
    return false;
}

std::string number(double v) {
    char text[32];
    snprintf(text, sizeof text, "%.10g", v);
    return text;
}

void add_button(const char* panel_word, const char* label, const char* command, double x,
                double y, double width, double height, int flags, int group) {
    PanelButtonState& b = panel_buttons;
    // A command starting with `<` names a file. Without that file the button is dropped before the
    // layout moves, so it leaves no gap.
    if (command[0] == '<' && !find_file_exists(command + 1)) {
        if (params.Debug) fprintf(stderr, "file `%s' not found\n", command + 1);
        return;
    }
    if (strncmp(label, "BFACF ", 6) == 0) {
        fprintf(stderr, " *** Ignoring button with label `%s'\n", label);
        return;
    }
    if ((flags & kButtonUnique) && command_defined(command)) {
        if (params.Debug) fprintf(stderr, "Ignoring this button addition.\n");
        return;
    }
    // A width of 0 or less counts slots: -2 asks for two slots, and 0 for one.
    if (width <= 0) width = slot_width(std::max(-width, 1.0));
    if (height < 0.0001) height = b.height;
    // -2 means the left margin. With a negative y as well, the button then opens a new row below.
    if (x == -2) x = b.hspace;
    if (x < 0) {
        // After the previous button when it fits in the row, else a new row.
        x = b.cursor_x;
        // The small tolerance lets a full row fit despite rounding: by default the fourth button
        // starts at 121.25 and ends, with its margin, at exactly 160.
        if (x + width + b.hspace <= kRowWidth + 0.0001) {
            if (y < 0) y = b.row_y;
        } else {
            // Rows go down as y falls. Wrapping sets y anew even if the caller gave one.
            y = b.row_y - b.vspace - height;
            x = b.hspace;
        }
    } else if (y < 0) {
        y = b.row_y - b.vspace - height;
    }
    b.row_y = y;
    b.cursor_x = b.hspace + width + x;

    // The panel is named by its word; the group (word 9) is its page.
    int panel = 0;
    if (!panel_index_of_word(panel_word, &panel) || !page_number_in_range(group)) return;
    const uint32_t panel_mask = 1u << panel, page_mask = 1u << group;
    // A heading gets no record, so it has no id and no command to run.
    if (flags & kButtonHeading) {
        new_button_group(label, panel_mask, page_mask, x, y, width, height);
    } else {
        // With the default blank, the label `Next_step` shows as `Next step`; a heading's label is
        // passed on unchanged.
        std::string shown = label;
        std::replace(shown.begin(), shown.end(), b.blank, ' ');
        const PackedColour fill = panel_colours.button_colour;
        ButtonRecord record;
        record.id = b.next_id++;
        record.flags = flags;
        record.command = command;
        record.widget = new_button_ex(nullptr, button_press, record.id, shown.c_str(),
                                      shown.c_str(), fill, fill, panel_mask, page_mask, x, y,
                                      width, height);
        record.widget->enabled = 1;
        b.records.push_back(record);
    }
    // Redraws if the new button's page is the one on display; a button on another page needs no
    // redraw now.
    if (current_panel_mask() == panel_mask && current_page_mask() == page_mask) {
        select_subpanel_mask(panel_mask);
        post_window_redisplay(1);
        make_view_current();
    }
}

// `button LABEL COMMAND [kx]` and `button section TITLE`: composed lines of
// the long form on the short forms' panel.
bool panel_chosen() {
    if (!panel_buttons.panel.empty()) return true;
    complain("!no panel for the button: choose one with `button panel NAME' first");
    return false;
}

// After `button panel Main`, the line `button Go run 2x` becomes `button "Main" "Go" "run" -2 275
// -2 0`. These seven arguments lead button_command to add_button and not back here.
void short_form(const char* label, const char* command, const char* width_word) {
    PanelButtonState& b = panel_buttons;
    if (!panel_chosen()) return;
    if (!quotable(b.panel.c_str()) || !quotable(label) || !quotable(command)) return;
    // The first button of a panel or a section starts at the left margin;
    // the later ones follow it.
    const bool margin = b.section_pending || b.section_y >= 0;
    double width = 0;
    if (width_word[0] && width_word[1] == 'x' && width_word[0] >= '0' && width_word[0] <= '9')
        width = -(width_word[0] - '0');
    std::string line = "button \"" + b.panel + "\" \"" + label + "\" \"" + command + "\" " +
                       (margin ? "-2 " : "-1 ") + number(b.section_y) + " " + number(width) +
                       " 0";
    // The composed line has used up these values. Clearing them lets the next button follow in the
    // same row.
    b.section_pending = false;
    b.section_y = -1;
    execute_line(line);
}

// Places a heading 102 wide and 10 high at the left margin, using the start height left by `button
// panel` if it is still unused.
void section(const char* title) {
    PanelButtonState& b = panel_buttons;
    if (!panel_chosen()) return;
    if (!quotable(b.panel.c_str()) || !quotable(title)) return;
    std::string line = "button \"" + b.panel + "\" \"" + title + "\" nop -2 " +
                       number(b.section_y) + " 102 10 " + std::to_string(kButtonHeading);
    execute_line(line);
    // Without this the next button would fit beside the heading, at x = 112 by default. Now it
    // opens a row below: under a heading at 275 it gets y = 275 - 5 - 10 = 260.
    b.section_pending = true;
    b.section_y = -1;
}

bool same(const char* a, const char* b) { return strcmp(a, b) == 0; }

}  // namespace

void button_press(int32_t id) {
    ButtonRecord* r = find_record(id);
    if (!r) return;   // removed meanwhile
    if (r->active) {
        // The command may define or remove buttons: the record is looked up
        // again afterwards.
        std::string command = r->command;
        execute_line(command);
        message_out(interp.prompt);
        if (params.Debug) fprintf(stderr, "Button #%d.\n", id);
        r = find_record(id);
        if (!r) return;
    }
    if (r->flags & kButtonOneShot) r->active = false;
    if (r->flags & (kButtonRemoveAfter | kButtonRemoveQuietly)) {
        // The widget, its page and the redraw flag are copied out first, because r is invalid once
        // remove_if has erased the record. The widget itself is not deleted, just moved to another
        // page.
        ControlPanelObject* widget = r->widget;
        const uint32_t page = widget->page_mask;
        const bool redraw = !(r->flags & kButtonRemoveQuietly);
        widget->page_mask = 1u << 31;   // a page that is never shown
        panel_buttons.records.remove_if([id](const ButtonRecord& b) { return b.id == id; });
        if (redraw) select_subpanel(widget->panel_mask, page);
    }
}

// The setting words are tested before the short form, so `button height 12` sets the height and
// can't define a button labelled `height`.
void button_command(COMMAND_ARGS) {
    PanelButtonState& b = panel_buttons;
    const char* first = words[1];
    if (nargs == 1 && abbrev_match(first, "push")) {
        // There is one saved position, not a stack: a second push replaces the first.
        b.saved_x = b.cursor_x;
        b.saved_y = b.row_y;
        return;
    }
    if (nargs == 1 && abbrev_match(first, "pop")) {
        b.cursor_x = b.saved_x;
        b.row_y = b.saved_y;
        return;
    }
    if (nargs < 2) {
        message_out("not enough arguments\n");
        return;
    }
    if (same(first, "vspace")) {
        b.vspace = rvals[1];
    } else if (same(first, "hspace")) {
        b.hspace = rvals[1];
    } else if (same(first, "Nbuttons")) {
        // slot_width divides by this number, so values below 1 are refused and the old one stays.
        if (rvals[1] < 1)
            complain("!a row holds at least 1 button");
        else
            b.per_row = rvals[1];
    } else if (same(first, "height")) {
        b.height = rvals[1];
    } else if (same(first, "blank")) {
        b.blank = words[2][0];
    } else if (same(first, "pos")) {
        const double p = rvals[1];
        // Puts the cursor where slot p starts, counting from 0: by default 0 gives 5 and 1 gives
        // 43.75, the same place as after one button of one slot.
        b.cursor_x = (kRowWidth - (b.per_row + 1) * b.hspace) / b.per_row * p + (1 + p) * b.hspace;
    } else if (same(first, "panel")) {
        b.panel = words[2];
        b.section_y = 275;
    } else if (same(first, "section")) {
        section(words[2]);
    } else if (nargs <= 3) {
        short_form(words[1], words[2], words[3]);
    } else {
        // The number arrays start at the first argument while words[0] is the command itself, so
        // rvals[3] is the value of words[4].
        add_button(words[1], words[2], words[3], rvals[3], rvals[4], rvals[5], rvals[6], ivals[7],
                   ivals[8]);
    }
}
