// The backdrop, a four-colour polygon filling the view behind the scene, and
// the sky box, six images loaded as textures.
#pragma once

#include <vector>

#include "render/colours.h"

struct Backdrop {
    // Corners a, b, c, d: lower left, lower right, upper right, upper left.
    // The positions follow the viewport at every frame.
    double corners[4][3] = {};
    PackedColour colours[4] = {0xFF884422, 0xFF884422, 0xFF330033, 0xFF330033};
};
extern Backdrop backdrop;

// The six faces in loading order: up, down, back, front, left, right.
inline constexpr const char* kSkyBoxFiles[6] = {"up.ppm", "dn.ppm", "bk.ppm",
                                                "ft.ppm", "lf.ppm", "rt.ppm"};

// The images come through the image readers of the textures module
// (`textures.readers.pnm`: a raw PPM or PGM through the read path, three
// bytes a pixel); while it has none the load reports that they cannot be
// read.
struct SkyBox {
    unsigned textures[6] = {};
    std::vector<unsigned char> pixels;   // the image being turned into a texture
    bool loaded = false;
    // Makes a texture of the pixels; empty: the mipmapped RGB texture.
    unsigned (*make_texture)(const unsigned char* pixels, int width, int height) = nullptr;
};
extern SkyBox sky_box;

// The backdrop over the current viewport at window depth 0.999.
void draw_backdrop();
// Reads the six images; false at the first that fails (the textures made
// so far stay). Nothing draws them.
bool load_skybox();

void register_backdrop_command();   // drop
