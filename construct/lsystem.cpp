/*
 * Keeps one L-system, rewrites it inside the program and replaces the current knot with the
 * turtle's drawing of the result. The `lsystem` command edits the shared `lsystem_state` or calls
 * `lsystem_produce`, which runs the rewrite, the turtle and the installation in that order. A
 * failed rewrite ends the production before the stored string or the arena is touched. Once the
 * legacy engine is chosen, the command hands over all but the words `new` and `old`.
 */
#include "construct/lsystem.h"

#include <cstring>

#include "construct/lsystem_legacy.h"
#include "construct/news_file.h"
#include "core/interpreter.h"
#include "core/interrupt.h"
#include "core/messages.h"
#include "core/parameters.h"
#include "core/registry.h"
#include "model/arena.h"
#include "model/load.h"

LSystemState lsystem_state;

// Each generation is read from `out` and built in `next`, so text just put in is not rewritten
// until the following one. With F => F+F, the axiom F becomes F+F and then F+F+F+F.
bool lsystem_rewrite(const LSystem& system, int n, std::string& out) {
    out = system.axiom;
    // The axiom comes back before any limit test, so its length is not checked here.
    if (n < 1) return true;
    // One lookup table for the rules, so a generation is one pass.
    const std::string* replacement[256] = {};
    // The table points into `system.rules`, which must not change during the rewrite. Going
    // through unsigned char keeps the index in range: key -23 lands in place 233.
    for (const auto& [key, text] : system.rules) replacement[static_cast<unsigned char>(key)] = &text;
    std::string next;
    // One generation of a growing system can be long work of its own.
    PacedSafePoint safe_point;
    for (int generation = 0; generation < n; ++generation) {
        next.clear();
        for (const char c : out) {
            const std::string* r = replacement[static_cast<unsigned char>(c)];
            if (r)
                next += *r;
            else
                next += c;
            // Past the limit this generation fails whatever else it holds.
            if (static_cast<int64_t>(next.size()) > system.limit) break;
            // The work is weighed by the characters copied, so long rules reach the interrupt
            // check as promptly as short ones.
            if (safe_point.interrupted(1 + (r ? static_cast<int64_t>(r->size()) : 0))) {
                out.clear();
                return false;
            }
        }
        if (static_cast<int64_t>(next.size()) > system.limit) {
            out.clear();
            return false;
        }
        // Every later generation would give the same string again.
        if (next == out) return true;
        // The swap makes the new generation the input of the next pass without copying it.
        out.swap(next);
    }
    return true;
}

// The range also shuts out blanks, control characters and bytes above 127, whether char is signed
// or not.
bool lsystem_rule_text_ok(const std::string& text) {
    for (const char c : text)
        if (c < '!' || c > '~') {
            message_printf("bad character `%c' seen\n", c);
            return false;
        }
    return true;
}

namespace {

void report_rule(signed char key, const std::string& text) {
    message_out(std::string(1, static_cast<char>(key)) + " => " + text + "\n");
}

void show_system() {
    const LSystem& s = lsystem_state.system;
    if (s.axiom.empty())
        message_out("no axiom\n");
    else
        message_out("axiom: " + s.axiom + "\n");
    if (s.rules.empty()) message_out("no rules\n");
    for (const auto& [key, text] : s.rules) report_rule(key, text);
    message_printf("delta = %f\n", s.delta);
    message_printf("alpha = %f\n", s.alpha);
}

// Only the choice changes. Each engine has its own axiom, rules and angles, and switching carries
// nothing across.
void select_engine(bool legacy) {
    if (lsystem_state.legacy == legacy) message_out("already ");
    lsystem_state.legacy = legacy;
    message_out("using ");
    message_out(legacy ? "legacy" : "new");
    message_out(" L-systems\n");
}

}  // namespace

void lsystem_produce(int n) {
    LSystemState& s = lsystem_state;
    std::string production;
    // A false return has two causes; only the size limit is reported here.
    if (!lsystem_rewrite(s.system, n, production)) {
        // Stopped: the top level reports the interrupt.
        if (!work_interrupted()) complainf_int("!production exceeds size limit (%d)", s.system.limit);
        return;
    }
    // Stored before drawing, so `lsystem produce` can show a string that the turtle then fails to
    // draw.
    s.last_production = production;
    if (production.size() < 30) message_out(production + "\n");
    message_printf("production length is %zu\n", production.size());

    Turtle turtle;
    // Limits come from the arena's present capacity, so a drawing that passes them is stopped in
    // the turtle, before the current knot is replaced.
    turtle.edge_limit = arena.bead_capacity - 10;
    turtle.filament_limit = arena.component_capacity;
    turtle.auto_centre = turtle_settings.auto_centre;
    const Knot knot = turtle_to_knot(turtle, production, s.system.alpha, s.system.delta);
    const int32_t edges = knot.num_edges();
    const size_t filaments = knot.filaments.size();
    if (edges >= 1 && filaments >= 1) {
        // The drawing is a new knot: the old one's name does not go with it.
        arena.knot_name.reset();
        if (knot.install_arena()) {
            if (turtle.auto_centre) execute_line(std::string("centre"));
            params.dirty = 1;
            message_printf("%d edge%s in %zu filament%s\n", edges, edges == 1 ? "" : "s", filaments,
                           filaments == 1 ? "" : "s");
        }
    } else if (knot.name.empty()) {
        complain("!the production draws no edge: the turtle draws a step for each F (f moves "
                 "without drawing, + and - turn); see `help lsystem'");
    } else {
        complain("!" + knot.name);
    }
    // Reached whether or not a knot was installed, but not after a failed rewrite.
    s.saved_turtle = turtle.state;
}

// lsystem new|old | init | show | axiom WORD | delta X | alpha X | limit [N]
// | produce | state | C TEXT... | AXIOM | N
static void lsystem_command(COMMAND_ARGS) {
    LSystemState& s = lsystem_state;
    const char* first = nargs >= 1 ? words[1] : "";
    // `new` and `old` have to be tested before the hand-over below, or there would be no way back
    // from the legacy engine.
    if (strcmp(first, "new") == 0) {
        select_engine(false);
        return;
    }
    if (strcmp(first, "old") == 0) {
        select_engine(true);
        return;
    }
    if (s.legacy) {
        lsys_old_command(words, ivals, rvals, kinds, nargs);
        return;
    }
    if (strcmp(first, "init") == 0) {
        // Puts the size limit back to its default too, but leaves the last production and the
        // saved turtle.
        s.system = LSystem();
    } else if (strcmp(first, "show") == 0) {
        show_system();
    } else if (strcmp(first, "axiom") == 0) {
        s.system.axiom = words[2];
    } else if (strcmp(first, "delta") == 0) {
        if (nargs == 2) s.system.delta = rvals[1];
    } else if (strcmp(first, "alpha") == 0) {
        if (nargs == 2) s.system.alpha = rvals[1];
    } else if (strcmp(first, "limit") == 0) {
        if (nargs == 2) s.system.limit = ivals[1];
        message_printf("size limit is %d\n", s.system.limit);
    } else if (strcmp(first, "produce") == 0) {
        message_out(s.last_production + "\n");
    } else if (strcmp(first, "state") == 0) {
        const double* p = s.saved_turtle.position;
        message_printf("%f %f %f\n", p[0], p[1], p[2]);
    } else if (nargs >= 2 && strlen(first) == 1) {
        if (!lsystem_rule_text_ok(words[2])) return;
        std::string text;
        // The words are joined without blanks, so `lsystem F F + F` stores F+F.
        for (int k = 2; k <= nargs; ++k) text += words[k];
        const signed char key = static_cast<signed char>(first[0]);
        s.system.rules[key] = text;
        report_rule(key, text);
    } else if (nargs == 1 && (kinds[0] & kKindText)) {
        s.system.axiom = first;
        lsystem_produce(0);
        // These two calls follow even when the production failed.
        colour_after_load();
        knot_changed();
    } else if (nargs == 1 && (kinds[0] & kKindInteger)) {
        lsystem_produce(ivals[0]);
        colour_after_load();
        knot_changed();
    } else if (nargs == 0) {
        show_system();
    } else {
        complain("!incorrect usage of this command");
    }
}

void register_lsystem_commands() {
    register_news_command();
    register_command("lsystem,lsys", lsystem_command);
    register_turtle_command();
}
