/*
 * Renders a picture that may be larger than the window by drawing the scene once per tile, reading
 * each tile back and writing it out as PPM or headerless RGB. The grid walker narrows the whole
 * view's projection to one tile, and for each tile the order is begin, draw, end, where ending
 * also steps to the next tile. The render function collects a grid row of tiles in a strip and
 * writes that strip when its last column is done. Two scope objects undo the tiling flag, line
 * scale and OpenGL view state on return, and the tile format and size limit persist between
 * commands in the shared settings.
 */
#include "export/image_tiles.h"

#include <GL/freeglut.h>
#include <GL/gl.h>

#include <algorithm>
#include <cstring>
#include <new>

#include "core/messages.h"
#include "core/parameters.h"
#include "core/registry.h"
#include "core/safe_file.h"
#include "core/scripts.h"
#include "core/util/numeric.h"
#include "core/view_hooks.h"
#include "model/display_link.h"
#include "render/draw.h"
#include "render/scene.h"
#include "scene/txt.h"

TileSettings tile_settings;

// The divisions round up, so a remainder gets its own narrower column or lower row: an image 1000
// wide with tiles of 300 has (1000 + 299) / 300 = 4 columns, the last 100 wide.
TileRenderer::TileRenderer(int tile_w, int tile_h, int image_w, int image_h)
    : tile_w_(tile_w), tile_h_(tile_h), image_w_(image_w), image_h_(image_h),
      columns_((image_w + tile_w - 1) / tile_w), rows_((image_h + tile_h - 1) / tile_h) {}

void TileRenderer::set_projection(const double* matrix) { std::memcpy(projection_, matrix, sizeof projection_); }

int TileRenderer::current_tile_width() const {
    return std::min(tile_w_, image_w_ - column_ * tile_w_);
}

int TileRenderer::current_tile_height() const {
    return std::min(tile_h_, image_h_ - row_ * tile_h_);
}

// Example: for an 800-wide image with tiles of 400, column 1 has x0 = 400, so xa = 0 and xb = 1.
// Then sx = 2 and tx = -1, which sends 0 to -1 and 1 to 1.
void TileRenderer::tile_projection(double* out) const {
    const double tw = current_tile_width(), th = current_tile_height();
    // The tile's pixels in the picture, y from the bottom as OpenGL counts.
    const double x0 = static_cast<double>(column_) * tile_w_;
    // Row 0 is the top of the picture. With height 700 and tiles of 300, rows 0, 1 and 2 start at
    // y0 = 400, 100 and 0, the last being 100 high.
    const double y0 = image_h_ - static_cast<double>(row_) * tile_h_ - th;
    // Its normalised device coordinates [a, b] stretched to [-1, 1].
    const double xa = 2 * x0 / image_w_ - 1, xb = 2 * (x0 + tw) / image_w_ - 1;
    const double ya = 2 * y0 / image_h_ - 1, yb = 2 * (y0 + th) / image_h_ - 1;
    const double sx = 2 / (xb - xa), sy = 2 / (yb - ya);
    const double tx = -(xa + xb) / (xb - xa), ty = -(ya + yb) / (yb - ya);
    // out = T P with T the map above, both column-major: rows 0 and 1 of P
    // become s times themselves plus t times row 3 (the w row).
    for (int c = 0; c < 4; ++c) {
        const double* p = projection_ + 4 * c;
        // The shift is multiplied by the w row because OpenGL divides by w afterwards, which
        // leaves a constant offset in perspective too. The z and w rows stay as they are, so depth
        // is the same in every tile.
        out[4 * c] = sx * p[0] + tx * p[3];
        out[4 * c + 1] = sy * p[1] + ty * p[3];
        out[4 * c + 2] = p[2];
        out[4 * c + 3] = p[3];
    }
}

void TileRenderer::begin_tile() const {
    double m[16];
    tile_projection(m);
    glViewport(0, 0, current_tile_width(), current_tile_height());
    glMatrixMode(GL_PROJECTION);
    glLoadMatrixd(m);
    glMatrixMode(GL_MODELVIEW);
}

// Call this after drawing and before the next begin_tile. BUFFER needs 3 * tile_w * tile_h bytes:
// the row length keeps the stride at a full tile even for a narrower last column, and alignment 1
// prevents padding when 3 * tile_w is no multiple of 4.
bool TileRenderer::end_tile(uint8_t* buffer) {
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glPixelStorei(GL_PACK_ROW_LENGTH, tile_w_);
    glReadPixels(0, 0, current_tile_width(), current_tile_height(), GL_RGB, GL_UNSIGNED_BYTE, buffer);
    glPixelStorei(GL_PACK_ROW_LENGTH, 0);
    return next_tile();
}

// Goes left to right, then down a row; false once the last tile has been passed.
bool TileRenderer::next_tile() {
    if (++column_ < columns_) return true;
    column_ = 0;
    return ++row_ < rows_;
}

void imtile_draw_scene() {
    set_clear_colour_cached(params.background);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    draw_scene_layers();
}

namespace {

// Tiling on for the length of one imtile, off on every way out.
struct TilingScope {
    TilingScope() { tile_settings.tiling_active = true; }
    ~TilingScope() {
        tile_settings.tiling_active = false;
        draw_state.tile_line_scale = 1.0;
    }
};

// The window's projection, viewport, read buffer and line and point sizes,
// given back on every way out; the sizes already set in OpenGL grow with
// the tiles as the drawing code's own do.
struct ViewRestorer {
    double projection[16];
    explicit ViewRestorer(double scale) {
        glGetDoublev(GL_PROJECTION_MATRIX, projection);
        // The pixel mode bit covers the read buffer, which the render function changes later. The
        // projection matrix belongs to no attribute group, hence the separate copy.
        glPushAttrib(GL_VIEWPORT_BIT | GL_LINE_BIT | GL_POINT_BIT | GL_PIXEL_MODE_BIT);
        GLfloat width = 1, size = 1;
        glGetFloatv(GL_LINE_WIDTH, &width);
        glGetFloatv(GL_POINT_SIZE, &size);
        glLineWidth(static_cast<GLfloat>(width * scale));
        glPointSize(static_cast<GLfloat>(size * scale));
    }
    ~ViewRestorer() {
        glPopAttrib();
        glMatrixMode(GL_PROJECTION);
        glLoadMatrixd(projection);
        glMatrixMode(GL_MODELVIEW);
        mark_view_changed();
    }
};

}  // namespace

// COUNT tells how many of the leading arguments were given; the others get defaults. False is
// returned only before any tile is drawn. True means the back buffer was drawn over, even if a
// script or finishing the file failed, so the caller must redraw.
bool imtile_render(const char* name_word, int columns, int rows, int tile_w, int tile_h, int count) {
    if (!graphics_enabled()) return false;
    std::string word = count >= 1 ? name_word : "knot";
    const bool script = !word.empty() && word[0] == '<';
    std::string name = script ? word.substr(1) : word;
    // Taken before the image suffix is added: `<scene` reads scene.yws and, with the PPM format
    // set, writes scene.ppm.
    const std::string script_name = name + ".yws";
    TilingScope tiling;
    make_view_current();
    const int window_w = glutGet(GLUT_WINDOW_WIDTH), window_h = glutGet(GLUT_WINDOW_HEIGHT);
    if (count < 2) columns = 2;
    // Rows follow columns, so a name and 3 alone give a 3x3 grid of window-sized tiles.
    if (count < 3) rows = columns;
    if (count < 4) tile_w = window_w;
    if (count < 5) tile_h = window_h;
    if (columns < 1 || rows < 1 || tile_w < 1 || tile_h < 1) {
        complain("!bad values for one or more parameters");
        return false;
    }
    // Computed in 64 bits, since 70000 columns of 40000 pixels already exceed an int. The limit
    // check below makes the later casts to int lossless.
    const int64_t image_w = static_cast<int64_t>(columns) * tile_w,
                  image_h = static_cast<int64_t>(rows) * tile_h;
    if (std::max(image_w, image_h) > tile_settings.max_image_dimension) {
        const int larger = static_cast<int>(std::min<int64_t>(std::max(image_w, image_h), INT32_MAX));
        complain_printf("!final image size exceeds maximum of %d pixels.  Enter the command "
                        "`imtile maxdimen %d' and retry.",
                        tile_settings.max_image_dimension, larger);
        return false;
    }
    const int iw = static_cast<int>(image_w), ih = static_cast<int>(image_h);
    draw_state.tile_line_scale = std::min(columns, rows);
    // A suffix in the name also sets the format for later calls: after pic.raw, a plain `view`
    // becomes view.raw.
    if (has_suffix_nocase(".raw", name.c_str()))
        tile_settings.tile_format = 4;
    else if (has_suffix_nocase(".ppm", name.c_str()))
        tile_settings.tile_format = 1;
    else
        name += tile_settings.tile_format == 4 ? ".raw" : ".ppm";
    if (tile_w > window_w || tile_h > window_h) {
        complain("!Tile dimensions should not exceed viewport dimensions.");
        return false;
    }
    ViewRestorer restorer(draw_state.tile_line_scale);
    static const char* const kKinds[] = {"perspective.\n\t", "orthographic.\n\t", "frustum.\n\t"};
    const int kind = view_projection_kind();
    message_printf("Rendering a tiled image with %d tiles (%dx%d) of size %dx%d pixels (%dx%d pixels "
                   "total size), projection is %s",
                   columns * rows, columns, rows, tile_w, tile_h, iw, ih,
                   kKinds[kind >= 0 && kind < 3 ? kind : 0]);
    std::vector<uint8_t> tile, row;
    try {
        tile.assign(static_cast<size_t>(3) * tile_w * tile_h, 0);
    } catch (const std::bad_alloc&) {
        complain("!malloc of tile buffer failed!");
        return false;
    }
    try {
        // One grid row at full image width, so memory grows with the tile height and not with the
        // image height.
        row.assign(static_cast<size_t>(3) * iw * tile_h, 0);
    } catch (const std::bad_alloc&) {
        complain("!malloc of tile row buffer failed!");
        return false;
    }
    GLint draw_buffer = GL_BACK;
    glGetIntegerv(GL_DRAW_BUFFER, &draw_buffer);
    glReadBuffer(static_cast<GLenum>(draw_buffer));
    TileRenderer tiler(tile_w, tile_h, iw, ih);
    // The matrix saved before the first tile; each tile is derived from it, not from the narrowed
    // matrix of the tile before.
    tiler.set_projection(restorer.projection);
    SafeFile file;
    if (!file.open_path(name)) {
        complainf("!couldn't open image file `%s'", name.c_str());
        return false;
    }
    FILE* out = file.stream();
    if (tile_settings.tile_format == 1) {
        fputs("P6\n", out);
        fputs("# PPM file created by Yarnwork\n", out);
        fprintf(out, "%d %d\n", iw, ih);
        fputs("255\n", out);
    }
    bool more = true;
    for (int t = 0; more; ++t) {
        mark_view_changed();
        tiler.begin_tile();
        // Read before end_tile, which moves on to the next tile and its size.
        const int c = tiler.current_column(), tw = tiler.current_tile_width(),
                  th = tiler.current_tile_height();
        // The script runs once for each tile, four times for a 2x2 grid, and has to draw the scene
        // itself, as imtile_draw_scene is not called here.
        if (script) {
            // The rows finished so far stay in the file.
            if (!read_command_file(script_name)) {
                file.finish(true);
                return true;
            }
        } else {
            imtile_draw_scene();
        }
        more = tiler.end_tile(tile.data());
        message_printf("%d \t", t);
        // Each tile row lands 3 * tile_w * c bytes into its strip row: with tiles of 400, column 1
        // starts at byte 1200.
        for (int y = 0; y < th; ++y)
            std::memcpy(row.data() + static_cast<size_t>(y) * 3 * iw + static_cast<size_t>(3) * tile_w * c,
                        tile.data() + static_cast<size_t>(y) * 3 * tile_w, static_cast<size_t>(3) * tw);
        // glReadPixels delivers the bottom row first while the file begins at the top, so the
        // strip is written from its last filled row down to 0.
        if (c == tiler.columns() - 1)
            for (int y = th - 1; y >= 0; --y) fwrite(row.data() + static_cast<size_t>(y) * 3 * iw, 1, static_cast<size_t>(3) * iw, out);
    }
    if (!file.finish(true)) return true;
    message_printf("\n%s image written to file `%s', size %dx%d pixels.\n",
                   tile_settings.tile_format == 4 ? "RAW" : "PPM", name.c_str(), iw, ih);
    post_view_redisplay();
    return true;
}

static void imtile_command(COMMAND_ARGS) {
    if (!graphics_enabled()) return;
    // Needs exactly two arguments; `imtile maxdimen` alone renders to a file of that name.
    if (nargs == 2 && std::strcmp(words[1], "maxdimen") == 0) {
        tile_settings.max_image_dimension = ivals[1];
        message_printf("maximum image dimension set to %d\n", tile_settings.max_image_dimension);
        return;
    }
    // The tiles were drawn into the back buffer: the view's own frame goes
    // back there, so that the buffer holds what the window shows.
    if (imtile_render(words[1], ivals[1], ivals[2], ivals[3], ivals[4], nargs)) call_display_function();
}

void register_imtile_command() {
    register_command("imtile", imtile_command, kEffectWritesFiles);
    // The flag is read at each call, so the hook answers true only while an imtile is running.
    txt_hooks.tiled_render_active = [] { return tile_settings.tiling_active; };
}
