/*
 * Turns the tube quads of a display pass into PostScript fragments and then into the calls that
 * draw them. ps_begin_quad and ps_record_quad work on one quad at a time through the shared quad
 * and ps_export: pass 0 only counts quads and grows the page extents, and a later pass stores
 * records or writes them as text lines. ps_write_surface_prolog defines the procedures, and
 * ps_write_surface_records writes one call per surface record. Both switch on params.psmode, so
 * the mode must not change between them, and the operand order of a fragment must match the order
 * in which its procedure pops.
 */
#include "export/ps_surface.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "core/interpreter.h"
#include "core/interrupt.h"
#include "core/messages.h"
#include "core/parameters.h"
#include "core/util/numeric.h"
#include "export/postscript.h"
#include "export/ps_options.h"
#include "model/arena.h"
#include "render/colours.h"
#include "render/geometry_sink.h"

// ---------------------------------------------------------------------------
// The sink slots.

void ps_begin_quad() {
    if (params.psmode != 11 || params.nsegments <= 0) return;
    // The quads are counted ring by ring, nsegments to a ring, so a remainder of 0 marks the first
    // quad of a ring. The other quads keep the spin set there, which gives a whole ring one hue.
    if (params.par_Npoly % params.nsegments != 0) return;
    // The hue turns once round each component.
    const int c = quad.component;
    if (c < 0 || c >= arena.component_count) return;
    const ComponentRecord& r = arena.components[c];
    const double steps = static_cast<double>(r.last - r.first + 1) * params.ncurve;
    if (steps <= 0) return;
    // The ring number times 360 over the rings of the component. With 8 segments, quad 24 opens
    // ring 3; 10 beads at ncurve 6 make 60 rings, so the hue is 3 * 360 / 60 = 18 degrees.
    ps_export.spin = static_cast<float>((params.par_Npoly / params.nsegments) * 360 / steps);
}

void ps_begin_quad_broken() {
    if (sink_state.quad_modifier) sink_state.quad_modifier(quad);
    ps_begin_quad();
}

// Makes one fragment from the current quad: shades from the corner normals against the view vector
// V, page points from the corners, and a sort key from the depths. What becomes of it depends on
// the pass and on where the records are kept.
void ps_record_quad() {
    PsExport& e = ps_export;
    const double* V = e.V;
    const auto dot = [V](const double* n) { return n[0] * V[0] + n[1] * V[1] + n[2] * V[2]; };
    // The four corner normals are summed so that the quad is judged as a whole; a single corner
    // that faces away does not drop it.
    if (params.psbackface) {
        double sum[3] = {0, 0, 0};
        for (int i = 0; i < 4; ++i)
            for (int k = 0; k < 3; ++k) sum[k] += quad.normal[i][k];
        if (dot(sum) < 0) return;   // edge-on quads are kept
    }
    PsFragment f;
    double depth = 0;
    for (int i = 0; i < 4; ++i) {
        // A corner of a kept quad can still face away and give a negative product. The lower bound
        // keeps the base of pow positive, since a negative base with a fractional exponent gives
        // no number.
        double shade = std::min(0.99999, std::max(0.000001, params.value * dot(quad.normal[i])));
        if (params.psshade > 0) shade = std::pow(shade, params.psshade);
        f.shade[i] = shade;
        depth += ps_depth(quad.corner[i]);
    }
    double* points[4] = {f.a, f.b, f.c, f.d};
    for (int i = 0; i < 4; ++i) ps_page_point(quad.corner[i], points[i]);
    ++e.quads;
    // The measuring pass widens the extents by all four corners and stops before anything is
    // stored.
    if (e.pass == 0) {
        for (double* p : points) ps_grow_extents(p);
        return;
    }
    // The depth is the sum over four corners, so the key is 400 * (mean depth + 1): corners all at
    // depth 0.5 sum to 2 and give 600.
    f.key = 100 * depth + 400;
    if (!e.storing) {
        // The older writer keeps its records as text lines.
        if (e.text_records) {
            // A text record holds the key, the corners a, b, c, d, the four shades and the
            // component. Mode 30 adds the quad number and mode 11 the spin, because those
            // fragments cannot be drawn without them.
            FILE* out = e.text_records;
            fprintf(out, "%f %f %f %f %f %f %f %f %f %f %f %f %f %d", f.key, f.a[0], f.a[1], f.b[0], f.b[1],
                    f.c[0], f.c[1], f.d[0], f.d[1], f.shade[0], f.shade[1], f.shade[2], f.shade[3],
                    quad.component);
            if (params.psmode == 30)
                fprintf(out, " %d\n", params.par_Npoly);
            else if (params.psmode == 11)
                fprintf(out, "  %f\n", e.spin);
            else
                fputc('\n', out);
        }
        return;
    }
    f.spin = e.spin;
    f.quad_index = params.par_Npoly;
    f.component = quad.component;
    if (e.index >= e.maximum) {
        printf("%d %d\n", e.index, e.maximum);
        fflush(stdout);
    }
    ps_store(f);
}

// ---------------------------------------------------------------------------
// Procedures.

static int definition_count(bool at_least_one) {
    // With at_least_one set, the definition numbered 0 is written even when the arena holds no
    // component.
    return std::max(at_least_one ? 1 : 0, arena.component_count);
}

// Writes S, which draws a quad as two image triangles. It pops d and b, which both triangles
// share, then each call of triangle pops an image and its own corner: first a, then c. The matrix
// puts that corner at the origin, b at (1, 0) and d at (0, 1), and the clip keeps the half below
// the diagonal.
static void write_image_procedures(FILE* out, bool colour) {
    const bool text = !ps_export.image_text.empty();
    fputs("/S\n{   /yc exch def /xc exch def\n    /yb exch def /xb exch def\n    triangle\n", out);
    if (!text)
        fputs("    triangle\n", out);
    else
        fputs("    PrintText\n    triangle\n     [0 -1 -1 0 1 1 ] concat PrintText\n", out);
    fputs("} def\n\n", out);
    fputs("/triangle\n{   /H exch def /y exch def /x exch def\n"
          "    gsave [ xb x sub yb y sub xc x sub yc y sub x y ] concat\n"
          "    newpath 0 0 moveto 1 0 lineto 0 1 lineto closepath clip\n",
          out);
    // The image matrix maps the unit square to m by n samples with the first row at the origin
    // corner, the order in which the hex writers emit them. The colour form reads three
    // interleaved bytes per sample.
    fputs(colour ? "    m n 8 [ m 0 0 n 0 0 ] H false 3 colorimage " : "    m n 8 [ m 0 0 n 0 0 ] H image ", out);
    if (!text) {
        fputs("grestore\n} def\n\n", out);
    } else {
        // With a text, triangle leaves its gsave open and PrintText does the grestore, so the
        // string is clipped to the triangle. For the second triangle S first concatenates a matrix
        // taking (x, y) to (1 - y, 1 - x), which turns the frame of corner c into that of corner a
        // on a parallelogram; the string then continues across the diagonal.
        fputs("\n} def\n\n/Helvetica findfont [.4 0 0 .7 .1 .15] makefont setfont\n\n", out);
        fprintf(out, "/PrintText\n{0 0 moveto (%s) show grestore} def\n\n",
                ps_string_text(ps_export.image_text).c_str());
    }
    fprintf(out, "\n\n/m %d def\n/n %d def\n\n\n\n", params.psM, params.psN);
    // Fragments call S0, S1 and so on by component, so redefining one of these names changes one
    // component alone.
    for (int c = 0; c < definition_count(true); ++c) fprintf(out, "/S%d {S} def\n", c);
    fputs("\n\n", out);
}

static void write_convenience_defs(FILE* out) {
    const std::string& name = ps_options.patch_name;
    fputs("% The following are provided for convenience if you want to      \n"
          "% customize the appearance of different components.\n\n",
          out);
    for (int c = 0; c < definition_count(true); ++c) {
        // Mode 13 puts the colour in the component's own definition, so its fragments carry only
        // points and Patch itself must not set a fill colour.
        if (params.psmode == 13 && c < arena.component_count) {
            const double* rgb = arena.components[c].rgb;
            fprintf(out, "/%s%d {%.3f %.3f %.3f setrgbcolor %s} def\n", name.c_str(), c, rgb[0], rgb[1], rgb[2],
                    name.c_str());
        } else {
            fprintf(out, "/%s%d {%s} def\n", name.c_str(), c, name.c_str());
        }
    }
}

// Writes the procedure that fills and outlines one patch. The caller pushes a, b, d, c, so the
// names here differ from the fragment's: xc yc holds the fragment's d and xd yd its c. The path a,
// b, d, c in these names therefore runs once round the quad without crossing itself.
static void write_patch_procedure(FILE* out) {
    const int mode = params.psmode;
    fprintf(out, "\n\n/%s {\n    0 setlinewidth\n", ps_options.patch_name.c_str());
    fputs("    /yd exch def   /xd exch def\n    /yc exch def   /xc exch def\n"
          "    /yb exch def   /xb exch def\n    /ya exch def   /xa exch def\n",
          out);
    if (mode == 1 || mode == 3) fputs("    1 setgray\n", out);
    if (mode == 2) fputs("    0 setgray\n", out);
    // Mode 4 pushes the grey level before the points, so it is on top of the stack only once all
    // eight coordinates have been popped.
    if (mode == 4) fputs("    setgray\n", out);
    fputs("    newpath\n", out);
    // The inner outline, each corner mixed with the centre, runs a, c, d, b, against the a, b, d,
    // c of the outer one. Under the nonzero winding rule of fill the opposite directions cancel
    // and leave a hole; with equal directions the hole would be filled.
    if (params.pshollow != 0) {
        fputs("    /xcen xa xb xc xd add add add .25 mul def\n    /ycen ya yb yc yd add add add .25 mul def\n", out);
        for (const char* axis : {"x", "y"})
            for (const char* corner : {"a", "b", "c", "d"})
                fprintf(out, "    /%s%s%s %s%s hollow mul %scen ohollow mul add def\n", axis, axis, corner, axis,
                        corner, axis);
        fputs("    xxa yya moveto\n    xxc yyc lineto\n    xxd yyd lineto\n    xxb yyb lineto\n    closepath\n",
              out);
    }
    fputs("    xa ya moveto\n    xb yb lineto\n    xd yd lineto\n    xc yc lineto\n    closepath\n    fill\n", out);
    // A negative width means no outline. Zero still draws one, which PostScript renders as the
    // thinnest line of the device.
    if (params.pslinewidth >= 0) {
        fputs(mode == 2 ? "    1 setgray\n" : "    0 setgray\n", out);
        fprintf(out, "    newpath\n    %f setlinewidth\n", params.pslinewidth);
        // These modes round the outline: each curve joins the midpoints of two neighbouring edges,
        // with both control points on the corner between them.
        if (mode == 3 || mode == 13)
            fputs("    /xf {xa xb  add 2 div} def\n    /yf {ya yb  add 2 div} def\n"
                  "    /xg {xb xd  add 2 div} def\n    /yg {yb yd  add 2 div} def\n"
                  "    /xh {xc xd  add 2 div} def\n    /yh {yc yd  add 2 div} def\n"
                  "    /xe {xa xc  add 2 div} def\n    /ye {ya yc  add 2 div} def\n"
                  "    xf yf moveto\n    xb yb xb yb xg yg curveto\n    xd yd xd yd xh yh curveto\n"
                  "    xc yc xc yc xe ye curveto\n    xa ya xa ya xf yf curveto \n",
                  out);
        else
            fputs("    xa ya moveto\n    xb yb lineto\n    xd yd lineto\n    xc yc lineto\n    closepath\n", out);
        fputs("    stroke\n", out);
    }
    fputs("     } def\n\n", out);
    write_convenience_defs(out);
    fputs("\n\n", out);
}

// Here S takes an image and three corners, a, b and d, and maps the whole unit square onto the
// parallelogram they span. The fourth corner is not passed; it is taken to lie at b + d - a.
static void write_texture_procedures(FILE* out) {
    fputs("/S\n{   /yc exch def /xc exch def\n    /yb exch def /xb exch def\n    /ya exch def /xa exch def\n"
          "    quad\n} def\n/quad\n{   /H exch def\n"
          "    gsave [ xb xa sub yb ya sub         xc xa sub yc ya sub xa ya ] concat\n"
          "    newpath 0 0 moveto 1 0 lineto           1 1 lineto 0 1 lineto closepath clip\n"
          "    m n 8 [ m 0 0 n 0 0 ] H image grestore\n} def\n",
          out);
    fprintf(out, "\n\n/m %d def\n/n %d def\n\n\n\n", params.psM, params.psN);
    for (int c = 0; c < definition_count(false); ++c) fprintf(out, "/S%d {S} def\n", c);
    fputs("\n\n", out);
}

bool ps_write_surface_prolog(FILE* out) {
    // Without its texture `psmode` 30 becomes `psmode` 1 for good.
    if (params.psmode == 30 && !ps_read_pgm()) params.psmode = 1;
    switch (params.psmode) {
        case 0:
        case 5: write_image_procedures(out, false); return true;
        case 10:
        case 11: write_image_procedures(out, true); return true;
        case 1:
        case 2:
        case 3:
        case 4:
        case 13: write_patch_procedure(out); return true;
        case 30: write_texture_procedures(out); return true;
        // Mode 100 defines only the per-component names. Its fragments leave the area and mean
        // shade on the stack beneath the points, for the procedure behind the patch name to use.
        case 100: write_convenience_defs(out); return true;
        default: return false;
    }
}

// ---------------------------------------------------------------------------
// Small images.

// The shade at sample (i, j): the corners' shades spread linearly over the
// image square. Past the diagonal the plane runs beyond the corners' range,
// so the level is held to [0, 1]; a level outside it would wrap round in the
// sample's low byte (-1 giving white).
static double level(int i, int j, int m, int n, double a, double b, double c) {
    // Samples are taken at their centres: with m = 4, u runs 0.125, 0.375, 0.625, 0.875. For a =
    // 0.9 and b = c = 0.1 the last sample of both directions gives 0.9 - 0.7 - 0.7 = -0.5, which
    // is held to 0.
    const double u = (2.0 * i - 1) / (2.0 * m), v = (2.0 * j - 1) / (2.0 * n);
    return std::clamp(a + u * (b - a) + v * (c - a), 0.0, 1.0);
}

static void end_image(FILE* out) { fputs(params.pszinfo ? ">} " : ">}\n", out); }

void ps_hex_grey_triangle(FILE* out, int m, int n, double a, double b, double c) {
    fputs("{<", out);
    for (int j = 1; j <= n; ++j)
        for (int i = 1; i <= m; ++i)
            fprintf(out, "%02x", static_cast<int>(level(i, j, m, n, a, b, c) * 253) & 0xff);
    end_image(out);
}

void ps_hex_pattern_triangle(FILE* out, int m, int n, double a, double b, double c) {
    const std::vector<int>& pattern = ps_options.pattern;
    fputs("{<", out);
    size_t k = 0;
    for (int j = 1; j <= n; ++j)
        for (int i = 1; i <= m; ++i, ++k) {
            // The pattern is read row by row in step with the samples, and entries past its end
            // count as 0. Its value is taken as a percentage and averaged with the shade: 50 with
            // a level of 0.5 gives 0.5 again.
            const double p = k < pattern.size() ? pattern[k] : 0;
            fprintf(out, "%02x", static_cast<int>((p * 0.01 + level(i, j, m, n, a, b, c)) * 0.5 * 253) & 0xff);
        }
    end_image(out);
}

void ps_hex_colour_triangle(FILE* out, int m, int n, double a, double b, double c, double hue) {
    fputs("{<", out);
    for (int j = 1; j <= n; ++j)
        for (int i = 1; i <= m; ++i) {
            double rgb[3];
            // Hue and saturation are the same over the triangle; only the brightness follows the
            // shade.
            hsv_to_rgb(rgb, rgb + 1, rgb + 2, hue, params.saturation, level(i, j, m, n, a, b, c));
            fprintf(out, "%02x%02x%02x", static_cast<int>(rgb[0] * 253) & 0xff,
                    static_cast<int>(rgb[1] * 253) & 0xff, static_cast<int>(rgb[2] * 253) & 0xff);
        }
    end_image(out);
}

// The block of the texture that tiles this quad of the tube: m x n pixels
// per quad, wrapping round in both directions.
static void write_texture_block(FILE* out, const PsFragment& f) {
    const PsOptions& o = ps_options;
    const int m = params.psM, n = params.psN, q = f.quad_index;
    params.par_Npoly = q;
    const int nseg = params.nsegments > 0 ? params.nsegments : 1;
    // With 8 segments, quad 19 lies in ring 2, segment 3. Blocks of 4 x 4 then take rows 8 to 11
    // and columns 12 to 15, and in a texture 10 pixels wide column 12 wraps to 2.
    const int ring = q / nseg, segment = q % nseg;
    fputs("{<", out);
    if (o.texture_width > 0 && o.texture_height > 0)
        for (int r = ring * n; r < ring * n + n; ++r)
            for (int k = segment * m; k < segment * m + m; ++k)
                fprintf(out, "%02x",
                        o.texture[static_cast<size_t>(std::abs(r) % o.texture_height) * o.texture_width +
                                  std::abs(k) % o.texture_width]);
    fputs(">}\n", out);
}

// Pushes d before c, the order the patch procedure relies on to walk round the quad.
static void write_patch_points(FILE* out, const PsFragment& f) {
    ps_write_point(out, f.a);
    ps_write_point(out, f.b);
    ps_write_point(out, f.d);
    ps_write_point(out, f.c);
    fprintf(out, "%s%d", ps_options.patch_name.c_str(), f.component);
}

// Writes c with its image, a with its image, then b and d. The stack reverses this, so S draws the
// triangle at a first and the one at c over it. Each image takes its own corner's shade first,
// then those of b and d, so the two agree along the shared diagonal.
static void write_image_fragment(FILE* out, const PsFragment& f, int kind, double hue) {
    const int m = params.psM, n = params.psN;
    const double* s = f.shade;
    const auto image = [&](double a, double b, double c) {
        if (kind == 0)
            ps_hex_grey_triangle(out, m, n, a, b, c);
        else if (kind == 1)
            ps_hex_pattern_triangle(out, m, n, a, b, c);
        else
            ps_hex_colour_triangle(out, m, n, a, b, c, hue);
    };
    ps_write_point(out, f.c);
    image(s[2], s[1], s[3]);
    ps_write_point(out, f.a);
    image(s[0], s[1], s[3]);
    ps_write_point(out, f.b);
    ps_write_point(out, f.d);
    fprintf(out, "S%d", f.component);
}

void ps_write_surface_records(FILE* out) {
    PsExport& e = ps_export;
    if (e.quads == 0) {
        complain("No patches to output.");
        return;
    }
    // Every fragment of mode 5 reads ps_options.pattern, so the command must run before the loop.
    if (params.psmode == 5) execute_line(std::string("pspattern pass"));
    int written = 0;
    PacedSafePoint safe_point;
    for (const PsFragment& f : e.records) {
        if (safe_point.stop_requested(256)) return;   // the page is dropped
        // A special record is written entirely by that call; it skips the progress count and the
        // fragment ending below.
        if (ps_write_special(out, f)) continue;
        if (written % 102 == 0) progress_percent(written, e.quads);
        ++written;
        const double mean = (f.shade[0] + f.shade[1] + f.shade[2] + f.shade[3]) / 4;
        switch (params.psmode) {
            case 0: write_image_fragment(out, f, 0, 0); break;
            case 5: write_image_fragment(out, f, 1, 0); break;
            case 10: write_image_fragment(out, f, 2, f.component * params.hincr + params.hstart); break;
            case 11: write_image_fragment(out, f, 2, f.spin); break;
            case 1:
            case 2:
            case 3:
            case 13: write_patch_points(out, f); break;
            case 4:
                fprintf(out, "%.2f ", mean);
                write_patch_points(out, f);
                break;
            case 30:
                write_texture_block(out, f);
                ps_write_point(out, f.a);
                ps_write_point(out, f.b);
                ps_write_point(out, f.d);
                fprintf(out, "S%d", f.component);
                break;
            case 100: {
                // The cross product of the edges from c to b and from c to d, the area of the
                // parallelogram on them: edges (3, 0) and (0, 4) give 12. It equals the quad's
                // page area only when the quad is a parallelogram.
                const double area = std::fabs((f.b[0] - f.c[0]) * (f.d[1] - f.c[1]) -
                                              (f.b[1] - f.c[1]) * (f.d[0] - f.c[0]));
                fprintf(out, "%f %.2f ", area, mean);
                write_patch_points(out, f);
                break;
            }
            default: break;
        }
        ps_end_fragment(out, f.key);
    }
    message_out("- ");
}
