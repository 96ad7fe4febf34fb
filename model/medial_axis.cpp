// Tracing the medial axis of a flat closed curve: the axis grows in steps of
// 0.2 to the inside point that keeps farthest from both the curve and the
// axis traced so far.
#include <algorithm>
#include <cmath>
#include <string>

#include "core/messages.h"
#include "model/knot_workbench.h"

namespace {

constexpr double kStepRadius = 0.2;
constexpr int kDirections = 360;
constexpr double kDirectionStep = 0.017453277777777776;   // 3.14159 / 180
// In degrees, between the last step and the new one. It binds only steps taken with `strict` set.
constexpr double kLargestStrictTurn = 102.2;
// Steps shorter than this have no usable direction, and the turn test fails on them.
constexpr double kTiny = 1e-5;
constexpr double kEndDrop = -0.5;

void copy3(double* to, const double* from) {
    for (int k = 0; k < 3; ++k) to[k] = from[k];
}

}  // namespace

void medial_axis_init() {
    workbench.medial_axis = Filament();
    workbench.medial_axis.name = "medial axis";
    if (workbench.axis_trace_flag) message_out("axis init\n");
}

// Tries 360 directions around `centre` and leaves the best point in `out`. `previous` is read only
// with check_turn set. `out` may have been written even when the result is false, so the caller
// must go by the return value.
bool axis_step_search(const Filament& curve, double* out, const double* centre,
                      const double* previous, bool check_turn, bool strict) {
    const Filament& axis = workbench.medial_axis;
    const bool axis_counts = !axis.edges.empty() || !axis.vertices.empty();
    // Starting from 0 with a strict comparison means that a point lying on the curve or on the
    // axis is never chosen. Among equal candidates the first angle wins.
    double best = 0;
    bool chosen = false;
    double angle = 0;
    for (int a = 0; a < kDirections; ++a, angle += kDirectionStep) {
        const double candidate[3] = {centre[0] + kStepRadius * std::cos(angle),
                                     centre[1] + kStepRadius * std::sin(angle), centre[2]};
        if (!curve.contains_xy(candidate)) continue;
        double d = curve.distance_to_point(candidate);
        // Taking the smaller of the two distances keeps a step from running back over the axis
        // already traced. An empty axis is left out because there is nothing to measure to.
        if (axis_counts) d = std::min(d, axis.distance_to_point(candidate));
        if (d > best) {
            best = d;
            copy3(out, candidate);
            chosen = true;
        }
    }
    if (!chosen) return false;
    if (!check_turn) return true;
    double u[3], w[3];
    for (int k = 0; k < 3; ++k) {
        u[k] = centre[k] - previous[k];
        w[k] = out[k] - centre[k];
    }
    const double lu = std::sqrt(u[0] * u[0] + u[1] * u[1] + u[2] * u[2]);
    const double lw = std::sqrt(w[0] * w[0] + w[1] * w[1] + w[2] * w[2]);
    if (lu < kTiny || lw < kTiny) return false;
    // Rounding can push the quotient slightly past 1 or -1, where acos gives no number.
    const double cosine = std::clamp((u[0] * w[0] + u[1] * w[1] + u[2] * w[2]) / (lu * lw), -1.0, 1.0);
    const double turn = std::acos(cosine) * 57.29577951308232;
    if (workbench.axis_trace_flag) message_printf("turning angle is %.1f degrees\n", turn);
    // Going straight on is a turn of 0 and doubling back is 180. A step along x followed by one
    // along y turns 90 degrees and passes; a turn of 120 passes only without `strict`.
    return !(strict && turn > kLargestStrictTurn);
}

bool axis_extend(const Filament& curve, bool at_end, bool strict) {
    Filament& axis = workbench.medial_axis;
    double centre[3], previous[3] = {0, 0, 0};
    bool check_turn = true;
    if (!axis.edges.empty()) {
        // The end edge is read outwards: at the back its second vertex is the free end, at the
        // front its first. The other vertex gives the direction of the last step.
        const Edge& e = at_end ? axis.edges.back() : axis.edges.front();
        copy3(centre, at_end ? e.second.position : e.first.position);
        copy3(previous, at_end ? e.first.position : e.second.position);
    } else {
        // While the axis has no edge, the search starts from the curve's first vertex, and without
        // an earlier step there is no turn to check.
        if (curve.edges.empty()) return false;
        copy3(centre, curve.edges.front().first.position);
        check_turn = false;
    }
    double out[3];
    if (!axis_step_search(curve, out, centre, previous, check_turn, strict)) return false;
    axis.attach_vertex(at_end, Vertex(out));
    if (workbench.axis_trace_flag)
        message_printf("numVertices = %d, numEdges = %d\n", static_cast<int>(axis.vertices.size()),
                       static_cast<int>(axis.edges.size()));
    return true;
}

// The first steps lead from the curve itself into its inside and may turn sharply, so they are
// taken without `strict`. Two edges are then removed with the flag that axis_extend uses for the
// start, which drops the part nearest the curve before the real trace begins.
void axis_seed(const Filament& curve) {
    for (int k = 0; k < 4; ++k) axis_extend(curve, true, false);
    workbench.medial_axis.remove_end_edge(false);
    workbench.medial_axis.remove_end_edge(false);
    workbench.medial_axis.sanity_check();
}

void axis_trace(const Filament& curve, int panic_step) {
    int steps = 0;
    for (bool at_end : {true, false}) {
        while (axis_extend(curve, at_end, true)) {
            // The count runs on across both ends and is tested after the step is attached: with
            // panic_step 3 the fourth step is kept and the trace stops there. After a panic at the
            // back, the front is not extended.
            if (steps++ >= panic_step) {
                message_out("PANIC!\n");
                return;
            }
        }
    }
}

void trace_medial_axes() {
    Knot& knot = workbench.test_knot_1;
    if (knot.filaments.empty()) {
        message_out("Nothing to trace\n");
        return;
    }
    workbench.axis_trace_flag = 0;
    // The axes are gathered apart because `curve` refers into knot.filaments, which must stay
    // unchanged until the loop is over. Only then do they replace the curves.
    std::vector<Filament> axes;
    for (size_t i = 0; i < knot.filaments.size(); ++i) {
        const Filament& curve = knot.filaments[i];
        medial_axis_init();
        axis_seed(curve);
        axis_trace(curve);
        workbench.medial_axis.name = std::to_string(i);
        workbench.medial_axis.lift_ends(kEndDrop);
        axes.push_back(workbench.medial_axis);
    }
    // Empties the working axis, whose copies are already in `axes`. It comes before the trace flag
    // is set again, so it prints nothing.
    medial_axis_init();
    knot.filaments = std::move(axes);
    workbench.axis_trace_flag = 1;
}

void print_axis_distances() {
    message_out("\n\n");
    // Without a curve there is nothing to measure the axis against.
    if (workbench.test_knot_1.filaments.empty()) return;
    const Filament& curve = workbench.test_knot_1.filaments.front();
    for (const Vertex& v : workbench.medial_axis.vertices)
        message_printf_double("%f\n", curve.distance_to_point(v.position));
}

void report_insane_filament(const Filament& filament) {
    const int32_t code = filament.check_code();
    if (code == 0) return;
    message_out("*** filament " + filament.name + " is insane with error code " + std::to_string(code) +
                "!\n");
}

void check_test_knots() {
    for (const Filament& f : workbench.test_knot_1.filaments) report_insane_filament(f);
    report_insane_filament(workbench.medial_axis);
}
