/*
 * Keeps the settings of PostScript output in one shared record, `ps_options`. The `psoption`
 * command matches its first word against a table of keys and passes the arguments to a handler,
 * which stores them or complains. Handlers index two parallel arrays that are offset by one: the
 * value of `words[3]` is `rvals[2]`. The reset applies part of its defaults by executing `psop`
 * lines, so the commands must be registered before it runs. A second command sizes and lists an
 * integer pattern, and a PGM reader loads the texture that the options name.
 */
#include "export/ps_options.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "core/home.h"
#include "core/files.h"
#include "core/interpreter.h"
#include "core/messages.h"
#include "core/parameters.h"
#include "core/registry.h"
#include "core/util/numeric.h"
#include "core/values.h"
#include "model/arena.h"
#include "model/geometry.h"
#include "render/colours.h"

PsOptions ps_options;

// ---------------------------------------------------------------------------
// Page size.

bool ps_set_pagesize(double width, double height) {
    // Zero is also what `ps_parse_dimension` returns on failure, so a size with a bad unit is
    // refused here and the former page stays in force.
    if (width == 0 || height == 0) {
        complain("!neither width nor height may be zero");
        return false;
    }
    PsOptions& o = ps_options;
    o.page_width = width;
    o.page_height = height;
    // The square is centred on the page and leaves 36 points at both ends of the shorter
    // dimension. A 612 x 792 page gives half = min(540, 720) / 2 = 270 and the box 36 126 576 666.
    const double half = std::min(width - 72, height - 72) / 2;
    o.box[0] = nint(width / 2 - half);
    o.box[1] = nint(height / 2 - half);
    o.box[2] = nint(width / 2 + half);
    o.box[3] = nint(height / 2 + half);
    if (params.Debug) {
        printf("PostScript pagesize %.1f x %.1f,\nsquare bbox set to %d %d %d %d\n", width, height,
               o.box[0], o.box[1], o.box[2], o.box[3]);
        fflush(stdout);
    }
    return true;
}

// Converts a length to PostScript points. Unless the last character is a letter, the text is taken
// as points already; otherwise the last two characters name the unit, in upper or lower case.
// "8.5in" gives 8.5 * 72 = 612 and "210mm" gives about 595.3. A bad unit is reported and gives 0.
double ps_parse_dimension(const char* text) {
    const size_t length = strlen(text);
    if (length == 0 || !isalpha(static_cast<unsigned char>(text[length - 1]))) return atof(text);
    // A two-letter unit needs at least one character of number before it, so "5m" fails here. The
    // test also keeps `length - 2` from wrapping below zero for a single letter.
    if (length < 3) {
        complain("!Error in parsing dimension.");
        return 0;
    }
    char unit[3] = {static_cast<char>(tolower(static_cast<unsigned char>(text[length - 2]))),
                    static_cast<char>(tolower(static_cast<unsigned char>(text[length - 1]))), 0};
    double factor;
    if (strcmp(unit, "mm") == 0)
        factor = 72 / 25.4;
    else if (strcmp(unit, "in") == 0)
        factor = 72;
    else if (strcmp(unit, "cm") == 0)
        factor = 72 / 2.54;
    else if (strcmp(unit, "ft") == 0)
        factor = 864;
    else {
        complain("!Unrecognized unit, choose from (mm in cm ft).");
        return 0;
    }
    return atof(std::string(text, length - 2).c_str()) * factor;
}

// Appends to the list without clearing it, so the reset calls it on its first run only; a second
// call would duplicate the entries. A file that cannot be opened is mentioned only under Debug and
// leaves the list as it was, and the reset has a page size of its own for an empty list.
static void read_page_sizes() {
    const std::string path = installation_home() + "/psout_pagesizes.txt";
    FILE* f = fopen(path.c_str(), "r");
    if (!f) {
        if (params.Debug) fprintf(stderr, "can't open file `%s'\n", path.c_str());
        return;
    }
    char line[102];
    while (fgets(line, sizeof line, f)) {
        if (line[0] == '%') continue;
        // These buffers are as large as the line buffer, and the field width of 101 leaves room
        // for the terminator, so a word cannot overrun them. Lines with fewer than three words,
        // blank ones included, are skipped.
        char name[102], w[102], h[102];
        if (sscanf(line, "%101s %101s %101s", name, w, h) != 3) continue;
        PsPageSize size{name, w, h, ps_parse_dimension(w), ps_parse_dimension(h)};
        if (params.Debug)
            printf("Adding pagesize `%s' of dimensions %s x %s (%.1f PSpt x %.1f PSpt).\n", name, w, h,
                   size.width, size.height);
        ps_options.page_sizes.push_back(size);
    }
    if (params.Debug) fflush(stdout);
    fclose(f);
}

static void pagesize_option(char (*words)[kWordSize], int nargs) {
    PsOptions& o = ps_options;
    if (nargs == 1) {
        message_printf("PostScript pagesize %s %.1f x %.1f PostScript points, square bbox set to %d %d %d %d.\n",
                       o.page_name.c_str(), o.page_width, o.page_height, o.box[0], o.box[1], o.box[2],
                       o.box[3]);
    } else if (nargs == 2) {
        // The first match in file order wins, so the order of the size file decides between names
        // that share an abbreviation.
        for (const PsPageSize& size : o.page_sizes) {
            if (!abbrev_match_nocase(words[2], size.name.c_str())) continue;
            if (ps_set_pagesize(size.width, size.height)) o.page_name = size.name;
            message_printf("PostScript pagesize set to `%s' (%s X %s, %.1f X %.1f PostScript points).\n",
                           size.name.c_str(), size.width_text.c_str(), size.height_text.c_str(), size.width,
                           size.height);
            return;
        }
        std::string text = std::string("!unknown option `") + words[2] + "', choose from (";
        for (size_t k = 0; k < o.page_sizes.size(); ++k) text += (k ? " " : "") + o.page_sizes[k].name;
        complain(text + ").");
    } else if (nargs == 3) {
        // The two dimensions are parsed separately and may carry different units, as in `pagesize
        // 210mm 11in`.
        if (ps_set_pagesize(ps_parse_dimension(words[2]), ps_parse_dimension(words[3])))
            o.page_name = "custom";
    } else {
        complain("!wrong number of parameters");
    }
}

// ---------------------------------------------------------------------------
// Paths.

static void snapshot_outline(PsPath& p, bool frame) {
    // Copies the beads out of the arena, so the path keeps the shape the knot has now even if the
    // knot changes later. The beads of successive components follow each other in `points`;
    // `counts`, `colours` and `widths` hold one entry per component, in the same order.
    p.points.clear();
    p.counts.clear();
    p.colours.clear();
    p.widths.clear();
    for (int c = 0; c < arena.component_count; ++c) {
        const ComponentRecord& r = arena.components[c];
        for (int i = r.first; i <= r.last; ++i)
            p.points.push_back({arena.bead_pos[i][0], arena.bead_pos[i][1], arena.bead_pos[i][2]});
        // Both ends are inclusive: a component with first = 10 and last = 19 has 10 beads.
        p.counts.push_back(r.last - r.first + 1);
        p.colours.push_back({r.rgb[0], r.rgb[1], r.rgb[2]});
        p.widths.push_back(frame ? r.cyl_radius : 0);
    }
}

// A circle has no points but still gets one count, one colour and one width, so that the later
// `colour` and `linewidth` suboptions find an entry to change.
static void make_circle(PsPath& p, const double centre[3], double radius) {
    p.kind = kPsPathCircle;
    p.radius = radius;
    for (int k = 0; k < 3; ++k) p.centre[k] = centre[k];
    p.points.clear();
    p.counts.assign(1, 0);
    p.colours.assign(1, {0, 0, 0});
    p.widths.assign(1, 0);
}

// Serves the three path slots with the same suboptions. `circle`, `path` and `sphere` rebuild the
// colours and widths, so `colour` and `linewidth` must be given after them to last.
static void path_option(char (*words)[kWordSize], double* rvals, int nargs) {
    // The command sends only the keys clip, eoclip and frame here, so whatever is not one of the
    // first two means the frame.
    const int slot = abbrev_match(words[1], "clip")     ? kPsClip
                     : abbrev_match(words[1], "eoclip") ? kPsEoclip
                                                        : kPsFrame;
    PsPath& p = ps_options.paths[slot];
    const char* sub = nargs >= 2 ? words[2] : "";
    static const char* const kSub[] = {"circle", "path", "plpath", "sphere", "off",
                                       "linewidth", "colour", "color"};
    int which = -1;
    for (int k = 0; k < 8 && which < 0; ++k)
        if (abbrev_match(sub, kSub[k])) which = k;
    // The radius of a circle scaled by F and widened by A when they are given.
    const auto sized = [&](double radius) {
        // Scaling comes before widening, so A itself is not scaled: radius 10 with F = 1.1 and A =
        // 0.5 gives 10 * 1.1 + 0.5 = 11.5.
        if (nargs >= 3) radius *= rvals[2];
        if (nargs >= 4) radius += rvals[3];
        return radius;
    };
    switch (which) {
        case 0: {
            if (arena.bead_count < 1) {
                complain("!current knot not suitable");
                return;
            }
            double max, min;
            radial_extent_xy(&max, &min);
            const double origin[3] = {0, 0, 0};
            make_circle(p, origin, sized(max));
            break;
        }
        case 1:
        case 2:
            if (arena.component_count < 1 || arena.bead_count < 3) {
                complain("!current knot not suitable");
                return;
            }
            p.kind = kPsPathOutline;
            snapshot_outline(p, slot == kPsFrame);
            break;
        case 3: {
            double centre[3], radius;
            // The hook slot may be empty, and a filled one may still answer false; both count as
            // having no sphere, and the slot's present path is kept.
            if (!ps_options.dna_sphere || !ps_options.dna_sphere(centre, &radius)) {
                complain("!there is no DNA looping sphere to clip with");
                return;
            }
            make_circle(p, centre, sized(radius));
            break;
        }
        case 4: p = PsPath(); break;
        // Overwrites the widths that exist and adds none, so one value applies to all components;
        // without a value the width becomes 0.
        case 5: std::fill(p.widths.begin(), p.widths.end(), nargs >= 3 ? rvals[2] : 0); break;
        case 6:
        case 7: {
            double rgb[3];
            if (nargs == 3) {
                // A name that does not parse returns before the loop below, leaving the path's
                // colours as they were.
                if (!parse_colour_ex(words[3], nullptr, nullptr, nullptr, rgb, rgb + 1, rgb + 2)) return;
            } else if (nargs == 5) {
                for (int k = 0; k < 3; ++k) rgb[k] = rvals[2 + k];
            } else {
                complain("!badly formed colour, use either a colour name or a RGB triple");
                return;
            }
            for (Rgb& c : p.colours) c = {rgb[0], rgb[1], rgb[2]};
            break;
        }
        default:
            complainf("!unknown option `%s', use one of: circle path plpath sphere colour linewidth", sub);
    }
}

// ---------------------------------------------------------------------------
// Colours, disc and drawing mask.

static void fancy_option(char (*words)[kWordSize], double* rvals, int nargs) {
    PsOptions& o = ps_options;
    // `ps_options_reset` leaves this counter alone, so a reset does not bring the note back after
    // its third showing.
    if (o.fancy_notes < 3) {
        ++o.fancy_notes;
        message_out("  *** Note: this psoption is experimental, usage may change without notice\n");
    }
    const char* sub = nargs >= 2 ? words[2] : "";
    // Takes a colour name when fewer than three values follow the suboption, otherwise an RGB
    // triple. The target is assigned only once parsing has succeeded, so a bad name keeps the old
    // colour.
    const auto set_colour = [&](Rgb& colour) {
        double rgb[3] = {0, 0, 0};
        if (nargs < 5) {
            if (!parse_colour_ex(nargs >= 3 ? words[3] : "", nullptr, nullptr, nullptr, rgb, rgb + 1, rgb + 2))
                return;
        } else {
            for (int k = 0; k < 3; ++k) rgb[k] = rvals[2 + k];
        }
        colour = {rgb[0], rgb[1], rgb[2]};
        if (params.verbose)
            message_printf("%s colour set to (%f, %f, %f)\n", sub, colour[0], colour[1], colour[2]);
    };
    if (abbrev_match(sub, "fill")) {
        set_colour(o.fill);
    } else if (abbrev_match(sub, "eofill")) {
        set_colour(o.eofill);
    } else if (abbrev_match(sub, "circle")) {
        // `size` is tested first, so it is not tried as a colour name.
        if (nargs >= 3 && abbrev_match(words[3], "size")) {
            // A missing factor or addend counts as 0 and does not keep its former value. With both
            // at the reset value 1.02, a link radius of 10 gives 1.02 * 10 + 1.02 = 11.22.
            o.disc_factor = nargs >= 4 ? rvals[3] : 0;
            o.disc_addend = nargs >= 5 ? rvals[4] : 0;
            message_printf("circle radius = %f * link_radius + %f\n", o.disc_factor, o.disc_addend);
        } else {
            set_colour(o.circle);
        }
    } else if (abbrev_match(sub, "bbox")) {
        set_colour(o.bbox_fill);
    } else if (abbrev_match(sub, "obbox")) {
        set_colour(o.bbox_outline);
    } else if (abbrev_match(sub, "draw")) {
        // The value replaces the whole mask, so bits that should stay on must be given again; no
        // value clears them all.
        o.mask = nint(nargs >= 3 ? rvals[2] : 0);
        std::string text = "drawing: ";
        if (o.mask & kPsDrawBbox) text += "bbox ";
        if (o.mask & kPsDrawCircle) text += "circle ";
        if (o.mask & kPsDrawFill) text += "fill ";
        if (o.mask & kPsDrawEofill) text += "eofill ";
        if (o.mask & kPsDrawKnot) text += "knot ";
        message_out(text + "\n");
    }
}

// ---------------------------------------------------------------------------
// Tangle holders.

static void tholder_defaults() {
    // Brings each list back to a single entry. `ps_options_reset` reaches this through the line
    // `psop tholders "init"`.
    PsOptions& o = ps_options;
    o.tholder_colours.assign(1, {0, 0, 0});
    o.tholder_fills.assign(1, {2, 0, 0});
    o.tholder_widths.assign(1, 0.22);
    o.tholder_scales.assign(1, 1.0);
    o.tholder_dashes.assign(1, 0);
    o.tholder_fill_given = false;
    o.tholders_on = false;
}

static void report_list(const char* what, size_t count) {
    message_printf("using %d %s%s\n", static_cast<int>(count), what, count >= 2 ? "s" : "");
}

static void tholders_option(char (*words)[kWordSize], double* rvals, int nargs) {
    PsOptions& o = ps_options;
    static const char* const kSub[] = {"init",       "none",      "no",        "off",   "yes",
                                       "on",         "colour",    "color",     "fillcolour",
                                       "fillcolor",  "linewidth", "width",     "scale", "linedash",
                                       "dash"};
    int which = -1;
    if (nargs >= 2)
        for (int k = 0; k < 15 && which < 0; ++k)
            if (abbrev_match(words[2], kSub[k])) which = k;
    // Entries of `kSub` from index 6 on take a list of values, those before it take none.
    // Reordering the table means changing this bound and the case numbers below.
    const bool list = which >= 6;
    // A bare `tholders` has which = -1 but passes this test, because nargs is 1; it changes
    // nothing and only reports the on or off state at the end.
    if (nargs >= 2 && (which < 0 || (list && nargs < 3))) {
        complainf("!unknown option `%s', choose from:\n     init|on|off\n     colour COLOUR1 COLOUR2 ...\n"
                  "     linewidth|width LINEWIDTH1 LINEWIDTH2 ...\n     linedash|dash LINEDASH1 LINEDASH2 ...\n"
                  "     scale SCALE1 SCALE2 ...\n     fillcolour COLOUR1 COLOUR2 ...",
                  words[2]);
        return;
    }
    // For `tholders colour red blue` nargs is 4, so there are 2 values, in `words[3]` and
    // `words[4]`; numeric lists start at `rvals[2]` accordingly.
    const int values = nargs - 2;
    const auto colours = [&](std::vector<Rgb>& into, const Rgb& bad, bool fills) {
        into.clear();
        // Messages are silenced while the names are tried, since a bad name is replaced and does
        // not end the command. The former setting is put back afterwards, as it may have been
        // silent already.
        const int32_t silent = params.silent;
        params.silent = 1;
        for (int k = 0; k < values; ++k) {
            double rgb[3];
            if (parse_colour_rgb(words[3 + k], rgb)) {
                into.push_back({rgb[0], rgb[1], rgb[2]});
                // Only a fill name that parses raises this flag; the substitute for a bad name
                // does not, and `tholder_defaults` lowers it again.
                if (fills) o.tholder_fill_given = true;
            } else {
                // The substitute holds the place of the bad name, so the colours after it keep
                // their positions in the list.
                into.push_back(bad);
            }
        }
        params.silent = silent;
        report_list("colour", into.size());
    };
    const auto numbers = [&](std::vector<double>& into, const char* what) {
        into.assign(rvals + 2, rvals + 2 + values);
        report_list(what, into.size());
    };
    switch (which) {
        // Returns at once, so `init` prints no state line.
        case 0: tholder_defaults(); return;
        case 1:
        case 2:
        case 3: o.tholders_on = false; break;
        case 4:
        case 5: o.tholders_on = true; break;
        case 6:
        case 7: colours(o.tholder_colours, {0, 0, 0}, false); break;
        case 8:
        case 9: colours(o.tholder_fills, {2, 0, 0}, true); break;
        case 10:
        case 11: numbers(o.tholder_widths, "line width"); break;
        case 12: numbers(o.tholder_scales, "scale"); break;
        case 13:
        case 14: numbers(o.tholder_dashes, "line dash"); break;
        default: break;
    }
    message_out("tholder output is ");
    message_out(o.tholders_on ? "on\n" : "off\n");
}

// ---------------------------------------------------------------------------
// Texts that reach the page.

// One real conversion: flags, width, precision, an optional l and one of
// e E f g G, nothing before or after it.
static bool is_real_conversion(const char* f) {
    // The walk below accepts only digits for width and precision. A `*`, which would consume an
    // argument of its own, is therefore refused, as are `%s`, `%d` and a second conversion.
    if (*f++ != '%') return false;
    while (*f && strchr("-+ #0", *f)) ++f;
    while (isdigit(static_cast<unsigned char>(*f))) ++f;
    if (*f == '.') {
        ++f;
        while (isdigit(static_cast<unsigned char>(*f))) ++f;
    }
    if (*f == 'l') ++f;
    // `strchr` also finds the terminating zero, so without the `*f` test "%5" would count as a
    // match and `f[1]` would be read past the end.
    return *f && strchr("eEfgG", *f) && f[1] == 0;
}

static void format_option(const char* f) {
    if (strlen(f) >= 9) {
        complain("!String too long.");
        return;
    }
    if (!is_real_conversion(f)) {
        complainf("!`%s' is not one real conversion such as %%.2f or %%.3e", f);
        return;
    }
    // Stored as a pair for two numbers, each followed by a space: "%.2f" becomes "%.2f %.2f ".
    ps_options.number_format = std::string(f) + " " + f + " ";
}

// A PostScript name: printable characters other than the delimiters.
static bool is_ps_name_text(const char* s) {
    if (!*s) return false;
    // Bytes above 127 fail whether char is signed or not: they are either negative, and so below
    // the blank, or greater than '~'.
    for (; *s; ++s)
        if (*s <= ' ' || *s > '~' || strchr("()<>[]{}/%", *s)) return false;
    return true;
}

static void font_option(const char* name) {
    // The slash is required and stays part of the stored name. An empty argument fails on the
    // first test, and a lone "/" on the second.
    if (name[0] != '/' || !is_ps_name_text(name + 1)) {
        complainf("!`%s' is not a PostScript font name such as /Helvetica", name);
        return;
    }
    ps_options.font = name;
}

// Without an argument it only reports the present name; a refused name leaves that one in place.
static void patchname_option(const char* name, int nargs) {
    if (nargs >= 2) {
        // A name that reads as a number would not define a procedure.
        if (!is_ps_name_text(name) || !isalpha(static_cast<unsigned char>(name[0]))) {
            complainf("!`%s' is not a PostScript name beginning with a letter", name);
            return;
        }
        ps_options.patch_name = name;
    }
    message_printf("PostScript patchname set to `%s'\n", ps_options.patch_name.c_str());
}

// ---------------------------------------------------------------------------
// Phantom extent.

static void phantom_option(char (*words)[kWordSize], double* rvals, unsigned char* kinds, int nargs) {
    // The extent is kept as text in the order xmin ymin xmax ymax. A text argument is stored as
    // typed and checked only when `ps_phantom_extent` reads it; four numbers are formatted into
    // the same form; the remaining cases measure the current knot once, so the extent does not
    // follow later changes to it.
    PsOptions& o = ps_options;
    if (nargs >= 2 && (kinds[1] & kKindText)) {
        if (abbrev_match(words[2], "none"))
            o.phantom.clear();
        else
            o.phantom = words[2];
    } else if (nargs == 5) {
        o.phantom = format_text("%f %f %f %f", rvals[1], rvals[2], rvals[3], rvals[4]);
    } else {
        if (arena.bead_count < 1) {
            complain("!current knot not suitable");
            return;
        }
        Vec3 max, min;
        knot_bounding_box(max, min);
        double dx = 0, dy = 0;
        // One number is a margin for both axes, two are separate margins for x and y. A knot
        // spanning -5 to 5 in x and -3 to 3 in y with margin 1 gives -6 -4 6 4, printed with six
        // decimals.
        if (nargs == 2) dx = dy = rvals[1];
        if (nargs == 3) dx = rvals[1], dy = rvals[2];
        o.phantom = format_text("%f %f %f %f", min[0] - dx, min[1] - dy, max[0] + dx, max[1] + dy);
    }
    if (o.phantom.empty())
        message_out("phantom knot disabled\n");
    else
        message_out_string("phantom knot enabled with extent: " + o.phantom + "\n");
}

bool ps_phantom_extent(double out[4]) {
    if (ps_options.phantom.empty()) return false;
    // Catches anything after the fourth number: "0 0 10 10" converts 4 items, "0 0 10 10 x"
    // converts 5 and is refused. A refused text may already have filled part of `out`, so callers
    // may use it only when the result is true.
    char rest[2];
    if (sscanf(ps_options.phantom.c_str(), "%lf %lf %lf %lf %1s", out, out + 1, out + 2, out + 3, rest) != 4) {
        complainf("!phantom extent `%s' is not four numbers, using the knot's own extent",
                  ps_options.phantom.c_str());
        return false;
    }
    return true;
}

// ---------------------------------------------------------------------------
// The option dump and the command.

static std::string or_none(const std::string& text) { return (text.empty() ? "<< none >>" : text) + "\n"; }

static void option_dump() {
    const PsOptions& o = ps_options;
    static const char* const kStyle[] = {"square", "fullpage", "smallest"};
    // The style is a plain index into this table, so its order has to match the table in
    // `psoption_command` that sets it.
    message_out_string(std::string(" bbox: ") + kStyle[o.bbox_style] + "  (options: square, fullpage, smallest)");
    message_out_string("\n extension: " + o.extension);
    message_out_string("\n arrows: " + or_none(o.arrows));
    message_out_string(" xxx: " + o.xxx);
    message_out_string("\n font: " + o.font);
    message_out_string("\n format: " + o.number_format);
    message_out_string(" phantom: " + or_none(o.phantom));
    message_out_string(" texture: " + o.texture_name + "\n");
}

static void psoption_command(COMMAND_ARGS) {
    if (nargs == 0) {
        option_dump();
        return;
    }
    PsOptions& o = ps_options;
    // The position in this table is the case number in the switch below, so both must change
    // together. The search stops at the first match, which gives an ambiguous abbreviation to the
    // earlier key.
    static const char* const kKeys[] = {"pagesize",  "name",     "clip",      "eoclip",   "frame",
                                        "fancy",     "format",   "font",      "extension", "arrows",
                                        "xxx",       "texture",  "phantom",   "bbox",     "patchname",
                                        "specials",  "tholders", "scenery"};
    int key = -1;
    for (int k = 0; k < 18 && key < 0; ++k)
        if (abbrev_match(words[1], kKeys[k])) key = k;
    const char* arg = nargs >= 2 ? words[2] : "";
    switch (key) {
        case 0: pagesize_option(words, nargs); break;
        case 1:
            o.name_label = !o.name_label;
            message_out(o.name_label ? "yes\n" : "no\n");
            break;
        case 2:
        case 3:
        case 4: path_option(words, rvals, nargs); break;
        case 5: fancy_option(words, rvals, nargs); break;
        case 6: format_option(arg); break;
        case 7: font_option(arg); break;
        // Stored unchecked, as are `xxx` and `texture`; a missing argument stores an empty string.
        case 8: o.extension = arg; break;
        case 9:
            if (abbrev_match(arg, "none"))
                o.arrows.clear();
            else
                o.arrows = arg;
            break;
        case 10: o.xxx = arg; break;
        case 11: o.texture_name = arg; break;
        case 12: phantom_option(words, rvals, kinds, nargs); break;
        case 13: {
            static const char* const kStyle[] = {"square", "fullpage", "smallest"};
            for (int s = 0; s < 3; ++s)
                if (abbrev_match(arg, kStyle[s])) {
                    o.bbox_style = s;
                    return;
                }
            complainf("!unrecognized option `%s', use one of: square fullpage smallest", arg);
            break;
        }
        case 14: patchname_option(arg, nargs); break;
        // `specials` and `scenery` are accepted without effect; the reset's own `psop specials
        // "none"` would otherwise end in the unknown option message.
        case 15:
        case 17: break;
        case 16: tholders_option(words, rvals, nargs); break;
        default:
            complainf("!unknown option `%s', use one of:\n     phantom bbox pagesize name clip frame fancy format\n"
                      "     font extension arrows patchname texture tholders",
                      words[1]);
    }
}

// ---------------------------------------------------------------------------
// The image pattern.

static void pspattern_command(COMMAND_ARGS) {
    if (nargs == 0) {
        complain("!Needs an argument.");
        return;
    }
    PsOptions& o = ps_options;
    // Negative sizes count as 0, which gives an empty pattern.
    const int columns = std::max(0, params.psM), rows = std::max(0, params.psN);
    // The pattern is rebuilt on `set` or when psM or psN no longer agree with the stored size;
    // otherwise its present contents are kept and listed.
    if (abbrev_match(words[1], "set") || columns != o.pattern_columns || rows != o.pattern_rows) {
        // The product is formed in 64 bits because two large 32-bit values would overflow before
        // the comparison. The limit is 16777216 cells, so 4096 x 4096 still passes.
        if (static_cast<int64_t>(columns) * rows > (1 << 24)) {
            complain("!psM x psN is too large for a pattern");
            return;
        }
        o.pattern.assign(static_cast<size_t>(columns) * rows, 0);
        o.pattern_columns = columns;
        o.pattern_rows = rows;
        message_printf("Input pattern %d by %d:\n", params.psN, params.psM);
        complain("!Not implemented yet, filling with zeros.");
    }
    // `pass` skips the listing, but only after the size has been brought up to date.
    if (abbrev_match(words[1], "pass")) return;
    message_out("\nPatch Pattern:  \n");
    for (int r = 0; r < o.pattern_rows; ++r) {
        std::string line = format_text("     row %d: ", r + 1);
        // Cells are stored row by row: with 4 columns, row index 1 and column index 3 address cell
        // 1 * 4 + 3 = 7.
        for (int c = 0; c < o.pattern_columns; ++c)
            line += format_text("%4d", o.pattern[static_cast<size_t>(r) * o.pattern_columns + c]);
        message_out_string(line + "\n\n");
    }
}

// ---------------------------------------------------------------------------
// Texture reader.

// The next line that does not begin with a line end or '#'.
static bool next_header_line(FILE* f, char* line, int size) {
    while (fgets(line, size, f))
        if (line[0] != '\n' && line[0] != '#') return true;
    return false;
}

bool ps_read_pgm() {
    PsOptions& o = ps_options;
    // The old texture is dropped before anything can fail, so each failure leaves no pixels and a
    // size of 0 x 0.
    o.texture.clear();
    o.texture_width = o.texture_height = 0;
    FILE* f = find_file_open(o.texture_name.c_str(), "rb");
    if (!f) {
        complain("!Can't open texture file.");
        return false;
    }
    char line[256];
    int width = 0, height = 0;
    if (!fgets(line, sizeof line, f) || strncmp(line, "P5", 2) != 0) {
        fclose(f);
        complainf("!File `%s' not a raw PGM file.", o.texture_name.c_str());
        return false;
    }
    // Width and height must stand on one line. The second call consumes the line with the maximum
    // grey value, which is not examined, so that the read below starts at the first pixel.
    if (!next_header_line(f, line, sizeof line) || sscanf(line, "%d %d", &width, &height) != 2 ||
        !next_header_line(f, line, sizeof line)) {
        fclose(f);
        complainf("!File `%s' not a raw PGM file.", o.texture_name.c_str());
        return false;
    }
    // The size is checked before anything is allocated for it.
    if (width < 1 || height < 1 || width > 8192 || height > 8192) {
        fclose(f);
        complainf_int2("!Texture size %d x %d is outside 1 ... 8192.", width, height);
        return false;
    }
    std::vector<uint8_t> bytes(static_cast<size_t>(width) * height);
    // One byte is read per pixel, and a short read is refused as a whole; a partial image is not
    // kept.
    const size_t got = fread(bytes.data(), 1, bytes.size(), f);
    fclose(f);
    if (got != bytes.size()) {
        complainf("!File `%s' ends before its pixels do, no texture read.", o.texture_name.c_str());
        return false;
    }
    // The bounds above keep this product at 67108864 or less, which fits an int.
    message_printf("Reading PGM file %d rows by %d cols (%d pixels).\n", height, width, width * height);
    o.texture.swap(bytes);
    o.texture_width = width;
    o.texture_height = height;
    return true;
}

// ---------------------------------------------------------------------------
// Reset.

void ps_options_reset() {
    PsOptions& o = ps_options;
    // The option lines are the program's own: -echo does not show them.
    const int echo = interp.echo;
    interp.echo = 0;
    // The patch name and the list of page sizes are set up on the first run only, so a patch name
    // chosen by the user survives later resets.
    if (!o.started) {
        o.started = true;
        o.patch_name = "Patch";
        read_page_sizes();
    } else {
        execute_line(std::string("psop phantom \"none\""));
    }
    o.name_label = false;
    static const char* const kLines[] = {
        "psop arrows \"none\"",  "psop format \"%.2f\"",   "psop font \"/Helvetica\"",
        "psop exten \".eps\"",   "psop xxx \"c fc bd\"",    "psop bbox \"square\"",
        "psop texture \"psout.pgm\"", "psop specials \"none\"", "psop tholders \"init\""};
    // These lines go through the same command as typed options, so they meet the same checks and
    // need `psop` to be registered already.
    for (const char* line : kLines) execute_line(std::string(line));
    interp.echo = echo;
    // The first entry of the size file is the default page; without entries it is 612 x 792
    // points.
    if (o.page_sizes.empty()) {
        ps_set_pagesize(612, 792);
        o.page_name = "letter";
    } else {
        ps_set_pagesize(o.page_sizes[0].width, o.page_sizes[0].height);
        o.page_name = o.page_sizes[0].name;
    }
    o.mask = kPsDrawKnot;
    o.fill = {1, 0, 0};
    o.eofill = {0, 1, 0};
    o.circle = {0, 0, 0};
    o.bbox_fill = {-1, 0, 0};
    o.bbox_outline = {0, 0, 0};
    o.disc_factor = o.disc_addend = 1.02;
    // Empties the clip, eoclip and frame slots. The image pattern and texture pixels already
    // loaded are not touched by the reset.
    for (PsPath& p : o.paths) p = PsPath();
}

void register_ps_option_commands() {
    // The short form `psop` is the one the reset's own lines use, so it cannot be dropped or
    // renamed alone.
    register_command("psoption,psop", psoption_command);
    register_command("pspattern,pspat", pspattern_command);
}
