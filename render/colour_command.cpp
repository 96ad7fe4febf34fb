// The `colour` command: sets, lists and queries component colours and
// switches between each component's own colour and the spread hues.
#include <algorithm>
#include <cstring>
#include <string>

#include "core/interpreter.h"
#include "core/messages.h"
#include "core/parameters.h"
#include "core/registry.h"
#include "core/util/vec3.h"
#include "core/values.h"
#include "model/arena.h"
#include "model/load.h"
#include "render/colours.h"
#include "render/draw.h"

// The colour mode the command works on: cylinders' while they are shown.
static int32_t& target_mode() {
    // Returned by reference, so that an assignment to the call changes the parameter itself; which
    // one it is depends on the flags at that moment.
    return (draw_state.show_flags & kShowCylinders) ? params.ccmode : params.scmode;
}

static void print_component_rgb(int c) {
    const double* rgb = arena.components[c].rgb;
    message_printf("colour %d rgb:%f/%f/%f\n", c, rgb[0], rgb[1], rgb[2]);
}

// The component a word names: its integer, or the last component for `last`.
static int component_of(const char* word, int value) {
    // In an empty arena `last` gives -1, which callers have to clamp or refuse.
    return strcmp(word, "last") == 0 ? arena.component_count - 1 : value;
}

static bool is_integer(unsigned char kind) { return (kind & kKindInteger) != 0; }

// The forms with two to five words: a component or range and a colour.
static void set_colours(char (*words)[kWordSize], int* ivals, double* rvals, unsigned char* kinds,
                        int nargs) {
    double rgb[3];
    std::string description;
    int lo, hi;
    bool all = strcmp(words[1], "all") == 0;
    // The colour is one word here, the last: `colour 1 red` has two arguments, `colour 1 3 red`
    // has three. A word that does not parse returns before the mode or a component has been
    // touched.
    if (nargs == 2 || nargs == 3) {
        const char* word = words[nargs];
        if (!parse_colour_rgb(word, rgb)) return;
        description = std::string("`") + word + "'";
        // For `random` the message quotes the name that was drawn, if there is one, instead of the
        // word typed.
        if (strcmp(word, "random") == 0 && !colour_db.last_random_name.empty())
            description = "`" + colour_db.last_random_name + "'";
    } else if (nargs == 4 || nargs == 5) {
        // The value arrays start at the first argument and words at the command name, so ivals[i]
        // belongs to words[i + 1]. In `colour 2 255 128 0` nargs is 4 and at is 1, the place of
        // 255.
        int at = nargs - 3;   // index of R among the argument values
        char text[200];
        // Only three integers are read as RGB, so 255 128 0 becomes 1, 0.502, 0. A single value of
        // another kind makes all three HSV.
        if (is_integer(kinds[at]) && is_integer(kinds[at + 1]) && is_integer(kinds[at + 2])) {
            for (int k = 0; k < 3; ++k) rgb[k] = ivals[at + k] / 255.0;
            snprintf(text, sizeof text, "RGB of (%d, %d, %d)", ivals[at], ivals[at + 1],
                     ivals[at + 2]);
        } else {
            colour_function(&rgb[0], &rgb[1], &rgb[2], rvals[at], rvals[at + 1], rvals[at + 2]);
            snprintf(text, sizeof text, "HSV of (%f, %f, %f)", rvals[at], rvals[at + 1],
                     rvals[at + 2]);
        }
        description = text;
    } else {
        complain("!bad parameters");
        return;
    }
    // Mode 4 shows each component's own colour; without it the colours stored below would not be
    // seen.
    target_mode() = 4;
    bool two_ends = nargs == 3 || nargs == 5;
    if (all && !two_ends) {
        lo = 0;
        hi = arena.component_count - 1;
    } else {
        int c1 = component_of(words[1], ivals[0]);
        int c2 = two_ends ? component_of(words[2], ivals[1]) : c1;
        // The two ends may come in either order: `colour 5 2 red` colours 2 to 5.
        lo = std::min(c1, c2);
        hi = std::max(c1, c2);
    }
    // The limit is the capacity, not the count, so a slot no component uses yet can be given a
    // colour in advance. A range wholly outside leaves lo above hi and the loop does nothing: with
    // a capacity of 10, component 12 gives lo 12 and hi 9.
    hi = std::min(hi, arena.component_capacity - 1);
    lo = std::max(lo, 0);
    if (params.verbose >= 2) {
        if (lo == hi)
            message_printf("setting colour of component #%d to %s\n", lo, description.c_str());
        else
            message_printf("setting colour of components #%d to #%d to %s\n", lo, hi,
                           description.c_str());
    }
    for (int c = lo; c <= hi; ++c) std::copy(rgb, rgb + 3, arena.components[c].rgb);
    params.dirty = 1;
}

// The order of the tests is part of the syntax. Keywords that take arguments are tried before the
// general form with two or more arguments, which would otherwise read them as components; `init`,
// `auto`, `off` and `on` come after it and so count only when they stand alone.
static void colour_command(COMMAND_ARGS) {
    if (nargs == 0) {
        auto_colour_components(false);
        for (int c = 0; c < arena.component_count; ++c) print_component_rgb(c);
        return;
    }
    const char* w = words[1];
    if (abbrev_match(w, "choose")) {
        message_printf("%s\n", colour_random_name(words[2], nargs + 1).c_str());
        return;
    }
    if (abbrev_match(w, "match")) {
        // Four arguments are the keyword and a colour in the range 0 to 255, scaled here to 0 to
        // 1; with any other number the components' own colours are matched.
        if (nargs == 4) {
            message_printf("%s\n", colour_nearest_name(rvals[1] / 255, rvals[2] / 255,
                                                       rvals[3] / 255).c_str());
        } else {
            for (int c = 0; c < arena.component_count; ++c) {
                const double* rgb = arena.components[c].rgb;
                message_printf("colour %d %s\n", c,
                               colour_nearest_name(rgb[0], rgb[1], rgb[2]).c_str());
            }
        }
        return;
    }
    if (abbrev_match(w, "comps")) {
        for (int c = 0; c < arena.component_count; ++c) {
            const double* rgb = arena.components[c].rgb;
            message_printf("colour %d %f %f %f\n", c, rgb[0], rgb[1], rgb[2]);
        }
        return;
    }
    // Each component gets a command of its own, so that a colour is drawn for each; the general
    // form would parse `random` once and give all of them the same one. The new lines name a
    // number instead of `all`, so they do not come back to this branch.
    if (strcmp(w, "all") == 0 && nargs == 2 && strcmp(words[2], "random") == 0) {
        for (int c = 0; c < arena.component_count; ++c)
            execute_line("colour " + std::to_string(c) + " random");
        return;
    }
    if (abbrev_match(w, "set") && nargs >= 2) {
        colour_db_load_named(words[2]);
        return;
    }
    if (strcmp(w, "-lookup") == 0 && nargs >= 2) {
        // Silence covers only the parsing. The caller's setting is back before the answer is
        // printed, so the answer is subject to that setting alone.
        int saved = params.silent;
        params.silent = 1;
        int r, g, b;
        double rr, gg, bb;
        int ok = parse_colour_ex(words[2], &r, &g, &b, &rr, &gg, &bb);
        params.silent = saved;
        if (!ok)
            complainf("!colour `%s' not found", words[2]);
        else
            message_printf("%f %f %f %d %d %d\n", rr, gg, bb, r, g, b);
        return;
    }
    if (abbrev_match(w, "list")) {
        colour_print_all();
        return;
    }
    if (abbrev_match(w, "show")) {
        if (channels.graphics) {
            params.silent = 1;
            params.scale = 0.26;
            Vec3 d;
            random_unit_vec3(d);
            char line[200];
            snprintf(line, sizeof line, "rotate dir %f %f %f", d[0], d[1], d[2]);
            execute_line(std::string(line));
            colour_panel();
        }
        params.silent = 0;
        return;
    }
    if (nargs >= 2) {
        set_colours(words, ivals, rvals, kinds, nargs);
        return;
    }
    if (abbrev_match(w, "init")) {
        auto_colour_components(true);
        // The stored colours are on show only in mode 4, so in another mode nothing needs to be
        // marked as changed.
        if (target_mode() == 4) params.dirty = 1;
        return;
    }
    if (abbrev_match(w, "auto")) {
        // Unlike `off`, which only selects mode 2, this also spreads the hues anew.
        target_mode() = 2;
        spread_component_hues();
        return;
    }
    if (strcmp(w, "off") == 0) {
        target_mode() = 2;
        if (params.verbose) message_out("fancy colouring disabled\n");
        params.dirty = 1;
        return;
    }
    if (strcmp(w, "on") == 0) {
        target_mode() = 4;
        if (params.verbose) message_out("fancy colouring enabled\n");
        params.dirty = 1;
        return;
    }
    auto_colour_components(false);
    // A query takes a single component and, unlike setting a colour, is held to the count; this
    // also refuses the -1 that `last` gives in an empty arena.
    int c = component_of(w, ivals[0]);
    // Only components that exist have a colour to show.
    if (c < 0 || c >= arena.component_count) {
        complain("!bad parameters");
        return;
    }
    print_component_rgb(c);
}

void register_colour_commands() {
    register_command("colour,color", colour_command);
    // The interpreter reaches the background assignment through this pointer, so it is set along
    // with the command.
    interp.assign_background = assign_background_colour;
}
