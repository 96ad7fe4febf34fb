// `txt`: the user's vocabulary of the text overlays. Option words match on
// their first four characters (shorter names and `hideall` only exactly),
// tried in a fixed order; a row whose word count does not fit is passed
// over, and what matches no option creates an overlay.
#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>

#include "core/clock.h"
#include "core/conditions.h"
#include "core/files.h"
#include "core/interpreter.h"
#include "core/messages.h"
#include "core/parameters.h"
#include "core/registry.h"
#include "core/startup.h"
#include "core/util/random.h"
#include "core/values.h"
#include "core/version.h"
#include "core/view_hooks.h"
#include "invariants/overlay_labels.h"
#include "invariants/crossing_table.h"
#include "model/arena.h"
#include "model/load.h"
#include "render/colours.h"
#include "render/scene.h"
#include "scene/bitmap_text.h"
#include "scene/txt.h"

namespace {

// An option name of four or more characters matches any word that begins
// with its first four; shorter names only themselves.
bool option_is(const char* word, const char* name) {
    // strncmp also compares the end of the word, so a word shorter than four characters cannot
    // match a long name: `bcolxyz` is taken for `bcolour`, `bco` is not. Two names that share
    // their first four letters would be the same option, which is why `hideall` gets an exact
    // comparison of its own in option_row.
    if (std::strlen(name) >= 4) return std::strncmp(word, name, 4) == 0;
    return std::strcmp(word, name) == 0;
}

void redisplay_unless_batch() {
    if (!txt.batch) post_view_redisplay();
}

// The line's words as the handler sees them: word k (1-based) and its
// values; words past the count are empty with value 0.
struct Words {
    // Two index bases meet here: word k sits at words[k], but its values and kind sit at k - 1.
    // The value accessors test just the upper bound, so k must be at least 1.
    char (*words)[kWordSize];
    int* ivals;
    double* rvals;
    unsigned char* kinds;
    int n;
    const char* w(int k) const { return k <= n ? words[k] : ""; }
    int ival(int k) const { return k <= n ? ivals[k - 1] : 0; }
    double fval(int k) const { return k <= n ? rvals[k - 1] : 0; }
    bool numeric(int k) const { return k <= n && (kinds[k - 1] & (kKindReal | kKindInteger)); }
};

// A button stores a command line that a click runs later, outside the line
// that made it: a knot file's command line may make labels, not buttons.
bool action_refused(const Words& a, int action_word) {
    // An action word of fewer than two characters is let through without asking form_refused. The
    // callers pass the position their own syntax gives the action, and on true they stop before
    // anything is created or changed.
    if (a.n < action_word || std::strlen(a.w(action_word)) < 2) return false;
    return form_refused("txt with an action", kEffectDefinesBindings);
}

// NAME; NAME A; R G B; R G B A. A missing alpha is the default alpha.
void colour_option(const Words& a, double* target) {
    // The target is written at the very end, so an unknown colour name or a wrong word count
    // leaves the old colour in place. With two or three words the colour is a name, with four or
    // five it is numbers: `txt colour red 0.5` sets alpha 0.5, and `txt colour 1 0 0` takes the
    // default alpha.
    double r = 0, g = 0, b = 0, alpha = txt.default_alpha;
    switch (a.n) {
        case 2:
        case 3: {
            int ri, gi, bi;
            if (!parse_colour_ex(a.w(2), &ri, &gi, &bi, &r, &g, &b)) return;
            if (a.n == 3) alpha = a.fval(3);
            break;
        }
        case 4:
        case 5:
            r = a.fval(2);
            g = a.fval(3);
            b = a.fval(4);
            if (a.n == 5) alpha = a.fval(5);
            break;
        default: complain("!wrong number of arguments"); return;
    }
    txt_set_colour(target, r, g, b, alpha);
}

// on, off or toggle; anything else changes nothing.
void switch_option(const Words& a, bool* flag) {
    // With no value word, or more than one, the flag keeps its setting. The caller carries on
    // either way, so the autohide step after the switches still runs.
    if (a.n != 2) return;
    const char* w = a.w(2);
    if (std::strcmp(w, "on") == 0)
        *flag = true;
    else if (std::strcmp(w, "off") == 0)
        *flag = false;
    else if (abbrev_match(w, "toggle"))
        *flag = !*flag;
}

// Changes the first overlay, in creation order, whose whole text equals the old label; later ones
// with the same label keep theirs. An empty new action turns the button into a plain label.
void replace_button(const char* old_text, const char* new_text, const char* action) {
    if (params.verbose >= 2)
        message_printf("replacing `%s' button with `%s' with action `%s'\n", old_text, new_text,
                       action);
    for (TxtObject& o : txt.objects) {
        if (std::strcmp(o.text(), old_text) != 0) continue;
        txt_replace_text(o, new_text);
        o.action = action;
        if (o.has_action()) txt.buttons_exist = true;
        // The width must be measured again before the offset is computed from it. The overlay's
        // own alignment from its creation decides, not the current state: for a new width of 41,
        // right alignment gives offset -41 and centred gives -20.5. Left alignment needs no shift,
        // so that offset is left alone.
        txt_measure(o);
        if (o.align == 1)
            o.offset[0] = -o.width;
        else if (o.align == 2)
            o.offset[0] = -o.width / 2.0;
        redisplay_unless_batch();
        return;
    }
    message_printf("no button found with label `%s'\n", old_text);
}

void print_object(const TxtObject& o) {
    message_printf("%d/%s: >%s< (%f, %f, %f) %d %d %.2f ", o.id, o.group.c_str(), o.text(),
                   o.pos[0], o.pos[1], o.pos[2], static_cast<int>(o.flags), o.width, o.rely);
    message_printf(">%s<\n", o.action.c_str());
}

// Deletes the first match, or all matches when the last argument is true. The successor is taken
// before txt_delete because deleting the overlay invalidates its own list iterator, while
// iterators to other list nodes stay valid.
void delete_where(bool (*match)(const TxtObject&, const char*), const char* text, bool all) {
    for (auto it = txt.objects.begin(); it != txt.objects.end();) {
        auto next = std::next(it);
        if (match(*it, text)) {
            txt_delete(&*it);
            if (!all) return;
        }
        it = next;
    }
}

// The comparison is case sensitive and covers just the length of the prefix, so `Lk` finds `Lk =
// 3, Tw = ?`. An empty prefix has length 0 and matches any text.
bool text_begins_with(const TxtObject& o, const char* prefix) {
    return std::strncmp(o.text(), prefix, std::strlen(prefix)) == 0;
}

bool in_group(const TxtObject& o, const char* group) { return o.group == group; }

// Runs a button as a click would, found by its full text. `\_` in the label stands for a blank, so
// `Save\_as` finds the button `Save as`. Without a group word the first button with that text is
// used, whatever its group.
void click_button(const Words& a) {
    std::string label = a.w(2);
    for (size_t at; (at = label.find("\\_")) != std::string::npos;) label.replace(at, 2, " ");
    const char* group = a.w(3);
    if (a.n == 3 && params.verbose >= 3) {
        fprintf(stdout, ">>%s<< is the group! \n", group);
        fflush(stdout);
    }
    for (TxtObject& o : txt.objects) {
        if (label != o.text()) continue;
        if (a.n == 3) {
            if (o.group != group) continue;
            // The selected mark is cleared from the whole group before the action runs, so a
            // selection made while the action runs is not wiped out afterwards.
            for (TxtObject& other : txt.objects)
                if (other.group == group) other.flags &= ~kTxtSelected;
        }
        // The action is a command line and may itself delete or create overlays, this one
        // included. The function therefore returns at once and does not touch the list or the
        // overlay again.
        txt_run_action(&o);
        return;
    }
    complain_printf("!no button with label `%s' in group %s", label.c_str(), group);
}

// Differs from click_button in three ways: a missing group word means the empty group rather than
// any group, `\_` is not translated, and a label that is not found passes without a message. As
// there, the walk ends once the action has run, since the action may change the list.
void exec_button(const Words& a) {
    const char* group = a.n >= 3 ? a.w(3) : "";
    for (TxtObject& o : txt.objects)
        if (o.group == group && std::strcmp(o.text(), a.w(2)) == 0) {
            txt_run_action(&o);
            return;
        }
}

// Sets visibility through the hidden bit, so hidden overlays keep their text, place and action.
// `all` in place of a group name covers all overlays. A word that is neither `on` nor `toggle`
// hides.
void toggle_group(const char* group, const char* word) {
    const bool every = abbrev_match(group, "all");
    for (TxtObject& o : txt.objects) {
        if (!every && o.group != group) continue;
        if (abbrev_match(word, "on"))
            o.flags &= ~kTxtHidden;
        else if (abbrev_match(word, "toggle"))
            o.flags ^= kTxtHidden;
        else
            o.flags |= kTxtHidden;
    }
    redisplay_unless_batch();
}

// Overlays from the lines of a file, one line skip apart.
void overlays_from_file(const Words& a) {
    // A file that cannot be opened creates nothing.
    FILE* stream = find_file_open(a.w(4), "r");
    if (!stream) return;
    char piece[108];
    bool first = true;
    // One read takes at most 107 characters, so a longer line is split over several overlays: 150
    // characters become one text of 107 and a second with the other 43. The newline is turned into
    // a blank rather than removed, so an empty line still produces a non-empty text and keeps its
    // row.
    while (fgets(piece, sizeof piece, stream)) {
        for (char* p = piece; *p; p++)
            if (*p == '\n') *p = ' ';
        // The first overlay gets the y word of the command and the following ones get `a` instead,
        // which places them below one another. The x word is the same for the whole file.
        txt_create(kTxtScreen, 0, piece, nullptr, a.w(1), first ? a.w(2) : "a", 0, a.fval(1),
                   a.fval(2), txt.state.default_depth);
        first = false;
    }
    fclose(stream);
}

void hack_label() {
    std::string text;
    if (arena.component_count == 2) {
        const int32_t silent = params.silent;
        // The linking number is taken while both components are present. `keep 0` then changes the
        // knot for the writhe, so it has to stand between the save and the load that brings the
        // knot back. The silent setting is put back before the label is made.
        params.silent = 1;
        for (const char* line : {"lnknum", "save |h", "keep 0", "writhe", "load |h"})
            execute_line(std::string(line));
        params.silent = silent;
        char buffer[96];
        snprintf(buffer, sizeof buffer, "Lk = %d, Tw = ?, Wr = %d", last_linking_total(),
                 last_writhe());
        text = buffer;
    } else {
        text = "must have two components";
    }
    // The label goes through the interpreter, so this handler is entered a second time from within
    // `txt hack`. The quotes keep a text with blanks together as the third word.
    execute_line("txt c 60 \"" + text + "\"");
}

// `txt set WHAT [VALUE]`; false when the command skips its redisplay check.
bool set_special(const Words& a) {
    // Acts on the newest overlay, so a script creates a text and then sets it. An unknown word
    // changes nothing and gives no message.
    const char* what = a.w(2);
    TxtObject* last = txt_last();
    if (abbrev_match(what, "name") || abbrev_match(what, "lastloaded")) {
        const bool name = abbrev_match(what, "name");
        // The name is checked before the overlay, so with neither present the complaint is about
        // the missing name.
        std::string text = name ? arena.knot_name.value_or("") : load_state.last_loaded_name;
        if (text.empty()) {
            complain("!knot is not named");
            return true;
        }
        if (!last) {
            complain("!no txt objects to set");
            return true;
        }
        txt_replace_text(*last, text);
        txt_measure(*last);
        if (name) redisplay_unless_batch();
    } else if (abbrev_match(what, "xinginfo") || abbrev_match(what, "dowker")) {
        if (!last) {
            complain("!no txt objects to set");
            return true;
        }
        const bool dowker = abbrev_match(what, "dowker");
        // The string is given its full size in zero characters, so there is room to write in
        // place, while text() reads as empty until something is filled in.
        txt_replace_text(*last, std::string(dowker ? kTxtDowkerSize : kTxtCrossingInfoSize, '\0'));
        if (dowker) {
            last->flags |= kTxtDowker;
            // The display pass receives the address of the string's own storage. That address
            // holds as long as the string is not assigned or resized, so later changes of this
            // text must go through txt_replace_text, which unregisters the buffer first.
            set_dowker_text_object(last->s.data());
        } else {
            set_dowker_text_buffer(last->s.data());
        }
    } else if (abbrev_match(what, "ypos")) {
        // Nothing moves yet: the value is stored and marked as pending. The sign alone picks
        // last_rely, so -30 gives 1 and 30 gives 0.
        txt.ypos_pending = true;
        txt.ypos = a.fval(3);
        txt.last_rely = txt.ypos < 0 ? 1 : 0;
        return false;
    } else if (abbrev_match(what, "selected")) {
        if (last) last->flags |= kTxtSelected;
    } else if (abbrev_match(what, "YWbuild")) {
        if (!last) {
            complain("!no txt objects to set");
            return true;
        }
        char text[96];
        snprintf(text, sizeof text, "Yarnwork Version %.4f (build %d%s)", kVersionNumber,
                 kBuildNumber, version_info.build_suffix.c_str());
        txt_replace_text(*last, text);
        txt_measure(*last);
    }
    return true;
}

// The options; false when the command ends without its redisplay check
// (`set ypos`) or when no option matched and an overlay was created.
bool option_row(const Words& a, bool* matched) {
    // The order of the rows is part of the syntax. A row whose word count fails lets the line fall
    // on to later rows and at last to create_overlay. `txt 20 40 Hello` passes all of them that
    // way and becomes a screen text.
    const char* w1 = a.w(1);
    const int n = a.n;
    TxtState& st = txt.state;
    *matched = true;
    if (option_is(w1, "init") && n == 1) {
        txt_init();
    } else if ((option_is(w1, "bcomp") || option_is(w1, "ecomp")) && (n == 3 || n == 4)) {
        // Returning with matched still true ends the command here. Otherwise the refused line
        // would be tried again as the creation of an overlay.
        if (action_refused(a, 4)) return true;
        txt_create(option_is(w1, "bcomp") ? kTxtComponentFirst : kTxtComponentLast, a.ival(2),
                   a.w(3), n == 4 ? a.w(4) : nullptr, nullptr, nullptr, 0, 0, 0, 0);
    } else if (option_is(w1, "bead") && (n == 3 || n == 4)) {
        if (action_refused(a, 4)) return true;
        txt_create(kTxtBead, 0, a.w(3), n == 4 ? a.w(4) : nullptr, nullptr, nullptr, a.fval(2), 0,
                   0, 0);
    } else if (option_is(w1, "colour")) {
        colour_option(a, st.colour);
    } else if (option_is(w1, "bcolour")) {
        colour_option(a, txt.border_colour);
    } else if (option_is(w1, "fcolour")) {
        colour_option(a, st.fill_colour);
    } else if (option_is(w1, "scolour")) {
        colour_option(a, txt.selected_colour);
    } else if (option_is(w1, "sfcolour")) {
        colour_option(a, txt.selected_fill);
    } else if (option_is(w1, "recolour") && n == 2) {
        double r, g, b;
        int ri, gi, bi;
        // Recolours the texts of existing overlays with alpha 1, whatever the default alpha is.
        // Fills, borders and the state for new overlays stay as they are.
        if (parse_colour_ex(a.w(2), &ri, &gi, &bi, &r, &g, &b))
            for (TxtObject& o : txt.objects) txt_set_colour(o.colour, r, g, b, 1);
    } else if (option_is(w1, "replace") && n == 4) {
        if (action_refused(a, 4)) return true;
        replace_button(a.w(2), a.w(3), a.w(4));
    } else if (option_is(w1, "border") || option_is(w1, "fill") || option_is(w1, "select") ||
               option_is(w1, "subwindows") || option_is(w1, "autohide")) {
        if (option_is(w1, "border")) switch_option(a, &txt.border);
        if (option_is(w1, "fill")) switch_option(a, &st.fill);
        if (option_is(w1, "select")) switch_option(a, &st.select);
        if (option_is(w1, "autohide")) switch_option(a, &txt.autohide);
        if (option_is(w1, "subwindows")) {
            switch_option(a, &txt.subwindows);
            redisplay_unless_batch();
        }
        // Runs after any of the five switches while autohide is on, not just after `autohide`
        // itself. It restarts the idle time and copies the current hide delay for the cursor, so a
        // later `txt hide 3` reaches the cursor at the next of these switches.
        if (txt.autohide) {
            if (txt_hooks.set_passive_motion) txt_hooks.set_passive_motion(txt_note_activity);
            txt.last_activity = elapsed_time();
            txt.cursor_hide_delay = st.hide_delay;
        }
    } else if (std::strcmp(w1, "hideall") == 0) {
        // Must come before the `hide` row, which would also accept this word. `txt hideall 2 6`
        // draws a separate delay between 2 and 6 for each overlay, one number gives them all the
        // same delay, and none gives 5.2. The idle time restarts so that the delays count from
        // now.
        const double lo = n >= 2 ? a.fval(2) : 5.2, hi = n >= 3 ? a.fval(3) : lo;
        for (TxtObject& o : txt.objects) o.hide = random_real(lo, hi);
        txt.last_activity = elapsed_time();
    } else if (option_is(w1, "hide")) {
        // Changes the delay that new overlays copy; existing ones keep theirs.
        if (n >= 2) st.hide_delay = a.fval(2);
        txt.last_activity = elapsed_time();
    } else if (option_is(w1, "awake")) {
        // A word starting with a letter chooses what the delay is counted from, and a number sets
        // the delay, so setting both takes two commands.
        if (n == 2 && std::isalpha(static_cast<unsigned char>(a.w(2)[0]))) {
            if (abbrev_match(a.w(2), "timer")) {
                st.awake_base = 1;
            } else if (abbrev_match(a.w(2), "create")) {
                st.awake_base = 0;
            } else {
                complainf("!unknown option `%s'", a.w(2));
                return true;
            }
        } else if (n >= 2) {
            st.awake_delay = a.fval(2);
        }
        if (params.verbose)
            message_printf("awake time is %.1f seconds after %s\n", st.awake_delay,
                           st.awake_base == 1 ? "timer" : "create");
    } else if (option_is(w1, "hspace")) {
        if (n >= 2) txt.hspace = a.fval(2);
        message_printf("hspace is %f\n", txt.hspace);
    } else if (option_is(w1, "voffset") && n == 4) {
        // The flag is stored in the state along with the offset, so later overlays get both. No
        // row here removes the flag singly; popping a state pushed earlier does.
        for (int k = 0; k < 3; k++) st.voffset[k] = a.fval(k + 2);
        st.flags |= kTxtViewOffset;
    } else if (option_is(w1, "hack")) {
        hack_label();
    } else if (option_is(w1, "expire")) {
        if (n >= 2) st.expire_delay = a.fval(2);
        if (params.verbose >= 2)
            message_printf("txt objects expire %s after creation\n",
                           format_duration(st.expire_delay).c_str());
    } else if (option_is(w1, "on")) {
        // These three rows just change the flag. txt_command compares it with its earlier value
        // and asks for the redisplay, so `txt on` while already on costs no redraw.
        txt.overlays_off = false;
    } else if (option_is(w1, "off")) {
        txt.overlays_off = true;
    } else if (option_is(w1, "toggle")) {
        txt.overlays_off = !txt.overlays_off;
    } else if (option_is(w1, "right")) {
        st.align = 1;
    } else if (option_is(w1, "left")) {
        st.align = 0;
    } else if (option_is(w1, "centre")) {
        st.align = 2;
    } else if (option_is(w1, "depth") && n >= 2) {
        st.default_depth = a.fval(2);
    } else if (option_is(w1, "list")) {
        for (const TxtObject& o : txt.objects) print_object(o);
    } else if (option_is(w1, "buttons")) {
        for (const TxtObject& o : txt.objects)
            if (o.has_action()) message_printf("%s|%s\n", o.text(), o.action.c_str());
    } else if (option_is(w1, "push")) {
        txt_pop(1);
    } else if (option_is(w1, "pop")) {
        txt_pop(0);
    } else if (option_is(w1, "delete") && n == 2 &&
               (abbrev_match(a.w(2), "first") || abbrev_match(a.w(2), "last") ||
                abbrev_match(a.w(2), "all"))) {
        // `first`, `last` and `all` are taken here before the row that deletes by text. To delete
        // an overlay whose text begins with such a word, use the `match` form: `txt delete match
        // last`.
        if (abbrev_match(a.w(2), "first"))
            txt_delete(txt.objects.empty() ? nullptr : &txt.objects.front());
        else if (abbrev_match(a.w(2), "last"))
            txt_delete(txt_last());
        else
            while (!txt.objects.empty()) txt_delete(&txt.objects.front());
    } else if (option_is(w1, "click") && (n == 2 || n == 3)) {
        click_button(a);
    } else if (option_is(w1, "delete") && n == 2) {
        delete_where(text_begins_with, a.w(2), false);
    } else if (option_is(w1, "delete") && n == 3 && abbrev_match(a.w(2), "match")) {
        delete_where(text_begins_with, a.w(3), false);
    } else if (option_is(w1, "delete") && n == 3 && abbrev_match(a.w(2), "group")) {
        delete_where(in_group, a.w(3), true);
    } else if (option_is(w1, "unselect") && n == 3 && abbrev_match(a.w(2), "group")) {
        for (TxtObject& o : txt.objects)
            if (o.group == a.w(3)) o.flags &= ~kTxtSelected;
        redisplay_unless_batch();
    } else if (option_is(w1, "enable") || option_is(w1, "disable")) {
        // Changes the bit on the overlays that exist now, while `txt fill on` and `txt select on`
        // change what later ones copy.
        uint32_t bit = 0;
        if (abbrev_match(a.w(2), "fill"))
            bit = kTxtFill;
        else if (abbrev_match(a.w(2), "select"))
            bit = kTxtSelect;
        if (!bit) {
            complainf("!unknown option `%s'", a.w(2));
            return true;
        }
        const bool enable = option_is(w1, "enable");
        for (TxtObject& o : txt.objects) o.flags = enable ? o.flags | bit : o.flags & ~bit;
        redisplay_unless_batch();
    } else if (option_is(w1, "font")) {
        if (n >= 2) {
            const int index = a.ival(2);
            if (index < 0 || index > 6)
                complain("!invalid number, use from 0 to 6");
            else
                st.font = bitmap_font(index);
        }
    } else if (option_is(w1, "space") && n == 2) {
        txt.blank = a.w(2)[0];
    } else if (option_is(w1, "lineskip") && n == 2) {
        st.line_skip = a.fval(2);
    } else if (option_is(w1, "group") && n == 1) {
        message_printf("group %s\n", st.group.c_str());
    } else if (option_is(w1, "group") && n == 2) {
        st.group = a.w(2);
    } else if (option_is(w1, "group") && n == 3) {
        toggle_group(a.w(2), a.w(3));
    } else if (option_is(w1, "set")) {
        return set_special(a);
    } else if (option_is(w1, "clobber")) {
        // A missing number reads as 0, so a bare `txt clobber` turns the setting off; `silent`
        // below works the same way.
        txt.clobber = a.ival(2) != 0;
    } else if (option_is(w1, "silent")) {
        st.silent = a.ival(2) != 0;
    } else if (option_is(w1, "xing")) {
        txt.crossing_labels = abbrev_match(a.w(2), "toggle") ? !txt.crossing_labels : a.ival(2) != 0;
        // Switching off also removes the labels already drawn, which live in the reserved group.
        // Switching on draws none by itself.
        if (!txt.crossing_labels) txt_delete_group(kTxtReservedGroup);
    } else if (option_is(w1, "alpha")) {
        txt.default_alpha = a.fval(2);
    } else if (n == 4 && std::strcmp(a.w(3), "file") == 0) {
        // Tested late, so a first word that is an option has already been taken. Four words with
        // `file` as the third are always read as a file request here, so `file` cannot be the text
        // of a screen button.
        overlays_from_file(a);
    } else if (option_is(w1, "exec")) {
        if (n < 2)
            complain("!wrong number of arguments");
        else
            exec_button(a);
    } else if (option_is(w1, "phantom")) {
        // Measures a sample text in the current font and makes its width the fixed width of later
        // overlays, so that changing numbers can keep a steady width. An empty sample gives -1.08,
        // which is not positive and so ends the fixed width. With `?` the width is printed and the
        // state is left alone.
        const std::string text = a.w(2);
        const double width =
            text.empty() ? -1.08 : bitmap_text_width(st.font ? st.font : helvetica_12(), text.c_str());
        if (n == 3 && std::strcmp(a.w(3), "?") == 0)
            message_printf("%f\n", width);
        else
            st.fixed_width = width;
    } else {
        *matched = false;
    }
    return true;
}

void create_overlay(const Words& a) {
    const int n = a.n;
    // Three leading numbers mean a point of the model, so `txt 1 2 3 A` puts `A` at (1, 2, 3),
    // while `txt 20 40 A` is a text in the window. The extra coordinate moves the text to word 4
    // and the action to word 5.
    if (n >= 4 && a.numeric(1) && a.numeric(2) && a.numeric(3)) {
        if (action_refused(a, 5)) return;
        txt_create(kTxtWorldPoint, 0, a.w(4), n >= 5 ? a.w(5) : nullptr, nullptr, nullptr, 0,
                   a.fval(1), a.fval(2), a.fval(3));
        return;
    }
    // Too short to be an overlay, so the line is reported as a mistyped option.
    if (n < 3) {
        complainf("!unknown option `%s'", a.w(1));
        return;
    }
    if (action_refused(a, 4)) return;
    std::string text = a.w(3);
    // Once a text has a quote at both ends, the quotes inside go too: `'it's'` becomes `its`. The
    // length test leaves a bare pair of quotes as it is.
    if (text.size() >= 3 && text.front() == '\'' && text.back() == '\'') {
        std::string bare;
        for (char c : text)
            if (c != '\'') bare += c;
        text = bare;
    }
    // Both the words and their values are passed on, because a position may be given as an
    // alignment word, as in the `c 60` of hack_label.
    txt_create(kTxtScreen, 0, text.c_str(), n >= 4 ? a.w(4) : nullptr, a.w(1), a.w(2), 0,
               a.fval(1), a.fval(2), txt.state.default_depth);
}

bool crossing_labels_on() { return txt.crossing_labels; }


}  // namespace

static void txt_command(COMMAND_ARGS) {
    // Without graphics, or in vj mode, the whole command does nothing and says nothing.
    if (!graphics_enabled() || startup.vj_mode) return;
    const Words a{words, ivals, rvals, kinds, nargs};
    const bool was_off = txt.overlays_off;
    bool matched = false;
    const bool check = option_row(a, &matched);
    if (!matched) {
        create_overlay(a);
        return;
    }
    // Covers the rows that only flip the overlays-off switch; rows that need a redraw for another
    // reason ask for it themselves.
    if (check && txt.overlays_off != was_off && !txt.batch) post_view_redisplay();
}

void register_txt_commands() {
    // The invariants and model code reach the overlays through these function slots, so they need
    // not include this module. The slots must be filled before that code wants to show or delete a
    // label.
    overlay_labels.reserved_group = txt_reserved_group;
    overlay_labels.linking_label = txt_linking_label;
    overlay_labels.crossing_label = txt_crossing_label;
    overlay_labels.crossing_labels_on = crossing_labels_on;
    arena.change_hooks.delete_marked_texts = txt_delete_marked;
    register_command("txt", txt_command);
}
