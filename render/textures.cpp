/*
 * Makes the OpenGL texture that the tube is drawn with, from an image file, the view window, a
 * checkerboard or a canvas painted row by row. Each source first leaves its pixels in
 * `textures.pending`, with their size and the alpha flag; make_texture_object then uploads them,
 * applies the current modes to the bound texture and frees the pixels. The repeats end up in the
 * component records, where they follow the geometry. Without a context the OpenGL calls are
 * skipped, but modes, sizes and repeats are still kept.
 */
#include "render/textures.h"

#include <GL/gl.h>
#include <GL/glu.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <strings.h>

#include "core/messages.h"
#include "core/parameters.h"
#include "core/safe_file.h"
#include "core/util/numeric.h"
#include "core/values.h"
#include "core/view_hooks.h"
#include "model/arena.h"
#include "model/geometry.h"
#include "render/colours.h"
#include "render/geometry_sink.h"

// The `reset` option goes back to this same mode, so the two have to agree.
TextureState::TextureState() : application_mode(GL_MODULATE) {}

TextureState textures;
// The canvas that `teximage` paints. Its pixels are copied when applied, so rows painted later do
// not alter a texture already made.
TextureImage texture_image;

namespace {

// Has to hold before any OpenGL call here. The two helpers below do not test it themselves and
// rely on their callers.
bool gl() { return sink_state.gl_ready != 0; }

// clear() alone would keep the capacity, and an image can take many megabytes.
void release_pending() {
    textures.pending.clear();
    textures.pending.shrink_to_fit();
}

// Wrapping belongs to the bound texture object, not to the context, so the right texture must be
// bound first. It replaces the GL_CLAMP of create_texture, with which coordinates above 1 would
// not tile the image.
void set_wrap_repeat() {
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
}

// While generation is enabled OpenGL computes s and t itself and ignores the coordinates given
// with the vertices, so normal mode has to disable it again.
void generate_coordinates(int generation) {
    glTexGeni(GL_S, GL_TEXTURE_GEN_MODE, generation);
    glTexGeni(GL_T, GL_TEXTURE_GEN_MODE, generation);
    glEnable(GL_TEXTURE_GEN_S);
    glEnable(GL_TEXTURE_GEN_T);
}

// Call this with the texture bound, because some modes change its wrapping. It is needed again
// after every new texture object, which starts out clamped.
void apply_modes() {
    if (gl()) glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, textures.application_mode);
    switch (textures.coordinate_mode) {
        case kTextureNormal:
            if (gl()) {
                glDisable(GL_TEXTURE_GEN_S);
                glDisable(GL_TEXTURE_GEN_T);
            }
            // Normal mode is the one that takes its coordinates from the repeats. They are worked
            // out afresh here, since the automatic values depend on the present geometry.
            set_texture_repeats(textures.repeat_around, textures.repeat_along);
            if (gl()) set_wrap_repeat();
            break;
        case kTextureObject:
            if (gl()) generate_coordinates(GL_OBJECT_LINEAR);
            break;
        case kTextureEye:
            if (gl()) {
                generate_coordinates(GL_EYE_LINEAR);
                set_wrap_repeat();
            }
            break;
        // Environment mode comes here. Sphere map coordinates stay within 0 to 1, so the wrapping
        // is left as it is.
        default:
            if (gl()) generate_coordinates(GL_SPHERE_MAP);
            break;
    }
}

// The texture object of the pending image; false without one.
bool make_texture_object() {
    if (textures.pending.empty()) {
        complain("!Attempt to bind null texture!");
        return false;
    }
    // The old object goes first, because its name is overwritten below and could not be deleted
    // afterwards.
    if (gl() && textures.object) glDeleteTextures(1, &textures.object);
    printf("%d %d\n", textures.width, textures.height);
    fflush(stdout);
    textures.object = create_texture(textures.pending.data(), textures.width, textures.height,
                                     textures.alpha ? GL_RGBA : GL_RGB);
    // Binding comes before apply_modes, which sets the wrapping of whatever texture is bound.
    if (gl()) glBindTexture(GL_TEXTURE_2D, textures.object);
    apply_modes();
    // The upload has copied the pixels into OpenGL, so this copy is no longer needed.
    release_pending();
    return true;
}

void changed_image() {
    post_view_redisplay();
    params.dirty = 1;
}

// After a change of mode, file, repeats or alpha: the texture object when
// an image waits for one.
void after_change() {
    if (!textures.pending.empty()) make_texture_object();
    changed_image();
}

// The length test comes first, so that the pointer never falls before the start of a name shorter
// than the suffix.
bool ends_with_nocase(const char* name, const char* suffix) {
    size_t n = strlen(name), m = strlen(suffix);
    return n >= m && strcasecmp(name + n - m, suffix) == 0;
}

// The image file NAME becomes the pending image; false after reporting.
bool read_image_file(const char* name) {
    // An earlier image is dropped before reading, so a failed read leaves nothing behind that
    // after_change could upload by mistake.
    release_pending();
    textures.alpha = false;
    const TextureImageReaders& r = textures.readers;
    bool ok = false;
    int w = 0, h = 0;
    // The readers fill a local buffer, which moves to `pending` only on success; a partly read
    // image is never uploaded.
    std::vector<unsigned char> pixels;
    if (ends_with_nocase(name, ".pix")) {
        if (!r.pix) {
            complain("!images cannot be read yet");
            return false;
        }
        ok = r.pix(name, pixels, w, h);
    } else if (ends_with_nocase(name, ".pam")) {
        if (!r.pam) {
            complain("!images cannot be read yet");
            return false;
        }
        ok = r.pam(name, textures.alpha_factor, pixels, w, h);
        // This makes the upload take four bytes per pixel instead of three, so it must agree with
        // what the reader delivers. A failed read sets it back below.
        textures.alpha = true;
    } else {
        std::string file = name;
        // Any other name gets the suffix added: `marble` is read as `marble.ppm`, and `marble.png`
        // as `marble.png.ppm`.
        if (!ends_with_nocase(name, ".ppm") && !ends_with_nocase(name, ".pgm")) file += ".ppm";
        if (!r.pnm) {
            complain("!images cannot be read yet");
            return false;
        }
        ok = r.pnm(file.c_str(), pixels, w, h);
    }
    if (!ok || pixels.empty()) {
        textures.alpha = false;
        return false;
    }
    textures.pending = std::move(pixels);
    textures.width = w;
    textures.height = h;
    return true;
}

// Reads the picture the view window shows.
bool read_view_window() {
    if (!gl() || !textures.readers.view) return false;
    int w = 0, h = 0;
    std::vector<unsigned char> pixels;
    // On failure the pending image, its size and the alpha flag all stay as they were.
    if (!textures.readers.view(pixels, w, h) || w <= 0 || h <= 0) return false;
    textures.pending = std::move(pixels);
    textures.width = w;
    textures.height = h;
    textures.alpha = false;
    return true;
}

struct NamedMode {
    const char* word;
    int mode;
};

// The first mode whose name the word abbreviates into *OUT; false after
// reporting the choices.
template <size_t N>
bool choose_mode(const char* word, const NamedMode (&modes)[N], int* out, const char* what,
                 const char* choices) {
    // The order of the table decides when a word abbreviates several names: the earlier entry
    // wins.
    for (const NamedMode& m : modes)
        if (abbrev_match(word, m.word)) {
            *out = m.mode;
            return true;
        }
    // `what` is a format that takes the rejected word, while `choices` is printed as it stands.
    // *OUT keeps its old value.
    complainf(what, word);
    message_out(choices);
    return false;
}

bool set_coordinate_mode(const char* word) {
    // Environment stands before eye and so wins for a word that abbreviates both.
    static const NamedMode kModes[] = {{"environment", kTextureEnvironment},
                                       {"normal", kTextureNormal},
                                       {"eye", kTextureEye},
                                       {"object", kTextureObject}};
    return choose_mode(word, kModes, &textures.coordinate_mode, "!unknown texture mode `%s'",
                       "choose from: environment normal eye object\n");
}

bool set_application_mode(const char* word) {
    static const NamedMode kModes[] = {
        {"decal", GL_DECAL}, {"modulate", GL_MODULATE}, {"blend", GL_BLEND}, {"replace", GL_REPLACE}};
    return choose_mode(word, kModes, &textures.application_mode,
                       "!unknown texture application mode `%s'",
                       "choose from: decal modulate blend replace\n");
}

// NARGS counts the option word too, and ivals[1] belongs to the word after it. `checker` gives
// 128x128, `checker 64` gives 64x64, and `checker 64 32` is 64 wide and 32 high.
void checker_option(int nargs, const int* ivals) {
    int w = 128, h = 128;
    if (nargs >= 3) {
        w = ivals[1];
        h = ivals[2];
    } else if (nargs == 2) {
        w = h = ivals[1];
    }
    // At the upper limit the image takes 8192 * 8192 * 3 = 201326592 bytes, which an int still
    // holds.
    if (w < 1 || w > 8192 || h < 1 || h > 8192) {
        char text[160];
        snprintf(text, sizeof text, "Values of %d for width and/or %d for height are absurd.", w, h);
        complain(text);
        return;
    }
    if (params.verbose) message_printf("Making a checkerboard texture of size %dx%d pixels.\n", w, h);
    textures.pending = checkerboard(w, h);
    textures.width = w;
    textures.height = h;
    textures.alpha = false;
    make_texture_object();
    changed_image();
}

// The options are tried in order and before file names, so a single word is read as an image file
// only when it abbreviates no option. Two words that match no option are a coordinate mode and a
// file.
void texture_command(COMMAND_ARGS) {
    if (!graphics_enabled()) return;
    // The OpenGL calls below act on the current context, so the view's context has to be made
    // current before them.
    make_view_current();
    const char* option = words[1];
    if (abbrev_match(option, "checker")) {
        checker_option(nargs, ivals);
    } else if (abbrev_match(option, "view")) {
        if (read_view_window()) {
            make_texture_object();
            changed_image();
        }
    } else if (abbrev_match(option, "off")) {
        texturing_off();
        post_view_redisplay();
    } else if (abbrev_match(option, "on")) {
        textures.on = true;
        post_view_redisplay();
    } else if (abbrev_match(option, "reset")) {
        // The repeats, the alpha factor and the texture object survive a reset; only the modes,
        // the pending image and the on flag change.
        release_pending();
        textures.coordinate_mode = kTextureEnvironment;
        textures.application_mode = GL_MODULATE;
        texturing_off();
        post_view_redisplay();
    } else if (abbrev_match(option, "write")) {
        textures.save_ppm = !textures.save_ppm;
        message_out(textures.save_ppm ? "Will save PPM file.\n" : "Will not save PPM file.\n");
    } else if (abbrev_match(option, "appmode")) {
        if (set_application_mode(words[2])) after_change();
    } else if (abbrev_match(option, "mode")) {
        if (!set_coordinate_mode(words[2])) return;
        // Another texture may be bound by now, and apply_modes would then change the wrapping of
        // that one.
        if (gl() && textures.object) glBindTexture(GL_TEXTURE_2D, textures.object);
        apply_modes();
        after_change();
    } else if (abbrev_match(option, "repeat")) {
        // The requests are stored as typed, with 0 and -1 unresolved, so that apply_modes can work
        // them out again for a changed geometry.
        textures.repeat_around = ivals[1];
        textures.repeat_along = ivals[2];
        set_texture_repeats(textures.repeat_around, textures.repeat_along);
        after_change();
    } else if (abbrev_match(option, "alpha")) {
        // The factor goes to the .pam reader, so it takes effect when such a file is next read.
        textures.alpha_factor = rvals[1];
        after_change();
    } else if (nargs == 1) {
        if (read_image_file(words[1])) after_change();
    } else if (nargs == 2) {
        // A bad mode word stops the command before the file is read. A good one stays in force
        // even if the file then fails.
        if (set_coordinate_mode(words[1]) && read_image_file(words[2])) after_change();
    } else {
        complain("!inappropriate use of `texture' command!");
    }
}

// Paints rows lo .. hi of the canvas.
void paint_rows(int lo, int hi, int r, int g, int b) {
    TextureImage& t = texture_image;
    // Both ends are tested before a pixel is written, so a range is painted whole or not at all.
    // Rows count from 0 and HI is included.
    for (int row : {lo, hi})
        if (row < 0 || row >= t.height) {
            complainf_int("!a bad value found (%d) for row number", row);
            return;
        }
    if (params.verbose >= 3)
        message_printf("setting row %d to %d to colour (%d, %d, %d)\n", lo, hi, r, g, b);
    for (int row = lo; row <= hi; ++row)
        for (int x = 0; x < t.width; ++x) {
            // Three bytes per pixel, row after row: with width 10, row 2 and x 3 the offset is (2
            // * 10 + 3) * 3 = 69. The cast keeps the product out of int.
            unsigned char* p = &t.pixels[(static_cast<size_t>(row) * t.width + x) * 3];
            p[0] = static_cast<unsigned char>(r);
            p[1] = static_cast<unsigned char>(g);
            p[2] = static_cast<unsigned char>(b);
        }
    t.modified = true;
}

// The number of words tells the four forms apart: one row or two, then a colour as one word (3 or
// 4) or as three integers (5 or 6). Any other count is ignored.
void teximage_row(int nargs, const int* ivals, char (*words)[kWordSize]) {
    int r1 = ivals[1], r2 = ivals[1], red = 0, green = 0, blue = 0;
    switch (nargs) {
        case 3:
            if (!parse_colour_ints(words[3], &red, &green, &blue)) return;
            break;
        case 4:
            r2 = ivals[2];
            if (!parse_colour_ints(words[4], &red, &green, &blue)) return;
            break;
        case 5:
            red = ivals[2], green = ivals[3], blue = ivals[4];
            break;
        case 6:
            r2 = ivals[2];
            red = ivals[3], green = ivals[4], blue = ivals[5];
            break;
        default: return;
    }
    // The rows may come in either order, so `row 9 4` paints 4 to 9. The mask keeps the low eight
    // bits of each colour: 256 becomes 0 and -1 becomes 255.
    paint_rows(std::min(r1, r2), std::max(r1, r2), red & 255, green & 255, blue & 255);
}

void teximage_write() {
    // Asked before the file is opened, so a refused command writes nothing.
    if (form_refused("teximage write", kEffectWritesFiles)) return;
    const TextureImage& t = texture_image;
    SafeFile file;
    if (!file.open("a.ppm")) return;
    FILE* f = file.stream();
    fprintf(f, "P6\n%d %d\n255\n", t.width, t.height);
    if (!t.pixels.empty()) fwrite(t.pixels.data(), 1, t.pixels.size(), f);
    file.finish(true);
}

void teximage_command(COMMAND_ARGS) {
    TextureImage& t = texture_image;
    const char* option = words[1];
    if (strcmp(option, "new") == 0) {
        if (nargs != 3) return;
        t.name = "texi";
        // A side whose integer and real readings differ, such as 64.5, is refused as well. The old
        // size and pixels are then kept.
        const int64_t w = ivals[1], h = ivals[2];
        // The sides are checked one by one and the area in 64 bits, so
        // that no product wraps round to a small canvas.
        if (w < 5 || h < 5 || w > 10000000 || h > 10000000 || w * h > 10000000 ||
            rvals[1] != static_cast<double>(w) || rvals[2] != static_cast<double>(h)) {
            complain("!one or more bad values!");
            return;
        }
        t.width = static_cast<int>(w);
        t.height = static_cast<int>(h);
        // The new canvas is black and loses earlier painting. With the flag cleared, `apply` does
        // nothing until a row has been painted.
        t.pixels.assign(static_cast<size_t>(w * h * 3), 0);
        t.modified = false;
        if (params.verbose >= 3)
            message_printf("`%s' texture image set to size %dx%d\n", t.name.c_str(), t.width,
                           t.height);
    } else if (strcmp(option, "row") == 0) {
        teximage_row(nargs, ivals, words);
    } else if (strcmp(option, "apply") == 0) {
        if (!t.modified) return;
        // A copy, not a move, so the canvas can be painted further and applied again.
        textures.pending = t.pixels;
        textures.width = t.width;
        textures.height = t.height;
        textures.alpha = false;
        // The mode and repeats have to be set before make_texture_object, whose apply_modes reads
        // them. One repeat each way spreads the canvas once over each component.
        textures.coordinate_mode = kTextureNormal;
        textures.repeat_around = textures.repeat_along = 1;
        make_texture_object();
        for (int c = 0; c < arena.component_count; ++c)
            arena.components[c].u_repeat = arena.components[c].v_repeat = 1;
        params.dirty = 1;
    } else if (strcmp(option, "write") == 0) {
        teximage_write();
    }
}

}  // namespace

// PIXELS must be packed without padding, in the layout FORMAT names. The new texture is left
// bound, and the result is 0, the name of no texture object, without a context.
unsigned create_texture(const unsigned char* pixels, int width, int height, int format) {
    if (!gl()) return 0;
    GLuint name = 0;
    glGenTextures(1, &name);
    glBindTexture(GL_TEXTURE_2D, name);
    // OpenGL assumes rows padded to four bytes by default. An RGB row 5 pixels wide has 15 bytes
    // and would be read as 16, which skews the image.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    // This filter needs the whole mipmap chain, which gluBuild2DMipmaps supplies. That call also
    // scales images whose sides are not powers of two.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    gluBuild2DMipmaps(GL_TEXTURE_2D, GL_RGBA, width, height, static_cast<GLenum>(format),
                      GL_UNSIGNED_BYTE, pixels);
    return name;
}

unsigned create_texture_rgb(const unsigned char* pixels, int width, int height) {
    return create_texture(pixels, width, height, GL_RGB);
}

std::vector<unsigned char> checkerboard(int width, int height) {
    std::vector<unsigned char> pixels(static_cast<size_t>(width) * height * 3);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            // Bit 3 flips every 8 pixels, which makes squares of 8 by 8. At x = 9, y = 0 the
            // result is white; at x = 9, y = 9 the bits cancel and it is black.
            unsigned char v = ((x ^ y) & 8) ? 255 : 0;
            unsigned char* p = &pixels[(static_cast<size_t>(y) * width + x) * 3];
            p[0] = p[1] = p[2] = v;
        }
    return pixels;
}

// A request of 0 chooses a fitting number, -1 ties the repeats to the mesh, and other values are
// used as they are. The number around is settled first because the automatic number along depends
// on it.
void set_texture_repeats(int around_requested, int along_requested) {
    if (arena.component_count == 0) return;
    double around = around_requested;
    if (around_requested == 0)
        around = 4;
    else if (around_requested == -1)
        around = params.nsegments != 0 ? params.nsegments : 4;
    for (int c = 0; c < arena.component_count; ++c) {
        ComponentRecord& rec = arena.components[c];
        double along = along_requested;
        if (along_requested == -1) {
            // With beads 0 to 9 and an `ncurve` of 5 this gives 10 * 5 = 50 repeats.
            along = static_cast<double>(rec.last - rec.first + 1) * params.ncurve;
        } else if (along_requested == 0) {
            // Keeps the image's proportions: length over circumference, times the repeats around.
            // Length 100, radius 0.5 and 4 around give 100 / 3.1416 * 4 = 127.3, so 127. Rounding
            // to a whole number lets the pattern meet itself where a closed component joins.
            // Radius 0 gives 0 instead of a division by zero.
            double length = component_edge_stats(false, c, nullptr, nullptr, nullptr);
            along = params.cyl_rad != 0 ? nint(length / (2 * M_PI * params.cyl_rad) * around) : 0;
        }
        rec.u_repeat = around;
        rec.v_repeat = along;
        if (params.Debug)
            message_printf("Component #%d: u_repeat = %f, v_repeat = %f\n", c, rec.u_repeat,
                           rec.v_repeat);
    }
}

// The texture object and the modes stay, so the same picture is there when texturing is turned on
// again.
void texturing_off() {
    textures.on = false;
    if (gl()) glDisable(GL_TEXTURE_2D);
}

// Frees the canvas only; a texture already made from it has its own copy. A second call does
// nothing.
void teximage_release() {
    TextureImage& t = texture_image;
    if (t.pixels.empty()) return;
    if (params.verbose >= 3) {
        message_printf("texture image `%s' of size %dx%d destroyed\n", t.name.c_str(), t.width,
                       t.height);
        printf("destroying %s", t.name.c_str());
        fflush(stdout);
    }
    t.pixels.clear();
    t.pixels.shrink_to_fit();
}

void register_texture_commands() {
    register_command("teximage", teximage_command);
    register_command("texture", texture_command);
}
