// The self-emission shading of the `SE` draw function: every bead of the
// knot is a light in its component's colour, and every vertex of the
// surface sums the light of all of them that it faces. That makes `SE` the
// one quadratic draw function, so the sum is written for speed: the beads
// are laid out in arrays the compiler vectorises, the sum is split into
// fixed tiles of beads, and the vertices of many quads are coloured
// together on all cores. Each vertex adds its tiles in tile order, so its
// colour does not depend on how many threads ran.
#pragma once

struct SelfEmissionSettings {
    double linear = 0;       // fall-off with the distance
    double quadratic = 1.0;  // fall-off with the squared distance
    double ambient = 0;      // share of the vertex's own component colour
    int clamp = 0;           // non-zero: each channel at most 1
    double maxdist = 1000;   // kept and printed, not used
    int threads = 0;         // 0: all cores (tests and benchmarks set it)
};
extern SelfEmissionSettings self_emission;

// Takes the beads and their components' colours from the arena.
void se_prepare_lights();
// The colour of a vertex at P with normal N, as the plain loop over every
// bead computes it (the reference of the fast form).
void se_vertex_colour_plain(const double* n, const double* p, int component, double* rgb);
// The colours of COUNT vertices, each of its own component (all of
// component 0 when COMPONENTS is null), from the prepared lights.
void se_colour_vertices(int count, const double (*normals)[3], const double (*points)[3],
                        const int* components, double (*rgb)[3]);

// The end quad of `SE`: the quad is kept and drawn with its colours when
// enough quads are waiting, or when the pass ends (se_flush).
void se_end_quad();
void se_flush();

// `draw SE` numbers: linear, quadratic and ambient when not negative and
// given (count 1, 2, 3), clamp with 4, maxdist with 5; then the report.
void set_rendering_params(int clamp, int count, double linear, double quadratic, double ambient,
                          double maxdist);
