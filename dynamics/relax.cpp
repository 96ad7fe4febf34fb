/*
 * Moves the beads of a knot step by step and decides when steps run and stop. relax_step clears
 * the bead forces, gathers the enabled terms, moves clustered beads, then picks a mover and moves
 * the beads, testing each proposal unless collisions are allowed. go_command ends either in a
 * blocking loop or in an idle-driven run that takes at most one step per callback from steps_left.
 * Both depend on the shared relaxing flag: once it is cleared, relax_step does nothing and the
 * next idle callback ends the run.
 */
#include "dynamics/relax.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "core/clock.h"
#include "core/conditions.h"
#include "core/interpreter.h"
#include "core/interrupt.h"
#include "core/messages.h"
#include "core/parameters.h"
#include "core/registry.h"
#include "core/values.h"
#include "dynamics/bead_weights.h"
#include "dynamics/forces.h"
#include "core/view_hooks.h"
#include "dynamics/relax_utilities.h"
#include "dynamics/rotors.h"
#include "model/arena.h"
#include "model/transform.h"
#include "model/knot_memory.h"
#include "model/refine.h"
#include "model/reset_hooks.h"
#include "render/scene.h"

RelaxState relax;
RelaxHooks relax_hooks;

namespace {

constexpr int kForever = 2000000000;
constexpr double kLimitQuietSeconds = 5.3232;

// The grid of the safe-move test, kept between steps so that its storage is
// reused.
SegmentGrid& step_grid() {
    static SegmentGrid grid;
    return grid;
}

}  // namespace

// ---- The cluster pass

void glue_bead_move(int b) {
    const signed char* cluster = arena.cluster_of;
    const signed char g = cluster[b];
    double sum[3] = {0, 0, 0};
    for (int j = 0; j < arena.bead_count; ++j) {
        // Beads of b's own cluster exert nothing on it, which also leaves out b itself.
        if (cluster[j] == g) continue;
        double f[3];
        // Opposite ids are joined by the spring and all others repel: for g = 2, a bead of cluster
        // -2 sums to 0 and gets the spring, while -1 or 0 gets the repulsion.
        if (cluster[j] + g == 0) pair_spring_force(b, j, f);
        else pair_power_repulsion(b, j, f);
        for (int k = 0; k < 3; ++k) sum[k] += f[k];
    }
    // Assigned, not added: what the force terms gathered for this bead earlier in the step is
    // dropped.
    for (int k = 0; k < 3; ++k) arena.bead_force[b][k] = sum[k];
    relax.mover(b, arena.bead_pos[b]);
    // move_beads runs the mover on this bead again later in the step, so a force left here would
    // be applied twice.
    for (int k = 0; k < 3; ++k) arena.bead_force[b][k] = 0;
}

// Ids above zero mark glued beads, ids below zero move by their ordinary accumulated force, and
// beads with id 0 wait for move_beads. Positions are written at once without the safe-move test.
static void cluster_pass() {
    if (arena.cluster_count <= 0 || !arena.cluster_of) return;
    for (int b = 0; b < arena.bead_count; ++b) {
        const signed char g = arena.cluster_of[b];
        if (g > 0) {
            glue_bead_move(b);
        } else if (g < 0) {
            double P[3];
            relax.mover(b, P);
            for (int k = 0; k < 3; ++k) {
                arena.bead_pos[b][k] = P[k];
                arena.bead_force[b][k] = 0;
            }
        }
    }
}

// ---- Mover choice and moves

static void choose_mover() {
    switch (mover_settings.ForceType) {
        case 1:
            if (params.velforce) velocity_damping();
            relax.mover = bead_weights.in_use ? move_velocity_step_weighted : move_velocity_step;
            break;
        case 2:
            relax.mover = bead_weights.in_use ? move_bead_step_weighted : move_bead_step;
            break;
        case 64: relax.mover = move_bead_step_capped; break;
        default: break;   // keep the previous mover
    }
}

// Proposes b's move and keeps it when both tested segments stay clear;
// later beads are tested against the positions already accepted.
static void tested_move(SegmentGrid& grid, int b, int c, bool test_next, bool test_prev) {
    double P[3];
    relax.mover(b, P);
    // The two tests have no effects of their own, so asking both at once
    // gives the answer of the first test followed by the second.
    int safe;
    if (test_next && test_prev) safe = grid.move_is_safe_both(P, b, arena.bead_next[b], arena.bead_prev[b], c);
    else safe = grid.move_is_safe(P, b, test_next ? arena.bead_next[b] : arena.bead_prev[b], c);
    // A refused bead keeps its position, but the mover has already run, so a velocity it updated
    // stays updated.
    if (!safe) {
        ++relax.stuck_count;
        return;
    }
    for (int k = 0; k < 3; ++k) arena.bead_pos[b][k] = P[k];
    // The grid must learn of the move before the next query, or later beads would be tested
    // against this bead's old segments.
    grid.bead_moved(b);
}

static void move_beads() {
    const int mode = mover_settings.CollisionMode;
    if (mode == kCollisionAllow) {
        for (int b = 0; b < arena.bead_count; ++b) relax.mover(b, arena.bead_pos[b]);
        return;
    }
    if (mode != kCollisionNone && mode != kCollisionFast) return;
    SegmentGrid& grid = step_grid();
    // Rebuilt every step, because the cluster pass writes positions without telling the grid.
    grid.build();
    for (int c = 0; c < arena.component_count; ++c) {
        const ComponentRecord& r = arena.components[c];
        if (r.closed) {
            for (int b = r.first; b <= r.last; ++b) tested_move(grid, b, c, true, true);
            continue;
        }
        // Each end of an open component has one neighbour, so one segment is tested. The ends move
        // before the interior: beads 10 to 14 go in the order 10, 14, 11, 12, 13. The check l != f
        // keeps a single bead from moving twice.
        const int f = r.first, l = r.last;
        tested_move(grid, f, c, true, false);
        if (l != f) tested_move(grid, l, c, false, true);
        // The interior runs from next(first) to prev(last); with two beads it is empty.
        for (int b = f + 1; b <= l - 1; ++b) tested_move(grid, b, c, true, true);
    }
}

// ---- The step

int refused_move_count() { return relax.stuck_count; }

static void redraw_after_step() {
    if (!channels.graphics) return;
    make_view_current();
    // A dstep below 1 redraws after every step and skips the modulo, which would divide by zero at
    // 0. The counter is not advanced yet, so with dstep 5 the steps starting at 0, 5 and 10 are
    // drawn.
    const bool due = params.dstep < 1 || params.iteration % params.dstep == 0;
    if (!due) return;
    if (params.fredisplay) display_scene();
    else post_view_redisplay();
    if (params.dstep >= 1 && relax_hooks.sound_frame) relax_hooks.sound_frame();
}

void relax_step() {
    if (!relax.relaxing || !interp.running) return;
    update_force_constants();
    // Graph mode leaves before the counter below, so ittarget is not checked here for it.
    if (params.HVA) {
        if (relax_hooks.graph_step) relax_hooks.graph_step();
        return;
    }
    if (relax_hooks.fly_step) relax_hooks.fly_step();
    if (relax_hooks.constraint) relax_hooks.constraint();
    relax.stuck_count = 0;
    params.locdirty = 1;
    params.dirty = 1;
    if (relax_hooks.lua_relax) relax_hooks.lua_relax(0);

    // Zeroed after phase 0 of the Lua hook, so a bead force written there does not survive into
    // the sums below.
    for (int b = 0; b < arena.bead_count; ++b)
        for (int k = 0; k < 3; ++k) arena.bead_force[b][k] = 0;

    if (params.anchor) anchor_force();
    if (params.mechforce) mech_force();
    if (params.amechforce) amech_force();
    if (params.thermalforce) thermal_force();
    if (params.elecforce) elec_force();
    if (params.aelecforce) aelec_force();
    if (params.gravity) gravity_force();
    if (params.bendforce) bend_force();
    if (params.extforce && relax_hooks.plugin_forces) relax_hooks.plugin_forces();
    if (params.endforce) end_force();
    if (params.tanforce) tangent_force();
    if (params.symmforce) symm_force();
    if (forces.pinned_bead >= 0) pinned_bead_force();
    if (rotor_state.exist) rotors_tick_all();

    // Uses the mover of the previous step: the choice below comes later.
    cluster_pass();

    if (params.drag) drag_force();
    else if (relax_hooks.set_manipulate_mode) relax_hooks.set_manipulate_mode(0);
    if (relax_hooks.scenery_forces) relax_hooks.scenery_forces();

    choose_mover();
    move_beads();

    if (params.wall) wall_bounce();
    if (relax_hooks.scenery_bounce) relax_hooks.scenery_bounce();
    if (relax_hooks.lua_relax) relax_hooks.lua_relax(1);
    // Placed after the moves, when stuck_count holds this step's refusals, which the refining code
    // can read through its hook.
    if (params.stusplit > 0 && params.iteration % params.stusplit == 0) split_cylinders("stuck", 0, 0, 1, 0.0);
    if (params.fixcofm) centre_knot("mass");
    redraw_after_step();

    // Advanced after the redraw and the split, which test the old value. Reaching ittarget clears
    // the flag, so the remaining calls of a synchronous loop return at once; after_step still runs
    // for this last step.
    ++params.iteration;
    if (params.iteration >= params.ittarget) relax.relaxing = 0;
    if (relax_hooks.after_step) relax_hooks.after_step();
}

// ---- Ways of running steps

static void redraw_panel_before_run() {
    if (channels.graphics && !channels.exhibit && relax_hooks.panel_before_run)
        relax_hooks.panel_before_run();
}

static void end_idle_run(bool draw_final) {
    set_interaction_mode(0);
    relax.relaxing = 0;
    if (draw_final && params.dstep >= 22) call_display_function();
    post_window_redisplay(1);
}

int check_bead_limit() {
    // Returns 0 when relaxation may start. The limit itself is allowed: at the default, 3000 beads
    // pass and 3001 are refused. Without graphics nothing is refused.
    if (!channels.graphics || arena.bead_count <= relax.bead_limit) return 0;
    const double t = elapsed_time();
    // A refusal reported at 100 s sets the mark to 105.3232, and the constant is added again here,
    // so the message stays quiet until 110.6464 s. Refusals in between still return 1.
    if (relax.limit_quiet_until + kLimitQuietSeconds > t) return 1;
    message_printf("\n *** Number of beads (%d) exceeds the limit allowed for relaxation (%d)",
                   arena.bead_count, relax.bead_limit);
    message_printf("\n     To increase the limit, enter the command `go beadlimit %d'\n",
                   arena.bead_count + 1);
    relax.steps_left = -1;
    end_idle_run(true);
    relax.limit_quiet_until = t + kLimitQuietSeconds;
    return 1;
}

void relax_run_sync(int n) {
    if (params.HVA) {
        complain("not implemented yet");
        return;
    }
    relax.relaxing = 1;
    redraw_panel_before_run();
    // A count of zero or less still runs one step, which is what a bare `ago` gives.
    const int count = std::max(n, 1);
    for (int i = 0; i < count && !work_interrupted(); ++i) {
        relax_step();
        // The main loop is blocked while this runs, so the view is drawn here.
        if (channels.graphics && (params.dstep <= 0 || params.iteration % params.dstep == 0))
            call_display_function();
    }
    relax.relaxing = 0;
}

void relax_until(int n, double seconds) {
    if (params.HVA) {
        complain("Not implemented yet.");
        return;
    }
    relax.relaxing = 1;
    const int count = std::max(n, 1);
    if (params.verbose) {
        char text[160];
        snprintf(text, sizeof text, "Relaxing for %d iterations or %.1f seconds, whichever is less\n",
                 count, seconds);
        message_out(text);
    }
    redraw_panel_before_run();
    const double start = elapsed_time();
    for (int i = 0; i < count && !work_interrupted(); ++i) {
        relax_step();
        if (channels.graphics && (params.dstep <= 0 || params.iteration % params.dstep == 0))
            call_display_function();
        // Checked after the step, so the run can exceed its time by the length of one step and its
        // drawing.
        if (elapsed_time() - start > seconds) break;
    }
    relax.relaxing = 0;
}

// Without graphics a run is a plain loop of n steps, and graph mode has no
// idle-driven run: true when the request was dealt with here.
static bool relax_handled_without_idle(int n) {
    if (!channels.graphics) {
        relax_run_sync(n);
        return true;
    }
    if (params.HVA) {
        complain("Not implemented yet.");
        return true;
    }
    return false;
}

void relax_start_steps(int n) {
    if (relax_handled_without_idle(n)) return;
    if (n >= 1) {
        relax.relaxing = 1;
        if (check_bead_limit()) return;
        relax.steps_left = n;
        relax.budget_end = work_budget_end();
        undo_checkpoint();
        set_interaction_mode(1);
    } else {
        relax.relaxing = 0;
        relax.steps_left = 0;
        set_interaction_mode(0);
    }
}

void relax_start_fps_limited(int n) {
    if (relax_handled_without_idle(n)) return;
    relax.relaxing = 1;
    // The bead-limit check and the undo checkpoint are left to the caller; go_command does both
    // first.
    relax.steps_left = std::max(n, 1);
    relax.budget_end = work_budget_end();
    set_interaction_mode(13);
}

void relax_start_idle(int n) {
    if (check_bead_limit()) return;
    if (!relax.relaxing) {
        relax.steps_left = 0;
        set_interaction_mode(0);
        return;
    }
    relax.steps_left = n;
    relax.budget_end = work_budget_end();
    undo_checkpoint();
    set_interaction_mode(1);
}

// The idle loop is a safe point too: a run that was interrupted, or that a
// knot file's line started and whose budget is used up, ends as a finished
// run does.
static void check_idle_run() {
    if (work_interrupted()) relax.relaxing = 0;
    if (relax.budget_end > 0 && relax.relaxing && elapsed_time() > relax.budget_end) {
        relax.relaxing = 0;
        complain("the relaxation started by a knot file's command line was stopped at the end of its budget");
    }
    // Cleared with the run so that an old deadline cannot end a later one.
    if (!relax.relaxing) relax.budget_end = 0;
}

void relax_idle_func() {
    check_idle_run();
    // The value before the decrement decides: n = 2 gives two steps (old 2, then 1), and the third
    // call sees 0 and ends the run.
    const int old = relax.steps_left--;
    if (old >= 1 && relax.relaxing) {
        relax_step();
        return;
    }
    end_idle_run(true);
}

void relax_idle_step() {
    check_idle_run();
    const int old = relax.steps_left--;
    if (old >= 1 && relax.relaxing) {
        // last_frame is taken as a step begins, so the step's own time counts toward the interval:
        // at 0.04 s, a step of 0.01 s leaves at most 0.03 s of spinning, and a step longer than
        // the interval leaves none.
        const double due = relax.last_frame + relax.frame_interval;
        double now = elapsed_time();
        while (now < due) now = elapsed_time();   // the frame rate is kept by spinning
        relax.last_frame = now;
        relax_step();
        return;
    }
    end_idle_run(false);
}

// ---- Commands

void go_command(int n, const char* word1, const char* word2, int n2, int synchronous, int nargs,
                double r2, double r3) {
    if (nargs >= 1) {
        // Returns before the bead-limit check and the undo checkpoint below, so this function
        // applies neither to a timed run.
        if (abbrev_match_nocase(word1, "until")) {
            relax_until(n2, r3);
            return;
        }
        if (abbrev_match_nocase(word1, "infinity") || abbrev_match_nocase(word1, "forever"))
            n = kForever;
        if (abbrev_match(word1, "beadlimit")) {
            if (nargs > 1) relax.bead_limit = n2;
            if (params.verbose >= 2)
                message_printf("relaxation bead limit set to %d\n", relax.bead_limit);
            return;
        }
    } else {
        // A bare `go` with graphics runs on; otherwise 0 is passed, which relax_run_sync raises to
        // one step.
        n = channels.graphics && !synchronous ? kForever : 0;
    }
    if (nargs >= 1 && abbrev_match(word1, "setlimit")) {
        if (r2 > 0) relax.frame_interval = 1 / r2;
        return;
    }
    // Placed after beadlimit and setlimit so that both can still be changed while the knot is over
    // the limit.
    if (check_bead_limit()) return;
    undo_checkpoint();
    if (nargs <= 2) {
        if (synchronous) relax_run_sync(n);
        else relax_start_steps(n);
        return;
    }
    // `go 100 limit 25` arrives with n = 100 and r3 = 25, giving 1/25 = 0.04 s between steps.
    if (abbrev_match(word2, "limit")) {
        relax.last_frame = -1022;   // the first step runs at once
        if (r3 > 0) {
            relax.frame_interval = 1 / r3;
            if (params.Debug) printf("trying to limit fps to %f seconds between frames\n", 1 / r3);
            relax_start_fps_limited(n);
        }
    }
}

// A step count past 32 bits is refused with a message; it would otherwise
// be held at a bound, or (written with an exponent) cut to its leading
// digits, and run nothing or run for ever.
static bool step_count_in_range(const char* word, unsigned char kind) {
    // Text such as `forever` passes, since go_command interprets it. Numbers are judged from the
    // written word: 2147483647 is accepted, while 2147483648 and 3e9 are refused.
    if ((kind & kKindText) || std::fabs(std::strtod(word, nullptr)) <= INT32_MAX) return true;
    complainf("!step count `%s' is out of range", word);
    return false;
}

// go [N [N2]] | go until N T | go N limit F | go beadlimit N | go setlimit F
static void go_command(COMMAND_ARGS) {
    // words counts from the command name, but kinds, ivals and rvals count from the first
    // argument: in `go until 500 2.5`, ivals[1] is 500 and rvals[2] is 2.5.
    if (nargs >= 1 && !step_count_in_range(words[1], kinds[0])) return;
    go_command(ivals[0], words[1], words[2], ivals[1], 0, nargs, rvals[1], rvals[2]);
}

static void ago_command(COMMAND_ARGS) {
    if (nargs >= 1 && !step_count_in_range(words[1], kinds[0])) return;
    go_command(ivals[0], words[1], words[2], ivals[1], 1, nargs, rvals[1], rvals[2]);
}

// safe [-s]
static void safe_command(COMMAND_ARGS) {
    const int safe = is_safe_position();
    if (nargs >= 1 && strcmp(words[1], "-s") == 0) {
        message_out(safe ? "true\n" : "false\n");
        return;
    }
    message_out("Current position is ");
    message_out(safe ? "safe.\n" : "not safe.\n");
}

static void forget_refused_moves() { relax.stuck_count = 0; }

static void stop_relaxing() { relax.relaxing = 0; }

void register_relax_commands() {
    refine_hooks.refused_move_count = refused_move_count;
    transform_state.relax_steps = relax_run_sync;
    register_command("go", go_command);
    register_command("ago", ago_command);
    register_rmsgo_command();
    register_command("safe", safe_command);
    register_trace_and_array_commands();   // snaff bswap fmax
    register_rmass_command();
    set_if_condition("relaxing", [] { return relax.relaxing != 0; });
    // The refusals counted belong to the arena as it was before the change, so the count is
    // dropped.
    arena.change_hooks.clear_refused_moves = forget_refused_moves;
    // A reset only clears the flag; an idle run then winds down through end_idle_run at its next
    // callback.
    add_reset_hook(stop_relaxing, "relaxation");
}
