// The orientation in which the knot is shown: turns about the knot's own
// axes and the screen's, axis-aligned views, a line of sight, the matrix
// written as reusable commands, and the rotation baked into the beads.
#pragma once

struct ViewRotationState {
    bool preset_notice_shown = false;   // the preset form's notice, once a run
    // The knot's orientation on screen, 16 doubles in OpenGL's column order;
    // knot files store it, the camera lays it over its own transform.
    double knot_rotation[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    // What every "reset" of the rotation returns to.
    double home_rotation[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
};
extern ViewRotationState view_rotation;

// The knot rotation matrix.
double* knot_rotation_matrix();

// The shared operation behind most `rotate` forms; "identity" with nargs 1
// puts the view back to the home orientation.
void rotate_view_named(const char* word, int nargs = 1, double angle = 0);
// Rows 0 and 1 of the rotation from two vectors (word "", nargs 6), or the
// Euler and printing forms of `viewmatrix`.
void viewmatrix_set(const char* word, int nargs, const double* values);
// Rows 0 and 1 of the rotation as "%f %f %f %f %f %f\n".
void print_view_matrix(char* buffer, int size);
// A word p/q read as p/q of a full turn in degrees; false after reporting
// a badly formed word or a zero denominator.
bool parse_turn_fraction(const char* word, double* out);
// The rotation block set to the rows a, b, c (compose 0), or the rotation
// times the transpose of that rotation (compose 1), so that beads turned by
// the rows look as before.
void view_rotation_from_rows(const double a[3], const double b[3], const double c[3],
                             int compose);

void register_view_rotation_commands();   // rotate, untran, viewmatrix, aug8
void register_trivalent_command();        // triv
