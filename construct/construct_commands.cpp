// The construction commands: each handler reads the argument words and
// values and hands them to the constructor that does the work.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "construct/arcjoin.h"
#include "construct/braid.h"
#include "construct/construct.h"
#include "construct/cut.h"
#include "construct/deform.h"
#include "construct/join.h"
#include "construct/lissajous.h"
#include "construct/lorenz.h"
#include "construct/random_knots.h"
#include "construct/reap.h"
#include "construct/renumber.h"
#include "construct/reorder.h"
#include "construct/rings.h"
#include "construct/shapes.h"
#include "construct/spool.h"
#include "construct/torus.h"
#include "construct/trform.h"
#include "core/messages.h"
#include "core/parameters.h"
#include "core/registry.h"
#include "core/util/random.h"
#include "core/values.h"
#include "model/reset_hooks.h"
#include "model/utility_sphere.h"

namespace {

// Either kind bit is enough, so a whole number also passes where a real is expected, while
// is_integer insists on the integer bit.
bool is_number(unsigned char kind) { return kind & (kKindReal | kKindInteger); }
bool is_integer(unsigned char kind) { return kind & kKindInteger; }

// Reads three reals from argument index i (0-based) into v.
void read_vec3(Vec3 v, const double* rvals, int i) { vec3_set(v, rvals[i], rvals[i + 1], rvals[i + 2]); }

// Argument indices here are 0-based and nothing is checked against nargs, so callers test the
// argument count first and rely on && to stop there. A count of 0 gives true.
bool all_numbers(const unsigned char* kinds, int first, int count) {
    for (int i = first; i < first + count; ++i)
        if (!is_number(kinds[i])) return false;
    return true;
}

// Adds in 32 bits with wrap-around, as the bead-count range always has: a
// bound at the top of the range must not overflow.
int32_t plus_one(int32_t x) { return static_cast<int32_t>(static_cast<uint32_t>(x) + 1u); }

// Draws a count from the remembered range, with one past high as the upper bound. Separate calls
// may give different counts, so a caller that needs the number twice has to keep it.
int32_t line_bead_count() {
    const LineSettings& s = shapes.line;
    return random_int(s.low, plus_one(s.high));
}

}  // namespace

// unknot [N [R [X Y Z | grid G K] [NX NY NZ | random]]]
static void unknot_command(COMMAND_ARGS) {
    // The defaults give a circle about the origin in the plane of x_axis and y_axis. Arguments
    // replace them by position, and the argument count alone decides which form is meant.
    int32_t n = params.N_torus;
    double radius = params.R_torus;
    Vec3 centre = {0, 0, 0}, u, v, normal;
    vec3_copy(u, x_axis);
    vec3_copy(v, y_axis);
    if (nargs >= 1) n = ivals[0];
    if (nargs >= 2) radius = rvals[1];
    // Six arguments are accepted as a full form when the last word is random, which stands in for
    // the three numbers of the normal. Any other six-word call keeps the default centre and frame.
    const bool random_normal_form = nargs == 6 && abbrev_match(words[6], "random");
    // Five arguments are N, R and a normal without a centre, so the circle stays at the origin.
    if (nargs == 5) {
        read_vec3(normal, rvals, 2);
        vec3_normalize(normal, normal);
        vec3_perpendicular_frame(u, v, normal);
    } else if (nargs == 8 || random_normal_form) {
        // The word grid and its two integers fill the same three positions as X Y Z, so the normal
        // starts at the same index in both forms.
        if (abbrev_match(words[3], "grid")) {
            const int32_t g = ivals[3], cell = ivals[4];
            if (g == 0) {
                complain("!can't have a grid size of 0");
            } else {
                // Cells are numbered along x first and the grid is centred on the origin. For G =
                // 3 and K = 5, middle is 1, the column is 5 % 3 = 2 and the row is 5 / 3 = 1, so
                // the centre becomes (1, 0, 0).
                const double middle = (g - 1) / 2.0;
                const int64_t k = cell;   // 64 bits: INT32_MIN / -1 must not trap
                vec3_set(centre, static_cast<double>(k % g) - middle,
                         static_cast<double>(k / g) - middle, 0);
            }
        } else {
            read_vec3(centre, rvals, 2);
        }
        if (random_normal_form) {
            random_unit_vec3(normal);
        } else {
            read_vec3(normal, rvals, 5);
            vec3_normalize(normal, normal);
        }
        // Only the normal is fixed by the arguments; the frame supplies the two in-plane
        // directions u and v that the circle is built from.
        vec3_perpendicular_frame(u, v, normal);
    }
    // A negative count runs the circle the other way round.
    if (n < 0 && n != INT32_MIN) {
        // INT32_MIN has no positive counterpart in 32 bits, so the test above leaves it negative
        // and the minimum check below replaces it. For N = -10 the circle gets 10 beads and v is
        // flipped.
        n = -n;
        vec3_negate_inplace(v);
    }
    // This has to follow the sign change, or every negative count would be replaced here. N = -2
    // becomes 2, which is still too few, so the default count is used with v already flipped.
    if (n < 3) n = params.N_torus;
    construct_unknot(n, u, v, centre, radius);
}

// line number N | direction X Y Z | [X Y Z] | X1 Y1 Z1 X2 Y2 Z2 | keywords
static void line_command(COMMAND_ARGS) {
    // A reference into the shared shape state: whatever is stored through it serves later line
    // commands as well.
    LineSettings& s = shapes.line;
    if (abbrev_match(words[1], "number")) {
        if (nargs == 2 && is_integer(kinds[1]))
            s.low = s.high = ivals[1];
        else
            complain("!expecting an integer for number of beads:\nline number NBEADS");
        return;
    }
    if (abbrev_match(words[1], "direction")) {
        if (nargs == 4 && all_numbers(kinds, 1, 3))
            read_vec3(s.incr, rvals, 1);
        else
            complain("!expecting three coordinate values:\nline direction XDIR YDIR ZDIR");
        return;
    }
    // With three numbers they are the start point; with none the start is the origin. The count
    // test comes first so that kinds is read only for arguments that were given.
    if (nargs == 0 || (nargs == 3 && all_numbers(kinds, 0, 3))) {
        Vec3 start = {0, 0, 0}, end;
        if (nargs == 3) read_vec3(start, rvals, 0);
        // The count is drawn once and used for both the end point and the construction, because a
        // second draw from a range could differ and spoil the spacing.
        const int32_t n = line_bead_count();
        // The end is reached from the remembered start point, not the new one.
        vec3_copy(end, s.from);
        // A line of n beads has n - 1 gaps. With from at the origin, incr (1, 0, 0) and n = 5, the
        // end is (4, 0, 0).
        for (int k = 0; k < 3; ++k) end[k] += (n - 1) * s.incr[k];
        construct_line(start, end, n, 0);
        return;
    }
    // Two explicit end points leave the remembered from, to and incr untouched; just the bead
    // range is taken from the settings, and trim is passed as 0.
    if (nargs == 6 && all_numbers(kinds, 0, 6)) {
        Vec3 start, end;
        read_vec3(start, rvals, 0);
        read_vec3(end, rvals, 3);
        construct_line(start, end, line_bead_count(), 0);
        return;
    }
    bool from_given = false, to_given = false, incr_given = false, stopped = false;
    // Words are numbered from 1 but kinds and values from 0, so index i in kinds, rvals and ivals
    // is the argument after words[i]. Each branch moves i over the values it consumed. A word that
    // matches no keyword is passed over without a message.
    for (int i = 1; i <= nargs && !stopped; ++i) {
        const char* w = words[i];
        const bool is_from = abbrev_match(w, "from"), is_to = !is_from && abbrev_match(w, "to");
        if (is_from || is_to || abbrev_match(w, "incr")) {
            // The range check stands before all_numbers so that a keyword near the end cannot make
            // it look past the last argument.
            if (i + 3 > nargs || !all_numbers(kinds, i, 3)) {
                stopped = true;
                break;
            }
            // The values go straight into the remembered settings, so they stay stored even when a
            // later word stops the scan or the combination is refused.
            double* target = is_from ? s.from : is_to ? s.to : s.incr;
            read_vec3(target, rvals, i);
            (is_from ? from_given : is_to ? to_given : incr_given) = true;
            i += 3;
        } else if (abbrev_match(w, "trim")) {
            if (i + 1 > nargs || !is_number(kinds[i])) {
                stopped = true;
                break;
            }
            s.trim = rvals[i];
            i += 1;
        } else if (abbrev_match(w, "beads") || abbrev_match(w, "edges")) {
            const bool edges = !abbrev_match(w, "beads");
            if (i + 1 > nargs || !is_integer(kinds[i])) {
                stopped = true;
                break;
            }
            // A single integer gives a range of one value; a second integer directly after it
            // makes the other bound.
            int32_t a = ivals[i], b = a;
            if (i + 2 <= nargs && is_integer(kinds[i + 1])) {
                b = ivals[i + 1];
                i += 1;
            }
            i += 1;
            // The bounds may come in either order. A line with M edges has M + 1 beads, so `edges
            // 20 10' stores 11 to 21, while `beads 20 10' stores 10 to 20.
            s.low = edges ? plus_one(std::min(a, b)) : std::min(a, b);
            s.high = edges ? plus_one(std::max(a, b)) : std::max(a, b);
            printf("beads from %d to %d\n", s.low, s.high);
            fflush(stdout);
        }
    }
    // From, to and the step between beads together would overdetermine the line, so nothing is
    // built. The test looks at what this command gave, not at what is remembered from earlier
    // ones.
    if (from_given && to_given && incr_given) {
        complain("!can't set from, to and incr at once");
        return;
    }
    if (stopped) complain("!incorrect use of command");
    // Without both end points in this command the keywords just update the settings for later. A
    // scan that stopped early still builds if from and to had been read by then.
    if (from_given && to_given) construct_line(s.from, s.to, line_bead_count(), s.trim);
}

// helix NBEADS [RADIUS|INNER/OUTER|... [RISE [NTURNS [FX [FY]]]]]
static void helix_command(COMMAND_ARGS) {
    if (strcmp(words[1], "?") == 0) {
        message_out("Usage: helix NBEADS [RADIUS [RISE [NTURNS]]]\n");
        message_out("       where RADIUS can be of the form INNERRADIUS/OUTERRADIUS\n");
        message_out("       helix NBEADS ...\n");
        message_out("       to recreate with the previous parameters except with NBEADS\n");
        return;
    }
    int32_t n = params.N_torus;
    double inner = 10.0, outer = 10.0, rise = 1.8, turns = 3.0, fx = 1.0, fy = 1.0;
    // Outside one to six arguments the defaults declared above apply unchanged, including the bead
    // count from params.
    if (nargs >= 1 && nargs <= 6) {
        n = ivals[0];
        if (nargs >= 3) rise = rvals[2];
        if (nargs >= 4) turns = rvals[3];
        if (nargs >= 5) fx = rvals[4];
        if (nargs >= 6) fy = rvals[5];
        if (nargs >= 2) {
            const HelixMemory& last = shapes.helix;
            // The three dots recall the whole shape of the last helix. This runs after RISE,
            // NTURNS, FX and FY were read, so values typed behind the dots are overwritten; N
            // alone comes from the command.
            if (strcmp(words[2], "...") == 0) {
                // Before any helix was built the defaults stand in for the memory.
                if (last.built) {
                    inner = last.inner, outer = last.outer, rise = last.rise;
                    turns = last.turns, fx = last.fx, fy = last.fy;
                } else {
                    rise = 1.8, turns = 3.0, fx = fy = 1.0;
                }
            } else if (strchr(words[2], '/')) {
                // The pair is parsed from the text because the word as a whole is not one number.
                // `4/6' gives inner 4 and outer 6; unless both halves convert, nothing is built.
                if (sscanf(words[2], "%lf/%lf", &inner, &outer) != 2) {
                    complain("!radius can be either a single number or of form INNERRADIUS/OUTERRADIUS");
                    return;
                }
            } else {
                // A plain radius makes the inner and outer radius equal.
                inner = outer = rvals[1];
            }
        }
    }
    construct_helix(n, inner, outer, rise, turns, fx, fy);
}

// arc N X0 Y0 Z0 ... X3 Y3 Z3, or keywords placing the ends on the utility
// sphere followed by a bead count.
static void arc_command(COMMAND_ARGS) {
    BezierArcState& arc = shapes.arc;
    if (nargs == 13) {
        // Argument 0 is the bead count and the twelve coordinates follow, so control point j
        // starts at index 1 + 3 * j: point 2 takes 7, 8 and 9.
        for (int j = 0; j < 4; ++j) read_vec3(arc.control[j], rvals, 1 + 3 * j);
        // Marks the state as set up, so that a later keyword call keeps these control points
        // rather than starting from a fresh state.
        arc.initialised = true;
        construct_bezier(ivals[0]);
        return;
    }
    if (!arc.initialised) {
        arc = BezierArcState();
        arc.initialised = true;
    }
    for (int i = 1; i <= nargs; ++i) {
        const char* w = words[i];
        const bool in = strcmp(w, "in") == 0;
        if (in || strcmp(w, "out") == 0) {
            // The number of placed ends is kept in the shared state, so the two ends may come from
            // separate commands. Once two are placed, a further in or out is refused.
            if (arc.endpoints >= 2) {
                complain("!incorrect usage");
                return;
            }
            // Latitude is measured from the equator but theta from the pole, hence 90 minus it.
            // Latitude 90 gives theta 0 and s = (0, 0, rho); latitude 0 with longitude 90 gives s
            // = (0, rho, 0).
            const double theta = (90 - arc.latitude) * M_PI / 180;
            const double lambda = arc.longitude * M_PI / 180;
            const double rho = utility_sphere.radius;
            const Vec3 s = {rho * std::cos(lambda) * std::sin(theta),
                            rho * std::sin(lambda) * std::sin(theta), rho * std::cos(theta)};
            // At the start "in" heads for the centre; at the end "in" comes
            // in from outside.
            if (arc.endpoints == 0) {
                vec3_add(arc.control[0], utility_sphere.centre, s);
                if (in)
                    vec3_sub(arc.control[1], arc.control[0], s);
                else
                    vec3_add(arc.control[1], arc.control[0], s);
            } else {
                vec3_add(arc.control[3], utility_sphere.centre, s);
                if (in)
                    vec3_add(arc.control[2], arc.control[3], s);
                else
                    vec3_sub(arc.control[2], arc.control[3], s);
            }
            arc.endpoints++;
        } else if (abbrev_match(w, "init")) {
            clear_arc_state();
        } else if (abbrev_match(w, "latitude") || abbrev_match(w, "longitude")) {
            const bool latitude = abbrev_match(w, "latitude");
            // A reference, so the new angle is stored in the arc state and applies to ends placed
            // after it; an end already placed does not move. With no argument behind the keyword
            // the current value is just printed.
            double& value = latitude ? arc.latitude : arc.longitude;
            if (i + 1 <= nargs) {
                value = rvals[i];
                i += 1;
            }
            message_printf(latitude ? "latitude is %f\n" : "longitude is %f\n", value);
        } else if (is_integer(kinds[i - 1])) {
            // The bead count ends the command: the arc is built from the control points as they
            // stand, and words after the count are not read.
            construct_bezier(ivals[i - 1]);
            return;
        } else {
            complain("!something was incorrectly done");
            clear_arc_state();
        }
    }
}

// torus P Q takes whole numbers: a word that is none, or a fraction, is
// reported, and the knot is built as it comes out (a word that is no number
// counts as 0, which picks at random; a fraction is cut to its whole part).
static void report_torus_pair_words(COMMAND_ARGS) {
    // Without arguments, or in the function and number forms, the first word is not a P value, so
    // there is nothing to report.
    if (nargs < 1 || abbrev_match(words[1], "function") || strcmp(words[1], "number") == 0) return;
    std::string random, cut;
    int random_count = 0;
    // At most the first two arguments are examined. For `torus 2.5 abc' the loop puts 2.5 with its
    // whole part into cut, and abc with the letter Q into random, so two separate messages follow.
    for (int k = 0; k < std::min(nargs, 2); ++k) {
        const char* letter = k == 0 ? "P" : "Q";
        if (!is_number(kinds[k])) {
            random += std::string(random.empty() ? "" : " and ") + "`" + words[k + 1] + "' for " + letter;
            ++random_count;
        } else if (!is_integer(kinds[k])) {
            cut += std::string(cut.empty() ? "" : ", ") + words[k + 1] + " is taken as " + std::to_string(ivals[k]);
        }
    }
    if (random_count == 1)
        complain_printf("!torus P Q takes whole numbers: %s is no number, so it is chosen at random", random.c_str());
    else if (random_count == 2)
        complain_printf("!torus P Q takes whole numbers: %s are no numbers, so both are chosen at random",
                        random.c_str());
    if (!cut.empty()) complain_printf("!torus P Q takes whole numbers: %s", cut.c_str());
}

// The report comes before the construction and does not stop it. Argument positions are passed
// whether filled or not, with nargs beside them to tell how many were given.
static void torus_command(COMMAND_ARGS) {
    report_torus_pair_words(words, ivals, rvals, kinds, nargs);
    construct_torus_knot(words[1], ivals[0], ivals[1], ivals[2], nargs, rvals[3], rvals[4],
                         rvals[5], rvals[6]);
}

// The second argument goes over both as an integer and as a real, which leaves the choice of
// reading to trform_knot.
static void trform_command(COMMAND_ARGS) {
    trform_knot(words[1], ivals[1], nargs, rvals[1], rvals[2], rvals[3]);
}

// The integer and real arguments are interleaved: three integers, two reals, then another integer
// at index 5.
static void lissajous_command(COMMAND_ARGS) {
    construct_lissajous(ivals[0], ivals[1], ivals[2], ivals[5], nargs, rvals[3], rvals[4]);
}

// Four leading integers instead of three move the reals to indices 4 to 6 and the trailing integer
// to 7.
static void lissajous2_command(COMMAND_ARGS) {
    construct_lissajous2(ivals[0], ivals[1], ivals[2], ivals[3], ivals[7], nargs, rvals[4],
                         rvals[5], rvals[6]);
}

// ---- arena edits

static void swap_command(COMMAND_ARGS) { swap_components(words, ivals, rvals, kinds, nargs); }

static void cut_command(COMMAND_ARGS) { cut_edges(words, ivals, rvals, kinds, nargs); }

// Arguments are ignored.
static void tsp_command(COMMAND_ARGS) { tsp_reorder_beads(); }

static void nbeads_command(COMMAND_ARGS) { change_bead_count(words[1], ivals[0], rvals[1]); }

static void join_command(COMMAND_ARGS) { join_components(words[1], words[2], ivals[0], ivals[1], nargs); }

// The third argument is passed in both its integer and real reading, and the second as a word and
// as an integer.
static void deform_command(COMMAND_ARGS) {
    deform_knot(words[1], words[2], ivals[1], ivals[2], nargs, rvals[2]);
}

// The first argument travels as integer, kind, word and real, so shift_beads can decide for itself
// how it was meant.
static void shift_command(COMMAND_ARGS) {
    shift_beads(ivals[0], kinds[0], ivals[1], words[1], nargs, rvals[0]);
}

static void reap_command(COMMAND_ARGS) { reap_components(words[1], ivals[0], ivals[1], kinds[0], nargs); }

static void revbeads_command(COMMAND_ARGS) { reverse_component(words[1], ivals[0], nargs); }

// pot init | add A B | copy | finish; any other word does nothing.
static void pot_command(COMMAND_ARGS) {
    const char* w = words[1];
    if (strcmp(w, "init") == 0) {
        potInit();
    } else if (strcmp(w, "add") == 0) {
        // A local copy of the arena as it stands at this moment is handed over with the two words
        // that follow add.
        Knot knot;
        knot.capture_arena();
        potAdd(knot, words[2], words[3]);
    } else if (strcmp(w, "copy") == 0) {
        pot_check();
    } else if (strcmp(w, "finish") == 0) {
        potFinish();
    }
}

// The construction commands in their registration order.
void register_construct_commands() {
    // Handlers not defined above come from the included constructor headers and are registered
    // directly; the rest are the wrappers of this unit.
    register_command("arc", arc_command);
    register_command("random,rand", random_command);
    register_command("spool", spool_command);
    register_command("swap", swap_command);
    register_command("line", line_command);
    register_command("cut", cut_command);
    register_command("tsp", tsp_command);
    register_command("torus,toru", torus_command);
    register_command("braid", braid_command);   // its TeX form asks for file writes itself
    register_command("trform", trform_command);
    register_command("hopf", hopf_command);
    register_command("hedgehog", hedgehog_command);
    register_command("helix", helix_command);
    register_command("nbeads,nbead", nbeads_command);
    register_command("nlorenz,nlor", nlorenz_command);
    register_command("join", join_command);
    register_command("2lissa,2lissajous", lissajous2_command);
    register_command("lissa,lissajous", lissajous_command);
    register_command("unknot", unknot_command);
    register_command("chain", chain_command);
    register_command("deform", deform_command);
    register_command("shift", shift_command);
    register_command("reap", reap_command);
    register_command("revbeads,revb", revbeads_command);
    register_command("pot", pot_command, kEffectWritesFiles);   // the armed dump
    // Line settings and the torus profile are reset through two separate hooks, since
    // construct_reset_defaults covers the line settings alone.
    add_reset_hook(construct_reset_defaults);
    add_reset_hook(reset_torus_profile);
}
