// The relaxation driver: one step in a fixed order of hooks, force terms,
// cluster pass, mover choice and moves, and the ways of running steps (the
// idle loop of interaction modes 1 and 13, synchronous loops, a time budget).
#pragma once

#include "dynamics/movers.h"

struct RelaxState {
    int relaxing = 0;            // steps run only while set
    int steps_left = 0;          // of an idle-driven run; -1 after a bead-limit refusal
    double frame_interval = 0;   // least seconds between two mode-13 steps
    double last_frame = 0;       // run-clock time the last mode-13 step began
    int stuck_count = 0;         // moves refused by the safe-move test this step
    BeadMover mover = move_bead_step;
    int bead_limit = 3000;       // largest bead count interactive relaxation starts on
    double budget_end = 0;       // an idle run a knot file's line started stops then; 0: none
    // The bead-limit message stays quiet until this mark + 5.3232 s; it starts
    // far in the past so that the first refusal of a run is always reported.
    double limit_quiet_until = -1e300;
};
extern RelaxState relax;

// Services of other modules that the step and the forces call at fixed
// points. Each module fills its slot when it registers; an empty slot is
// skipped (gravity then pulls along -y).
struct RelaxHooks {
    void (*graph_step)() = nullptr;           // graph mode's own step replaces the step
    void (*fly_step)() = nullptr;             // one step of camera flying, while it flies
    void (*constraint)() = nullptr;           // the per-step hook of constrained layouts
    void (*lua_relax)(int phase) = nullptr;   // `lua relax NAME`: phase 0 before, 1 after the moves
    void (*plugin_forces)() = nullptr;        // the update tick of the plug-in forces
    void (*scenery_forces)() = nullptr;
    void (*scenery_bounce)() = nullptr;
    void (*after_step)() = nullptr;           // the proximity map, recomputed while it is on
    void (*sound_frame)() = nullptr;          // the OpenAL update after a view refresh
    void (*panel_before_run)() = nullptr;     // draw the control panel when its idle drawing is on
    void (*set_manipulate_mode)(int on) = nullptr;   // mouse editing while a bead is dragged
    void (*drag_target_moved)() = nullptr;    // the window position of the drag target
    void (*gravity_direction)(double out[3]) = nullptr;   // a unit vector
};
extern RelaxHooks relax_hooks;

void relax_step();
// Moves refused by the safe-move test in the last step.
int refused_move_count();
void relax_idle_func();   // idle callback of interaction mode 1
void relax_idle_step();   // idle callback of interaction mode 13
void relax_start_steps(int n);
void relax_start_fps_limited(int n);
void relax_run_sync(int n);
void relax_until(int n, double seconds);
void relax_start_idle(int n);
int check_bead_limit();
void go_command(int n, const char* word1, const char* word2, int n2, int synchronous, int nargs,
                double r2, double r3);

// The cluster move of one glued bead: the pair forces of the other clusters
// replace its force, the mover writes its position untested, and its force
// is zeroed.
void glue_bead_move(int b);

// Registers, in this order, `go`, `ago`, `rmsgo`, `safe`, `snaff`, `bswap`,
// `fmax` and `rmass,mass`.
void register_relax_commands();
