#include "export/metafont.h"

#include <array>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "core/files.h"
#include "core/messages.h"
#include "core/parameters.h"
#include "core/registry.h"
#include "core/util/segments.h"
#include "model/arena.h"

MetafontState metafont;

namespace {

enum : uint8_t { kNone = 0, kOver = 1, kUnder = 2, kMidpoint = 3 };

// One bead's crossing: the bead whose segment it crosses, the crossing's
// number and the bead's type.
struct MfBridge {
    int32_t other = -102;
    int16_t number = 0;
    uint8_t type = kNone;
};

// The scratch of one character: the arena's own arrays are left alone, so
// that relaxation goes on where it was.
struct MfScratch {
    std::vector<MfBridge> bridge;
    std::vector<std::array<double, 3>> flat;   // the beads' x and y, z = 0
    std::vector<bool> point_written;            // the point's equation is in the file
    std::vector<double> distance;               // of the crossing recorded on the bead
};

int next(int b) { return arena.bead_next[b]; }
int prev(int b) { return arena.bead_prev[b]; }

// Whether the projected segments of beads a and b cross, and if so the type
// of a's segment (over or under).
bool segment_crossing(const MfScratch& s, int a, int b, uint8_t* type_a, double* distance, bool* near_bead) {
    const double *a0 = s.flat[a].data(), *a1 = s.flat[next(a)].data();
    const double *b0 = s.flat[b].data(), *b1 = s.flat[next(b)].data();
    double xa[3] = {a0[0], a0[1], 0}, xb[3] = {b0[0], b0[1], 0};
    bool in_line = false;
    *distance = segment_distance_quiet(a0, a1, b0, b1, xa, xb, &in_line);
    if (*distance > 0.001) return false;
    const auto along = [](const double* x, const double* p0, const double* p1) {
        const double length = std::hypot(p1[0] - p0[0], p1[1] - p0[1]);
        return length > 0 ? std::hypot(x[0] - p0[0], x[1] - p0[1]) / length : 0.0;
    };
    const double* pa0 = arena.bead_pos[a];
    const double* pa1 = arena.bead_pos[next(a)];
    const double* pb0 = arena.bead_pos[b];
    const double* pb1 = arena.bead_pos[next(b)];
    const double za = pa0[2] + along(xa, a0, a1) * (pa1[2] - pa0[2]);
    const double zb = pb0[2] + along(xb, b0, b1) * (pb1[2] - pb0[2]);
    *type_a = zb > za ? kUnder : kOver;
    const auto near = [](const double* x, const double* p) { return std::hypot(x[0] - p[0], x[1] - p[1]) <= 0.01; };
    *near_bead = near(xa, a0) || near(xa, a1) || near(xb, b0) || near(xb, b1);
    return true;
}

// The pair of neighbouring segments (of i or next to it, of j or next to
// it) that already records a crossing, or -1: a crossing at (or within
// the tolerance of) a bead meets the segments on both sides of that bead.
int recorded_next_door(const MfScratch& s, int i, int j) {
    for (int a : {prev(i), i, next(i)})
        for (int b : {prev(j), j, next(j)})
            if ((a != i || b != j) && s.bridge[a].type != kNone && s.bridge[a].other == b) return a;
    return -1;
}

void clear_bridge(MfScratch& s, int a) {
    const int o = s.bridge[a].other;
    if (o >= 0 && s.bridge[o].other == a) s.bridge[o] = MfBridge();
    s.bridge[a] = MfBridge();
}

// Records the crossing of beads i and j on both; false (after the report)
// when either already records a different one. A crossing near a bead that
// a neighbouring pair of segments already records is the same crossing:
// the closer of the two pairs keeps it.
bool record_bridge(MfScratch& s, int i, int j, uint8_t type_i, double distance, bool near_bead) {
    const uint8_t type_j = type_i == kOver ? kUnder : kOver;
    const int held = near_bead ? recorded_next_door(s, i, j) : -1;
    if (held >= 0) {
        if (distance >= s.distance[held]) return true;
        clear_bridge(s, held);
    }
    MfBridge &bi = s.bridge[i], &bj = s.bridge[j];
    const int error = bi.type != kNone && (bi.type != type_i || bi.other != j)   ? 1
                      : bj.type != kNone && (bj.type != type_j || bj.other != i) ? 2
                                                                                 : 0;
    if (error) {
        complain("!Catastrophic failure of mechanism.");
        message_printf("Error #%d: i = %d, j = %d\n", error, i, j);
        message_printf("bridge [%d].type = %d, bridge [%d].type = %d,   itype = %d, jtype = %d.\n", i, bi.type, j,
                       bj.type, type_i, type_j);
        message_printf("bridge [%d].other = %d, bridge [%d].other = %d.\n", i, bi.other, j, bj.other);
        return false;
    }
    bi = {j, bi.number, type_i};
    bj = {i, bj.number, type_j};
    s.distance[i] = s.distance[j] = distance;
    return true;
}

void write_point(FILE* out, MfScratch& s, int b) {
    // METAFONT refuses an equation it has already been given.
    if (s.point_written[b]) return;
    s.point_written[b] = true;
    const double* p = arena.bead_pos[b];
    fprintf(out, "p%d = (%fw, %fh);\n", b, (p[0] + 10) / 20, (p[1] + 10) / 20);
}

void write_pen_points(FILE* out, MfScratch& s, int i) {
    write_point(out, s, i);
    write_point(out, s, prev(i));
    write_point(out, s, next(i));
    fprintf(out, "theta%d := angle (p%d - p%d);\n", i, next(i), prev(i));
    fprintf(out, "ywpenpos%d (thin, thick, theta%d + 90);\n", i, i);
    fprintf(out, "labels (%d, %dl, %dr);\n", i, i, i);
}

// The nearest midpoint before (step -1) or after (+1) bead b.
int nearest_midpoint(const MfScratch& s, int b, int step) {
    int m = b;
    for (int k = 0; k < arena.bead_count; ++k) {
        m = step < 0 ? prev(m) : next(m);
        if (s.bridge[m].type == kMidpoint) return m;
    }
    return b;
}

void write_stroke(FILE* out, const MfScratch& s, int b, bool erase) {
    const int p = nearest_midpoint(s, b, -1), q = nearest_midpoint(s, b, 1);
    message_out(erase ? "ERASE: " : "DRAW:  ");
    message_printf("from %d via %d to %d.\n", p, b, q);
    char line[256];
    snprintf(line, sizeof line, "stringdraw (%d, %d, %d, %d, %d, %d, %d, %d, %d);\n", p, b, q, next(p), prev(p),
             next(b), prev(b), next(q), prev(q));
    if (erase) fprintf(out, "erase%s", line);
    fputs(line, out);
}

}  // namespace

int metafont_find_crossings(FILE* out) {
    const int n = arena.bead_count;
    MfScratch s;
    s.bridge.assign(static_cast<size_t>(n), MfBridge());
    s.flat.resize(static_cast<size_t>(n));
    s.point_written.assign(static_cast<size_t>(n), false);
    s.distance.assign(static_cast<size_t>(n), 0);
    for (int b = 0; b < n; ++b) s.flat[b] = {arena.bead_pos[b][0], arena.bead_pos[b][1], 0};
    message_out("Finding crossings ... ");
    for (int i = 0; i < n; ++i) {
        // The segments of prev(prev(i)) to next(i) meet i's or lie next to it.
        const int first = next(next(i)), stop = prev(prev(i));
        if (first == i || first == prev(i) || first == stop) continue;   // too few beads
        for (int j = first; j != stop; j = next(j)) {
            uint8_t type = kNone;
            double distance = 0;
            bool near_bead = false;
            if (segment_crossing(s, i, j, &type, &distance, &near_bead) &&
                !record_bridge(s, i, j, type, distance, near_bead))
                return -1;
        }
    }
    message_out("done.\nFinding bridges ");
    const auto free_of_crossings = [&](int b) { return s.bridge[b].type == kNone; };
    int start = 0;
    bool found = false;
    for (int b = 0;;) {
        if (free_of_crossings(b) && free_of_crossings(prev(b)) && free_of_crossings(next(b)) &&
            free_of_crossings(next(next(b)))) {
            start = b;
            found = true;
            break;
        }
        b = next(b);
        if (b == 0) break;
    }
    if (!found) complain("!Hideous data.  Total failure of computation.");
    if (params.Debug) {
        message_out("\n");
        for (int k = -6; k < 6; ++k) {
            const int b = ((k % n) + n) % n;
            message_printf("%4d:  %d\n", b, s.bridge[b].type);
        }
    }
    int number = 0;
    for (int b = start;; b = next(b)) {
        MfBridge& r = s.bridge[b];
        if (r.type == kOver || r.type == kUnder) {
            r.number = static_cast<int16_t>(++number);
            message_printf(" %d:%d:%d:", number, b, r.other);
            message_out(r.type == kOver ? "over " : "under ");
        }
        if (b == prev(start)) break;
    }
    message_printf(" done.\nFound %d crossings.\n", number);

    // A pen midpoint halfway along every stretch that follows a crossing.
    for (int i = 0; i < n; ++i) {
        if (s.bridge[i].type != kOver && s.bridge[i].type != kUnder) continue;
        int m = i, steps = 0;
        for (int w = next(i); s.bridge[w].type == kNone && w != i; w = next(w))
            if (++steps % 2 == 1) m = next(m);
        s.bridge[m].type = kMidpoint;
    }
    static const char* const kMarks[] = {"", "%d:o ", "%d:u ", "%d:m "};
    for (int i = 0; i < n; ++i) {
        if (s.bridge[i].type == kNone) continue;
        message_printf(kMarks[s.bridge[i].type], i);
        write_pen_points(out, s, i);
    }
    message_out("\n");
    for (int i = 0; i < n; ++i) {
        if (s.bridge[i].type != kOver) continue;
        write_stroke(out, s, s.bridge[i].other, false);
        write_stroke(out, s, i, true);
    }
    return number;
}

static void metafont_command(COMMAND_ARGS) {
    if (arena.bead_count < 7) return;
    int code = metafont.last_code + 1;
    bool quoted = code >= 32 && code <= 126 && code != '"';
    if (nargs >= 1) {
        if (kinds[0] & (kKindInteger | kKindReal)) {
            code = ivals[0];
            quoted = false;
        } else {
            code = static_cast<unsigned char>(words[1][0]);
            quoted = code >= 32 && code <= 126 && code != '"';
        }
    }
    const std::string name = std::string(nargs >= 2 ? words[2] : "knotchar") + ".mf";
    const char* mode = nargs >= 3 ? words[3] : "a";
    if (std::string(mode) != "a" && std::string(mode) != "w") {
        complain("!The mode must be a (append) or w (a new file).");
        return;
    }
    FILE* out = find_file_open(name.c_str(), mode);
    if (!out) return;
    if (quoted)
        fprintf(out, "\nbeginknotchar (\"%c\");  ", code);
    else
        fprintf(out, "\nbeginknotchar (%d);  ", code);
    if (code >= 0 && code < 128 && std::isalpha(code))
        fprintf(out, "\"The letter %c\";\n", code);
    else if (code >= 0 && code < 128 && std::isdigit(code))
        fprintf(out, "\"The numeral %c\";\n", code);
    else if (code >= 0 && code < 128 && std::ispunct(code) && code != '"')
        fprintf(out, "\"The punctuation %c\";\n", code);
    else
        fputc('\n', out);
    metafont_find_crossings(out);
    fputs("endchar;\n\n", out);
    if (!close_file_checked(out)) return;
    message_printf("Data written to file `%s' as character [%d].\n", name.c_str(), code);
    metafont.last_code = code;
}

void register_metafont_command() { register_command("mf", metafont_command, kEffectWritesFiles); }
