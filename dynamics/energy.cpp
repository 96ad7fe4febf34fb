/*
 * Computes one real number from the current arena by whichever model is selected, and serves it to
 * the `energy` command, the save gate and the `until` goal. A model is a plain function without
 * arguments, so it reads the arena, `params` and `energy_state` directly, and models that use the
 * cylinder table rebuild it before summing. Values printed by the command pass through
 * `print_energy`, which also deposits them for the data recorder. A long walk can be cut short and
 * still return a number, so the commands test `work_interrupted()` between computing a value and
 * printing it.
 */
#include "dynamics/energy.h"

#include <cmath>
#include <cstdio>

#include "core/conditions.h"
#include "core/interrupt.h"
#include "core/messages.h"
#include "core/parameters.h"
#include "core/registry.h"
#include "core/util/numeric.h"
#include "core/util/segments.h"
#include "core/util/user_format.h"
#include "core/util/vec3.h"
#include "core/values.h"
#include "dynamics/forces.h"
#include "model/arena.h"
#include "model/geometry.h"
#include "model/measure_crossings.h"
#include "model/measure_thickness.h"
#include "model/pair_kernels.h"
#include "model/recorder_slot.h"
#include "model/save.h"

EnergyState energy_state;

namespace {

// Ties a name the user may type to its function. Several names may share one function, as symm,
// se, dsymm and dse do, and `energy_model_choice` later compares the function pointer, not the
// name, to decide on extra arguments and messages.
struct EnergyModelName {
    const char* name;
    EnergyModel model;
};

// In matching order: a name that abbreviates several takes the first, so
// "s" is shortest, "t" tsymm, "th" thickness, "ang" angle, "angM" angMD.
const EnergyModelName kModels[] = {
    {"MD", energy_md},
    {"MDnorm", energy_mdnorm},
    {"MDold", energy_mdold},
    {"MDhu", energy_mdhu},
    {"shortest", energy_shortest},
    {"size", energy_size},
    {"nbeads", energy_nbeads},
    {"ncomps", energy_ncomps},
    {"symm", energy_symm},
    {"se", energy_symm},
    {"dsymm", energy_symm},
    {"dse", energy_symm},
    {"tsymm", energy_tsymm},
    {"tse", energy_tsymm},
    {"maxmin", energy_maxmin},
    {"angle", energy_angle},
    {"turn", energy_turn},
    {"length", energy_length},
    {"thickness", energy_ropelength},
    {"athickness", knot_thickness},
    {"ithickness", inverse_thickness},
    {"eek", energy_eek},
    {"avxingnum", gauss_acn},
    {"cubic", energy_cubic},
    {"angMD", energy_ang_md},
    {"lengthMD", energy_length_md},
};

const double kMdnormTable[] = {2.0,       5.0,       7.0,       9.155849,  11.029436,
                               12.9518,   14.750776, 16.570953, 18.325663, 20.091496,
                               21.81831,  23.548096, 25.259939, 26.968111, 28.667725};

// A null model stands for MD, so the energy is defined before any `energy model` command has run.
EnergyModel selected_model() { return energy_state.model ? energy_state.model : energy_md; }

// The angle sum of the cylinder walk: the callback of for_each_cylinder_ex
// adds to it.
double angle_sum_accumulator = 0;

void add_angle_deviation(int, int, int far_bead, int) {
    // Deviations count by size, so bends above and below `bangle` add up instead of cancelling.
    angle_sum_accumulator += std::fabs(bead_angle(far_bead) - params.bangle);
}

double angle_sum() {
    angle_sum_accumulator = 0;
    for_each_cylinder_ex(add_angle_deviation);
    return angle_sum_accumulator;
}

// The table is rebuilt from the present bead positions before each sum, because beads may have
// moved since the last one. The angMD and lengthMD models reuse this sum, so a change here shifts
// them and MDnorm too.
double md_sum() {
    build_cylinder_table(arena.bead_pos);
    return md_pair_sum(false);
}

// The product of the two cylinder lengths over the square of their least distance: lengths 1 and 1
// at distance 2 give 1 * 1 / 4 = 0.25. The distance must not be 0, which is why the caller leaves
// out touching cylinders. The closest points `pa` and `pb` are required by the call but not used.
double md_pair_term(int i, int j) {
    const double* p = arena.bead_pos[i];
    const double* pn = arena.bead_pos[arena.bead_next[i]];
    const double* q = arena.bead_pos[j];
    const double* qn = arena.bead_pos[arena.bead_next[j]];
    Vec3 a, b, pa, pb;
    vec3_sub(a, p, pn);
    vec3_sub(b, q, qn);
    const double d = segment_distance(p, pn, q, qn, pa, pb);
    return vec3_length(a) * vec3_length(b) / (d * d);
}

double md_reference_sum = 0;
void add_md_pair_term(int i, int ci, int j, int cj) {
    if (!cylinders_touch(i, ci, j, cj)) md_reference_sum += md_pair_term(i, j);
}

// The segment-pair kernel's value for the cylinders of beads i and j.
double symm_term(int i, int j) {
    // The kernel also fills two vectors; an energy needs only the returned value, so they are
    // dropped.
    double E[3], F[3];
    return segment_pair_force(arena.bead_pos[i], arena.bead_pos[arena.bead_next[i]],
                              arena.bead_pos[j], arena.bead_pos[arena.bead_next[j]], E, F, 1);
}

// The text is already formatted by the caller, while the recorder gets the unrounded value, so a
// coarse energy format does not reduce the precision of field e.
void print_energy(const std::string& text, double value) {
    message_out(text);
    message_out("\n");
    data_set_double('e', value);
}

}  // namespace

double current_energy() { return selected_model()(); }

std::string energy_text(double value) {
    // When the formatter yields nothing, the text is empty.
    return format_user_real(energy_state.format, value).value_or(std::string());
}

// The table starts at n = 4, so n = 4 reads entry 0 (2.0) and n = 18 reads the last, entry 14
// (28.667725). From 19 to 200 a quartic takes over, and above that a straight line: n = 201 gives
// about 330.55. Extending the table means moving the bound 18 with it.
double mdnorm_reference(int n) {
    if (n < 4) return 0;
    if (n <= 18) return kMdnormTable[n - 4];
    const double x = n;
    if (n <= 200)
        return -5.88831e-9 * x * x * x * x + 3.00773e-6 * x * x * x - 0.000556206 * x * x +
               1.69009 * x - 1.54393;
    return 1.6450707307 * x - 0.10798721548;
}

double energy_md() { return md_sum(); }

double energy_nbeads() { return arena.bead_count; }

double energy_ncomps() { return arena.component_count; }

double energy_mdnorm() { return md_sum() - mdnorm_reference(arena.bead_count); }

double energy_mdold() {
    build_cylinder_table(arena.bead_pos, CylinderSet::Ring);
    return md_pair_sum(false);
}

double energy_mdhu() {
    build_cylinder_table(arena.bead_pos);
    return md_pair_sum(true);
}

double energy_shortest() { return 100 * params.close / min_cylinder_distance(); }

double energy_size() {
    // With no beads there is no box to measure, so the size is 0. Otherwise it is the diagonal of
    // the bounding box, which depends on how the knot is turned relative to the axes.
    if (arena.bead_count < 1) return 0;
    Vec3 max, min;
    knot_bounding_box(max, min);
    return vec3_distance(max, min);
}

double energy_symm() {
    // The kernel traces every pair it measures from Debug 1001 on; only the
    // plain walk calls it.
    if (params.Debug >= 1001) return energy_symm_reference();
    build_cylinder_table(arena.bead_pos, CylinderSet::Ring);
    return symm_pair_sum();
}

// Sums the same ordered pairs as `energy_symm_reference`, but prints a trace for beads 0 and 5
// taken in both orders, so that the two results can be compared.
double energy_tsymm() {
    double sum = 0;
    const int n = arena.bead_count;
    PacedSafePoint safe_point;
    for (int i = 0; i < n && !safe_point.interrupted(n); ++i)
        for (int j = 0; j < n; ++j) {
            if (i == j) continue;
            const bool traced = (i == 0 && j == 5) || (i == 5 && j == 0);
            if (traced) {
                fputs(i == 0 ? "\n\n0 5:\n" : "\n5 0:\n", stdout);
                fflush(stdout);
            }
            // Debug is rewritten before every kernel call: 1022 passes the kernel's tracing
            // threshold of 1001 for the two chosen pairs, and 0 keeps the rest silent.
            params.Debug = traced ? 1022 : 0;
            const double value = symm_term(i, j);
            if (params.Debug >= 1001) {
                printf("value is %f\n", value);
                fflush(stdout);
            }
            sum += value;
        }
    params.Debug = 0;
    return sum;
}

double energy_maxmin() {
    // The measure compares component 0 with component 1, so any other number of components yields
    // 0.
    if (arena.component_count != 2) return 0;
    build_cylinder_table(arena.bead_pos, CylinderSet::Ring);
    // Both directions are taken and the larger kept, so the result does not depend on which
    // component comes first.
    return std::max(max_nearest_distance(0, 1), max_nearest_distance(1, 0));
}

double energy_angle() { return angle_sum(); }

// Measures bends against 180 and counts them in quarter turns: four beads with an angle of 90
// deviate by 360 in all, giving 4. The parameter must be set before the sum, and it stays at 180
// afterwards, which also changes what the angle model measures. The notice appears only the first
// time.
double energy_turn() {
    if (!energy_state.turn_reported) {
        message_out("setting parameter `bangle' to 180.0\n");
        energy_state.turn_reported = true;
    }
    params.bangle = 180.0;
    return nint(angle_sum() / 90);
}

// Despite its name this is not the total length but the summed deviation of each edge from
// `spring_length`: with a spring length of 1, edges of 1.2 and 0.9 contribute 0.2 + 0.1 = 0.3.
double energy_length() {
    double sum = 0;
    for (int i = 0; i < arena.bead_count; ++i)
        sum += std::fabs(vec3_distance(arena.bead_pos[arena.bead_next[i]], arena.bead_pos[i]) -
                         params.spring_length);
    return sum;
}

double energy_ropelength() { return knot_total_length() / knot_thickness(); }

// Measures how far the knot is from having equal angles and equal edges. Both ratios are 1 in the
// ideal case, giving 0; an angle ratio of 1.1 with a length ratio of 1.2 gives (1.32 - 1) * 1000 =
// 320. The starting extremes lie outside any real angle or ordinary edge length, so the first bead
// replaces them.
double energy_eek() {
    double min_angle = 1e9, max_angle = -102.2, min_length = 1e9, max_length = -102.2;
    for (int i = 0; i < arena.bead_count; ++i) {
        Vec3 a, b;
        vec3_sub(a, arena.bead_pos[arena.bead_next[i]], arena.bead_pos[i]);
        vec3_sub(b, arena.bead_pos[arena.bead_prev[i]], arena.bead_pos[i]);
        const double length = vec3_length(a);
        vec3_normalize(a, a);
        vec3_normalize(b, b);
        const double angle = std::acos(vec3_dot(a, b));
        min_angle = std::min(min_angle, angle);
        max_angle = std::max(max_angle, angle);
        min_length = std::min(min_length, length);
        max_length = std::max(max_length, length);
    }
    return ((max_angle / min_angle) * (max_length / min_length) - 1) * 1000;
}

double energy_cubic() {
    double sum = 0;
    for (int i = 0; i < arena.bead_count; ++i) {
        const double* p = arena.bead_pos[i];
        const double length = vec3_distance(p, arena.bead_pos[arena.bead_next[i]]);
        // An edge shorter than 0.5 would round to 0 and look nearly perfect, so it is charged a
        // full 1: length 0.3 gives 1, while 1.2 gives 0.2. Any whole length from 1 up costs
        // nothing, not just unit edges.
        const double e = length < 0.5 ? 1 : length - nint(length);
        for (int k = 0; k < 3; ++k) {
            const double off = p[k] - nint(p[k]);
            // The edge error is added once per coordinate, so it weighs three times in the bead's
            // total.
            sum += off * off + e * e;
        }
    }
    return sum;
}

// Quadratic terms come first, then linear ones, in the order the user typed them. With
// coefficients 0 0 1 2, an angle sum of 10 and an MD sum of 5 give 10 + 10 = 20.
double energy_ang_md() {
    const double* c = energy_state.coefficients;
    const double ea = angle_sum(), emd = md_sum();
    return c[0] * ea * ea + c[1] * emd * emd + c[2] * ea + c[3] * emd;
}

double energy_length_md() {
    const double* c = energy_state.coefficients;
    const double el = energy_length(), emd = md_sum();
    return c[0] * el * el + c[1] * emd * emd + c[2] * el + c[3] * emd;
}

double energy_md_reference() {
    md_reference_sum = 0;
    for_each_cylinder_pair(add_md_pair_term);
    return md_reference_sum;
}

double energy_symm_reference() {
    double sum = 0;
    PacedSafePoint safe_point;
    // Every ordered pair is taken, so three beads give six terms. The interrupt is polled once per
    // outer bead; stopping there returns the sum of the rows done so far.
    for (int i = 0; i < arena.bead_count && !safe_point.interrupted(arena.bead_count); ++i)
        for (int j = 0; j < arena.bead_count; ++j)
            if (i != j) sum += symm_term(i, j);
    return sum;
}

static void energy_model_choice(COMMAND_ARGS) {
    const char* name = nargs >= 2 ? words[2] : "";
    const EnergyModelName* chosen = nullptr;
    for (const EnergyModelName& m : kModels)
        if (abbrev_match(name, m.name)) {
            chosen = &m;
            break;
        }
    if (!chosen) {
        complain(
            "!Unknown energy model (choose from: MD MDnorm MDhu shortest thickness athickness "
            "ithickness size symm maxmin nbeads ncomps angle turn length angMD lengthMD avxingnum "
            "eek cubic).");
        return;
    }
    energy_state.model = chosen->model;
    const EnergyModel m = chosen->model;
    if (m == energy_ang_md || m == energy_length_md) {
        // The count covers the word "model", the model name and four numbers. `rvals` is indexed
        // one below `words`, so the first coefficient, `words[3]`, is `rvals[2]`.
        if (nargs < 6) {
            complain("!needs four values");
            return;
        }
        double* c = energy_state.coefficients;
        for (int k = 0; k < 4; ++k) c[k] = rvals[2 + k];
        message_printf(m == energy_ang_md
                           ? "E = (%f) * E_a ^2 + (%f) * E_MD ^2 + (%f) * E_a + (%f) * E_MD\n"
                           : "E = (%f) * E_L ^2 + (%f) * E_MD ^2 + (%f) * E_L + (%f) * E_MD\n",
                       c[0], c[1], c[2], c[3]);
    } else if (m == energy_ropelength) {
        message_out("energy is total length / knot thickness\n");
    } else if (m == knot_thickness) {
        message_out("energy is absolute knot thickness\n");
    } else if (m == inverse_thickness) {
        message_out("energy is 1.0 / absolute knot thickness\n");
    }
    // Picking a model evaluates it at once, so the choice also prints a value and deposits it in
    // field e.
    const double e = current_energy();
    if (work_interrupted()) return;   // an energy of some pairs only
    print_energy(energy_text(e), e);
}

static void energy_command(COMMAND_ARGS) {
    const char* first = nargs >= 1 ? words[1] : "";
    // "print", and any word that abbreviates no keyword, prints the energy;
    // the keywords begin with different letters, so their order decides
    // nothing.
    if (abbrev_match(first, "model")) {
        energy_model_choice(words, ivals, rvals, kinds, nargs);
    } else if (abbrev_match(first, "format")) {
        // A format reaches printf only when it converts exactly the one
        // real it is given.
        if (nargs >= 2) {
            const std::string error = check_user_format_one(words[2], "feEgG");
            if (!error.empty()) {
                complain("!" + error + "; the energy format stays `" + energy_state.format + "'");
                return;
            }
            energy_state.format = words[2];
        }
        message_printf("energy format string set to >%s<\n", energy_state.format.c_str());
    } else if (abbrev_match(first, "-TeX")) {
        const double e = current_energy();
        if (work_interrupted()) return;   // an energy of some pairs only
        // Uses its own fixed format and leaves the user's energy format as it is.
        print_energy(format_text("E_{MD} = %.1f", e), e);
    } else {
        const double e = current_energy();
        if (work_interrupted()) return;
        print_energy(energy_text(e), e);
    }
}

// The distance functions leave the pair they found in `closest_cylinders`, so it must be read
// after the call and before another distance search. Any argument at all selects the search
// between different components.
static void distance_command(COMMAND_ARGS) {
    if (nargs == 0) {
        const double d = min_cylinder_distance();
        if (work_interrupted()) return;
        message_printf("minimum distance is %f between cylinder %d and cylinder %d\n", d,
                       closest_cylinders.first, closest_cylinders.second);
    } else {
        const double d = min_intercomponent_distance();
        if (work_interrupted()) return;
        message_printf(
            "minimum distance is %f between cylinder %d and cylinder %d (different components)\n", d,
            closest_cylinders.first, closest_cylinders.second);
    }
}

void register_energy_commands() {
    // The gate receives `current_energy` and not the selected model itself, so a later `energy
    // model` takes effect without registering again. The `until` goal is met once the energy has
    // fallen to the given value or below.
    save_state.knot_energy = current_energy;
    set_until_goal("energy", [](double r, int) { return current_energy() <= r; });
    register_command("energy", energy_command);
    register_command("distance,dist", distance_command);
}
