#include "app/scene_links.h"

#include "render/scene.h"
#include "render/stereo.h"
#include "scene/specials.h"
#include "scene/extras_pass.h"
#include "scene/lattice_sites.h"
#include "scene/rotor_drawing.h"
#include "scene/portals.h"
#include "scene/txt.h"
#include "ui/help_window.h"
#include "tangles/holders.h"
#include "ui/interaction.h"
#include "ui/mouse.h"
#include "ui/panel_pages.h"
#include "ui/panel_toolkit.h"
#include "ui/windows.h"

// The control panel's upper orthographic bounds, 0 0 while it has none.
static void panel_extent(double* x, double* y) {
    const WindowRecord& panel = windows.records[1];
    *x = panel.x1;
    *y = panel.y1;
}

// Whether ID names a GLUT window the program has open.
static bool is_open_window(int id) {
    for (const WindowRecord& r : windows.records)
        if (r.open && r.glut_id != kNoWindow && r.glut_id == id) return true;
    return help_window.open && help_window.glut_id != 0 && help_window.glut_id == id;
}

void connect_scene_objects() {
    scene_hooks.draw_extras = scene_draw_extras;
    scene_hooks.draw_overlays = scene_draw_overlays;
    scene_hooks.draw_background_image = draw_bgimage_flat;
    stereo_hooks.scene_options = set_3dop_defaults;
    mouse_track.text_mouse = txt_mouse;
    mouse_track.text_motion = txt_mouse_motion;
    txt_hooks.set_cursor = [](int mode) { set_cursor_mode(mode, 1); };
    txt_hooks.set_passive_motion = set_passive_motion_hook;
    txt_hooks.panel_extent = panel_extent;
    extras_hooks.panel_extent = panel_extent;
    extras_hooks.rotors = rotors_draw;
    portal_state.hooks.is_window = is_open_window;
    panel_toolkit.hooks.draw_portals = draw_portals;
    panel_pages.hooks.record_portal_matrices = recordMatricesPortal;
    panel_pages.hooks.add_arena_portal = [](const char* name, int window, uint32_t page, double x,
                                            double y, double width, double height) {
        add_arena_portal(name, window, page, static_cast<int>(x), static_cast<int>(y),
                         static_cast<int>(width), static_cast<int>(height));
    };
    panel_pages.hooks.set_portal_vscale = set_portal_vscale;
    // Tangle-holder selection: the mouse of interaction mode 12.
    interaction.handlers[12].mouse = tholder_mouse_select;
    extras_hooks.lattice_sites = bfacf_draw_lattice_sites;
}
