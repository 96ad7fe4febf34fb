/*
 * Draws the utility sphere as latitude and longitude circles, as a solid subdivided icosahedron or
 * as its wire form, and handles the `sphere` command and its panel. Each form sits in a GL display
 * list that is compiled when first drawn and again after its `built` mark is cleared. Commands
 * therefore change settings and clear marks, and the real work waits for the next frame, where the
 * two frame hooks pick the drawer by style. Whether the sphere shows at all is a separate bit in
 * specials.flags, shared with `show` and `special`.
 */
#include "scene/sphere.h"

#include <GL/gl.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "core/interpreter.h"
#include "core/messages.h"
#include "core/parameters.h"
#include "core/registry.h"
#include "core/safe_file.h"
#include "core/values.h"
#include "core/view_hooks.h"
#include "model/utility_sphere.h"
#include "render/colours.h"
#include "render/extras.h"
#include "render/materials.h"
#include "render/scene.h"
#include "scene/extras_pass.h"
#include "scene/specials.h"

SphereDisplay sphere_display;

namespace {

constexpr double kDegrees = M_PI / 180.0;

// Keeps the subdivision level within 0 to 7 for both the command and the panel: 9 becomes 7 and -1
// becomes 0.
int clamp_level(int level) { return std::clamp(level, 0, 7); }

// Calls the list, compiling BUILD into it first when it is not built.
template <class Build>
void call_or_build(SphereList& list, Build build) {
    // Returns with `built` untouched when GL is not ready, so a later call still compiles the
    // list.
    if (!scene_gl_ready()) return;
    if (!list.built || !list.id) {
        list.built = true;
        // A rebuild keeps the old id: glNewList then replaces the contents and no second list is
        // allocated.
        if (!list.id) list.id = glGenLists(1);
        // GL_COMPILE records without drawing; the glCallList below does the drawing. Anything else
        // BUILD does, such as printing, happens only when the list is compiled.
        glNewList(list.id, GL_COMPILE);
        build();
        glEndList();
    }
    glCallList(list.id);
}

void sphere_report() {
    const UtilitySphere& u = utility_sphere;
    message_printf("Utility sphere of radius %.2f at (%.2f, %.2f, %.2f) %s", u.radius, u.centre[0],
                   u.centre[1], u.centre[2], (specials.flags & kSpecialSphere) ? "on\n" : "off\n");
}

}  // namespace

// Spreads the circles evenly between START and 180 - START. Nine latitudes from 10 degrees give
// (180 - 20) / 8 = 20, so the circles lie at 10, 30 and so on to 170. A single latitude gets 0,
// which avoids dividing by zero.
double sphere_colatitude_step(int nlat, double start) {
    return nlat > 1 ? (180.0 - 2 * start) / (nlat - 1) : 0.0;
}

// Angles are in degrees, with colatitude measured from the +z axis. The points lie on the unit
// sphere about the origin; the radius and centre of the utility sphere are not applied here.
void draw_sphere_circles(int nlat, int nlon, double colat0, double dcolat, double lon0,
                         double dlon) {
    if (!scene_gl_ready()) return;
    auto vertex = [](double theta, double phi) {
        const double t = theta * kDegrees, p = phi * kDegrees;
        glVertex3d(std::sin(t) * std::cos(p), std::sin(t) * std::sin(p), std::cos(t));
    };
    // Meridians are open strips: they end at the first and last latitude and leave the poles free.
    for (int k = 0; k < nlon; k++) {
        glBegin(GL_LINE_STRIP);
        for (int j = 0; j < nlat; j++) vertex(colat0 + j * dcolat, lon0 + k * dlon);
        glEnd();
    }
    // The loop closes itself, so the first longitude must not be repeated at the end.
    for (int j = 0; j < nlat; j++) {
        glBegin(GL_LINE_LOOP);
        for (int k = 0; k < nlon; k++) vertex(colat0 + j * dcolat, lon0 + k * dlon);
        glEnd();
    }
}

void sphere_draw_cheapo() {
    SphereDisplay& s = sphere_display;
    call_or_build(s.cheapo, [&] {
        // One latitude is one circle at the start colatitude.
        const double dcolat = sphere_colatitude_step(s.latitudes, s.colatitude_start);
        // Twenty longitudes give steps of 18 degrees; the test guards against dividing by zero.
        const double dlon = s.longitudes > 0 ? 360.0 / s.longitudes : 0.0;
        if (params.verbose >= 2)
            message_printf("colatitude / longitude increment = %f / %f, colatitude start = %f\n",
                           dcolat, dlon, s.colatitude_start);
        draw_sphere_circles(s.latitudes, s.longitudes, s.colatitude_start, dcolat, 0, dlon);
    });
}

void sphere_draw_luxo() {
    if (!scene_gl_ready()) return;
    // Called at each draw and outside the sphere's own list, so it is not recorded there.
    call_display_list(11);
    call_or_build(sphere_display.luxo, [] {
        // Saves the enable flags so that face culling does not leak into whatever is drawn after
        // the sphere. The push and pop are recorded in the list and run with it.
        glPushAttrib(GL_ENABLE_BIT);
        glEnable(GL_CULL_FACE);
        icosahedron_subdivide_emit(sphere_display.level, 1);
        glPopAttrib();
    });
}

void sphere_draw_icos() {
    SphereDisplay& s = sphere_display;
    // Must be worked out before call_or_build, which sets `built`.
    const bool rebuild = !(s.icos.built && s.icos.id);
    SafeFile file;
    // After `sphere eobj` the next build writes every triangle it emits.
    const bool wanted = rebuild && s.write_vertices && scene_gl_ready();
    const bool writing = wanted && file.open_path(kSphereVertexFile);
    // The subdivision writes to this stream while the list is compiled. It belongs to the local
    // file object, so the pointer must be cleared again before this function ends.
    if (writing) icosahedron.dump = file.stream();
    call_or_build(s.icos, [&] {
        glPushAttrib(GL_POLYGON_BIT);
        glPolygonMode(GL_FRONT_AND_BACK, GL_LINE);
        icosahedron_subdivide_emit(s.level, 0);
        glPopAttrib();
    });
    // One build uses up the request, even if the file could not be opened. If the list was still
    // valid, the request stays pending until a rebuild.
    if (wanted) s.write_vertices = false;
    if (writing) {
        icosahedron.dump = nullptr;
        if (file.finish(true)) message_printf("vertices written to file `%s'\n", kSphereVertexFile);
    }
}

void sphere_solid_in_frame() {
    if ((sphere_display.style & kSphereLuxo) && sphere_display.solid) sphere_display.solid();
}

void sphere_wire_in_frame() {
    // The circles and the wire icosahedron share one pointer, which the `sphere` command sets
    // together with the style.
    if ((sphere_display.style & (kSphereCheapo | kSphereIcos)) && sphere_display.wire)
        sphere_display.wire();
}

void utility_sphere_defaults() {
    SphereDisplay& s = sphere_display;
    for (double& c : utility_sphere.centre) c = 0;
    utility_sphere.radius = 6.0;
    s.style = kSphereCheapo;
    // These comparisons must come before the assignments below: a list is dropped only if the
    // settings it was compiled from really change.
    if (s.latitudes != 9 || s.longitudes != 20 || s.colatitude_start != 10.0) s.cheapo.built = false;
    if (s.level != 2) s.luxo.built = s.icos.built = false;
    s.level = 2;
    s.latitudes = 9;
    s.longitudes = 20;
    s.colatitude_start = 10.0;
    // Both drawers are installed, but the style bits decide which one the frame hooks run.
    s.wire = sphere_draw_cheapo;
    s.solid = sphere_draw_luxo;
}

void sphere_panel_mirror(bool on) { sphere_display.panel_shown = on ? 1 : 0; }

// Expects the panel to have already written its choices into panel_shown, style and level. The
// panel_style and panel_level copies hold what was handled last, so only real changes cause a
// command or a rebuild.
void sphere_panel_changed() {
    SphereDisplay& s = sphere_display;
    execute_line(std::string(s.panel_shown ? "spec +sphere" : "spec -sphere"));
    // Running the command also sets the matching drawer, which a change of `style` alone would not
    // do.
    if (s.style != s.panel_style) {
        if (s.style == kSphereLuxo)
            execute_line(std::string("sphere luxo"));
        else if (s.style == kSphereIcos)
            execute_line(std::string("sphere icos"));
        else if (s.style == kSphereCheapo)
            execute_line(std::string("sphere cheapo"));
    }
    s.level = clamp_level(s.level);
    // The solid and the wire icosahedron use the same level, so both lists are out of date.
    if (s.level != s.panel_level) s.luxo.built = s.icos.built = false;
    post_view_redisplay();
    s.panel_level = s.level;
    s.panel_style = s.style;
}

// ---------------------------------------------------------------------------

static void sphere_command(COMMAND_ARGS) {
    SphereDisplay& s = sphere_display;
    const char* word = nargs >= 1 ? words[1] : "";
    const int n = nargs;
    // Words are matched as prefixes from the top, so the order settles short forms: "o" means
    // `on`, "c" means `cheapo` and "i" means `icos`.
    if (abbrev_match(word, "on")) {
        specials.flags |= kSpecialSphere;
    } else if (abbrev_match(word, "off")) {
        specials.flags &= ~kSpecialSphere;
    } else if (abbrev_match(word, "toggle")) {
        specials.flags ^= kSpecialSphere;
    } else if (abbrev_match(word, "cheapo")) {
        s.wire = sphere_draw_cheapo;
        s.style = kSphereCheapo;
        if (n >= 2) {
            s.cheapo.built = false;
            // ivals[1] belongs to words[2], the first word after `cheapo`. Counts below 2 become
            // 1.
            s.latitudes = ivals[1] < 2 ? 1 : ivals[1];
            post_view_redisplay();
        }
        if (n >= 3) s.longitudes = ivals[2] < 2 ? 1 : ivals[2];
        if (n >= 4) s.colatitude_start = rvals[3];
    } else if (abbrev_match(word, "icos") || abbrev_match(word, "luxo")) {
        const bool icos = abbrev_match(word, "icos");
        if (icos) {
            s.wire = sphere_draw_icos;
            s.style = kSphereIcos;
        } else {
            s.solid = sphere_draw_luxo;
            s.style = kSphereLuxo;
        }
        if (n >= 2) {
            (icos ? s.icos : s.luxo).built = false;
            s.level = clamp_level(ivals[1]);
            post_view_redisplay();
        }
    } else if (abbrev_match(word, "reset") || abbrev_match(word, "init")) {
        utility_sphere_defaults();
    } else if (abbrev_match(word, "colour") || abbrev_match(word, "color")) {
        if (n < 2) {
            complain("!sphere colour needs a colour");
            return;
        }
        int r = 0, g = 0, b = 0;
        // A bad colour returns before the stored one is touched.
        if (!parse_colour_ex(words[2], &r, &g, &b, nullptr, nullptr, nullptr)) return;
        post_view_redisplay();
        // Opacity is given from 0 to 1 and defaults to opaque. 0.5 gives 127.5, rounded to 128;
        // values outside the range are clamped.
        const long alpha = n >= 3 ? std::clamp(std::lround(255 * rvals[2]), 0L, 255L) : 255L;
        specials.colus = static_cast<PackedColour>(r) | static_cast<PackedColour>(g) << 8 |
                         static_cast<PackedColour>(b) << 16 | static_cast<PackedColour>(alpha) << 24;
    } else if (std::strcmp(word, "eobj") == 0) {
        if (form_refused("sphere eobj", kEffectWritesFiles)) return;
        // Only a request: the file is written when the wire icosahedron's list is next compiled.
        s.write_vertices = true;
        message_out("will write vertices\n");
        return;
    } else {
        // Numbers: a word that is none would silently read as 0.
        for (int k = 0; k < n && k < 4; k++)
            if (!(kinds[k] & (kKindReal | kKindInteger))) {
                complainf("!unknown option `%s'", words[k + 1]);
                return;
            }
        // One number is the radius alone; four are the radius and then the centre, so `sphere 6 1
        // 2 3` means radius 6 at (1, 2, 3). All words were checked above, so a bad one leaves the
        // sphere as it was.
        if (n == 1) {
            utility_sphere.radius = rvals[0];
        } else if (n == 2 || n == 3) {
            for (int k = 0; k < 3; k++) utility_sphere.centre[k] = rvals[k];
        } else if (n == 4) {
            utility_sphere.radius = rvals[0];
            for (int k = 0; k < 3; k++) utility_sphere.centre[k] = rvals[k + 1];
        }
        if (specials.flags & kSpecialSphere) params.dirty = 1;
    }
    if (params.verbose >= 2) sphere_report();
    post_view_redisplay();
    // Brings the panel's switch into line with the flag, whichever branch changed it.
    s.panel_shown = (specials.flags & kSpecialSphere) ? 1 : 0;
}

void register_sphere_command() {
    // Runs first so that the style and both drawers are set before the frame hooks can be called.
    utility_sphere_defaults();
    extras_hooks.sphere_solid = sphere_solid_in_frame;
    extras_hooks.sphere_wire = sphere_wire_in_frame;
    register_command("sphere", sphere_command);
}
