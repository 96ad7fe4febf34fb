// Gradient noise in three dimensions (the published reference algorithm)
// and the 64 x 64 x 64 RGBA noise texture that several shader sets sample:
// four octaves, one in each channel.
#pragma once

#include <vector>

struct NoiseTables {
    int size = 0;                 // B, at most 256; 0 until the texture builder sets it
    int mask = 0;
    bool rebuild = true;
    std::vector<int> p;           // permutation, 2B + 2 entries
    std::vector<double> g3;       // unit gradients, three doubles an entry
};
extern NoiseTables noise_tables;

constexpr int kNoiseTextureSize = 64;

void set_noise_frequency(int frequency);
double noise3(const double* point);
// The S^3 x 4 bytes of the texture (S = 64), channel o the octave of
// frequency 4 << o with amplitude 0.5 / 2^o.
std::vector<unsigned char> noise_texture_3d_build();
// Builds the texture into the bound 3-D texture.
void noise_texture_3d_upload();
