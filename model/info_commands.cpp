/*
 * Prints tables about the loaded knot, lists or saves its coordinates, and keeps the names of the
 * knot and its components. bead_extent supplies box, mean and radius to the tables, working from
 * an inclusive range of beads. Text goes through message_out unless tube_mesh_info is given
 * another stream, coords writes a file, or the byte scan prints its hits. Names are stored in
 * arena, while the label's numbers are in params and its switch and letter in knot_label.
 * register_io_commands connects the handlers with their command words and has to run before those
 * can be used.
 */
#include "model/info_commands.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdarg>
#include <cstring>

#include "core/files.h"
#include "core/interpreter.h"
#include "core/messages.h"
#include "core/parameters.h"
#include "core/registry.h"
#include "core/safe_file.h"
#include "core/util/numeric.h"
#include "core/util/strings.h"
#include "core/util/user_format.h"
#include "core/util_commands.h"
#include "core/values.h"
#include "model/arena.h"
#include "model/display_link.h"
#include "model/load.h"
#include "model/recorder_slot.h"
#include "model/save.h"
#include "model/text_file.h"

// Shared label state: set_knot_name_numbers and clear_knot_label switch it on and off,
// nload_command advances its letter, and write_picture is an optional hook that is tested before
// it is called.
KnotLabel knot_label;

namespace {

constexpr double kPi = 3.14159265358979323846;

struct Extent {
    double lo[3], hi[3], centre[3];
    double radius;   // largest distance of a bead from the centre of mass
};

// The range must hold at least one bead, because bead `first` seeds the box and the count is a
// divisor. Beads at x = 0 and x = 4 give lo 0, hi 4, centre 2 and radius 2.
Extent bead_extent(int first, int last) {
    // The braces zero centre and radius, which the loops below add to and compare with.
    Extent e{};
    for (int k = 0; k < 3; ++k) e.lo[k] = e.hi[k] = arena.bead_pos[first][k];
    for (int i = first; i <= last; ++i)
        for (int k = 0; k < 3; ++k) {
            e.lo[k] = std::min(e.lo[k], arena.bead_pos[i][k]);
            e.hi[k] = std::max(e.hi[k], arena.bead_pos[i][k]);
            e.centre[k] += arena.bead_pos[i][k];
        }
    const int n = last - first + 1;
    for (int k = 0; k < 3; ++k) e.centre[k] /= n;
    // A second pass is needed because distances can't be taken until the mean is finished.
    for (int i = first; i <= last; ++i) {
        double d2 = 0;
        for (int k = 0; k < 3; ++k) d2 += std::pow(arena.bead_pos[i][k] - e.centre[k], 2);
        e.radius = std::max(e.radius, std::sqrt(d2));
    }
    return e;
}

Extent component_extent(int c) { return bead_extent(arena.components[c].first, arena.components[c].last); }

double distance(const double* a, const double* b) {
    return std::sqrt(std::pow(a[0] - b[0], 2) + std::pow(a[1] - b[1], 2) + std::pow(a[2] - b[2], 2));
}

// Degrees between the unit vectors of u and v; a zero vector counts as zero.
double angle_between(const double* u, const double* v) {
    double a[3], b[3];
    const double lu = std::sqrt(u[0] * u[0] + u[1] * u[1] + u[2] * u[2]);
    const double lv = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
    for (int k = 0; k < 3; ++k) {
        // A zero vector leads to a dot product of 0 and so to 90 degrees, whatever the other
        // vector is; without the test the division would give no number.
        a[k] = lu > 0 ? u[k] / lu : 0;
        b[k] = lv > 0 ? v[k] / lv : 0;
    }
    // Rounding can push the product slightly outside -1 to 1, where acos has no value.
    const double d = std::clamp(a[0] * b[0] + a[1] * b[1] + a[2] * b[2], -1.0, 1.0);
    return std::acos(d) * 180.0 / kPi;
}

double component_length(int c) {
    double total = 0;
    // Stops at the bead that starts the last cylinder, so the closing gap of an open component
    // isn't counted.
    const int end = last_cylinder_bead(c);
    for (int i = arena.components[c].first; i <= end; ++i)
        total += distance(arena.bead_pos[i], arena.bead_pos[arena.bead_next[i]]);
    return total;
}

// Hue comes out in degrees, saturation as a fraction of the largest channel, and value as that
// channel itself. For (1, 0.5, 0) the spread d is 1, the red branch gives 60 * 0.5 = 30, and
// saturation and value are both 1.
void rgb_to_hsv(const double* rgb, double* hsv) {
    const double mx = std::max({rgb[0], rgb[1], rgb[2]}), mn = std::min({rgb[0], rgb[1], rgb[2]});
    const double d = mx - mn;
    double h = 0;
    // Greys have no spread, so they skip the divisions and keep hue 0.
    if (d > 0) {
        if (mx == rgb[0])
            h = 60 * std::fmod((rgb[1] - rgb[2]) / d, 6.0);
        else if (mx == rgb[1])
            h = 60 * ((rgb[2] - rgb[0]) / d + 2);
        else
            h = 60 * ((rgb[0] - rgb[1]) / d + 4);
    }
    // The red branch goes negative when blue exceeds green: (1, 0, 0.5) gives -30, which becomes
    // 330.
    if (h < 0) h += 360;
    hsv[0] = h;
    hsv[1] = mx > 0 ? d / mx : 0;
    hsv[2] = mx;
}

void out(FILE* stream, const std::string& text) {
    // Text for stdout takes the same route as other messages, while a different stream is written
    // directly.
    if (stream == stdout)
        message_out(text);
    else
        for (char c : text) fputc(c, stream);
}

// The attribute lets the compiler check the arguments against the format string, which it
// otherwise wouldn't do for a variadic function.
std::string format(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
std::string format(const char* fmt, ...) {
    // Longer results are cut to 799 characters plus the terminator.
    char buffer[800];
    va_list args;
    va_start(args, fmt);
    vsnprintf(buffer, sizeof buffer, fmt, args);
    va_end(args);
    return buffer;
}

const char kFullUsage[] =
    "Usage: info -full i|b|m|s|v|c|r|f|l|o|L|R [[componentA] componentB]\n"
    "  outputs information on a per-component basis where\n"
    "    i - component index\n"
    "    b - number of beads\n"
    "    m - centre of mass\n"
    "    s - span (xmin ymin zmin xmax ymax zmax)\n"
    "    v - view coordinates of centre of mass\n"
    "    c - rgb colour\n"
    "    h - hsv colour\n"
    "    r - cylinder radius\n"
    "    f - index of first bead\n"
    "    l - index of last bead\n"
    "    o - open or closed\n"
    "    L - geometric length\n"
    "    R - number of right angle turns\n"
    "  information is written in the order shown above, \n"
    "  not it the order a user specifies on the command line\n";

// word_count includes `-full` and the letters, so component numbers start at ivals[2]. `info -full
// ib` covers all components, `info -full ib 2` just component 2, and `info -full ib 1 3` the
// components 1 to 3; other counts print the usage.
void info_full_table(const char* letters, const int* ivals, int word_count) {
    int from = 0, to = arena.component_count - 1;
    if (word_count == 3) {
        from = to = ivals[2];
    } else if (word_count == 4) {
        from = ivals[2];
        to = ivals[3];
    } else if (word_count != 2) {
        print_lines(str_trim(kFullUsage, kWhitespace) + "\n");
        return;
    }
    // All letters are checked before the first row, so an unknown one gives a complaint and no
    // partial table. A space is accepted and adds no column.
    for (const char* p = letters; *p; ++p)
        if (!strchr("ibmsvchrfloLR ", *p)) {
            char text[40];
            snprintf(text, sizeof text, "!unknown option `%c'", *p);
            complain(text);
            return;
        }
    // Columns follow the order of the tests below, not that of the letters, so `bi` prints the
    // same as `ib` and a repeated letter adds nothing.
    auto has = [letters](char c) { return strchr(letters, c) != nullptr; };
    // Clamping trims a range that is too wide: 1 to 99 with three components becomes 1 to 2. A
    // single index of 7 becomes 7 to 2, and no row is printed.
    from = std::max(from, 0);
    to = std::min(to, arena.component_count - 1);
    for (int c = from; c <= to; ++c) {
        const ComponentRecord& r = arena.components[c];
        const Extent e = component_extent(c);
        if (has('i')) message_out(format("%d ", c));
        if (has('b')) message_out(format("%d ", r.last - r.first + 1));
        if (has('m')) {
            message_out(format("%f %f %f", e.centre[0], e.centre[1], e.centre[2]));
            message_out(" ");
        }
        if (has('s'))
            message_out(format("%f %f %f %f %f %f ", e.lo[0], e.lo[1], e.lo[2], e.hi[0], e.hi[1], e.hi[2]));
        if (has('v')) {
            // Zeros are printed when no display has supplied a projection.
            double w[3] = {0, 0, 0};
            if (display_link.project_to_window) display_link.project_to_window(e.centre, w);
            message_out(format("%f %f %f", w[0], w[1], w[2]));
            message_out(" ");
        }
        if (has('f')) message_out(format("%d ", r.first));
        if (has('l')) message_out(format("%d ", r.last));
        if (has('o')) message_out(r.closed ? "c " : "o ");
        if (has('L')) message_out(format("%f ", component_length(c)));
        if (has('c')) message_out(format("%f %f %f ", r.rgb[0], r.rgb[1], r.rgb[2]));
        if (has('h')) {
            double hsv[3];
            rgb_to_hsv(r.rgb, hsv);
            message_out(format("%f %f %f ", hsv[0], hsv[1], hsv[2]));
        }
        if (has('R')) {
            int right = 0;
            for (int i = r.first; i <= r.last; ++i) {
                // The end beads of an open component have one edge each and can't make a turn.
                if (!r.closed && (i == r.first || i == r.last)) continue;
                const double* p = arena.bead_pos[i];
                const double* a = arena.bead_pos[arena.bead_prev[i]];
                const double* b = arena.bead_pos[arena.bead_next[i]];
                // u arrives at the bead and v leaves it, so the angle is the change of direction:
                // 0 on a straight run and 90 at a square corner. The test below allows 0.1 degree
                // either way.
                const double u[3] = {p[0] - a[0], p[1] - a[1], p[2] - a[2]};
                const double v[3] = {b[0] - p[0], b[1] - p[1], b[2] - p[2]};
                const double angle = angle_between(u, v);
                if (angle >= 89.9 && angle <= 90.1) ++right;
            }
            message_out(format("%d ", right));
        }
        message_out("\n");
    }
}

void info_span_table() {
    for (int c = 0; c < arena.component_count; ++c) {
        const Extent e = component_extent(c);
        // After the index come the lower corner, the upper corner, the three side lengths and the
        // radius, ten values in all.
        message_out(format("%d %f %f %f %f %f %f %f %f %f %f\n", c, e.lo[0], e.lo[1], e.lo[2], e.hi[0],
                           e.hi[1], e.hi[2], e.hi[0] - e.lo[0], e.hi[1] - e.lo[1], e.hi[2] - e.lo[2],
                           e.radius));
    }
}

void coords_listing(const char* name, int word_count) {
    // With no word the name is empty, so the count is tested first. The rule also stops a mistyped
    // option such as `-frist` from becoming a file name. The cast matters because isalnum is
    // undefined for negative characters.
    if (word_count != 0 && !isalnum(static_cast<unsigned char>(name[0]))) {
        char text[60];
        snprintf(text, sizeof text, "illegal character `%c' in file name", name[0]);
        complain(text);
        return;
    }
    // When HVA is set and the hook is present, the hook takes over the listing and the file case
    // alike; its second argument says whether a name was given.
    if (params.HVA && save_state.graph_coords) {
        save_state.graph_coords(name, word_count != 0);
        return;
    }
    if (word_count == 0) {
        message_out("\n");
        for (int c = 0; c < arena.component_count; ++c) {
            const ComponentRecord& r = arena.components[c];
            message_out(format("Component %d:\n", c));
            for (int i = r.first; i <= r.last; ++i) {
                const int prev = arena.bead_prev[i], next = arena.bead_next[i];
                const double* p = arena.bead_pos[i];
                const double* a = arena.bead_pos[prev];
                const double* b = arena.bead_pos[next];
                // Both vectors point back along the curve, u from the next bead and v towards the
                // previous one, so a straight run shows bend 0. The figure before `bend` is the
                // distance to the next bead.
                const double u[3] = {p[0] - b[0], p[1] - b[1], p[2] - b[2]};
                const double v[3] = {a[0] - p[0], a[1] - p[1], a[2] - p[2]};
                message_out(format("%3d <-- %3d --> %3d   loc = (%.3f, %.3f, %.3f)  %.3f bend %f\n", prev, i,
                                   next, p[0], p[1], p[2], distance(p, b), angle_between(u, v)));
            }
        }
        message_out("\n");
        return;
    }
    // An empty list would only empty the file that is there.
    if (arena.component_count == 0) {
        complain("!no knot, nothing written");
        return;
    }
    SafeFile file;
    if (!file.open(name)) return;
    write_coordinate_list(file.stream());
    // The success message waits for finish, so a failure while completing the file isn't announced
    // as written.
    if (!file.finish(true)) return;
    message_out(format("data output to file `%s'\n", name));
}

// Words that name_component refuses as names. The match is exact and case-sensitive, so `Last`
// isn't reserved while `last` is.
bool is_selector_word(const std::string& word) {
    static const char* const kWords[] = {"all",    "bead",   "us-bead",  "minaccel", "downto",
                                         "down",   "rrob",   "rrobin",   "open",     "random",
                                         "collapse", "largest", "last",   "toggle"};
    for (const char* w : kWords)
        if (word == w) return true;
    return false;
}

// True for a word that parses as a real or an integer; such a word is refused as a component name.
bool reads_as_value(const std::string& word) {
    int i = 0;
    double r = 0;
    return (parse_value(word.c_str(), &i, &r) & (kKindReal | kKindInteger)) != 0;
}

void name_changed() { params.dirty = 1; }

void name_component(int c, const std::string& name) {
    if (c < 0 || c >= arena.component_count) {
        complainf_int("!bad value (%d) for component number", c);
        return;
    }
    // The limit is inclusive: 20 characters pass and 21 are refused, with nothing stored.
    if (name.size() > 20) {
        complain_printf("!name `%s' is too long (%d), maximum length is %d", name.c_str(),
                        static_cast<int>(name.size()), 20);
        return;
    }
    // A lone dot removes the name. It is handled before the reserved-word and number checks, and
    // it still counts as a change.
    if (name == ".") {
        arena.components[c].name[0] = '\0';
        name_changed();
        return;
    }
    if (is_selector_word(name)) {
        complainf("!name `%s' is reserved, please choose another name", name.c_str());
        return;
    }
    if (reads_as_value(name)) {
        complainf("!name `%s' is not alphabetic, please choose another name", name.c_str());
        return;
    }
    snprintf(arena.components[c].name, sizeof arena.components[c].name, "%s", name.c_str());
    message_out(format("component #%d named `%s'\n", c, arena.components[c].name));
    name_changed();
}

void name_from_prefix(const std::string& prefix) {
    // A prefix without a percent sign gets the component number appended, so `loop` yields loop0,
    // loop1 and so on; with one, the text itself is used as the format.
    const std::string pattern = prefix.find('%') == std::string::npos ? prefix + "%d" : prefix;
    for (int c = 0; c < arena.component_count; ++c) {
        const auto formatted = format_user_int(pattern, c);
        // A pattern that can't be formatted ends the loop. Components named before that keep their
        // new names.
        if (!formatted) break;
        const std::string name = formatted->substr(0, 21);
        if (reads_as_value(name)) {
            complainf("!name `%s' is not alphabetic, please choose another name", name.c_str());
            break;
        }
        snprintf(arena.components[c].name, sizeof arena.components[c].name, "%s", name.c_str());
        message_out(format("component #%d named `%s'\n", c, arena.components[c].name));
    }
    // Reached after an early break as well, since some components may already have been renamed.
    name_changed();
}

}  // namespace

// The second number changes its meaning with the count. Three numbers 7, 2, 1 set nmnum 7, nmsp 2
// and nmsb 1, but two numbers 7, 1 set nmnum 7 and nmsb 1 and clear nmsp. Other counts switch the
// label off, and all of those but 0 complain.
void set_knot_name_numbers(int count, int a, int b, int c) {
    if (count == 3) {
        knot_label.on = true;
        params.nmnum = a;
        params.nmsp = b;
        params.nmsb = c;
    } else if (count == 2) {
        knot_label.on = true;
        params.nmnum = a;
        params.nmsb = b;
        params.nmsp = 0;
    } else {
        knot_label.on = false;
        if (count != 0) complainf_int("illegal number (%d) of parameters", count);
    }
}


void clear_knot_label() { knot_label.on = false; }

void knot_name_set(const std::string& name) {
    std::string text = name;
    // A backslash followed by n, as typed on a command line, becomes a real line break, so a name
    // can span several lines.
    str_replace_all(text, "\\n", "\n");
    arena.knot_name = text;
}

// Reports size and mesh figures to the stream and hands the centre's x and y and the radius back
// through pointers that may each be null. At least one bead is needed, because bead_extent reads
// bead 0 and divides by the count.
void tube_mesh_info(const char* form, FILE* stream, const char* prefix, double* centre_x,
                    double* centre_y, double* radius) {
    // The test of form[0] keeps an empty word from reaching abbrev_match, so `info` without words
    // prints the long form.
    const bool short_form = form && form[0] && abbrev_match(form, "short");
    const int nseg = params.nsegments, ncur = params.ncurve, beads = arena.bead_count;
    const Extent e = bead_extent(0, arena.bead_count - 1);
    const double volume = (e.hi[0] - e.lo[0]) * (e.hi[1] - e.lo[1]) * (e.hi[2] - e.lo[2]);
    // Volume is that of the axis-parallel box around the beads, not of the tube. Both values are
    // handed on for the short and the long form.
    data_set_double('V', volume);
    data_set_double('R', e.radius);
    const char* p = prefix ? prefix : "";
    if (short_form) {
        // ncurve sections for each bead, nsegments polygons around each section: 8 segments, 4
        // sections per bead and 50 beads give 200 sections and 1600 polygons.
        out(stream, format("%d %d ", arena.component_count, beads) +
                        format("%d %d %d ", nseg, ncur * beads, nseg * ncur * beads) +
                        format("%.4g %.4g %.4g %.4g %.4g %.4g %.4g %.4g %.4g %.4g %.4g\n", e.lo[0], e.hi[0],
                               e.lo[1], e.hi[1], e.lo[2], e.hi[2], e.centre[0], e.centre[1], e.centre[2],
                               e.radius, volume));
    } else {
        out(stream, format("%s %s, %d beads\n", p, count_and_noun(arena.component_count, "component").c_str(),
                           beads));
        out(stream, format("%s Number of sections: short direction (nseg) = %d,  long direction (ncur * "
                           "nbeads) = %d\n",
                           p, nseg, ncur * beads));
        out(stream, format("%s Total number of polygons (nseg * ncur * nbeads) = %d.\n", p, nseg * ncur * beads));
        out(stream, format("%s Link extent: x (%.4g, %.4g), y (%.4g, %.4g), z (%.4g, %.4g).\n", p, e.lo[0],
                           e.hi[0], e.lo[1], e.hi[1], e.lo[2], e.hi[2]));
        out(stream, format("%s Centre of mass = (%.4g, %.4g, %.4g), R = %.4g, V = %.4g\n", p, e.centre[0],
                           e.centre[1], e.centre[2], e.radius, volume));
    }
    if (centre_x) *centre_x = e.centre[0];
    if (centre_y) *centre_y = e.centre[1];
    if (radius) *radius = e.radius;
}

static void info_command(COMMAND_ARGS) {
    // Guards the tables and tube_mesh_info, which need beads. It also comes before `-last`, so
    // that option prints a file name only while something is loaded.
    if (arena.component_count == 0) {
        message_out("nothing loaded\n");
        return;
    }
    const std::string first = nargs >= 1 ? words[1] : "";
    if (!first.empty() && first[0] == '-') {
        if (first == "-span")
            info_span_table();
        else if (first == "-full")
            info_full_table(nargs >= 2 ? words[2] : "", ivals, nargs);
        else if (first == "-last") {
            if (!load_state.last_loaded_name.empty()) message_out(load_state.last_loaded_name + "\n");
        } else
            complainf("!invalid filename `%s'", first.c_str());
        return;
    }
    // A first word that doesn't match `short` leaves the long form in place. The second word is
    // put before each line of that form; the short form ignores it.
    tube_mesh_info(first.c_str(), stdout, nargs >= 2 ? words[2] : "", nullptr, nullptr, nullptr);
}

static void coords_command(COMMAND_ARGS) {
    const std::string first = nargs >= 1 ? words[1] : "";
    // `-ends` sets both flags, so one loop serves three options, printing the first and then the
    // last bead of each component in turn.
    const bool firsts = first == "-first" || first == "-ends", lasts = first == "-last" || first == "-ends";
    if (firsts || lasts) {
        for (int c = 0; c < arena.component_count; ++c) {
            const ComponentRecord& r = arena.components[c];
            if (firsts) message_out(format("%f %f %f\n", arena.bead_pos[r.first][0],
                                           arena.bead_pos[r.first][1], arena.bead_pos[r.first][2]));
            if (lasts) message_out(format("%f %f %f\n", arena.bead_pos[r.last][0],
                                          arena.bead_pos[r.last][1], arena.bead_pos[r.last][2]));
        }
        return;
    }
    if (first == "-cofm") {
        for (int c = 0; c < arena.component_count; ++c) {
            const Extent e = component_extent(c);
            message_out(format("%f %f %f\n", e.centre[0], e.centre[1], e.centre[2]));
        }
        return;
    }
    coords_listing(first.c_str(), nargs);
}

static void name_command(COMMAND_ARGS) {
    if (arena.component_count == 0) return;
    if (nargs == 0) {
        // A name that was never set and one that is empty are reported alike; the test for
        // presence has to come before the dereference.
        if (arena.knot_name && !arena.knot_name->empty())
            message_out(*arena.knot_name + "\n");
        else
            message_out("knot is not named\n");
        for (int c = 0; c < arena.component_count; ++c)
            if (arena.components[c].name[0]) message_out(format("%d: %s\n", c, arena.components[c].name));
        return;
    }
    if (nargs == 1) {
        // A word accepted as `reset` or `init` clears the knot's name and those of all components,
        // so it can't be given as the knot's own name.
        if (abbrev_match(words[1], "reset") || abbrev_match(words[1], "init")) {
            arena.knot_name.reset();
            for (int c = 0; c < arena.component_count; ++c) arena.components[c].name[0] = '\0';
        } else {
            knot_name_set(words[1]);
        }
        return;
    }
    if (nargs == 2) {
        // `auto` as the first word names all components from a prefix, and as the second word it
        // brings up the usage text. Otherwise the first word is a component number, whose range
        // name_component checks.
        if (strcmp(words[1], "auto") == 0) {
            name_from_prefix(words[2]);
        } else if (strcmp(words[2], "auto") == 0) {
            message_out("Usage:\n");
            message_out("name auto PREFIX\n");
            message_out("where PREFIX can be a simple string, or a string with printf-style format\n");
        } else {
            name_component(int_clamped(words[1]), words[2]);
        }
        return;
    }
    message_out("usage:\n");
    message_out("name KNOT-NAME\n");
    message_out("name COMPONENT-NUMBER COMPONENT-NAME\n");
}

static void nload_command(COMMAND_ARGS) {
    // Restarts the picture letters at `a` and leaves the label's numbers and switch alone.
    if (nargs >= 1 && abbrev_match(words[1], "new")) {
        knot_label.letter = 'a';
        return;
    }
    // Numbers that weren't given count as 0. They are copied, along with the count, before
    // execute_line runs another command, so the argument arrays aren't read after it.
    const int a = nargs >= 1 ? ivals[0] : 0, b = nargs >= 2 ? ivals[1] : 0, c = nargs >= 3 ? ivals[2] : 0;
    const int count = nargs;
    complain("!command has been removed");
    if (find_command("twfix")) execute_line(std::string("twfix"));
    set_knot_name_numbers(count, a, b, c);
    // The letter moves on with each call, whether or not a picture is written: after `new` the
    // first call uses `a` and the next `b`.
    const char name[2] = {knot_label.letter++, 0};
    if (knot_label.write_picture) knot_label.write_picture(name);
}

static void oload_command(COMMAND_ARGS) { complain("!command has been removed"); }

// Counts bytes of 128 and above, with positions from 0. For the three bytes 97, 233, 98 it reports
// 233 at position 1 and then `1 of 3 found`. A character stored as several such bytes is counted
// once for each.
static void scan_non_ascii(COMMAND_ARGS) {
    if (nargs < 1) {
        complain("!needs a file name");
        return;
    }
    FILE* f = find_file_open(words[1], "rb");
    if (!f) return;
    long position = 0, found = 0;
    // An int, not a char, so that the byte 255 stays distinct from EOF.
    int c;
    while ((c = fgetc(f)) != EOF) {
        if (c >= 128) {
            printf("non-ascii character %d found at position %ld\n", c, position);
            ++found;
        }
        ++position;
    }
    // The hits went straight to stdout, so they are flushed before the total is sent through
    // message_out.
    fflush(stdout);
    fclose(f);
    message_out(format("%ld of %ld found\n", found, position));
}

void register_io_commands() {
    // Reads the name when it is called, so later loads are seen without registering again.
    util.last_loaded_name = [] { return load_state.last_loaded_name; };
    register_save_command();
    register_load_command();
    register_command("nload", nload_command, kEffectWritesFiles);
    register_command("oload", oload_command);
    register_osave_command();
    register_command("coords", coords_command, kEffectWritesFiles);
    register_command("name", name_command);
    register_command("info,information", info_command);
    register_command("ca", scan_non_ascii);
}
