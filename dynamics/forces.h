// Force terms of the relaxation step, the pair kernels other modules share,
// the constraints applied after the moves, and the force defaults.
//
// Every term adds to the per-bead force vectors of the arena; none moves a
// bead except the wall and sphere constraints.
#pragma once

struct ForceState {
    // Working constants, derived from the parameters at every step.
    double k_spring = 0.05;        // 0.05 x hooke
    double k_charge = 1.5;         // 0.1 x charge
    double charge_exponent = 3.0;  // (power + 1) / 2
    double time_step = 0.75;       // 0.05 x tinc

    // Anchors: one point per bead, grown with the bead count, never shrunk.
    double (*anchors)[3] = nullptr;
    int anchor_capacity = 0;
    bool anchors_own_storage = true;   // false: the previous positions serve
    bool anchors_set = false;

    // The bead pinned by the mouse and the pull applied to it.
    int pinned_bead = -1;
    double pin_pull[3] = {0, 0, 0};
    int pin_sign = 0;

    // Rocket settings (reported only; no term reads them).
    double rocket_strength = 1.02;
    double rocket_orientation[3] = {1, 0, 0};
    double rocket_centre[3] = {0, 0, 0};

    // The drag target of the dragged bead (kept by mouse editing) sits in
    // the position slot at the bead capacity and may move with a velocity
    // and a speed factor.
    bool drag_target_moving = false;
    double drag_target_velocity[3] = {0, 0, 0};
    double drag_speed = 1.0;
    double last_drag_time = 0;
};
extern ForceState forces;

void update_force_constants();
void reset_force_defaults();
void init_anchors();
// Forgets the anchors, so that they are taken anew from the current
// positions at their next use (every change of the knot, and the Dynamics
// page's "anch" button).
void anchors_off();

// Pair kernels.
void pair_spring_force(int i, int j, double out[3]);
void clamped_spring(const double a[3], const double b[3], double out[3]);
void pair_power_spring(int i, int j, double out[3]);
void pair_power_repulsion(int i, int j, double out[3]);
void bead_field_at_point(double out[3], const double X[3]);
double pair_repulsion_value(const double a[3], const double b[3]);
double segment_pair_force(const double P0[3], const double P1[3], const double Q0[3],
                          const double Q1[3], double outE[3], double outF[3], int want_value);

// Force terms, in the order the step applies them.
void anchor_force();
void mech_force();
void amech_force();
void thermal_force();
void elec_force();
void aelec_force();
void gravity_force();
void bend_force();
void end_force();
void tangent_force();
void symm_force();
void pinned_bead_force();
void drag_force();
void velocity_damping();

// Constraints after the moves.
void wall_bounce();
void box_bounce(int mode);

// Registers `anchor`, `rocket`, `selfavoid,self`, `collision,coll`, `force`
// and `velocity,velo,veloc`.
void register_forces_commands();
