/*
 * Walks a string of commands and turns the drawn steps into filaments of a knot. turtle_to_knot
 * resets the pose, builds the rotation matrices for the run's angle and dispatches each character;
 * turns update the pose, steps add the current direction to the position, and drawing steps also
 * append vertices. The pen flag links moves, branches and drawing: once lifted, the next drawn
 * step opens a new filament. The limits are judged after the walk from running counts, which go on
 * even when the geometry has been dropped.
 */
#include "construct/turtle.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "core/messages.h"
#include "core/registry.h"
#include "core/util/vec3.h"

TurtleSettings turtle_settings;

namespace {

constexpr double kDegree = 0.017453292519943295;
constexpr double kPi = 3.141592653589793;

// The matrices are multiplied onto the frame from the right, so the first column tells where
// forward goes: here cos t times the old first column minus sin t times the second.
TurtleMatrix rotation_z(double t) {
    return {std::cos(t), std::sin(t), 0, -std::sin(t), std::cos(t), 0, 0, 0, 1};
}

// Forward becomes cos t times the first column plus sin t times the third; the second column stays
// fixed.
TurtleMatrix rotation_y(double t) {
    return {std::cos(t), 0, -std::sin(t), 0, 1, 0, std::sin(t), 0, std::cos(t)};
}

// The first column is (1, 0, 0), so a roll leaves forward alone and changes only what later turns
// and pitches do.
TurtleMatrix rotation_x(double t) {
    return {1, 0, 0, 0, std::cos(t), -std::sin(t), 0, std::sin(t), std::cos(t)};
}

TurtleMatrix product(const TurtleMatrix& a, const TurtleMatrix& b) {
    TurtleMatrix c{};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            double sum = 0;
            for (int k = 0; k < 3; ++k) sum += a[3 * i + k] * b[3 * k + j];
            c[3 * i + j] = sum;
        }
    return c;
}

void print_labelled(const char* label, const TurtleMatrix& m) {
    printf("%s\n", label);
    print_matrix3(m.data());
}

}  // namespace

// Opposite turns use the same angle negated; the turn-around is always 180 degrees, whatever delta
// is. state.delta must be set before the call, as the matrices are not rebuilt during the walk.
void Turtle::setup_rotations() {
    const double d = state.delta * kDegree;
    tl = rotation_z(d);
    tr = rotation_z(-d);
    pd = rotation_y(d);
    pu = rotation_y(-d);
    rl = rotation_x(d);
    rr = rotation_x(-d);
    ta = rotation_z(kPi);
}

// In 3-D mode forward is the first column of the row-major frame, elements 0, 3 and 6; otherwise
// it comes from the heading alone. The frame starts as the identity, so the starting heading
// affects planar steps only.
void Turtle::update_direction() {
    if (three_d) {
        state.direction[0] = state.mat[0];
        state.direction[1] = state.mat[3];
        state.direction[2] = state.mat[6];
    } else {
        const double h = state.heading * kDegree;
        state.direction[0] = std::cos(h);
        state.direction[1] = std::sin(h);
        state.direction[2] = 0;
    }
}

void Turtle::rotate(const TurtleMatrix& r) {
    // Multiplying from the right turns about the turtle's own axes rather than the fixed ones.
    // This also happens in planar mode, so turns made there are already in the frame when the run
    // switches to 3-D.
    state.mat = product(state.mat, r);
    update_direction();
}

void Turtle::draw_by(const double* v) {
    // Tested before the edge is added: with a limit of 1022, the 1023rd edge triggers it. From
    // here on the filament list is empty, so everything below that touches its last element is
    // guarded by the flag.
    if (!counting_only_ && edges_drawn_ >= edge_limit) {
        // This edge puts the run over its limit, so it fails whatever
        // follows: the geometry is dropped and only the count goes on.
        counting_only_ = true;
        knot.filaments.clear();
        knot.filaments.shrink_to_fit();
    }
    // The filament is opened here and not when the pen is lifted, so several moves in a row, or a
    // move at the end of the text, leave no empty filament behind. Its first vertex is the
    // position before the step.
    if (pen_lifted) {
        ++filaments_drawn_;
        if (!counting_only_) {
            knot.filaments.emplace_back();
            knot.filaments.back().attach_vertex(true, Vertex(state.position));
        }
        pen_lifted = false;
    }
    for (int k = 0; k < 3; ++k) state.position[k] += v[k];
    ++edges_drawn_;
    if (!counting_only_) knot.filaments.back().attach_vertex(true, Vertex(state.position));
}

void Turtle::move_by(const double* v) {
    for (int k = 0; k < 3; ++k) state.position[k] += v[k];
    pen_lifted = true;
}

void Turtle::forward_draw() { draw_by(state.direction); }

void Turtle::forward_move() { move_by(state.direction); }

void Turtle::lattice_draw(int dx, int dy, int dz) {
    const double v[3] = {static_cast<double>(dx), static_cast<double>(dy), static_cast<double>(dz)};
    draw_by(v);
}

void Turtle::lattice_move(int dx, int dy, int dz) {
    const double v[3] = {static_cast<double>(dx), static_cast<double>(dy), static_cast<double>(dz)};
    move_by(v);
}

// The mode is not part of the saved state, so a switch to 3-D inside a branch outlives the
// matching ']'. The saved direction is restored as it was and stays in use until the next turn.
void Turtle::push() {
    pen_lifted = true;
    stack.push_back(state);
}

bool Turtle::pop() {
    pen_lifted = true;
    if (stack.empty()) return false;
    state = stack.back();
    stack.pop_back();
    return true;
}

void Turtle::turn_left() { rotate(tl); }
void Turtle::turn_right() { rotate(tr); }
void Turtle::pitch_down() { rotate(pd); }
void Turtle::pitch_up() { rotate(pu); }
void Turtle::roll_left() { rotate(rl); }
void Turtle::roll_right() { rotate(rr); }
void Turtle::turn_around() { rotate(ta); }

void Turtle::print_rotations() const {
    print_labelled("tl", tl);
    print_labelled("pd", pd);
    print_labelled("rl", rl);
    print_labelled("ta", ta);
    print_labelled("mat", state.mat);
    fflush(stdout);
}

Knot turtle_to_knot(Turtle& t, const std::string& text, double heading, double delta) {
    t.three_d = false;
    for (double& p : t.state.position) p = 0;
    t.state.heading = heading;
    t.state.delta = delta;
    t.setup_rotations();
    t.state.mat = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    t.update_direction();
    t.pen_lifted = true;
    t.ok = true;
    // The counts start from what the knot already holds, so geometry present before the run counts
    // towards the limits.
    t.edges_drawn_ = static_cast<int64_t>(t.knot.num_edges());
    t.filaments_drawn_ = static_cast<int64_t>(t.knot.filaments.size());
    t.counting_only_ = false;

    // The lattice letters draw a unit step, lower case moves; in 3-D mode
    // they do nothing.
    static const int kSteps[6][3] = {{0, 1, 0}, {1, 0, 0}, {-1, 0, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
    auto lattice = [&t](char c) {
        // strchr finds the terminator when asked for a zero byte, so without this test a zero byte
        // in the text would pass for a seventh letter, past the end of kSteps.
        const char* draw = c ? strchr("NEWSUD", c) : nullptr;
        const char* move = c ? strchr("newsud", c) : nullptr;
        if (!draw && !move) return false;
        // True means the letter is consumed, even though nothing is drawn.
        if (t.three_d) return true;
        const int* d = kSteps[draw ? draw - "NEWSUD" : move - "newsud"];
        if (draw)
            t.lattice_draw(d[0], d[1], d[2]);
        else
            t.lattice_move(d[0], d[1], d[2]);
        return true;
    };
    auto three_d = [&t] { t.three_d = true; };

    for (const char c : text) {
        if (lattice(c)) continue;
        switch (c) {
            case 'F': case 'G': t.forward_draw(); break;
            case 'f': case 'g': t.forward_move(); break;
            // The heading changes first because turn_left recomputes the direction from it. From
            // heading 0 with delta 90, F-F visits (1, 0, 0) and then (1, 1, 0).
            case '-': t.state.heading += t.state.delta; t.turn_left(); break;
            case '+': t.state.heading -= t.state.delta; t.turn_right(); break;
            // The mode is set before the rotation so that the direction is recomputed from the
            // frame and not from the heading.
            case '&': three_d(); t.pitch_down(); break;
            case '^': three_d(); t.pitch_up(); break;
            case '<': case '\\': three_d(); t.roll_left(); break;
            case '/': case '>': three_d(); t.roll_right(); break;
            case '|': three_d(); t.turn_around(); break;
            case '\'': three_d(); break;
            case '[': t.push(); break;
            case ']':
                // Once a run has failed it stays failed: a later ']' that
                // finds a saved state does not make it good again.
                if (!t.pop()) {
                    t.ok = false;
                    t.knot.name = "stack underflow";
                }
                break;
            case ':': t.print_rotations(); break;
            default: break;
        }
    }

    // A count equal to the limit passes. The later checks overwrite the name, so a run that fails
    // in several ways reports too many edges first, then too many filaments, then the underflow.
    if (t.filaments_drawn_ > t.filament_limit) {
        t.ok = false;
        t.knot.name = "too many filaments (" + std::to_string(t.filaments_drawn_) + ")";
    }
    if (t.edges_drawn_ > t.edge_limit) {
        t.ok = false;
        t.knot.name = "too many edges (" + std::to_string(t.edges_drawn_) + ")";
    }
    if (t.ok) {
        for (Filament& f : t.knot.filaments) f.close_if_ends_meet();
    } else {
        t.knot.filaments.clear();
    }
    return t.knot;
}

// turtle centre|center [toggle|VALUE]
static void turtle_command(COMMAND_ARGS) {
    if (nargs < 1 || (strcmp(words[1], "centre") != 0 && strcmp(words[1], "center") != 0)) return;
    bool& on = turtle_settings.auto_centre;
    // words counts from the command name and ivals from the first argument, so words[2] and
    // ivals[1] are the same argument. Without it the setting is only reported.
    if (nargs >= 2) on = strcmp(words[2], "toggle") == 0 ? !on : ivals[1] != 0;
    message_out(on ? "turtle auto-centring is on\n" : "turtle auto-centring is off\n");
}

void register_turtle_command() { register_command("turtle", turtle_command); }
