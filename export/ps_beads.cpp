/*
 * Measures the beads, fits the page, then turns the beads and the cylinders between them into
 * depth-keyed records that are sorted and written as PostScript. One walk, raw_pass, runs twice:
 * the first run only counts, the record array gets that size, and the second run stores. Both runs
 * read the page points cached in bead_page, which are taken after the page is fitted because scale
 * and offsets stand at neutral values before that. Records, extents and scale live in the shared
 * ps_export, so one export has to end before another begins.
 */
#include "export/ps_beads.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "core/home.h"
#include "core/messages.h"
#include "core/parameters.h"
#include "core/safe_file.h"
#include "core/util/numeric.h"
#include "export/postscript.h"
#include "export/ps_options.h"
#include "model/arena.h"
#include "model/display_link.h"
#include "render/draw.h"

PsBeadHooks ps_bead_hooks;

namespace {

// One bead's page point and depth key.
struct PagePoint {
    double x = 0, y = 0, key = 0;
};

// The first two values index kNames in write_records, so 0 has to stay with cc and 1 with uc.
enum : int32_t { kFarPiece = 0, kPiece = 1, kBead = 2 };

struct BeadPage {
    // Usable from fill_page_points until the storing pass ends; store_bead and cylinder index it
    // without a check.
    std::vector<PagePoint> points;   // per bead, filled once per export
    int pieces = 0;                  // cylinder pieces made, both passes
};
BeadPage bead_page;

void fill_page_points() {
    const PsExport& e = ps_export;
    bead_page.points.assign(static_cast<size_t>(arena.bead_count), PagePoint());
    for (int b = 0; b < arena.bead_count; ++b) {
        double xy[2];
        ps_page_point(arena.bead_pos[b], xy);
        // Depth 0 gives key 400 and depth 1.5 gives 1000. The larger key is the nearer bead, which
        // cylinder relies on to tell its far end.
        bead_page.points[b] = {xy[0], xy[1], 400 * ps_depth(arena.bead_pos[b]) + 400};
        (void)e;
    }
}

// A bead fills only the first point of its record; write_records prints just that pair for kBead.
void store_bead(int b, int component) {
    PsFragment f;
    const PagePoint& p = bead_page.points[b];
    f.key = p.key;
    f.a[0] = p.x, f.a[1] = p.y;
    f.piece = kBead;
    f.component = component;
    ps_store(f);
}

// Splits the piece from FAR to NEAR in halves until its length in knot
// units falls below `pssdl`; the piece at the far end is kind 0.
void subdivide(bool first, int component, double length, const PagePoint& far, const PagePoint& near,
               bool storing) {
    // Halving goes on until a piece is strictly shorter than the limit: length 1 with pssdl 0.2
    // passes 0.5 and 0.25 and stops at 0.125, giving eight pieces. The limit must be above zero or
    // the recursion has no end, which the export checks before it gets here.
    if (params.pssdl > length) {
        ++bead_page.pieces;
        // Counting walks the same recursion as storing, so the two totals can only differ if the
        // input changes between the passes.
        if (!storing) {
            ++ps_export.index;
            return;
        }
        PsFragment f;
        // The mean of both ends sorts a piece by the depth of its middle.
        f.key = (far.key + near.key) / 2;
        f.a[0] = far.x, f.a[1] = far.y;
        f.b[0] = near.x, f.b[1] = near.y;
        f.piece = first ? kFarPiece : kPiece;
        f.component = component;
        ps_store(f);
        return;
    }
    const PagePoint mid{(far.x + near.x) / 2, (far.y + near.y) / 2, (far.key + near.key) / 2};
    // Only the far half inherits FIRST, so exactly one piece of a cylinder gets kFarPiece, the one
    // that starts at the far end.
    subdivide(first, component, length / 2, far, mid, storing);
    subdivide(false, component, length / 2, mid, near, storing);
}

void cylinder(int i, int j, int component, bool storing) {
    const double* p = arena.bead_pos[i];
    const double* q = arena.bead_pos[j];
    const double d = std::sqrt((p[0] - q[0]) * (p[0] - q[0]) + (p[1] - q[1]) * (p[1] - q[1]) +
                               (p[2] - q[2]) * (p[2] - q[2]));
    // Coincident beads have no direction and would divide by zero below. Both passes skip them, so
    // the count still agrees.
    if (d == 0) return;
    PagePoint a = bead_page.points[i], b = bead_page.points[j];
    // The far end is the one with the smaller key (the second bead on a tie).
    PagePoint far = a.key < b.key ? a : b, near = a.key < b.key ? b : a;
    // With both beads at key 400 this leaves each piece a little below 400, so the cylinder sorts
    // before its two beads and they are painted over it.
    far.key -= 0.00001;
    // The far end is pulled in, so that the bead in front of it is not hidden.
    const double length = d - 0.8 * params.bradius;
    // The length is measured in space, the shift is made on the page by the same ratio. With d 1
    // and bradius 0.25 the length is 0.8, and a far end at 0 with the near end at 10 moves to 2.
    far.x = near.x + (far.x - near.x) * length / d;
    far.y = near.y + (far.y - near.y) * length / d;
    subdivide(true, component, length, far, near, storing);
}

// One pass over the beads and cylinders: counting (index only) or storing.
void raw_pass(bool storing) {
    // The tests below compare the whole flag word: beads are left out only when cylinders alone
    // are shown, cylinders only when beads alone are. Other combinations draw both.
    const uint32_t flags = draw_state.show_flags;
    const bool hva = params.HVA != 0;
    const auto bead = [&](int b, int component) {
        if (storing)
            store_bead(b, component);
        else
            ++ps_export.index;
    };
    if (storing) message_out("Writing raw beads ... ");
    if (flags != kShowCylinders) {
        if (hva) {
            for (int b = 0; b < arena.bead_count; ++b) bead(b, 0);
        } else {
            for (int c = 0; c < arena.component_count; ++c)
                for (int b = arena.components[c].first; b <= arena.components[c].last; ++b) bead(b, c);
        }
    }
    if (storing) message_out("Done!\nWriting raw cylinders ... ");
    if (flags == kShowBeads) return;
    if (hva) {
        if (!ps_bead_hooks.bead_pair) return;
        // The hook is asked about each pair once per pass and must answer alike in both, or the
        // export ends with the mismatch message.
        for (int i = 0; i < arena.bead_count; ++i)
            for (int j = i + 1; j < arena.bead_count; ++j)
                if (ps_bead_hooks.bead_pair(i, j)) cylinder(i, j, 0, storing);
        return;
    }
    for (int c = 0; c < arena.component_count; ++c) {
        const ComponentRecord& r = arena.components[c];
        // A closed component has one cylinder per bead, the last leading back through bead_next.
        // Beads 5 to 8 give four cylinders when closed and three when open.
        const int to = r.closed ? r.last : r.last - 1;
        for (int b = r.first; b <= to; ++b) cylinder(b, arena.bead_next[b], c, storing);
    }
}

std::string replace_all(std::string text, const std::string& word, const std::string& by) {
    // The search resumes behind the inserted text, so a replacement that contains WORD is not
    // expanded again. WORD must not be empty: it would be found at each position and the loop
    // would not end.
    for (size_t at = text.find(word); at != std::string::npos; at = text.find(word, at + by.size()))
        text.replace(at, word.size(), by);
    return text;
}

void write_prolog(FILE* out) {
    const int n = arena.component_count;
    if (params.ccmode == 4) {
        std::ifstream in(installation_home() + "/ps/beads-n-cyls.ps", std::ios::binary);
        std::stringstream text;
        if (in) text << in.rdbuf();
        // A template that cannot be read leaves this empty, and the loop then writes nothing for
        // the components.
        const std::string each = in ? text.str() : std::string();
        for (int c = 0; c < n && !each.empty(); ++c) {
            const double* rgb = arena.components[c].rgb;
            char colour[128];
            snprintf(colour, sizeof colour, "%f %f %f setrgbcolor\n", rgb[0], rgb[1], rgb[2]);
            // The inserted colour lines contain neither WHITE nor COMP, so the later replacements
            // leave them as they are.
            std::string s = replace_all(each, "BLACK", "0 0 0 setrgbcolor\n");
            s = replace_all(s, "WHITE", colour);
            s = replace_all(s, "COMP", std::to_string(c));
            fprintf(out, "\n%s\n", s.c_str());
        }
        return;
    }
    ps_copy_installation_file(out, "ps/balls-n-sticks.ps");
    // Only cylinders: no bead definitions, but the pieces still call theirs.
    const bool beads = draw_state.show_flags != kShowCylinders;
    fputs("% The following are provided for convenience      if you want to\n"
          "% customize the appearance of different beads.\n\n",
          out);
    // Graph mode stores all its beads under component 0, and the loop below defines bd0 only when
    // there is at least one component.
    if (beads && params.HVA) fputs("/bd0 {bd} def\n", out);
    for (int c = 0; c < n; ++c) {
        if (beads) fprintf(out, "/bd%d {bd} def\n", c);
        fprintf(out, "/cc%d {cc} def\n/uc%d {uc} def\n", c, c);
    }
    fputs("\n % End bd definitions\n\n", out);
}

void write_records(FILE* out) {
    static const char* const kNames[] = {"cc", "uc", "bd"};
    for (const PsFragment& f : ps_export.records) {
        if (f.piece == kBead)
            fprintf(out, "%.2f %.2f bd%d", f.a[0], f.a[1], f.component);
        else
            fprintf(out, "%.2f %.2f %.2f %.2f %s%d", f.a[0], f.a[1], f.b[0], f.b[1], kNames[f.piece], f.component);
        ps_end_fragment(out, f.key);
    }
}

}  // namespace

void ps_output_beads_cylinders(const char* name, int count, double value) {
    PsExport& e = ps_export;
    e.records.clear();
    e.index = e.maximum = 0;
    if (count >= 2) params.pssdl = value;
    std::string file = count == 0 ? "psout" : name;
    if (!has_suffix_nocase(ps_options.extension.c_str(), file.c_str())) file += ps_options.extension;
    // Written as a negation so that NaN is refused too. The limit goes back to a usable 0.2 for
    // the next export, and no page has been opened yet.
    if (!(params.pssdl > 0)) {
        complain("!bad value for subdivision limit");
        params.pssdl = 0.2;
        return;
    }
    SafeFile page;
    if (!page.open(file)) return;
    bead_page.pieces = 0;
    const uint32_t flags = draw_state.show_flags;

    ps_view_frame(false);
    // Neutral scale and offsets make the extents below come out in knot units; ps_fit_page needs
    // them that way.
    e.scale = 1;
    e.cx = e.cy = e.px = e.py = 0;
    // The limits start inverted so that the first bead sets all four.
    e.xmin = e.ymin = 100000;
    e.xmax = e.ymax = -100000;
    for (int b = 0; b < arena.bead_count; ++b) {
        double xy[2];
        ps_page_point(arena.bead_pos[b], xy);
        ps_grow_extents(xy);
    }
    // The extents so far hold only bead centres; a shown disc reaches one radius further on each
    // side.
    if (flags != kShowCylinders) {
        e.xmin -= params.bradius, e.ymin -= params.bradius;
        e.xmax += params.bradius, e.ymax += params.bradius;
    }
    ps_use_phantom_extent("Using phantom knot with extent (%.3f, %.3f) to (%.3f, %.3f).\n");
    const double w = e.xmax - e.xmin, h = e.ymax - e.ymin;
    // A straight row of beads along a page axis, shown as cylinders only, has no width or no
    // height to scale by.
    if (w == 0 || h == 0) {
        complain("!x or y range is zero");
        page.discard();
        return;
    }
    const int* box = ps_options.box;
    // The box holds two opposite corners: 36, 36, 576, 756 gives a 540 by 720 area centred on
    // (306, 396).
    ps_fit_page(box[2] - box[0], box[3] - box[1], (box[0] + box[2]) / 2.0, (box[1] + box[3]) / 2.0);
    ps_compute_bbox(w, h);

    FILE* out = page.stream();
    write_eps_header(out, file.c_str(), nint(e.llx), nint(e.lly), nint(e.urx), nint(e.ury));
    if (params.pszinfo) fputs("\n% Begin mergeinclude\n\n", out);
    fputs("\n\n% Begin definitions\n\n", out);
    fprintf(out, "%% Page size: %s  %.0f x %.0f (in PostScript points)\n\n", ps_options.page_name.c_str(),
            ps_options.page_width, ps_options.page_height);
    fprintf(out, "\n%% High resolution bounding box:\n/bbox_llx %f def /bbox_lly %f def /bbox_urx %f def "
                 "/bbox_ury %f def\n\n",
            e.llx, e.lly, e.urx, e.ury);
    fprintf(out, "\n%% Scaled by %f\n", e.scale);
    fprintf(out, "/beadR %f def\n", e.scale * params.bradius);
    fprintf(out, "/cylR %f def\n\n", e.scale * params.cradius);
    ps_write_coordinate_defs(out);
    write_prolog(out);
    fputs("% End definitions\n\n", out);
    if (params.pszinfo) fputs("\n% End mergeinclude\n\n", out);
    fputs("\n\ngsave\n\n% Begin data\n\n", out);
    ps_write_clip(out, kPsClip);

    fill_page_points();
    e.index = 0;
    raw_pass(false);
    const int counted = e.index;
    e.maximum = counted;
    // The array gets its exact size between the passes, and the index restarts at 0 so that
    // storing begins at the first record.
    e.records.assign(static_cast<size_t>(counted), PsFragment());
    e.index = 0;
    raw_pass(true);
    bead_page.points.clear();
    bead_page.points.shrink_to_fit();
    if (e.index != counted) {
        // The two passes saw different knots: no page is better than a
        // wrong one.
        message_printf("psout_index and psout_nfragments differ! (%d, %d)\n", e.index, counted);
        complain("!the two passes over the beads and cylinders disagree, no PostScript written");
        e.records.clear();
        e.records.shrink_to_fit();
        page.discard();
        return;
    }
    message_out("Done!\n");
    // Without the sort the records stay in storing order, beads first, so cylinders are painted
    // over beads whatever their depth.
    if (params.pssort) {
        message_out("Sorting ... ");
        ps_sort_records();
    } else {
        message_out("\n*** NOT sorting *** -- ");
    }
    write_records(out);
    ps_write_clip(out, kPsFrame);
    fputs("% End data\n", out);
    // With badEPSF set the operator is written behind a percent sign, which makes it a PostScript
    // comment.
    fputs(params.badEPSF ? "grestore % showpage\n" : "grestore showpage\n", out);
    message_printf("Number of fragments = %d.\n", static_cast<int>(e.records.size()));
    e.records.clear();
    e.records.shrink_to_fit();
    // The success message depends on this, since output can still fail when the file is completed.
    if (!page.finish(true)) return;
    if (!e.quiet) message_printf("PostScript written to `%s'.\n", file.c_str());
}
