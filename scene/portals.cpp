/*
 * Draws the view's knot into rectangles, called portals, of whichever window is current.
 * add_arena_portal and the `portal` command fill the list in portal_state; draw_portals sets up
 * projection, camera and light once, then drawPortal confines drawing to a portal's rectangle and
 * drawArena runs the scene's slot there. The host window must be current when draw_portals is
 * called, because rectangles are worked out from the current window's width. GL state and both
 * matrices are saved around the pass.
 */
#include "scene/portals.h"

#include <GL/freeglut.h>
#include <GL/gl.h>
#include <GL/glu.h>

#include <cstdio>
#include <cstring>

#include "core/messages.h"
#include "core/parameters.h"
#include "core/registry.h"
#include "core/util/numeric.h"
#include "core/view_hooks.h"
#include "model/view_rotation.h"
#include "render/scene.h"

PortalState portal_state;

namespace {

// Panel units per window width.
constexpr double kPanelUnits = 160.0;

// The knot of the view, at the view's translation and rotation and at
// SCALE, into the current window.
void drawArena(double scale) {
    if (!params.Drawing || !graphics_enabled()) return;
    gl_check_error("drawArena a");
    const PackedColour bg = params.background;
    // The lowest byte is red, then green, blue and alpha: 0xff0000ff gives red 1, green 0, blue 0,
    // alpha 1.
    glClearColor((bg & 0xff) / 255.0f, ((bg >> 8) & 0xff) / 255.0f, ((bg >> 16) & 0xff) / 255.0f,
                 ((bg >> 24) & 0xff) / 255.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glPushMatrix();
    glTranslated(params.trx, params.try_, params.trz);
    glMultMatrixd(knot_rotation_matrix());
    glScaled(scale, scale, scale);
    // The display pass makes the view window current where it changes a
    // material; here it must go on drawing into the host window, so the
    // view stays where it is until the pass is done.
    const int host = glutGetWindow();
    // The hook is put back right after the slot returns; left null, it would stop later passes
    // from making the view current. The window check below covers code that switched windows by
    // another way.
    void (*make_current)() = view_hooks.make_current;
    view_hooks.make_current = nullptr;
    if (scene.scene_slot) scene.scene_slot();
    view_hooks.make_current = make_current;
    if (glutGetWindow() != host) glutSetWindow(host);
    glPopMatrix();
    gl_check_error("drawArena b");
}

void drawPortal(const PortalRecord& p, uint32_t page) {
    if (p.page != page) return;
    gl_check_error("start drawPortal");
    const int width = glutGet(GLUT_WINDOW_WIDTH), height = glutGet(GLUT_WINDOW_HEIGHT);
    int r[4];
    portal_pixel_rect(p, width, r);
    glViewport(r[0], r[1], r[2], r[3]);
    gl_check_error("drawPortal a");
    // glClear ignores the viewport but obeys the scissor box. Without it, the clears here and in
    // drawArena would wipe the whole host window.
    glScissor(r[0], r[1], r[2], r[3]);
    glEnable(GL_SCISSOR_TEST);
    gl_check_error("drawPortal b");
    // A portal of no size draws nothing: a scissor box of no pixels.
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glClearColor(static_cast<float>(p.colour[0]), static_cast<float>(p.colour[1]),
                 static_cast<float>(p.colour[2]), 1.0f);
    glPushMatrix();
    const double scale = p.use_global_vscale ? params.scale : p.vscale;
    gl_check_error("drawPortal c");
    drawArena(scale);
    glPopMatrix();
    glDisable(GL_SCISSOR_TEST);
    // The next portal and the rest of the panel expect the full window, so the viewport is widened
    // again.
    glViewport(0, 0, width, height);
    gl_check_error("end drawPortal");
}

PortalRecord* find_portal(const char* name) {
    for (PortalRecord& p : portal_state.portals)
        if (p.name == name) return &p;
    return nullptr;
}

void portal_set(int id) {
    // Without graphics or an is_window hook, any id is reported as no window, and the current
    // window is left alone.
    if (!graphics_enabled() || !portal_state.hooks.is_window || !portal_state.hooks.is_window(id)) {
        complainf_int("!no window %d", id);
        return;
    }
    glutSetWindow(id);
    std::printf("set %d %dx%d\n", id, glutGet(GLUT_WINDOW_WIDTH), glutGet(GLUT_WINDOW_HEIGHT));
    std::fflush(stdout);
}

void portal_command(COMMAND_ARGS) {
    const char* option = nargs >= 1 ? words[1] : "";
    auto is = [&](const char* keyword) { return std::strcmp(option, keyword) == 0; };
    if (is("init")) {
        portal_state.portals.clear();
    } else if (is("ds")) {
        portal_state.diffuse = static_cast<float>(rvals[1]);
        portal_state.specular = static_cast<float>(rvals[2]);
        post_view_redisplay();
        post_window_redisplay(1);
    } else if (is("add")) {
        // One word (an axis or a pair of axes) is taken and adds nothing.
        if (nargs != 2) {
            message_out("portal add p\nor\nportal add AB\nwhere ");
            message_out("A,B = x|y|z|X|Y|Z and A not parallel to B\n");
        }
    } else if (is("test")) {
        int window = 0;
        for (const char* name : {"Pluto", "Mars", "Venus"}) {
            PortalRecord p;
            p.name = name;
            p.window = window++;
            portal_state.portals.push_back(p);
        }
    } else if (is("draw")) {
        if (graphics_enabled()) glDisable(GL_LIGHTING);
    } else if (is("set")) {
        portal_set(ivals[1]);
    }
}

}  // namespace

void portal_pixel_rect(const PortalRecord& p, int width, int rect[4]) {
    // Both axes scale by the window's width, so a square portal stays square whatever the window's
    // height. In a window 320 pixels wide u is 2, and a portal at x 10 with width 50 starts at
    // pixel 20 and is 100 pixels wide.
    const double u = width / kPanelUnits;
    rect[0] = nint(p.x * u);
    rect[1] = nint(p.y * u);
    rect[2] = nint(p.width * u);
    rect[3] = nint(p.height * u);
}

void add_arena_portal(const char* name, int window, uint32_t page, int x, int y, int width,
                      int height) {
    PortalRecord p;
    p.name = name;
    p.window = window;
    p.page = page;
    p.x = x;
    p.y = y;
    p.width = width;
    p.height = height;
    p.vscale = params.scale;
    // While this is set the portal follows params.scale as it changes, and the vscale stored above
    // is not used. Names are not checked for duplicates; a lookup finds the first.
    p.use_global_vscale = true;
    portal_state.portals.push_back(p);
}

void set_portal_vscale(const char* name, double value) {
    PortalRecord* p = find_portal(name);
    if (!p) {
        complainf("no portal named `%s'", name);
        return;
    }
    p->vscale = value;
    // From here on the portal keeps its own scale and no longer follows the view's. With several
    // portals of one name, only the first changes.
    p->use_global_vscale = false;
}

void draw_portals(uint32_t page) {
    if (portal_state.portals.empty() || !graphics_enabled()) return;
    // This saves the lights, enables, viewport and clear colour but not the matrices, which need
    // their own pushes below.
    glPushAttrib(GL_ALL_ATTRIB_BITS);
    glEnable(GL_LIGHTING);
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_LIGHT0);
    glEnable(GL_COLOR_MATERIAL);
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    glShadeModel(GL_SMOOTH);
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    // The aspect is fixed at 1, so only square portals show the knot undistorted. From the eye 8
    // units away, a 60 degree field reaches 8 * tan(30) = about 4.6 units either side of the
    // origin.
    gluPerspective(60.0, 1.0, 1.0, 28.0);
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
    gluLookAt(0, 0, 8, 0, 0, 0, 0, 1, 0);
    // A directional light along +z, set on every pass inside the saved
    // attributes, so the panel's own lighting is left as it was.
    const float d = portal_state.diffuse, s = portal_state.specular;
    const float ambient[4] = {0, 0, 0, 1}, diffuse[4] = {d, d, d, 1}, specular[4] = {s, s, s, 1};
    const float position[4] = {0, 0, 1, 0};
    glLightfv(GL_LIGHT0, GL_AMBIENT, ambient);
    glLightfv(GL_LIGHT0, GL_DIFFUSE, diffuse);
    glLightfv(GL_LIGHT0, GL_SPECULAR, specular);
    // GL transforms the position by the modelview matrix of this moment. Set before drawArena
    // applies the knot's rotation, the light stays fixed relative to the viewer while the knot
    // turns.
    glLightfv(GL_LIGHT0, GL_POSITION, position);
    glEnable(GL_LIGHT0);
    for (const PortalRecord& p : portal_state.portals) drawPortal(p, page);
    glPopAttrib();
    // glPopAttrib also restores the caller's matrix mode, so the mode is named before each matrix
    // pop.
    glMatrixMode(GL_MODELVIEW);
    glPopMatrix();
    gl_check_error("after pop 1");
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    gl_check_error("after pop 2");
    glMatrixMode(GL_MODELVIEW);
}

// Checks for GL errors with the view window current, then returns to the previous window; 0 from
// glutGetWindow means there was none to return to.
void recordMatricesPortal() {
    if (!graphics_enabled()) return;
    const int previous = glutGetWindow();
    make_view_current();
    gl_check_error("recordMatricesPortal");
    if (previous) glutSetWindow(previous);
}

void register_portal_command() { register_command("portal", portal_command); }
