// The zoo view: the view window filled with a grid of small knot pictures,
// one cell drawn per idle call (interaction mode 8); afterwards the grid
// stays on the screen (mode 11) and a click on a cell loads its knot, or,
// for the Sorvane tools, sets their values from it.
//
// Three kinds of cells: 0 knots of the catalogue, 1 torus knots and links
// of the enumeration by crossing number, 2 the Sorvane tools' fraction zoo.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct ZooViewState {
    int kind = 0;
    int32_t first = 0;           // number of the first cell when drawing in order
    bool random = false;         // cells get random distinct numbers
    int rows = 0, columns = 0, cells = 0;
    std::vector<int32_t> numbers;   // the number drawn in each cell; grown, never shrunk
    int drawn = 0;
    int cells_drawn = 0;         // cells that got a knot before the loading ended
    bool loading = false;
    int width = 0, height = 0;   // the view window at the start
    int cell_width = 0, cell_height = 0;
    int margin = 0, inner_width = 0, inner_height = 0;
    double saved_tube_radius = 0, saved_scale = 0;
    uint32_t saved_show_flags = 0;
    int32_t saved_drawing = 1;
    std::string label;           // the cell's label (the shared text buffer)

    // The extra information line that shows each cell's label (label flag),
    // owned by the information texts; empty slots do nothing.
    void (*set_info_line)(const char* text) = nullptr;   // null clears the lines
    uint32_t info_show_bit = 0;   // the extras bit that shows the information lines
    void (*draw_info_line)() = nullptr;   // the information texts over a cell, unlit
};
extern ZooViewState zoo_view;

// Catalogue, torus and Sorvane zoos. The layout word: 0 a random 5 x 5
// grid, 1 a 5 x 5 grid, 2 rows x rows, any other rows x columns. A first
// number of 0 or less draws random distinct cells.
void zoo_view_start(int32_t first, int rows, int columns, int layout);
void zoo_view_start_load(int32_t first, int rows, int columns, int layout);
void zoo_view_start_sorvane(int32_t first, int rows, int columns, int layout);
// The idle function of mode 8.
void zoo_view_draw_next();
// The mouse function of mode 8 (acts on a release); also run after the last cell.
void zoo_view_finish(int button, int state);
// The mouse function of mode 11 (acts on a release): loads the cell under
// the pointer (GLUT's y, from the top).
void zoo_view_click(int button, int state, int x, int y);
// The cell under a pixel, or -1 for a cell that was never drawn; a pixel in
// the strip left over by the integer division counts as the last column or
// row.
int zoo_view_cell_at(int x, int y);
// Loads a knot file by name through the load core.
void load_knot_by_name(const char* name);

// Installs the callbacks of interaction modes 8 and 11.
void register_zoo_view();
