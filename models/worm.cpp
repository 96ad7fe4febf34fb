#include "models/worm.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>

#include "core/interpreter.h"
#include "core/messages.h"
#include "core/parameters.h"
#include "core/util/byte_io.h"
#include "core/util/numeric.h"
#include "core/util/random.h"
#include "core/values.h"
#include "core/view_hooks.h"
#include "model/arena.h"
#include "model/arena_growth.h"
#include "model/native_file.h"
#include "render/geometry_sink.h"
#include "render/scene.h"
#include "scene/specials.h"

WormState worm_state;

namespace {

constexpr double kRadiansPerDegree = 0.017453292519943295;
constexpr double kDegreesPerRadian = 57.29577951308232;
constexpr double kTwoPi = 6.283185307179586;

// A WORM section holds its version and start point (16 bytes) beside 16
// bytes per segment, but its length word counts the version and the
// segments only: files rely on that, so it stays.
int64_t worm_section_length(int64_t segments) { return 16 * segments + 4; }

void sink_line(const double* a, const double* b) {
    sink.begin_line_strip();
    sink.vertex(a);
    sink.vertex(b);
    sink.end_line_strip();
}

// Empties the arena and embeds every worm again: the arena's components of
// worms are only copies, rebuilt whenever a worm changes.
void rebuild_arena() {
    worms_embed_all();
    post_view_redisplay();
}

void set_angles(WormSegment& s, const double* degrees) {
    s.theta = degrees[0] * kRadiansPerDegree;
    s.phi = degrees[1] * kRadiansPerDegree;
    s.tau = degrees[2] * kRadiansPerDegree;
}

// Appends a worm to the list, linking its segments where they now lie.
Worm& append_worm(Worm&& worm) {
    WormState& s = worm_state;
    s.worms.push_back(std::move(worm));
    Worm& added = s.worms.back();
    for (size_t k = 0; k + 1 < added.segments.size(); ++k) added.segments[k].next = &added.segments[k + 1];
    added.number = static_cast<int32_t>(s.worms.size());
    s.present = true;
    return added;
}

void print_distributions() {
    const WormState& s = worm_state;
    message_printf("number: (%.1f, %.1f), edge: (%.3f, %.3f),\n", s.number.mean, s.number.spread,
                   s.edge.mean, s.edge.spread);
    message_printf("theta: (%.1f, %.1f), phi (%.1f, %.1f), tau (%.1f, %.1f)\n", s.theta.mean,
                   s.theta.spread, s.phi.mean, s.phi.spread, s.tau.mean, s.tau.spread);
}

// `worm set`: COUNT counts the word "set" too.
void worm_set_segment(const char* word, int32_t id, int32_t last, int count, const double* values) {
    if (count != 2 && count != 5 && count != 6) {
        complain("!Inappropriate use of `worm' command!");
        return;
    }
    const bool all = count == 5 && abbrev_match(word, "all");
    const int32_t wanted = all ? 0 : id;
    WormSegment* segment = worm_find_segment(wanted);
    if (!segment) {
        complainf_int("!No worm segment with ID `%d'.", wanted);
        return;
    }
    if (count == 2) {
        message_printf("worm segment #%d: theta = %f, phi = %f, tau = %f\n", wanted,
                       segment->theta * kDegreesPerRadian, segment->phi * kDegreesPerRadian,
                       segment->tau * kDegreesPerRadian);
        return;
    }
    if (count == 5) {
        // One segment, or with "all" segment 0 and the rest of its worm.
        for (WormSegment* s = segment; s; s = all ? s->next : nullptr) set_angles(*s, values);
    } else {
        // FIRST, then along its own worm while the ids stay within LAST.
        set_angles(*segment, values + 1);
        for (WormSegment* s = segment->next; s && s->id <= last; s = s->next) set_angles(*s, values + 1);
    }
    rebuild_arena();
}

}  // namespace

void worm_turn_frame(const Frame& p, double theta, double phi, double tau, Frame& f) {
    const double sa = std::sin(theta), ca = std::cos(theta);
    const double sb = std::sin(phi), cb = std::cos(phi);
    const double sc = std::sin(tau), cc = std::cos(tau);
    const double u[3] = {cb * cc, sa * sb * cc + ca * sc, sa * sc - ca * sb * cc};
    const double v[3] = {-cb * sc, ca * cc - sa * sb * sc, ca * sb * sc + sa * cc};
    const double w[3] = {sb, -cb * sa, cb * ca};
    vec3_combine3(f.u, u, p.u, p.v, p.w);
    vec3_combine3(f.v, v, p.u, p.v, p.w);
    vec3_combine3(f.w, w, p.u, p.v, p.w);
}

Worm* worm_new(const double* start, int embed, int32_t n) {
    WormState& s = worm_state;
    int32_t count = n;
    if (n < 1) {
        const double drawn = random_gaussian(s.number.mean, s.number.spread);
        // Compared as a double: a wild draw must be refused, not converted.
        if (!(drawn < kMaxWormSegments + 0.5)) {
            complain_printf("!a worm of %.0f segments is too long (at most %d)", drawn, kMaxWormSegments);
            return nullptr;
        }
        count = std::max(1, nint(drawn));
    } else if (n > kMaxWormSegments) {
        complain_printf("!a worm of %d segments is too long (at most %d)", n, kMaxWormSegments);
        return nullptr;
    }
    Worm worm;
    try {
        worm.segments.resize(static_cast<size_t>(count));
    } catch (const std::bad_alloc&) {
        complainf_int("!can't get memory for a worm of %d segments", count);
        return nullptr;
    }
    vec3_copy(worm.start, start);
    for (WormSegment& g : worm.segments) {
        g.length = random_gaussian(s.edge.mean, s.edge.spread);
        g.theta = random_gaussian(s.theta.mean, s.theta.spread) * kRadiansPerDegree;
        g.phi = random_gaussian(s.phi.mean, s.phi.spread) * kRadiansPerDegree;
        g.tau = random_gaussian(s.tau.mean, s.tau.spread) * kRadiansPerDegree;
    }
    // The first worm replaces whatever knot the arena held: the worms are a
    // knot of their own, without that knot's name or its components'
    // settings. Later embeddings rebuild the same worms in the same slots.
    const bool first = s.worms.empty();
    Worm& added = append_worm(std::move(worm));
    if (embed) {
        if (first) clear_arena_for_new_knot();
        rebuild_arena();
    }
    return &added;
}

bool worm_embed(Worm& worm) {
    // Ids of an earlier embedding name beads that are gone; a worm that
    // fails here must not answer for the beads of the worms after it.
    for (WormSegment& g : worm.segments) g.id = -1;
    const int32_t n = static_cast<int32_t>(worm.segments.size());
    if (n < 1 || !construct_reserve(n + 1, 1, 0)) {
        complainf_int("!Failed to embed worm #%d", worm.number);
        return false;
    }
    const int32_t b0 = arena.bead_count;
    vec3_copy(new_bead(0), worm.start);
    Frame previous = global_frame;
    for (int32_t k = 0; k < n; ++k) {
        WormSegment& g = worm.segments[k];
        Frame f;
        worm_turn_frame(previous, g.theta, g.phi, g.tau, f);
        vec3_copy(g.u, f.u);
        vec3_copy(g.v, f.v);
        vec3_copy(g.w, f.w);
        if (!frame_is_orthonormal(f.u, f.v, f.w)) {
            print_frame(f.u, f.v, f.w);
            for (WormSegment& s : worm.segments) s.id = -1;
            return false;
        }
        vec3_copy(g.start, new_bead(k));
        g.id = b0 + k;
        for (int i = 0; i < 3; ++i) new_bead(k + 1)[i] = new_bead(k)[i] + g.length * f.w[i];
        previous = f;
    }
    return finish_component(n + 1, 0);
}

void worms_embed_all() {
    arena.bead_count = 0;
    arena.component_count = 0;
    for (Worm& worm : worm_state.worms) worm_embed(worm);
    // With no worm embedded nothing announced that the knot is gone.
    if (arena.component_count == 0) knot_changed();
}

void worms_free() {
    worm_state.worms.clear();
    worm_state.present = false;
}

void worm_from_component() {
    if (arena.component_count == 0) {
        complain("!No current knot or link.");
        return;
    }
    worms_free();
    for (int c = 0; c < arena.component_count; ++c) {
        const ComponentRecord& r = arena.components[c];
        const int32_t edges = r.last - r.first + (r.closed ? 1 : 0);
        if (edges < 1) {
            complain("!Inappropriate number of edges in component.");
            continue;
        }
        Worm* worm = worm_new(arena.bead_pos[r.first], 0, edges);
        if (!worm) {
            complain("!Something bad happened!");
            continue;
        }
        for (int32_t k = 0; k < edges; ++k) {
            WormSegment& g = worm->segments[k];
            const int32_t b = r.first + k;
            Vec3 d;
            vec3_sub(d, arena.bead_pos[arena.bead_next[b]], arena.bead_pos[b]);
            g.length = vec3_length(d);
            vec3_zero(g.w);
            vec3_normalize(g.w, d);
            vec3_perpendicular_frame(g.u, g.v, g.w);
        }
        worm_angles_from_frames(*worm);
    }
    rebuild_arena();
}

void worm_angles_from_frames(Worm& worm) {
    Frame p = global_frame;
    for (WormSegment& g : worm.segments) {
        // A segment of no length (a repeated bead) has no direction of its
        // own: it keeps the frame it starts in, so the segments after it
        // still turn from a frame.
        if (!(vec3_length(g.w) > 0.5)) {
            g.theta = g.phi = g.tau = 0;
            vec3_copy(g.u, p.u);
            vec3_copy(g.v, p.v);
            vec3_copy(g.w, p.w);
            continue;
        }
        const double wu = vec3_dot(g.w, p.u);
        Vec3 n;
        for (int i = 0; i < 3; ++i) n[i] = g.w[i] - wu * p.u[i];
        const double n_length = vec3_length(n);
        // Along Pu every theta serves; theta 0 has n = Pw.
        if (n_length < 1e-12)
            vec3_copy(n, p.w);
        else
            vec3_scale(n, n, 1.0 / n_length);
        g.theta = fmod_positive(std::atan2(vec3_dot(n, p.w), vec3_dot(n, p.v)) + 4.71238898038469, kTwoPi);
        g.phi = std::acos(std::clamp(vec3_dot(n, g.w), -1.0, 1.0));
        if (wu < 0) g.phi = -g.phi;
        // Where u would lie with tau 0: normalise(n x w) x w, reversed when
        // phi is negative, which is cos(phi) Pu - sin(phi) n, written so
        // that it holds at phi = 0 too.
        Vec3 q, qu;
        for (int i = 0; i < 3; ++i) q[i] = std::cos(g.phi) * p.u[i] - std::sin(g.phi) * n[i];
        vec3_cross(qu, q, g.u);
        g.tau = fmod_positive(std::atan2(vec3_dot(qu, g.w), vec3_dot(q, g.u)), kTwoPi);
        vec3_copy(p.u, g.u);
        vec3_copy(p.v, g.v);
        vec3_copy(p.w, g.w);
    }
}

WormSegment* worm_find_segment(int32_t id) {
    for (Worm& worm : worm_state.worms)
        for (WormSegment& g : worm.segments)
            if (g.id == id) return &g;
    return nullptr;
}

// The angles, not the stored frames, so that an angle changed by the mouse
// shows before the next embedding.
void worm_draw(const Worm& worm) {
    const PackedColour colours[3] = {specials.colx, specials.coly, specials.colz};
    Frame f = global_frame;
    Vec3 at;
    vec3_copy(at, worm.start);
    for (const WormSegment& g : worm.segments) {
        Frame turned;
        worm_turn_frame(f, g.theta, g.phi, g.tau, turned);
        const double* axes[3] = {turned.u, turned.v, turned.w};
        for (int k = 0; k < 3; ++k) {
            Vec3 end;
            vec3_add(end, at, axes[k]);
            gl_colour_packed(colours[k]);
            sink_line(at, end);
        }
        for (int i = 0; i < 3; ++i) at[i] += g.length * turned.w[i];
        f = turned;
    }
}

void worms_draw() {
    for (const Worm& worm : worm_state.worms) worm_draw(worm);
}

void write_worm_sections(FILE* stream) {
    if (!worm_state.present) return;
    for (const Worm& worm : worm_state.worms) {
        fwrite("WORM", 1, 4, stream);
        const uint32_t length = static_cast<uint32_t>(worm_section_length(static_cast<int64_t>(worm.segments.size())));
        const uint32_t version = 0;
        write_be_u32(&length, stream);
        write_be_u32(&version, stream);
        write_be_vec3d_as_f32(worm.start, stream);
        for (const WormSegment& g : worm.segments) {
            const double values[4] = {g.length, g.theta, g.phi, g.tau};
            for (double v : values) write_be_f32_from_double(&v, stream);
        }
    }
}

int read_worm_section(FILE* stream) {
    uint32_t length;
    if (!read_be_u32(&length, stream)) {
        complain("!end of data before end of file");
        return 0;
    }
    // A worm has at least one segment, and the count is checked against
    // the bytes that are there before anything is allocated for it.
    const int64_t count = (static_cast<int64_t>(length) - 4) / 16;
    if (count < 1 || count > kMaxWormSegments) {
        complain_printf("!bad length (%u) in WORM section", length);
        return 0;
    }
    // The version, the start point and the segments: exactly what the
    // reader takes, whatever the length word holds beyond whole segments.
    const int64_t payload = 16 + 16 * count;
    if (!section_length_fits(stream, "WORM", payload, 16 + 16 * int64_t{kMaxWormSegments})) return 0;
    uint32_t version;
    if (!read_be_u32(&version, stream)) return 0;
    if (version != 0) {
        complain("!Illegal version code found.");
        return 0;
    }
    Worm worm;
    try {
        worm.segments.resize(static_cast<size_t>(count));
    } catch (const std::bad_alloc&) {
        complainf_int("!can't get memory for a worm of %d segments", static_cast<int>(count));
        return 0;
    }
    bool complete = true;
    for (int i = 0; i < 3; ++i) complete = complete && read_be_f32_to_double(&worm.start[i], stream);
    for (WormSegment& g : worm.segments) {
        double* values[4] = {&g.length, &g.theta, &g.phi, &g.tau};
        for (double* v : values) complete = complete && read_be_f32_to_double(v, stream);
    }
    if (!complete) {
        complain("!end of data before end of file");
        return 0;
    }
    append_worm(std::move(worm));
    return 1;
}

void worm_command(COMMAND_ARGS) {
    WormState& s = worm_state;
    static const char* const kKeywords[] = {"edge", "length", "number", "theta", "phi", "tau",
                                            "squish", "delete", "set", "current"};
    int keyword = -1;
    if (nargs >= 1)
        for (int k = 0; k < 10 && keyword < 0; ++k)
            if (abbrev_match(words[1], kKeywords[k])) keyword = k;
    WormDistribution* distributions[6] = {&s.edge, &s.edge, &s.number, &s.theta, &s.phi, &s.tau};
    if (keyword >= 0 && keyword < 6) {
        distributions[keyword]->mean = rvals[1];
        distributions[keyword]->spread = rvals[2];
        print_distributions();
    } else if (keyword == 6 || keyword == 7) {
        worms_free();
        execute_line(std::string("delete all"));
    } else if (keyword == 8) {
        worm_set_segment(words[2], ivals[1], ivals[2], nargs, rvals + 2);
    } else if (keyword == 9) {
        worm_from_component();
    } else if (nargs == 0) {
        const double origin[3] = {0, 0, 0};
        worm_new(origin, 1, 0);
    } else if (nargs == 3 && (kinds[0] & (kKindInteger | kKindReal)) &&
               (kinds[1] & (kKindInteger | kKindReal)) && (kinds[2] & (kKindInteger | kKindReal))) {
        const double start[3] = {rvals[0], rvals[1], rvals[2]};
        worm_new(start, 1, 0);
    } else {
        complain("!Inappropriate use of `worm' command!");
    }
}
