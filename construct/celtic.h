// The Celtic designer: knotwork drawn on a grid of four-sided cells.
//
// Strands run diagonally through the cells, cross each other at the
// midpoints of the cell edges and turn where a break line stops them. This
// module owns the grid (cells, links, breaks, the regular layouts and the
// edits of the whole grid), the tracer that walks the strands over it, the
// copy of the strands into the arena, the grid side of the editor's hover
// and click, the CELT section of the native file and the `celtic` command.
//
// Cell geometry: corners counterclockwise seen from +z for the regular
// layouts; edge i runs from corner i to corner i+1 (mod 4). A shared edge is
// described from both sides: if nb[i] is N, N.nb[side[i]] is the cell, and
// corner i is corner side[i]+1 of N while corner i+1 is corner side[i] of N.
//
// Four-character codes (grid kinds and layouts) are 32-bit numbers whose
// bytes, most significant first, spell the word.
#pragma once

#include <cstdint>
#include <cstdio>
#include <deque>
#include <list>
#include <string>
#include <vector>

constexpr uint32_t four_cc(const char (&s)[5]) {
    return (uint32_t(uint8_t(s[0])) << 24) | (uint32_t(uint8_t(s[1])) << 16) |
           (uint32_t(uint8_t(s[2])) << 8) | uint32_t(uint8_t(s[3]));
}
constexpr uint32_t kCelticRectGrid = four_cc("grid");   // rebuilt from its size
constexpr uint32_t kCelticCircGrid = four_cc("Grid");   // rebuilt from size, layout, radius
constexpr uint32_t kCelticAGrid = four_cc("AGrd");      // older regular form with two vectors
constexpr uint32_t kCelticMesh = four_cc("Mesh");       // every corner and link stored
constexpr uint32_t kCelticRect = four_cc("RECT");
constexpr uint32_t kCelticCirc = four_cc("CIRC");

struct CelticPathNode;

struct CelticCell {
    double corner[4][3];
    double centre[3];
    double edge_mid[4][3];   // the crossing points of the strands
    double tert[4][3];       // midpoints of centre and corners: the strands' vertices
    double normal[3];
    CelticCell* nb[4];       // across edge i; null at the border
    CelticCell* diag[4];     // at corner i, set by the neighbour check
    CelticCell* prev;
    CelticCell* next;
    CelticCell* dual;
    CelticPathNode* xing[4];   // the strand segment over the midpoint of edge i
    uint32_t index;
    int32_t hover_edge;
    double size;             // the picking tolerance
    int8_t side[4];
    uint8_t mark[4];         // how often tertiary point i ended a traced segment
    uint8_t used[4][6];      // moves already taken from tertiary point i
    uint8_t sbreak[4];       // wall from the centre through edge i's midpoint
    uint8_t pbreak[4];       // wall along edge i
    uint8_t hover_mark;
    uint8_t active;
};

struct CelticPathNode {
    CelticPathNode* partner = nullptr;   // the node whose segment crosses this one's
    int32_t sign = 0;                    // +1 over, -1 under, 0 no crossing
    double position[3] = {};
    uint32_t cell = 0;
    uint32_t tert = 0;
    double normal[3] = {};
    int32_t turn = 0;                    // in units of 45 degrees, counterclockwise positive
    uint32_t serial = 0;
};

// One strand; a node's segment runs to the next node (the first after the
// last), and a crossing lies at the midpoint of its segment.
struct CelticPath {
    std::deque<CelticPathNode> nodes;   // a deque keeps node addresses for the partners
    uint32_t closed = 0;
    double colour[3] = {};
};

// The colour slots of the editor, in the order `celtic colour` lists them.
enum CelticColourSlot { kCelticP, kCelticPh, kCelticPb, kCelticS, kCelticSh, kCelticSb, kCelticT,
                        kCelticBg, kCelticYw, kCelticColourCount };

struct CelticDesigner {
    // The grid: one block, chained in index order.
    std::vector<CelticCell> cells;
    CelticCell* hover = nullptr;
    int grid_made = 0;
    int32_t nrows = 0, ncols = 0;
    uint32_t layout = kCelticRect;
    double inner_radius = 0;
    double ring_width = 2.0;
    uint32_t kind = kCelticCircGrid;
    double vector_a[3] = {1, 0, 0}, vector_b[3] = {0, 1, 0};   // kept for "AGrd" files only
    int auto_trace = 1;
    int32_t rect_ncols = 4, rect_nrows = 2;
    int rect_autocreate = 1;
    int32_t circ_ncircum = 12, circ_nradial = 3;
    double circ_inner = 3.0;
    int circ_autocreate = 1;
    int32_t symmetry = 0;

    // Tracing.
    std::list<CelticPath> paths;
    CelticCell* current_cell = nullptr;
    int current_tert = -1;
    CelticCell* previous_cell = nullptr;
    int previous_tert = -1;
    int32_t total_turning = 0;
    int bad_strand = 0;
    uint32_t node_serial = 0;
    double hue = 33;
    int step_messages = 0;
    int32_t crossing_count = 0, nugatory_count = 0, smallest_component = 0;
    int32_t smallest = 0;        // fewest nodes a strand may have for a copy
    int nonugatories = 0;        // refuse copies with nugatory crossings
    uint32_t after_copy = 3;     // 1 sradius 0.3, 2 scale 2, 4 ago 15

    // Editing and display.
    uint32_t show = 43;
    int labels = 0;
    int debug = 0;
    int primary_hover = 0, secondary_hover = 0;
    int cell_mode = 0, info_mode = 0;
    int32_t last_reported = -1022;
    int entered = 0;
    int legacy = 0;              // mesh keywords through the external constructor
    double colours[kCelticColourCount][3] = {
        {0, 0.4, 0.4}, {0, 1, 1}, {1, 0.6, 0}, {0.2, 0.2, 0.2}, {1, 1, 1},
        {1, 0, 0},     {0, 0.5, 0}, {0.2667, 0.2667, 0.2667}, {1, 1, 1}};

    // Services of the layers above, empty until they are filled: whether
    // the control panel shows the Celtic page, and the editor's own click,
    // which goes through the view window's projection.
    bool (*page_shown)() = nullptr;
    void (*editor_click)(double x, double y) = nullptr;
};
extern CelticDesigner celtic;

// The grid (refusals report and change nothing).
int celtic_make_grid(int32_t ncols, int32_t nrows, uint32_t layout, int nargs, double inner, double width);
void celtic_cell_centre(CelticCell& cell);
void celtic_check_neighbours(CelticCell* first);
void celtic_rotate_cell(CelticCell& cell);
void celtic_clear_breaks(int mask);
void celtic_clear(const char* word);
void celtic_random(const char* word, int n, double value);
void celtic_border(int32_t ncols, int32_t nrows, int32_t width, int n, double inner);
void celtic_select_annulus(char which, int on, double rmin, double rmax, double xc, double yc);
void celtic_select_halfplane(char which, int on, double xc, double yc, double xdir, double ydir);
void celtic_rotate_grid(double degrees);
void celtic_translate_grid(double dx, double dy);
void celtic_scale_grid(int n, double sx, double sy, double sz);
void celtic_sproject(int n, double radius);
void celtic_mirror(int axis);   // 0 x, 1 y
void celtic_dual();
void celtic_reset();
// Replaces the whole cell block by cells (already linked among themselves).
void celtic_install_cells(std::vector<CelticCell>&& cells);

// Tracing and copying.
void celtic_clear_strands();
int celtic_trace_paths(int* segments_out, int* paths_out);
int celtic_start_path(bool messages);
int celtic_step();
int celtic_xing(CelticCell& cell, int edge, CelticCell& other, int other_edge);
int celtic_turning_angle(int move, int arrival, int* out);
// The strand's node count; its nugatory crossings are added to the count,
// and each one's midpoint is handed to mark when that is given.
int celtic_count_nugatories(const CelticPath& path, void (*mark)(const double* point));
void celtic_print_path();
void celtic_copy_to_arena();

// The editor's hover and click on the grid, at a point of the plane.
void celtic_hover_at(const double world[3]);
void celtic_click_press();
void celtic_click(double x, double y);
void celtic_colour(const char* which, const char* colour_name, int nargs);

// The CELT section of the native file and the "Mesh" chunk.
void write_celt_section(FILE* stream);
int read_celt_section(FILE* stream);
// A "Mesh" chunk (length, kind, body) from memory; 1 when it became the grid.
int read_celt_mesh(const std::vector<uint8_t>& chunk);
// The section's payload after its length word, as write_celt_section
// writes it; empty without a grid.
std::vector<uint8_t> celt_payload();
// Big-endian numbers appended to a byte buffer (reals as 32-bit floats).
void put_be_u32(std::vector<uint8_t>& out, uint32_t v);
void put_be_f32(std::vector<uint8_t>& out, double v);

// `celtic,celt,keltic`, the CELT section hooks and the reset hook.
void register_celtic_commands();
