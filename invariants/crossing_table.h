// The crossing table: the planar diagram of the live knot.
//
// Every bead is projected onto a plane (along x, y or z, through the view's
// camera, or the z test projection); every pair of segments whose
// projections cross becomes a CrossingRecord, linked into one list in
// creation order and into a chain per segment, sorted along the segment.
// The writhe and, while a linking computation runs, the linking matrix are
// summed as the records are made.
//
// The table is transient: each operation projects and builds it afresh and
// frees the list before it returns, so a record pointer is valid only until
// the next build. Only the per-bead arrays and the settings persist.
#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <unordered_set>
#include <vector>

// One crossing of the projected knot. The labels and the traversal number
// are filled by the code walk; the builder leaves them 0.
struct CrossingRecord {
    int32_t id = 0;            // creation number, from 0 in pair order
    int32_t reserved = 0;
    int32_t under_label = 0;   // label of the under passage, stored negative
    int32_t over_label = 0;
    CrossingRecord* next = nullptr;        // the list, in creation order
    CrossingRecord* under_link = nullptr;  // the under segment's chain
    CrossingRecord* over_link = nullptr;   // the over segment's chain
    int32_t under_bead = 0;    // first bead of the under segment
    int32_t over_bead = 0;
    double under_parameter = 0;  // 0 at the segment's first bead, 1 at the next
    double over_parameter = 0;
    double x = 0, y = 0;       // in the projection plane (pixels in the view projection)
    double mean_z = 0;         // of the world z of the under and over beads
    int32_t sign = 0;          // +1 for a right-handed crossing
    double angle = 0;          // over strand's plane direction + 45 degrees, radians
    int32_t traversal = 0;     // order of first meeting along the knot, from 1
};

// Zeroed records handed out from blocks, so that a large table does not
// cost an allocation per crossing. release() takes them all back and keeps
// the blocks for the next table; drop() gives the memory up.
class CrossingRecordPool {
public:
    CrossingRecord* make();
    // n records one after the other, for the caller to fill.
    CrossingRecord* make_run(size_t n);
    void release();
    void drop();

private:
    static constexpr size_t kBlock = 1024;
    struct Block {
        std::unique_ptr<CrossingRecord[]> records;
        size_t size = 0;
    };
    std::vector<Block> blocks_;
    size_t block_ = 0;  // the block records come from
    size_t used_ = 0;   // records handed out from it
};

// A record's place in the chain of one of its beads: the parameter on that
// bead's segment, and the next record of the chain.
inline double chain_parameter(const CrossingRecord* r, int bead) {
    return r->over_bead == bead ? r->over_parameter : r->under_parameter;
}
inline CrossingRecord* chain_next(const CrossingRecord* r, int bead) {
    return r->over_bead == bead ? r->over_link : r->under_link;
}
// Inserts r into the chain starting at *head, before the first record whose
// parameter on that segment is not smaller (so equal parameters keep the
// newest record first).
void chain_insert(CrossingRecord** head, CrossingRecord* r, int bead);
// A new record from the pool at the end of a list (first, last), numbered
// by count (which grows), with its segments, places and sign, inserted into
// the chains of both segments (heads indexed by the segments' first beads).
CrossingRecord* append_crossing(CrossingRecordPool& pool, CrossingRecord*& first,
                                CrossingRecord*& last, int32_t& count, CrossingRecord** heads,
                                int over, int under, int sign, double over_parameter,
                                double under_parameter);

// The projection of the crossing work: the bit and index of one of "x",
// "y", "z", "view" and "test".
struct ProjectionMode {
    int bit = 4;
    int index = 2;
};
extern const char* const kProjectionNames[5];

// One element of crossing_points.
struct CrossingPoint {
    double x = 0, y = 0, z = 0, angle = 0;
    int32_t sign = 0;
};

struct CrossingTable {
    CrossingRecord* first = nullptr;
    CrossingRecord* last = nullptr;
    int32_t count = 0;   // also the next id
    int32_t writhe = 0;
    // components x components, row-major; present only while a linking
    // computation runs. Entry (a, b) sums the signs between a segment of a
    // and a later-visited one of b.
    int32_t* linking = nullptr;
    int linking_size = 0;
    double matrix[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    ProjectionMode projection;
    // Per bead, grown together and kept: the projected position (third
    // coordinate 0), its depth (larger is nearer the viewer), the head of
    // the segment's chain and the chain's length.
    int capacity = 0;
    std::vector<double> projected;   // 3 per bead
    std::vector<double> depth;
    std::vector<CrossingRecord*> chain_head;
    std::vector<int32_t> chain_count;
    bool closure_required = true;
    bool close_pairs_only = false;
    bool new_linking_method = false;
    // What the Lk overlay shows: the unsigned linking total of the last
    // linking report and the writhe of the last writhe computation.
    int32_t last_linking_total = 0;
    int32_t last_writhe = 0;
    CrossingRecordPool pool;
    // Threads of the pair pass: 0 chooses by the knot's size (one below
    // 20,000 segments); tests and benchmarks may ask for a number.
    int pass_threads = 0;
    // Crossings found at a bead in the pass under way (see first_sighting).
    std::unordered_set<uint64_t> bead_crossings;
    // Which view of the knot the last table was made in: 0 for the
    // projection itself; a higher number for the fixed tilt (and, last,
    // jitter) that a degenerate projection needed; -1 when none gave a
    // planar diagram.
    int perturbation = 0;
};
extern CrossingTable crossing_table;

// The refusal of every crossing operation when no view of the knot gives a
// planar diagram.
extern const char* const kNoPlanarDiagram;

// True when the arena may be projected; otherwise reports why not.
bool check_knot_for_crossings();
// Frees the old list, projects every bead and builds the list, the chains,
// the writhe and (when present) the linking matrix; returns the count.
// A degenerate projection is seen along a slightly tilted direction
// instead; when no view gives a planar diagram the list stays empty, the
// refusal kNoPlanarDiagram is reported and the answer is -1.
int compute_crossings();
// The same table from the plain walk over every segment pair, for tests
// and benchmarks of the fast pass.
int compute_crossings_reference();
void free_crossings();
// compute_crossings without the checks; frees the list.
int count_crossings();
// Lists every record (printing the lines when print is set, writing the
// counts and the lines to file when one is given) after the check; when a
// record has the id, its x and y go to the out arguments and the answer is
// true. Frees the list.
bool crossing_info(bool print, int id, double* x, double* y, FILE* file);
void write_crossing_info(const char* name, int word_count);
// Mode 0: the linking report of `lnknum` on its words; mode 1: the writhe,
// reported when report is set. Returns the writhe (0 when refused).
int compute_linking_numbers(bool report, int mode, int comp_i, int comp_j, const char* word1,
                            const char* word2, int word_count);
void set_xing_projection(const char* word, int word_count);
const char* xing_projection_name();
// The crossings of the z projection (the mode is restored afterwards); ok
// is false and the list empty when the check refuses.
std::vector<CrossingPoint> crossing_points(bool* ok);
void alloc_crossing_arrays(int n);
void add_crossing(int over_bead, int under_bead, int sign, double over_parameter,
                  double under_parameter, double x, double y);
// Whether b lies within d of a on the cycle 0 .. n-1.
bool cyclic_within(int a, int b, int n, int d);
void print_crossing_chains();

// What the Lk overlay of the on-screen texts shows: the unsigned linking
// total of the last linking report and the writhe of the last `writhe`.
int last_linking_total();
int last_writhe();

// `reset`: frees the per-bead arrays and returns the projection to z.
void reset_crossing_table();

// crossing, lnknum, dowker, writhe, gauss, clwrithe; the `if` key xings,
// the `until` goals Nxings and NxingsLE, and the crossing services of the
// transforms and of the bridge number.
void register_crossing_commands();
