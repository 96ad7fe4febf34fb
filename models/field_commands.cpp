// The `field` command and its registrar.
#include <cstring>
#include <string>

#include "core/messages.h"
#include "core/parameters.h"
#include "core/registry.h"
#include "core/values.h"
#include "core/view_hooks.h"
#include "model/arena.h"
#include "models/field.h"
#include "render/draw.h"

namespace {

// The index of the first name the word abbreviates, or -1.
int name_index(const char* word, const char* const (&names)[4]) {
    // The first match wins, so a word that fits several names picks the lowest index. That index
    // is stored as it stands in `field.type` or `field.tracer`, so the name tables must keep the
    // order of the enums.
    for (int i = 0; i < 4; ++i)
        if (abbrev_match(word, names[i])) return i;
    return -1;
}

// Builds one message that quotes the refused word and lists the four names of the table it was
// looked up in.
void unknown_name(const char* word, const char* const (&names)[4]) {
    std::string text = format_text("!Unknown option `%s', choose from: ", word);
    for (const char* name : names) text += std::string(name) + " ";
    complain(text);
}

}  // namespace

// field [OPTION [VALUE]] ...: the words are read from left to right; an
// option that takes a value takes the next word, and without one only
// reports the current value.
static void field_command(COMMAND_ARGS) {
    // Without words the command is a pure query: it shows the settings and the counters left by
    // the last drawing pass, and asks for no redraw.
    if (nargs == 0) {
        message_printf("Current field type is `%s', traced using the `%s' method.\n",
                       kFieldTypeNames[field.type], kFieldTracerNames[field.tracer]);
        message_printf("%d points drawn in %d field lines\n", field.points_drawn, field.lines_drawn);
        return;
    }
    // Set once a number has been stored. Every later way out goes through `finish`, so a command
    // that breaks off at a bad word still redraws for the values accepted before it.
    bool redisplay = false;
    auto finish = [&] {
        if (redisplay) post_view_redisplay();
    };
    // For `field npoints 100 step 0.05`, nargs is 4: a = 1 reads "npoints" and takes words[2], the
    // branch moves a to 2 and the loop to 3, where "step" takes words[4].
    for (int a = 1; a <= nargs; ++a) {
        const char* option = words[a];
        const bool has_value = a < nargs;
        const char* value_word = has_value ? words[a + 1] : "";
        // `words` counts the arguments from 1, the value arrays from 0, so entry a of `ivals`,
        // `rvals` and `kinds` belongs to words[a + 1], the word after the option.
        const int ivalue = has_value ? ivals[a] : 0;
        const double rvalue = has_value ? rvals[a] : 0;
        // A value that is not a number is refused rather than read as 0.
        auto numeric = [&](const char* name) {
            // A missing value passes the test, because the option then only reports its current
            // setting.
            if (!has_value || !(kinds[a] & kKindText)) return true;
            complain(format_text("!`%s' is no number for %s", value_word, name));
            return false;
        };
        // "type" is tested before "tracer" and before "toff" further down, so an abbreviation that
        // fits several of them means the type.
        const bool type = abbrev_match(option, "type");
        if (type || abbrev_match(option, "tracer")) {
            // A reference, so that one path reads, sets and reports either setting.
            int& target = type ? field.type : field.tracer;
            const auto& names = type ? kFieldTypeNames : kFieldTracerNames;
            if (has_value) {
                // The value word is consumed before it is checked; otherwise a misspelt name would
                // be read as the next option.
                ++a;
                const int i = name_index(value_word, names);
                // A wrong name leaves the setting alone and the remaining words are still read,
                // unlike a bad number, which ends the command.
                if (i < 0) {
                    unknown_name(value_word, names);
                    continue;
                }
                target = i;
            }
            message_printf(type ? "field type set to `%s'\n" : "tracer method set to `%s'\n", names[target]);
            if (!type && field.tracer == kTracerCustom && field.custom.empty())
                message_out("no custom locations installed\n");
        } else if (abbrev_match(option, "npoints") || abbrev_match(option, "ncells")) {
            // When the word fits both names, "npoints" wins.
            const bool points = abbrev_match(option, "npoints");
            const char* name = points ? "npoints" : "ncells";
            if (!numeric(name)) return finish();
            if (has_value) {
                ++a;
                // Zero and negative counts are refused before the assignment, so the old value
                // survives.
                if (ivalue <= 0) {
                    complain(format_text("!absurd value of %d for %s (should be positive)", ivalue, name));
                    return finish();
                }
                (points ? field.npoints : field.ncells) = ivalue;
                redisplay = true;
            }
            message_printf("%s set to %d\n", name, points ? field.npoints : field.ncells);
        } else {
            // The options with a real value, in the order they are matched.
            struct RealOption {
                const char* keyword;
                // Points into the global `field`, so storing through it changes the live setting.
                double* target;
                const char* report;
                // True for the options whose report appears only when `params.verbose` is set.
                bool only_verbose;
            };
            const RealOption reals[] = {
                {"step", &field.step, "step set to %f\n", false},
                {"deltat", &field.deltat, "deltat to %f\n", false},
                {"K", &field.K, "K to %f\n", true},
                {"poff", &field.poff, "poff to %f\n", true},
                {"toff", &field.toff, "toff to %f\n", true},
                {"gsize", &field.gsize, "gsize set to %f\n", false},
                {"start", &field.start, "start set to %f\n", false},
            };
            // Stays null when no entry fits; the word is then tried as "install" and "save".
            const RealOption* found = nullptr;
            for (const RealOption& r : reals) {
                // K must be typed exactly, as a capital letter. The other keywords may be
                // abbreviated, and the first entry that fits wins, so "step" goes before "start".
                const bool match = r.target == &field.K ? strcmp(option, "K") == 0 : abbrev_match(option, r.keyword);
                if (match) {
                    found = &r;
                    break;
                }
            }
            if (found) {
                if (!numeric(found->keyword)) return finish();
                if (has_value) {
                    ++a;
                    *found->target = rvalue;
                    redisplay = true;
                }
                if (!found->only_verbose || params.verbose) message_printf(found->report, *found->target);
            } else if (abbrev_match(option, "install")) {
                // Checked before the list is cleared, so with no beads the locations installed
                // earlier are kept.
                if (arena.bead_count == 0) {
                    complain("!nothing to install");
                    continue;
                }
                // Installing replaces the old list instead of adding to it. The coordinates are
                // copied, so beads that move later do not move the starts.
                field.custom.clear();
                for (int b = 0; b < arena.bead_count; ++b)
                    field.custom.push_back({arena.bead_pos[b][0], arena.bead_pos[b][1], arena.bead_pos[b][2]});
                message_out("current link installed as custom locations\n");
            } else if (abbrev_match(option, "save")) {
                // Accepted; the magnetic lines are saved with `Debug` 8888.
            } else {
                complainf("!unknown option `%s', choose from: type tracer npoints ncells step gsize start install",
                          option);
                // An unknown word ends the command, since it is unclear whether the next word
                // would be its value or another option.
                return finish();
            }
        }
    }
    finish();
}

void register_field_commands() {
    register_command("field", field_command);
    // The drawing code reaches the field lines through this slot; until it is filled here,
    // `field_draw` is not connected to the view.
    draw_state.slots.field_lines = field_draw;
}
