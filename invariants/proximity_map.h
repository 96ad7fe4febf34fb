// The proximity map: the distances between all pairs of beads (or segments)
// of the live knot, kept as a packed upper triangle, coloured for its own
// window and exported as comma-separated text or a PPM image.
#pragma once

#include <string>
#include <vector>

// Cursor moves of the map's keys.
enum class MapKey { Left, Up, Right, Down, Farthest, Nearest };

// The window side of the map; the window module fills the slots when it
// registers. While they are empty (no graphics) nothing is drawn.
struct ProximityMapWindowHooks {
    int (*create)(int width, int height) = nullptr;   // the new GLUT window id
    void (*resize)(int window, int width, int height) = nullptr;
    void (*destroy)(int window) = nullptr;
    void (*redisplay)(int window) = nullptr;
    void (*build_panel_page)() = nullptr;
    void (*refresh_panel)() = nullptr;
};
extern ProximityMapWindowHooks map_window_hooks;

struct ProximityMap {
    // Row i holds the diagonal entry, then (i, j) for j = i+1 .. n-1.
    std::vector<double> table;
    int n = 0;                  // bead count the table was built for
    int mode = 1;               // 1 segments, 2 beads, 4 lattice, 8 angle-weighted
    int bead_limit = 1500;
    int warned_count = -1;      // bead count of the last over-limit warning
    int heatmap = 0;            // colouring 0 .. 4
    int heatmap_bits = 1;       // 1 << heatmap, for the panel's radio group
    int mode_bits = 1;          // the mode's bit, for the panel's radio group
    double cldist = 20.0, hstart = 0.0, hrange = 258.0;
    double D = 8.0, W = 2.5, M = 0.2;
    int steps = 9;
    double xoff = 0, yoff = 0, scale = 1, angle = 0;
    int shift_i = 0, shift_j = 0;
    bool cursor_shown = false;
    int cursor_x = 0, cursor_y = 0;
    int window = 0;             // GLUT id, 0 while closed
    int width = 0, height = 0, smaller = 0;
    int on_top = 0;
    bool used = false;
    bool panel_built = false;
};
extern ProximityMap proximity_map;

// Offset of entry (i, j), j >= i, in a table built for n beads.
inline long map_index(int n, int i, int j) {
    return static_cast<long>(i) * n - static_cast<long>(i) * (i - 1) / 2 + (j - i);
}
double map_table_value(int i, int j);   // either order
double map_pair_distance(int i, int j);
const char* map_mode_name(int mode);
void map_colour(double d, double rgb[3]);
void map_compute();
// Recomputes while the window is open (after knot changes and steps).
void map_invalidate(int now);
void map_compute_if_on();
void map_reset();
void map_open(int width, int height, int nwords);
bool map_write_csv(const char* name, int nwords);
bool map_write_ppm(const char* name, int nwords);
void map_cursor_key(MapKey key);
void map_report_cursor();
bool proximity_map_used();
void register_map_command();

// The cursor's pair, which the selection overlay marks in the view while the
// map window shows the cursor.
struct ProximityPair {
    bool shown = false;
    int type = 0;          // 1 two cylinders, 2 and 8 two beads, 4 two beads as dodecahedra
    int first = -1, second = -1;
    double line_width = 1;
};
ProximityPair proximity_map_pair();
