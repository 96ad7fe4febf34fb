/*
 * Turns what a window shows into a picture file and registers the commands that ask for it. A
 * command settles name, format and squish factor; the pixels then go from a framebuffer read
 * through the optional box filter to the plain writer or an encoder, and end in a SafeFile that is
 * finished once the outcome of the write is known. The depth path reads the depth buffer instead
 * and rescales it between two planes. Sub-options change one global settings record that later
 * commands read. Pixels stay bottom row first in memory until they are written or handed to an
 * encoder.
 */
#include "export/image_files.h"

#include <GL/freeglut.h>
#include <GL/gl.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>
#include <new>

#include "core/interpreter.h"
#include "core/messages.h"
#include "core/parameters.h"
#include "core/registry.h"
#include "core/safe_file.h"
#include "core/startup.h"
#include "core/util/byte_io.h"
#include "core/util/numeric.h"
#include "core/values.h"
#include "core/view_hooks.h"
#include "export/image_encoders.h"
#include "export/image_tiles.h"
#include "model/arena.h"
#include "model/display_link.h"
#include "model/geometry.h"
#include "render/scene.h"

ImageSettings image_settings;

namespace {

// A reference, not a copy, so changes made through it are seen wherever image_settings is used.
// The parameter of the same name in squish_pixels hides it there.
ImageSettings& s = image_settings;

struct FormatRow {
    int code;
    const char* name;     // also the suffix, after a '.'
    const char* report;   // the word of the "outputting" report
};

// The order matters twice: row_of falls back on index 5, the PNG row, and image_format_of_name
// tries the rows from the top. A row inserted before PNG must move that index as well.
constexpr FormatRow kFormats[] = {
    {kImagePpm, "PPM", "PPM"},   {kImagePgm, "PGM", "PGM"},   {kImageRaw, "RAW", "RAW"},
    {kImageBmp, "BMP", "BMP"},   {kImageJpeg, "JPG", "JPEG"}, {kImagePng, "PNG", "PNG"},
    {kImageTiff, "TIF", "TIFF"}, {kImageGif, "GIF", "GIF"},   {kImageJp2, "JP2", "JPEG 2000"},
};

const FormatRow& row_of(int format) {
    for (const FormatRow& r : kFormats)
        if (r.code == format) return r;
    return kFormats[5];
}

std::string suffix_of(int format) {
    std::string suffix = std::string(".") + row_of(format).name;
    // tolower is undefined for negative values other than EOF, which a signed char could produce,
    // hence the cast.
    for (char& c : suffix) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return suffix;
}

// The test ignores case, so with ".png" the name PIC.PNG stays as it is, while pic.jpg becomes
// pic.jpg.png.
void ensure_suffix(std::string& name, const std::string& suffix) {
    if (!has_suffix_nocase(suffix.c_str(), name.c_str())) name += suffix;
}

// Tests for the three plain formats and not for the encoded ones, so an unknown code counts as
// encoded. That agrees with encoder_of and row_of, which both turn such a code into PNG.
bool encoded(int format) {
    return format != kImagePpm && format != kImagePgm && format != kImageRaw;
}

EncodedFormat encoder_of(int format) {
    switch (format) {
        case kImageBmp: return EncodedFormat::Bmp;
        case kImageJpeg: return EncodedFormat::Jpeg;
        case kImageTiff: return EncodedFormat::Tiff;
        case kImageGif: return EncodedFormat::Gif;
        case kImageJp2: return EncodedFormat::Jp2;
        default: return EncodedFormat::Png;
    }
}

const char* window_word(int index) {
    static const char* const kWords[] = {"View", "Control Panel", "Command"};
    return kWords[index >= 0 && index < 3 ? index : 0];
}

// PPM, PGM and raw bytes of W x H RGBA pixels, the top row first.
bool write_plain_image(FILE* out, const uint8_t* rgba, int w, int h, int format) {
    if (format == kImagePpm) fprintf(out, "P6\n%d %d\n255\n", w, h);
    if (format == kImagePgm) fprintf(out, "P5\n%d %d\n255\n", w, h);
    // PGM has one grey byte a pixel; PPM and RAW share the three-byte layout and differ only in
    // the header.
    const size_t bytes = format == kImagePgm ? 1 : 3;
    std::vector<uint8_t> row(static_cast<size_t>(w) * bytes);
    // Counts down because the buffer starts with the bottom row and the file with the top one: for
    // h = 3 the rows go out as 2, 1, 0.
    for (int y = h - 1; y >= 0; --y) {
        const uint8_t* p = rgba + static_cast<size_t>(y) * w * 4;
        for (int x = 0; x < w; ++x, p += 4) {
            if (bytes == 1) {
                row[x] = pgm_grey(p[0], p[1], p[2]);
            } else {
                row[3 * x] = p[0];
                row[3 * x + 1] = p[1];
                row[3 * x + 2] = p[2];
            }
        }
        // A short write stops the loop at once, and the caller passes the false result on to
        // SafeFile::finish.
        if (fwrite(row.data(), 1, row.size(), out) != row.size()) return false;
    }
    return true;
}

// The value of a depth word: "max" or "min" followed by an offset stands
// for the knot's largest or smallest z plus the offset.
double depth_word_value(const char* word, double value) {
    const bool high = std::strncmp(word, "max", 3) == 0, low = std::strncmp(word, "min", 3) == 0;
    // Any other word keeps the number the caller already had for it, and the bounding box is not
    // computed.
    if (!high && !low) return value;
    Vec3 top = {0, 0, 0}, bottom = {0, 0, 0};
    knot_bounding_box(top, bottom);
    int ival = 0;
    double offset = 0;
    // A bare "max" or "min" has nothing after its third letter, so the offset stays 0.
    if (word[3]) parse_value(word + 3, &ival, &offset);
    return (high ? top[2] : bottom[2]) + offset;
}

}  // namespace

const char* image_format_name(int format) { return row_of(format).name; }
const char* image_format_report_word(int format) { return row_of(format).report; }

// The suffixes are built from the table, so a new row is recognised without a change here. With
// the present rows shot.JPG gives kImageJpeg, while shot.jpeg matches none and gives FALLBACK.
int image_format_of_name(const char* name, int fallback) {
    for (const FormatRow& r : kFormats)
        if (has_suffix_nocase(suffix_of(r.code).c_str(), name)) return r.code;
    return fallback;
}

// The index is formed in size_t, so a large image cannot overflow an int. In an image 10 pixels
// wide, pixel (2, 1) starts at byte 3 * (1 * 10 + 2) = 36.
uint8_t* rgb_pixel_ptr(const RgbImage* image, int x, int y) {
    return image->data + 3 * (static_cast<size_t>(y) * image->width + x);
}

int image_option_unsupported(const RgbImage*, FILE*) {
    complain("!option not supported");
    return 0;
}

std::vector<uint8_t> read_framebuffer(int* width, int* height, unsigned buffer, unsigned format) {
    const int window_w = glutGet(GLUT_WINDOW_WIDTH), window_h = glutGet(GLUT_WINDOW_HEIGHT);
    // A caller that wants the whole window passes 0. The size actually read goes back through the
    // pointers, so callers must use those values afterwards and not their request.
    if (!(*width > 0 && *width < window_w)) *width = window_w;
    if (!(*height > 0 && *height < window_h)) *height = window_h;
    std::vector<uint8_t> pixels;
    try {
        // Clamping at 0 keeps a negative size from turning into a huge size_t; the vector is then
        // empty and nothing is read.
        pixels.assign(static_cast<size_t>(std::max(*width, 0)) * std::max(*height, 0) * 4, 0);
    } catch (const std::bad_alloc&) {
        complain("can't get memory for buffer");
        return {};
    }
    if (pixels.empty()) return pixels;
    // The read buffer is GL state that outlives this call, so it is saved here and put back after
    // the read.
    GLint read_buffer = GL_BACK;
    glGetIntegerv(GL_READ_BUFFER, &read_buffer);
    // With GL's default alignment of 4, rows of 3-byte pixels would be padded: 5 pixels would take
    // 16 bytes instead of 15.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    // Waits until the drawing issued so far is complete, so that the read does not depend on its
    // timing.
    glFinish();
    glReadBuffer(buffer);
    glReadPixels(0, 0, *width, *height, format, GL_UNSIGNED_BYTE, pixels.data());
    glReadBuffer(static_cast<GLenum>(read_buffer));
    return pixels;
}

// The front buffer: what the window shows. Software drivers that swap by
// copying (Mesa's, as on a virtual X server) keep no front buffer to read
// back and answer black for all of it; their back buffer still holds the
// frame the swap showed, so a wholly black front of a double-buffered
// window is read from the back buffer instead.
std::vector<uint8_t> read_front_buffer(int* width, int* height) {
    std::vector<uint8_t> pixels = read_framebuffer(width, height, GL_FRONT, GL_RGBA);
    GLboolean double_buffered = GL_FALSE;
    glGetBooleanv(GL_DOUBLEBUFFER, &double_buffered);
    // A single-buffered window has no back buffer to turn to, so its black picture is taken as it
    // is.
    if (!double_buffered || pixels.empty()) return pixels;
    // Only the colour bytes are tested, since a black frame may still have a nonzero alpha. The
    // first lit pixel ends the scan, so the full pass is made only for a black picture.
    for (size_t k = 0; k < pixels.size(); k += 4)
        if (pixels[k] || pixels[k + 1] || pixels[k + 2]) return pixels;
    // WIDTH and HEIGHT now hold the size of the first read, so this read covers the same area.
    return read_framebuffer(width, height, GL_BACK, GL_RGBA);
}

// S must be at least 1, as it is a divisor; write_image_file checks that. A width of 101 with S =
// 2 gives 50 columns and drops the last one.
void squish_pixels(uint8_t* rgba, int width, int height, int s, int* out_w, int* out_h) {
    const int w = width / s, h = height / s;
    // Output pixel j W + i never lies beyond the first source pixel of its
    // box, (j s) width + i s, so writing in place reads nothing overwritten.
    for (int j = 0; j < h; ++j)
        for (int i = 0; i < w; ++i) {
            // A box of 255s fits 32 bits up to a side of 4104, because 255 * 4104 * 4104 is just
            // below 2^32.
            uint32_t sum[3] = {0, 0, 0};
            for (int y = j * s; y < j * s + s; ++y) {
                const uint8_t* p = rgba + (static_cast<size_t>(y) * width + i * s) * 4;
                for (int x = 0; x < s; ++x, p += 4)
                    for (int c = 0; c < 3; ++c) sum[c] += p[c];
            }
            uint8_t* out = rgba + (static_cast<size_t>(j) * w + i) * 4;
            const uint32_t area = static_cast<uint32_t>(s) * s;
            // Integer division truncates: the values 10, 11, 11, 11 sum to 43 and give 10.
            for (int c = 0; c < 3; ++c) out[c] = static_cast<uint8_t>(sum[c] / area);
            out[3] = 255;
        }
    *out_w = w;
    *out_h = h;
}

// The result is a separate array, which lets the caller free the RGBA pixels before encoding.
std::vector<uint8_t> rgb_top_row_first(const uint8_t* rgba, int width, int height) {
    std::vector<uint8_t> rgb(static_cast<size_t>(width) * height * 3);
    for (int y = 0; y < height; ++y) {
        // Output row 0 comes from the last row in memory: for a height of 4 it is row 3.
        const uint8_t* p = rgba + static_cast<size_t>(height - 1 - y) * width * 4;
        uint8_t* q = rgb.data() + static_cast<size_t>(y) * width * 3;
        for (int x = 0; x < width; ++x, p += 4, q += 3) {
            q[0] = p[0];
            q[1] = p[1];
            q[2] = p[2];
        }
    }
    return rgb;
}

uint8_t depth_byte(double normalised) {
    // Written as a negation because every comparison with NaN is false; a test for <= 0 would let
    // NaN through to lround, whose result would then be unspecified.
    if (!(normalised > 0)) return 0;
    if (normalised >= 1) return 255;
    // 0.5 gives 127.5, which lround takes to 128.
    return static_cast<uint8_t>(std::lround(normalised * 255));
}

// The window, the squish factor and the size are all checked before the file is opened, so a
// refused command touches no file. NAME is changed in place and holds the name actually used
// afterwards.
void write_image_file(std::string& name, int format, int squish) {
    if (!graphics_enabled()) return;
    if (!make_window_current(s.capture_window)) {
        complain_printf("!the %s window is not open", window_word(s.capture_window));
        make_view_current();
        return;
    }
    // Makes the view current again on every return below. The branch above has to do it by hand
    // because this object does not exist there yet.
    struct ViewAgain {
        ~ViewAgain() { make_view_current(); }
    } view_again;
    if (squish < 1) {
        complainf_int("!bad value of %d for squish", squish);
        return;
    }
    // Before the event loop runs (standard input with graphics), nothing
    // serves the redraws that commands ask for, so the window still shows
    // whatever frame was drawn last: draw the current one first.
    if (s.capture_window == 0 && !startup.main_loop_entered) call_display_function();
    int width = 0, height = 0;
    std::vector<uint8_t> pixels = read_front_buffer(&width, &height);
    if (pixels.empty()) return;
    // Worked out before the real shrinking so that a bad factor is refused early. A 640 x 480
    // window with a factor of 61 would give 10 x 7, and 7 is below the limit of 8.
    const int w = width / squish, h = height / squish;
    if (w < 8 || h < 8) {
        complainf_int("!value of squish (%d) is absurdly large!", squish);
        return;
    }
    message_printf("outputting view window as a %s image\n", image_format_report_word(format));
    ensure_suffix(name, suffix_of(format));
    SafeFile file;
    if (!file.open(name)) return;
    int out_w = width, out_h = height;
    // A factor of 1 would change no colour, so the pass is skipped.
    if (squish >= 2) {
        message_printf("squishing image by factor of %d ... ", squish);
        squish_pixels(pixels.data(), width, height, squish, &out_w, &out_h);
    }
    message_out("saving image ... ");
    if (!encoded(format)) {
        const bool written = write_plain_image(file.stream(), pixels.data(), out_w, out_h, format);
        if (!file.finish(written)) return;
    } else {
        const std::vector<uint8_t> rgb = rgb_top_row_first(pixels.data(), out_w, out_h);
        // clear alone would keep the capacity; shrink_to_fit asks for the memory back before the
        // encoder builds the whole file in memory.
        pixels.clear();
        pixels.shrink_to_fit();
        std::vector<uint8_t> bytes;
        std::string reason;
        if (!encode_image(encoder_of(format), rgb.data(), out_w, out_h, s.jpeg_quality, &bytes,
                          &reason)) {
            // The file is already open here, so a failed encoding has to drop it explicitly before
            // the reason is reported.
            file.discard();
            complain_printf("!could not encode the image as %s: %s",
                            image_format_report_word(format), reason.c_str());
            return;
        }
        const bool written = fwrite(bytes.data(), 1, bytes.size(), file.stream()) == bytes.size();
        if (!file.finish(written)) return;
    }
    message_printf("Done!\nimage written to file `%s'\n", name.c_str());
}

void write_depth_image(const std::string& given) {
    if (!graphics_enabled()) return;
    // The suffix alone chooses the format: .fdm gives floats, any other name a PGM.
    const bool floats = has_suffix_nocase(".fdm", given.c_str());
    make_view_current();
    const int w = glutGet(GLUT_WINDOW_WIDTH), h = glutGet(GLUT_WINDOW_HEIGHT);
    if (w < 1 || h < 1) return;
    mark_view_changed();
    // The view axis through the window's centre, from the scene toward the viewer.
    const double centre_near[3] = {w / 2.0, h / 2.0, 0}, centre_far[3] = {w / 2.0, h / 2.0, 1};
    double p0[3], p1[3];
    window_to_model(centre_near, p0);
    window_to_model(centre_far, p1);
    double d[3] = {p0[0] - p1[0], p0[1] - p1[1], p0[2] - p1[2]};
    const double length = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
    for (double& v : d) v = length > 0 ? v / length : 0;
    // The window depth of the point ALONG units from the model's origin on the view axis. It puts
    // the two planes on the scale of the depth buffer, so they can be compared with what
    // glReadPixels returns.
    auto window_depth = [&](double along) {
        const double p[3] = {along * d[0], along * d[1], along * d[2]};
        double window[3] = {0, 0, 0};
        model_to_window(p, window);
        return window[2];
    };
    const double z_far = window_depth(s.depth_far), z_near = window_depth(s.depth_near);
    if (params.verbose >= 2)
        message_printf("depths %f %f %f    %f %f %f    near = %f, far = %f\n", z_far,
                       window_depth(0), z_near, d[0], d[1], d[2], s.depth_near, s.depth_far);
    std::vector<float> depth;
    try {
        depth.assign(static_cast<size_t>(w) * h, 0.0f);
    } catch (const std::bad_alloc&) {
        complain("!can't get memory");
        return;
    }
    glFinish();
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, w, h, GL_DEPTH_COMPONENT, GL_FLOAT, depth.data());
    // Maps the far plane to 0 and the near plane to 1. With z_far = 0.8 and z_near = 0.3, k is -2,
    // and a buffer value of 0.55 gives (0.55 - 0.8) * -2 = 0.5.
    const double k = 1.0 / (z_near - z_far);
    std::string name = given;
    if (!floats) ensure_suffix(name, ".pgm");
    SafeFile file;
    if (!file.open(name)) return;
    FILE* out = file.stream();
    if (floats) {
        // The float file is a four-letter tag, width and height, the two planes in model units,
        // the same planes as window depths, and then one float a pixel.
        fwrite("YWDM", 1, 4, out);
        const uint32_t size[2] = {static_cast<uint32_t>(w), static_cast<uint32_t>(h)};
        for (uint32_t v : size) write_be_u32(&v, out);
        const float header[4] = {static_cast<float>(s.depth_near), static_cast<float>(s.depth_far),
                                 static_cast<float>(z_near), static_cast<float>(z_far)};
        for (float v : header) write_be_f32(&v, out);
        for (int y = h - 1; y >= 0; --y)
            for (int x = 0; x < w; ++x) {
                // Not clamped, unlike the PGM bytes: a point in front of the near plane gives more
                // than 1, one behind the far plane less than 0.
                const float v = static_cast<float>((depth[static_cast<size_t>(y) * w + x] - z_far) * k);
                write_be_f32(&v, out);
            }
    } else {
        fprintf(out, "P5\n%d %d\n255\n", w, h);
        std::vector<uint8_t> row(static_cast<size_t>(w));
        for (int y = h - 1; y >= 0; --y) {
            for (int x = 0; x < w; ++x)
                row[x] = depth_byte((depth[static_cast<size_t>(y) * w + x] - z_far) * k);
            fwrite(row.data(), 1, row.size(), out);
        }
    }
    if (!file.finish(true)) return;
    message_printf("%s buffer written to file `%s'\n", floats ? "Floating point depth" : "Depth",
                   name.c_str());
}

void imgout_format(const char* word, int count) {
    struct Named {
        const char* name;
        int format;
    };
    // The first row that matches wins, so the order decides between names that one abbreviation
    // could fit; PNG stands before PNGT for that reason.
    static const Named kNames[] = {{"PPM", kImagePpm},  {"PGM", kImagePgm},  {"RAW", kImageRaw},
                                   {"PNG", kImagePng},  {"PNGT", kImagePng}, {"TIFF", kImageTiff},
                                   {"TIF", kImageTiff}, {"JPEG", kImageJpeg}, {"JPG", kImageJpeg},
                                   {"BMP", kImageBmp},  {"JP2", kImageJp2},  {"GIF", kImageGif}};
    if (count >= 1) {
        const Named* match = nullptr;
        for (const Named& n : kNames)
            if (abbrev_match_nocase(word, n.name)) {
                match = &n;
                break;
            }
        if (!match) {
            complain("!unrecognized format, choose one of: png tif jpg ppm pgm raw jp2 bmp gif");
            return;
        }
        // The name is compared because PNG and PNGT share one format code.
        if (std::strcmp(match->name, "PNGT") == 0)
            complain("!option `PNGT' no longer available, using PNG");
        s.image_format = match->format;
    }
    message_printf("current image format is `%s'\n", image_format_name(s.image_format));
}

// COUNT selects the action: 1 writes a file, 2 sets both planes, 0 only reports them.
void imgout_depth(const char* first, const char* second, int count, double first_value,
                  double second_value) {
    if (count == 1) {
        write_depth_image(first);
        return;
    }
    if (count == 2) {
        const double near_value = depth_word_value(first, first_value),
                     far_value = depth_word_value(second, second_value);
        // Equal planes would make z_near - z_far zero in write_depth_image, which divides by it.
        // Both values are known before either is stored, so a refused pair leaves the old planes
        // in place.
        if (near_value == far_value) {
            complain("!Values of near and far must be different.");
            return;
        }
        s.depth_near = near_value;
        s.depth_far = far_value;
    }
    if (count <= 2) message_printf("near = %f, far = %f\n", s.depth_near, s.depth_far);
}

void ascii_render(int width, int height, int count) {
    if (arena.bead_count < 3) return;
    if (count == 0) {
        width = 50;
        height = 22;
    } else if (count == 1) {
        // Keeps the proportions of the default 50 x 22: a width of 75 gives 33. A width of 20
        // gives 8, which the check below refuses.
        height = 11 * width / 25;
    }
    if (width < 10 || height < 10 || static_cast<long>(width) * height >= 3334) {
        complain("!bad values");
        return;
    }
    std::vector<std::string> grid(static_cast<size_t>(height), std::string(width, ' '));
    // Only x and y count, and beads that fall in one cell share a dot. Rows grow downward while y
    // grows upward, hence the subtraction: in the 50 x 22 grid a bead at the origin lands in row
    // 11, column 25.
    for (int b = 0; b < arena.bead_count; ++b) {
        const double* p = arena.bead_pos[b];
        // Truncation toward zero: anything above -1 lands in row or column 0.
        const double row = (10.22 - p[1]) * height / 20.44, column = (p[0] + 10.22) * width / 20.44;
        if (row > -1 && row < height && column > -1 && column < width)
            grid[static_cast<int>(row)][static_cast<int>(column)] = '.';
    }
    // A one-character string, as message_out is given text; the second byte stays the terminator.
    char cell[2] = {0, 0};
    for (const std::string& line : grid) {
        for (char c : line) {
            cell[0] = c;
            message_out(cell);
        }
        message_out("\n");
    }
}

// ---------------------------------------------------------------------------
// Commands

namespace {

// A picture of the view cannot be made without the view window: the
// command says so, and how to go on, instead of writing nothing silently.
void say_view_window_needed(const char* command) {
    complainf("!%s needs the view window: start Yarnwork with a display (without one, "
              "xvfb-run -a yarnwork -stdin < script.yws), or draw an EPS picture with psout",
              command);
}

// The arguments start at words[1] but at ivals[0] and rvals[0], so ivals[1] is the number of
// words[2]. A first word that selects no sub-option is taken as a file name.
void imgout_command(COMMAND_ARGS) {
    const char* first = nargs >= 1 ? words[1] : "";
    if (std::strcmp(first, "squish") == 0) {
        if (nargs >= 2) s.image_squish = ivals[1];
        message_printf("Image output squishing factor set to %d.\n", s.image_squish);
    } else if (std::strcmp(first, "format") == 0) {
        imgout_format(words[2], nargs - 1);
    } else if (std::strcmp(first, "quality") == 0) {
        if (nargs >= 2) {
            // The negated range test also refuses NaN.
            if (!(rvals[1] >= 0 && rvals[1] <= 100)) {
                complain("!quality out of range, valid range is from 0 to 100");
                return;
            }
            s.jpeg_quality = rvals[1] / 100;
        }
        message_printf("current JPG image quality is %.0f\n", s.jpeg_quality * 100);
    } else if (std::strcmp(first, "depth") == 0) {
        // Only the form with one word after `depth` reads the window; setting or reporting the
        // planes goes on without it.
        if (nargs == 2 && !graphics_enabled()) {
            say_view_window_needed("imgout depth");
            return;
        }
        imgout_depth(words[2], words[3], nargs - 1, rvals[1], rvals[2]);
    } else if (std::strcmp(first, "window") == 0 && nargs == 2) {
        // Reached only with exactly one word after `window`; with any other count `window` itself
        // is taken as a file name below.
        static const char* const kNames[] = {"view", "cpanel", "command"};
        int chosen = -1;
        for (int k = 0; k < 3 && chosen < 0; ++k)
            if (abbrev_match_nocase(words[2], kNames[k])) chosen = k;
        if (chosen < 0)
            complain("!invalid window name, use one of: view cpanel command");
        else
            s.capture_window = chosen;
        message_printf("will output %s window\n", window_word(s.capture_window));
    } else {
        if (!graphics_enabled()) {
            say_view_window_needed("imgout");
            return;
        }
        std::string name = nargs >= 1 ? words[1] : "knot-pic";
        // A known suffix outranks the format setting: pic.gif is written as GIF even while the
        // setting is PNG. A number after the name replaces the squish setting for this picture
        // only.
        const int format = image_format_of_name(name.c_str(), s.image_format);
        write_image_file(name, format, nargs >= 2 ? ivals[1] : s.image_squish);
    }
}

void ascii_command(COMMAND_ARGS) { ascii_render(ivals[0], ivals[1], nargs); }

// lximgout: the four values go to the Lua script as string globals, set
// through the Lua API so that no quote or backslash of a file name can add
// code to a composed Lua line.
void lximgout_command(COMMAND_ARGS) {
    if (nargs >= 1 && std::strcmp(words[1], "-path") == 0) {
        if (nargs == 2)
            s.convert_path = words[2];
        else if (nargs == 1)
            message_printf("%s\n", s.convert_path.c_str());
        else
            message_out("Usage:\n  lximgout -path /path/to/convert\n");
        return;
    }
    std::string name = nargs >= 1 ? words[1] : "knot";
    ensure_suffix(name, ".png");
    int view_w = 0, view_h = 0;
    view_window_size(&view_w, &view_h);
    const int tiles = nargs >= 2 ? ivals[1] : 5, height = nargs >= 3 ? ivals[2] : view_h;
    // The picture's height is the view's, and there is no view.
    if (nargs < 3 && view_h <= 0) {
        say_view_window_needed("lximgout");
        return;
    }
    // Checked before any global is set, since the setter is called through this hook.
    if (!lua_string_global_setter) {
        complain("!Lua is not available");
        return;
    }
    const std::pair<const char*, std::string> globals[] = {{"convertPath", s.convert_path},
                                                           {"luxoFilename", name},
                                                           {"luxoNumTiles", std::to_string(tiles)},
                                                           {"luxoImageHeight", std::to_string(height)}};
    // A failed setter ends the command before the script runs, so the script does not start with a
    // mix of new and old values.
    for (const auto& [global, value] : globals)
        if (!lua_string_global_setter(global, value)) return;
    execute_line(std::string("lua do YW-lximgout"));
}

}  // namespace

void register_image_commands() {
    register_command("imgout", imgout_command, kEffectWritesFiles);
    register_command("ascii", ascii_command);
    register_imtile_command();
    register_command("lximgout", lximgout_command, kEffectWritesFiles | kEffectRunsPrograms);
}
