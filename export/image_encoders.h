// Encoders of an 8-bit RGB image into the encoded image files of `imgout`:
// BMP (24-bit, written here), JPEG (libjpeg), PNG (libpng), TIFF with LZW
// compression (libtiff), GIF (giflib, the colours first reduced to a palette
// by the median cut below) and JPEG 2000 (OpenJPEG's JP2 codec, lossless).
// The image is W x H pixels of 3 bytes R, G, B, the top row first, 3 W bytes
// a row. Each encoder builds the whole file in memory, so that nothing is
// written unless the library finished it.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

enum class EncodedFormat { Bmp, Jpeg, Png, Tiff, Gif, Jp2 };

// The file's bytes into OUT; false with the library's reason in ERROR.
// QUALITY (0 ... 1) is the JPEG compression factor.
bool encode_image(EncodedFormat format, const uint8_t* rgb, int width, int height, double quality,
                  std::vector<uint8_t>* out, std::string* error);

// At most MAX_COLOURS colours for the PIXELS (3 bytes each): an image with no
// more distinct colours keeps them exactly; otherwise median cut splits the
// colour space, at the count-weighted median of the widest channel of the
// box that spans the most, until there are MAX_COLOURS boxes, and each
// colour becomes its box's count-weighted mean.
struct Palette {
    std::vector<std::array<uint8_t, 3>> colours;
    std::vector<uint8_t> indices;   // one per pixel
};
Palette quantise_colours(const uint8_t* rgb, size_t pixels, int max_colours);
