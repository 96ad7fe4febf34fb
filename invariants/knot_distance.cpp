/*
 * Answers questions about which rational knots are neighbours, from a square matrix of flags, and
 * draws the answers as a graph script. knot_distance_setup is the entry: it builds the knot table,
 * unpacks the matrix if none is held, and lets one of three builders fill a Script with edges,
 * which write_script turns into the main script and two side files. The matrix stays in
 * knot_distance between requests, but a failure reported through fail drops it, so the next
 * request unpacks it again.
 */
#include "invariants/knot_distance.h"

#include <algorithm>
#include <cinttypes>
#include <cstdarg>
#include <cstdlib>
#include <deque>

#include "core/files.h"
#include "core/messages.h"
#include "invariants/lzw_file.h"
#include "invariants/rational_knots.h"

KnotDistanceState knot_distance;

namespace {

constexpr int kN = kRationalKnotCount;
constexpr int kBeadLimit = 30000;
// Applies only while knot_distance.relaxed is set; a fixed path layout may have more knots.
constexpr int kRelaxedKnotLimit = 127;
constexpr const char* kVersion = "Mar 17 2025";
constexpr int kFont = 2;
// Indexed by Edge::colour without a check, so each builder has to keep its colours within 0 to 7.
const char* const kColourNames[8] = {"red", "orange", "yellow", "green", "blue", "purple", "SaddleBrown", "SlateGray"};

// The ends are table indices. An edge's position in Script::edges is also its component number in
// the written script, with first at the component's beginning and second at its end, so the list
// must not be reordered while the script is being written.
struct Edge {
    int first, second, colour;
};

// Writes a printf text to FILE (nothing when FILE is null).
void put(FILE* file, const char* format, ...) __attribute__((format(printf, 2, 3)));
// Accepting null lets a path request run without a script, and lets write_script carry on when a
// side file did not open.
void put(FILE* file, const char* format, ...) {
    if (!file) return;
    va_list args;
    va_start(args, format);
    vfprintf(file, format, args);
    va_end(args);
}

// Returns false so that a caller can report and leave in one statement. It also empties the
// matrix, so no flags can be read after it.
bool fail(const std::string& text) {
    knot_distance_error(text);
    return false;
}

std::string scratch_folder() {
    if (!knot_distance.scratch.empty()) return knot_distance.scratch;
    if (!files.scratch_folder.empty()) return files.scratch_folder;
    return ".";
}

// Breadth-first distances from START over rational nodes.
bool distances_from(int start, std::vector<int32_t>* dist, const char* guard) {
    // -1 means not reached and doubles as the "not yet queued" mark.
    dist->assign(kN, -1);
    (*dist)[start] = 0;
    std::deque<int> queue = {start};
    int64_t steps = 0;
    while (!queue.empty()) {
        const int node = queue.front();
        queue.pop_front();
        for (int j = 0; j < kN; ++j) {
            // Each node is queued at most once and scans kN entries, so kN * kN steps are enough;
            // going past that means the marking has broken.
            if (++steps > int64_t{kN} * kN) return fail(guard);
            if ((*dist)[j] >= 0 || !rational_slot(j) || distance_flag(j, node) != 1) continue;
            (*dist)[j] = (*dist)[node] + 1;
            // First in, first out: nodes leave the queue in order of distance, so the first
            // distance a node gets is its shortest.
            queue.push_back(j);
        }
    }
    return true;
}

// The working state of one request: a builder fills in the edges and, for paths, the names and
// positions, and write_script reads them.
struct Script {
    std::vector<int32_t> v;   // the request, padded to six numbers
    int32_t flags = 0;
    FILE* out = nullptr;
    std::vector<Edge> edges;
    int beads_per_edge = 5;
    bool fixed = false;
    // Set by neighbours_graph only; the other requests leave it at knot 0.
    int selected = 0;   // the knot whose edge carries the marker
    // Path mode
    int index_a = 0, index_b = 0;
    int32_t A = 0, B = 0, C = 0, D = 0;
    std::string short_a, short_b;
    DistancePaths paths;
    std::vector<double> x, y;   // fixed-layout positions by table index
};

// v[0] is the knot and v[1] says how far past it in the table to look, not a number of steps in
// the graph. For k = 10 and d = 5 the limit is 15, so only indices 0 to 14 can appear.
bool neighbours_graph(Script& s) {
    const int k = s.v[0], d = s.v[1];
    if (k < 0 || k >= kN) return fail(format_text("bad value of %d for knot index", k));
    if (d < 1) return fail(format_text("bad value of %d for distance", d));
    put(s.out, "%% Yarnwork\n%% no temp files\n");
    s.selected = k;
    std::vector<int> level(kN, -1);
    // The sum is taken in 64 bits because d may be close to the largest int32_t.
    const int limit = std::max(1, static_cast<int>(std::min<int64_t>(int64_t{k} + d, kN)));
    for (int r = 0; r < kN; ++r)
        if (distance_flag(r, k) == 1) level[r] = 1;
    // Set after the loop, so a flag on the matrix diagonal cannot turn the knot itself into level
    // 1.
    level[k] = 0;
    const RationalKnotTable& t = rational_knot_table;
    for (int i = 0; i < limit; ++i)
        if (level[i] >= 0) fprintf(stderr, "%d/%d:%d ", t.p[i], t.q[i], level[i]);
    fprintf(stderr, "\n");
    // The colour is the lower level of the two ends: edges at the chosen knot get 0, and edges
    // between two of its neighbours get 1.
    for (int i = 0; i < limit; ++i)
        for (int j = i + 1; j < limit; ++j)
            if (level[i] >= 0 && level[j] >= 0 && distance_flag(i, j) == 1)
                s.edges.push_back({i, j, std::min({level[i], level[j], 7})});
    return true;
}

// The two knots come as table indices in v[0] and v[1], or as fractions v[0]/v[1] and v[3]/v[4];
// v[2] is skipped because it holds the flags.
bool paths_graph(Script& s) {
    const RationalKnotTable& t = rational_knot_table;
    if (s.flags & kDistanceIndices) {
        for (int k : {s.v[0], s.v[1]})
            if (k < 0 || k >= kN || !rational_slot(k)) return fail(format_text("bad value of %d for knot index", k));
        s.A = t.p[s.v[0]], s.B = t.q[s.v[0]], s.C = t.p[s.v[1]], s.D = t.q[s.v[1]];
    } else {
        s.A = s.v[0], s.B = s.v[1], s.C = s.v[3], s.D = s.v[4];
    }
    put(s.out, "%% Yarnwork\n%% no temp files\n");
    if (s.flags & kDistanceFixed) {
        s.fixed = true;
        // A fixed edge is a straight segment, so its two end beads are enough.
        s.beads_per_edge = 2;
    }
    if (s.A == 0 || s.B == 0 || s.C == 0 || s.D == 0) return fail("Illegal value of 0 for one or more parameters");
    // Compares the fractions by cross products, in 64 bits against overflow: 3/1 and 6/2 are equal
    // since 3 * 2 = 1 * 6. Zeros have to be refused first, as they would make the products
    // meaningless.
    if (int64_t{s.A} * s.D == int64_t{s.B} * s.C)
        return fail(format_text("Knot %d/%d is the same as knot %d/%d\n", s.A, s.B, s.C, s.D));
    bool found = false;
    // The lookup takes the second number by address, so it gets copies; s.B and s.D stay as
    // requested for the messages and the script's buttons.
    int32_t b = s.B, d = s.D;
    s.index_a = find_rational_knot(t.p, t.q, s.A, &b, &found);
    if (!found) return fail(format_text("rational knot %d/%d not found in database", s.A, s.B));
    s.index_b = find_rational_knot(t.p, t.q, s.C, &d, &found);
    if (!found) return fail(format_text("rational knot %d/%d not found in database", s.C, s.D));
    s.short_a = rational_knot_short_name(t.p[s.index_a], t.q[s.index_a]);
    s.short_b = rational_knot_short_name(t.p[s.index_b], t.q[s.index_b]);
    put(s.out, "echo\necho \"Finding paths between %s and %s (knots #%d and #%d in table)\"\n", s.short_a.c_str(),
        s.short_b.c_str(), s.index_a, s.index_b);
    if (!knot_distance_paths(s.index_a, s.index_b, &s.paths, s.out)) return false;
    // Each edge runs from the node nearer to A.
    for (int i = 0; i < kN; ++i)
        for (int j = i + 1; j < kN; ++j)
            if (s.paths.edges[static_cast<size_t>(i) * kN + j]) {
                // The two distances cannot be equal: knot_distance_paths marks an edge only when
                // they differ by exactly 1.
                if (s.paths.from_a[i] < s.paths.from_a[j])
                    s.edges.push_back({i, j, 3});
                else
                    s.edges.push_back({j, i, 3});
            }
    if (s.fixed) {
        s.x.assign(kN, 0), s.y.assign(kN, 0);
        // Each level is a row, centred on x = 0 with 4 between knots and 9 between rows. Three
        // knots on a level stand at x = -4, 0 and 4; for distance 2 the rows are at y = 9, 0 and
        // -9, with knot A on top.
        for (int level = 0; level <= s.paths.distance; ++level) {
            int on_level = 0;
            for (int i = 0; i < kN; ++i) on_level += s.paths.marked[i] && s.paths.from_a[i] == level;
            int place = 0;
            for (int i = 0; i < kN; ++i)
                if (s.paths.marked[i] && s.paths.from_a[i] == level) {
                    s.x[i] = 4.0 * place - 2.0 * (on_level - 1);
                    s.y[i] = 4.5 * s.paths.distance - 9.0 * level;
                    ++place;
                }
        }
    }
    return true;
}

// v[0] is the number of knots, taken from the start of the table: anything below 4 becomes 3 and
// anything above kN becomes kN. v[1] is the beads per edge, where 0 means 5 and other values below
// 4 are refused.
bool reaction_graph(Script& s) {
    int m = std::min(s.v[0], kN);
    if (m < 4) m = 3;
    put(s.out, "%% Yarnwork\n%% no temp files\n");
    const int n = s.v[1] == 0 ? 5 : s.v[1];
    if (n < 4) {
        // The usage goes into the script as echo commands, so it appears when the script is run,
        // besides the error set below.
        put(s.out, "echo;echo Usage: sorvane 3drpath nknots nbeads\necho nknots is the number of knots examined\n"
                   "echo nbeads is number of beads per component (defaults to 5 if omitted)\n");
        return fail(format_text("bad value of %d for beads per edge", n));
    }
    s.beads_per_edge = n;
    // Only a fixed shortest-path request clears relaxed, so through knot_distance_setup this limit
    // holds here: 126 knots pass, 127 do not.
    if (m >= kRelaxedKnotLimit && knot_distance.relaxed) {
        put(s.out, "echo\necho\necho *** nknots should be less than 127\necho\n");
        return fail("nknots should be less than 127");
    }
    // The colour follows the lower index, so the edges from knots 0 to 6 have a colour per knot
    // and all later ones share the last.
    for (int i = 0; i < m; ++i)
        for (int j = i + 1; j < m; ++j)
            if (distance_flag(i, j) == 1) s.edges.push_back({i, j, std::min(i, 7)});
    return true;
}

// The edge end at which a node was first placed; edge -1 means the node has not been placed yet.
struct NodeEnd {
    int edge = -1;
    bool first = true;
};

bool write_script(Script& s) {
    const RationalKnotTable& t = rational_knot_table;
    FILE* out = s.out;
    const int edge_count = static_cast<int>(s.edges.size());
    if (edge_count == 0) return fail("Graph has no edges!");
    // Counted in 64 bits before anything is written. With 5 beads per edge, 6000 edges just fit
    // and 6001 are refused.
    const int64_t bead_total = int64_t{edge_count} * s.beads_per_edge;
    if (bead_total > kBeadLimit) return fail("bead limit exceeded");
    // Numbers the scratch files, so requests with different numbers keep theirs apart: 7 gives
    // __3drpImages07.yws.
    const int nn = s.v[5];
    const bool neighbours = s.flags & kDistanceNeighbours, shortest = s.flags & kDistanceShortest;
    const bool catalogue = s.flags & kDistanceCatalogue;
    const std::string& join = knot_distance.join_word;

    char marker_letter = 'b';
    int marker_edge = 0;
    bool marked = false;
    // Looks for the selected knot at the beginning of an edge first, and at an end only if that
    // finds nothing. If it is on no edge, the beginning of edge 0 is used. The func 1 written
    // below moves this bead to the origin.
    for (int e = 0; e < edge_count && !marked; ++e)
        if (s.edges[e].first == s.selected) marker_letter = 'b', marker_edge = e, marked = true;
    for (int e = 0; e < edge_count && !marked; ++e)
        if (s.edges[e].second == s.selected) marker_letter = 'e', marker_edge = e, marked = true;

    const std::string folder = scratch_folder();
    const std::string images_name = format_text("%s/%s%02d.yws", folder.c_str(), "__3drpImages", nn);
    const std::string annote_name = format_text("%s/%s%02d.yws", folder.c_str(), "__3drpAnnote", nn);
    // A side file that cannot be opened is reported on stderr only; the main script is still
    // written.
    FILE* images = fopen(images_name.c_str(), "w");
    if (!images) fprintf(stderr, "Can't open images file `%s'\n", images_name.c_str());
    FILE* annote = fopen(annote_name.c_str(), "w");
    if (!annote) fprintf(stderr, "Can't open annote file `%s'\n", annote_name.c_str());

    put(out, "reset all\nsilent=t\nverbose=f\n");
    put(out, "txt init\ntxt font %d\ntxt centre\ndelete all\nsilent=t\n\nfixcofm=t\ncyl-rad=.1\nclust=.4\n\n", kFont);
    // The allocation never goes below 3000 beads and 1000 components: 10 edges of 5 beads need 50
    // and still get 3000.
    const int64_t beads = std::max<int64_t>(bead_total, 3000);
    put(out, "alloc bead %" PRId64 "\nalloc comp %d\n", beads, std::max(edge_count, 1000));
    put(out, "go beadlimit %" PRId64 "\n", beads);
    put(out, "dstep=7\nitsave=t\n");
    if (!(s.flags & kDistanceFixed)) put(out, "force 1\ncoll a\nvelf=t\n");
    put(out, "new=f\nline num %d\n", s.beads_per_edge);
    // Both branches must leave one component per edge, numbered like the edge list, as the labels,
    // joins and colours refer to components by edge index. The fixed branch draws each edge in
    // place; the other draws one line, duplicates it and scatters the copies.
    if (s.fixed) {
        put(out, "mode ck\n");
        for (const Edge& e : s.edges)
            put(out, "line %f %f %f %f %f %f\n", s.x[e.first], s.y[e.first], 0.0, s.x[e.second], s.y[e.second], 0.0);
    } else {
        put(out, "mode sk\nline\n");
        if (edge_count >= 2) put(out, "#%d dupl\n", edge_count - 1);
        put(out, "jitter 999999\nfitto 12\n");
    }
    put(out, "func silent\nfunc 1 \"go 0;%s fix;align ax;trans %ccomp %d 0 0 0;select on;untran;save &__3drpTemp%02d.k LOCC\"\n",
        join.c_str(), marker_letter, marker_edge, nn);

    put(images, "%% Knot Distance Version %s\n", kVersion);
    if (neighbours) {
        put(images, "%% %s%03d-%d\n", "neigh", s.v[0], s.v[1]);
        put(images, "%% %d %d\n", t.p[s.v[0]], t.q[s.v[0]]);
    } else if (shortest) {
        put(images, "%% %s\n", "spath");
        put(images, "%% %d %d %d %d\n", s.A, s.B, s.C, s.D);
        put(images, "%% %d %d %d\n", s.paths.distance, s.paths.nodes, edge_count);
    } else {
        put(images, "%% %s%03d\n", "rpath", std::min(std::max(s.v[0], 3), kN));
    }
    // The images script saves the current knot under the numbered name before it loads others for
    // their pictures; its last lines load it back.
    put(images, "save &__3drpTemp%02d.k LOCC\nparsave\ncolour off\nscenery init\nscenery offset 0 0 .5\n", nn);
    put(annote, "%% Knot Distance Version %s\n", kVersion);
    put(annote, "txt init\ntxt font %d\ntxt centre\n\n", kFont);
    for (FILE* f : {annote, out}) put(f, "txt voff 0.0 0.6 .6\nselect init\n");

    // A node shared by several edges is placed once, at the first edge end that reaches it. Later
    // ends are only joined to that one: for edges {0, 1} and {0, 2} the second edge writes "glue
    // f0 f1".
    std::vector<NodeEnd> seen(kN);
    for (int e = 0; e < edge_count; ++e) {
        const int n1 = s.edges[e].first, n2 = s.edges[e].second;
        for (FILE* f : {out, annote}) {
            // Clicking an edge can pose a problem only if both ends have a fraction; other edges
            // still get an action, so each component has one.
            if (rational_slot(n1) && rational_slot(n2))
                put(f, "select action %d \"set A/B to %d/%d and Z/V to %d/%d and solve\" \"txt init;scenery off;select off;mode s;colour off;sorvane %d %d %d %d\"\n",
                    e, t.p[n1], t.q[n1], t.p[n2], t.q[n2], t.p[n1], t.q[n1], t.p[n2], t.q[n2]);
            else
                put(f, "select action %d \"not solvable\"\n", e);
        }
        for (int end = 0; end < 2; ++end) {
            const int node = end == 0 ? n1 : n2;
            const char* mine = end == 0 ? "f" : "l";
            const char letter = end == 0 ? 'b' : 'e';
            if (seen[node].edge >= 0) {
                put(out, "%s %s%d %s%d\n", join.c_str(), seen[node].first ? "f" : "l", seen[node].edge, mine, e);
                // Skips the label and the picture, so each node gets one of each.
                continue;
            }
            seen[node] = {e, end == 0};
            for (FILE* f : {out, annote}) {
                if (rational_slot(node))
                    put(f, "txt %ccomp %d \"%s\"\n", letter, e, rational_knot_name(t.p[node], t.q[node]).c_str());
                else
                    put(f, "txt %ccomp %d nr\n", letter, e);
            }
            // The snapshot goes to the same component end as the label, so the picture and the
            // name belong to one bead.
            put(images, "%s\nfitto 10\nscenery snapshot %ccomp %d\n",
                rational_knot_command(t.p[node], t.q[node], catalogue).c_str(), letter, e);
        }
    }

    put(out, "\n%% colours\n\n");
    // Neighbouring edges of one colour share a command: colours 0, 0, 1 give "colour 0 1 red" and
    // "colour 2 2 orange".
    for (int e = 0; e < edge_count;) {
        int last = e;
        while (last + 1 < edge_count && s.edges[last + 1].colour == s.edges[e].colour) ++last;
        put(out, "colour %d %d %s\n", e, last, kColourNames[s.edges[e].colour]);
        e = last + 1;
    }

    put(out, "txt on\nselect on\n");
    if (knot_distance.relaxed && !s.fixed) put(out, "go\n");
    put(out, "\n%% %d components, %" PRId64 " beads\n", edge_count, bead_total);
    put(out, "txt clobber on\ntxt left\ntxt font 2\ntxt fcolour hsv:102.2/.4/.4 .6\ntxt fill on\ntxt lineskip -22\n");
    put(out, "txt 20 20 \"load images\" \"<&%s\"\n", images_name.c_str());
    if (!s.fixed) {
        put(out, "txt 20 a \"fix positions\" \"func exec 1;func exec c 2\"\n");
        put(out, "txt 20 a \"relax more\" \"go;func exec c 1\"\n");
        put(out, "txt 20 a \"jitter\" \"jitter 11;go;func exec c 1\"\n");
    }
    put(out, "txt right;txt -20 20 \"random knot pair\" \"sorvane 3dr short \\ri%d \\ri%d\"\n", kN - 1, kN - 1);
    put(out, "txt -20 45 \"reverse\" \"pars;sorvane 3dr short  %d %d %d %d;parr\"\n", s.C, s.D, s.A, s.B);
    // The button offers the mode not in use: r when the catalogue flag is set, c when it is not.
    const char mode_letter = catalogue ? 'r' : 'c';
    put(out, "txt centre\n;txt c 20 \"show in %cat mode\" \"sorvane option %cat;pars;sorvane 3dr short %d %d %d %d;parr;<&%s\"\n",
        mode_letter, mode_letter, s.A, s.B, s.C, s.D, images_name.c_str());
    put(out, "func c 1 \"echo *** Click the `fix positions' button to stop relaxing and fix positions\n");
    put(out, "func c 2 \"echo *** Click the `relax more' button if the knot is not sufficiently relaxed\n");
    put(out, "func c 3 \"echo *** Yarnwork suggests clicking the `relax more' button now\n");

    if (shortest) {
        put(out, "txt fill off\ncolour all SwedishBlue\ntxt font %d\ntxt centre\ntxt c -20 \"Paths between knots %s and %s\"\n",
            4, s.short_a.c_str(), s.short_b.c_str());
        put(annote, "txt fill off\ncolour all SwedishBlue\ntxt font %d\ntxt centre\ntxt c -20 \"Shortest paths between knots %d/%d and %d/%d\"\n",
            4, s.A, s.B, s.C, s.D);
        for (FILE* f : {out, annote}) {
            put(f, "txt font %d\ntxt c -50 \"Distance is %d\"\n", 3, s.paths.distance);
            if (edge_count == 1)
                put(f, "txt c -68 \"Graph has %d nodes and %d edge\"\n", s.paths.nodes, 1);
            else
                put(f, "txt c -68 \"Graph has %d nodes and %d edges\"\n", s.paths.nodes, edge_count);
        }
        // Path graphs define func 1 again without the move to the marker, because they have no
        // selected knot, and with a turn about z instead.
        put(out, "func 1 \"go 0;%s fix;align ax;select on;untran;about z 45;save &__3drpTemp%02d.k LOCC\"\n", join.c_str(),
            nn);
        put(out, "save &__3drpTemp%02d.k LOCC\nsilent=f\n", nn);
        if (!s.fixed) {
            put(out, "echo -n \"Embedding graph, please wait...  \"\necho -f\n");
            put(out, "Draw=f\ntimer start\nago until 333 6\nDraw=t\nfunc exec 1\necho -n \"Took \"\ntimer check\npar iter\n");
            put(out, "func exec c 2\n");
        }
    } else {
        put(out, "silent=f\n");
        if (!s.fixed)
            put(out, "echo;echo;echo *** Click the `fix positions' button to stop relaxing and fix positions\necho\n");
    }
    put(images, "\nparrestore\nload &__3drpTemp%02d.k\nscenery on\ntex mode norm\n", nn);
    put(annote, "\ntxt on\nselect on\n");
    if (images) fclose(images);
    if (annote) fclose(annote);
    put(out, "%%sorvane action copy\n");
    put(out, "sorvane action memo %d %d %d %d\n", s.A, s.B, s.C, s.D);
    put(out, "history update\n");
    // The main script is flushed but left open; closing it is up to the caller.
    fflush(out);
    return true;
}

}  // namespace

// An index out of range or an empty matrix reads as 0, "not neighbours", so callers may probe
// freely. Entries are stored row by row: row i starts at i * kN.
int32_t distance_flag(int i, int j) {
    if (knot_distance.matrix.empty() || i < 0 || j < 0 || i >= kN || j >= kN) return 0;
    return knot_distance.matrix[static_cast<size_t>(i) * kN + j];
}

// The neighbours come in ascending table order. Unlike the path search, this does not filter out
// entries without a rational slot.
std::vector<int> distance_neighbours(int k) {
    std::vector<int> found;
    for (int j = 0; j < kN; ++j)
        if (distance_flag(k, j) == 1) found.push_back(j);
    return found;
}

// An empty matrix is the sign for knot_distance_setup to unpack again, so recording an error also
// discards the data behind it.
void knot_distance_error(const std::string& text) {
    knot_distance.last_error = text;
    knot_distance.matrix.clear();
    knot_distance.matrix.shrink_to_fit();
}

bool knot_distance_unpack(const std::string& path) {
    std::vector<int32_t> flags(static_cast<size_t>(kN) * kN, 0);
    uint32_t size = 0;
    const auto content = read_lzwe_file(path, &size, true);
    if (!content) return false;
    // The size has to match before any bit is read, and the held matrix is replaced only after
    // that, so a bad file does not disturb it.
    if (size != static_cast<uint32_t>(kDistanceContentBytes)) {
        complainf_int2("!oh no! %d != %d!!\n", static_cast<int>(size), kDistanceContentBytes);
        return false;
    }
    // One bit per flag, lowest bit of each byte first: flag 10 is bit 2 of byte 1.
    for (size_t k = 0; k < flags.size(); ++k) flags[k] = ((*content)[k >> 3] >> (k & 7)) & 1;
    knot_distance.matrix = std::move(flags);
    return true;
}

// Measures from both knots and keeps the nodes whose two distances add up to the distance between
// them. At distance 3, a node 1 from A and 2 from B is on a shortest path; one that is 2 from both
// is not.
bool knot_distance_paths(int a, int b, DistancePaths* paths, FILE* out) {
    const RationalKnotTable& t = rational_knot_table;
    for (int k : {a, b})
        if (!rational_slot(k))
            return fail(format_text("Knot %d/%d with index %d is non-rational!", k >= 0 && k < kN ? t.p[k] : 0,
                                    k >= 0 && k < kN ? t.q[k] : 0, k));
    if (!distances_from(a, &paths->from_a, "knotA: Infinite loop?")) return false;
    put(out, "echo -f\n");
    if (out) fflush(out);
    if (!distances_from(b, &paths->from_b, "knotB: Infinite loop?")) return false;
    put(out, "echo -f\n");
    if (out) fflush(out);
    // A node that either search did not reach gets -1, so it can never equal a positive distance.
    auto total = [&](int k) {
        return paths->from_a[k] < 0 || paths->from_b[k] < 0 ? -1 : paths->from_a[k] + paths->from_b[k];
    };
    if (knot_distance.trace)
        put(out, "echo \"distances are %d/%d: %d %d %d   %d/%d: %d %d %d\"\n", t.p[a], t.q[a], paths->from_a[a],
            paths->from_b[a], total(a), t.p[b], t.q[b], paths->from_a[b], paths->from_b[b], total(b));
    // At a the sum is b's distance to a, and at b it is a's distance to b. They agree when the
    // flags are symmetric.
    if (total(a) != total(b)) return fail("Distances don't match!");
    paths->distance = total(a);
    if (paths->distance == 0) return fail("non rat r found");
    if (paths->distance < 0)
        return fail(format_text("Knots %d/%d and %d/%d are not connected in the table", t.p[a], t.q[a], t.p[b], t.q[b]));
    paths->edges.assign(static_cast<size_t>(kN) * kN, 0);
    paths->marked.assign(kN, 0);
    for (int i = 0; i < kN; ++i) {
        if (!rational_slot(i) || total(i) != paths->distance) continue;
        for (int j = i + 1; j < kN; ++j) {
            if (!rational_slot(j) || total(j) != paths->distance || distance_flag(i, j) != 1) continue;
            // Two knots on the same level can be neighbours, but a step between them brings the
            // path no nearer to B.
            if (std::abs(paths->from_a[i] - paths->from_a[j]) != 1) continue;
            // Both directions are set, so the edge can be looked up in either order; paths_graph
            // reads only i < j.
            paths->edges[static_cast<size_t>(i) * kN + j] = paths->edges[static_cast<size_t>(j) * kN + i] = 1;
            paths->marked[i] = paths->marked[j] = 1;
        }
    }
    paths->nodes = static_cast<int>(std::count(paths->marked.begin(), paths->marked.end(), 1));
    if (paths->nodes >= kRelaxedKnotLimit && knot_distance.relaxed)
        return fail(format_text("Graph is excessively large with %d knots!", paths->nodes));
    return true;
}

// values holds two request numbers, the flags, two more request numbers and the scratch file
// number; only the first two are required. Without kDistanceScript the call just makes sure that
// the table and the matrix are loaded.
bool knot_distance_setup(const std::vector<int32_t>& values, const std::string& path, FILE* out) {
    knot_distance.last_error.clear();
    if (values.size() < 2) return fail("needs at least two arguments");
    build_rational_knot_table();
    const int32_t flags = values.size() > 2 ? values[2] : 0;
    knot_distance.trace = flags & kDistanceTrace;
    // The path is used only when no matrix is held, so a different path has no effect while one is
    // loaded.
    if (knot_distance.matrix.empty() && !knot_distance_unpack(path)) return false;
    if (!(flags & kDistanceScript)) return true;
    Script s;
    s.v = values;
    // The builders and write_script read up to v[5] without checking, so a short request is padded
    // with zeros.
    s.v.resize(std::max<size_t>(values.size(), 6), 0);
    s.flags = flags;
    s.out = out;
    // The fixed layout holds for this request only.
    knot_distance.join_word = (flags & kDistanceFixed) ? "nop" : "glue";
    // False only for a fixed shortest-path graph. The neighbours flag wins over the shortest flag
    // here, as it does in the choice of builder below.
    knot_distance.relaxed = !((flags & kDistanceShortest) && !(flags & kDistanceNeighbours) && (flags & kDistanceFixed));
    bool built;
    if (flags & kDistanceNeighbours) {
        built = neighbours_graph(s);
    } else if (flags & kDistanceShortest) {
        built = paths_graph(s);
    } else {
        s.A = s.v[0], s.B = s.v[1], s.C = s.v[3], s.D = s.v[4];
        built = reaction_graph(s);
    }
    // The written buttons and the memo line print A to D in all modes. paths_graph sets its own,
    // and the other modes pass the request's numbers through.
    if (flags & kDistanceNeighbours) s.A = s.v[0], s.B = s.v[1], s.C = s.v[3], s.D = s.v[4];
    const bool ok = built && write_script(s);
    // Put back on failure too, so that a later direct call of knot_distance_paths has the size
    // limit again.
    knot_distance.relaxed = true;
    return ok;
}
