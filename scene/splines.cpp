/*
 * Reads B-spline curves from OBJ files, keeps them in the shared state `splines`, draws and
 * measures them, and turns them into bead components. A load runs through load_bspline_obj,
 * read_spline_file and finish_curve, which gather vertices, indices and knots in the reader's
 * arrays and hand a complete curve to bspline_create, where the data is checked before it joins
 * the list. Length, bead placement and drawing all evaluate the curve with bspline_point. The
 * arrays must be fetched through reader_arrays before they are filled, since that fits them to the
 * current maximum size.
 */
#include "scene/splines.h"

#include <GL/gl.h>

#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "core/files.h"
#include "core/interpreter.h"
#include "core/messages.h"
#include "core/parameters.h"
#include "core/registry.h"
#include "core/util/numeric.h"
#include "core/view_hooks.h"
#include "model/arena.h"
#include "model/arena_growth.h"
#include "render/colours.h"
#include "scene/extras_pass.h"

SplineState splines;

namespace {

// Lines of a spline file hold at most this many characters.
constexpr size_t kLineLimit = 199;
constexpr int kDefaultBeads = 200;
constexpr int kCurvePoints = 400;   // per spline and redisplay

// Drops the old contents and leaves five entries more than max_size. The fill checks allow index
// max_size itself to be written, so fewer than max_size + 1 entries would be overrun. Vertices are
// numbered from 1, and an index_count of -2 says that t_min and t_max are still to come before the
// first index.
void make_reader_arrays(SplineReader& r, int max_size) {
    r.made_for = max_size;
    r.vertices.assign(max_size + 5, SplinePoint{0, 0, 0});
    r.indices.assign(max_size + 5, 0);
    r.knots.assign(max_size + 5, 0.0);
    r.next_vertex = 1;
    r.index_count = -2;
    r.knot_count = 0;
}

// The arrays follow the maximum size the next time they are used.
SplineReader& reader_arrays() {
    SplineReader& r = splines.reader;
    if (r.made_for != splines.max_size) make_reader_arrays(r, splines.max_size);
    return r;
}

// Leaves the vertices and next_vertex alone, so vertex numbers run on through a file with several
// curves. The seen flags are all cleared: each curve needs its own `v`, `cstype`, `deg`, `curv`
// and `parm u` lines before its `end`.
void reset_curve(SplineReader& r) {
    r.seen_vertex = r.seen_cstype = r.seen_degree = r.seen_curv = r.seen_parm = false;
    r.degree = 0;
    r.index_count = -2;
    r.knot_count = 0;
}

// A parameter value to an index as the interpreter rounds words with a
// point, held inside the 32-bit range.
int clamped_index(double v) {
    // The negated comparison also catches a NaN, which becomes INT32_MIN instead of reaching nint.
    if (!(v > INT32_MIN)) return INT32_MIN;
    if (!(v < INT32_MAX)) return INT32_MAX;
    return nint(v);
}

// Judges by the knots alone: the curve is open when the first n + 1 knots are equal and the last n
// + 1 are too. For n = 3, the knots 0 0 0 0 1 1 1 1 are open, while 0 1 2 3 4 5 6 7 are closed.
// The loop does not stop at the first difference, so that the verbose output shows every pair.
bool closed_knot_vector(const std::vector<double>& x, int n, int q) {
    bool closed = false;
    for (int i = 0; i < n; i++) {
        const bool front = x[i] != x[i + 1], back = x[q - i - 1] != x[q - i];
        if (front || back) closed = true;
        if (params.verbose >= 2)
            message_printf("%c %d %d ... %d %d %c\n", front ? '*' : ' ', i, i + 1, q - i - 1, q - i,
                           back ? '*' : ' ');
    }
    return closed;
}

// Checks in this order; each comparison is written so that a NaN fails it.
bool spline_data_valid(int n, int K, const double* x, int q, double t_min, double t_max) {
    // Later subscripts rely on this: with K >= 0, q is at least n + 1, and x holds q + 1 knots.
    if (K != q - n - 1 || K < 0 || n < 0) {
        complain_printf("!bad data: K (%d) != q (%d) - n (%d) - 1", K, q, n);
        return false;
    }
    if (!(t_min < t_max)) {
        complain_printf("!tMin (%f) not less than tMax (%f)", t_min, t_max);
        return false;
    }
    for (int i = 0; i < q; i++)
        if (!(x[i] <= x[i + 1])) {
            complain_printf("!x [%d] (%f) > x [%d] (%f)", i, x[i], i + 1, x[i + 1]);
            return false;
        }
    if (!(x[0] < x[n + 1])) {
        complain_printf("!x [0] (%f) >= x [%d] (%f)", x[0], n + 1, x[n + 1]);
        return false;
    }
    if (!(x[K] < x[q])) {
        complain_printf("!x [%d] (%f) >= x [%d] (%f)", K, x[K], q, x[q]);
        return false;
    }
    // The first n + 1 knots may be equal, and the last n + 1, but a run of n + 1 equal knots
    // starting at x[1] to x[K - 1] is refused. For 0 0 0 0 1 1 1 1 with n = 3 and K = 3, the loop
    // tests x[1] < x[4] and x[2] < x[5].
    for (int i = 1; i <= K - 1; i++)
        if (!(x[i] < x[n + i])) {
            complain_printf("!x [%d] (%f) >= x [%d] (%f)", i, x[i], n + i, x[n + i]);
            return false;
        }
    // Only between x[n] and x[K + 1] do the basis functions add up to 1, so the parameter range
    // has to lie inside. With n = 3, K = 3 and knots 0 0 0 0 1 1 1 1 that is 0 to 1.
    if (!(x[n] <= t_min)) {
        complain_printf("!x [%d] (%f) > tMin (%f)", n, x[n], t_min);
        return false;
    }
    if (!(t_max <= x[K + 1])) {
        complain_printf("!tMax (%f) > x [%d] (%f)", t_max, K + 1, x[K + 1]);
        return false;
    }
    return true;
}

// Subtracts the same centroid that draw_splines applies as a translation, so beads land on the
// drawn curve.
SplinePoint centred_point(const BSplineRecord& s, double t) {
    SplinePoint p = bspline_point(s, t);
    if (splines.centring)
        for (int k = 0; k < 3; k++) p[k] -= s.centroid[k];
    return p;
}

double distance(const SplinePoint& a, const SplinePoint& b) {
    return std::sqrt((a[0] - b[0]) * (a[0] - b[0]) + (a[1] - b[1]) * (a[1] - b[1]) +
                     (a[2] - b[2]) * (a[2] - b[2]));
}

// Samples of the length and of the equal-chord placement: the parameter
// step, and the count of samples before t_max.
int sample_count(const BSplineRecord& s) { return s.closed ? 10000 : 9999; }

// Names need not be unique; the earliest spline with the name is found. The comparison is
// case-sensitive.
BSplineRecord* find_spline(const char* name) {
    for (BSplineRecord& s : splines.splines)
        if (s.name == name) return &s;
    return nullptr;
}

// K and q are the last indices of the control points and knots, hence the + 1 in both counts.
void print_summary(const BSplineRecord& s) {
    message_out(s.name);
    message_printf(": deg %d, tMin %f, tMax %f, #cps %d, #knots %d, %s", s.degree, s.t_min, s.t_max,
                   s.K + 1, s.q + 1, s.closed ? "closed\n" : "open\n");
}

void print_info(const BSplineRecord& s) {
    print_summary(s);
    for (int i = 0; i <= s.K; i++)
        message_printf("v [%d] = %f, %f, %f\n", i, s.control[i][0], s.control[i][1], s.control[i][2]);
    for (int i = 0; i <= s.q; i++) message_printf("p [%d] = %f\n", i, s.knots[i]);
    message_printf("length = %f\n", bspline_length(s));
}

// ---------------------------------------------------------------------------
// Sampling into the arena.

std::vector<SplinePoint> equal_parameter_beads(const BSplineRecord& s, int m) {
    std::vector<SplinePoint> beads;
    // Gives exactly m beads and leaves t_max out: over 0 to 1 with m = 4 they sit at 0, 0.25, 0.5
    // and 0.75.
    const double step = (s.t_max - s.t_min) / m;
    for (int k = 0; k < m; k++) beads.push_back(centred_point(s, s.t_min + k * step));
    return beads;
}

// Walks the fine samples and drops a bead at the first one farther than the spacing from the last
// bead. Distances are straight chords and each overshoots the spacing a little, so the curve may
// run out before m beads are placed; callers must use the size of the result.
std::vector<SplinePoint> equal_chord_beads(const BSplineRecord& s, int m) {
    std::vector<SplinePoint> beads;
    const double spacing = bspline_length(s) / m;
    const int samples = sample_count(s);
    const double step = (s.t_max - s.t_min) / samples;
    beads.push_back(centred_point(s, s.t_min));
    for (int k = 1; k < samples && static_cast<int64_t>(beads.size()) < int64_t{m} + 1; k++) {
        const SplinePoint p = centred_point(s, s.t_min + k * step);
        if (distance(p, beads.back()) > spacing) beads.push_back(p);
    }
    return beads;
}

// Replaces the present beads: `delete all` runs even when there is no spline to evaluate. The
// check on n comes first so that a refused count deletes nothing. When room runs out later, the
// components already finished stay.
void evaluate_splines(int n, bool equal_chords) {
    if (n < 4) {
        complain("!too few beads");
        return;
    }
    execute_line(std::string("delete all"));
    for (const BSplineRecord& s : splines.splines) {
        // In 64 bits: a huge N must be refused, not wrap round.
        if (int64_t{arena.bead_count} + n + 22 > arena.bead_capacity) {
            complain("not enough room to create component");
            return;
        }
        // The number of gaps between n beads: a closed curve has as many gaps as beads, an open
        // one has one fewer. For n = 200 that is 200 or 199.
        const int m = s.closed ? n : n - 1;
        const std::vector<SplinePoint> beads =
            equal_chords ? equal_chord_beads(s, m) : equal_parameter_beads(s, m);
        for (size_t k = 0; k < beads.size(); k++)
            for (int c = 0; c < 3; c++) new_bead(static_cast<int32_t>(k))[c] = beads[k][c];
        // The actual bead count is passed, since equal-chord placement need not return m beads.
        if (!finish_component(static_cast<int32_t>(beads.size()), s.closed ? 1 : 0)) {
            complain("not enough room to create component");
            return;
        }
    }
}

// ---------------------------------------------------------------------------
// The OBJ reader.

// A word of a `curv` or `parm` line as a number: the whole word, finite.
bool read_number(const char* word, double* value) {
    char* end = nullptr;
    *value = std::strtod(word, &end);
    // An empty word leaves end at its start, and trailing characters as in `1.5x` leave it short
    // of the terminator. Overflow, `inf` and `nan` fail the finite test.
    return end != word && *end == '\0' && std::isfinite(*value);
}

// The numbers of a line, backslash words left out; false when a word is
// not a number. A trailing backslash on a number continues the line too.
bool line_numbers(const char* text, std::vector<double>* values) {
    values->clear();
    const char* p = text;
    while (*p) {
        while (*p && std::isspace(static_cast<unsigned char>(*p))) p++;
        if (!*p) break;
        const char* start = p;
        while (*p && !std::isspace(static_cast<unsigned char>(*p))) p++;
        std::string word(start, p);
        if (word[0] == '\\') continue;
        if (word.back() == '\\') word.pop_back();
        double v = 0;
        // Numbers before the bad word remain in the vector, but read_spline_file stops without
        // storing them.
        if (!read_number(word.c_str(), &v)) return false;
        values->push_back(v);
    }
    return true;
}

bool starts_with(const std::string& line, const char* keyword) {
    return line.compare(0, std::strlen(keyword), keyword) == 0;
}

// Whitespace or nothing must follow, so that a longer word such as `endx` does not finish a curve.
bool is_end_line(const std::string& line) {
    return starts_with(line, "end") &&
           (line.size() == 3 || std::isspace(static_cast<unsigned char>(line[3])));
}

// Must name the same keywords as the branches of read_spline_file: an over-long line that is not
// recognised here is skipped without a message.
bool is_keyword_line(const std::string& line) {
    return starts_with(line, "v ") || starts_with(line, "cstype ") || starts_with(line, "deg ") ||
           starts_with(line, "curv ") || starts_with(line, "parm u ") || is_end_line(line);
}

// One line of the file, without its line end; false at the end of the
// file. LONG is set when the line holds more than the limit.
bool read_line(FILE* in, std::string* line, bool* too_long) {
    line->clear();
    *too_long = false;
    int c;
    bool any = false;
    while ((c = std::fgetc(in)) != EOF) {
        any = true;
        if (c == '\n') break;
        line->push_back(static_cast<char>(c));
    }
    // An empty line counts as a line because its newline was read, and a last line without a
    // newline is still returned. An over-long line has been consumed whole, so the next call
    // starts on a fresh one.
    if (!any) return false;
    // Removed before the length is measured, so files with CRLF line ends get the same limit.
    if (!line->empty() && line->back() == '\r') line->pop_back();
    *too_long = line->size() > kLineLimit;
    return true;
}

// Which kind of number line a backslash left open; the line that follows carries no keyword of its
// own.
enum class Continuation { none, curv, parm };

// Builds the spline of the curve just ended; false after reporting.
BSplineRecord* finish_curve(const char* file, const char* name) {
    SplineReader& r = splines.reader;
    if (!(r.seen_vertex && r.seen_cstype && r.seen_degree && r.seen_curv && r.seen_parm)) {
        complainf("something missing from file `%s'", file);
        return nullptr;
    }
    // Stays at -2 or -1 when t_min or t_max was missing; the message then reports 0 points.
    const int index_count = r.index_count < 0 ? 0 : r.index_count;
    const int K = r.index_count - 1, q = r.knot_count - 1, n = r.degree;
    // Four control points of degree 3 need eight knots: K = 3, q = 7, and 7 - 3 - 1 = 3.
    if (K != q - n - 1) {
        complain("!K != q - n - 1");
        return nullptr;
    }
    if (index_count < 4) {
        complainf_int("!too few control points (%d)", index_count);
        return nullptr;
    }
    std::vector<SplinePoint> points;
    for (int k = 0; k < index_count; k++) {
        const int v = r.indices[k];
        // Indices are checked only at the end of the curve, so a `curv` line may precede its `v`
        // lines. Negative indices are refused, not counted back from the latest vertex.
        if (v < 0 || v >= r.next_vertex) {
            complainf_int("vertex index (%d) out of range", v);
            return nullptr;
        }
        points.push_back(r.vertices[v]);
    }
    BSplineRecord* s = bspline_create(name, n, points.data(), K, r.knots.data(), q, r.t_min, r.t_max);
    if (!s) return nullptr;
    message_out("bspline read from `");
    message_out(file);
    message_printf("' (n = %d, K = %d, q = %d)\n", n, K, q);
    params.dirty = 1;
    // Reached only on success. After a failure the indices and knots stay in the reader, where
    // `spline -c` and `spline -p` can print them.
    reset_curve(r);
    return s;
}

// Reads the curves of the open file; the splines built go to BUILT.
void read_spline_file(FILE* in, const char* file, const char* name,
                      std::vector<BSplineRecord*>* built) {
    SplineReader& r = splines.reader;
    std::string line;
    bool too_long = false;
    std::vector<double> numbers;
    Continuation continuing = Continuation::none;
    // The count goes up in the loop header so that skipped lines are numbered too;
    // load_bspline_obj starts it at 1.
    for (;; r.line++) {
        if (!read_line(in, &line, &too_long)) return;
        const Continuation part = continuing;
        continuing = Continuation::none;
        // Only lines whose content matters stop the load; an over-long comment or unused statement
        // is skipped below.
        if (too_long && (part != Continuation::none || is_keyword_line(line))) {
            complain_printf("!line %d is longer than %d characters", r.line,
                            static_cast<int>(kLineLimit));
            return;
        }
        if (too_long) continue;
        const char* text = line.c_str();
        // After a backslash the next line is read as numbers whatever it begins with, so this test
        // has to come before the other keywords.
        if (part != Continuation::none || starts_with(line, "curv ") || starts_with(line, "parm u ")) {
            const bool curv = part == Continuation::curv || (part == Continuation::none && text[0] == 'c');
            const char* rest = part != Continuation::none ? text : text + (curv ? 5 : 7);
            if (part == Continuation::none) (curv ? r.seen_curv : r.seen_parm) = true;
            if (!line_numbers(rest, &numbers)) {
                complainf_int("bad data on line %d", r.line);
                return;
            }
            const int count = static_cast<int>(numbers.size());
            const bool ok = curv ? spline_curve_numbers(numbers.data(), count, true)
                                 : spline_knot_numbers(numbers.data(), count, true);
            if (!ok) return;
            // A backslash anywhere in the numbers continues the line, not just one at its end,
            // because line_numbers passes over such words.
            if (std::strchr(rest, '\\')) continuing = curv ? Continuation::curv : Continuation::parm;
        } else if (starts_with(line, "v ")) {
            if (r.next_vertex > splines.max_size) {
                complainf_int("!maximum number of vertices (%d) exceeded", splines.max_size);
                return;
            }
            SplinePoint p{};
            if (std::sscanf(text + 2, "%lf %lf %lf", &p[0], &p[1], &p[2]) != 3 ||
                !std::isfinite(p[0]) || !std::isfinite(p[1]) || !std::isfinite(p[2])) {
                complainf_int("bad vertex data on line %d", r.line);
                return;
            }
            r.vertices[r.next_vertex++] = p;
            r.seen_vertex = true;
        } else if (starts_with(line, "cstype ")) {
            // The type must follow the keyword directly, so `cstype rat bspline` is refused.
            if (std::strncmp(text + 7, "bspline", 7) != 0) {
                complain("unknown curve type, must be bspline");
                return;
            }
            r.seen_cstype = true;
        } else if (starts_with(line, "deg ")) {
            int n = 0;
            if (std::sscanf(text + 4, "%d", &n) != 1) {
                complainf_int("bad data on line %d", r.line);
                return;
            }
            if (n < 1 || n > 5) {
                complainf_int("can't handle degree %d curves", n);
                return;
            }
            r.degree = n;
            r.seen_degree = true;
        } else if (is_end_line(line)) {
            // One file may hold several curves; reading goes on after each `end` until the file
            // ends or an error stops it. Curves built before an error are kept.
            BSplineRecord* s = finish_curve(file, name);
            if (!s) return;
            built->push_back(s);
        }
    }
}

// ---------------------------------------------------------------------------
// The command.

void spline_delete(const char* name, int nargs) {
    // The option word is counted in nargs, so 2 means one argument after it. The other option
    // handlers count the same way.
    if (nargs < 2) {
        complain("!specify name of spline to delete");
        return;
    }
    for (auto it = splines.splines.begin(); it != splines.splines.end(); ++it)
        if (it->name == name) {
            // Erasing invalidates the iterator, so the function has to return without advancing
            // it.
            splines.splines.erase(it);
            message_printf("spline `%s' deleted\n", name);
            params.dirty = 1;
            return;
        }
    complainf("!no spline with name `%s' found", name);
}

void spline_info(const char* word, int nargs) {
    if (nargs < 2) {
        complain("!specify name of spline or -all for complete info");
        return;
    }
    if (std::strcmp(word, "-all") == 0) {
        for (const BSplineRecord& s : splines.splines) print_info(s);
        return;
    }
    if (const BSplineRecord* s = find_spline(word))
        print_info(*s);
    else
        complainf("!no spline with name `%s' found", word);
}

void spline_centre(int value, int nargs) {
    if (nargs >= 2) splines.centring = value != 0;
    message_out("spline centering is turned ");
    message_out(splines.centring ? "on\n" : "off\n");
    if (nargs >= 2) return;
    message_out("use `");
    message_out(splines.centring ? "spline centre off" : "spline centre on");
    message_out("' to turn it ");
    message_out(splines.centring ? "off\n" : "on\n");
}

void spline_maxsize(int value, int nargs) {
    if (nargs >= 2) {
        // Only the number changes here. The arrays are remade, and emptied, when reader_arrays is
        // next called; until then the print options show the old contents. A refused value leaves
        // the former size, which is then reported.
        if (value >= kSplineMinSize && value <= kSplineMaxSize)
            splines.max_size = value;
        else
            complainf_int("!absurd value of %d for maximum size", value);
    }
    message_printf("maximum size of vertices, control points or knots set to %d\n", splines.max_size);
}

void spline_colour(double* colour, const char* word, int nargs, const char* usage) {
    if (nargs != 2) {
        message_out(usage);
        return;
    }
    // Parsed into a temporary so that an unknown colour name leaves the current colour untouched.
    double rgb[3];
    if (!parse_colour_rgb(word, rgb)) return;
    for (int k = 0; k < 3; k++) colour[k] = rgb[k];
    params.dirty = 1;
}

void spline_load(const char* file, const char* name, int nargs) {
    if (nargs < 2) {
        message_out("usage: spline load BSPLINE-OBJ-FILE\n");
        message_out("       spline load BSPLINE-OBJ-FILE NAME\n");
        return;
    }
    load_bspline_obj(file, name, nargs);
}

// Reads the arrays as they stand, without reader_arrays, because that could remake and so empty
// them. After a successful load `-c` and `-p` print nothing, since finish_curve has reset both
// counts, while the vertices are still listed.
void print_reader_arrays(const char* option) {
    const SplineReader& r = splines.reader;
    if (std::strcmp(option, "-v") == 0) {
        for (int k = 0; k < r.next_vertex && k < static_cast<int>(r.vertices.size()); k++)
            message_printf("v [%d] = (%f, %f, %f)\n", k, r.vertices[k][0], r.vertices[k][1],
                           r.vertices[k][2]);
    } else if (std::strcmp(option, "-c") == 0) {
        for (int k = 0; k < r.index_count; k++) message_printf("curv [%d] = %d\n", k, r.indices[k]);
    } else {
        for (int k = 0; k < r.knot_count; k++) message_printf("parm [%d] = %f\n", k, r.knots[k]);
    }
}

// The argument values of a reader step typed by hand, backslash words left
// out (they are the continuation marks of the file lines).
std::vector<double> typed_numbers(char (*words)[kWordSize], const double* rvals, int nargs) {
    std::vector<double> values;
    // Word w has its numeric value at rvals[w - 1], and word 1 is the option, so the values begin
    // at word 2.
    for (int w = 2; w <= nargs; w++)
        if (words[w][0] != '\\') values.push_back(rvals[w - 1]);
    return values;
}

// Dispatches on the first word; without one the option is empty and ends in the complaint about an
// unknown option. The number arrays are one behind the words: ivals[1] belongs to words[2].
void spline_command(COMMAND_ARGS) {
    const char* option = nargs >= 1 ? words[1] : "";
    auto is = [&](const char* keyword) { return std::strcmp(option, keyword) == 0; };
    if (is("init")) {
        // Clears the list and restarts the automatic names at `spline 1`; colours, centring,
        // maximum size and the reader's arrays are kept.
        splines.splines.clear();
        splines.name_counter = 1;
        params.dirty = 1;
    } else if (is("delete")) {
        spline_delete(words[2], nargs);
    } else if (is("info")) {
        spline_info(words[2], nargs);
    } else if (is("list")) {
        for (const BSplineRecord& s : splines.splines) print_summary(s);
    } else if (is("eval") || is("eqeval")) {
        evaluate_splines(nargs >= 2 ? ivals[1] : kDefaultBeads, is("eqeval"));
    } else if (is("centre") || is("center")) {
        spline_centre(ivals[1], nargs);
    } else if (is("maxsize")) {
        spline_maxsize(ivals[1], nargs);
    } else if (std::strncmp(option, "cpcol", 5) == 0) {
        // Only the first letters are compared, so `cpcolor` and `cpcolour` both work; likewise for
        // `scol` below.
        spline_colour(splines.polygon_colour, words[2], nargs, "usage: spline cpcolour COLOUR-NAME\n");
    } else if (std::strncmp(option, "scol", 4) == 0) {
        spline_colour(splines.curve_colour, words[2], nargs, "usage: spline scolour COLOUR-NAME\n");
    } else if (is("-cp")) {
        for (const BSplineRecord& s : splines.splines) {
            message_printf("\nspline `%s', %d control points\n", s.name.c_str(), s.K + 1);
            for (int i = 0; i <= s.K; i++)
                message_printf("%d: %f %f %f\n", i, s.control[i][0], s.control[i][1], s.control[i][2]);
        }
    } else if (is("-k")) {
        for (const BSplineRecord& s : splines.splines) {
            message_printf("\nbspline `%s', %d knots, tMin = %f, tMax = %f\n", s.name.c_str(), s.q + 1,
                           s.t_min, s.t_max);
            for (int i = 0; i <= s.q; i++) message_printf("%d: %f\n", i, s.knots[i]);
        }
    } else if (is("-v") || is("-c") || is("-p")) {
        print_reader_arrays(option);
    } else if (is("_p") || is("_c")) {
        // These two options add to the reader's arrays, so a long list may be typed over several
        // commands. The next load resets the counts.
        const std::vector<double> values = typed_numbers(words, rvals, nargs);
        const int count = static_cast<int>(values.size());
        if (is("_p"))
            spline_knot_numbers(values.data(), count, false);
        else
            spline_curve_numbers(values.data(), count, false);
    } else if (is("load")) {
        spline_load(words[2], words[3], nargs);
    } else if (is("length")) {
        for (const BSplineRecord& s : splines.splines) {
            message_out(s.name);
            message_printf(": %f\n", bspline_length(s));
        }
    } else {
        complainf("!unknown option `%s'", option);
    }
}

}  // namespace

// Makes the arrays at construction, so the print options have something to read before any load.
SplineState::SplineState() { make_reader_arrays(reader, max_size); }

// The Cox-de Boor recursion: a weight of degree n blends two of degree n - 1. It reads x[i] to x[i
// + n + 1], so i may not exceed K.
double bspline_basis(int i, int n, const double* x, double t) {
    // The interval is half open, so each t belongs to one knot span at most. At the very last knot
    // every weight is 0 and the point would collapse to the origin, which is why the samplers stop
    // before t_max.
    if (n == 0) return x[i] <= t && t < x[i + 1] ? 1.0 : 0.0;
    double value = 0;
    const double left = x[i + n] - x[i], right = x[i + n + 1] - x[i + 1];
    // Repeated knots make the span zero; its term counts as 0, and the test avoids dividing by it.
    if (left != 0) value += (t - x[i]) / left * bspline_basis(i, n - 1, x, t);
    if (right != 0) value += (x[i + n + 1] - t) / right * bspline_basis(i + 1, n - 1, x, t);
    return value;
}

SplinePoint bspline_point(const BSplineRecord& s, double t) {
    SplinePoint p{0, 0, 0};
    for (int i = 0; i <= s.K; i++) {
        const double b = bspline_basis(i, s.degree, s.knots.data(), t);
        if (b == 0) continue;
        for (int k = 0; k < 3; k++) p[k] += b * s.control[i][k];
    }
    return p;
}

// Copies K + 1 points and q + 1 knots into a new record and returns a pointer to it in the list,
// or null after a complaint. It does not set params.dirty; finish_curve does that after a success.
BSplineRecord* bspline_create(const char* name, int n, const SplinePoint* points, int K,
                              const double* knots, int q, double t_min, double t_max) {
    // Checked before a name is chosen, so refused data uses up no automatic number.
    if (!spline_data_valid(n, K, knots, q, t_min, t_max)) return nullptr;
    BSplineRecord s;
    if (name) {
        s.name = name;
    } else {
        char text[32];
        std::snprintf(text, sizeof text, "spline %d", splines.name_counter++);
        s.name = text;
    }
    s.t_min = t_min;
    s.t_max = t_max;
    s.degree = n;
    s.K = K;
    s.q = q;
    s.control.assign(points, points + K + 1);
    s.knots.assign(knots, knots + q + 1);
    for (const SplinePoint& p : s.control)
        for (int k = 0; k < 3; k++) s.centroid[k] += p[k] / (K + 1);
    s.closed = closed_knot_vector(s.knots, n, q);
    splines.splines.push_back(std::move(s));
    // load_bspline_obj keeps these pointers while more curves are added and then renames through
    // them, so the list must not move its elements when it grows.
    BSplineRecord& added = splines.splines.back();
    message_out(added.closed ? "closed" : "open");
    message_printf(" degree %d bspline `", n);
    message_out(added.name);
    message_printf("' with %d control points added\n", K + 1);
    return &added;
}

// Adds up the chords between samples; the last sample lies one step before t_max. Centring is
// ignored because a shift does not change distances.
double bspline_length(const BSplineRecord& s) {
    const int samples = sample_count(s);
    const double step = (s.t_max - s.t_min) / samples;
    double length = 0;
    SplinePoint last = bspline_point(s, s.t_min);
    for (int k = 1; k < samples; k++) {
        const SplinePoint p = bspline_point(s, s.t_min + k * step);
        length += distance(p, last);
        last = p;
    }
    return length;
}

// Takes the numbers of a `curv` line, possibly over several calls: `0 1 1 2 3 4` sets t_min = 0
// and t_max = 1, then stores the indices 1 2 3 4 and leaves index_count at 4. When rejection does
// not stop it, it complains about each value too many and drops it.
bool spline_curve_numbers(const double* values, int count, bool stop_at_rejection) {
    SplineReader& r = reader_arrays();
    bool all = true;
    for (int k = 0; k < count; k++) {
        if (r.index_count == -2) {
            r.t_min = values[k];
        } else if (r.index_count == -1) {
            r.t_max = values[k];
        } else if (r.index_count > splines.max_size) {
            complainf_int("!maximum number of control points (%d) exceeded", splines.max_size);
            all = false;
            if (stop_at_rejection) return false;
            continue;
        } else {
            r.indices[r.index_count] = clamped_index(values[k]);
        }
        r.index_count++;
    }
    return all;
}

// Appends to the knots already held, so continued lines join up. The limit is on the last index:
// with a maximum of 1000, knots 0 to 1000 fit.
bool spline_knot_numbers(const double* values, int count, bool stop_at_rejection) {
    SplineReader& r = reader_arrays();
    bool all = true;
    for (int k = 0; k < count; k++) {
        if (r.knot_count > splines.max_size) {
            complainf_int("!maximum number of bspline knots (%d) exceeded", splines.max_size);
            all = false;
            if (stop_at_rejection) return false;
            continue;
        }
        r.knots[r.knot_count++] = values[k];
    }
    return all;
}

// A count of 2 names the spline after the file, 3 uses the given name, and any other count leaves
// the name null so that bspline_create numbers it. Thus `knot` opens `knot.obj`, and `knot.obj`
// gives the name `knot`.
void load_bspline_obj(const char* file, const char* name_word, int argument_count) {
    std::string name;
    const char* name_given = nullptr;
    if (argument_count == 2) {
        name = file;
        if (has_suffix_nocase(".obj", file)) name.resize(name.size() - 4);
        name_given = name.c_str();
    } else if (argument_count == 3) {
        name = name_word;
        name_given = name.c_str();
    }
    std::string path = file;
    if (!has_suffix_nocase(".obj", file)) path += ".obj";
    SplineReader& r = reader_arrays();
    // Done before the file is opened, so even a failed open discards the previous curve and vertex
    // count.
    r.line = 1;
    r.next_vertex = 1;
    reset_curve(r);
    FILE* in = find_file_open(path.c_str(), "r");
    if (!in) return;
    std::vector<BSplineRecord*> built;
    read_spline_file(in, path.c_str(), name_given, &built);
    std::fclose(in);
    // Several curves of one named file are told apart by their number;
    // this holds too when an error stopped the file after some of them.
    if (built.size() > 1 && name_given) {
        char suffix[16];
        for (size_t k = 0; k < built.size(); k++) {
            std::snprintf(suffix, sizeof suffix, "-%d", static_cast<int>(k + 1));
            // The messages of bspline_create have already shown the plain name; two curves from
            // `knot` end up as `knot-1` and `knot-2`, while a single one keeps `knot`.
            built[k]->name = name + suffix;
        }
    }
}

void draw_splines() {
    if (!graphics_enabled()) return;
    for (const BSplineRecord& s : splines.splines) {
        glPushMatrix();
        // Shifts the view instead of the stored points, so switching centring needs no change to
        // the splines. The surrounding push and pop keep one spline's shift from reaching the
        // next.
        if (splines.centring) glTranslated(-s.centroid[0], -s.centroid[1], -s.centroid[2]);
        glColor3dv(splines.polygon_colour);
        glBegin(GL_LINE_STRIP);
        for (const SplinePoint& p : s.control) glVertex3dv(p.data());
        glEnd();
        glColor3dv(splines.curve_colour);
        glBegin(GL_LINE_STRIP);
        // The samples end one step before t_max: over 0 to 1 the last of the 400 is at 0.9975.
        const double step = (s.t_max - s.t_min) / kCurvePoints;
        for (int k = 0; k < kCurvePoints; k++) glVertex3dv(bspline_point(s, s.t_min + k * step).data());
        glEnd();
        glPopMatrix();
    }
}

// Connects both entry points: the command, and the hook through which the extras pass reaches
// draw_splines.
void register_spline_command() {
    register_command("spline", spline_command);
    extras_hooks.splines = draw_splines;
}
