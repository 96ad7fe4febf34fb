// Pictures larger than the view window, rendered tile by tile (`imtile`).
//
// The picture is a grid of tiles no larger than the window. For each tile
// the whole scene is drawn once with the projection narrowed to that tile
// (the sub-frustum, or the sub-box of an orthographic view, that the tile's
// part of the picture sees) into a viewport of the tile's size, read back,
// and copied into a buffer that holds one row of tiles; each finished row is
// appended to the file at once, so the full picture never has to fit in
// memory. Tiles are visited row by row from the top. While it runs, line
// widths and point sizes are enlarged by min(columns, rows) and the text
// overlays are left out, so that the picture looks like an enlarged view.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct TileSettings {
    int tile_format = 1;               // 1 PPM, 4 raw; set by the suffix of a name
    int32_t max_image_dimension = 10000;
    bool tiling_active = false;        // on while imtile runs
};
extern TileSettings tile_settings;

// The tiler: an image of IMAGE_W x IMAGE_H pixels cut into tiles of at most
// TILE_W x TILE_H, columns left to right, rows from the top. Tiles in the
// last column and row may be narrower and lower.
class TileRenderer {
public:
    TileRenderer(int tile_w, int tile_h, int image_w, int image_h);
    // The projection of the whole picture (column-major, as OpenGL keeps it).
    void set_projection(const double* matrix);
    int columns() const { return columns_; }
    int rows() const { return rows_; }
    int current_column() const { return column_; }
    int current_row() const { return row_; }      // 0 is the top row
    int current_tile_width() const;
    int current_tile_height() const;
    // The projection of the current tile: the picture's projection followed
    // by the map of the tile's part of the picture onto the whole viewport.
    void tile_projection(double* out) const;
    // Starts the current tile: the viewport of its size at the window's
    // corner and its projection.
    void begin_tile() const;
    // Reads the tile (3 bytes a pixel, bottom row first, TILE_W x 3 bytes a
    // row) into BUFFER and moves on; false after the last tile.
    bool end_tile(uint8_t* buffer);
    // Moves on without reading (for tests); false after the last tile.
    bool next_tile();

private:
    int tile_w_, tile_h_, image_w_, image_h_;
    int columns_, rows_;
    int column_ = 0, row_ = 0;
    double projection_[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
};

// imtile [NAME [C [R [TW [TH]]]]]; COUNT is the number of argument words.
// True when tiles were drawn (the view then needs its own frame again).
bool imtile_render(const char* name, int columns, int rows, int tile_w, int tile_h, int count);
// The scene of one tile: cleared, then the frame's layers (knot, extras,
// overlays) without the buffer swap.
void imtile_draw_scene();

void register_imtile_command();   // imtile; the text overlays' tiling slot
