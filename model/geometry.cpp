/*
 * Measures the live knot from the bead arrays in arena and offers the results as functions, as
 * commands, and as keys and goals for `if` and `until`. The private helpers work on an inclusive
 * range of bead indices, so whole-knot and component measures differ in the range they pass.
 * Cylinder distances are searched in a table that has to be rebuilt from the current positions
 * first, and the pair found stays in closest_cylinders. The handlers here mostly read;
 * sunny_command writes z coordinates, and rog_command with an argument runs another command before
 * it measures again.
 */
#include "model/geometry.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "core/conditions.h"
#include "core/interpreter.h"
#include "core/interrupt.h"
#include "core/messages.h"
#include "core/parameters.h"
#include "core/registry.h"
#include "core/util/segments.h"
#include "core/values.h"
#include "model/arena.h"
#include "model/recorder_slot.h"
#include "model/geometry_commands.h"
#include "model/load.h"
#include "model/measure_axes.h"
#include "model/measure_crossings.h"
#include "model/measure_thickness.h"
#include "model/pair_kernels.h"
#include "model/reset_hooks.h"

namespace {

// 180 / pi: bead_angle multiplies the radians from acos by it, so 1.5708 becomes 90.
constexpr double kDegreesPerRadianValue = 57.29577951308232;

// Lives from one angle command to the next, so an option stays in force until it is named again or
// the reset hook runs. The hook leaves hook_registered alone, which keeps it from being added
// twice.
struct AngleOptions {
    bool turning = false;  // turning angle (180 - internal) instead of internal
    bool short_form = false;
    bool hook_registered = false;
};
AngleOptions angle_options;

// What origin_distance_range collects through the cylinder iteration.
struct OriginRange {
    // Both limits are squared distances, so one square root each at the end is enough. The start
    // values give way to the first cylinder: 1e19 is the square of about 3.16e9, and no square is
    // as low as -108.
    double min2 = 1e19;
    double max2 = -108;
};
// The callback of for_each_cylinder receives two integers and no context, so the running range has
// to travel through this variable.
OriginRange origin_range;

bool component_exists(int comp) { return comp >= 0 && comp < arena.component_count; }

// Reads bead `first` before the loop, so that bead must exist even when the range is otherwise
// empty.
void beads_box(Vec3 max, Vec3 min, int first, int last) {
    vec3_copy(max, arena.bead_pos[first]);
    vec3_copy(min, arena.bead_pos[first]);
    for (int i = first + 1; i <= last; ++i) {
        vec3_max(max, max, arena.bead_pos[i]);
        vec3_min(min, min, arena.bead_pos[i]);
    }
}

// An empty range leaves the centre at zero instead of dividing by zero. Beads at x = 1, 2 and 6
// add up to 9, and scaling by 1/3 gives 3.
void beads_mean(Vec3 centre, int first, int last) {
    vec3_zero(centre);
    for (int i = first; i <= last; ++i) vec3_add(centre, centre, arena.bead_pos[i]);
    if (last >= first) vec3_scale(centre, centre, 1.0 / (last - first + 1));
}

// Compares squares and takes a single root at the end; an empty range gives 0.
double beads_radius(const Vec3 centre, int first, int last) {
    double r2 = 0;
    for (int i = first; i <= last; ++i)
        r2 = std::max(r2, vec3_distance2(arena.bead_pos[i], centre));
    return std::sqrt(r2);
}

void note_origin_distance(int i, int) {
    const double* a = arena.bead_pos[i];
    const double* b = arena.bead_pos[arena.bead_next[i]];
    const Vec3 origin = {0, 0, 0};
    // The farthest point of a segment is one of its ends, but the nearest may lie between them.
    // From (-1,1,0) to (1,1,0) both ends have squared distance 2 while the segment passes at 1, so
    // min2 becomes 1 and max2 becomes 2.
    const double to_curve = point_segment_distance_simple(origin, a, b);
    const double a2 = vec3_length2(a), b2 = vec3_length2(b);
    OriginRange& r = origin_range;
    r.min2 = std::min({r.min2, a2, b2, to_curve * to_curve});
    r.max2 = std::max({r.max2, a2, b2});
}

void reset_angle_options() {
    angle_options.turning = false;
    angle_options.short_form = false;
}

// Angle statistics of one component; a component without a measured bead
// (an open one of two beads) prints nothing.
void print_angle_stats(int comp) {
    const ComponentRecord& r = arena.components[comp];
    // The two end beads of an open component have one cylinder each and so no angle. Open beads 10
    // to 14 are measured at 11 to 13, and the mean divides by 3; a closed component is measured at
    // each bead.
    const int from = r.closed ? r.first : r.first + 1;
    const int to = r.closed ? r.last : r.last - 1;
    if (from > to) return;
    // Reported when no angle beats the start values: with turning angles on a straight run each
    // angle is 0, `a > max` fails, and this bead stands as the maximum.
    const int start = arena.bead_next[r.first];
    double sum = 0, min = 1e9, max = 0;
    int min_bead = start, max_bead = start;
    for (int i = from; i <= to; ++i) {
        double a = bead_angle(i);
        // Converted before the comparisons, so the sharpest bend is the minimum of the internal
        // angles but the maximum of the turning angles.
        if (angle_options.turning) a = 180 - a;
        sum += a;
        if (a < min) {
            min = a;
            min_bead = i;
        }
        if (a > max) {
            max = a;
            max_bead = i;
        }
    }
    const double mean = sum / (to - from + 1);
    if (angle_options.short_form) {
        message_printf("%d %f %d %f %d %f %f\n", comp, min, min_bead, max, max_bead, max / min,
                       mean);
        return;
    }
    message_printf("#%d: min %f (%d<--%d-->%d) max %f (%d<--%d-->%d)  max/min %f  aver %f\n", comp,
                   min, arena.bead_prev[min_bead], min_bead, arena.bead_next[min_bead], max,
                   arena.bead_prev[max_bead], max_bead, arena.bead_next[max_bead], max / min, mean);
}

// Length once around the tube, used as the unit of the aspect figure: with cyl_rad 0.5 it is
// 3.14159, so a component of length 31.4159 has aspect 10.00.
double tube_circumference() { return 2 * M_PI * params.cyl_rad; }

}  // namespace

void knot_bounding_box(Vec3 max, Vec3 min) { beads_box(max, min, 0, arena.bead_count - 1); }

// For an absent component both corners keep what the caller had in them, so a caller that can't
// vouch for the index must set them first.
void component_bounding_box(Vec3 max, Vec3 min, int comp) {
    if (!component_exists(comp)) return;
    beads_box(max, min, arena.components[comp].first, arena.components[comp].last);
}

void component_centre_of_mass(Vec3 centre, int comp) {
    if (!component_exists(comp)) return;
    beads_mean(centre, arena.components[comp].first, arena.components[comp].last);
}

void knot_extent(Vec3 max, Vec3 min, Vec3 centre, double* radius) {
    // Has to come before beads_box, which would read bead 0.
    if (arena.bead_count < 1) {
        vec3_zero(max);
        vec3_zero(min);
        vec3_zero(centre);
        if (radius) *radius = 0;
        return;
    }
    beads_box(max, min, 0, arena.bead_count - 1);
    beads_mean(centre, 0, arena.bead_count - 1);
    if (radius) *radius = beads_radius(centre, 0, arena.bead_count - 1);
}

double knot_radius() {
    Vec3 max, min, centre;
    double radius;
    knot_extent(max, min, centre, &radius);
    return radius;
}

void component_extent(Vec3 max, Vec3 min, Vec3 centre, double* radius, int comp) {
    if (!component_exists(comp)) return;
    const ComponentRecord& r = arena.components[comp];
    beads_box(max, min, r.first, r.last);
    beads_mean(centre, r.first, r.last);
    if (radius) *radius = beads_radius(centre, r.first, r.last);
}

// With no beads the range 0 to -1 is empty and the result is 0.
double max_bead_distance_from_origin() {
    const Vec3 origin = {0, 0, 0};
    return beads_radius(origin, 0, arena.bead_count - 1);
}

// Twice the largest distance from the mean bead position, which is not the largest distance
// between two beads. Beads at x = 0, 0 and 3 have mean 1 and radius 2, so this gives 4.
double knot_diameter() { return 2 * knot_radius(); }

// Starts from bead 0, so there must be one. It looks at beads alone: a cylinder that passes closer
// to the axis between its ends doesn't lower the minimum.
void radial_extent_xy(double* max, double* min) {
    auto radial = [](int i) { return std::hypot(arena.bead_pos[i][0], arena.bead_pos[i][1]); };
    *max = *min = radial(0);
    for (int i = 1; i < arena.bead_count; ++i) {
        *max = std::max(*max, radial(i));
        *min = std::min(*min, radial(i));
    }
}

void origin_distance_range(double* max, double* min) {
    // Without this the extremes of an earlier walk would still take part. If no cylinder is
    // visited, max2 stays at -108 and its root is not a number, hence the caller's duty to have
    // one.
    origin_range = OriginRange();
    for_each_cylinder(note_origin_distance);
    *max = std::sqrt(origin_range.max2);
    *min = std::sqrt(origin_range.min2);
}

double bead_angle(int i) {
    Vec3 a, b;
    // Both vectors point away from bead i, so a straight run makes them opposite, with dot product
    // -1. For beads (0,0,0), (1,0,0), (1,1,0) the middle one has a = (0,1,0) and b = (-1,0,0), dot
    // product 0 and angle 90.
    vec3_sub(a, arena.bead_pos[arena.bead_next[i]], arena.bead_pos[i]);
    vec3_sub(b, arena.bead_pos[arena.bead_prev[i]], arena.bead_pos[i]);
    vec3_normalize(a, a);
    vec3_normalize(b, b);
    const double x = vec3_dot(a, b);
    // Rounding can carry the dot product of two unit vectors slightly past 1 or -1, where acos has
    // no value, so both ends are chosen by comparison.
    const double angle = x <= -1 ? 180 : x >= 1 ? 0 : std::acos(x) * kDegreesPerRadianValue;
    if (params.Debug > 0)
        message_printf("angle at %d %f %f is %f\n", i, x, std::acos(x),
                       std::acos(x) * kDegreesPerRadianValue);
    return angle;
}

double component_edge_stats(bool print, int comp, double* ratio, double* average, double* total) {
    // Returns before the outputs are touched: ratio, average and total keep the caller's values.
    if (!component_exists(comp)) return 0;
    const ComponentRecord& r = arena.components[comp];
    // An open component has no closing edge, so five open beads give four edges while five closed
    // ones give five.
    const int end = last_cylinder_bead(comp);
    double sum = 0, shortest = 1e13, longest = 0;
    int shortest_bead = r.first, longest_bead = r.first;
    for (int j = r.first; j <= end; ++j) {
        const double len = vec3_distance(arena.bead_pos[j], arena.bead_pos[arena.bead_next[j]]);
        sum += len;
        // The strict comparison keeps the first of several equally short edges; the longest edge
        // is chosen the same way.
        if (len < shortest) {
            shortest = len;
            shortest_bead = j;
        }
        if (len > longest) {
            longest = len;
            longest_bead = j;
        }
    }
    const int edges = end - r.first + 1;
    const double mean = edges > 0 ? sum / edges : 0;
    if (print)
        message_printf("#%d: Nb %d tot %f aspect %.2f min %f (%d) max %f (%d) max/min %f aver %f\n",
                       comp, r.last - r.first + 1, sum, sum / tube_circumference(), shortest,
                       shortest_bead, longest, longest_bead, longest / shortest, mean);
    if (ratio) *ratio = longest / shortest;
    if (average) *average = mean;
    if (total) *total = sum;
    // Runs on silent calls too, so with the recorder on, knot_total_length hands over one value
    // for each component it visits.
    if (data_recorder_on()) data_set_double('l', sum);
    return sum;
}

double knot_total_length() {
    double sum = 0;
    for (int c = 0; c < arena.component_count; ++c)
        sum += component_edge_stats(false, c, nullptr, nullptr, nullptr);
    return sum;
}

// Root of the mean squared distance of the beads from their own mean, with no weight for edge
// length. Two beads 2 apart each lie 1 from the middle, which gives 1.
double component_radius_of_gyration(int comp) {
    if (!component_exists(comp)) return 0;
    const ComponentRecord& r = arena.components[comp];
    Vec3 m;
    beads_mean(m, r.first, r.last);
    double sum = 0;
    for (int i = r.first; i <= r.last; ++i) sum += vec3_distance2(arena.bead_pos[i], m);
    return std::sqrt(sum / (r.last - r.first + 1));
}

// Speaks for component 0 alone, however many components there are.
double radius_of_gyration() {
    return arena.component_count > 0 ? component_radius_of_gyration(0) : 0;
}

static bool is_number(unsigned char kind) { return kind & (kKindReal | kKindInteger); }

// A number narrows the listing to one component; if no component has it, the circumference line is
// all that is printed.
static void length_command(COMMAND_ARGS) {
    message_printf("Length in short direction = %f\n", tube_circumference());
    for (int c = 0; c < arena.component_count; ++c)
        if (nargs < 1 || c == ivals[0]) component_edge_stats(true, c, nullptr, nullptr, nullptr);
}

static void angle_command(COMMAND_ARGS) {
    if (!angle_options.hook_registered) {
        add_reset_hook(reset_angle_options, "angle");
        angle_options.hook_registered = true;
    }
    bool options_given = false;
    for (int k = 1; k <= nargs; ++k) {
        // words counts from 1 but kinds and ivals count from 0, so word k has its kind at k - 1.
        // Numbers are passed over here and serve as the component filter below.
        if (is_number(kinds[k - 1])) continue;
        options_given = true;
        if (abbrev_match(words[k], "turning")) {
            angle_options.turning = !angle_options.turning;
            message_out(angle_options.turning ? "computing turning angle\n"
                                              : "computing internal angle\n");
        } else if (abbrev_match(words[k], "short")) {
            angle_options.short_form = !angle_options.short_form;
            message_out(angle_options.short_form ? "using short form\n" : "using long form\n");
        } else {
            complainf("!unknown option `%s'", words[k]);
        }
    }
    // A line that names an option changes settings and prints no statistics, even if it also holds
    // a number. `angle short` followed by `angle 0` prints component 0 in short form.
    if (options_given) return;
    for (int c = 0; c < arena.component_count; ++c)
        if (nargs < 1 || c == ivals[0]) print_angle_stats(c);
}

static void rog_command(COMMAND_ARGS) {
    double sum = 0;
    for (int c = 0; c < arena.component_count; ++c) {
        const double r = component_radius_of_gyration(c);
        message_printf("%f ", r);
        sum += r;
    }
    if (data_recorder_on()) data_set_double('g', sum);
    if (nargs >= 1) {
        // Must run before the sum: the distances below are taken from the origin and read the bead
        // positions as this command leaves them.
        execute_line(std::string("centre mass"));
        double sum2 = 0;
        for (int i = 0; i < arena.bead_count; ++i) sum2 += vec3_length2(arena.bead_pos[i]);
        message_printf("  rocco: %f",
                       arena.bead_count > 0 ? std::sqrt(sum2 / arena.bead_count) : 0.0);
    }
    message_out("\n");
}

static void sunny_command(COMMAND_ARGS) {
    const double step = nargs >= 1 ? rvals[0] : 0.2;
    // The index runs on across components. With the default step of 0.2, bead 5 gets z = 1 while x
    // and y stay as they are.
    for (int i = 0; i < arena.bead_count; ++i) arena.bead_pos[i][2] = i * step;
    knot_changed();
}

static void eqmeasure_command(COMMAND_ARGS) {
    if (arena.component_count != 1 || !arena.components[0].closed) {
        complain("!must be a proper knot");
        return;
    }
    const double distance = min_cylinder_distance();
    // Checked before the distance is used, so an interrupted search yields neither a verdict nor a
    // recorded value.
    if (work_interrupted()) return;
    if (distance >= 1e18) {
        complain("!can't measure because no two cylinders are apart");
        return;
    }
    double average = 0;
    component_edge_stats(false, 0, nullptr, &average, nullptr);
    const double r = distance / average;
    // The smaller of two allowances, which meet at r = 4 / bead_count. With 100 beads and r = 0.5
    // they are 0.005 and 0.0625, so m is 0.005.
    const double m = std::min(r / arena.bead_count, r * r / 4);
    const ComponentRecord& rec = arena.components[0];
    double worst = 0;
    // The walk may run to rec.last because the component is known to be closed, so each bead
    // starts an edge. If the worst edge is 2 percent off the average, worst is 0.02, and with m =
    // 0.005 the ratio is 0.25, reported as bad.
    for (int j = rec.first; j <= rec.last; ++j) {
        const double len = vec3_distance(arena.bead_pos[j], arena.bead_pos[arena.bead_next[j]]);
        worst = std::max(worst, std::fabs(len / average - 1));
    }
    const double ratio = m / worst;
    message_printf("%g %g  ratio is %f log(ratio) is %.2f ", worst, m, ratio, std::log10(ratio));
    message_out(ratio > 1.1 ? "OK " : "bad ");
    message_out(load_state.last_loaded_name);
    message_out("\n");
    if (data_recorder_on()) data_set_double('q', std::log10(ratio));
}

static void cofm_command(COMMAND_ARGS) {
    Vec3 max, min, c;
    knot_extent(max, min, c);
    Vec3 w = {0, 0, 0}, u = {0, 0, 0}, v;
    principal_moments(w, u, 0, arena.bead_count - 1, c);
    // Has to follow principal_moments, as w and u are zero until then; the result is perpendicular
    // to both.
    vec3_cross(v, w, u);
    // A single argument selects vectors by letter, in the order typed and at most four: `cu`
    // prints c and then u. With no argument, or with several, the centre is printed.
    const std::string letters = nargs == 1 ? std::string(words[1]).substr(0, 4) : "c";
    for (size_t k = 0; k < letters.size(); ++k) {
        if (k > 0) message_out(" ");
        const double* vector = letters[k] == 'c'   ? c
                               : letters[k] == 'u' ? u
                               : letters[k] == 'v' ? v
                               : letters[k] == 'w' ? w
                                                   : nullptr;
        if (vector) message_printf("%f %f %f", vector[0], vector[1], vector[2]);
    }
    message_out("\n");
}

// Overwritten by both searches below, so an `if` on mindist or a run of eqmeasure replaces the
// pair as well.
ClosestCylinders closest_cylinders;

double min_cylinder_distance() {
    // The search takes no positions as an argument, so the table must be built from the current
    // beads each time.
    build_cylinder_table(arena.bead_pos);
    const ClosestPair pair = closest_cylinder_pair(false);
    closest_cylinders = {pair.distance, pair.first, pair.second};
    return pair.distance;
}

double min_intercomponent_distance() {
    build_cylinder_table(arena.bead_pos);
    const ClosestPair pair = closest_cylinder_pair(true);
    closest_cylinders = {pair.distance, pair.first, pair.second};
    return pair.distance;
}

ClosestCylinders min_cylinder_distance_reference() {
    ClosestCylinders best;
    const int32_t* next = arena.bead_next;
    for (int c = 0; c < arena.component_count; ++c) {
        const int end = last_cylinder_bead(c);
        for (int i = arena.components[c].first; i <= end; ++i)
            for (int c2 = c; c2 < arena.component_count; ++c2) {
                const int end2 = last_cylinder_bead(c2);
                // Within one component j starts after i, and other components are taken from c
                // onwards, so no pair is visited twice.
                for (int j = c2 == c ? i + 1 : arena.components[c2].first; j <= end2; ++j) {
                    // Cylinders that share a bead would be at distance 0 and hide the real
                    // minimum. The second test catches the closing cylinder: in a closed ring of
                    // beads 0 to 5, i = 0 and j = 5 meet because next[5] is 0.
                    if (j == next[i] || i == next[j] || cylinders_touch(i, c, j, c2)) continue;
                    Vec3 pa, pb;
                    const double d = segment_distance(arena.bead_pos[i], arena.bead_pos[next[i]],
                                                      arena.bead_pos[j], arena.bead_pos[next[j]],
                                                      pa, pb);
                    // Strictly smaller, so of several equal distances the first pair walked is
                    // kept.
                    if (d < best.distance) best = {d, i, j};
                }
            }
    }
    return best;
}

static bool two_components_share_box() {
    // Must come first, since component_bounding_box leaves the corners unset for a component that
    // isn't there.
    if (arena.component_count != 2) return false;
    double max0[3], min0[3], max1[3], min1[3];
    component_bounding_box(max0, min0, 0);
    component_bounding_box(max1, min1, 1);
    return vec3_near_equal(max0, max1) && vec3_near_equal(min0, min1);
}

// The knot's measures that `if` compares and `until` waits for.
static void register_measured_conditions() {
    set_if_condition("2sap", two_components_share_box);
    set_if_key("thickness", knot_thickness);
    set_if_key("mindist", min_cylinder_distance);
    set_if_key("athickness", link_thickness);
    set_if_key("ltdiameter", knot_diameter);
    set_if_key("ncomps", [] { return static_cast<double>(arena.component_count); });
    set_if_key("nbeads", [] { return static_cast<double>(arena.bead_count); });
    set_if_box_key([](int axis, bool maximum) {
        // Zero corners are the answer for a knot without beads, where knot_bounding_box can't be
        // called.
        double max[3] = {0, 0, 0}, min[3] = {0, 0, 0};
        if (arena.bead_count > 0) knot_bounding_box(max, min);
        return maximum ? max[axis] : min[axis];
    });
    // Goals receive the wanted number as a real and as an integer; the measures compare with r,
    // the counts with n. Each test measures the knot afresh.
    set_until_goal("degenerate", [](double, int) { return min_cylinder_distance() == 0.0; });
    set_until_goal("insphere", [](double r, int) { return max_bead_distance_from_origin() < r; });
    set_until_goal("thickerthan", [](double r, int) { return knot_thickness() >= r; });
    set_until_goal("athickerthan", [](double r, int) { return link_thickness() >= r; });
    // acn and xing are the same test under two names, and lxing waits in the other direction; all
    // three are met at equality.
    set_until_goal("acn", [](double r, int) { return average_crossing_number(0, false) <= r; });
    set_until_goal("xing", [](double r, int) { return average_crossing_number(0, false) <= r; });
    set_until_goal("lxing", [](double r, int) { return average_crossing_number(0, false) >= r; });
    set_until_goal("ncomps", [](double, int n) { return arena.component_count == n; });
    set_until_goal("nbeadslt", [](double, int n) { return arena.bead_count < n; });
    set_until_goal("ltdiameter", [](double r, int) { return knot_diameter() < r; });
    set_until_goal("gtdiameter", [](double r, int) { return knot_diameter() > r; });
    set_until_goal("Ncomps", [](double, int n) { return arena.component_count == n; });
    set_until_goal("Nbeads", [](double, int n) { return arena.bead_count == n; });
}

// Adds the `if` and `until` entries first, then the commands; handlers not defined above are
// declared in geometry_commands.h.
void register_geometry_commands() {
    register_measured_conditions();
    register_command("abn", abn_command);
    register_command("angle", angle_command);
    register_command("acn", acn_command);
    register_command("clacn", clacn_command);
    register_command("rog", rog_command);
    register_command("sunny", sunny_command);
    register_command("length,leng", length_command);
    register_command("thickness,thick", thickness_command);
    register_command("ted", ted_command);
    register_command("othickness", othickness_command);
    register_command("eqmeasure", eqmeasure_command);
    register_command("xing", xing_command);
    register_command("cofm", cofm_command);
}
