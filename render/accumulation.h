// The accumulation buffer: after each frame the accumulated picture decays,
// the new frame is added to it, and the sum is shown instead of the bare
// frame, so that moving knots leave fading trails. Two implementations sit
// behind one table of operations: OpenGL's own accumulation buffer, and a
// software one on float arrays (the default) that works on every context.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// The three operations in use, with the OpenGL calls they stand for.
struct AccumOps {
    void (*clear_colour)(float r, float g, float b, float a);   // glClearAccum
    void (*clear)(unsigned mask);                               // glClear
    void (*accumulate)(unsigned op, float value);               // glAccum
};

struct AccumState {
    int on = 0;
    double decay = 1.0, accumulate = 1.0, return_factor = 1.0;
    double depth = 0.0;       // window depth at which the software sum is drawn back
    int hardware = 0;         // 0: the software operations are installed
    int cleared = 0;          // 0: the next frame starts a fresh sum
    AccumOps ops;
    // The software buffers: four sums per pixel (red, green, blue, alpha),
    // and the pixels as OpenGL reads and draws them (four bytes each).
    int width = 0, height = 0;
    size_t pixel_count = 0;
    std::vector<float> sums;
    std::vector<uint8_t> pixels;
    float clear_colour[4] = {0, 0, 0, 0};
    AccumState();
};
extern AccumState accumulation;

bool accumulation_active();
// Called by the frames after drawing into the back buffer, before the swap,
// while the buffer is on.
void accbuffer_after_frame();
void accbuffer_clear();
void accbuffer_reset();
// Sizes the software arrays to the current window; a new pixel count starts
// from empty (zero) arrays, the same count keeps them and their sums.
void accbuffer_alloc();
void accbuffer_alloc_size(int width, int height);
// The software accumulate operation over all pixels (GL_ACCUM, GL_RETURN,
// GL_MULT).
void ywAccum(unsigned op, float value);
void accbuffer_set_clear_colour(float r, float g, float b, float a);
void accbuffer_software_clear(unsigned mask);

// The passes of ywAccum over COUNT channels (four per pixel).
void accum_multiply(float* sums, size_t count, float value);
void accum_add(float* sums, const uint8_t* bytes, size_t count, float value);
void accum_return(const float* sums, uint8_t* bytes, size_t count, float value);
// One after-frame step of the software buffer over COUNT channels: the
// decay (none at 1 or more), the frame in PIXELS added, and the result
// returned into PIXELS; the same sums and bytes as the three passes.
void accum_frame_step(float* sums, uint8_t* pixels, size_t count, float decay, float accumulate,
                      float return_factor);

void register_accbuffer_command();   // accbuffer
