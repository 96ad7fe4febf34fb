// Pictures of the windows as image files. `imgout` reads a window's front
// buffer back and writes it as a raw PPM, a raw PGM, headerless RGB bytes or
// an encoded image (PNG, TIFF, JPEG, JPEG 2000, BMP, GIF), optionally shrunk
// by an integer box filter; `imgout depth` writes the view window's depth
// buffer, normalised between two planes, as a PGM or as big-endian floats;
// `ascii` prints a text picture of the beads; `lximgout` hands a large
// picture to the installation's Lua script "YW-lximgout". Pixel buffers are
// bottom row first, as OpenGL reads them; files are written top row first.
//
// Without windows the writing forms do nothing and print nothing; the
// settings, `ascii` and `lximgout` work in both modes.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

// Image formats: bit 1 << k of the k-th row of the format table.
enum ImageFormat : int {
    kImagePpm = 1,
    kImagePgm = 2,
    kImageRaw = 4,
    kImageBmp = 8,
    kImageJpeg = 16,
    kImagePng = 32,
    kImageTiff = 64,
    kImageGif = 128,
    kImageJp2 = 256,
};

// Settings kept for the whole run (not touched by `reset`).
struct ImageSettings {
    int image_format = kImagePng;
    int32_t image_squish = 1;        // stored as given; checked when an image is written
    double jpeg_quality = 0.75;      // 0 ... 1
    double depth_near = 5.0, depth_far = -5.0;
    int capture_window = 0;          // window record: 0 view, 1 control panel, 2 command
    std::string convert_path = "not set";   // the converter of "YW-lximgout"
};
extern ImageSettings image_settings;

// The four-letter name of a format ("PPM" ... "JP2") and its report word
// ("PPM" ... "JPEG 2000"); the name of PNG for a code that is no format.
const char* image_format_name(int format);
const char* image_format_report_word(int format);
// The format of the first table suffix (.PPM ... .JP2, any letter case) that
// NAME ends with, else FALLBACK.
int image_format_of_name(const char* name, int fallback);

// A 3-byte-per-pixel image of the developer `test` command.
struct RgbImage {
    uint8_t* data = nullptr;
    int32_t width = 0, height = 0;
};
// Pixel (X, Y) of the image; the caller keeps X and Y inside it.
uint8_t* rgb_pixel_ptr(const RgbImage* image, int x, int y);
// The writer that stands for unsupported image formats: reports and writes nothing.
int image_option_unsupported(const RgbImage* image, FILE* stream);

// Reads the current GLUT window's BUFFER (GL_FRONT or GL_BACK) in FORMAT
// (GL_RGBA or GL_RGB) as bytes, the bottom row first, rows packed. A
// requested WIDTH or HEIGHT that is positive and smaller than the window's is
// kept, any other becomes the window's. The buffer holds 4 bytes a pixel
// whatever the format (the rest zero); empty after the report "can't get
// memory for buffer".
std::vector<uint8_t> read_framebuffer(int* width, int* height, unsigned buffer, unsigned format);
// The picture the current window shows, as read_framebuffer's GL_RGBA: its
// front buffer, or the back buffer where a software driver's front buffer
// reads back black.
std::vector<uint8_t> read_front_buffer(int* width, int* height);

// Shrinks W x H RGBA pixels in place by the box filter of side S: output
// pixel (i, j) is the truncated mean of source columns i S ... i S + S - 1
// and rows j S ... j S + S - 1, alpha 255; columns and rows beyond the last
// whole box are dropped. The new size goes to OUT_W x OUT_H.
void squish_pixels(uint8_t* rgba, int width, int height, int s, int* out_w, int* out_h);
// The RGB bytes of W x H RGBA pixels, the top row first.
std::vector<uint8_t> rgb_top_row_first(const uint8_t* rgba, int width, int height);
// The grey value of a PGM pixel.
inline uint8_t pgm_grey(uint8_t r, uint8_t g, uint8_t b) { return static_cast<uint8_t>((r + g + b) / 3); }
// A normalised depth as a PGM byte: clamped to 0 ... 1, times 255, rounded
// half away from zero (NaN gives 0).
uint8_t depth_byte(double normalised);

// imgout FILE: writes the capture window's image to NAME (the format's
// suffix appended unless present) in FORMAT, shrunk by SQUISH.
void write_image_file(std::string& name, int format, int squish);
// imgout depth FILE: the view window's depth buffer.
void write_depth_image(const std::string& name);
// The sub-options of imgout: COUNT is the number of words after the sub-option word.
void imgout_format(const char* word, int count);
void imgout_depth(const char* first, const char* second, int count, double first_value,
                  double second_value);
// ascii [W [H]]; COUNT is the number of argument words.
void ascii_render(int width, int height, int count);

void register_image_commands();   // imgout, ascii, imtile, lximgout
