#include "model/text_file.h"

#include <cctype>
#include <charconv>
#include <clocale>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "core/clock.h"
#include "core/interpreter.h"
#include "core/messages.h"
#include "core/parameters.h"
#include "core/timers.h"
#include "core/util/numeric.h"
#include "core/util/user_format.h"
#include "model/arena.h"
#include "model/load.h"

TextFileState text_file;

namespace {

void refuse_long_text_line() {
    complainf_int("!input line longer than %d bytes; reading stopped", static_cast<int>(kLongestTextLine));
}

}  // namespace

bool read_whole_line(FILE* stream, std::string& line) {
    line.clear();
    text_file.line_too_long = false;
    // Bytes are gathered in a piece and appended a piece at a time: an
    // endless line reaches the limit in a fraction of a second.
    char piece[4096];
    size_t used = 0;
    // Appends the piece, or gives the line up when it grows past the limit.
    auto take_piece = [&] {
        if (line.size() + used > kLongestTextLine) {
            line.clear();
            line.shrink_to_fit();
            text_file.line_too_long = true;
            refuse_long_text_line();
            return false;
        }
        line.append(piece, used);
        used = 0;
        return true;
    };
    int c;
    bool any = false;
    while ((c = getc_unlocked(stream)) != EOF) {
        any = true;
        if (c == '\n') break;
        if (used == sizeof piece && !take_piece()) return false;
        piece[used++] = static_cast<char>(c);
    }
    return take_piece() && any;
}

bool skip_rest_of_line(FILE* stream) {
    int c;
    for (size_t n = 0; (c = getc_unlocked(stream)) != EOF && c != '\n'; ++n) {
        if (n >= kLongestTextLine) {
            refuse_long_text_line();
            return false;
        }
    }
    return true;
}

namespace {

void clean_separators(std::string& line) {
    for (char& c : line)
        if (strchr("(),<>[]{}\t", c) && c != '\0') c = ' ';
}

// The first line holds exactly one unsigned decimal integer.
bool is_count_line(const std::string& line, long* count) {
    size_t i = 0;
    auto blank = [&](char c) { return c == ' ' || c == '\r' || c == '\n'; };
    while (i < line.size() && blank(line[i])) ++i;
    const size_t start = i;
    while (i < line.size() && isdigit(static_cast<unsigned char>(line[i]))) ++i;
    if (i == start || i - start > 9) return false;
    const size_t end = i;
    while (i < line.size() && blank(line[i])) ++i;
    if (i != line.size()) return false;
    *count = strtol(line.substr(start, end - start).c_str(), nullptr, 10);
    return true;
}

// A digit before any letter, '%' or the end makes a data line; signs,
// points and blanks before it are passed over.
bool is_data_line(const std::string& line) {
    for (char c : line) {
        if (isdigit(static_cast<unsigned char>(c))) return true;
        if (c == '+' || c == '-' || c == '.' || c == ' ' || c == '\r') continue;
        return false;
    }
    return false;
}

bool starts_with(const std::string& s, const char* prefix) {
    return s.compare(0, strlen(prefix), prefix) == 0;
}

bool ends_with_open(std::string s) {
    while (!s.empty() && static_cast<unsigned char>(s.back()) <= ' ') s.pop_back();
    if (s.size() < 4) return false;
    std::string tail = s.substr(s.size() - 4);
    for (char& c : tail) c = static_cast<char>(tolower(static_cast<unsigned char>(c)));
    return tail == "open";
}

// ---- writers

void putf(FILE* stream, const char* format, double x, double y, double z) {
    fprintf(stream, format, x, y, z);
}

// Writes bead lines: three coordinates in the coordinate format with a
// separator between them and an ending after them. The default format
// "%.15g" is written by std::to_chars with general notation and precision
// 15, which gives printf's text exactly, while the decimal point is '.';
// any other format goes through the checked printf of user formats.
class BeadLines {
public:
    explicit BeadLines(FILE* stream)
        : stream_(stream),
          fast_(text_file.coordinate_format == "%.15g" && strcmp(localeconv()->decimal_point, ".") == 0) {}

    void write(const double* p, const char* separator, const char* ending) {
        if (!fast_) {
            std::string line = coordinate(p[0]) + separator + coordinate(p[1]) + separator + coordinate(p[2]) + ending;
            fwrite(line.data(), 1, line.size(), stream_);
            return;
        }
        // Three numbers of at most 22 characters each, and the separators
        // and ending of a few characters.
        char line[128];
        const size_t sep = strlen(separator), end = strlen(ending);
        char* at = line;
        for (int k = 0; k < 3; ++k) {
            at = std::to_chars(at, line + sizeof line, p[k], std::chars_format::general, 15).ptr;
            const char* after = k < 2 ? separator : ending;
            const size_t length = k < 2 ? sep : end;
            memcpy(at, after, length);
            at += length;
        }
        fwrite(line, 1, size_t(at - line), stream_);
    }

private:
    static std::string coordinate(double x) {
        return format_user_real(text_file.coordinate_format, x).value_or("");
    }

    FILE* stream_;
    bool fast_;
};

void write_trace_text(FILE* stream) {
    int closed = 0;
    for (int c = 0; c < arena.component_count; ++c) closed += arena.components[c].closed ? 1 : 0;
    fprintf(stream, "%d\n", arena.bead_count + closed);
    for (int c = 0; c < arena.component_count; ++c) {
        const ComponentRecord& r = arena.components[c];
        for (int i = r.first; i <= r.last; ++i) {
            const double* p = arena.bead_pos[i];
            fprintf(stream, "%d %f %f %f\n", i == r.first ? 0 : 1, p[0], p[1], p[2]);
        }
        if (r.closed) {
            const double* p = arena.bead_pos[r.first];
            fprintf(stream, "%d %f %f %f\n", 1, p[0], p[1], p[2]);
        }
    }
}

void write_basepair_text(FILE* stream) {
    for (int c = 0; c < arena.component_count; ++c) {
        const ComponentRecord& r = arena.components[c];
        for (int i = r.first; i <= r.last; ++i) {
            const double* p = arena.bead_pos[i];
            fprintf(stream, "a %d %f %f %f\n", c, p[0], p[1], p[2]);
        }
    }
}

void write_vect_text(FILE* stream) {
    fprintf(stream, "VECT\n%d %d %d\n", arena.component_count, arena.bead_count,
            arena.component_count);
    for (int c = 0; c < arena.component_count; ++c) {
        const ComponentRecord& r = arena.components[c];
        fprintf(stream, "%s%s%d", c ? " " : "", r.closed ? "-" : "", r.last - r.first + 1);
    }
    fputc('\n', stream);
    for (int c = 0; c < arena.component_count; ++c) fprintf(stream, "%s1", c ? " " : "");
    fputc('\n', stream);
    BeadLines lines(stream);
    for (int i = 0; i < arena.bead_count; ++i) lines.write(arena.bead_pos[i], " ", "\n");
    for (int c = 0; c < arena.component_count; ++c) {
        const double* rgb = arena.components[c].rgb;
        fprintf(stream, "%f %f %f 1\n", rgb[0], rgb[1], rgb[2]);
    }
}

}  // namespace

bool read_data_line(FILE* stream, std::string& line) {
    std::string raw;
    while (read_whole_line(stream, raw)) {
        const size_t end = raw.find_first_of("#\r\n");
        line = raw.substr(0, end);
        for (char& c : line)
            if (c == '\t') c = ' ';
        for (char c : line)
            if (isdigit(static_cast<unsigned char>(c))) return true;
    }
    return false;
}

int read_text_knot(FILE* stream) {
    std::string line;
    if (!read_whole_line(stream, line)) line.clear();
    if (text_file.line_too_long) return 0;
    if (starts_with(line, "VECT")) return read_vect(stream);
    clean_separators(line);
    long count = 0;
    const bool counted = is_count_line(line, &count);
    if (counted) {
        if (count <= 1) {
            complainf_int("!bad value (%d) for number of vertices in file", static_cast<int>(count));
            return 0;
        }
    } else {
        rewind(stream);
    }

    int component = arena.component_count - 1;
    int bead = arena.bead_count;
    int read = 0;
    bool closed_mode = true, pending = true;
    int line_number = 0;
    while (!(counted && read >= count) && read_whole_line(stream, line)) {
        ++line_number;
        clean_separators(line);
        if (is_data_line(line)) {
            if (pending) {
                ++component;
                if (component >= arena.component_capacity - 2) {
                    complainf_int("!too many components (%d)", component);
                    return 0;
                }
                arena.components[component].first = bead;
            }
            double p[3];
            if (sscanf(line.c_str(), "%lf %lf %lf", &p[0], &p[1], &p[2]) != 3) {
                complainf_int("!file has deeply inappropriate data on line #%d, expecting three numbers",
                              line_number);
                return 0;
            }
            if (bead >= arena.bead_capacity) {
                complainf_int("!too many beads (%d) in file", bead);
                return 0;
            }
            for (int k = 0; k < 3; ++k) arena.bead_pos[bead][k] = p[k];
            ComponentRecord& r = arena.components[component];
            r.last = bead;
            r.closed = closed_mode ? 1 : 0;
            ++bead;
            ++read;
            pending = false;
            continue;
        }
        if (starts_with(line, "Comp")) {
            std::string shown = line;
            std::vector<char> text(shown.begin(), shown.end());
            text.push_back('\0');
            strip_trailing_controls(text.data());
            message_out(std::string(text.data()) + "\n");
            closed_mode = !ends_with_open(line);
        } else if (starts_with(line, "% open")) {
            closed_mode = false;
        } else if (starts_with(line, "% closed")) {
            closed_mode = true;
        } else if (starts_with(line, "% cyl-rad")) {
            params.cyl_rad = line.size() > 9 ? atof(line.c_str() + 9) : 0.0;
        }
        pending = true;
    }
    if (text_file.line_too_long) return 0;
    if (counted && read != count)
        complainf_int2("!warning: read %d beads, expected %d", read, static_cast<int>(count));
    if (read == 0) return 0;
    arena.bead_count = bead;
    arena.component_count = component + 1;
    relink_all_components();
    timers.last_loaded_time = elapsed_time();
    return 1;
}

int read_vect(FILE* stream) {
    std::string line;
    int npolylines = 0, nvertices = 0, ncolours = 0;
    if (!read_data_line(stream, line) ||
        sscanf(line.c_str(), "%d %d %d", &npolylines, &nvertices, &ncolours) != 3) {
        complain("!wrong number of items on line #2 of file, expecting three integers");
        return 0;
    }
    if (npolylines < 1 || static_cast<int64_t>(arena.component_count) + npolylines >
                              arena.component_capacity) {
        complainf_int("!detestable value of %d for number of components", npolylines);
        return 0;
    }
    if (nvertices < 1 ||
        static_cast<int64_t>(arena.bead_count) + nvertices > arena.bead_capacity) {
        complainf_int("!ridiculous value of %d for number of vertices", nvertices);
        return 0;
    }
    if (ncolours < 0 || ncolours > nvertices) {
        complainf_int("!appalling value of %d for number of colours", ncolours);
        return 0;
    }

    // Reads the next integer of a count line, advancing over signs and digits.
    auto next_count = [](const std::string& text, size_t& cursor, int* value) {
        while (cursor < text.size() && (text[cursor] == ' ' || text[cursor] == '\t')) ++cursor;
        if (sscanf(text.c_str() + cursor, "%d", value) != 1) return false;
        while (cursor < text.size() && (text[cursor] == '-' || isdigit(static_cast<unsigned char>(text[cursor]))))
            ++cursor;
        return true;
    };

    const int base = arena.component_count;
    std::string counts;
    read_data_line(stream, counts);
    size_t cursor = 0;
    int64_t beads = arena.bead_count;
    for (int k = 0; k < npolylines; ++k) {
        int n;
        if (!next_count(counts, cursor, &n)) {
            complain("!error reading number of beads in component");
            return 0;
        }
        if (n == 0) {
            complain("!can't have 0 beads in component");
            return 0;
        }
        const int64_t size = std::llabs(static_cast<int64_t>(n));
        // The counts must fit the total the header announced, and the arena,
        // before any bead is written.
        if (beads + size - arena.bead_count > nvertices || beads + size > arena.bead_capacity) {
            complainf_int("!ridiculous value of %d for number of vertices",
                          static_cast<int>(std::min<int64_t>(beads + size - arena.bead_count, INT32_MAX)));
            return 0;
        }
        ComponentRecord& r = arena.components[base + k];
        r.closed = n < 0 ? 1 : 0;
        r.first = static_cast<int32_t>(beads);
        r.last = static_cast<int32_t>(beads + size - 1);
        beads += size;
    }

    std::string colour_counts;
    read_data_line(stream, colour_counts);
    cursor = 0;
    std::vector<int> colour_count(npolylines, 0);
    for (int k = 0; k < npolylines; ++k) {
        ComponentRecord& r = arena.components[base + k];
        const int size = r.last - r.first + 1;
        if (ncolours != 0) {
            int c;
            if (!next_count(colour_counts, cursor, &c)) {
                complain("!error reading number of colours in component");
                return 0;
            }
            if (c == size)
                complain("multiple colours per component not supported");
            else if (c != 0 && c != 1) {
                complainf_int("!hideous value of %d seen for number of colours", c);
                return 0;
            }
            colour_count[k] = c;
        }
        for (int i = r.first; i <= r.last; ++i) {
            double p[3];
            if (!read_data_line(stream, line) ||
                sscanf(line.c_str(), "%lf %lf %lf", &p[0], &p[1], &p[2]) != 3) {
                complain("!error reading coordinate line, expecting three numbers");
                return 0;
            }
            for (int j = 0; j < 3; ++j) arena.bead_pos[i][j] = p[j];
        }
    }
    if (ncolours == 0) {
        for (int k = 0; k < npolylines; ++k) relink_component(base + k);
        arena.bead_count = static_cast<int32_t>(beads);
        arena.component_count += npolylines;
        text_file.has_colours = false;
        return 1;
    }
    double running[3] = {0.6, 0.6, 0.6};
    for (int k = 0; k < npolylines; ++k) {
        ComponentRecord& r = arena.components[base + k];
        const int c = colour_count[k];
        for (int j = 0; j < c; ++j)
            if (!read_data_line(stream, line)) {
                complain("!error reading colour line, possible end of file");
                return 0;
            }
        if (c > 0) {
            double rgba[4];
            if (sscanf(line.c_str(), "%lf %lf %lf %lf", &rgba[0], &rgba[1], &rgba[2], &rgba[3]) != 4) {
                complain("!error reading colour line, expecting four numbers");
                return 0;
            }
            for (int j = 0; j < 3; ++j) running[j] = rgba[j];
        }
        for (int j = 0; j < 3; ++j) r.rgb[j] = running[j];
        if (r.rgb[0] > 2.0 || r.rgb[1] > 2.0 || r.rgb[2] > 2.0)
            complain("warning: colour value outside of acceptible range of [0, 1]");
    }
    for (int k = 0; k < npolylines; ++k) relink_component(base + k);
    arena.bead_count = static_cast<int32_t>(beads);
    arena.component_count += npolylines;
    text_file.has_colours = true;
    return 1;
}

bool is_text_format(int sformat) {
    switch (sformat) {
        case 3: case 5: case 6: case 10: case 12: case 13: case 15: case 16: case 17:
        case 19: case 20: case 22: case 100:
            return true;
        default:
            return false;
    }
}

int write_text_knot(FILE* stream) {
    const int format = params.sformat;
    if ((format == 5 || format == 17) && arena.component_count != 1) {
        complain("!must be a one component knot");
        return 0;
    }
    switch (format) {
        case 10: write_trace_text(stream); return 1;
        case 22: write_basepair_text(stream); return 1;
        case 19: write_vect_text(stream); return 1;
        default: break;
    }
    if (format == 5) fprintf(stream, "{%d}\n", arena.bead_count);
    if (format == 12) fputs("<html><head></head><body><pre>\n", stream);
    if (format == 17) fprintf(stream, "%d  ", arena.bead_count);
    if (format == 20) {
        if (arena.knot_name && !arena.knot_name->empty())
            fprintf(stream, "# %s\n", arena.knot_name->c_str());
        else
            fputs("# a knot\n", stream);
        fprintf(stream, "%d\n", arena.bead_count);
    }
    if (format == 100) fprintf(stream, "3\n%d\n", arena.bead_count);
    const bool blank_between = format != 16 && format != 20 && format != 100;
    BeadLines lines(stream);
    for (int c = 0; c < arena.component_count; ++c) {
        const ComponentRecord& r = arena.components[c];
        if (c > 0 && blank_between) fputc('\n', stream);
        if (format == 16)
            fprintf(stream, "Component %d of %d %s\n", c, arena.component_count,
                    r.closed ? "closed" : "open");
        for (int i = r.first; i <= r.last; ++i) {
            const double* p = arena.bead_pos[i];
            switch (format) {
                case 5: lines.write(p, ",\t ", "\n"); break;
                case 6: case 15: putf(stream, "%.0f %.0f %.0f\n", p[0], p[1], p[2]); break;
                case 12: putf(stream, "%f %f %f\n", p[0], p[1], p[2]); break;
                case 13: putf(stream, "%.0f & %.0f & %.0f\\\\\n", p[0], p[1], p[2]); break;
                case 17: lines.write(p, " ", "  "); break;
                default: lines.write(p, " ", "\n"); break;
            }
        }
    }
    if (format == 12) fputs("</pre></body></html>\n", stream);
    if (format == 17) fputc('\n', stream);
    if (format == 20)
        for (int c = 0; c < arena.component_count; ++c) {
            const ComponentRecord& r = arena.components[c];
            fputc(r.closed ? 'l' : 's', stream);
            for (int i = r.first; i <= r.last; ++i) fprintf(stream, " %d", i);
            fputc('\n', stream);
        }
    return 1;
}

int write_newsud(FILE* stream) {
    auto letters = [stream](int32_t n, char plus, char minus) {
        for (int32_t i = 0; i < std::abs(n); ++i) fputc(n > 0 ? plus : minus, stream);
    };
    for (int c = 0; c < arena.component_count; ++c) {
        const ComponentRecord& r = arena.components[c];
        if (c > 0) {
            const ComponentRecord& before = arena.components[c - 1];
            const double* from = arena.bead_pos[before.closed ? before.first : before.last];
            const double* to = arena.bead_pos[r.first];
            letters(nint(to[0] - from[0]), 'e', 'w');
            letters(nint(to[1] - from[1]), 'n', 's');
            letters(nint(to[2] - from[2]), 'u', 'd');
        }
        const int end = r.closed ? r.last : r.last - 1;
        for (int i = r.first; i <= end; ++i) {
            const double* a = arena.bead_pos[i];
            const double* b = arena.bead_pos[arena.bead_next[i]];
            const int32_t d[3] = {nint(b[0] - a[0]), nint(b[1] - a[1]), nint(b[2] - a[2])};
            if (d[0] == 0 && d[1] == 0 && d[2] == 0) {
                complain("!found an increment of zero");
                return 0;
            }
            const int size = std::abs(d[0]) + std::abs(d[1]) + std::abs(d[2]);
            if (size != 1) {
                complain("!knot not suitable for this output format\nconsider doing a `translate to lattice'");
                return 0;
            }
            fputc(d[0] == 1 ? 'E' : d[0] == -1 ? 'W' : d[1] == 1 ? 'N' : d[1] == -1 ? 'S' : d[2] == 1 ? 'U' : 'D',
                  stream);
        }
    }
    fputc('\n', stream);
    return 1;
}

void write_coordinate_list(FILE* stream) {
    for (int c = 0; c < arena.component_count; ++c) {
        const ComponentRecord& r = arena.components[c];
        fprintf(stream, "Component %d of %d:\n", c + 1, arena.component_count);
        for (int i = r.first; i <= r.last; ++i) {
            const double* p = arena.bead_pos[i];
            fprintf(stream, "%f %f %f\n", p[0], p[1], p[2]);
        }
    }
}
