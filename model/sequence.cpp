#include "model/sequence.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstring>
#include <new>

#include "model/arena_growth.h"
#include "model/display_link.h"
#include "core/conditions.h"
#include "core/files.h"
#include "core/interpreter.h"
#include "core/messages.h"
#include "core/parameters.h"
#include "core/registry.h"
#include "core/util/random.h"
#include "core/values.h"
#include "model/arena.h"
#include "model/load.h"
#include "model/native_file.h"
#include "model/text_file.h"

SequenceState sequence_state;

namespace {

SequenceState& seq = sequence_state;

// A short-path line describes two small arcs; more beads than this in one
// line is no short path.
constexpr int kShortPathBeads = 55;

void end_of_sequence() {
    seq.end_flag = 1;
    message_out("end of sequence reached\n");
}

// The per-knot report; the lattice readers stay quiet while pairs are read.
void report_knot(bool unless_pairs) {
    if (unless_pairs && (seq.pair_mode || seq.pair_quiet)) return;
    message_printf("Knot #%d loaded with %d vertices\n", seq.knot_counter++, arena.bead_count);
}

// An input that runs on past the text readers' longest line without
// giving a knot (such as /dev/zero) ends the sequence.
bool end_endless_sequence() {
    complainf_int("!more than %d bytes without a knot; sequence ended", static_cast<int>(kLongestTextLine));
    seq.end_flag = 1;
    return false;
}

// Each knot of a sequence is a new one: its components start from the
// defaults, with nothing selected.
void clear_arena() {
    arena.bead_count = 0;
    arena.component_count = 0;
    reset_component_records_from(0);
}

// One whitespace-separated integer, read as "%d" reads it: 1 when read, 0
// when the next text is no number, EOF at the end of the input. Values
// beyond 32 bits are held at the nearer bound.
int read_integer(FILE* stream, int32_t& out) {
    int c;
    do c = fgetc(stream);
    while (c != EOF && isspace(c));
    if (c == EOF) return EOF;
    bool negative = false;
    if (c == '-' || c == '+') {
        negative = c == '-';
        c = fgetc(stream);
    }
    if (c == EOF || !isdigit(c)) {
        if (c != EOF) ungetc(c, stream);
        return 0;
    }
    int64_t value = 0;
    for (; c != EOF && isdigit(c); c = fgetc(stream))
        if (value <= INT32_MAX) value = value * 10 + (c - '0');
    if (c != EOF) ungetc(c, stream);
    out = static_cast<int32_t>(std::clamp<int64_t>(negative ? -value : value, INT32_MIN, INT32_MAX));
    return 1;
}

// The value buffer is taken when missing; `numv` drops it, also while a
// sequence is open.
bool take_values() {
    if (seq.values_taken) return true;
    try {
        seq.values.assign(static_cast<size_t>(seq.value_limit) + 4, 0);
    } catch (const std::bad_alloc&) {
        return false;
    }
    seq.values_taken = true;
    return true;
}

void drop_values() {
    std::vector<int32_t>().swap(seq.values);
    seq.values_taken = false;
}

// ---- the readers

bool read_seq_cube() {
    if (!seq.read_cube_walk) {
        complain("!binary cubic lattice sequences cannot be read: the lattice engine is not available");
        seq.end_flag = 1;
        return false;
    }
    clear_arena();
    int32_t n = 0;
    if (!seq.read_cube_walk(&n, seq.read_stream, arena.bead_pos, arena.bead_capacity) || n < 1 ||
        n > arena.bead_capacity) {
        end_of_sequence();
        return false;
    }
    finish_component(n, 1);
    report_knot(true);
    return true;
}

// Components of the record just read that received no beads (a failed or
// damaged record) are dropped from the count, together with all after them.
bool keep_complete_components() {
    for (int c = native_file.component_offset; c < arena.component_count; ++c)
        if (arena.components[c].last < arena.components[c].first) {
            arena.component_count = c;
            arena.bead_count = c > 0 ? arena.components[c - 1].last + 1 : 0;
            return false;
        }
    return true;
}

bool read_seq_native() {
    if (!seq.read_stream) {
        complain("!no sequence open");
        return false;
    }
    clear_arena();
    arena.cluster_count = 0;
    reset_load_state();
    native_file.bead_offset = 0;
    native_file.component_offset = 0;
    // Bytes between records are passed over, but no more than the text
    // readers' longest line: an endless input ends the sequence.
    int c;
    size_t passed = 0;
    while ((c = getc_unlocked(seq.read_stream)) != EOF && c != kNativeHeader[0] && passed++ < kLongestTextLine) {
    }
    if (c == EOF) {
        end_of_sequence();
        return false;
    }
    if (c != kNativeHeader[0]) {
        return end_endless_sequence();
    }
    const bool read = read_native_knot(seq.read_stream) != 0;
    // A record's command line is not run: sequences only show knots.
    native_file.has_embedded_command = false;
    native_file.embedded_command.clear();
    if (!keep_complete_components() || !read) {
        complain("!some bad data seen!");
        seq.end_flag = 1;
        return false;
    }
    relink_all_components();
    report_knot(false);
    if (!native_file.colours_seen) colour_after_load();
    return true;
}

bool read_seq_3d() {
    FILE* f = seq.read_stream;
    if (!f) {
        complain("!no sequence open");
        return false;
    }
    int32_t n = 0;
    const int got = read_integer(f, n);
    if (got == EOF) {
        end_of_sequence();
        return false;
    }
    if (got == 0) {
        complain("!can't find next knot");
        seq.end_flag = 1;
        return false;
    }
    if (n < 3 || n > arena.bead_capacity) {
        complainf_int("!Unacceptable value of %d for number of vertices", n);
        seq.end_flag = 1;
        return false;
    }
    clear_arena();
    for (int32_t i = 0; i < n; ++i) {
        double* p = arena.bead_pos[i];
        if (fscanf(f, "%lf %lf %lf", &p[0], &p[1], &p[2]) != 3) {
            complain("!error reading coordinates");
            return false;
        }
    }
    finish_component(n, 1);
    report_knot(false);
    return true;
}

// The stream ended, or held something that is no number, inside a knot:
// nothing after it can be trusted to start a knot.
bool unreadable_zelk_knot() {
    complain("!unreadable knot in Zelk sequence: it ends before its end mark");
    seq.end_flag = 1;
    return false;
}

// After a refused knot the stream is inside it; the rest of it up to its
// end mark is passed over, so the next read starts at the next knot
// instead of taking the leftover codes for a start point.
bool refuse_zelk_knot() {
    int32_t code;
    while (read_integer(seq.read_stream, code) == 1 && code != -111) {
    }
    return false;
}

bool read_seq_zelk() {
    FILE* f = seq.read_stream;
    if (!f) {
        complain("!no sequence opened");
        return false;
    }
    if (seq.end_flag) return false;
    int32_t x, y, z;
    if (read_integer(f, x) != 1) return unreadable_zelk_knot();
    if (x == -999) {
        end_of_sequence();
        return false;
    }
    if (read_integer(f, y) != 1 || read_integer(f, z) != 1) return unreadable_zelk_knot();
    clear_arena();
    arena.bead_pos[0][0] = x;
    arena.bead_pos[0][1] = y;
    arena.bead_pos[0][2] = z;
    static const int kStep[7][3] = {{0, 0, 0}, {1, 0, 0}, {-1, 0, 0}, {0, 1, 0},
                                    {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
    int32_t k = 0;   // steps so far; bead k is the newest
    for (;;) {
        int32_t code;
        if (read_integer(f, code) != 1) return unreadable_zelk_knot();
        if (code == -111) break;
        if (code <= 0) continue;
        if (code >= 7) {
            complainf_int("!absurd value of %d found for increment", code);
            return refuse_zelk_knot();
        }
        if (k + 1 >= arena.bead_capacity) {
            complain("!too many vertices");
            return refuse_zelk_knot();
        }
        for (int a = 0; a < 3; ++a) arena.bead_pos[k + 1][a] = arena.bead_pos[k][a] + kStep[code][a];
        ++k;
    }
    // The last step comes back to bead 0, so bead k repeats it.
    if (k > 0) finish_component(k, 1);
    report_knot(true);
    return true;
}

bool short_path_step(unsigned char letter, double* at) {
    switch (letter) {
        case 'E': at[0] += 1; return true;
        case 'W': at[0] -= 1; return true;
        case 'N': at[1] += 1; return true;
        case 'S': at[1] -= 1; return true;
        case 'U': at[2] += 1; return true;
        case 'D': at[2] -= 1; return true;
        default: return false;
    }
}

// Four ':'-separated parts of direction letters: parts 1 and 2 leave
// (0, 0, 0), parts 3 and 4 leave (1, 0, 0); each pair becomes one open arc,
// the first part walked backwards into the start point, then the second.
bool read_seq_short_path() {
    char line[108];
    if (!fgets(line, sizeof line, seq.read_stream)) {
        seq.end_flag = 1;
        return false;
    }
    const int limit = std::min(kShortPathBeads, arena.bead_capacity);
    int bead = 0;
    int first = 0;
    const char* p = line;
    auto put = [&bead, limit](const double* at) {
        if (bead >= limit) return false;
        for (int a = 0; a < 3; ++a) arena.bead_pos[bead][a] = at[a];
        ++bead;
        return true;
    };
    auto too_long = [] {
        complain("!too many vertices on a short path line");
        seq.end_flag = 1;
        return false;
    };
    for (int part = 0; part < 4; ++part) {
        const int c = part / 2;
        double at[3] = {part < 2 ? 0.0 : 1.0, 0, 0};
        if (part % 2 == 0) {
            first = bead;
            if (!put(at)) return too_long();
        }
        for (;; ++p) {
            const unsigned char ch = static_cast<unsigned char>(*p);
            if (part < 3 ? ch == ':' : (ch == '\n' || ch == '\r')) {
                ++p;
                break;
            }
            if (!short_path_step(ch, at)) {
                complainf_int("!impossible direction `%d' found", ch);
                seq.end_flag = 1;
                return false;
            }
            if (!put(at)) return too_long();
        }
        ComponentRecord& r = arena.components[c];
        r.first = first;
        r.last = bead - 1;
        r.closed = 0;
        relink_component(c);
        arena.bead_count = bead;
        arena.component_count = c + 1;
        // Every other part runs backwards. The reversal draws one number
        // from the random stream, as `revbeads` does, so seeded runs keep
        // their draws.
        if (part % 2 == 0) {
            random_uniform();
            reverse_component_beads(c);
        }
    }
    return true;
}

// The rest of a refused line is passed over, so that the next read starts
// at the next line.
// A line past the readers' longest line (an endless input) ends the
// sequence.
bool refuse_lattice_line(FILE* f) {
    if (!skip_rest_of_line(f)) seq.end_flag = 1;
    return false;
}

bool read_seq_text_lattice() {
    FILE* f = seq.read_stream;
    if (!f) {
        complain("!no sequence open");
        return false;
    }
    if (!take_values()) {
        complain("!couldn't get enough memory!");
        return false;
    }
    std::vector<int32_t>& v = seq.values;
    size_t passed = 0;   // bytes read for this knot
    for (;;) {
        int32_t count = 0;
        int64_t number = 0;
        bool digits = false, negative = false, line_done = false;
        while (!line_done) {
            const int c = getc_unlocked(f);
            if (c == EOF) {
                end_of_sequence();
                return false;
            }
            if (passed++ >= kLongestTextLine) {
                return end_endless_sequence();
            }
            if (c >= '0' && c <= '9') {
                digits = true;
                if (number <= INT32_MAX) number = number * 10 + (c - '0');
            } else if (c == '-') {
                negative = true;
            } else if (c == ' ' || c == '\t' || c == '\r' || c == '\n') {
                if (digits) {
                    if (count >= seq.value_limit) {
                        complain("!Too many vertices on input line!");
                        return refuse_lattice_line(f);
                    }
                    v[count++] = static_cast<int32_t>(
                        std::clamp<int64_t>(negative ? -number : number, INT32_MIN, INT32_MAX));
                }
                number = 0;
                digits = negative = false;
                line_done = c == '\n';
            } else {
                complain("!bad input seen!");
                return refuse_lattice_line(f);
            }
        }
        if (count == 0) continue;
        int32_t m = count / 3, offset = 0;
        if (count % 3 == 1) {
            if (v[0] != m) {
                complainf_int("!unexpected number (%d) of vertices!", m);
                return false;
            }
            offset = 1;
        } else if (count % 3 == 2) {
            complainf_int("!ridiculous number (%d) of values on input line!", count);
            return false;
        }
        if (m < 2) {
            complainf_int("!worrisome value (%d) for number of vertices!", m);
            return false;
        }
        if (m > arena.bead_capacity) {
            complainf_int("!excessive number (%d) of vertices!", m);
            return false;
        }
        clear_arena();
        for (int32_t i = 0; i < m; ++i)
            for (int a = 0; a < 3; ++a) arena.bead_pos[i][a] = v[offset + 3 * i + a];
        finish_component(m, 1);
        report_knot(true);
        return true;
    }
}

// ---- opening, closing and stepping

void close_read_sequence() {
    seq.end_flag = 1;
    fclose(seq.read_stream);
    seq.read_stream = nullptr;
    message_printf("closing sequence `%s'\n", seq.name.c_str());
    seq.name.clear();
}

void report_open_sequence() {
    if (seq.read_stream) message_printf("Sequence `%s' is open\n", seq.name.c_str());
}

// One knot outside pair mode; false when nothing could be read.
bool read_single() {
    if (!seq.read_stream || seq.end_flag) return false;
    const bool read = seq.reader();
    knot_changed();
    return read;
}

// The first knot of the pair waits in knot memory as "Zelk"; the second
// knot read comes first in the link. Without a second knot the first is
// shown alone rather than joined to whatever the failed read left.
void join_pair(bool second_read) {
    if (!second_read) {
        execute_line(std::string("load |Zelk"));
        return;
    }
    execute_line(std::string("load comb |Zelk"));
    if (params.verbose)
        message_printf("2SAP #%d loaded with %d vertices\n", seq.knot_counter++, arena.bead_count);
}

void open_pairs(const std::string& file) {
    if (!sequence_open(file.c_str())) return;
    execute_line(std::string("save |Zelk"));
    join_pair(read_single());
    seq.pair_mode = 1;
}

void close_write_sequence() {
    if (seq.write_file) seq.write_file->finish(true);
    seq.write_file.reset();
    seq.write_stream = nullptr;
}

void open_write_sequence(const std::string& file) {
    close_write_sequence();
    auto opened = std::make_unique<SafeFile>();
    if (!opened->open(file)) return;
    seq.write_stream = opened->stream();
    seq.write_file = std::move(opened);
}

void set_value_limit(int nargs, int n) {
    if (nargs == 2) {
        if (n < 2) {
            complain("!number of vertices should be greater than 1");
            return;
        }
        seq.value_limit = static_cast<int32_t>(std::min<int64_t>(3LL * n + 22, INT32_MAX - 4));
        drop_values();
    }
    message_printf("maximum number of vertices is about %d\n", seq.value_limit / 3);
}

}  // namespace

bool sequence_open(const char* name) {
    if (seq.read_stream) close_read_sequence();
    if (!take_values()) {
        complain("!couldn't get enough memory!");
        return false;
    }
    FILE* f = find_file_open(name, "rb");
    if (!f) return false;
    seq.read_stream = f;
    seq.name = name;
    message_printf("Sequence `%s' opened as ", name);
    seq.knot_counter = 1;

    char head[13] = {};
    char rest[108] = {};
    if (fread(head, 1, 12, f) == 12 && !fgets(rest, sizeof rest, f)) rest[0] = '\0';
    bool lattice = false, zelk = false;
    if (memcmp(head, "CUBE", 4) == 0) {
        message_out("binary cubic lattice sequence\n");
        seq.reader = read_seq_cube;
        lattice = true;
    } else if (memcmp(head, kNativeHeader, 12) == 0) {
        message_out("Yarnwork native file sequence\n");
        seq.reader = read_seq_native;
    } else if (strchr(rest, '.')) {
        message_out("3D sequence\n");
        seq.reader = read_seq_3d;
    } else if (memcmp(head, "Zelk", 4) == 0) {
        message_out("Zelk\n");
        seq.reader = read_seq_zelk;
        lattice = zelk = true;
    } else if (strchr(rest, ':')) {
        message_out("short path sequence\n");
        seq.reader = read_seq_short_path;
    } else {
        message_out("text cubic lattice sequence\n");
        seq.reader = read_seq_text_lattice;
        lattice = true;
    }
    rewind(f);
    if (zelk) {
        char header[102];
        if (!fgets(header, sizeof header, f)) header[0] = '\0';
    }
    // Lattice knots have many beads on straight runs; smooth tubes would
    // only round their corners away.
    if (lattice) drawstyle_avoid_tubes();

    seq.end_flag = 0;
    const bool read = seq.reader();
    knot_changed();
    seq.pair_mode = 0;
    return read;
}

void sequence_close() {
    if (seq.write_stream) {
        close_write_sequence();
        message_out("write sequence closed\n");
        return;
    }
    if (!seq.read_stream) {
        complain("!no sequence opened");
        return;
    }
    close_read_sequence();
}

void sequence_next() {
    if (!seq.read_stream || seq.end_flag) return;
    if (!seq.pair_mode) {
        read_single();
        return;
    }
    seq.reader();
    knot_changed();
    // At the end there is no pair to make.
    if (seq.end_flag) return;
    execute_line(std::string("save |Zelk"));
    const bool second = seq.reader();
    knot_changed();
    join_pair(second);
}

static void sequence_command(COMMAND_ARGS) {
    // Copied first: the command lines run below share the word slots.
    const std::string option = words[1];
    const std::string file = nargs >= 2 ? words[2] : "";
    const int number = nargs >= 2 ? ivals[1] : 0;
    const char* w = option.c_str();
    if (abbrev_match(w, "open")) {
        seq.pair_quiet = 0;
        if (nargs == 2)
            sequence_open(file.c_str());
        else
            report_open_sequence();
    } else if (abbrev_match_nocase(w, "2SAP")) {
        seq.pair_quiet = 1;
        if (nargs == 2)
            open_pairs(file);
        else
            report_open_sequence();
    } else if (abbrev_match(w, "next") || option == "+") {
        sequence_next();
    } else if (abbrev_match(w, "close")) {
        sequence_close();
    } else if (abbrev_match(w, "write")) {
        if (nargs < 2)
            complain("!no file name given");
        else
            open_write_sequence(file);
    } else if (abbrev_match(w, "numv")) {
        set_value_limit(nargs, number);
    } else {
        complainf("!unknown option `%s'", w);
    }
}

void register_sequence_commands() {
    register_command("sequence,sequ,seq", sequence_command, kEffectWritesFiles);
    set_until_goal("seqend", [](double, int) { return sequence_state.end_flag != 0; });
}
