// Rotors: points that run around stored curves at a constant rate while the
// knot relaxes, dragging a bead or a whole component with them. A rotor's
// curve is a copy of a component taken when the rotor is made; every
// relaxation step ticks each rotor, which moves or pulls its bead towards
// the rotor point and then advances the point.
#pragma once

#include <array>
#include <cstdint>
#include <list>
#include <string>
#include <vector>

enum : uint32_t {
    kRotorClosed = 1,
    kRotorEnabled = 2,
    kRotorOn = 4,        // running: the phase advances
    kRotorShown = 8,
    kRotorMove = 16,     // the bead is placed on the point
    kRotorPull = 32,     // the bead is pulled towards the point by a spring
    kRotorReverse = 64,
};

// What a rotor drags.
enum : int32_t {
    kAttachNone = 0,
    kAttachBead = 1,
    kAttachFirstBead = 2,   // of component `index`
    kAttachLastBead = 3,
    kAttachComponent = 4,
};

struct Rotor {
    double phase = 0;          // in [0, 1): the place along the curve
    double speed = 0.01;       // phase advance per tick
    double period = 100;
    int32_t attachment = kAttachNone;
    int32_t index = 0;         // bead (attachment 1) or component (2 to 4)
    int acting_bead = -1;      // the bead the last tick moved or pulled
    double colour[3] = {0.3, 0.5, 0.7};
    uint32_t flags = 0;
    double point[3] = {0, 0, 0};   // the rotor point on the curve
    std::string name;
    int32_t group = 0;             // a label, only printed
    std::vector<std::array<double, 3>> curve;
};

struct RotorState {
    std::list<Rotor> rotors;       // in creation order
    bool exist = false;            // set by the first `rotor add`
    // Defaults of new rotors, and the marker size of the drawing.
    double phase = 0;
    double period = 100.0;
    double colour[3] = {0.3, 0.5, 0.7};
    int32_t group = 0;
    double marker_scale = 0.3;
    bool reset_hook_added = false;
};
extern RotorState rotor_state;

// One rotor per component of the current knot, named NAME on a knot of one
// component and NAME0, NAME1, ... otherwise.
void rotor_add(const char* name);
// Recomputes the rotor point from the phase; reports and keeps the old
// point when the phase lies off the curve.
void rotor_point(Rotor& r);
void rotors_tick(Rotor& r);
// Every rotor in creation order; the relaxation step calls it.
void rotors_tick_all();
void rotor_print(const Rotor& r);
// Deletes every rotor and restores the defaults, when rotors exist.
void rotors_init();

void register_rotor_commands();   // rotor
