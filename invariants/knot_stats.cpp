/*
 * Answers the `stats` command from the arena's beads. stats_command picks stats_pierce or
 * stats_octant by the first argument and passes on the argument count, which decides whether a
 * given radius is used. stats_pierce resets the shared `pierce` record, sends the beads through
 * stats_pierce_segment and reports; the segment step calls stats_pierce_locate only while a stream
 * is set, so the count never depends on the search for points. stats_octant keeps its counts to
 * itself and draws its labels by executing `txt` commands.
 */
#include "invariants/knot_stats.h"

#include <cmath>

#include "core/interpreter.h"
#include "core/messages.h"
#include "core/safe_file.h"
#include "core/util/random.h"
#include "core/util/segments.h"
#include "core/values.h"
#include "model/arena.h"
#include "model/recorder_slot.h"

namespace {

// One `stats pierce` run.
struct PierceRun {
    double radius = 1, radius2 = 1;
    int count = 0;
    FILE* out = nullptr;
    // Cleared when a print fails and handed to out.finish, so a failed write is known when the
    // file is closed.
    bool written = true;
};
PierceRun pierce;

double squared(const double* p) { return p[0] * p[0] + p[1] * p[1] + p[2] * p[2]; }

bool passes_within(const double* a, const double* b) {
    const double origin[3] = {0, 0, 0};
    return point_segment_distance_simple(origin, a, b) < pierce.radius;
}

// The piercing points of the piece from a to b, halved until each is found
// to within 1e-4 in squared distance.
void stats_pierce_locate(const double* a, const double* b, double sa, double sb, int depth = 0) {
    const double m[3] = {(a[0] + b[0]) / 2, (a[1] + b[1]) / 2, (a[2] + b[2]) / 2};
    const double sm = squared(m);
    const double r2 = pierce.radius2;
    auto between = [r2](double x, double y) { return (x < r2 && r2 < y) || (y < r2 && r2 < x); };
    // A small difference alone is not enough: a piece with both ends outside and equally far from
    // the origin has one too, and must still be halved until its two piercings part.
    if (std::fabs(sb - sa) < 0.0001 && between(sa, sb)) {
        if (fprintf(pierce.out, "%f %f %f\n", m[0], m[1], m[2]) < 0) pierce.written = false;
        return;
    }
    // A piece never shorter than the doubles can halve: past that depth the
    // point is as found as it will be.
    if (depth > 200) return;
    // With radius 1, the piece from (-3,0,0) to (3,0,0) has its middle at the origin, so each half
    // has one end inside and both are searched.
    if (between(sa, sm) || (sa > r2 && sm > r2 && passes_within(a, m))) stats_pierce_locate(a, m, sa, sm, depth + 1);
    if (between(sm, sb)) stats_pierce_locate(m, b, sm, sb, depth + 1);
    else if (sm > r2 && sb > r2 && passes_within(m, b)) stats_pierce_locate(m, b, sm, sb, depth + 1);
}

void stats_pierce_segment(int bead, int) {
    const double* a = arena.bead_pos[bead];
    const double* b = arena.bead_pos[arena.bead_next[bead]];
    const double sa = squared(a), sb = squared(b), r2 = pierce.radius2;
    bool hit = false;
    if ((sa < r2 && r2 < sb) || (sb < r2 && r2 < sa)) {
        pierce.count += 1;
        hit = true;
    } else if (sa > r2 && sb > r2 && passes_within(a, b)) {
        // Both ends are outside but the piece comes nearer than the radius, so it goes in and out
        // again.
        pierce.count += 2;
        hit = true;
    }
    if (hit && pierce.out) stats_pierce_locate(a, b, sa, sb);
}

void stats_command(COMMAND_ARGS) {
    const std::string word = nargs >= 1 ? words[1] : "";
    if (abbrev_match(word.c_str(), "pierce")) {
        // `words` counts the arguments from 1 and `rvals` from 0: in `stats pierce 2 pts` the 2 is
        // rvals[1] and pts is words[3].
        stats_pierce(nargs >= 3 ? words[3] : "", nargs, nargs >= 2 ? rvals[1] : 1.0);
    } else if (abbrev_match(word.c_str(), "octant")) {
        stats_octant(nargs, nargs >= 2 ? rvals[1] : 0.0);
    } else {
        complainf("!unknown option `%s'", word.c_str());
    }
}

}  // namespace

int stats_pierce(const std::string& file, int nwords, double radius) {
    // The segment callback receives bead numbers alone, so radius, stream and count travel in
    // `pierce`; the reset keeps an earlier run's values out.
    pierce = PierceRun();
    pierce.radius = nwords >= 2 ? radius : 1.0;
    pierce.radius2 = pierce.radius * pierce.radius;
    SafeFile out;
    const bool to_file = nwords >= 3 && !file.empty();
    if (to_file) {
        if (!out.open(file)) return 0;
        pierce.out = out.stream();
    }
    for_each_cylinder(stats_pierce_segment);
    message_printf("knot pierces a sphere of radius %f %d time", pierce.radius, pierce.count);
    message_out(pierce.count == 1 ? "\n" : "s\n");
    data_set_int('P', pierce.count);
    if (to_file) {
        pierce.out = nullptr;
        if (out.finish(pierce.written)) message_printf_str("intersection locations written to `%s'\n", file.c_str());
    }
    return pierce.count;
}

void stats_octant(int nwords, double radius) {
    if (arena.bead_count < 2) return;
    const double r = nwords >= 2 ? radius : 0.0;
    int counts[8] = {};
    int total = 0;
    for (int b = 0; b < arena.bead_count; ++b) {
        const double* p = arena.bead_pos[b];
        if (std::sqrt(squared(p)) < r) continue;
        // The point (-1, 2, -3) goes to octant 4 + 0 + 1 = 5; a zero coordinate counts as
        // positive.
        counts[(p[0] < 0 ? 4 : 0) + (p[1] < 0 ? 2 : 0) + (p[2] < 0 ? 1 : 0)]++;
        ++total;
    }
    // Returning here also keeps the percentages below from dividing by zero.
    if (total == 0) {
        message_printf_double("no points outside radius %f\n", r);
        return;
    }
    message_out("\n");
    for (const char* line : {"txt push", "txt font 4", "txt cent", "txt group 777", "txt delete group 777"})
        execute_line(std::string(line));
    for (int o = 0; o < 8; ++o) {
        // The shift of at most 0.03 keeps each coordinate between 0.29 and 0.35 in size, so a
        // label stays in its own octant.
        const double x = (o & 4 ? -0.32 : 0.32) + random_real(-0.03, 0.03);
        const double y = (o & 2 ? -0.32 : 0.32) + random_real(-0.03, 0.03);
        const double z = (o & 1 ? -0.32 : 0.32) + random_real(-0.03, 0.03);
        execute_line(format_text("txt %f %f %f %d", x, y, z, counts[o]));
        message_printf("%d: %d (%.2f%%)", o, counts[o], counts[o] * 100.0 / total);
        message_out(o == 3 || o == 7 ? "\n" : "  ");
    }
    execute_line(std::string("txt pop"));
    message_printf_double("outside radius %f\n", r);
}

void register_stats_commands() { register_command("stats", stats_command, kEffectWritesFiles); }
