// The DNA looping search: two DNA loops held together by a protein, drawn as
// the utility sphere. Four points t0, u0, v0, w0 on the sphere and the four
// directions in which the DNA leaves them are joined in two ways, INVERSE
// (u0-w0 and v0-t0) and DIRECT (u0-v0 and w0-t0), by Bezier arcs of given
// length that stay outside the sphere. A search draws random geometries
// until the ACN of both pairings lies in its window; the pairings are kept
// as the stored knots "inv" and "dir".
//
// All geometry is held on the unit sphere (points are unit vectors from the
// sphere's centre, lengths are in sphere radii); a point X reaches the world
// only when beads are written, as centre + R X.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

#include "core/registry.h"

enum : int32_t {
    kLoopNone = 0,
    kLoopDirect = 1,
    kLoopInverse = 2,
    kLoopTypeMask = 3,
    kLoopPre = 4,        // the pre product was made
    kLoopPost = 8,       // the post product was made
    kLoopHolliday = 16,  // the Holliday-junction figure was made
};

// Codes of dna_make_pre_post (the panel's action codes).
constexpr int kPreProduct = 103;
constexpr int kPostProduct = 104;
constexpr int kPairingProduct = 1022;

struct DnaLoopParams {
    int32_t nedges = 10;                 // edges of the shorter loop
    double length0 = 7.2, length1 = 14.4;   // target lengths, sphere radii
    double acn_inverse[2] = {0, 0.1};
    double acn_direct[2] = {0.6, 3.0};
    double interior_cos[2] = {1.0, -1.0};   // cos(minimum angle), cos(maximum angle)
    double arc[2] = {90, 90};               // degrees; kept as given, not reordered
    double cone = 60;                       // full opening angle at t0 and v0
    double fan = 60;                        // range of the fan turns at u0 and w0
    double close = 0, close_cos = 1.0;
    int32_t method = 1;                     // 1 default, 2 planar
    int32_t exclude = 1;                    // ACN only between the two loops
    int32_t acnsplit = 3;
    int32_t join_type = 2;                  // 1 Bezier, 2 line
    double time_limit = 1.02;               // the panel's default search time
};
extern DnaLoopParams dna_loop_params;

// What one pairing measured.
struct LoopResults {
    double acn = 0, writhe = 0;
    double length[2] = {0, 0};   // in sphere radii
    double separation[2] = {0, 0};
};

struct DnaLoopState {
    double t0[3] = {0, 0, 1}, u0[3] = {1, 0, 0}, v0[3] = {0, 0, -1}, w0[3] = {-1, 0, 0};
    double dir_t[3] = {0, 0, 1}, dir_u[3] = {1, 0, 0}, dir_v[3] = {0, 0, -1}, dir_w[3] = {-1, 0, 0};
    double arc = 90;
    double cone_t = 0, cone_v = 0;   // angle of dir_t from t0 and of dir_v from v0
    double fan_u = 0, fan_w = 0;
    double interior_cos = 1;
    int32_t edges[2] = {10, 20};
    int32_t loop_type = 0;
    bool solution = false;
    LoopResults inverse, direct;
    double total_acn_inverse = 0, total_writhe_inverse = 0;
    double total_acn_direct = 0, total_writhe_direct = 0;
    double post_acn = 0, post_writhe = 0;

    // The Holliday-junction figure is shown; the next panel action above 100
    // puts the kept cylinder radius back.
    bool holliday_shown = false;
    double kept_cyl_rad = 0;
};
extern DnaLoopState dna_loop;

// The record file, the browsing of numbered solutions, the save level and
// the display values.
struct DnaLoopFiles {
    int32_t save_level = 0;
    FILE* record = nullptr;
    std::string record_name;
    int32_t record_next = 0, record_first = 0;
    double record_opened = 0;
    int32_t browse_index = 0, browse_count = 1000, browse_width = 3;
};
extern DnaLoopFiles dna_loop_files;

struct DnaLoopDisplay {
    int32_t draw_mode = 1;   // bits: 1 arcs, 2 points, 4 vectors, 8 cones, 16 fans, 32 zones, 256 text
    double cone_height = 1.0;
    int32_t cone_slices = 16, cone_stacks = 10;
    double fan_height = 1.0;
    double label_offset = 0.7;
    double vector_scale = 1.0;
    uint32_t label_font = 1;   // 1 Helvetica, 2 Helvetica (sm), 4 Times, 8 Other
    double bg_value = 0;
    unsigned zone_list = 0;    // display list of the zones; 0: to be built
    bool zones_stale = true;
};
extern DnaLoopDisplay dna_loop_display;

enum : int32_t {
    kDrawArcs = 1,
    kDrawPoints = 2,
    kDrawVectors = 4,
    kDrawCones = 8,
    kDrawFans = 16,
    kDrawZones = 32,
    kDrawText = 256,
};

// Services of the layers above, filled when they register; empty until then.
struct DnaLoopHooks {
    // The sector between U and V turned about POINT at RADIUS (the fans).
    void (*angle_marker)(double radius, const double* point, const double* u, const double* v) = nullptr;
    // Rich text with inline font switches at a 3-D position.
    void (*rich_text)(const char* text, const double* position) = nullptr;
    // Shows the display page (1) or the search page (2) of the control panel.
    void (*show_page)(int page) = nullptr;
};
extern DnaLoopHooks dna_loop_hooks;

// Edge counts of the two loops: the shorter gets nedges, the longer
// nint(longer x nedges / shorter).
void loop_edge_counts(const DnaLoopParams& p, int32_t out[2]);
// Room for a search, a remake or a product: the current beads, both loops,
// the longer loop's edges plus one for scratch, and a few components. False
// after reporting when the arena cannot grow.
bool reserve_loop_room();

// Appends an open component of n + 1 beads: a cubic Bezier arc from P0
// leaving along D0 to P1 arriving against D1 whose polyline length is L
// within 0.002 L (unit-sphere terms). 1 on success, 0 when no such arc was
// found within 21 evaluations (nothing is appended).
int bezier_arc_of_length(const double* p0, const double* d0, const double* p1, const double* d1,
                         int n, double length);
// The control distance search alone; the last curve's control points go to
// control (4 x 3) on success. Returns the evaluations used, or -1 on failure.
int bezier_control_search(const double* p0, const double* d0, const double* p1, const double* d1,
                          int n, double length, double control[4][3]);
// Builds one pairing into an emptied arena. 1 on success.
int make_loop(int type, bool check, double min_distance2);
int ldna_random_geometry();
void ldna_remake_loops();
// Recalls "inv" (INVERSE) or "dir" (DIRECT) with the loop type it was kept
// with and checks it; false after reporting.
bool ldna_fetch(int which);
// The same recall without the check or a report; false when NAME is absent.
bool ldna_fetch_quiet(const char* name);
// The loop type a read file gave the pairing it remembers under NAME.
void ldna_note_stored_type(const char* name, int32_t type);
void dna_make_pre_post(int code);
// The angles a trial keeps, measured from the points and directions as they
// are: the arc t0-u0, the cones at t0 and v0, the fan turns at u0 and w0
// and the interior angle (for a pair read back from files).
void ldna_measure_angles();
// The totals of "inv" and "dir" and the ACN and writhe of the post product,
// with "dir" in the arena; "dir" is there again afterwards.
void ldna_measure_products();
void dna_make_holliday_junction();
// The ACN of the current arena by the exclude setting; the writhe beside it.
double loop_acn(double* writhe);
// A search by the first argument: TRY repeats after a failure. The words are
// the command's: the argument's kind decides trial or time limit.
void ldna_search(bool try_again, int ival, double rval, unsigned char kind, const char* line);

// Panel and display.
void ldna_draw();
void ldna_draw_stub();
// The title the text bit shows: the pairing and the product made.
std::string ldna_title();
// Where a point label's tick starts (k R from the centre, to R); false when
// the label has no tick.
bool ldna_label_tick(double offset, double* k);
void ldna_holliday_label();
void ldna_set_and_search(int code);
void ldna_show_changed(uint32_t previous, uint32_t* value, uint32_t now);
void ldna_bgvalue_changed();
void ldna_exclude_changed(uint32_t previous, uint32_t* value, uint32_t now);
void ldna_close_changed();
void ldna_intangle_changed();
void ldna_browse_slider();
void ldna_browse_step(int32_t step);
void ldna_browse_format();
// The interior-angle window in degrees, as the panel's sliders hold it.
extern double ldna_intangle_degrees[2];
// Sets the knot drawing mode to the arcs bit.
void ldna_apply_draw_mode();

// Files.
void write_dnal_section(FILE* stream);
int read_dnal_section(FILE* stream);
void ldna_write_report(const char* name);
void ldna_load_pair(const char* name);
void ldna_record_open(const char* name, int start);
void ldna_record_close();
void ldna_record_row();
// Closes the record file without a report (at exit).
void ldna_record_finish();
int read_afm_file(FILE* stream, const char* name, int columns, int rows, int argument_count);

// `reset`: the solution flag cleared, the draw mode 1.
void ldna_reset();
void register_ldna_commands();
