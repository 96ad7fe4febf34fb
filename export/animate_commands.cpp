/*
 * Moves the view, or one named parameter, through in-between values, redrawing the scene for each
 * inside a single command, and writes the tube quads out as DXF. Key frames are copied out of
 * `params` and the view matrix into `animation`; a tween reads two of them and writes the blend
 * back before each `display_scene`. The parameter sweep uses no key frames and goes through
 * `param_set` alone. The DXF exports use the same display pass, with `sink_state` naming the
 * output file and a draw function chosen to write to it.
 */
#include "export/animate_commands.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "core/clock.h"
#include "core/home.h"
#include "core/files.h"
#include "core/interpreter.h"
#include "core/messages.h"
#include "core/parameters.h"
#include "core/safe_file.h"
#include "core/util/numeric.h"
#include "core/util/vec3.h"
#include "core/values.h"
#include "core/view_hooks.h"
#include "export/fix_twist.h"
#include "export/surface_export.h"
#include "model/arena.h"
#include "model/view_rotation.h"
#include "render/draw.h"
#include "render/geometry_sink.h"
#include "render/scene.h"
#include "render/self_emission.h"

AnimationState animation;

namespace {

AnimationState& an = animation;

constexpr const char* kRange = "!value outside permitted range";
constexpr const char* kTooLong =
    "!Maximum time for animation exceeded (use `anim Tmax <<max time>>' to increase).";

// ---------------------------------------------------------------------------
// Key frames.

void frame_matrix(Mat4 m, const KeyFrame& k) { mat4_from_two_axes(m, k.first_axis, k.second_axis); }

// Gives exactly `a` at f = 0 and exactly `b` at f = 1 for finite values, so a tween that reaches
// its end lands on the key frame without rounding drift.
double blend(double a, double b, double f) { return (1 - f) * a + f * b; }

}  // namespace

void keyframe_set(int n) {
    if (n < 0 || n >= kKeyFrameSlots) {
        complain(kRange);
        return;
    }
    // All slots are allocated together on first use, so an empty vector means that no key frame
    // was ever set, and the `set` flag tells which slots are filled after that.
    if (an.key_frames.empty()) {
        an.key_frames.assign(kKeyFrameSlots, KeyFrame());
        message_printf("space for up to %d key frames allocated\n", kKeyFrameSlots);
    }
    KeyFrame& k = an.key_frames[n];
    // Only two axes of the rotation are kept, taken at a stride of four; the third follows from
    // them when `frame_matrix` rebuilds the matrix.
    const double* r = knot_rotation_matrix();
    for (int i = 0; i < 3; ++i) {
        k.first_axis[i] = r[4 * i];
        k.second_axis[i] = r[4 * i + 1];
    }
    k.translation[0] = params.trx;
    k.translation[1] = params.try_;
    k.translation[2] = params.trz;
    k.scale = params.scale;
    k.tube_radius = params.cyl_rad;
    k.set = true;
}

// Runs from slot i to slot j, drawing at least one frame unless `seconds` is negative, when the
// end lies before the start and the loop body never runs.
void keyframe_tween(int i, int j, double seconds) {
    if (an.key_frames.empty()) {
        complain("!no key frames set");
        return;
    }
    if (i < 0 || i >= kKeyFrameSlots || j < 0 || j >= kKeyFrameSlots) {
        complain(kRange);
        return;
    }
    // Both slots are checked before anything is changed, so a refused tween leaves the view as it
    // was.
    for (int n : {i, j})
        if (!an.key_frames[n].set) {
            complainf_int("!key frame #%d not set", n);
            return;
        }
    // These are copies because the frame command runs inside the loop and may itself set key
    // frames; the two ends of the tween must not shift under it.
    const KeyFrame a = an.key_frames[i], b = an.key_frames[j];
    Mat4 ma, mb;
    frame_matrix(ma, a);
    frame_matrix(mb, b);
    // Zero seconds would make f a division of 0 by 0. With the tiny duration the first frame has f
    // = 0 and shows key frame i.
    const double duration = seconds == 0 ? 1e-6 : seconds;
    const double t0 = an.real_time ? elapsed_time() : 0;
    const double end = t0 + duration;
    double angle = 0;
    // The condition keeps f within 0 and 1. Without real time, a duration of 1 and a `tincr` of
    // 0.25 draw five frames, at f = 0, 0.25, 0.5, 0.75 and 1.
    for (double t = t0; end >= t;) {
        const double f = (t - t0) / duration;
        Mat4 m;
        angle = interpolate_frame_rotation(m, ma, mb, f);
        const double axes[6] = {m[0], m[1], m[2], m[4], m[5], m[6]};
        viewmatrix_set("", 6, axes);
        params.trx = blend(a.translation[0], b.translation[0], f);
        params.try_ = blend(a.translation[1], b.translation[1], f);
        params.trz = blend(a.translation[2], b.translation[2], f);
        params.scale = blend(a.scale, b.scale, f);
        const double radius = blend(a.tube_radius, b.tube_radius, f);
        param_set("cyl-rad", nint(radius), radius);
        params.dirty = 1;
        display_scene();
        // In real time the clock is read after drawing, so slow drawing gives fewer frames rather
        // than a longer tween. With a fixed step the number of frames does not depend on drawing
        // speed.
        t = an.real_time ? elapsed_time() : t + an.tincr;
        // Runs once the frame is on display, so the command can act on the picture just drawn.
        if (an.has_frame_command) execute_line(an.frame_command);
        // A refused `tincr` leaves real time off with no step, and the loop
        // would never end: one frame is all such a run draws.
        if (!an.real_time && an.tincr <= 0) break;
    }
    if (params.verbose >= 2) message_printf("angle of rotation is %f degrees\n", angle * 180 / M_PI);
}

namespace {

void set_tincr(const char* word, double real) {
    // Real time goes off before the value is checked, so a refused value leaves fixed steps on
    // with the previous `tincr`, or 0 if none was ever accepted.
    an.real_time = false;
    double a = 0, b = 0;
    // A fraction is read from the word itself: `1/25` gives a = 1, b = 25 and a step of 0.04
    // seconds. The negated comparisons also refuse a NaN.
    if (strchr(word, '/') && sscanf(word, "%lf/%lf", &a, &b) == 2) {
        if (!(a > 0) || !(b > 0)) {
            complain("!bad value for tincr");
            return;
        }
        an.tincr = a / b;
    } else {
        if (!(real > 0)) {
            complain("!bad value for tincr");
            return;
        }
        an.tincr = real;
    }
    if (params.verbose >= 1) message_printf("tincr set to %.3f seconds\n", an.tincr);
}

void set_frame_command(const char* word, int nargs) {
    // Only one word is stored, so a command containing spaces has to arrive as a single argument.
    // Without one, the current setting is just reported.
    if (nargs >= 2) {
        an.frame_command = word;
        an.has_frame_command = true;
    }
    if (an.has_frame_command)
        message_printf("will execute `%s' each animation frame\n", an.frame_command.c_str());
    else
        message_out("no animation command set\n");
}

}  // namespace

// The parameter sweep. Without graphics it does nothing at all.
void animate_body(char (*words)[kWordSize], const int* ivals, const double* rvals,
                  const unsigned char* kinds, int nargs) {
    if (!graphics_enabled()) return;
    if (abbrev_match(words[1], "Tmax")) {
        if (nargs >= 2) an.tmax = rvals[1];
        message_printf("Current Tmax is %.1f seconds.\n", an.tmax);
        return;
    }
    if (nargs < 4) {
        complain("!Too few parameters.");
        return;
    }
    bool logarithmic = false;
    if (nargs >= 5) {
        if (abbrev_match(words[5], "log"))
            logarithmic = true;
        else if (!abbrev_match(words[5], "linear")) {
            complain("!Unknown option, choose from: log linear");
            return;
        }
    }
    const char* name = words[1];
    // The value arrays count from the first argument and `words` from the command name, so
    // `rvals[1]` belongs to `words[2]`. The start, stop and length are therefore entries 1, 2 and
    // 3, and the option is `words[5]`.
    double start = rvals[1], stop = rvals[2];
    bool steps;
    int count = 0;
    double limit;
    // The kind of the third number chooses the mode: an integer counts steps, a real gives
    // seconds. The integer test comes first, so a value flagged as both counts steps.
    if (kinds[3] & kKindInteger) {
        steps = true;
        count = ivals[3];
        // A single step would make the divisor `count - 1` zero in the step loop below.
        if (count <= 1) {
            complain("!Number of steps should be greater than 1.");
            return;
        }
        // For steps, the limit is only a cap on the running time; for seconds it is also the
        // length over which f grows.
        limit = an.tmax;
    } else if (kinds[3] & kKindReal) {
        steps = false;
        limit = rvals[3];
        if (!(limit > 0)) {
            complain("!Number of seconds should be positive.");
            return;
        }
        if (limit > an.tmax) {
            complain(kTooLong);
            return;
        }
    } else {
        complain("!Bad data type for parameter.");
        return;
    }
    double sign = 1;
    if (logarithmic) {
        // The product is positive only when both ends are nonzero and of one sign, which the
        // logarithms need. Negative ends are then mirrored to positive ones, and `value_at` puts
        // the sign back.
        if (!(start * stop > 0)) {
            message_out("start and stop should be same sign for log.\n");
            return;
        }
        if (start < 0) {
            sign = -1;
            start = -start;
            stop = -stop;
        }
    }
    if (params.verbose >= 3) {
        message_printf("Animating %s ", name);
        message_out(logarithmic ? "logarithmically from " : "linearly from ");
        message_printf("%.3g to %.3g in ", sign * start, sign * stop);
        if (steps)
            message_printf("%d steps.\n", count);
        else
            message_printf("%.3f seconds.\n", limit);
    }
    const double t0 = elapsed_time();
    const double deadline = t0 + limit;
    // Logarithmic steps multiply by equal ratios. From -1 to -100 the ends are held as 1 and 100,
    // so f = 0.5 gives 10, returned as -10.
    auto value_at = [&](double f) {
        const double v = logarithmic ? start * std::exp(f * (std::log(stop) - std::log(start)))
                                     : start + f * (stop - start);
        return sign * v;
    };
    auto frame = [&](int k, double f) {
        const double v = value_at(f);
        if (params.verbose >= 3) message_printf("Step #%d (%.2f):  %s = %f\n", k, f, name, v);
        param_set(name, nint(v), v);
        params.dirty = 1;
        display_scene();
    };
    if (steps) {
        for (int k = 1; k <= count; ++k) {
            // Checked before each step, so a step already begun is finished, and a sweep that runs
            // out of time leaves the parameter at the last value drawn.
            if (elapsed_time() > deadline) {
                complain(kTooLong);
                return;
            }
            // The first step has f = 0 and the last f = 1; five steps give 0, 0.25, 0.5, 0.75 and
            // 1. The cast prevents integer division, which would hold f at 0 until the last step.
            frame(k, static_cast<double>(k - 1) / (count - 1));
        }
    } else {
        for (int k = 1;; ++k) {
            const double now = elapsed_time();
            if (now > deadline) break;
            // Here f follows the clock, so the frame count depends on drawing speed and the last
            // value drawn can fall short of `stop`.
            frame(k, (now - t0) / limit);
        }
    }
}

// ---------------------------------------------------------------------------
// DXF polygon exports of the tube quads.

namespace {

void choose_dxf_function(const char* option, const char* plain, const char* broken) {
    // A broken surface is drawn when either the option word or the sink's own setting asks for it.
    if (abbrev_match(option, "broken") || sink_state.broken) {
        message_out("Drawing as a broken surface.\n");
        set_draw_function(broken);
    } else {
        set_draw_function(plain);
    }
}

// One display pass of the chosen DXF function into OUT.
void dxf_quad_pass(FILE* out, const char* option, const char* plain, const char* broken) {
    // Declared first so that its lifetime spans the choice of draw function, the output file and
    // the display.
    SurfaceExportFrame frame;
    choose_dxf_function(option, plain, broken);
    sink_state.export_file = out;
    display_scene();
}

int32_t face_total() {
    // Must come before the product, so that the total uses the resolution this call leaves behind.
    // With 8 segments, 100 beads and `ncurve` 4 it is 3200.
    sync_tube_resolution();
    return params.nsegments * arena.bead_count * params.ncurve;
}

}  // namespace

void dxf_face_export(const char* file, const char* option, int nargs) {
    char name[kWordSize];
    // Holding back 8 bytes leaves room for the suffix and its terminator; a longer file name is
    // cut.
    snprintf(name, sizeof name - 8, "%s", nargs >= 1 ? file : "knot");
    append_suffix(".dxf", name);
    SafeFile out;
    if (!out.open(name)) return;
    const ExportTwistFix twist_fix(0);
    sink_state.export_total = face_total();
    message_printf("Number of faces is %d.\n", sink_state.export_total);
    // DXF pairs a group code line with a value line. This ends on the code 0, so the next text
    // must be a value: the first face or, with no faces, the `ENDSEC` below.
    fputs("  0\nSECTION\n  2\nENTITIES\n  0\n", out.stream());
    {
        BatchedDxfFaces faces;
        dxf_quad_pass(out.stream(), option, "3dface-dxf", "broken-3dface-dxf");
        // Finishes the batch before `ENDSEC` is written, so that faces still held back land inside
        // the section.
        faces.finish();
    }
    fputs("ENDSEC\n  0\nEOF\n\n", out.stream());
    if (!out.finish(true)) return;
    message_printf("-\nData written to file `%s'.\n", name);
}

void dxf_polyline_export(const char* file, const char* option, int nargs) {
    const std::string name = nargs >= 1 ? std::string(file) + ".dxf" : "knot.dxf";
    SafeFile out;
    if (!out.open(name)) return;
    const ExportTwistFix twist_fix(0);
    sink_state.export_total = face_total();
    message_printf(
        "*** NOTE: This outputs DXF polylines. Use `pfdxf' if you want 3DFACEes.\nNumber of "
        "polylines is %d.\n",
        sink_state.export_total);
    // The copied text must leave a section open, since the lines written after the pass supply
    // just `ENDSEC` and `EOF`.
    print_text_file(installation_home().c_str(), "PolygonDXF", out.stream());
    dxf_quad_pass(out.stream(), option, "polygon-dxf", "broken-polygon-dxf");
    fputs("ENDSEC\n  0\nEOF\n", out.stream());
    if (!out.finish(true)) return;
    message_printf("-\nData written to file `%s'.\n", name.c_str());
}

namespace {

void twfix_command(COMMAND_ARGS) {
    // The first argument to `compute_tube_twists` tells whether a twist was given; without one the
    // current `params.twist` is passed.
    compute_tube_twists(nargs >= 1 ? 1 : 0, nargs >= 1 ? rvals[0] : params.twist);
}

// Exporters' draw functions cannot be chosen here: the gate is shut while
// the name is looked up.
void draw_command(COMMAND_ARGS) {
    if (nargs == 0) {
        complain("!needs at least one argument");
        return;
    }
    if (nargs == 1) {
        sink_state.exporter_gate = 0;
        set_draw_function(words[1]);
        sink_state.exporter_gate = 1;
        return;
    }
    // With several arguments `SE` is the one accepted name, and others are ignored without a
    // message. The count passed on leaves out the name itself.
    if (!abbrev_match(words[1], "SE")) return;
    set_draw_function("SE");
    set_rendering_params(ivals[4], nargs - 1, rvals[1], rvals[2], rvals[3], rvals[5]);
}

void pfdxf_command(COMMAND_ARGS) { dxf_face_export(words[1], words[2], nargs); }

void pgdxf_command(COMMAND_ARGS) { dxf_polyline_export(words[1], words[2], nargs); }

void animate_command(COMMAND_ARGS) {
    // The subcommand words are tested before the sweep, so a parameter whose name matches one of
    // them is never swept.
    if (nargs >= 1 && abbrev_match(words[1], "keyframe")) {
        keyframe_set(ivals[1]);
    } else if (nargs >= 1 && abbrev_match(words[1], "tween")) {
        keyframe_tween(ivals[1], ivals[2], nargs >= 4 ? rvals[3] : 0);
    } else if (nargs >= 1 && abbrev_match(words[1], "tincr")) {
        set_tincr(words[2], rvals[1]);
    } else if (nargs >= 1 && abbrev_match(words[1], "command")) {
        set_frame_command(words[2], nargs);
    } else {
        animate_body(words, ivals, rvals, kinds, nargs);
    }
}

void fun_command(COMMAND_ARGS) { message_out("`Fun' is no longer available (for now)\n"); }

void gentrace_command(COMMAND_ARGS) { complain("!This command is currently unavailable."); }

}  // namespace

void register_animate_commands() {
    register_command("twfix", twfix_command);
    register_command("draw", draw_command);
    // The effect flag marks the two commands here that open output files themselves.
    register_command("pfdxf", pfdxf_command, kEffectWritesFiles);
    register_command("pgdxf", pgdxf_command, kEffectWritesFiles);
    register_command("animate,anim", animate_command);
    register_command("Fun", fun_command);
}

void register_gentrace_command() { register_command("gentrace", gentrace_command); }
