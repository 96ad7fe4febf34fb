// Camera commands that act over time or on the knot itself: `fly` moves the
// camera while relaxation runs (between the rails of a warping link, around
// a followed component, or along three paths), `project` turns the knot so
// that a direction becomes the line of sight, and `blink` shows knots (or
// runs command lines) in turn on a timer.
#pragma once

#include <string>
#include <vector>

struct FlyState {
    int method = 1;          // 1 warp, 2 follow, 3 paths
    int look_method = 1;     // 1 the camera's look-at, 2 straight into OpenGL's matrix
    bool flying = false;
    double start_time = 0;   // run-clock seconds
    double period = 10.2;
    int component = 0;       // followed by the follow method
    // The paths method's private copy of three closed polylines.
    std::vector<double> path_points[3];   // x y z per point
};
extern FlyState fly_state;

struct BlinkState {
    std::vector<std::string> blinkers;   // command lines; capacity() is the limit
    size_t capacity = 10;
    bool created = false;
    int index = 0;
    int stop_index = 0;       // 0: none
    double interval = 0.5;    // seconds
    int mode = 0;             // 0 up, 1 down, 2 up and down
    int backward = 0;         // the current direction
    bool running = false;
};
extern BlinkState blink_state;

// The eye, the point looked at and the up vector at a phase (0 to 1) of
// the flight; false when the method has nothing to fly along.
bool fly_view(double phase, double eye[3], double centre[3], double up[3]);
// One step of camera flight; the relaxation step runs it while flying.
void fly_step();
// `reset`: flying off, the warp method again.
void fly_reset();
// `reset`: blinking stopped and the blinkers forgotten.
void blink_reset();
// The stored form of a blinker: a plain word is a knot to load.
std::string blinker_line(const char* word);

void register_project_command();   // project
void register_blink_command();     // blink
void register_fly_command();       // fly
