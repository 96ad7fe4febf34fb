/*
 * Exports a knot by way of two scratch text files instead of an array filled while drawing. The
 * knot is drawn once to find its extents and once to write a text line per piece, with special
 * lines for markers, spin plane, crossings and clusters added in front. The lines are then sorted
 * by their leading depth number, read back and turned into PostScript. Writers and readers have to
 * agree on the column layout chosen by surface_form, which is set before the first line is
 * written. OldExportScratch removes the files and resets shared state on each return.
 */
#include "export/ps_old.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "core/files.h"
#include "core/interrupt.h"
#include "core/messages.h"
#include "core/parameters.h"
#include "core/safe_file.h"
#include "core/util/numeric.h"
#include "core/values.h"
#include "export/fix_twist.h"
#include "export/postscript.h"
#include "export/ps_curve.h"
#include "export/ps_options.h"
#include "export/ps_surface.h"
#include "model/arena.h"
#include "model/display_link.h"
#include "render/draw.h"
#include "render/geometry_sink.h"
#include "render/scene.h"

// Either hook may be null: the export then leaves out the spin plane records, or draws nothing for
// the spun view.
PsOldHooks ps_old_hooks;

// ---------------------------------------------------------------------------
// The numeric line sort.

namespace {

// A leading number as its parts: the sign, the integer digits without
// leading zeros and the fraction digits without trailing zeros.
struct LeadingNumber {
    bool negative = false;
    // Both pointers lead into the caller's string, which must outlive this value; fraction stays
    // null when there is no decimal point.
    const char* whole = nullptr;
    size_t whole_length = 0;
    const char* fraction = nullptr;
    size_t fraction_length = 0;
    bool zero() const { return whole_length == 0 && fraction_length == 0; }
};

// Reads "  -007.50" as negative, whole "7", fraction "5". Text without a number counts as zero,
// and neither a plus sign nor an exponent is understood, which suits the plain %f keys written
// here.
LeadingNumber leading_number(const char* s) {
    LeadingNumber n;
    while (*s == ' ' || *s == '\t') ++s;
    if (*s == '-') {
        n.negative = true;
        ++s;
    }
    while (*s == '0') ++s;
    n.whole = s;
    while (*s >= '0' && *s <= '9') ++s;
    n.whole_length = static_cast<size_t>(s - n.whole);
    if (*s == '.') {
        n.fraction = ++s;
        while (*s >= '0' && *s <= '9') ++s;
        n.fraction_length = static_cast<size_t>(s - n.fraction);
        while (n.fraction_length > 0 && n.fraction[n.fraction_length - 1] == '0') --n.fraction_length;
    }
    return n;
}

// Compares the magnitudes.
int magnitude_compare(const LeadingNumber& a, const LeadingNumber& b) {
    // Without leading zeros the number with more integer digits is the larger, and equal lengths
    // can be compared byte by byte.
    if (a.whole_length != b.whole_length) return a.whole_length < b.whole_length ? -1 : 1;
    const int whole = memcmp(a.whole, b.whole, a.whole_length);
    if (whole != 0) return whole < 0 ? -1 : 1;
    const size_t common = std::min(a.fraction_length, b.fraction_length);
    // A missing fraction is a null pointer with length 0, so memcmp is called only when both have
    // digits.
    const int fraction = common ? memcmp(a.fraction, b.fraction, common) : 0;
    if (fraction != 0) return fraction < 0 ? -1 : 1;
    // With trailing zeros gone, the longer of two fractions that agree so far is larger: 1.52
    // against 1.5.
    if (a.fraction_length != b.fraction_length) return a.fraction_length < b.fraction_length ? -1 : 1;
    return 0;
}

}  // namespace

int ps_numeric_compare(const char* a, const char* b) {
    const LeadingNumber x = leading_number(a), y = leading_number(b);
    // Zero has sign 0 whatever its minus, so "-0.000" and "0" compare as equal.
    const int sx = x.zero() ? 0 : x.negative ? -1 : 1, sy = y.zero() ? 0 : y.negative ? -1 : 1;
    if (sx != sy) return sx < sy ? -1 : 1;
    if (sx == 0) return 0;
    const int m = magnitude_compare(x, y);
    // Among negative numbers the larger magnitude is the smaller number: -3 against -2 has
    // magnitude order 1 and answers -1.
    return sx < 0 ? -m : m;
}

void ps_numeric_line_sort(std::vector<std::string>& lines) {
    std::stable_sort(lines.begin(), lines.end(), [](const std::string& a, const std::string& b) {
        // Keys are compared as digits, without rounding to a double; equal keys fall back to the
        // whole line, so the result does not depend on the order in which the lines were written.
        const int c = ps_numeric_compare(a.c_str(), b.c_str());
        if (c != 0) return c < 0;
        return a < b;   // byte order of the whole lines
    });
}

bool ps_sort_record_file(const std::string& from, const std::string& to, bool sort) {
    FILE* in = fopen(from.c_str(), "r");
    if (!in) return false;
    std::vector<std::string> lines;
    std::string line;
    char buffer[1024];
    // A line longer than the buffer arrives in parts, which are collected until the one that ends
    // in a newline.
    while (fgets(buffer, sizeof buffer, in)) {
        line += buffer;
        if (!line.empty() && line.back() == '\n') {
            line.pop_back();
            lines.push_back(line);
            line.clear();
        }
    }
    // A last line without a newline still counts, and gets one when it is written.
    if (!line.empty()) lines.push_back(line);
    const bool read = !ferror(in);
    fclose(in);
    if (!read) return false;
    if (sort) ps_numeric_line_sort(lines);
    FILE* out = create_temp_file(to, "w");
    if (!out) return false;
    for (const std::string& l : lines) {
        fputs(l.c_str(), out);
        fputc('\n', out);
    }
    const bool written = !ferror(out);
    // fclose stands first so that the file is closed even after a write error; it can itself
    // report a failure of the last buffered data.
    return fclose(out) == 0 && written;
}

// ---------------------------------------------------------------------------
// Text records.

namespace {

// The record forms: the surface form has 14 fields, the curve form 10.
bool surface_form = true;

void write_ones(FILE* out, int used) {
    const int fields = surface_form ? 14 : 10;
    // USED fields are already printed and one place is left for the component: two used fields get
    // 11 ones in the surface form, 2 + 11 + 1 = 14, and 7 in the curve form, 2 + 7 + 1 = 10.
    for (int k = used; k < fields - 1; ++k) fputs(" 1", out);
}

void write_depth_markers(FILE* out) {
    for (int z = -10; z <= 10; ++z) {
        // The 21 markers have keys from -3600 to 4400 in steps of 400, one for each whole depth
        // from -10 to 10.
        fprintf(out, "%f %d", 400.0 * z + 400, z);
        write_ones(out, 2);
        fputs(" -1\n", out);
    }
}

void write_spin_plane_records(FILE* out) {
    double c[3], e1[3], e2[3];
    if (!ps_old_hooks.spin_plane || !ps_old_hooks.spin_plane(c, e1, e2)) return;
    // These keys lie below the lowest depth marker, -3600, and rise with k, so the sort puts the
    // corners early and keeps them in order.
    static const double kKeys[4] = {-40480, -40440, -40400.00000000001, -40360.00000000001};
    // The corners are the centre plus e1, plus e2, minus e1 and minus e2, each scaled by p4dw,
    // which goes once round the square.
    static const double kSigns[4][2] = {{1, 0}, {0, 1}, {-1, 0}, {0, -1}};
    const PsExport& e = ps_export;
    const double w = params.p4dw;
    for (int k = 0; k < 4; ++k) {
        double p[3];
        for (int i = 0; i < 3; ++i) p[i] = c[i] + w * (kSigns[k][0] * e1[i] + kSigns[k][1] * e2[i]);
        const double x = e.R[0] * p[0] + e.R[1] * p[1] + e.R[2] * p[2];
        const double y = e.U[0] * p[0] + e.U[1] * p[1] + e.U[2] * p[2];
        // The ones bring both forms to 14 and 10 fields. When read back, k lands in a[0] and the
        // corner's point in b.
        fprintf(out, surface_form ? "%f %d 1 %f %f 1 1 1 1 1 1 1 1 -3\n" : "%f %d 1 %f %f 1 1 1 1 -3\n", kKeys[k], k,
                x, y);
    }
}

void write_crossing_lines(FILE* out) {
    const PsExport& e = ps_export;
    int number = 0;
    for (const PsCrossing& x : ps_find_crossings(e.R, e.U, e.V)) {
        // Seven values in the order that read_record copies into key, a, b and c, matching the
        // fields set by ps_crossing_fragments.
        fprintf(out, "%f %f %f %f %f %d %d ", 400 * params.psxpos + 400, x.x, x.y, x.over, x.under, x.sign,
                number++);
        fputs(surface_form ? "1 1 1 1 1 1 -2\n" : "1 1 -2\n", out);
    }
}

void write_cluster_marks(FILE* out) {
    if (!arena.cluster_of) return;
    const PsExport& e = ps_export;
    for (int b = 0; b < arena.bead_count; ++b) {
        // Only beads with a positive cluster number get a mark.
        if (arena.cluster_of[b] <= 0) continue;
        const double* p = arena.bead_pos[b];
        fprintf(out, "%f %f %f  ", 400 * params.psc_pos + 400, e.R[0] * p[0] + e.R[1] * p[1] + e.R[2] * p[2],
                e.U[0] * p[0] + e.U[1] * p[1] + e.U[2] * p[2]);
        fputs(surface_form ? "1 1 1 1 1 1 1 1 1 1 -4\n" : "1 1 1 1 1 1 -4\n", out);
    }
}

// Reads a record's COUNT numbers and its component, as "%lf" and "%d" read
// them; a special record's fields go to their places in F. Answers what
// follows the component, or null when the line is no record.
const char* read_record(const char* line, int count, double* v, PsFragment& f) {
    int consumed = 0;
    for (int k = 0; k < count; ++k) {
        // %n is not counted in sscanf's result, so 1 means that the number was read and CONSUMED
        // is set.
        if (sscanf(line, "%lf%n", &v[k], &consumed) != 1) return nullptr;
        line += consumed;
    }
    if (sscanf(line, "%d%n", &f.component, &consumed) != 1) return nullptr;
    f.key = v[0];
    // A negative component marks a special record. Six values after the key are copied, so COUNT
    // must be at least 7; the callers pass 13 and 9.
    if (f.component < 0) {
        f.a[0] = v[1], f.a[1] = v[2];
        f.b[0] = v[3], f.b[1] = v[4];
        f.c[0] = v[5], f.c[1] = v[6];
    }
    return line + consumed;
}

// Reads the sorted surface records into the record array; false at a line
// that is no record.
bool read_surface_records(FILE* in) {
    PsExport& e = ps_export;
    e.records.clear();
    char line[1024];
    while (fgets(line, sizeof line, in)) {
        double v[13];
        PsFragment f;
        const char* rest = read_record(line, 13, v, f);
        if (!rest) return false;
        if (f.component >= 0) {
            double* points[4] = {f.a, f.b, f.c, f.d};
            // After the key come four corners in v[1] to v[8] and then four shades in v[9] to
            // v[12].
            for (int i = 0; i < 4; ++i) points[i][0] = v[1 + 2 * i], points[i][1] = v[2 + 2 * i];
            for (int i = 0; i < 4; ++i) f.shade[i] = v[9 + i];
            // The spin angle or the quad index follows a quad's record.
            if (params.psmode == 11) {
                double spin = 0;
                if (sscanf(rest, "%lf", &spin) != 1) return false;
                f.spin = static_cast<float>(spin);
            } else if (params.psmode == 30) {
                if (sscanf(rest, "%d", &f.quad_index) != 1) return false;
            }
        }
        e.records.push_back(f);
    }
    // fgets answers null both at the end of the file and on an error; only the end counts as
    // success.
    return !ferror(in);
}

// Writes the sorted curve records as they are read; false at a line that is
// no record.
bool write_curve_records(FILE* in, FILE* out) {
    const PsExport& e = ps_export;
    char line[1024];
    int pieces = 0;
    while (fgets(line, sizeof line, in)) {
        double v[9];
        PsFragment f;
        if (!read_record(line, 9, v, f)) return false;
        const int component = f.component;
        if (component < 0) {
            // Written where it stands among the pieces, so that its sorted place in depth is kept.
            ps_write_special(out, f);
            continue;
        }
        if (pieces % 10 == 0) progress_percent(pieces, arena.bead_count);
        ++pieces;
        if (e.piece_style == 0) continue;
        // The points start behind the key at v[1]. Style 1 takes four; the other takes three and
        // so passes over the two filler zeros.
        for (int k = 0; k < (e.piece_style == 1 ? 4 : 3); ++k) ps_write_point(out, v + 1 + 2 * k);
        fprintf(out, "P%d", component);
        ps_end_fragment(out, f.key);
    }
    message_out("- ");
    return !ferror(in);
}

// Removes both scratch files on every way out of the export, and puts the
// view's draw function back when the export changed it.
struct OldExportScratch {
    std::string records, sorted;
    FILE* stream = nullptr;
    bool draw_function_saved = false;
    ~OldExportScratch() {
        // The shared pointer is cleared before its stream is closed, and the stream is closed
        // before its file is removed.
        ps_export.text_records = nullptr;
        if (stream) fclose(stream);
        if (draw_function_saved) save_restore_draw_function(1);
        if (!records.empty()) std::remove(records.c_str());
        if (!sorted.empty()) std::remove(sorted.c_str());
    }
};

}  // namespace

// ---------------------------------------------------------------------------
// The export.

void ps_output_old(const char* name, const char* opt1, const char* opt2, int count) {
    PsExport& e = ps_export;
    e.records.clear();
    e.image_text = opt2;
    e.index = e.maximum = 0;
    e.storing = false;
    e.quads = 0;
    OldExportScratch scratch;
    scratch.records = temp_file_name();
    scratch.stream = create_temp_file(scratch.records, "w");
    if (!scratch.stream) {
        scratch.records.clear();   // not ours: something of that name was there
        message_out("Directory may not be writable.\n");
        return;
    }
    // Named only once the first file is known to be ours; removing a sorted file that was not
    // created yet merely fails.
    scratch.sorted = scratch.records + "B";
    const uint32_t flags = draw_state.show_flags;
    const bool spun = flags == kShowFourD;
    const bool curve = !spun && params.psmode >= 40 && params.psmode <= 60;
    surface_form = !curve;
    static const int kStyles[] = {1, 1, 2, 2, 1, 1};
    // Modes 46 to 60 are curve modes too but have no entry here, so they keep the style left by an
    // earlier export.
    if (params.psmode >= 40 && params.psmode <= 45) e.piece_style = kStyles[params.psmode - 40];
    std::string file = count == 0 ? "psout" : name;
    if (!has_suffix_nocase(ps_options.extension.c_str(), file.c_str())) file += ps_options.extension;
    e.xmin = e.ymin = 100000;
    e.xmax = e.ymax = -100000;
    e.scale = 1;
    e.cx = e.cy = e.px = e.py = 0;
    ps_view_frame();
    const bool broken_word = opt1[0] && abbrev_match(opt1, "broken");
    // Declared at this level so that the twist fix, when made, lasts through the measuring and the
    // raw pass, which both have to draw the same surface.
    std::optional<ExportTwistFix> twist_fix;
    if (!curve) {
        twist_fix.emplace(0);
        save_restore_draw_function(0);
        scratch.draw_function_saved = true;
        if (broken_word || sink_state.broken) {
            message_out("Drawing as a broken surface.\n");
            set_draw_function("broken-postscript");
        } else {
            set_draw_function("postscript");
        }
    }
    // Both passes draw through this one function, so what is measured is what is written.
    const auto draw_knot = [&] {
        if (spun) {
            if (ps_old_hooks.spun_knot_pass) ps_old_hooks.spun_knot_pass();
        } else if (curve) {
            ps_curve_pass();
        } else {
            display_scene();
        }
    };

    e.pass = 0;
    // A phantom extent replaces the measuring pass altogether, margin included.
    if (!ps_use_phantom_extent("Using phantom knot with extent (%.3f, %.3f) to (%.3f, %.3f).\n")) {
        message_out("Finding scale factors -- ");
        draw_knot();
        message_out("Done.  ");
        // Half the width is added on each side: cyl_rad 0.5 widens the extents by 0.25 left,
        // right, below and above.
        const double m = (params.psmode >= 40 && params.psmode <= 49 ? params.cyl_rad : params.psmargin) / 2;
        e.xmin -= m, e.ymin -= m, e.xmax += m, e.ymax += m;
    }
    const double w = e.xmax - e.xmin, h = e.ymax - e.ymin;
    if (w == 0 || h == 0) {
        complain("!x or y range is zero.");
        // No page has been opened yet, so the destructor's clean-up is all that is needed.
        return;
    }
    // A square of 540 points around (306, 396), reaching from 36 to 576 across and from 126 to 666
    // upwards.
    ps_fit_page(540, 540, 306, 396);

    message_out("Writing raw data -- ");
    e.pass = 1;
    FILE* records = scratch.stream;
    // Set only now, after the measuring pass, so that pieces are written exactly once.
    e.text_records = records;
    write_depth_markers(records);
    if (flags & kShowFilledProjection) write_spin_plane_records(records);
    if (params.psxing != 0) write_crossing_lines(records);
    if (params.psclusters) write_cluster_marks(records);
    draw_knot();
    e.text_records = nullptr;
    e.pass = 0;
    message_out("Done.  ");
    // The draw function is put back as soon as drawing is over; clearing the flag keeps the
    // destructor from restoring it a second time.
    if (scratch.draw_function_saved) {
        save_restore_draw_function(1);
        scratch.draw_function_saved = false;
    }
    const bool records_written = !ferror(records);
    // The stream is closed on the next line, so the destructor must no longer see it.
    scratch.stream = nullptr;
    if (fclose(records) != 0 || !records_written) {
        complain("!the scratch file of the PostScript records could not be written, no PostScript written");
        return;
    }

    SafeFile page;
    if (!page.open(file)) return;
    if (params.pssort)
        message_out("Sorting -- ");
    else
        message_out("\n*** NOT sorting *** -- ");
    if (params.Debug) {
        message_out("--->");
        message_out_string(std::string(params.pssort ? "sorting `" : "copying `") + scratch.records + "' into `" +
                           scratch.sorted + "'");
        message_out("<---\n");
    }
    // Runs with sorting off as well, as a plain copy, so that the reading below has a single file
    // to open.
    if (!ps_sort_record_file(scratch.records, scratch.sorted, params.pssort)) {
        complain("!the scratch file of the PostScript records could not be sorted, no PostScript written");
        page.discard();
        return;
    }
    FILE* sorted = fopen(scratch.sorted.c_str(), "r");
    if (!sorted) {
        complain("!Can't open scratch file #2!");
        page.discard();
        return;
    }
    message_out("Done.\nWriting PostScript ");
    ps_compute_bbox(w, h);
    FILE* out = page.stream();
    const int saved_mode = ps_write_prolog(out, file, broken_word, curve);
    ps_write_coordinate_defs(out);
    if (params.psxing != 0)
        fputs("% Change the following definition if you want to draw the       crossings.\n\n"
              "/crossing {pop pop pop pop pop} def\n\n",
              out);
    if (params.psclusters)
        fprintf(out,
                "%% Change the following definition if you want to draw the       clusters.\n\n"
                "      /ClusterMark {pop pop} def\n/ClusterRadius %f def\n\n",
                params.cluster_radius);
    ps_knot_number_reports();
    fputs("% End definitions\n\n", out);
    if (params.pszinfo) fputs("\n% End mergeinclude\n\n", out);
    fputs("\n\ngsave\n\n% Begin data\n\n", out);
    bool read_back;
    if (curve) {
        read_back = write_curve_records(sorted, out);
    } else {
        read_back = read_surface_records(sorted);
        if (read_back) ps_write_surface_records(out);
        e.records.clear();
        e.records.shrink_to_fit();
    }
    // Closed ahead of the checks below, so that none of their returns leaves it open.
    fclose(sorted);
    // Put back only after the records are read, because read_surface_records picks the extra field
    // by the mode in force. A value below 100 leaves psmode as it is.
    if (saved_mode >= 100) params.psmode = saved_mode;
    if (!read_back) {
        complain("!the scratch file of the PostScript records could not be read back, no PostScript written");
        page.discard();
        return;
    }
    if (work_stop_requested()) return;   // the records were stopped part way: the page is dropped
    fputs("% End data\n\n", out);
    // With badEPSF set, showpage is written as a PostScript comment.
    fputs(params.badEPSF ? "\n\n% showpage\n\n" : "\n\nshowpage\n\n", out);
    fputs("\n\ngrestore\n\n", out);
    message_out("Done.\n");
    // Success is reported only after the page has been completed.
    if (!page.finish(true)) return;
    if (!e.quiet) message_printf("PostScript written to file `%s'.\n", file.c_str());
}
