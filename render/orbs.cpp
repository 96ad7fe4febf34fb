/*
 * Gives each bead slot a timed colour cycle and drives a two-body orbit with the first two beads.
 * The `orb` command picks beads by index, range or distance and passes them through apply_range,
 * which parses the value once and changes the records one by one. orb_colour later turns a record
 * and a time into a blended colour. The `orbit` command works in stages: `set` and `scale` must
 * both have run before `update` moves the beads, and each `update` computes the positions afresh
 * from the clock.
 */
#include "render/orbs.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "core/clock.h"
#include "core/interpreter.h"
#include "core/messages.h"
#include "core/parameters.h"
#include "core/registry.h"
#include "core/util/random.h"
#include "core/values.h"
#include "core/view_hooks.h"
#include "model/arena.h"
#include "render/colours.h"

OrbState orbs;
OrbitState orbit;

namespace {

// The order must match kWords in keyword_of, whose index is returned as the keyword; kNone doubles
// as the number of words.
enum Keyword { kAge, kHi, kLo, kIn, kOut, kInfo, kHighColour, kLowColour, kNone };

int keyword_of(const char* word) {
    static const char* const kWords[] = {"age", "hi", "lo", "in", "out", "info", "hcolour", "lcolour"};
    // The first match wins, so `in` is tried before `info`.
    for (int k = 0; k < kNone; ++k)
        if (abbrev_match(word, kWords[k])) return k;
    return kNone;
}

bool is_number(unsigned char kind) { return (kind & (kKindInteger | kKindReal)) != 0; }

// A value word: "(LO/HI)" for a draw between the two, a number, or (for
// the colour keywords) a colour word.
struct OrbValue {
    double lo = 0, hi = 0;
    double rgb[3] = {0, 0, 0};
    bool colour = false;
};

// Fails only on a colour word that cannot be parsed. "(2/4)" gives lo 2 and hi 4, while "3" gives
// 3 for both.
bool read_value(const char* word, int keyword, OrbValue* v) {
    if (keyword == kHighColour || keyword == kLowColour) {
        v->colour = true;
        return parse_colour_rgb(word, v->rgb) != 0;
    }
    if (keyword == kInfo) return true;
    double lo, hi;
    if (sscanf(word, "(%lf/%lf)", &lo, &hi) == 2) {
        v->lo = lo;
        v->hi = hi;
    } else {
        v->lo = v->hi = atof(word);
    }
    // Zero, negative and non-numeric values all end up at 1e-6, so a duration set by command stays
    // above zero and so does the cycle.
    v->lo = std::max(v->lo, 1e-6);
    v->hi = std::max(v->hi, 1e-6);
    return true;
}

void report(int b) {
    const OrbRecord& r = orbs.records[static_cast<size_t>(b)];
    message_printf("%d: i %.1f h %.1f o %.1f l %.1f c %.1f a %.1f, hc %.1f %.1f %.1f lc %.1f %.1f %.1f\n",
                   b, r.in, r.hi, r.out, r.lo, r.cycle, r.age, r.high_colour[0], r.high_colour[1],
                   r.high_colour[2], r.low_colour[0], r.low_colour[1], r.low_colour[2]);
}

// The draw is made here, once per bead, so a range such as "(2/4)" spreads different values over
// the beads. Colours and `info` take nothing from the random sequence.
void apply(int b, int keyword, const OrbValue& v) {
    OrbRecord& r = orbs.records[static_cast<size_t>(b)];
    double draw = v.colour || keyword == kInfo ? 0 : random_real(v.lo, v.hi);
    switch (keyword) {
        case kAge: r.age = draw; break;
        case kHi: r.hi = draw; break;
        case kLo: r.lo = draw; break;
        case kIn: r.in = draw; break;
        case kOut: r.out = draw; break;
        case kHighColour: std::copy(v.rgb, v.rgb + 3, r.high_colour); break;
        case kLowColour: std::copy(v.rgb, v.rgb + 3, r.low_colour); break;
        default: break;
    }
    // orb_colour wraps time by this sum, so it must follow every change of a duration; the
    // defaults give 3 + 5 + 0.3 + 1.02 = 9.32.
    r.cycle = r.hi + r.lo + r.in + r.out;
    if (keyword == kInfo || params.verbose >= 2) report(b);
}

// KEYWORD VALUE for beads lo .. hi; beads farther from the origin than R1
// and nearer than R2 only, when RADII is given.
void apply_range(int lo, int hi, const char* keyword_word, const char* value_word,
                 const double* radii = nullptr) {
    int keyword = keyword_of(keyword_word);
    if (keyword == kNone) {
        complainf("!unknown keyword `%s'", keyword_word);
        return;
    }
    OrbValue v;
    if (!read_value(value_word, keyword, &v)) return;
    for (int b = lo; b <= hi; ++b) {
        if (radii) {
            const double* p = arena.bead_pos[b];
            double d = std::sqrt(p[0] * p[0] + p[1] * p[1] + p[2] * p[2]);
            // Both limits are exclusive, and the negated test also skips a bead whose distance is
            // NaN.
            if (!(d > radii[0] && d < radii[1])) continue;
        }
        apply(b, keyword, v);
    }
}

// `words` counts from 1 but `kinds`, `ivals` and `rvals` count from 0, so the number typed as
// words[1] is found in ivals[0].
void orb_command(COMMAND_ARGS) {
    if (!graphics_enabled()) return;
    // When the arena has outgrown the records they are all made anew, which returns earlier
    // settings to the defaults and restarts the clock.
    if (arena.bead_capacity > static_cast<int>(orbs.records.size())) {
        orbs_make();
        if (params.verbose)
            message_printf("allocated %d orbs at time %f\n", static_cast<int>(orbs.records.size()),
                           orbs.start);
    }
    const int beads = arena.bead_count;
    auto bad_usage = [] { complain("!inappropriate usage of this command"); };
    if (nargs == 1 && strcmp(words[1], "init") == 0) {
        orbs_make();
    } else if (nargs == 1 && abbrev_match(words[1], "info")) {
        if (beads > 0) apply_range(0, beads - 1, "info", "");
    } else if (nargs == 4 && strcmp(words[1], "size") == 0) {
        for (int k = 0; k < 3; ++k) orbs.size[k] = rvals[k + 1];
    } else if (nargs == 3 && strcmp(words[1], "all") == 0) {
        if (beads > 0) apply_range(0, beads - 1, words[2], words[3]);
    } else if (nargs == 3 && (kinds[0] & kKindInteger) && !is_number(kinds[1])) {
        int b = ivals[0];
        if (b < 0 || b >= beads) {
            complainf_int2("!ridiculous value for one or more parameters (%d and/or %d)", b, b);
            return;
        }
        apply_range(b, b, words[2], words[3]);
    } else if (nargs == 5 && strcmp(words[1], "radius") == 0) {
        // Checked here so that a bad keyword gets the usage message instead of the unknown-keyword
        // one of apply_range.
        if (keyword_of(words[4]) == kNone) {
            bad_usage();
            return;
        }
        const double radii[2] = {rvals[1], rvals[2]};
        if (beads > 0) apply_range(0, beads - 1, words[4], words[5], radii);
    } else if (nargs == 4 && is_number(kinds[0]) && is_number(kinds[1]) && !is_number(kinds[2])) {
        int b1 = ivals[0], b2 = ivals[1];
        if (b1 < 0 || b2 >= beads || b1 > b2) {
            complainf_int2("!ridiculous value for one or more parameters (%d and/or %d)", b1, b2);
            return;
        }
        apply_range(b1, b2, words[3], words[4]);
    } else {
        bad_usage();
    }
}

void orbit_command(COMMAND_ARGS) {
    if (!graphics_enabled()) return;
    OrbitState& o = orbit;
    const char* option = words[1];
    if (abbrev_match(option, "set")) {
        if (nargs != 5 || !is_number(kinds[1]) || !is_number(kinds[2]) || !is_number(kinds[3]) ||
            !is_number(kinds[4])) {
            message_out("orbit set RV TV RE TE\n");
            return;
        }
        o.RV = rvals[1];
        o.TV = rvals[2];
        o.RE = rvals[3];
        o.TE = rvals[4];
        message_printf("%f %f %f %f\n", o.RV, o.TV, o.RE, o.TE);
        // These two commands build the line whose two beads `update` moves; the start time is
        // taken after them, so the time they need is not counted as orbiting.
        execute_line(std::string("line numb 2"));
        execute_line(std::string("line"));
        o.start = elapsed_time();
        o.set = true;
    } else if (abbrev_match(option, "scale")) {
        if (nargs != 3 || !is_number(kinds[1]) || !is_number(kinds[2])) {
            message_out("orbit scale SR ST\n");
            return;
        }
        o.SR = rvals[1];
        o.ST = rvals[2];
        message_printf("%f %f\n", o.SR, o.ST);
        o.scaled = true;
    } else if (abbrev_match(option, "update")) {
        // Zero periods would put NaN into the beads.
        if (!o.set || !o.scaled || o.TV == 0 || o.ST == 0) {
            complain("!orbit update needs `orbit set' and `orbit scale' with non-zero periods first");
            return;
        }
        if (arena.bead_count < 2) {
            complain("!orbit update needs the two-bead line of `orbit set'");
            return;
        }
        params.locdirty = 1;
        params.dirty = 1;
        // An angle: bead 1 makes one turn in ST seconds and bead 0 makes TE / TV turns. With ST =
        // 10, TE / TV = 2 and 5 seconds gone, t is pi, so bead 1 is at x = -SR * RE and bead 0 is
        // back at x = SR * RV.
        double t = (elapsed_time() - o.start) / o.ST * 2 * M_PI;
        double* v = arena.bead_pos[0];
        double* e = arena.bead_pos[1];
        v[0] = o.SR * o.RV * std::cos(t * o.TE / o.TV);
        v[1] = o.SR * o.RV * std::sin(t * o.TE / o.TV);
        v[2] = 0;
        e[0] = o.SR * o.RE * std::cos(t);
        e[1] = o.SR * o.RE * std::sin(t);
        e[2] = 0;
    }
}

}  // namespace

void orbs_make() {
    // The size follows the bead capacity, not the current count, so beads added within that
    // capacity already have a record.
    orbs.records.assign(static_cast<size_t>(std::max(0, arena.bead_capacity)), OrbRecord{});
    orbs.start = elapsed_time();
}

// The cycle runs rising, high, falling, low. With the default record, 3.81 seconds after the start
// lies 0.51 into the 1.02-second fall, so f is 0.5 and the colour is halfway between the two. A
// bead without a record is black.
void orb_colour(int bead, double t, double* rgb) {
    if (bead < 0 || bead >= static_cast<int>(orbs.records.size())) {
        rgb[0] = rgb[1] = rgb[2] = 0;
        return;
    }
    const OrbRecord& r = orbs.records[static_cast<size_t>(bead)];
    double p = r.cycle > 0 ? std::fmod(t - orbs.start + r.age, r.cycle) : 0;
    // fmod keeps the sign of its first operand, so a time before the start needs one cycle added
    // to fall within 0 .. cycle.
    if (p < 0) p += r.cycle;
    double f;   // 0 low, 1 high
    if (p < r.in)
        f = r.in > 0 ? p / r.in : 1;
    else if (p < r.in + r.hi)
        f = 1;
    else if (p < r.in + r.hi + r.out)
        f = r.out > 0 ? 1 - (p - r.in - r.hi) / r.out : 0;
    else
        f = 0;
    for (int k = 0; k < 3; ++k) rgb[k] = r.low_colour[k] + f * (r.high_colour[k] - r.low_colour[k]);
}

void register_orb_commands() {
    register_command("orbit", orbit_command);
    register_command("orb", orb_command);
}
