// The raster images that textures, backdrops, sky boxes and scenery put on
// screen: raw PGM and PPM (a PPM also with a transparent key colour), PAM
// with the tuple types GRAYSCALE, RGB, RGBA (or RGB_ALPHA), GRAYSCALE_ALPHA
// and SLIDE, and the run-length encoded PIX (24-bit colour) and MATTE (8-bit
// grey) files; and `showpnm`, which draws a raw PBM, PGM or PPM file into the
// view window.
//
// Every reader opens its file through the read search path, closes it again
// before it returns, and answers the pixels (4-byte pixels are R, G, B, A in
// memory) with the size, or an empty array after its report. "Bottom row
// first" stores the file's first row (the top of the picture) as the array's
// last row, the order of OpenGL's pixel and texture operations; "file order"
// keeps the file's first row first.
#pragma once

#include <cstdint>
#include <cstdio>
#include <vector>

// Header lines of PNM and PAM files: at most 299 characters a line.
struct ImageReaderState {
    char header_line[302] = {};
};
extern ImageReaderState image_readers;

// The largest side any reader accepts.
constexpr int kLargestImageSide = 8192;

// The PAM tuple types, as the header reader codes them.
enum PamTupleType : int {
    kPamUnknown = 0,
    kPamGrayscale = 1,
    kPamRgb = 2,
    kPamRgba = 3,           // also RGB_ALPHA
    kPamGrayscaleAlpha = 4,
    kPamSlide = 5,
};

// The next header line that is neither a comment ('#') nor empty, tabs made
// blanks and the line end cut; false (after an error) at the end of the file.
bool pnm_read_header_line(FILE* stream);
// Opens NAME and reads a P4, P5 or P6 header: the magic line, the size (one
// or two lines) and, but for P4, the maximum value line. TYPE is the magic's
// digit. On success the stream stands at the first pixel byte; on failure it
// is closed and *STREAM is null.
bool pnm_open_header(FILE** stream, const char* name, int* width, int* height, int* type);

// P5 (grey g gives g, g, g; file order) or P6 (bottom row first); 3 bytes a pixel.
std::vector<uint8_t> read_pnm_image(const char* name, int* width, int* height);
// P6 as 4-byte pixels, bottom row first; with KEYING the key colour gets alpha 0.
std::vector<uint8_t> read_ppm_transparent(const char* name, int* width, int* height,
                                          uint8_t key_red, uint8_t key_green, uint8_t key_blue,
                                          bool keying);

// Reads a PAM header up to its ENDHDR line; the stream then stands at the
// first sample. False after reporting, the file closed.
bool pam_read_header(const char* name, FILE** stream, int* width, int* height, int* depth,
                     int* maxval, int* tuple_type);
// A PAM image as 4-byte pixels, bottom row first; the alpha of RGBA images is
// multiplied by ALPHA_FACTOR (saturating at 0 and 255); GREY_ALPHA makes a
// GRAYSCALE image's alpha 255 - g.
std::vector<uint8_t> load_pam(const char* name, int* width, int* height, bool grey_alpha,
                              double alpha_factor);
std::vector<uint8_t> load_pam_image(const char* name, int* width, int* height);
std::vector<uint8_t> load_pam_image_scaled_alpha(const char* name, int* width, int* height,
                                                 double alpha_factor);
// An alpha A times FACTOR, rounded half away from zero and held to 0 ... 255.
uint8_t pam_scaled_alpha(int alpha, double factor);

// Opens NAME and reads the 10-byte PIX or MATTE header; KIND is 1 for PIX
// (24 bits) and 0 for MATTE (8 bits). The stream then stands at the first run.
bool pix_read_image(FILE** stream, const char* name, int* width, int* height, int* kind);
// One row of runs into WIDTH 4-byte pixels (R, G, B, 0). A run that reaches
// past the row's end is cut there; at the end of the file the rest of the row
// stays zero. False when the file ended inside the row.
bool pix_read_rle24(FILE* stream, int width, uint8_t* row);
bool pix_read_rle8(FILE* stream, int width, uint8_t* row);
// PIX or MATTE as 3 bytes a pixel, file order.
std::vector<uint8_t> read_pix_image_rgb(const char* name, int* width, int* height);
// PIX or MATTE as 4-byte pixels, bottom row first, with the key colour.
std::vector<uint8_t> read_pix_image(const char* name, int* width, int* height, uint8_t key_red,
                                    uint8_t key_green, uint8_t key_blue, bool keying);

// showpnm; also hands the readers to the textures (and so to the sky box).
void register_showpnm();
