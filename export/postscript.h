// The EPS writer: the current knot, as seen in the view, as one
// Encapsulated PostScript page.
//
// The writer never rasterises. It projects the knot into page coordinates,
// breaks it into small pieces (fragments), sorts them by depth so that an
// interpreter painting them in file order shows nearer pieces over farther
// ones, and writes each as one call of a procedure the file's own prolog
// defines. Two producers make the fragments: the surface method (the
// display pass with the `postscript` draw function, ps_surface.h) and the
// curve method (`psmode` 40 to 60, one stroke per bead, ps_curve.h). Both
// run twice: pass 1 measures the page extents and counts, so that pass 2
// fills an array of exactly the right length.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

// One fragment, or a special record when its component is negative.
struct PsFragment {
    double key = 0;   // depth key, ascending
    double a[2] = {0, 0}, b[2] = {0, 0}, c[2] = {0, 0}, d[2] = {0, 0};
    double shade[4] = {0, 0, 0, 0};
    float spin = 0;           // degrees (`psmode` 11)
    int32_t quad_index = 0;   // of the quad within its tube
    int32_t piece = 0;        // bead or cylinder piece (bead and cylinder pages only)
    int32_t component = 0;
};

// Special records (their component field).
enum : int32_t {
    kPsDepthMarker = -1,   // a.x: the depth level
    kPsCrossing = -2,      // a: point (view frame); b: over and under angles; c: sign, number
    kPsSpinPlane = -3,     // a.x: plane number; b: its x and y
    kPsClusterMark = -4,   // a: the mark
};

// The state of one export, rebuilt by every ps_output; the piece style, the
// spin angle and the quiet flag outlive it.
struct PsExport {
    int pass = 0;             // 0: measuring, 1: storing records
    int32_t index = 0;        // records stored (and attempted) so far
    int32_t maximum = 0;      // records allocated
    int32_t quads = 0;        // quads recorded in either pass; 0: nothing drawn
    int64_t comparisons = 0;  // of the depth sort
    double xmin = 0, xmax = 0, ymin = 0, ymax = 0;
    double scale = 1, cx = 0, cy = 0, px = 0, py = 0;   // the page mapping
    double R[3] = {1, 0, 0}, U[3] = {0, 1, 0}, V[3] = {0, 0, 1};   // the view frame
    double llx = 0, lly = 0, urx = 0, ury = 0;          // the output bounding box
    std::vector<PsFragment> records;
    bool storing = false;     // pass 2 stores into `records`
    std::string image_text;   // OPT2: a text printed into every image triangle
    // The older writer's record file: recorded quads become text lines there
    // while no record array is being filled.
    FILE* text_records = nullptr;

    int piece_style = 0;      // curve pieces: 1 four points, 2 three; 0 before any curve export
    float spin = 0;           // the spin angle of `psmode` 11
    bool quiet = false;       // set by the PDF export: no success report of its own
};
extern PsExport ps_export;

// The EPS header comments of every page the program writes (this writer's,
// the control panel's picture): the title (the file name without its
// folders), the creator, the UTC creation date and the integer box.
void write_eps_header(FILE* out, const char* title, int llx, int lly, int urx, int ury);

// The whole export of `psout` (and of the knot-number pictures).
void ps_output(const char* name, const char* opt1, const char* opt2, int count, double value);

// The view frame from the knot rotation: R and U its first two rows, each
// entry rounded to single precision (unless asked not to), V = R x U, all
// three normalised.
void ps_view_frame(bool single_precision = true);
// Depth (V . P) of a knot point, and its page point by the page mapping.
double ps_depth(const double* p);
void ps_page_point(const double* p, double out[2]);
// Pass 1 grows the extents by each page point.
void ps_grow_extents(const double xy[2]);
// Appends a record while there is room; the index advances all the same, so
// that a disagreement of the two passes is found afterwards.
void ps_store(const PsFragment& f);
// Writes a special record as its one line; false for a fragment.
bool ps_write_special(FILE* out, const PsFragment& f);
// The fragment number format applied to a point (x y and a space each).
void ps_write_point(FILE* out, const double p[2]);
// A text as the inside of a PostScript string literal: parentheses and
// backslashes escaped, other control characters as octal escapes.
std::string ps_string_text(const std::string& text);
// Copies an installation file (relative to the home) into the page;
// "!can't find file %s" when it is missing.
void ps_copy_installation_file(FILE* out, const char* name);
// The end of a fragment line: its depth with `pszinfo`, else a line end.
void ps_end_fragment(FILE* out, double key);

// File sections the older writer shares.
// The header, the comments and the definitions up to the `psmode`
// procedures; answers the `psmode` to restore after the fragments (100 + k
// is held at 100 while they are written).
int ps_write_prolog(FILE* out, const std::string& name, bool broken_word, bool curve);
// The reports of a knot-number picture, whose option is gone.
void ps_knot_number_reports();
// The output bounding box by the bbox style from the page mapping and the
// extents' width and height.
void ps_compute_bbox(double w, double h);
void ps_write_coordinate_defs(FILE* out);
// Sorts the records by ascending depth key (counting the comparisons).
void ps_sort_records();
// Replaces the extents by the phantom extent when one is set, reporting it
// with REPORT (four %.3f); false when none is set.
bool ps_use_phantom_extent(const char* report);
// The page mapping: the extents' centre onto (CENTRE_X, CENTRE_Y), scaled to
// fit WIDTH x HEIGHT points unless `psscale` fixes the scale.
void ps_fit_page(double width, double height, double centre_x, double centre_y);
void ps_write_clip(FILE* out, int which);
void ps_depth_markers();

void register_ps_commands();   // psout psoption pspattern
