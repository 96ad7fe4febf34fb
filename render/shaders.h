// Shader sets: the knot's tubes and beads drawn with a programmable shader
// instead of fixed-function lighting. A set is a pair of GLSL sources in
// the installation, "shaders/<Name>.vert" and "shaders/<Name>.frag"; the
// `glsl` command compiles and links one and sets the uniforms its set
// expects (some bound to the 3-D noise texture). While a program exists
// the display pass switches it on around each smooth tube and around the
// beads. A set that does not compile or link is reported and not used.
#pragma once

struct ShaderState {
    unsigned program = 0, vertex_shader = 0, fragment_shader = 0;   // 0: none
    unsigned noise_texture = 0;
    int per_bead_mode = 0;        // 0 none, 1 Inferno offset, 2 Fire offset, 3 Orb colour
    bool animate = false;         // Inferno and Eroded move their offsets
    float offsets[4] = {}, lower[4] = {}, upper[4] = {}, steps[4] = {};
    double offset_factor = 1.0;   // `glsl moff`
    int target = 1;               // `glsl use`: 1 knots, 2 scenery, 3 all
    float brick_colour[3] = {1.0f, 0.3f, 0.3f};
};
extern ShaderState shaders;

// 0 fixed-function drawing, 1 (tubes) or 2 (beads) the current program.
void glsl_use_program(int mode);
// Program and noise texture released; drawing back to fixed function.
void shader_reset();

void register_shader_commands();   // glsl
