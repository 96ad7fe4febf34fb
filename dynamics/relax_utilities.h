// Small commands and queries around the relaxation: relaxing until the knot
// has moved a given root-mean-square distance (`rmsgo`), a trace image of a
// relaxation run (`snaff`), exchanging two per-bead arrays (`bswap`), the
// largest force (`fmax`), the bounding-sphere test of `if compsep`, and the
// refreshes the view and the control panel ask for.
#pragma once

struct RmsgoState {
    double timeout = 4.0;   // seconds after the last "init"
    bool report = true;     // print the step count at the end
    double start = 0;       // run-clock time of the last "init"
};
extern RmsgoState rmsgo_state;

// The body of `rmsgo`: D and T are the first and second arguments' real values.
void relax_rms(const char* word, int nargs, double D, double T);
// The body of `snaff`: NAME (".ppm" is added), rows and steps per row.
void snaff_command(const char* name, int rows, int steps, int nargs);
// The body of `bswap`: the arrays named by the first letters of the words.
void bswap_command(const char* word1, const char* word2);
// Reports the largest force and its bead; with "set" also stores it in `fmax`.
void fmax_report(const char* word);

// 1 when no two components' bounding spheres (centre the mean bead, radius
// the farthest bead) overlap; touching spheres count as disjoint.
int bounding_spheres_disjoint();

// Runs the dirt check and, when the knot is dirty, asks for the view to be
// drawn again; the second also has the projection rebuilt.
void refresh_if_dirty();
void refresh_and_reproject();

// Registered with the relaxation commands, in the order
// go ago rmsgo safe snaff bswap fmax rmass.
void register_rmsgo_command();
void register_trace_and_array_commands();   // snaff bswap fmax
