/*
 * Stores what `vpshow` enters as a mode and a list of pen objects in the shared viewport_overlay,
 * and draws from that state whenever draw_viewport_objects runs. Coordinates and colour names stay
 * in the list as words; the drawing turns them into numbers for the current window size, then
 * replays the objects in order, so a resize moves edge and percent points without new input. A pen
 * command stores its object whatever the mode is, but `vpshow draw` empties the list, so it has to
 * come before the moves and lines it is meant to show.
 */
#include "scene/viewport_overlay.h"

#include <GL/gl.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "core/messages.h"
#include "core/parameters.h"
#include "core/registry.h"
#include "core/view_hooks.h"
#include "model/reset_hooks.h"
#include "render/colours.h"
#include "render/draw.h"
#include "scene/extras_pass.h"
#include "scene/specials.h"

ViewportOverlayState viewport_overlay;

namespace {

// The grid's scale per pixel of the window's smaller side.
constexpr double kGridScale = 0.095803;

// The word without its markers; the number it starts with, and whether
// there is one.
bool read_coordinate(const char* word, double* value) {
    // strtod stops at a character that cannot belong to a number, so the markers are dropped
    // first: <10 is read as 10. When no number is found, end stays at the start of digits and the
    // value is 0.
    std::string digits;
    for (const char* p = word; *p; p++)
        if (*p != 'p' && *p != '<' && *p != '>') digits += *p;
    char* end = nullptr;
    *value = std::strtod(digits.c_str(), &end);
    return end != digits.c_str();
}

// Goes through the whole list, not just the new objects, because a new window size moves the old
// points too. Widths and colours given as numbers have no words to read and keep the values they
// were stored with.
void evaluate_objects(int width, int height) {
    for (OverlayObject& o : viewport_overlay.objects) {
        if (o.kind == kOverlayMoveTo || o.kind == kOverlayLineTo) {
            o.x = overlay_coordinate(o.a.c_str(), width);
            o.y = overlay_coordinate(o.b.c_str(), height);
        } else if (o.kind == kOverlayColour && !o.a.empty()) {
            double r = o.x, g = o.y, b = o.z;
            // A name that does not parse leaves the stored components alone; in a new object they
            // are 0 0 0, which is black.
            if (parse_colour_ex(o.a.c_str(), nullptr, nullptr, nullptr, &r, &g, &b)) {
                o.x = r;
                o.y = g;
                o.z = b;
            }
        }
    }
    viewport_overlay.added_since_evaluation = false;
}

void draw_pen_objects() {
    ViewportOverlayState& v = viewport_overlay;
    if (v.trace) {
        std::printf("size of com is %d\n", static_cast<int>(v.objects.size()));
        std::fflush(stdout);
    }
    // The pen starts every frame in the window's centre, so a lineto with no moveto before it does
    // not begin where the last frame ended.
    v.pen[0] = v.pen[1] = 0;
    for (const OverlayObject& o : v.objects) {
        switch (o.kind) {
            case kOverlayMoveTo:
                v.pen[0] = o.x;
                v.pen[1] = o.y;
                break;
            case kOverlayLineTo:
                // Each segment gets its own glBegin and glEnd, because OpenGL accepts no change of
                // line width between the two and a width object may follow any line.
                glBegin(GL_LINES);
                glVertex2d(v.pen[0], v.pen[1]);
                glVertex2d(o.x, o.y);
                glEnd();
                v.pen[0] = o.x;
                v.pen[1] = o.y;
                break;
            case kOverlayColour: glColor3d(o.x, o.y, o.z); break;
            case kOverlayWidth:
                // OpenGL refuses widths of 0 and below.
                if (o.x > 0) gl_line_width(o.x);
                break;
            default: break;
        }
    }
}

void reset_viewport_overlay() {
    viewport_overlay.mode = kOverlayNone;
    viewport_overlay.objects.clear();
}

void add_point(int kind, char (*words)[kWordSize], int nargs) {
    const char* name = kind == kOverlayMoveTo ? "moveto" : "lineto";
    if (nargs < 3) {
        complainf("!usage: vpshow %s X Y", name);
        return;
    }
    // Both words are checked before an object is made, so a refused point leaves the list as it
    // was. overlay_coordinate would take a word without a number as if it held 0.
    for (int w = 2; w <= 3; w++)
        if (!overlay_coordinate_valid(words[w])) {
            complain_printf("!bad coordinate `%s' for vpshow %s", words[w], name);
            return;
        }
    OverlayObject o;
    o.kind = kind;
    o.a = words[2];
    o.b = words[3];
    viewport_overlay.objects.push_back(o);
    viewport_overlay.added_since_evaluation = true;
}

void vpshow_command(COMMAND_ARGS) {
    ViewportOverlayState& v = viewport_overlay;
    if (!v.reset_hook_added) {
        add_reset_hook(reset_viewport_overlay, "vpshow");
        v.reset_hook_added = true;
    }
    const char* option = nargs >= 1 ? words[1] : "";
    auto is = [&](const char* keyword) { return std::strcmp(option, keyword) == 0; };
    if (is("none")) {
        v.mode = kOverlayNone;
    } else if (is("grid")) {
        v.mode = kOverlayGrid;
    } else if (is("draw")) {
        v.mode = kOverlayDraw;
        v.objects.clear();
        v.pen[0] = v.pen[1] = 0;
        v.evaluated_width = v.evaluated_height = 0;
    } else if (is("moveto")) {
        add_point(kOverlayMoveTo, words, nargs);
    } else if (is("lineto")) {
        add_point(kOverlayLineTo, words, nargs);
    } else if (is("width")) {
        if (nargs < 2) {
            complain("!usage: vpshow width W");
        } else {
            OverlayObject o;
            o.kind = kOverlayWidth;
            // rvals runs one index behind words: the argument in words[2] has its number in
            // rvals[1].
            o.x = rvals[1];
            v.objects.push_back(o);
            v.added_since_evaluation = true;
        }
    } else if (is("colour")) {
        OverlayObject o;
        o.kind = kOverlayColour;
        // Two arguments mean a colour name, kept as a word until the next evaluation; otherwise
        // the components are taken as numbers.
        if (nargs == 2) {
            o.a = words[2];
        } else {
            o.x = rvals[1];
            o.y = rvals[2];
            o.z = rvals[3];
        }
        v.objects.push_back(o);
        v.added_since_evaluation = true;
    } else if (is("debug")) {
        v.trace = !v.trace;
    } else {
        message_out("unknown option `");
        message_out(option);
        message_out("'\n");
    }
    params.dirty = 1;
}

}  // namespace

// The axis is 2 * extent units long, two per pixel, with 0 in the middle. For an extent of 800,
// p25 gives 800 * (0.5 - 1) = -400, <10 gives 20 - 800 = -780 and >10 gives 780. The first
// character alone selects the rule.
double overlay_coordinate(const char* word, double extent) {
    double n = 0;
    read_coordinate(word, &n);
    switch (word[0]) {
        case 'p': return extent * (2 * n / 100 - 1);
        case '<': return 2 * n - extent;
        case '>': return extent - 2 * n;
        default: return n;
    }
}

bool overlay_coordinate_valid(const char* word) {
    double n = 0;
    return read_coordinate(word, &n);
}

void draw_viewport_objects() {
    ViewportOverlayState& v = viewport_overlay;
    if (!graphics_enabled()) return;
    if (v.trace) {
        std::printf("draw_viewport_objects\n");
        std::fflush(stdout);
    }
    int width = 0, height = 0;
    view_window_size(&width, &height);
    // Coordinates follow the window's size; they are read again only when
    // it changed or objects were added, not on every frame.
    if (width != v.evaluated_width || height != v.evaluated_height || v.added_since_evaluation)
        evaluate_objects(width, height);
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    // These bounds have to agree with overlay_coordinate, which places the window's edges at
    // -extent and extent.
    glOrtho(-width, width, -height, height, -5, 5);
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
    // Flat over the scene: no lighting, and nothing of the scene's depth,
    // clip plane or textures applies.
    glPushAttrib(GL_CURRENT_BIT | GL_LIGHTING_BIT | GL_LINE_BIT | GL_ENABLE_BIT);
    glDisable(GL_LIGHTING);
    // With the depth test off OpenGL writes no depth either, so later objects cover earlier ones
    // and the scene's depth values stay as they are.
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CLIP_PLANE0);
    glDisable(GL_TEXTURE_2D);
    glColor3d(1, 1, 1);
    gl_line_width(1);
    if (v.mode == kOverlayDraw) {
        draw_pen_objects();
    } else if (v.mode == kOverlayGrid) {
        // In an 800 by 600 window f is 600 * 0.095803 = 57.48, so one grid unit covers 57.48
        // overlay units, or about 28.7 pixels. The scale goes on the pushed modelview matrix and
        // is gone after the last pop.
        const double f = std::min(width, height) * kGridScale;
        glScaled(f, f, f);
        draw_square_grid(specials.colG, specials.colg, params.grmajor, params.grminor, params.grsize);
    }
    glPopAttrib();
    // The attribute bits pushed above cover neither the matrices nor the matrix mode, so both
    // stacks are popped by hand, which leaves the modelview matrix current.
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    glPopMatrix();
    v.evaluated_width = width;
    v.evaluated_height = height;
}

void register_vpshow_command() { register_command("vpshow", vpshow_command); }
