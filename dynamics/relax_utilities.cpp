/*
 * Carries out small commands that drive or inspect the relaxation and registers them. Static
 * wrappers unpack the words and numbers of a command line and hand them to body functions that
 * other code can call directly. The bodies work on shared globals: bead arrays in `arena`,
 * settings and dirty flags in `params`, the running flag in `relax`. A distance-limited relaxation
 * measures both distance and time from an earlier "init" call, so that call has to come first.
 */
#include "dynamics/relax_utilities.h"

#include <cmath>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "core/clock.h"
#include "core/conditions.h"
#include "core/interrupt.h"
#include "core/messages.h"
#include "core/parameters.h"
#include "core/registry.h"
#include "core/safe_file.h"
#include "core/util/numeric.h"
#include "core/util/strings.h"
#include "core/util/vec3.h"
#include "core/values.h"
#include "core/view_hooks.h"
#include "dynamics/relax.h"
#include "model/arena.h"
#include "model/arena_queries.h"
#include "model/display_link.h"
#include "model/geometry.h"
#include "render/draw.h"
#include "render/geometry_sink.h"
#include "render/scene.h"

// Outlives a single command: "init" fills `start`, and later runs compare the clock with it.
RmsgoState rmsgo_state;

// ---- rmsgo

void relax_rms(const char* word, int nargs, double D, double T) {
    // The settings words are handled before the bead check, so they work with an empty arena too.
    if (strcmp(word, "timeout") == 0) {
        // `nargs` leaves out the command name; without T the current timeout is only printed.
        if (nargs == 2) rmsgo_state.timeout = T;
        message_printf("rmsgo timeout set to %.2f seconds\n", rmsgo_state.timeout);
        return;
    }
    if (strcmp(word, "verbose") == 0) {
        // A bare `rmsgo verbose` turns the report on, `rmsgo verbose 0` turns it off.
        rmsgo_state.report = nargs < 2 || T != 0;
        return;
    }
    if (arena.bead_count <= 2) {
        complain("!too few beads!");
        return;
    }
    if (strcmp(word, "init") == 0) {
        // Later runs share this one start time: with a timeout of 4, a run begun 5 seconds after
        // "init" stops after a single step.
        rmsgo_state.start = elapsed_time();
        store_reference_positions();
        return;
    }
    // Both ways out of the loop below must clear this flag again.
    relax.relaxing = 1;
    int count = 0;
    // Tested before stepping, so a knot already D away takes no step.
    while (rms_distance_from_reference() < D && !work_interrupted()) {
        // The drawing test looks at `dstep <= 0` first, which also keeps the remainder from
        // dividing by zero.
        relax_step();
        // The main loop is blocked while this runs, so the view is drawn here.
        if (channels.graphics && (params.dstep <= 0 || params.iteration % params.dstep == 0))
            call_display_function();
        ++count;
        if (elapsed_time() - rmsgo_state.start > rmsgo_state.timeout) {
            relax.relaxing = 0;
            if (rmsgo_state.report) message_printf("timed out after %s\n", count_and_noun(count, "step").c_str());
            return;
        }
    }
    relax.relaxing = 0;
    if (rmsgo_state.report) message_printf("%s\n", count_and_noun(count, "step").c_str());
}

// rmsgo D | rmsgo init | rmsgo timeout [T] | rmsgo verbose [0|1]
static void rmsgo_command(COMMAND_ARGS) { relax_rms(words[1], nargs, rvals[0], rvals[1]); }

// ---- snaff

namespace {

// The colour byte of one coordinate: with the default `vscale` the range
// -10 to 10 maps onto 0 to 254.
unsigned char trace_byte(double coordinate, double offset, double gain) {
    // With offset 10 and gain 0.05, coordinate 0 gives u = 0.5 and byte 127; -12 gives -0.1 and is
    // cut to 0; 15 is cut to 254.
    const double u = std::min(1.0, (coordinate + offset) * gain);
    return u < 0 ? 0 : static_cast<unsigned char>(std::trunc(u * 254));
}

void append_trace_row(std::vector<unsigned char>& pixels) {
    // A larger scale narrows the range: 0.7 gives s = 2, offset 5 and gain 0.1, so -5 to 5 fills
    // the bytes.
    const double s = params.scale / 0.35;
    const double offset = 10.0 / s, gain = s * 0.05;
    for (int b = 0; b < arena.bead_count; ++b)
        for (int k = 0; k < 3; ++k) pixels.push_back(trace_byte(arena.bead_pos[b][k], offset, gain));
}

}  // namespace

void snaff_command(const char* name_word, int rows, int steps, int nargs) {
    std::string name = name_word;
    if (!has_suffix_nocase(".ppm", name.c_str())) name += ".ppm";
    // `nargs` counts NAME as well, so missing ROWS or STEPS get their defaults whatever the caller
    // passed for them.
    if (nargs < 2) rows = 40;
    if (nargs <= 2) steps = 2;
    if (rows < 1) {
        complainf_int("!Bad number of rows (%d) for the trace image", rows);
        return;
    }
    const int width = arena.bead_count;
    if (width < 1) {
        complain("!No beads to trace");
        return;
    }
    // Opened before the trace, so a file that can't be opened costs no relaxation time.
    SafeFile file;
    if (!file.open(name)) return;
    message_printf("Writing a PPM trace image file of size %dx%d pixels, %d relaxation steps per row.\n",
                   width, rows, steps);
    // The rows are kept until the trace ends, so that the header tells the
    // rows that were really traced.
    std::vector<unsigned char> pixels;
    pixels.reserve(static_cast<size_t>(width) * 3 * static_cast<size_t>(rows));
    int traced = 0;
    while (traced < rows) {
        // The row is taken before the steps, so the first one shows the knot as it was at the
        // start.
        append_trace_row(pixels);
        ++traced;
        relax_run_sync(steps);
        if (traced % 20 == 0) progress_percent(traced - 1, rows);
        // An interrupt only ends the loop; the rows traced so far are still written.
        if (work_interrupted()) break;
        // Checked before another row is added, so `pixels` holds exactly 3 * width * traced bytes,
        // as the header promises.
        if (arena.bead_count != width) {
            complainf_int2("!The bead count changed to %d during the trace; the image ends after row %d",
                           arena.bead_count, traced);
            break;
        }
    }
    fprintf(file.stream(), "P6\n%d %d\n255\n", width, traced);
    fwrite(pixels.data(), 1, pixels.size(), file.stream());
    if (!file.finish(true)) return;
    message_printf("\nImage data written to file `%s'.\n", file.target().c_str());
}

// snaff NAME [ROWS [STEPS]]
static void snaff_command(COMMAND_ARGS) { snaff_command(words[1], ivals[1], ivals[2], nargs); }

// ---- bswap

void bswap_command(const char* word1, const char* word2) {
    char a = word1[0], b = word2[0];
    // Sorting the letters makes `v l` and `l v` the same pair, "lv". Equal letters match no pair
    // and change nothing.
    if (a > b) std::swap(a, b);
    const std::string pair{a, b};
    if (pair == "lv") {
        std::swap(arena.bead_pos, arena.bead_vel);
    } else if (pair == "al") {
        std::swap(arena.bead_force, arena.bead_pos);
    } else if (pair == "ls") {
        std::swap(arena.bead_pos, arena.bead_prev_pos);
    } else if (pair == "av") {
        std::swap(arena.bead_force, arena.bead_vel);
    } else if (pair == "as") {
        std::swap(arena.bead_force, arena.bead_prev_pos);
    } else if (pair == "sv") {
        std::swap(arena.bead_vel, arena.bead_prev_pos);
    } else {
        complain("!Unknown or bad arguments.");
        return;
    }
    // Exchanges that move the positions change the knot's shape.
    if (a == 'l' || b == 'l') params.locdirty = 1;
    params.dirty = 1;
}

// bswap l|v|a|s l|v|a|s
static void bswap_command(COMMAND_ARGS) { bswap_command(words[1], words[2]); }

// ---- fmax

void fmax_report(const char* word) {
    // Below any length, so the first bead is taken even when all forces are zero; ties keep the
    // lower bead number.
    double largest = -1.0;
    int bead = -102;
    for (int b = 0; b < arena.bead_count; ++b) {
        const double f = vec3_length(arena.bead_force[b]);
        if (f > largest) {
            largest = f;
            bead = b;
        }
    }
    message_printf("Maximum force of %f on bead %d", largest, bead);
    if (abbrev_match(word, "set")) {
        params.fmax = largest;
        message_out(" (`fmax' set)");
    }
    message_out(".\n");
}

// fmax [set]
static void fmax_command(COMMAND_ARGS) { fmax_report(words[1]); }

// ---- Queries and refreshes

int bounding_spheres_disjoint() {
    const int n = arena.component_count;
    if (n < 2) return 1;
    struct Sphere {
        double centre[3];
        double radius;
    };
    std::vector<Sphere> spheres(static_cast<size_t>(n));
    for (int c = 0; c < n; ++c) {
        Vec3 max, min;
        Sphere& s = spheres[static_cast<size_t>(c)];
        component_extent(max, min, s.centre, &s.radius, c);
    }
    // Radii 1 and 2 at distance 3 pass, at distance 2.9 they don't. Overlapping spheres don't
    // prove that the curves themselves meet.
    for (size_t i = 0; i < spheres.size(); ++i)
        for (size_t j = i + 1; j < spheres.size(); ++j)
            if (spheres[i].radius + spheres[j].radius > vec3_distance(spheres[i].centre, spheres[j].centre))
                return 0;
    return 1;
}

void refresh_if_dirty() {
    // Has to run first, since the flags are read right after it.
    check_for_dirt();
    if (params.dirty || params.locdirty) {
        make_view_current();
        post_view_redisplay();
    }
}

void refresh_and_reproject() {
    refresh_if_dirty();
    // Done even when nothing was dirty.
    mark_view_changed();
}

void register_rmsgo_command() { register_command("rmsgo", rmsgo_command); }

void register_trace_and_array_commands() {
    register_command("snaff", snaff_command, kEffectWritesFiles);
    register_command("bswap", bswap_command);
    register_command("fmax", fmax_command);
    set_if_condition("compsep", [] { return bounding_spheres_disjoint() != 0; });
    // Colouring by force needs a scale: the drawing asks for one while `fmax` is 0.
    sink_state.callbacks.max_force_report_set = [] { fmax_report("set"); };
}
