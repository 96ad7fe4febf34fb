// Stored knots: a whole knot as a value, outside the arena.
//
// Knot memory, undo, zoos and movies keep them; editing operations capture
// the arena into one, change its edge lists and install it back; file
// readers fill one through the BKnot builder interface. All classes copy,
// assign and move member by member (nothing is shared), and every object
// carries a serial number drawn when it is constructed: copies keep the
// source's serial, so a serial names a creation, not an object.
#pragma once

#include <array>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "model/arena.h"
#include "model/meta.h"

using Point3 = std::array<double, 3>;

// Program-wide serial counters, 0 at start and never reset.
struct StoredKnotSerials {
    uint32_t knots = 0;
    uint32_t filaments = 0;
    uint32_t edges = 0;
    uint32_t vertices = 0;
};
extern StoredKnotSerials stored_knot_serials;

struct Vertex {
    double position[3] = {0, 0, 0};
    double spare_a[3] = {0, 0, 0};   // two vectors free for callers that attach
    double spare_b[3] = {0, 0, 0};   // directions to vertices
    double weight = 1.0;
    uint32_t serial;                 // the identity of a vertex
    uint32_t index = 0;              // bead index after a capture, running number after renumbering
    uint32_t mark = 0;
    unsigned char flag = 0;
    double colour[3] = {0.4, 0.4, 0.4};
    double radius = 0.1;

    Vertex();
    explicit Vertex(const double* point);
    Vertex(double x, double y, double z);

    std::string text() const;   // "#index mark"
    void set_mark(uint32_t m);
};

struct Edge {
    Vertex first;    // copies, not references: neighbouring edges hold
    Vertex second;   // copies of one vertex with the same serial
    uint32_t mark = 1022;
    uint32_t serial;

    Edge();
    Edge(const Vertex& a, const Vertex& b);
    double length() const;
};

using VertexFn = void (*)(const Vertex& vertex, void* context);

class BFilament {
public:
    uint32_t close_flag = 0;   // request to close, acted on by Knot::finish (bit 0)
    uint32_t closed = 0;       // non-zero: a closed loop
    double colour[3] = {1, 1, 1};

    BFilament() = default;
    BFilament(const BFilament&) = default;
    BFilament(BFilament&&) = default;
    BFilament& operator=(const BFilament&) = default;
    BFilament& operator=(BFilament&&) = default;
    virtual ~BFilament() = default;

    virtual void for_each_vertex(VertexFn fn, void* context) const;
    virtual uint32_t num_vertices() const;
};

// One stored component. The edge list is authoritative; `vertices` is
// rebuilt from it by sanity_check after the operations that change edges,
// and whatever reads `vertices` before that sees the old list.
class Filament : public BFilament {
public:
    std::vector<Edge> edges;       // in path order
    std::vector<Vertex> vertices;
    std::string name;              // "F" and the serial when built
    std::string start_pot;         // pots of the two ends, for arc joining
    std::string end_pot;
    double sort_key = 0;           // scratch key of the sorts
    int32_t tag = 0;               // scratch selection value
    uint32_t index = 0;            // position in its knot, set by renumbering
    uint32_t serial = 0;
    // The record of the component it was captured from, whose settings
    // (copy_component_settings) it takes back to the arena wherever it is
    // installed; none for a filament made anew, which takes the settings
    // its record slot holds.
    std::optional<ComponentRecord> component;

    Filament();
    Filament(const std::vector<Point3>& points, bool close);

    void for_each_vertex(VertexFn fn, void* context) const override;
    uint32_t num_vertices() const override;

    bool add_vertex(const double* point);
    bool attach_vertex(bool at_end, const Vertex& v);
    bool close();
    bool open();
    void toggle_closed();
    bool close_if_ends_meet();
    bool remove_end_edge(bool at_end);
    bool delete_edge(int i);
    void rotate_edges(int32_t k);
    void reverse();
    void number_vertices(uint32_t& counter);
    void start_point(double* out) const;
    void end_point(double* out) const;
    double length() const;
    void centre(double* out) const;
    void bounding_box(double* min, double* max) const;
    void scale(double s);
    void scale(double sx, double sy, double sz);
    void scale(const double* v);
    void lift_ends(double dz);
    bool contains_xy(const double* point) const;
    double distance_to_point(const double* p) const;
    Edge edge_before(size_t position) const;
    Edge edge_after(size_t position) const;
    bool next_edge(size_t& position) const;
    bool prev_edge(size_t& position) const;
    void print(const std::string& header) const;
    void print_edge_serials(const std::string& title) const;
    int32_t check_code() const;
    void sanity_check();

    // Resampling.
    void regularise(double target);
    static std::vector<Edge> edges_from_points(const std::vector<Point3>& points);
    bool merge_edges(double angle);
    static std::vector<Edge> split_edge(const Edge& e, int n);
    void split_edges_n(int n);
    // Splits every edge longer than `length` into the fewest equal parts
    // no longer than it; true when any edge was split.
    bool split_long_edges(double length);
    bool split_at_crossings();
    double distance_to(const Filament& other) const;

    // Edge marks and cutting. pred receives a copy of each edge.
    int32_t mark_edges(const std::function<bool(Edge)>& pred, uint32_t mark);
    // Marks |count| consecutive edges from edge start (negative counts from
    // the end), forward for a positive count and backward otherwise; closed
    // filaments wrap around, open ones stop at their end.
    void mark_run(int32_t start, int32_t count, uint32_t mark);
    // The open pieces left when the edges with the mark are removed, in path
    // order; none when no edge has it. count receives the number of such edges.
    std::vector<Filament> cut_at_mark(uint32_t mark, uint32_t& count) const;

private:
    void reset();
};

using FilamentFn = void (*)(const BFilament& filament, void* context);

// The builder interface that file readers fill.
class BKnot {
public:
    std::string name;
    std::map<std::string, std::string> attributes;

    BKnot() = default;
    BKnot(const BKnot&) = default;
    BKnot(BKnot&&) = default;
    BKnot& operator=(const BKnot&) = default;
    BKnot& operator=(BKnot&&) = default;
    virtual ~BKnot() = default;

    virtual void for_each_filament(FilamentFn fn, void* context) const;
    virtual uint32_t num_filaments() const;
    virtual void new_filament();
    virtual bool add_point(double x, double y, double z);
    virtual void set_close_flag(uint32_t value);
    virtual void set_colour(const float* rgb);
    virtual void finish();
};

class Knot : public BKnot {
public:
    std::vector<Filament> filaments;   // in the component order of the arena
    uint32_t serial;
    MetaList meta;                     // the META records captured with the knot
    uint32_t flags = 0;                // bit 0: the filaments carry colours

    Knot();

    // Builder operations. add_point, set_close_flag and set_colour act on
    // the last filament and do nothing while there is none.
    void for_each_filament(FilamentFn fn, void* context) const override;
    uint32_t num_filaments() const override;
    void new_filament() override;
    bool add_point(double x, double y, double z) override;
    void set_close_flag(uint32_t value) override;
    void set_colour(const float* rgb) override;
    void finish() override;

    int32_t num_edges() const;
    double length() const;
    int32_t total_vertices() const;
    void bounding_box(double* out) const;   // out[0..2] maximum, out[3..5] minimum

    // Conversion to and from the arena.
    void capture_arena();
    // Makes this knot the live knot. Grows the arena first when it does not
    // fit; false after reporting when it cannot, with the arena untouched.
    bool install_arena() const;
    // The same for a knot that replaces the live one as a knot of its own
    // (a stored knot recalled, a zoo cell): filaments made anew get the
    // settings of a fresh component, and without a name of its own the
    // knot has none.
    bool install_new_knot() const;
    // Beads and components that install_arena writes for this knot.
    int64_t install_bead_count() const;
    int64_t install_component_count() const;
    std::string config_string() const;
    std::string describe() const;
    void combine_copy(const Knot& other);
    bool interpolate(const Knot& a, const Knot& b, double p);
    double distance_to(const Knot& other) const;
    static bool read_file(FILE* stream, BKnot& builder);
    static bool write_file(FILE* stream, const Knot& knot, int format);

    // Filament list operations.
    void number_vertices();
    bool delete_filament(int i);
    bool keep_filament(int i);
    bool swap_filaments(int i, int j);
    bool valid_pair(int i, int j) const;
    void set_filament_field(int32_t v);
    bool reap_filaments(int32_t v);
    void reverse_filaments();
    void reverse_order();
    void sort_filaments(uint32_t mode);
    void sort_along_direction(const double* dir);
    bool rotate_filaments(int32_t k);
    void sort_by_length();
    void sort_by_centre_z();
    void sort_randomly();
    void sort_slowly();
    int32_t for_each_edge_pair(const std::function<void(const Edge&, const Edge&)>& fn) const;
    std::vector<Vertex> nearest_open_ends(const double* point, double angle) const;
    std::vector<std::vector<int>> filament_index_lists(
        const std::vector<std::pair<Point3, double>>& records) const;

    // Edge marks and cutting over all filaments.
    void mark_edges(const std::function<bool(Edge)>& pred, uint32_t mark);
    void mark_all_edges(uint32_t mark);
    void apply_to_filaments(int32_t start, int32_t count, uint32_t mark);
    void swap_edge_marks(uint32_t a, uint32_t b);
    // Replaces every filament that has edges with the mark by its pieces;
    // returns the number of edges cut.
    int32_t cut_marked(uint32_t mark);
    void sala_test(int32_t start, int32_t len);

    // Resampling over all filaments.
    void refine(double target);
    bool merge_edges(double angle);
    void split_edges_n(int n);
    bool split_long_edges(double length);
    bool split_at_crossings();

    // Arc joining (construct/arcjoin.cpp): joins the open filaments whose
    // ends round to the same lattice point, or all filaments into one ring
    // in list order, and makes the closed result the current knot. Both
    // rename the filaments' pots; join_arcs also renames the filaments.
    bool join_arcs();
    bool join_prepare();

private:
    bool install(bool new_knot) const;
};

// Edge predicates for mark_edges.
bool edge_always(Edge e);
bool edge_midpoint_x_within_1(Edge e);     // -1 < x of the midpoint < 1
bool edge_within_5_of_z_axis(Edge e);      // both ends within 5 of the z axis

class InternalKnot : public Knot {
public:
    double time = 0;             // run-clock seconds when stored
    double hue_step = 0;         // `hincr` when stored
    unsigned char kind = 0;      // 0 named, 1 undo or redo snapshot
};
