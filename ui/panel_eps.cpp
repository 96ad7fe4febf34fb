/*
 * Writes the visible panel as a PostScript picture. panel_eps opens the file, writes the header
 * with its bounding box, copies in the prolog and then sets an origin and scale, so that the
 * write_ functions can give coordinates in panel units. The prolog has to come before them,
 * because operators such as drawopenbox and setfontsize are not part of PostScript itself.
 */
#include "ui/panel_eps.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "core/files.h"
#include "core/home.h"
#include "core/messages.h"
#include "core/safe_file.h"
#include "core/parameters.h"
#include "core/util/numeric.h"
#include "export/postscript.h"
#include "ui/panel_toolkit.h"
#include "ui/windows.h"

namespace {

constexpr double kScale = 2.2;    // points per panel unit
constexpr double kMargin = 30;    // points from the page's corner
// The scale of the font-size rule: 1 gives sizes from the text box's height
// in pixels.
constexpr double kFontScale = 1;

// PostScript strings end at an unbalanced ')' and read '\' as an escape.
std::string escaped(const std::string& text) {
    std::string out;
    for (char c : text) {
        if (c == '(' || c == ')' || c == '\\') out += '\\';
        out += c;
    }
    return out;
}

int font_size(double box_height) {
    // The height in pixels less 6, halved and held to 0 through 9: at one unit per pixel a height
    // of 20 gives 7 and one of 30 gives 9. A pixel size of 0 gives size 0 instead of a division by
    // zero.
    const double upp = windows.records[1].units_per_pixel_y;
    double n = upp > 0 ? std::trunc(std::trunc(box_height * kFontScale / upp - 6) / 2) : 0;
    // Written as a negation so that NaN, which fails the comparison, also becomes 0.
    if (!(n >= 0)) n = 0;
    return static_cast<int>(std::min(n, 9.0));
}

void write_rgb(FILE* out, PackedColour c) {
    // Red is the lowest byte; the top byte is left out, as setrgbcolor takes three values from 0
    // to 1.
    fprintf(out, "%f %f %f setrgbcolor\n", (c & 0xff) / 255.0, ((c >> 8) & 0xff) / 255.0,
            ((c >> 16) & 0xff) / 255.0);
}

void write_text(FILE* out, double x, double y, int size, const std::string& text) {
    fprintf(out, "0 setgray\n%f %f moveto\n", x, y);
    fprintf(out, "%d setfontsize (%s) show\n", size, escaped(text).c_str());
}

void write_open_box(FILE* out, const double* box) {
    // A box holds x, y, height, width, while the operator takes width before height; hence the
    // swap.
    fprintf(out, "%f %f %f %f drawopenbox\n", box[0], box[1], box[3], box[2]);
}

void write_slider(FILE* out, const PanelSlider* s) {
    write_rgb(out, s->knob_colour);
    fprintf(out, "%f %f %f %f drawbox\n", s->knob_x, s->knob_y, s->knob_width, s->knob_height);
    write_open_box(out, s->box);
    write_open_box(out, s->track);
    write_open_box(out, s->value_box);
    write_open_box(out, s->label_box);
    const double* vb = s->value_box;
    write_text(out, vb[0], vb[1] + vb[2] / 3, font_size(vb[2]), slider_value_fixed(*s->value));
    const double* lb = s->label_box;
    write_text(out, lb[0], lb[1] + lb[2] / 3, font_size(lb[2]), s->label);
}

void write_button(FILE* out, const PanelButton* b) {
    if (!b->left_aligned) {
        fprintf(out, "0 setgray\n");
        // A tab's id is the mask of its panel, so the leading 1 marks the tab of the panel on
        // show.
        if (b->tab)
            fprintf(out, "%d %f %f %f %f drawtab\n",
                    static_cast<uint32_t>(b->id) == panel_toolkit.current_panel ? 1 : 0, b->x, b->y,
                    b->width, b->height);
        else
            fprintf(out, "%f %f %f %f drawopenbox\n", b->x, b->y, b->width, b->height);
    }
    fprintf(out, "0 setgray\n");
    if (*b->state) {
        fprintf(out, "%d setfontsize %f %f moveto\n", b->on_font_size, b->on_label_x, b->on_label_y);
        fprintf(out, "(%s) show\n", escaped(b->on_label).c_str());
    } else {
        fprintf(out, "%d setfontsize %f %f moveto\n", b->off_font_size, b->off_label_x,
                b->off_label_y);
        fprintf(out, "(%s) show\n", escaped(b->off_label).c_str());
    }
}

// Indicators are written as circles and squares; the window draws diamonds
// for exclusive groups.
void write_radio(FILE* out, const PanelRadio* r) {
    const double rh = r->row_height, cx = r->x + rh / 2;
    const double bh = r->border_half, fh = r->fill_half;
    for (int i = 0; i < r->count; i++) {
        // Item 0 is the top row although y grows upwards: with three rows of 10 from y = 0 the
        // centres are 25, 15 and 5.
        const double cy = r->y + (r->count - 1 - i) * rh + rh / 2;
        const bool set = (*r->value >> i) & 1u;
        // A style other than 0 and 1 gets no indicator, but its labels are still written below.
        // The dup repeats the last number, so one side serves as width and height.
        if (r->style == 1) {
            fprintf(out, "0 setgray\n%f %f %f dup drawopenbox\n", cx - bh, cy - bh, 2 * bh);
            if (set) {
                write_rgb(out, panel_colours.rbfill);
                fprintf(out, "%f %f %f dup drawbox\n", cx - fh, cy - fh, 2 * fh);
            }
        } else if (r->style == 0) {
            fprintf(out, "0 setgray\n%f %f %f drawopencircle\n", cx, cy, bh);
            if (set) {
                write_rgb(out, panel_colours.rbfill);
                fprintf(out, "%f %f %f drawcircle\n", cx, cy, fh);
            }
        }
    }
    for (int i = 0; i < r->count; i++)
        write_text(out, r->x + rh, r->y + (r->count - 1 - i) * rh + rh / 3,
                   font_size(r->text_height), r->labels[i]);
}

}  // namespace

void panel_eps(const char* name, int y_lo, int y_hi, int count) {
    if (!panel_toolkit.initialised) return;
    const WindowRecord& r = windows.records[1];
    std::string file = count >= 1 && name[0] ? name : "cpanel";
    double lo = r.y0, hi = r.y1;
    // y_lo and y_hi count only when typed; otherwise the strip runs to the window's own edges.
    if (count >= 2) lo = y_lo;
    if (count >= 3) hi = y_hi;
    if (!has_suffix_nocase(".eps", file.c_str())) file += ".eps";
    SafeFile picture;
    if (!picture.open(file)) return;
    FILE* out = picture.stream();
    // The corners in points, by the same scale and shift as the drawing: x = 100 gives 100 * 2.2 +
    // 30 = 250.
    write_eps_header(out, file.c_str(), static_cast<int>(r.x0 * kScale + kMargin),
                     static_cast<int>(lo * kScale + kMargin),
                     static_cast<int>(r.x1 * kScale + kMargin),
                     static_cast<int>(hi * kScale + kMargin));
    print_text_file(resource_folder().c_str(), "control_panel_header", out);
    // The 30 is kMargin written out; the two must change together, or the drawing shifts against
    // its bounding box.
    fprintf(out, "30 dup translate %f dup scale\n\n", kScale);
    fprintf(out, "0 setgray\n\n");
    fprintf(out, "%f %f %f %f drawopenbox\n", r.x0, lo, r.x1 - r.x0, hi - lo);
    // Hidden objects are written too; an object is in the strip by its bottom edge.
    for (ControlPanelObject* o = panel_toolkit.first_visible; o; o = o->next_visible) {
        switch (o->type) {
            case kPanelSlider:
                // An object that starts below lo is left out even if it reaches into the strip.
                if (o->slider->box[1] >= lo && o->slider->box[1] <= hi) write_slider(out, o->slider);
                break;
            case kPanelButton:
                if (o->button->y >= lo && o->button->y <= hi) write_button(out, o->button);
                break;
            case kPanelRadio:
                if (o->radio->y >= lo && o->radio->y <= hi) write_radio(out, o->radio);
                break;
            default: break;
        }
    }
    if (!params.badEPSF) fprintf(out, "\n\nshowpage\n\n");
    if (!picture.finish(true)) return;
    message_printf("Data written to file `%s'.\n", file.c_str());
}
