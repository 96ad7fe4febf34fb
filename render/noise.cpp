/*
 * Fills a repeating RGBA volume with gradient noise, one octave to a channel. Setting a frequency
 * only marks the shared tables stale; the next noise3 call rebuilds them. noise3 finds the eight
 * corners of the cell around a point through the permutation, takes the dot product of each
 * corner's gradient with the offset from that corner, and blends the eight results. The texture
 * builder changes the frequency between octaves and leaves the tables at 32.
 */
#include "render/noise.h"

#include <epoxy/gl.h>

#include <cmath>
#include <random>

#include "render/geometry_sink.h"

NoiseTables noise_tables;

namespace {

// The tables come from their own generator, seeded with 30757 at every
// rebuild, so every build of the texture is the same and no other user of
// a random sequence is disturbed.
void rebuild_tables() {
    NoiseTables& t = noise_tables;
    t.rebuild = false;
    const int b = t.size;
    // A lookup adds two numbers below b, so an index can reach 2b - 2; the second half repeats the
    // first and saves another masking.
    t.p.assign(static_cast<size_t>(2 * b + 2), 0);
    t.g3.assign(static_cast<size_t>(2 * b + 2) * 3, 0.0);
    std::minstd_rand generator(30757);
    // Gives multiples of 1/b from -1 up to but not including 1: with b = 4 a remainder of 7
    // becomes 0.75. The number and order of draws fix the tables, so one draw more or less changes
    // the texture.
    auto draw = [&] { return static_cast<double>(static_cast<int>(generator() % (2 * b)) - b) / b; };
    for (int i = 0; i < b; ++i) {
        t.p[i] = i;
        // The first three values fill the one- and two-dimensional
        // gradients of the reference algorithm, which nothing here reads.
        for (int k = 0; k < 3; ++k) draw();
        double g[3];
        for (double& v : g) v = draw();
        double length = std::sqrt(g[0] * g[0] + g[1] * g[1] + g[2] * g[2]);
        for (int k = 0; k < 3; ++k) t.g3[static_cast<size_t>(i) * 3 + k] = length > 0 ? g[k] / length : 0;
    }
    for (int i = b - 1; i > 0; --i) std::swap(t.p[i], t.p[generator() % b]);
    for (int i = 0; i < b + 2; ++i) {
        t.p[b + i] = t.p[i];
        for (int k = 0; k < 3; ++k) t.g3[static_cast<size_t>(b + i) * 3 + k] = t.g3[static_cast<size_t>(i) * 3 + k];
    }
}

// The slope is zero at 0 and 1, so neighbouring cells meet without a crease.
double s_curve(double t) { return t * t * (3 - 2 * t); }
double lerp(double t, double a, double b) { return a + t * (b - a); }

}  // namespace

void set_noise_frequency(int frequency) {
    noise_tables.size = frequency;
    // The mask stands in for a remainder, so the frequency must be a power of two: with 4 the mask
    // is 3 and cell 5 becomes cell 1.
    noise_tables.mask = frequency - 1;
    noise_tables.rebuild = true;
}

double noise3(const double* point) {
    NoiseTables& t = noise_tables;
    if (t.size <= 0) return 0;
    if (t.rebuild) rebuild_tables();
    int b0[3], b1[3];
    double r0[3], r1[3];
    for (int k = 0; k < 3; ++k) {
        // The offset makes the cast round down for coordinates above -4096: -0.25 becomes 4095.75,
        // cell 4095 and fraction 0.75.
        double v = point[k] + 4096;
        int whole = static_cast<int>(v);
        b0[k] = whole & t.mask;
        b1[k] = (b0[k] + 1) & t.mask;
        r0[k] = v - whole;
        r1[k] = r0[k] - 1;
    }
    const int i = t.p[b0[0]], j = t.p[b1[0]];
    const int b00 = t.p[i + b0[1]], b10 = t.p[j + b0[1]];
    const int b01 = t.p[i + b1[1]], b11 = t.p[j + b1[1]];
    const double sx = s_curve(r0[0]), sy = s_curve(r0[1]), sz = s_curve(r0[2]);
    auto at = [&](int index, double x, double y, double z) {
        const double* g = &t.g3[static_cast<size_t>(index) * 3];
        return x * g[0] + y * g[1] + z * g[2];
    };
    double u, v, a, b, c, d;
    u = at(b00 + b0[2], r0[0], r0[1], r0[2]);
    v = at(b10 + b0[2], r1[0], r0[1], r0[2]);
    a = lerp(sx, u, v);
    u = at(b01 + b0[2], r0[0], r1[1], r0[2]);
    v = at(b11 + b0[2], r1[0], r1[1], r0[2]);
    b = lerp(sx, u, v);
    c = lerp(sy, a, b);
    u = at(b00 + b1[2], r0[0], r0[1], r1[2]);
    v = at(b10 + b1[2], r1[0], r0[1], r1[2]);
    a = lerp(sx, u, v);
    u = at(b01 + b1[2], r0[0], r1[1], r1[2]);
    v = at(b11 + b1[2], r1[0], r1[1], r1[2]);
    b = lerp(sx, u, v);
    d = lerp(sy, a, b);
    return lerp(sz, c, d);
}

std::vector<unsigned char> noise_texture_3d_build() {
    const int s = kNoiseTextureSize;
    std::vector<unsigned char> texels(static_cast<size_t>(s) * s * s * 4);
    int frequency = 4;
    double amplitude = 0.5;
    for (int octave = 0; octave < 4; ++octave, frequency *= 2, amplitude *= 0.5) {
        set_noise_frequency(frequency);
        double point[3] = {0, 0, 0};
        // 64 steps span exactly `frequency` cells (64 / 16 = 4 in the first octave), so the
        // texture tiles, and the running y and z shift only by whole periods, which the mask
        // removes.
        const double step = 1.0 / (s / frequency);
        // y and z are not reset when the outer loops advance: they keep
        // accumulating through the octave.
        for (int i = 0; i < s; ++i, point[0] += step)
            for (int j = 0; j < s; ++j, point[1] += step)
                for (int k = 0; k < s; ++k, point[2] += step) {
                    size_t texel = (static_cast<size_t>(i) * s + j) * s + k;
                    texels[texel * 4 + octave] =
                        static_cast<unsigned char>((noise3(point) + 1) * amplitude * 128);
                }
    }
    return texels;
}

void noise_texture_3d_upload() {
    std::vector<unsigned char> texels = noise_texture_3d_build();
    if (!sink_state.gl_ready) return;
    const int s = kNoiseTextureSize;
    glTexParameteri(GL_TEXTURE_3D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_3D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_3D, GL_TEXTURE_WRAP_R, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_3D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    // Only level 0 is uploaded; the default minifying filter expects mipmaps and would leave the
    // texture incomplete.
    glTexParameteri(GL_TEXTURE_3D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexImage3D(GL_TEXTURE_3D, 0, GL_RGBA8, s, s, s, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels.data());
}
