/*
 * Turns a radius formula written in postfix words into a list of steps and runs it on a small
 * stack. All depth checks happen while compiling, so the run loop makes none and relies on each
 * stored step having passed them. Variables are stored as pointers and read at every run, so a
 * compiled program follows later parameter changes. The same state holds optional bead colours,
 * which are handed out only while a program is switched on.
 */
#include "render/radius_program.h"

#include <cctype>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "core/messages.h"
#include "core/parameters.h"
#include "core/timers.h"
#include "core/values.h"
#include "core/view_hooks.h"
#include "model/arena.h"
#include "render/colours.h"

RadiusProgramState radius_program;

namespace {

// A word's position in kTokens is stored as its Op, so both lists must change together. kConstant
// comes after the table because numbers have no word of their own.
enum Op {
    kCos, kSin, kCsaw, kSsaw, kCsquare, kSsquare, kSqrt, kClamp,
    kAdd, kSub, kMul, kDiv, kDup, kExch, kMin, kMax,
    kPi, kPiBy4, kPiBy2, kTwoPi, kArc, kVcA, kVcphi, kVcn, kCyl, kT, kInit,
    kConstant,
};

struct Token {
    const char* word;
    int needs;    // values the token takes from the stack
    int change;   // what it does to the depth
};

// Matched exactly, in this order; the index is the Op.
const Token kTokens[] = {
    {"cos", 1, 0},     {"sin", 1, 0},    {"csaw", 1, 0},   {"ssaw", 1, 0},
    {"csquare", 1, 0}, {"ssquare", 1, 0}, {"sqrt", 1, 0},  {"clamp", 1, 0},
    {"add", 2, -1},    {"sub", 2, -1},   {"mul", 2, -1},   {"div", 2, -1},
    {"dup", 1, 1},     {"exch", 2, 0},   {"min", 2, -1},   {"max", 2, -1},
    {"pi", 0, 1},      {"piby4", 0, 1},  {"piby2", 0, 1},  {"twopi", 0, 1},
    {"arc", 0, 1},     {"vcA", 0, 1},    {"vcphi", 0, 1},  {"vcn", 0, 1},
    {"cyl", 0, 1},     {"T", 0, 1},      {"init", 0, 0},
};

// The live value a variable token pushes, read when the step runs.
const double* variable_of(int op) {
    // A new variable word needs a case here: the run loop dereferences this pointer in its default
    // branch without testing it.
    switch (op) {
        case kArc: return &params.HVB;
        case kVcA: return &params.vcA;
        case kVcphi: return &params.vcphi;
        case kVcn: return &radius_program.vcn_copy;
        case kCyl: return &params.sradius;
        case kT: return &radius_program.clock;
        default: return nullptr;
    }
}

// Triangle waves of period 2 pi between -1 and 1, in step with cos and sin: csaw is 1 at 0, 0 at
// pi/2 and -1 at pi.
double csaw(double b) { return std::asin(std::sin(b + M_PI / 2)) * 2 / M_PI; }
double ssaw(double b) { return std::asin(std::sin(b)) * 2 / M_PI; }

void drop_program() {
    radius_program.steps.clear();
    // `depth` is the index of the top value, not a count, so -1 means an empty stack.
    radius_program.depth = -1;
}

// The caller checks the bead index. An unreadable word leaves the old colour in place.
void set_bead_colour(int bead, const char* word) {
    double rgb[3];
    const int32_t was_silent = params.silent;
    params.silent = 1;
    int ok = parse_colour_rgb(word, rgb);
    // Restored before the early return, so a bad word cannot leave the program silent, and the
    // confirmation below prints under the user's own setting.
    params.silent = was_silent;
    if (!ok) return;
    auto& entry = radius_program.bead_colours[static_cast<size_t>(bead)];
    for (int k = 0; k < 3; ++k) entry[k] = rgb[k];
    message_printf("colour at bead #%d set to (%.2f, %.2f, %.2f)\n", bead, rgb[0], rgb[1], rgb[2]);
}

void unset_bead_colours() {
    // A negative first component marks an entry as having no colour; the other two are then
    // meaningless.
    for (auto& entry : radius_program.bead_colours) entry[0] = -1.0;
}

}  // namespace

// Appends one word to the program and returns false once an error has dropped the whole program.
// The overflow flag is not reset here, unlike underflow, so after an overflow every word except
// `init` fails until `radfunction` clears it.
bool radfunction_compile_token(const char* word) {
    RadiusProgramState& p = radius_program;
    p.underflow = false;
    int op = -1;
    for (int t = 0; t < static_cast<int>(sizeof kTokens / sizeof kTokens[0]); ++t) {
        if (strcmp(word, kTokens[t].word) == 0) {
            op = t;
            break;
        }
    }
    RadiusStep step;
    int change = 1;
    if (op < 0) {
        char c = word[0];
        if (!(isdigit(static_cast<unsigned char>(c)) || c == '+' || c == '-' || c == '.')) {
            complainf("!parameter `%s' is not a number", word);
            drop_program();
            return false;
        }
        step.op = kConstant;
        step.value = atof(word);
    } else if (op == kInit) {
        // Steps compiled so far are discarded, and the words that follow start a new program.
        drop_program();
        return true;
    } else {
        const Token& t = kTokens[op];
        // For `1 add` the depth is 0 while `add` needs 2 values, so 0 < 1 reports an underflow.
        if (p.depth < t.needs - 1) {
            complainf("!stack underflow for `%s' command", word);
            p.underflow = true;
        }
        step.op = op;
        step.variable = variable_of(op);
        change = t.change;
    }
    // Only a push can outgrow the 16 values the stack holds.
    if (change > 0 && p.depth >= 15) {
        complain("!Stack overflow.\n");
        p.overflow = true;
    }
    if (p.underflow || p.overflow) {
        drop_program();
        return false;
    }
    p.steps.push_back(step);
    // Must mirror what the step does to `top` in radfunction_run, since that is the only bound on
    // the stack index there.
    p.depth += change;
    return true;
}

// Returns false and leaves the radius alone when no program is active. For `arc 2 mul 1 add` with
// an arc value of 0.5 the stack goes 0.5, then 0.5 2, then 1, then 1 1, then 2, and the radius is
// 2.
bool radfunction_run(double* radius) {
    RadiusProgramState& p = radius_program;
    if (p.mode == 0 || p.steps.empty()) return false;
    // The `vcn` step points at this copy, so it has to be refreshed before the steps run.
    p.vcn_copy = params.vcn;
    double* s = p.stack;
    int top = -1;
    for (const RadiusStep& step : p.steps) {
        switch (step.op) {
            case kCos: s[top] = std::cos(s[top]); break;
            case kSin: s[top] = std::sin(s[top]); break;
            case kCsaw: s[top] = csaw(s[top]); break;
            case kSsaw: s[top] = ssaw(s[top]); break;
            case kCsquare: s[top] = csaw(s[top]) > 0 ? 1 : -1; break;
            case kSsquare: s[top] = ssaw(s[top]) > 0 ? 1 : -1; break;
            case kSqrt:
                // A negative value passes through unchanged, which keeps NaN out of the radius.
                if (s[top] >= 0) s[top] = std::sqrt(s[top]);
                break;
            case kClamp: s[top] = s[top] < 0 ? 0 : s[top] < 1 ? s[top] : 1; break;
            case kAdd: --top; s[top] += s[top + 1]; break;
            // The value pushed first is the left operand: `5 3 sub` gives 2.
            case kSub: --top; s[top] -= s[top + 1]; break;
            case kMul: --top; s[top] *= s[top + 1]; break;
            case kDiv:
                --top;
                // Division by zero leaves the dividend: `3 0 div` gives 3.
                if (s[top + 1] != 0) s[top] /= s[top + 1];
                break;
            case kDup: s[top + 1] = s[top]; ++top; break;
            case kExch: std::swap(s[top], s[top - 1]); break;
            case kMin: --top; s[top] = s[top] < s[top + 1] ? s[top] : s[top + 1]; break;
            case kMax: --top; s[top] = s[top] > s[top + 1] ? s[top] : s[top + 1]; break;
            case kPi: s[++top] = M_PI; break;
            case kPiBy4: s[++top] = M_PI / 4; break;
            case kPiBy2: s[++top] = M_PI / 2; break;
            case kTwoPi: s[++top] = 2 * M_PI; break;
            case kConstant: s[++top] = step.value; break;
            default: s[++top] = *step.variable; break;
        }
    }
    *radius = s[0];
    return true;
}

// The pointer leads into the table and is lost when radfunction_cache_reset frees it. Callers must
// still test the first component, which is negative for a bead without a colour.
const double* radfunction_bead_colour(int bead) {
    const RadiusProgramState& p = radius_program;
    if (p.mode == 0 || bead < 0 || bead >= static_cast<int>(p.bead_colours.size())) return nullptr;
    return p.bead_colours[static_cast<size_t>(bead)].data();
}

// `T` changes only when this is called, so all runs between two calls see the same time.
void radfunction_take_time() { radius_program.clock = elapsed_since_mark(); }

void radfunction_clear_program() {
    radius_program.mode = 0;
    drop_program();
}

void radfunction_cache_reset(int free) {
    // Freeing also switches the program off but keeps its steps; otherwise the table stays and
    // only its entries are unset.
    if (free) {
        radius_program.bead_colours.clear();
        radius_program.bead_colours.shrink_to_fit();
        radius_program.mode = 0;
    } else {
        unset_bead_colours();
    }
}

void surface_options(COMMAND_ARGS) {
    RadiusProgramState& p = radius_program;
    const char* option = words[1];
    if (abbrev_match(option, "radfunction")) {
        drop_program();
        p.underflow = p.overflow = false;
        for (int w = 2; w <= nargs; ++w)
            if (!radfunction_compile_token(words[w])) break;
        // A failed word has emptied the steps, so an error, like an empty word list, switches the
        // program off.
        p.mode = p.steps.empty() ? 0 : 1;
        post_view_redisplay();
    } else if (strcmp(option, "init") == 0) {
        radfunction_clear_program();
    } else if (abbrev_match(option, "colour") || abbrev_match(option, "color")) {
        if (p.bead_colours.empty()) {
            // Made at first use with the capacity of that moment; beads beyond it are skipped
            // below.
            p.bead_colours.assign(static_cast<size_t>(std::max(0, arena.bead_capacity)),
                                  std::array<double, 3>{-1.0, 0, 0});
        }
        if (abbrev_match(words[2], "init")) {
            unset_bead_colours();
        } else {
            // Index and colour come in pairs, and `ivals` lags `words` by one: in `colour 4 red 7
            // blue`, k = 1 reads ivals[1] = 4 with words[3], and k = 3 reads 7 with words[5].
            for (int k = 1; k < nargs; k += 2) {
                int bead = ivals[k];
                const char* colour = words[k + 2];
                // A last index without its colour word is skipped.
                if (!colour[0]) continue;
                if (bead >= 0 && bead < static_cast<int>(p.bead_colours.size()))
                    set_bead_colour(bead, colour);
            }
        }
        post_view_redisplay();
    } else {
        complainf("!unknown option `%s', choose one of: init radfunc colour", option);
    }
}
