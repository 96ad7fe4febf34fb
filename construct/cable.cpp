#include "construct/cable.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "core/interpreter.h"
#include "core/messages.h"
#include "core/parameters.h"
#include "core/registry.h"
#include "construct/components.h"
#include "model/arena.h"
#include "model/knot_memory.h"
#include "model/measure_thickness.h"
#include "render/draw.h"
#include "render/geometry_sink.h"
#include "render/tube.h"

SatelliteCollector satellite_collector;

namespace {

enum class Satellite { cable, double_, companion };

const char* satellite_name(Satellite kind) {
    switch (kind) {
        case Satellite::cable: return "cable";
        case Satellite::double_: return "double";
        default: return "companion";
    }
}

void trace(char letter) {
    if (params.Debug == 125765) {
        fputc(letter, stdout);
        fflush(stdout);
    }
}

// Called for every quad of the smooth-tube pass, in drawing order. Corner 3
// of a quad is point j of the ring just built, so the quads of one band
// give that ring's points in order, starting at the frame direction. Only
// the first ring of every bead segment is sampled, at its four quarter
// turns: alternately a strand point (to B, then to A, which then advances)
// and a side point.
void companion_sample() {
    SatelliteCollector& s = satellite_collector;
    if (s.skipping) {
        if (++s.skip_count >= s.skip_limit) {
            s.skipping = false;
            s.position = 0;
        }
        return;
    }
    if (s.ring_step > 0 && s.position % s.ring_step == 0) {
        const double* v = quad.corner[3];
        if (s.toggle) {
            // Strand A lives in the velocity array and B in the force array
            // while the pass runs; beyond the arena's room nothing is kept
            // and the construction refuses.
            const bool room = s.index < arena.bead_capacity;
            if (s.flip == 0) {
                if (room) std::memcpy(arena.bead_force[s.index], v, sizeof arena.bead_force[0]);
                ++s.count_b;
                trace('B');
            } else {
                if (room) std::memcpy(arena.bead_vel[s.index], v, sizeof arena.bead_vel[0]);
                ++s.count_a;
                ++s.index;
                trace('A');
            }
            s.flip = !s.flip;
        } else if (s.side_count < 20) {
            std::memcpy(s.side[s.side_count++], v, sizeof s.side[0]);
            trace('s');
        }
        s.toggle = !s.toggle;
    }
    if (s.position >= s.ring_size - 1) {
        s.skipping = true;
        s.skip_count = 0;
    } else {
        ++s.position;
    }
}

void reset_collector(int ring_size) {
    SatelliteCollector& s = satellite_collector;
    const bool per_component = s.per_component;
    s = SatelliteCollector();
    s.per_component = per_component;
    s.ring_size = ring_size;
    s.ring_step = ring_size / 4;
    s.skip_limit = (params.ncurve - 1) * ring_size;
}

// The tube's segment count rounded up to a multiple of 4, within what the
// tube's ring buffers hold.
int segments_for_satellite() {
    const int most = max_segment_count() / 4 * 4;
    const int n = (std::max(params.nsegments, 4) + 3) / 4 * 4;
    return std::min(n, most);
}

// Draws the knot once through the collector, as smooth tubes of the whole
// knot with the global resolution and radius.
void collect_tube_samples() {
    const uint32_t saved_flags = draw_state.show_flags;
    const int first = draw_state.first_component, last = draw_state.last_component;
    const int head = draw_state.head_mode;
    const bool own_radius = arena.per_component_radius, own_resolution = arena.per_component_resolution;
    draw_state.show_flags = kShowSmoothTubes;
    draw_state.first_component = 0;
    draw_state.last_component = 1000000000;
    draw_state.head_mode = 0;
    arena.per_component_radius = arena.per_component_resolution = false;
    save_restore_draw_function(0);
    set_draw_function("companion");
    draw_knot();
    save_restore_draw_function(1);
    draw_state.show_flags = saved_flags;
    draw_state.first_component = first;
    draw_state.last_component = last;
    draw_state.head_mode = head;
    arena.per_component_radius = own_radius;
    arena.per_component_resolution = own_resolution;
}

// Moves a and b towards each other by `share` of their difference each.
void pull_together(int a, int b, double share) {
    double* p = arena.bead_pos[a];
    double* q = arena.bead_pos[b];
    for (int k = 0; k < 3; ++k) {
        const double d = (p[k] - q[k]) * share;
        q[k] += d;
        p[k] -= d;
    }
}

void write_beads(Satellite kind, int n) {
    const SatelliteCollector& s = satellite_collector;
    auto put = [](int bead, const double* from) { std::memcpy(arena.bead_pos[bead], from, sizeof arena.bead_pos[0]); };
    for (int i = 0; i < n; ++i) put(i, arena.bead_vel[i]);
    if (kind != Satellite::companion) {
        for (int i = 0; i < n; ++i) put(n + i, arena.bead_force[i]);
        arena.bead_count = 2 * n;
        if (kind == Satellite::cable) {
            make_single_closed_component();
        } else {
            for (int c = 0; c < 2; ++c) {
                ComponentRecord& r = arena.components[c];
                r.first = c * n;
                r.last = c * n + n - 1;
                r.closed = 1;
            }
            arena.component_count = 2;
            relink_all_components();
        }
        return;
    }
    static const int kClasp[12] = {0, 2, 4, 6, 8, 10, 11, 9, 7, 5, 3, 1};
    for (int k = 0; k < 12; ++k) put(n + k, s.side[kClasp[k]]);
    for (int i = 0; i < n; ++i) put(n + 12 + i, arena.bead_force[n - 1 - i]);
    const int total = 2 * n + 12;
    arena.bead_count = total;
    make_single_closed_component();
    const int m = total / 2;
    const double shares[3] = {0.375, 0.25, 0.125};
    for (int k = 0; k < 3; ++k) {
        pull_together(total - 1 - k, k, shares[k]);
        pull_together(m - 1 - k, m + k, shares[k]);
    }
}

// The satellite of a one-component knot.
void build_single(Satellite kind) {
    const int saved_ncurve = params.ncurve, saved_nsegments = params.nsegments, saved_atw = params.atw;
    if (params.ncurve < 4) params.ncurve = 3;
    const int ring = segments_for_satellite();
    params.nsegments = ring;
    params.atw = 1;
    // Quarter, no or half a turn of the tube's frame along the knot, so
    // that the strands meet as the construction needs.
    params.twalign = kind == Satellite::companion ? ring / 4 : kind == Satellite::cable ? ring / 2 : 0;
    compute_tube_twists(1, 0.0);
    reset_collector(ring);
    if (params.verbose >= 2) message_printf("number of beads is %d before\n", arena.bead_count);
    collect_tube_samples();
    params.nsegments = saved_nsegments;
    params.ncurve = saved_ncurve;

    const SatelliteCollector& s = satellite_collector;
    const int n = s.index;
    auto finish = [&] {
        if (s.count_a != s.count_b) complain("!WARNING: cvcount not equal to cacount (could be bad!).");
        params.twalign = 0;
        params.atw = saved_atw;
    };
    auto verbose_counts = [&] {
        if (params.verbose >= 2)
            message_printf("cindex = %d, cflip = %d, v's = %d, a's = %d.\n", s.index, s.flip, s.count_a,
                           s.count_b);
    };
    if (n < 3) {
        complain("!the tube of the knot gave too few points to build on");
        finish();
        return;
    }
    if (kind == Satellite::companion && s.side_count < 12) {
        // The clasp is made of twelve side points of the first rings.
        complainf_int("!the tube gave %d of the 12 side points the clasp needs", s.side_count);
        finish();
        return;
    }
    undo_checkpoint();
    const int total = 2 * n + (kind == Satellite::companion ? 12 : 0);
    if (total <= arena.bead_capacity) {
        write_beads(kind, n);
        knot_changed();
        set_components_open_closed(1, "all", "", 0, 0, 0, 1);
        if (params.verbose >= 2) message_printf("number of beads is %d after\n", arena.bead_count);
        verbose_counts();
    } else {
        complain("!Construction failed because of overly acute cylinder join (see manual).");
        verbose_counts();
    }
    finish();
}

// Strands at `sradius` round two stretches of the knot that come within
// twice that of each other can pass through each other, and the satellite
// then is not the knot it is meant to be. The construction goes on; the
// user hears of it once for the whole knot or link, every time (a
// complaint would be dropped as a repeat of the one before). The radius
// named keeps a fifth of the half thickness in hand: the strands follow
// the smoothed tube, which cuts the polygon's corners, and are chords of
// it, so they meet somewhat before the tube reaches half the thickness.
void warn_when_thicker_than_knot() {
    const double thickness = knot_thickness();
    if (thickness >= 1e18 || params.sradius <= thickness / 2) return;
    message_printf(" *** satellite radius %.4f exceeds half the knot's thickness %.4f: its strands may pass "
                   "through each other; a radius of %.4f fits\n",
                   params.sradius, thickness, 0.4 * thickness);
}

void build_satellite(Satellite kind, int nargs, double distance) {
    if (arena.component_count == 0) {
        message_out("nothing loaded\n");
        return;
    }
    const double saved_radius = params.sradius;
    if (nargs >= 1) params.sradius = distance;
    const int64_t beads = arena.bead_count;
    const int64_t needed = 2 * beads + (kind == Satellite::companion ? 20 : 0);
    if (needed > arena.bead_capacity) {
        complain("!not enough space to construct knot");
    } else if (kind == Satellite::double_ && 2 * int64_t(arena.component_count) > arena.component_capacity) {
        complain("!too many components in link to double");
    } else if (arena.component_count == 1) {
        if (!satellite_collector.per_component) warn_when_thicker_than_knot();
        build_single(kind);
    } else if (arena.component_count <= 40) {
        warn_when_thicker_than_knot();
        // One component at a time through stored knots: each is replaced by
        // its satellite and the results are combined.
        const int saved_silent = params.silent;
        params.silent = 1;
        satellite_collector.per_component = true;
        std::string command = satellite_name(kind);
        if (nargs == 1) {
            char value[64];
            snprintf(value, sizeof value, " %f", distance);
            command += value;
        }
        const int count = arena.component_count;
        execute_line(std::string("save |tmplink"));
        execute_line(std::string("keep 0"));
        execute_line(command);
        execute_line(std::string("save |tmpaccum"));
        for (int i = 1; i < count; ++i) {
            execute_line(std::string("load |tmplink"));
            execute_line("keep " + std::to_string(i));
            execute_line(command);
            execute_line(std::string("load comb |tmpaccum"));
            execute_line(std::string("save |tmpaccum"));
        }
        execute_line(std::string("load |tmpaccum"));
        satellite_collector.per_component = false;
        params.silent = saved_silent;
    } else {
        complain("!too many components");
    }
    params.sradius = saved_radius;
}

}  // namespace

void make_single_closed_component() {
    ComponentRecord& r = arena.components[0];
    r.first = 0;
    r.last = arena.bead_count - 1;
    r.closed = 1;
    arena.component_count = arena.bead_count > 0 ? 1 : 0;
    relink_all_components();
}

// cable [DISTANCE], double [DISTANCE], companion [DISTANCE]
static void cable_command(COMMAND_ARGS) { build_satellite(Satellite::cable, nargs, rvals[0]); }
static void double_command(COMMAND_ARGS) { build_satellite(Satellite::double_, nargs, rvals[0]); }
static void companion_command(COMMAND_ARGS) { build_satellite(Satellite::companion, nargs, rvals[0]); }

void register_cable_commands() {
    sink_state.callbacks.companion_sample = companion_sample;
    register_command("cable", cable_command);
    register_command("companion", companion_command);
    register_command("double", double_command);
}
