// The turtle: strings of one-character commands drawn as polyline filaments.
//
// A run walks its text byte by byte. In planar mode the turtle has a heading
// in the x-y plane (F steps along (cos h, sin h, 0)) and also takes unit
// lattice steps (N E W S U D, lower case to move without drawing); the first
// 3-D rotation (& ^ < \ / > | ') switches the run into 3-D mode for good,
// where F steps along the first column of the orientation frame and the
// lattice letters do nothing. '[' and ']' save and restore the position and
// frame and lift the pen, so every branch starts a filament of its own.
// Bytes without a command are skipped, so L-system variables draw nothing.
// Filaments whose ends meet are closed at the end of a successful run; a
// failed run (an unmatched ']', more edges or filaments than its limits)
// returns a knot without filaments whose name says why.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "model/knot.h"

using TurtleMatrix = std::array<double, 9>;   // row-major 3x3

// What '[' saves and ']' restores.
struct TurtleState {
    double delta = 0;                  // turning angle of the run, degrees
    double heading = 0;                // planar heading, degrees
    double direction[3] = {1, 0, 0};   // the step of F, G, f and g
    double position[3] = {0, 0, 0};
    TurtleMatrix mat = {1, 0, 0, 0, 1, 0, 0, 0, 1};
};

constexpr int32_t kTurtleEdgeLimit = 1022;
constexpr int32_t kTurtleFilamentLimit = 102;

class Turtle {
public:
    TurtleState state;
    std::vector<TurtleState> stack;
    int32_t edge_limit = kTurtleEdgeLimit;
    int32_t filament_limit = kTurtleFilamentLimit;
    bool three_d = false;
    bool auto_centre = false;   // the caller's copy of the `turtle centre` setting
    bool ok = false;
    Knot knot;                  // the filaments drawn so far; its name carries a failure
    bool pen_lifted = true;
    TurtleMatrix tl{}, tr{}, pd{}, pu{}, rl{}, rr{}, ta{};

    // Drawing steps extend the last filament of the knot (a lifted pen
    // starts a new one first); moves only change the position.
    void forward_draw();
    void forward_move();
    void lattice_draw(int dx, int dy, int dz);
    void lattice_move(int dx, int dy, int dz);
    void push();
    bool pop();   // false when the stack is empty
    void turn_left();
    void turn_right();
    void pitch_down();
    void pitch_up();
    void roll_left();
    void roll_right();
    void turn_around();
    void update_direction();
    void setup_rotations();
    void print_rotations() const;   // the listing of ':' on standard output

    // Edges and filaments drawn in this run, also past the point where the
    // geometry is no longer kept.
    int64_t edges_drawn() const { return edges_drawn_; }
    int64_t filaments_drawn() const { return filaments_drawn_; }

private:
    friend Knot turtle_to_knot(Turtle& turtle, const std::string& text, double heading, double delta);
    void draw_by(const double* v);
    void move_by(const double* v);
    void rotate(const TurtleMatrix& r);
    int64_t edges_drawn_ = 0;
    int64_t filaments_drawn_ = 0;
    // Set once the run has more edges than its limit: it fails whatever
    // follows, so the rest of the walk is only counted, not kept.
    bool counting_only_ = false;
};

// Runs the turtle over TEXT from the origin with HEADING and DELTA in
// degrees and returns a copy of its knot (see above). The caller may set
// the limits and the auto-centre copy before the call.
Knot turtle_to_knot(Turtle& turtle, const std::string& text, double heading, double delta);

// The `turtle` command's setting, for the whole run: whether drawn knots
// are centred (on at start).
struct TurtleSettings {
    bool auto_centre = true;
};
extern TurtleSettings turtle_settings;

// Registers `turtle` (turtle centre|center [toggle|VALUE]).
void register_turtle_command();
