/*
 * Turns the crossings of the live knot into a text code and sends it to whichever places are
 * switched on. The command and the entry points both end in compute_code, which fills the crossing
 * table, labels the passages, checks the labels, walks the chains again to emit the text and then
 * frees the crossings. The shared state is code_settings: it holds the mode, the open data files,
 * the counters and the caller's string for one run. Labels must be given before anything reads
 * them, and the records must not be used after the crossings are freed. Data files stay open from
 * one computation to the next, and their names and counters serve the report at closing.
 */
#include "invariants/dt_code.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

#include "core/interpreter.h"
#include "core/messages.h"
#include "core/parameters.h"
#include "core/util/numeric.h"
#include "core/values.h"
#include "invariants/crossing_table.h"
#include "invariants/overlay_labels.h"
#include "model/arena.h"
#include "model/display_link.h"
#include "model/recorder_slot.h"

CodeSettings code_settings;

namespace {

// A composed data-file name must fit a word slot of the command line.
constexpr size_t kLongestName = 259;

// Tested wherever code text would reach the recorder, so keep_from_recorder silences the marker
// and the pieces alike.
bool recording() { return data_recorder_on() && !code_settings.keep_from_recorder; }

// Gives null for a file that is not open, so callers can test the stream instead of the pointer.
FILE* stream(const std::unique_ptr<SafeFile>& file) { return file ? file->stream() : nullptr; }

// Relies on the components holding rising bead ranges: the first one whose last bead reaches the
// given bead contains it. With last beads 49 and 99, bead 60 gives component 1. A bead beyond all
// ranges gives 0.
int component_of(int bead) {
    for (int c = 0; c < arena.component_count; ++c)
        if (arena.components[c].last >= bead) return c;
    return 0;
}

// A piece of the code: to the target file, the code file, the output, the
// caller's string and the recorder's code field.
void emit(const char* text, FILE* target) {
    const CodeSettings& s = code_settings;
    if (target) fputs(text, target);
    if (s.code_file) fputs(text, stream(s.code_file));
    // The quiet flag holds back the output alone; the files, the caller's string and the recorder
    // still get the text.
    if (!s.quiet) message_out(text);
    if (s.code_out) *s.code_out += text;
    if (recording()) data_alloc_text('d', text);
}

// Every passage through a crossing, component by component, bead by bead
// and along each segment's chain: over passages get the label L, under
// passages -L; L and the traversal numbers run on across components.
void label_passages() {
    CrossingTable& t = crossing_table;
    int label = 1, traversal = 1;
    for (int c = 0; c < arena.component_count; ++c) {
        const ComponentRecord& comp = arena.components[c];
        for (int b = comp.first; b <= comp.last; ++b) {
            for (CrossingRecord* r = t.chain_head[b]; r; r = chain_next(r, b)) {
                // Zero means not passed yet, so the first passage numbers the crossing and the
                // second finds the number set. Both passages thus show the same number in the
                // Gauss code.
                if (r->traversal == 0) r->traversal = traversal++;
                // Each crossing hangs in the chains of both its segments, so the walk meets it
                // twice and fills one label each time. For a trefoil walked over, under, over and
                // so on, the crossings get the pairs 1 and -4, 3 and -6, 5 and -2.
                if (r->over_bead == b)
                    r->over_label = label;
                else
                    r->under_label = -label;
                ++label;
            }
        }
    }
}

// In a knot's diagram every crossing joins an odd and an even label.
bool parity_holds() {
    // The under label is negative, but the sign does not disturb the test: 3 and -6 add to -3,
    // whose remainder is -1 and so not zero, while 3 and -5 add to -2 and fail.
    for (const CrossingRecord* r = crossing_table.first; r; r = r->next)
        if ((r->over_label + r->under_label) % 2 == 0) return false;
    return true;
}

// The crossings both of whose labels are even. A link's walk can give a
// crossing two odd labels, and then as many others two even labels; the
// code lists the partner of every odd label, so it names the first kind
// twice and leaves the second out, over and under included, and so no
// longer determines the link: changing such a crossing changes a linking
// number and leaves the code as it was.
int even_label_crossings() {
    int n = 0;
    for (const CrossingRecord* r = crossing_table.first; r; r = r->next)
        if (r->over_label % 2 == 0 && r->under_label % 2 == 0) ++n;
    return n;
}

// Where a crossing's labels go in the window: in the view projection its
// point is in pixels already; in the others it is in knot units, so the
// labels go where the over strand passes the crossing on the screen.
void label_point(const CrossingRecord* r, double* x, double* y) {
    *x = r->x;
    *y = r->y;
    if (crossing_table.projection.index == 3 || !display_link.project_to_window) return;
    const double* a = arena.bead_pos[r->over_bead];
    const double* b = arena.bead_pos[arena.bead_next[r->over_bead]];
    double point[3], window[3];
    // The parameter is the fraction of the way from the over bead to the next one. Taking the next
    // bead from bead_next rather than adding 1 keeps the segment that closes a component right.
    for (int k = 0; k < 3; ++k) point[k] = a[k] + r->over_parameter * (b[k] - a[k]);
    display_link.project_to_window(point, window);
    *x = window[0];
    *y = window[1];
}

void place_view_labels() {
    const CodeSettings& s = code_settings;
    OverlayLabels& text = overlay_labels;
    // The slots are function pointers that may be unset, so each is tested before its call.
    // Without crossing_label there is nothing to place, and the group is not opened.
    if (!text.crossing_labels_on || !text.crossing_labels_on() || !text.crossing_label) return;
    text.lk_tw_wr_mode = s.mode == CodeMode::linking;
    if (text.reserved_group) text.reserved_group(1);
    if (s.mode == CodeMode::linking) {
        const ComponentRecord& c0 = arena.components[0];
        const int cycle = c0.last - c0.first + 1;
        int total = 0, near_sum = 0, far_sum = 0;
        for (const CrossingRecord* r = crossing_table.first; r; r = r->next) {
            const int co = component_of(r->over_bead), cu = component_of(r->under_bead);
            // A crossing of a component with itself adds nothing to the linking number, so it gets
            // no label and stays out of the sums.
            if (co == cu) continue;
            const int over_offset = r->over_bead - arena.components[co].first;
            const int under_offset = r->under_bead - arena.components[cu].first;
            // Bead numbers run on across components, so offsets from each component's own start
            // are compared. They are taken round a cycle of the first component's length.
            const bool near = cyclic_within(over_offset, under_offset, cycle, 7);
            double x, y;
            label_point(r, &x, &y);
            text.crossing_label(r->sign, near ? 1 : 0, x, y, r->angle);
            text.crossing_label(r->sign, near ? 1 : 0, x, y, r->angle + M_PI);
            total += r->sign;
            (near ? near_sum : far_sum) += r->sign;
        }
        // Every crossing counted went into either the near or the far sum, so these two add up to
        // the total. The total is the plain sum of signs, which for two components is twice the
        // linking number; it is handed on undivided.
        if (text.linking_label) text.linking_label(total, near_sum, far_sum);
    } else {
        const bool dt = s.mode == CodeMode::dt;
        for (const CrossingRecord* r = crossing_table.first; r; r = r->next) {
            double x, y;
            label_point(r, &x, &y);
            text.crossing_label(r->sign, dt ? r->under_label : r->traversal, x, y, r->angle);
            // The second label goes on the opposite side of the crossing, half a turn from the
            // first. In the DT mode the two sides show the two labels; otherwise both show the
            // traversal number.
            text.crossing_label(r->sign, dt ? r->over_label : r->traversal, x, y, r->angle + M_PI);
        }
    }
    if (text.reserved_group) text.reserved_group(0);
}

// The text of one passage; partner is the other label of its crossing
// (negative at an over passage).
std::string passage_text(const CrossingRecord* r, bool over, int partner) {
    const CodeSettings& s = code_settings;
    char text[32];
    // Both modes other than DT take the Gauss form, such as a3+ for the over passage of crossing 3
    // with positive sign. The convention and the letters do not touch it.
    if (s.mode != CodeMode::dt) {
        snprintf(text, sizeof text, r->sign == 1 ? "%c%d+" : "%c%d-", over ? 'a' : 'b',
                 r->traversal);
        return text;
    }
    const int v = s.convention * partner;
    if (!s.alphabetic) {
        snprintf(text, sizeof text, "%d ", v);
        return text;
    }
    const int size = std::abs(v);
    if (size > 51) return "?";
    // Half the even entry picks the letter, counting from a, and a negative entry gives the
    // capital: 6 gives c and -6 gives C. Letters are written without a blank between them, unlike
    // the numbers.
    const char letter = static_cast<char>(96 + size / 2);
    return std::string(1, v < 0 ? static_cast<char>(letter - 'a' + 'A') : letter);
}

// Walks the passages in labelling order, writing the code and counting the
// bridges (an over passage followed by an under passage, also round the
// end of the walk).
void emit_code(FILE* target, bool info) {
    CodeSettings& s = code_settings;
    const CrossingTable& t = crossing_table;
    bool first_passage = true;
    int first_partner = 0, previous_partner = 0;
    // The count starts again for each walk. It compares neighbouring passages in walking order,
    // and the previous one is carried over from component to component.
    s.bridge_count = 0;
    for (int c = 0; c < arena.component_count; ++c) {
        if (c > 0) emit("|", target);
        const ComponentRecord& comp = arena.components[c];
        int p = 0;
        for (int b = comp.first; b <= comp.last; ++b) {
            for (const CrossingRecord* r = t.chain_head[b]; r; r = chain_next(r, b), ++p) {
                const bool over = r->over_bead == b;
                // The partner's sign tells which strand this passage is on: the under label is
                // negative, so a negative partner means an over passage. The bridge count rests on
                // this.
                const int partner = over ? r->under_label : r->over_label;
                if (first_passage) {
                    first_partner = partner;
                    first_passage = false;
                } else if (previous_partner < 0 && partner > 0) {
                    ++s.bridge_count;
                }
                previous_partner = partner;
                // A DT code lists every second passage of a component, starting with its first.
                // The trefoil with pairs 1 and -4, 3 and -6, 5 and -2 gives -4 -6 -2 under the
                // positive convention. The skip comes after the bridge count, which needs all
                // passages, and before the sign, so the orientation file gets one sign per entry
                // written.
                if (s.mode == CodeMode::dt && !info && p % 2 != 0) continue;
                emit(passage_text(r, over, partner).c_str(), target);
                if (s.orientation_file) fprintf(stream(s.orientation_file), "%d ", r->sign);
                if (!info) continue;
                char line[200];
                snprintf(line, sizeof line, " %d  %d %d  %f %f  %f %f %f  %f\n", r->sign,
                         r->under_bead, r->over_bead, r->under_parameter, r->over_parameter, r->x,
                         r->y, r->mean_z, r->angle);
                if (target) fputs(line, target);
                if (!s.quiet) message_out(line);
            }
        }
    }
    // Closes the circle by comparing the last passage with the first. The flag is still set when
    // no passage was met, and then there is nothing to compare. The alternating trefoil has three
    // bridges, all found inside the walk.
    if (!first_passage && previous_partner < 0 && first_partner > 0) ++s.bridge_count;
    if (!s.quiet) message_out("\n");
}

// info: 0 plain, 1 -info, 2 -pinfo. The knot has passed the check. A target
// file takes the place of its old one only when the code was written. For
// the command (printed, written) a DT code that would not determine its
// link is refused; the entry points take the code as it comes.
void compute_code(const char* target_name, int info, bool command = false) {
    CodeSettings& s = code_settings;
    s.bridge_count = 0;
    SafeFile target_file;
    FILE* target = nullptr;
    if (target_name) {
        if (!target_file.open(target_name)) return;
        target = target_file.stream();
        if (s.mode == CodeMode::dt) {
            fprintf(target, "%d %d\n", arena.bead_count, arena.component_count);
            if (info == 2) {
                const char* label = s.entangling_label ? s.entangling_label() : nullptr;
                fprintf(target, "%s\n", label && *label ? label : "a");
            }
        }
    }
    const int n = compute_crossings();
    if (n < 0) return;
    // Counted before the limit is tested, so knots over the limit show in the closing report as
    // calculated but not written.
    ++s.computed;
    if (n > s.crossing_limit) {
        complain_printf("!number of crossings (%d) exceeds maximum allowed (%d)", n,
                        s.crossing_limit);
        free_crossings();
        return;
    }
    // A caller's string gets no code for 989 crossings or more: it stays as the entry point
    // emptied it, and the summary is not filled either. The line ends and the length below are
    // still written.
    const bool skipped = n >= 989 && s.code_out;
    FILE* code_file = stream(s.code_file);
    if (skipped) {
    } else if (n == 0 && s.mode != CodeMode::dt && code_file && arena.component_count >= 1 &&
               s.no_blank) {
        // A placeholder gives each component one crossing with itself, so two components without
        // crossings give a1+b1+|a2+b2+. It goes straight to the code file, not through emit, so
        // the other places see nothing of it and the written count does not rise.
        fprintf(code_file, "a%d+b%d+", 1, 1);
        for (int k = 2; k <= arena.component_count; ++k) fprintf(code_file, "|a%d+b%d+", k, k);
    } else {
        if (s.mode == CodeMode::dt && target)
            fprintf(target, "found %d crossings using `%s' projection\n", n,
                    xing_projection_name());
        // Must come before the parity test, the view labels and the walk, since all three read the
        // labels set here.
        label_passages();
        // Only a knot must pair odd with even. In a link, crossings between components may rightly
        // join two labels of the same parity, so the test is left out there.
        if (arena.component_count == 1 && n > 0 && !parity_holds()) {
            free_crossings();
            ++s.bad_parity;
            if (params.duc) execute_line(std::string("save __badknot-parity.k"));
            complain("!xing had bad parity labelling");
            return;
        }
        // With an info option every passage is written, the even labels too, so no crossing is
        // left out and the count is not needed.
        const int left_out = command && s.mode == CodeMode::dt && !info ? even_label_crossings() : 0;
        if (left_out > 0) {
            free_crossings();
            if (s.code_file) ++s.bad_parity;   // the data files' report counts the knots they lack
            // A recorded row shows no code rather than the last knot's.
            if (recording()) data_alloc_text('d', "!");
            complainf_int("!no DT code: it would leave out the link's crossings of two even labels (%d of them) "
                          "and so not determine the link; `gauss' gives a code that does",
                          left_out);
            return;
        }
        place_view_labels();
        if (recording()) data_alloc_text('d', "!");
        emit_code(target, info != 0);
        ++s.written;
        if (params.verbose >= 2 && !s.quiet)
            message_printf("Crossing number is %d   Bridge number is %d   (%s-projection)\n", n,
                           s.bridge_count, xing_projection_name());
        if (s.summary_out) {
            // The blank that stands in for the plural s keeps the text the same width for one
            // crossing. It reads the writhe from the crossing table, so it has to come before the
            // crossings are freed.
            char summary[80];
            snprintf(summary, sizeof summary, "%d crossing%c   writhe %d", n, n == 1 ? ' ' : 's',
                     crossing_table.writhe);
            *s.summary_out = summary;
        }
    }
    // Reached for knots without crossings and for skipped codes too, but not after the early
    // returns above. Each knot that gets here therefore adds one line or number to every open data
    // file, and entries at the same position belong to the same knot.
    if (code_file) fputc('\n', code_file);
    if (s.orientation_file) fputc('\n', stream(s.orientation_file));
    if (s.length_file) fprintf(stream(s.length_file), "%d ", n);
    if (target) {
        // With an info option each passage has already ended its own line.
        if (!info) fputc('\n', target);
        if (target_file.finish(true))
            message_printf_str(s.mode == CodeMode::dt
                                   ? "Dowker code written to file `%s'\n"
                                   : "extended Gauss code written to file `%s'\n",
                               target_name);
    }
    // Everything that walks the chains or reads a record has to stand above this.
    free_crossings();
}

void run_plain() {
    // When the check fails nothing is computed, and a caller's string stays as the entry point
    // left it, which is empty.
    if (check_knot_for_crossings()) compute_code(nullptr, 0);
}

void report_dt_files(const char* verb) {
    const CodeSettings& s = code_settings;
    message_printf("%s dowker / length / orientation to files `%s' / `%s' / `%s'\n", verb,
                   s.code_name.c_str(), s.length_name.c_str(), s.orientation_name.c_str());
}

void report_gauss_file(const char* verb) {
    message_printf("%s extended gauss codes to the file `%s'\n", verb,
                   code_settings.code_name.c_str());
}

bool name_fits(const std::string& name) {
    if (name.size() <= kLongestName) return true;
    // The message spells the limit out in digits, so it has to change together with kLongestName.
    complainf_int("!file name too long (%d characters, at most 259)",
                  static_cast<int>(name.size()));
    return false;
}

std::string with_txt(const std::string& name) {
    return has_suffix_nocase(".txt", name.c_str()) ? name : name + ".txt";
}

int word_value(const char* word) {
    int i = 0;
    // Word values start from 0, so a word that parse_value leaves without a value reads as 0.
    double r = 0;
    parse_value(word, &i, &r);
    return i;
}

}  // namespace

// ---- data files

void close_dt_files(bool report_missing) {
    CodeSettings& s = code_settings;
    if (!s.code_file && !s.length_file && !s.orientation_file) {
        if (report_missing) complain("!no data file(s) opened");
        return;
    }
    const bool had_code_file = s.code_file != nullptr;
    if (s.code_file) s.code_file->finish(true);
    if (s.length_file) {
        // The lengths are all collected on one line, separated by blanks, and that line is ended
        // only here.
        fputc('\n', s.length_file->stream());
        s.length_file->finish(true);
    }
    // What to report is judged by the files that are open, not by the mode. Files opened through
    // `gauss` are still open when the mode has gone back to DT, and the report must still name the
    // Gauss file.
    if (s.orientation_file) {
        s.orientation_file->finish(true);
        report_dt_files("wrote");
    } else if (had_code_file) {
        report_gauss_file("wrote");
    }
    // The number is the default crossing limit, so the line appears only after the limit was
    // changed. Without a computation there is no percentage to give.
    if (s.crossing_limit != 1555111987 && s.computed > 0)
        message_printf("DTC/ECG number of xings limit was %d, wrote %d of %d codes calculated "
                       "(%.1f%%)\n",
                       s.crossing_limit, s.written, s.computed, s.written * 100.0 / s.computed);
    if (s.bad_parity > 0)
        message_printf("%d of %d codes had bad parity sums (%.3f%%)\n", s.bad_parity, s.computed,
                       s.computed > 0 ? s.bad_parity * 100.0 / s.computed : 0.0);
    // The names and the counters are cleared last because the reports above still read them.
    s.code_file.reset();
    s.length_file.reset();
    s.orientation_file.reset();
    s.code_name.clear();
    s.length_name.clear();
    s.orientation_name.clear();
    s.bad_parity = 0;
}

namespace {

// A null result stands for a file that could not be opened, so the settings hold either an open
// file or none.
std::unique_ptr<SafeFile> open_data_file(const std::string& name) {
    auto file = std::make_unique<SafeFile>();
    if (!file->open(name)) return nullptr;
    return file;
}

}  // namespace

void open_dt_files(const char* const words[4], int word_count) {
    CodeSettings& s = code_settings;
    if (abbrev_match(words[0], "close")) {
        close_dt_files(true);
        return;
    }
    // Files still open from an earlier call are finished and reported before the counters start
    // again, since that report uses them.
    close_dt_files(false);
    s.computed = 0;
    s.written = 0;
    if (s.mode == CodeMode::dt) {
        std::string names[3];
        // Exactly three names are taken as they are. Otherwise the first word, or knot without
        // one, is a base: trefoil gives dowker_trefoil.txt, crossings_trefoil.txt and
        // orient_trefoil.txt.
        if (word_count == 4) {
            for (int k = 0; k < 3; ++k) names[k] = words[k + 1];
        } else {
            const std::string base = word_count >= 2 ? words[1] : "knot";
            names[0] = with_txt("dowker_" + base);
            names[1] = with_txt("crossings_" + base);
            names[2] = with_txt("orient_" + base);
        }
        // All names are checked before the first file is opened, so a name that is too long leaves
        // nothing half open.
        for (const std::string& name : names)
            if (!name_fits(name)) return;
        s.code_file = open_data_file(names[0]);
        s.length_file = open_data_file(names[1]);
        s.orientation_file = open_data_file(names[2]);
        if (!s.code_file || !s.length_file || !s.orientation_file) {
            complain("!Couldn't open one or more output files");
            // Nothing was written yet: the old files stay.
            for (auto* f : {&s.code_file, &s.length_file, &s.orientation_file}) f->reset();
            return;
        }
        s.code_name = names[0];
        s.length_name = names[1];
        s.orientation_name = names[2];
        report_dt_files("writing");
        return;
    }
    std::string name = word_count >= 2 ? words[1] : "gauss";
    // A name keeps its ending if it is .txt or .egc in either case; links becomes links.egc.
    if (!has_suffix_nocase(".txt", name.c_str()) && !has_suffix_nocase(".egc", name.c_str()))
        name += ".egc";
    if (!name_fits(name)) return;
    s.code_file = open_data_file(name);
    if (!s.code_file) return;
    s.code_name = name;
    report_gauss_file("writing");
}

// ---- the command

void dowker_command(const char* const words[4], int word_count) {
    CodeSettings& s = code_settings;
    // Keywords are tried before file names, so a first word that matches one is not taken as a
    // target file. A new keyword therefore takes its name, and what abbrev_match accepts for it,
    // away from the file names.
    const char* first = word_count >= 1 ? words[0] : "";
    if (word_count >= 1 && abbrev_match(first, "projection")) {
        set_xing_projection(words[1], word_count - 1);
    } else if (word_count >= 1 && (abbrev_match(first, "open") || abbrev_match(first, "close"))) {
        open_dt_files(words, word_count);
    } else if (word_count >= 1 && abbrev_match(first, "convention")) {
        if (word_count >= 2) {
            if (words[1][0] == '+')
                s.convention = 1;
            else if (words[1][0] == '-')
                s.convention = -1;
            else
                complain("!unknown option, choose one of:  +  -");
        }
        // Shown in every case, so the command without a sign, or with an unknown one, reports the
        // setting in force.
        message_printf_str("DT code convention is %s\n", s.convention > 0 ? "positive" : "negative");
    } else if (word_count >= 1 && abbrev_match(first, "noblank")) {
        if (word_count >= 2) s.no_blank = word_value(words[1]);
        message_printf_str("%swriting blank lines for zero-crossing knots\n",
                           s.no_blank ? "not " : "");
    } else if (word_count >= 1 && abbrev_match(first, "maxxings")) {
        if (word_count >= 2) s.crossing_limit = word_value(words[1]);
        message_printf_int("DT/gauss max number of xings is %d\n", s.crossing_limit);
    } else if (word_count >= 1 && abbrev_match(first, "compute")) {
        // Which files were opened depends on the mode at that time, and the code file collects one
        // kind of line, so the mode cannot be switched here while any of them is open.
        if (s.code_file || s.length_file || s.orientation_file) {
            complain("!operation not allowed whilst writing to data file(s)");
            return;
        }
        const char* kind = word_count >= 2 ? words[1] : "";
        if (abbrev_match(kind, "gauss")) {
            s.mode = CodeMode::gauss;
            message_out("computing extended gauss codes\n");
        } else if (abbrev_match(kind, "lktwwr")) {
            s.mode = CodeMode::linking;
            message_out("computing Lk=Tw+Wr\n");
        } else {
            // Any other word, or none at all, selects the DT code.
            s.mode = CodeMode::dt;
            message_out("computing DT codes\n");
        }
    } else if (word_count >= 1 && std::strcmp(first, "-alpha") == 0) {
        if (word_count >= 2) s.alphabetic = word_value(words[1]) != 0;
        message_printf_str("showing %s DT codes\n", s.alphabetic ? "alphabetic" : "numeric");
    } else {
        if (!check_knot_for_crossings()) return;
        if (word_count == 0 || abbrev_match(first, "-diagram")) {
            compute_code(nullptr, 0, true);
        } else if (abbrev_match(first, "-info") || abbrev_match(first, "-pinfo")) {
            const int info = abbrev_match(first, "-info") ? 1 : 2;
            compute_code(word_count == 2 ? words[1] : nullptr, info, true);
        } else {
            // A single word that matched nothing above is the target file. With more words there
            // is no target, and the code goes to the usual places.
            compute_code(word_count == 1 ? first : nullptr, 0, true);
        }
    }
}

void dowker_handler(COMMAND_ARGS) {
    // Moves the words down by one, because dowker_command finds its first argument at index 0.
    const char* const four[4] = {words[1], words[2], words[3], words[4]};
    dowker_command(four, nargs);
}

void gauss_command(COMMAND_ARGS) {
    code_settings.mode = CodeMode::gauss;
    dowker_handler(words, ivals, rvals, kinds, nargs);
    // Sets the DT mode rather than the one in force before, so a mode chosen earlier with `dowker
    // compute` does not survive a `gauss`.
    code_settings.mode = CodeMode::dt;
}

// ---- entry points

void dt_code_into(std::string* code) {
    code->clear();
    // The string is lent for this one run. The pointer is taken back afterwards, or later
    // computations would go on adding to a string that may be gone.
    code_settings.code_out = code;
    run_plain();
    code_settings.code_out = nullptr;
}

void dt_code_string(std::string* code, std::string* summary) {
    CodeSettings& s = code_settings;
    code->clear();
    if (summary) summary->clear();
    // The caller may already have silenced the program, so the old value is kept and put back at
    // the end, whereas the flags of code_settings simply return to their defaults.
    const int32_t silent = params.silent;
    params.silent = 1;
    s.quiet = true;
    s.code_out = code;
    s.summary_out = summary;
    run_plain();
    s.quiet = false;
    s.code_out = nullptr;
    s.summary_out = nullptr;
    params.silent = silent;
    // In this mode the walk still emits text in the Gauss form, which is replaced here.
    if (s.mode == CodeMode::linking) *code = " ";
}

void dt_code_silent() {
    // Turns off the recorder alone; quiet is not set, so emit still passes the text to the output.
    code_settings.keep_from_recorder = true;
    run_plain();
    code_settings.keep_from_recorder = false;
}

// Each computation sets the count to 0 before anything can stop it, so a code that was refused or
// skipped reads as 0 bridges.
int dt_bridge_count() { return code_settings.bridge_count; }

void reset_code_mode() { code_settings.mode = CodeMode::dt; }

void reset_code_letters() { code_settings.alphabetic = false; }
