/*
 * Turns the knot on screen into one PostScript page and registers the commands that start it.
 * ps_output hands beads, cylinders and the older styles to other writers; for the rest it makes
 * two passes over the knot. The measuring pass yields the extents and a count, from which
 * ps_fit_page sets the page mapping; the storing pass then fills the record array. After an
 * optional depth sort, ps_compute_bbox fixes the box and write_page prints prolog, background,
 * records and overlays. These steps share the global ps_export, so their order matters: the
 * mapping must exist before the storing pass, and the box before the prolog.
 */
#include "export/postscript.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <optional>
#include <string>

#include "core/files.h"
#include "core/home.h"
#include "core/interpreter.h"
#include "core/interrupt.h"
#include "core/messages.h"
#include "core/parameters.h"
#include "core/registry.h"
#include "core/safe_file.h"
#include "core/startup.h"
#include "core/util/numeric.h"
#include "core/values.h"
#include "core/version.h"
#include "export/fix_twist.h"
#include "export/ps_beads.h"
#include "export/ps_curve.h"
#include "export/ps_old.h"
#include "export/ps_options.h"
#include "export/ps_surface.h"
#include "model/arena.h"
#include "model/info_commands.h"
#include "model/view_rotation.h"
#include "render/draw.h"
#include "render/geometry_sink.h"
#include "render/scene.h"
#include "tangles/tangle.h"

// The single export state: ps_output resets it, and the passes and the page writers read and
// change it in place, so two exports cannot overlap.
PsExport ps_export;

// ---------------------------------------------------------------------------
// The view frame and the page mapping.

static void normalise(double* v) {
    const double length = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
    // A vector of zero length is left as it is, which avoids a division by zero.
    if (length > 0)
        for (int k = 0; k < 3; ++k) v[k] /= length;
}

// The matrix has four entries per column, so row 0 is m[0], m[4], m[8] and row 1 is m[1], m[5],
// m[9].
void ps_view_frame(bool single_precision) {
    const double* m = knot_rotation_matrix();
    PsExport& e = ps_export;
    for (int k = 0; k < 3; ++k) {
        e.R[k] = single_precision ? static_cast<float>(m[4 * k]) : m[4 * k];
        e.U[k] = single_precision ? static_cast<float>(m[4 * k + 1]) : m[4 * k + 1];
    }
    // The cross product uses R and U as already rounded, so V is perpendicular to the axes that
    // are really used for projecting. Taking it before they are normalised is harmless, since V is
    // scaled to unit length itself.
    e.V[0] = e.R[1] * e.U[2] - e.R[2] * e.U[1];
    e.V[1] = e.R[2] * e.U[0] - e.R[0] * e.U[2];
    e.V[2] = e.R[0] * e.U[1] - e.R[1] * e.U[0];
    normalise(e.V);
    normalise(e.R);
    normalise(e.U);
}

double ps_depth(const double* p) {
    const double* V = ps_export.V;
    return V[0] * p[0] + V[1] * p[1] + V[2] * p[2];
}

// Projects onto R and U, moves the extents' centre to the origin, scales, then moves to the page
// centre. With scale 10, cx 2 and px 306, a projected x of 5 gives (5 - 2) * 10 + 306 = 336. Until
// ps_fit_page runs, ps_output holds scale 1 and zero offsets, so the result is plain view
// coordinates.
void ps_page_point(const double* p, double out[2]) {
    const PsExport& e = ps_export;
    out[0] = (e.R[0] * p[0] + e.R[1] * p[1] + e.R[2] * p[2] - e.cx) * e.scale + e.px;
    out[1] = (e.U[0] * p[0] + e.U[1] * p[1] + e.U[2] * p[2] - e.cy) * e.scale + e.py;
}

void ps_grow_extents(const double xy[2]) {
    PsExport& e = ps_export;
    // The old extent is the first argument on purpose: a coordinate that is not a number fails the
    // comparison and leaves the extent unchanged.
    e.xmin = std::min(e.xmin, xy[0]);
    e.xmax = std::max(e.xmax, xy[0]);
    e.ymin = std::min(e.ymin, xy[1]);
    e.ymax = std::max(e.ymax, xy[1]);
}

void ps_store(const PsFragment& f) {
    PsExport& e = ps_export;
    // ps_output zeroes the index once, before the measuring pass, and later compares it with the
    // maximum. A call during that first pass would therefore count as a surplus record.
    if (e.index < e.maximum) e.records[e.index] = f;
    ++e.index;
}

// ---------------------------------------------------------------------------
// Lines shared by the fragment writers.

bool ps_write_special(FILE* out, const PsFragment& f) {
    // The result tells the caller whether the record is dealt with: on false, for a component of 0
    // or more, the caller has to write the fragment itself.
    switch (f.component) {
        case kPsClusterMark: fprintf(out, "%f %f ClusterMark\n", f.a[0], f.a[1]); return true;
        case kPsSpinPlane:
            // The plane number becomes part of the PostScript name: plane 2 defines /SpinPlane2x
            // and /SpinPlane2y.
            fprintf(out, "/SpinPlane%.0fx %f def\n", f.a[0], f.b[0]);
            fprintf(out, "/SpinPlane%.0fy %f def\n", f.a[0], f.b[1]);
            return true;
        case kPsCrossing:
            // `crossing` finds five operands on the stack: the page x and y left by toPS, the two
            // angles and the sign. The crossing number goes only into the trailing comment. A
            // change here must be matched by the definitions of `crossing` that write_page puts in
            // the file.
            fprintf(out, "%f %f toPS %f %f %.0f crossing  %% crossing %.0f\n", f.a[0], f.a[1], f.b[0], f.b[1],
                    f.c[0], f.c[1]);
            return true;
        case kPsDepthMarker: fprintf(out, "%% z=%.0f\n", f.a[0]); return true;
        default: return f.component < 0;   // below -4: skipped
    }
}

void ps_write_point(FILE* out, const double p[2]) {
    // The format was checked to be one real conversion, written twice.
    fprintf(out, ps_options.number_format.c_str(), p[0], p[1]);
}

void ps_end_fragment(FILE* out, double key) {
    if (params.pszinfo)
        fprintf(out, " %% Zpos %f\n", key);
    else
        fputc('\n', out);
}

std::string ps_string_text(const std::string& text) {
    std::string s;
    // The byte is taken as unsigned so that values above 127 compare as large and print as three
    // octal digits; a negative char would print a far longer number.
    for (unsigned char ch : text) {
        if (ch == '(' || ch == ')' || ch == '\\') {
            s += '\\';
            s += static_cast<char>(ch);
        } else if (ch < ' ' || ch > '~') {
            char octal[8];
            // The three digits are fixed so that a digit following in the text is not read as part
            // of the escape: a line feed before "7" becomes \0127, which PostScript reads as \012
            // and then 7.
            snprintf(octal, sizeof octal, "\\%03o", ch);
            s += octal;
        } else {
            s += static_cast<char>(ch);
        }
    }
    return s;
}

// A text for a comment line: line ends would end the comment.
static std::string comment_text(const std::string& text) {
    std::string s = text;
    for (char& ch : s)
        if (ch == '\n' || ch == '\r' || ch == '\f') ch = ' ';
    return s;
}

void ps_copy_installation_file(FILE* out, const char* name) {
    print_text_file(installation_home().c_str(), name, out);
}

// ---------------------------------------------------------------------------
// File sections.

void write_eps_header(FILE* out, const char* title, int llx, int lly, int urx, int ury) {
    // Only the part after the last slash becomes the title; a name without a slash is used whole.
    const char* slash = strrchr(title, '/');
    char date[kDateTextSize];
    utc_timestamp(date);
    fprintf(out, "%%!PS-Adobe-2.0 EPSF-2.0\n");
    fprintf(out, "%%%%Title: %s\n", slash ? slash + 1 : title);
    fprintf(out, "%%%%Creator: Yarnwork\n");
    fprintf(out, "%%%%CreationDate: %s\n", date);
    fprintf(out, "%%%%BoundingBox: %d %d %d %d\n", llx, lly, urx, ury);
    fprintf(out, "%%%%Pages: 1\n");
    fprintf(out, "%%%%EndComments\n\n");
}

void ps_write_coordinate_defs(FILE* out) {
    const PsExport& e = ps_export;
    // The mapping of ps_page_point with its constants gathered: (x - cx) * scale + px equals x *
    // scale + (px - cx * scale). With scale 10, cx 2 and px 306 the offset is 286, and x = 5 again
    // lands on 336. Both forms must stay equal, or overlays drawn through toPS would drift away
    // from the knot.
    const double xoff = e.px - e.cx * e.scale, yoff = e.py - e.cy * e.scale;
    fprintf(out, "\n%% Conversion from Yarnwork to PostScript coords:\n");
    fprintf(out, "%%    x_ps = %f * x_yw + (%f)\n", e.scale, xoff);
    fprintf(out, "%%    y_ps = %f * y_yw + (%f)\n", e.scale, yoff);
    fprintf(out, "\n/psScale %f def\n/psXoff %f def\n/psYoff %f def\n\n", e.scale, xoff, yoff);
    // toPS expects x and y in projected knot units and leaves page x and y in the same order: the
    // first exch brings x up for its turn, the second restores the order.
    fprintf(out, "/toPS {psScale mul psYoff add exch psScale mul psXoff add exch} def\n\n");
}

void ps_write_clip(FILE* out, int which) {
    const PsPath& p = ps_options.paths[which];
    // Writing nothing matters for the two clips: clipping to an empty path would hide the whole
    // drawing.
    if (p.kind == kPsPathOff || p.counts.empty()) return;
    // Both tables are indexed by WHICH, so their order must follow the values of the clip, frame
    // and eoclip constants. The frame brings its own gsave and grestore; the clips do not, and
    // stay in force until write_page's closing grestore.
    static const char* const kBegin[] = {"\n\n% clip begin\n\n\nnewpath\n\n", "\n\n% frame begin\n\ngsave\n\n",
                                         "\n\n% eoclip begin\n\n\nnewpath\n\n"};
    static const char* const kEnd[] = {"\nclip\n\n% clip end\n\n", "grestore\n\n% frame end\n\n",
                                       "\neoclip\n\n% eoclip end\n\n"};
    fputs(kBegin[which], out);
    // Runs on across the subpaths, since the points lie in one list and each count takes the next
    // stretch: counts of 4 and 3 use points 0 to 3 and 4 to 6. The test against the list's size
    // stops a count that asks for more points than there are.
    size_t point = 0;
    for (size_t s = 0; s < p.counts.size(); ++s) {
        // A frame strokes its subpaths one at a time, each with its own width and colour, so each
        // needs a new path. A clip gathers its subpaths in the one path begun above and applies it
        // once at the end. Missing entries fall back to black and to width 0, PostScript's
        // thinnest line.
        if (which == kPsFrame) {
            const Rgb colour = s < p.colours.size() ? p.colours[s] : Rgb{0, 0, 0};
            fprintf(out, "%f psScale mul setlinewidth %f %f %f setrgbcolor\n\nnewpath\n",
                    s < p.widths.size() ? p.widths[s] : 0, colour[0], colour[1], colour[2]);
        }
        if (p.kind == kPsPathCircle) {
            fprintf(out, "%f %f toPS %f psScale mul 0 360 arc\n", p.centre[0], p.centre[1], p.radius);
        } else {
            for (int k = 0; k < p.counts[s] && point < p.points.size(); ++k, ++point) {
                fprintf(out, "%f %f toPS ", p.points[point][0], p.points[point][1]);
                fputs(k == 0 ? "moveto\n" : "lineto\n", out);
            }
        }
        fputs("closepath\n", out);
        if (which == kPsFrame) fputs("\nstroke\n\n", out);
    }
    fputs(kEnd[which], out);
}

static void write_mergeinclude(FILE* out) {
    const PsOptions& o = ps_options;
    if (params.pszinfo) fputs("\n% Begin mergeinclude\n\n", out);
    fputs("\n\n% Begin background\n\n", out);
    if (o.mask & kPsDrawBbox) {
        static const char* const kPath =
            "newpath\nbbox_llx bbox_lly moveto\nbbox_urx bbox_lly lineto\nbbox_urx bbox_ury lineto\n";
        // A negative first component means no fill; the outline below follows the same rule.
        if (o.bbox_fill[0] >= 0) {
            fprintf(out, "\ngsave 0 setlinewidth %f %f %f setrgbcolor\n", o.bbox_fill[0], o.bbox_fill[1],
                    o.bbox_fill[2]);
            fprintf(out, "%sbbox_llx bbox_ury lineto\nclosepath\nfill\ngrestore\n\n", kPath);
        }
        if (o.bbox_outline[0] >= 0) {
            fprintf(out, "\ngsave %f setlinewidth %f %f %f setrgbcolor\n", 2.0, o.bbox_outline[0],
                    o.bbox_outline[1], o.bbox_outline[2]);
            fprintf(out, "%sbbox_llx bbox_ury lineto\nclosepath\nstroke\ngrestore\n\n", kPath);
        }
    }
    if (o.mask & kPsDrawCircle) {
        fprintf(out, "\ngsave\n%f %f %f setrgbcolor\nnewpath\nYW_xcofm YW_ycofm toPS moveto\n", o.circle[0],
                o.circle[1], o.circle[2]);
        // The YW_ names come from ps_write_prolog, so this section has to follow it. The radius is
        // worked out by the interpreter: a link radius of 5 with factor 1.1 and addend 0.5 gives 6
        // knot units, which psScale then turns into points.
        fprintf(out, "YW_xcofm YW_ycofm toPS YW_linkrad %f mul %f add psScale mul 0 360 arc fill\ngrestore\n\n",
                o.disc_factor, o.disc_addend);
    }
    if (o.mask & (kPsDrawFill | kPsDrawEofill)) {
        fputs("\nnewpath\n\n", out);
        // The components form one path, so that the fill rules act on all their overlaps together.
        // An open component gets no closepath, but PostScript closes it implicitly when filling.
        for (int c = 0; c < arena.component_count; ++c) {
            const ComponentRecord& r = arena.components[c];
            for (int b = r.first; b <= r.last; ++b) {
                fprintf(out, "%f %f toPS ", arena.bead_pos[b][0], arena.bead_pos[b][1]);
                fputs(b == r.first ? "moveto\n" : "lineto\n", out);
            }
            if (r.closed) fputs("closepath\n\n", out);
        }
        const bool fill = o.mask & kPsDrawFill, eofill = o.mask & kPsDrawEofill;
        // Painting consumes the path, so when both fills are wanted the first is wrapped in gsave
        // and grestore to keep the path for the second. Lines that are not needed are still
        // written, but behind a `%`, so that they can be switched on by hand in the file.
        const char both = fill && eofill ? ' ' : '%';
        fprintf(out, "%c gsave\n%c %f %f %f setrgbcolor fill\n%c grestore\n", both, fill ? ' ' : '%', o.fill[0],
                o.fill[1], o.fill[2], both);
        fprintf(out, "%c %f %f %f setrgbcolor eofill\n", eofill ? ' ' : '%', o.eofill[0], o.eofill[1],
                o.eofill[2]);
    }
    fputs("\n\n% End background\n\n", out);
    if (params.pszinfo) fputs("\n% End mergeinclude\n\n", out);
}

// The I-th entry of LIST, taken round and round, or FALLBACK when LIST is
// empty. It returns a copy: the fallback is often a temporary of the
// caller's expression, which a reference would outlive.
template <class T>
static T cyclic(const std::vector<T>& list, size_t i, const T& fallback) {
    // In a list of three, index 4 gives entry 1.
    return list.empty() ? fallback : list[i % list.size()];
}

static void write_tholder_fill_defs(FILE* out) {
    const PsOptions& o = ps_options;
    if (!o.tholder_fill_given) return;
    // tholderFill takes radius, x, y, red, green and blue. setrgbcolor uses up the colour and
    // `toPS translate` the centre, which leaves the radius on top; `0 0 3 2 roll` then puts it
    // behind the arc's centre at the new origin.
    fputs("\n\n% Tangle holders\n\n/tholderFill {\n  gsave\n  setrgbcolor\n  0 setlinewidth\n  toPS translate\n"
          "  psScale mul 0 0 3 2 roll 0 360 arc closepath fill\n  grestore\n} def\n\n",
          out);
    for (size_t i = 0; i < tangles.placements.size(); ++i) {
        const TanglePlacement& t = tangles.placements[i];
        // A red value above 1.1 means that this holder is not filled. The fallback of 2 uses that
        // rule, so an empty colour list fills none, and a listed colour can leave out a single
        // holder in the same way.
        const Rgb fill = cyclic(o.tholder_fills, i, Rgb{2, 0, 0});
        if (fill[0] > 1.1) continue;
        fprintf(out, "%f  %f %f  %f %f %f tholderFill\n", t.radius * cyclic(o.tholder_scales, i, 1.0),
                t.centre[0], t.centre[1], fill[0], fill[1], fill[2]);
    }
    fputs("\n\n", out);
}

static void write_tholder_defs(FILE* out) {
    const PsOptions& o = ps_options;
    // tholder takes the operands of tholderFill followed by a width and a dash length. The dash is
    // on top and is copied into tholderDash first, because the `0 gt` test uses up the other copy;
    // a dash of 0 leaves the line solid. Width and dash are in knot units and are scaled by
    // psScale.
    fputs("\n\n% Tangle holders\n\n/tholder {\n  gsave\n  dup /tholderDash exch def\n"
          "  0 gt {[tholderDash psScale mul] 0 setdash} if\n  psScale mul setlinewidth\n  setrgbcolor\n"
          "  toPS translate\n  psScale mul 0 0 3 2 roll 0 360 arc closepath stroke\n  grestore\n} def\n\n",
          out);
    for (size_t i = 0; i < tangles.placements.size(); ++i) {
        const TanglePlacement& t = tangles.placements[i];
        const Rgb colour = cyclic(o.tholder_colours, i, Rgb{0, 0, 0});
        fprintf(out, "%f  %f %f  %f %f %f  %f %f tholder\n", t.radius * cyclic(o.tholder_scales, i, 1.0),
                t.centre[0], t.centre[1], colour[0], colour[1], colour[2], cyclic(o.tholder_widths, i, 0.22),
                cyclic(o.tholder_dashes, i, 0.0));
    }
    fputs("\n\n", out);
}

static void write_text_label(FILE* out) {
    if (!arena.knot_name || arena.knot_name->empty()) return;
    const PsExport& e = ps_export;
    fprintf(out, "\ngsave 0 setgray\n%s findfont %f scalefont setfont\n", ps_options.font.c_str(),
            params.psfscale);
    // Starts at the middle of the box's lower edge, then moves left by half the text's width and
    // down by one font size. The dup leaves one copy of the string for stringwidth and one for
    // show. With a box from 0 to 400 and a size of 20, the text is centred on x = 200 with its
    // baseline 20 points below the edge.
    fprintf(out, "%f %f moveto (%s) dup\nstringwidth pop -2 div %f -1 mul rmoveto show\n", (e.llx + e.urx) / 2,
            e.lly, ps_string_text(*arena.knot_name).c_str(), params.psfscale);
    fputs("grestore\n\n", out);
}

void ps_depth_markers() {
    // Stores 21 markers, the same 21 that ps_output adds to its maximum; the two must change
    // together.
    for (int z = -10; z <= 10; ++z) {
        PsFragment f;
        // The keys rise in steps of 400, from -3600 at level -10 through 400 at level 0 to 4400 at
        // level 10, so sorting spreads the markers among the fragments.
        f.key = 400.0 * z + 400;
        f.a[0] = z;
        f.component = kPsDepthMarker;
        ps_store(f);
    }
}

// ---------------------------------------------------------------------------
// The export.

static bool curve_method() { return params.psmode >= 40 && params.psmode <= 60; }

static void write_comments(FILE* out, const std::string& name, bool broken_word, double* cofm_x,
                           double* cofm_y, double* link_radius) {
    char arch[64];
    get_arch_name(arch, sizeof arch);
    fprintf(out, "%% Filename: %s\n", name.c_str());
    fprintf(out, "%% Generated on %s\n%% Yarnwork %.3f (build %d%s %s).\n\n", startup.host_name.c_str(),
            kVersionNumber, kBuildNumber, version_info.build_suffix.c_str(), arch);
    if (arena.knot_name && !arena.knot_name->empty())
        fprintf(out, "%% %s\n", comment_text(*arena.knot_name).c_str());
    fprintf(out, "%% psmode = %d\n", params.psmode);
    fprintf(out, "%% ncurve = %d; nsegments = %d\n", params.ncurve, params.nsegments);
    if (broken_word) fprintf(out, "%% broff = %f\n", params.broff);
    if (params.vcn != 0)
        fprintf(out, "%% vcyl-n = %d, vcyl-phi = %f, vcyl-A = %f\n", params.vcn, params.vcphi, params.vcA);
    const uint32_t flags = draw_state.show_flags;
    if (flags & kShowSmoothTubes) fprintf(out, "%% sradius = %f\n\n", params.sradius);
    if (flags & kShowCylinders) fprintf(out, "%% cradius = %f\n\n", params.cradius);
    if (flags & kShowBeads) fprintf(out, "%% bradius = %f\n\n", params.bradius);
    // The three pointers are passed through here, and ps_write_prolog prints their values as the
    // YW_ definitions, so the comments have to be written before those.
    tube_mesh_info("", out, "%", cofm_x, cofm_y, link_radius);
    // Twists are listed by component only with `itw` set and at most 19 components; otherwise the
    // one overall twist is given.
    if (params.itw && arena.component_count <= 19) {
        for (int c = 0; c < arena.component_count; ++c)
            fprintf(out, "%% Component: %d  twist is  %f\n", c, arena.components[c].twist);
    } else {
        fprintf(out, "%% twisting angle is %f\n", params.twist);
    }
    if (params.psmode == 10)
        fprintf(out, "\n%% hstart = %f, hincr = %f, saturation = %f\n", params.hstart, params.hincr,
                params.saturation);
    if (params.iteration != 0) fprintf(out, "\n%% Iteration count = %d.\n", params.iteration);
}

int ps_write_prolog(FILE* out, const std::string& name, bool broken_word, bool curve) {
    PsExport& e = ps_export;
    // The comment box is rounded to whole points. ps_compute_bbox must have run before this;
    // write_page adds the unrounded box later.
    write_eps_header(out, name.c_str(), nint(e.llx), nint(e.lly), nint(e.urx), nint(e.ury));
    double cofm_x = 0, cofm_y = 0, link_radius = 0;
    write_comments(out, name, broken_word, &cofm_x, &cofm_y, &link_radius);
    if (params.pszinfo) fputs("\n% Begin mergeinclude\n\n", out);
    fputs("% Begin definitions\n\n", out);
    fprintf(out, "%% Page size: %s  %.0f x %.0f (in PostScript points)\n\n", ps_options.page_name.c_str(),
            ps_options.page_width, ps_options.page_height);
    // The caller must put this mode back once the records are written, or the user's `psmode`
    // would stay at 100.
    const int saved_mode = params.psmode;
    // Mode 103, for example, copies ps/idea3 into the page and goes on as mode 100, so that the
    // prolog and record writers below need to know only that one value.
    if (params.psmode >= 100) {
        const int k = params.psmode - 100;
        char idea[32];
        snprintf(idea, sizeof idea, "ps%cidea%d", '/', k);
        ps_copy_installation_file(out, idea);
        message_printf("\nUsing alternate rendering idea #%d.\n", k);
        params.psmode = 100;
    }
    if (params.pshollow != 0) fprintf(out, "\n\n/hollow %f def /ohollow 1 hollow sub def\n", params.pshollow);
    fprintf(out, "\n/YW_xcofm %f def /YW_ycofm %f def /YW_linkrad %f def\n\n", cofm_x, cofm_y, link_radius);
    // Just one method's procedures are written, and CURVE must be the same here as for the
    // records, since these call the procedures defined here.
    if (!(curve ? ps_write_curve_prolog(out) : ps_write_surface_prolog(out))) complain("!Unknown psmode.");
    return saved_mode;
}

void ps_knot_number_reports() {
    if (!knot_label.on) return;
    message_out("\n");
    if (params.nmsp != 0) message_printf("                %d\n", params.nmsp);
    message_printf("Writing knot %3d\n", params.nmnum);
    message_printf("                %d\n\n", params.nmsb);
    complain("!option has been removed");
}

// Everything of the file after the prolog; `psmode` 100 + k is held at 100
// meanwhile.
static void write_page(FILE* out, const std::string& name, bool broken_word, bool curve) {
    PsExport& e = ps_export;
    // Must come first: it writes the header that opens the file, and it sets the `psmode` the
    // record writers are to see.
    const int saved_mode = ps_write_prolog(out, name, broken_word, curve);
    fprintf(out, "\n%% High resolution bounding box:\n/bbox_llx %f def /bbox_lly %f def /bbox_urx %f def "
                 "/bbox_ury %f def\n\n",
            e.llx, e.lly, e.urx, e.ury);
    ps_write_coordinate_defs(out);
    fputs("% new method\n", out);
    // A crossing record calls `crossing`, so every page that has them
    // defines it.
    if (params.psxing == 2)
        ps_copy_installation_file(out, "ps/mark-conway-L.pro");
    else if (params.psxing != 0)
        fputs("% Change the following definition if you want to draw the crossings.\n\n"
              "/crossing {pop pop pop pop pop} def\n\n",
              out);
    ps_knot_number_reports();
    fputs("% End definitions\n\n", out);
    if (params.pszinfo) fputs("\n% End mergeinclude\n\n", out);
    // Pairs with the grestore at the end of the page, which also lifts the clips set next.
    fputs("\n\ngsave\n\n% Begin data\n\n", out);
    ps_write_clip(out, kPsClip);
    ps_write_clip(out, kPsEoclip);
    // Holder fills are written before the knot and outlines after it, so PostScript's painting
    // order puts the fills behind the strands and the outlines in front.
    const bool holders = ps_options.tholders_on && !tangles.placements.empty();
    // Skipped only when the knot alone is to be drawn. The mask may also lack the knot bit, and
    // then the background appears without it.
    if (ps_options.mask != kPsDrawKnot) write_mergeinclude(out);
    if (holders) write_tholder_fill_defs(out);
    if (ps_options.mask & kPsDrawKnot) {
        if (curve)
            ps_write_curve_records(out);
        else
            ps_write_surface_records(out);
    }
    // The records were the last part that needed the mode held at 100.
    if (saved_mode >= 100) params.psmode = saved_mode;
    if (ps_options.name_label) write_text_label(out);
    if (holders) write_tholder_defs(out);
    // Comes after the knot and the holders so that the frame is painted over them.
    ps_write_clip(out, kPsFrame);
    fputs("% End data\n", out);
    fputs(params.badEPSF ? "\n% showpage\n\n" : "\nshowpage\n\n", out);
    fputs("\ngrestore\n\n", out);
}

void ps_compute_bbox(double w, double h) {
    PsExport& e = ps_export;
    // The default style is a square on the longer side. With w 4, h 2, scale 50 and the centre at
    // (300, 400), it runs from 200 to 400 and from 300 to 500, while the smallest box runs from
    // 350 to 450 in y. Both need the scale and centre of ps_fit_page; the full page does not.
    const double s = std::max(w, h);
    switch (ps_options.bbox_style) {
        case kPsBoxFullPage:
            e.llx = e.lly = 0;
            e.urx = ps_options.page_width;
            e.ury = ps_options.page_height;
            break;
        case kPsBoxSmallest:
            e.llx = e.px - e.scale * w / 2, e.urx = e.px + e.scale * w / 2;
            e.lly = e.py - e.scale * h / 2, e.ury = e.py + e.scale * h / 2;
            break;
        default:
            e.llx = e.px - e.scale * s / 2, e.urx = e.px + e.scale * s / 2;
            e.lly = e.py - e.scale * s / 2, e.ury = e.py + e.scale * s / 2;
    }
}

// Puts the view's own draw function back after the surface method's passes.
struct DrawFunctionRestorer {
    // True only while the saved function is waiting to be put back. ps_output clears it when it
    // restores early, so the destructor acts only on the returns before that point and does not
    // restore twice.
    bool saved = false;
    ~DrawFunctionRestorer() {
        if (saved) save_restore_draw_function(1);
    }
};

void ps_sort_records() {
    PsExport& e = ps_export;
    // Captured by reference, because std::sort may copy the comparison object and a counter inside
    // it would be lost with the copies.
    int64_t comparisons = 0;
    // Ascending keys; a key that is not a number goes last, so that the
    // order stays a strict one whatever the knot holds.
    std::sort(e.records.begin(), e.records.end(), [&](const PsFragment& a, const PsFragment& b) {
        ++comparisons;
        // Two keys that are not numbers compare as equal. Equal keys can end in either order, as
        // std::sort is not stable.
        return a.key < b.key || (std::isnan(b.key) && !std::isnan(a.key));
    });
    e.comparisons = comparisons;
    if (params.Debug) {
        printf("number of qsort comparisons is %d.\n", static_cast<int>(comparisons));
        fflush(stdout);
    }
}

bool ps_use_phantom_extent(const char* report) {
    PsExport& e = ps_export;
    double phantom[4];
    if (!ps_phantom_extent(phantom)) return false;
    // The phantom extent comes as xmin, ymin, xmax, ymax, unlike the order of the fields in
    // PsExport.
    e.xmin = phantom[0], e.ymin = phantom[1], e.xmax = phantom[2], e.ymax = phantom[3];
    message_printf(report, e.xmin, e.ymin, e.xmax, e.ymax);
    return true;
}

void ps_fit_page(double width, double height, double centre_x, double centre_y) {
    PsExport& e = ps_export;
    const double w = e.xmax - e.xmin, h = e.ymax - e.ymin;
    e.cx = (e.xmin + e.xmax) / 2;
    e.cy = (e.ymin + e.ymax) / 2;
    // The smaller ratio makes both directions fit: extents of 4 x 2 in a space of 400 x 300 give
    // min(100, 150) = 100. The caller has to rule out a width or height of zero first.
    e.scale = params.psscale > 0 ? params.psscale : std::min(width / w, height / h);
    e.px = centre_x;
    e.py = centre_y;
}

void ps_output(const char* name, const char* opt1, const char* opt2, int count, double value) {
    if (arena.bead_count == 0) {
        message_out("nothing to output\n");
        return;
    }
    const uint32_t flags = draw_state.show_flags;
    if (flags & (kShowCylinders | kShowBeads)) {
        ps_output_beads_cylinders(name, count, value);
        return;
    }
    const bool broken_word = opt1[0] && abbrev_match(opt1, "broken");
    // The 4-D flag is compared for equality, so it leads to the older writer only when no other
    // show flag is set; the filled projection does so in any combination.
    if (broken_word || sink_state.broken || flags == kShowFourD || (flags & kShowFilledProjection) ||
        params.psclusters || params.psold) {
        message_out("reverting to old method for PostScript output\n");
        ps_output_old(name, opt1, opt2, count);
        return;
    }
    const bool curve = curve_method();
    PsExport& e = ps_export;
    // With a maximum of 0, ps_store has no room and only counts until the array is allocated.
    e.index = e.maximum = 0;
    e.comparisons = 0;
    e.records.clear();
    e.storing = false;
    e.image_text = opt2;
    std::string file = count == 0 ? "psout" : name;
    // The extension is added unless the name already ends in it, in upper or lower case.
    if (!has_suffix_nocase(ps_options.extension.c_str(), file.c_str())) file += ps_options.extension;
    SafeFile page;
    if (!page.open(file)) return;
    static const int kStyles[] = {1, 1, 2, 2, 1, 1};
    // Mode 43, for example, picks entry 3, which is style 2. Modes outside 40 to 45 keep the style
    // of an earlier export.
    if (params.psmode >= 40 && params.psmode <= 45) e.piece_style = kStyles[params.psmode - 40];

    e.quads = 0;
    // The extents start inside out, so that the first point within these limits replaces both
    // ends.
    e.xmin = e.ymin = 100000;
    e.xmax = e.ymax = -100000;
    e.scale = 1;
    e.cx = e.cy = e.px = e.py = 0;
    e.pass = 0;
    ps_view_frame();
    DrawFunctionRestorer restorer;
    // Stopped part way (Ctrl-C, an ending signal), the page is dropped with
    // what was made of it.
    StoppableDrawPass stoppable;
    auto stopped = [&e] {
        if (!work_stop_requested()) return false;
        e.pass = 0;
        e.storing = false;
        e.records.clear();
        e.records.shrink_to_fit();
        return true;
    };
    int fragments;
    // An optional, so that only the surface method makes the twist fix while its lifetime still
    // reaches the end of the export and covers both display passes.
    std::optional<ExportTwistFix> twist_fix;
    if (!curve) {
        twist_fix.emplace(0);
        // The saving must come before set_draw_function, or the export's own function would be the
        // one put back.
        save_restore_draw_function(0);
        restorer.saved = true;
        set_draw_function("postscript");
        message_out("finding scale factors -- ");
        display_scene();
        fragments = e.quads;
    } else {
        message_out("finding scale factors -- ");
        fragments = ps_curve_pass();
    }
    if (stopped()) return;
    message_out("done  ");

    if (!ps_use_phantom_extent("using phantom knot with extent (%.3f, %.3f) to (%.3f, %.3f)\n")) {
        // Half the width is added on each side: a margin of 0.5 widens the extents by 0.25 at each
        // edge. A phantom extent is used exactly as given, which keeps the scale alike over
        // several pictures.
        const double m = (params.psmode >= 40 && params.psmode <= 49 ? params.sradius : params.psmargin) / 2;
        e.xmin -= m, e.ymin -= m, e.xmax += m, e.ymax += m;
    }
    const double w = e.xmax - e.xmin, h = e.ymax - e.ymin;
    if (w == 0 || h == 0) {
        complain("!x or y range is zero.");
        page.discard();
        return;
    }
    const int* box = ps_options.box;
    // Has to run between the passes: the first measured in view units, and the second stores page
    // coordinates through this mapping.
    ps_fit_page(box[2] - box[0], box[3] - box[1], (box[0] + box[2]) / 2.0, (box[1] + box[3]) / 2.0);

    const int crossings = params.psxing != 0 ? ps_count_crossings() : 0;
    // The room is exact: 500 fragments and 8 crossings give 500 + 21 + 8 = 529 records. Any new
    // kind of record must be added here, or the check after the second pass rejects the page.
    e.maximum = fragments + 21 + crossings;
    e.records.assign(static_cast<size_t>(e.maximum), PsFragment());
    message_out("writing raw data -- ");
    e.pass = 1;
    e.storing = true;
    ps_depth_markers();
    if (params.psxing != 0) ps_crossing_fragments();
    if (curve)
        ps_curve_pass();
    else
        display_scene();
    e.storing = false;
    if (stopped()) return;
    if (e.index != e.maximum) {
        // The two passes drew different knots: no page is better than a
        // wrong one.
        fprintf(stderr, "\n *** number of fragments different from maximum index: %d %d %d\n\n", e.index,
                e.maximum, e.index - e.maximum);
        complain("!the two passes over the knot disagree, no PostScript written");
        e.pass = 0;
        e.records.clear();
        e.records.shrink_to_fit();
        page.discard();
        return;
    }
    e.pass = 0;
    message_out("done  ");
    // The scene needs no more drawing, so the view gets its own function back before the longer
    // work of sorting and writing.
    if (restorer.saved) {
        save_restore_draw_function(1);
        restorer.saved = false;
    }
    // Without the sort, the records stay as stored: depth markers, then crossings, then the knot
    // in drawing order.
    if (params.pssort) {
        message_out("sorting -- ");
        ps_sort_records();
    } else {
        message_out("\n*** NOT sorting *** -- ");
    }
    if (stopped()) return;
    message_out("done.\nwriting PostScript ");
    // Uses the width and height with the margin included, the same ones the scale was fitted to.
    ps_compute_bbox(w, h);
    write_page(page.stream(), file, broken_word, curve);
    if (stopped()) return;
    message_out("Done.\n");
    e.records.clear();
    e.records.shrink_to_fit();
    // The success message depends on this call, so a page that could not be completed is not
    // reported as written.
    if (!page.finish(true)) return;
    if (!e.quiet) message_printf("PostScript written to file `%s'.\n", file.c_str());
}

// ---------------------------------------------------------------------------
// Commands.

static void psout_command(COMMAND_ARGS) {
    // A second word that is no number is no subdivision limit either.
    const double value =
        nargs >= 2 && (kinds[1] & kKindText) ? std::numeric_limits<double>::quiet_NaN() : rvals[1];
    // VALUE matters only when beads or cylinders are shown; the other writers are not given it.
    ps_output(words[1], words[2], words[3], nargs, value);
}

// The knot-number pictures of `nload`.
static void write_lettered_picture(const char* name) { ps_output(name, "", "", 1, 0.0); }

void register_ps_commands() {
    register_command("psout", psout_command, kEffectWritesFiles);
    register_ps_option_commands();
    // The picture hook passes a count of 1, so ps_output uses the name it is given and not the
    // default `psout`.
    knot_label.write_picture = write_lettered_picture;
    DrawFunctionCallbacks& cb = sink_state.callbacks;
    // The plain and the perspective variants share one function. These hooks must be set before an
    // export, since the surface method gets its quads from the draw function.
    cb.ps_begin_quad = cb.ps_begin_quad_persp = ps_begin_quad;
    cb.ps_begin_quad_broken = cb.ps_begin_quad_broken_persp = ps_begin_quad_broken;
    cb.ps_record_quad = ps_record_quad;
}
