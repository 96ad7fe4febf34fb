#include "app/scene_links.h"

#include <GL/freeglut.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "render/scene.h"
#include "render/stereo.h"
#include "scene/bitmap_text.h"
#include "scene/clip_plane.h"
#include "scene/info_texts.h"
#include "scene/specials.h"
#include "scene/sphere.h"
#include "scene/extras_pass.h"
#include "scene/lattice_sites.h"
#include "scene/rotor_drawing.h"
#include "scene/portals.h"
#include "scene/scenery.h"
#include "export/image_files.h"
#include "export/image_readers.h"
#include "export/mesh_obj.h"
#include "invariants/dt_code.h"
#include "links/lua_engine.h"
#include "models/fourd.h"
#include "scene/txt.h"
#include "ui/celtic_editor.h"
#include "ui/camera.h"
#include "ui/help_window.h"
#include "tangles/holders.h"
#include "ui/interaction.h"
#include "ui/mouse.h"
#include "ui/panel_input.h"
#include "ui/panel_pages.h"
#include "ui/panel_toolkit.h"
#include "ui/panel_window.h"
#include "ui/text.h"
#include "ui/windows.h"
#include "ui/zoo_view.h"

// The control panel's upper orthographic bounds, 0 0 while it has none.
static void panel_extent(double* x, double* y) {
    const WindowRecord& panel = windows.records[1];
    *x = panel.x1;
    *y = panel.y1;
}

// Writes TEXT into the registered overlay buffer of SIZE bytes, cut short
// to leave room for its terminating NUL.
static void fill_overlay_buffer(void* buffer, size_t size, const std::string& text) {
    if (!buffer) return;
    const size_t n = std::min(text.size(), size - 1);
    char* out = static_cast<char*>(buffer);
    memcpy(out, text.data(), n);
    out[n] = '\0';
}

// Before every frame: the `txt set dowker` overlay shows the live knot's
// Dowker code and the `txt set xinginfo` overlay its crossing count and writhe.
static void refresh_dowker_text() {
    std::string code, summary;
    dt_code_string(&code, &summary);
    fill_overlay_buffer(scene.dowker_text_object, kTxtDowkerSize, code);
    fill_overlay_buffer(scene.dowker_text_buffer, kTxtCrossingInfoSize, summary);
}

// Whether ID names a GLUT window the program has open.
static bool is_open_window(int id) {
    for (const WindowRecord& r : windows.records)
        if (r.open && r.glut_id != kNoWindow && r.glut_id == id) return true;
    return help_window.open && help_window.glut_id != 0 && help_window.glut_id == id;
}

void connect_scene_objects() {
    scenery_hooks.project_4d = project_4d_to_3d;
    scenery_hooks.tube_text = export_obj_text;
    scenery_hooks.read_back_buffer = [](int size) {
        int width = size, height = size;
        std::vector<uint8_t> pixels = read_framebuffer(&width, &height, GL_BACK, GL_RGBA);
        if (width != size || height != size) pixels.clear();
        return pixels;
    };
    eobj_state.load_pam = [](const char* name, int* width, int* height, bool grey_alpha) {
        return load_pam(name, width, height, grey_alpha, 1.0);
    };
    lua_engine.add_scenery_text = [](const std::string& text) { scenery_add_eobj_text(text, 0); };
    scene_hooks.draw_extras = scene_draw_extras;
    // The Celtic editor draws the scenery over its grid while it is shown.
    celtic_editor.draw_scenery = [] {
        if (scenery.shown) draw_scenery();
    };
    scene_hooks.draw_overlays = scene_draw_overlays;
    scene_hooks.draw_background_image = draw_bgimage_flat;
    stereo_hooks.scene_options = set_3dop_defaults;
    mouse_track.text_mouse = txt_mouse;
    mouse_track.text_motion = txt_mouse_motion;
    txt_hooks.set_cursor = [](int mode) { set_cursor_mode(mode, 1); };
    txt_hooks.set_passive_motion = set_passive_motion_hook;
    txt_hooks.panel_extent = panel_extent;
    extras_hooks.panel_extent = panel_extent;
    // The control panel drawn inside the view (`txt subwindows`, and the
    // extras pass's `show cpanel`) and the clicks and drags it takes there.
    txt_hooks.panel_draw_alt_scale = draw_panel_alt_scale;
    txt_hooks.panel_click_at = [](int button, int state, double x, double y) {
        return panel_click_at(button, state, x, y) != 0;
    };
    txt_hooks.panel_drag_to = panel_drag_to;
    txt_hooks.panel_set_size = [](int width, int height) { panel_set_size(width, height); };
    txt_hooks.refresh_projection = update_projection_cache;
    extras_hooks.panel_objects = draw_panel_objects;
    scene_hooks.refresh_dowker_text = refresh_dowker_text;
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

    // The clip plane hands the view's own drags on and turns with its trackball.
    clip_plane_hooks.view_mouse = mouse_button;
    clip_plane_hooks.view_motion = mouse_motion;
    clip_plane_hooks.trackball_begin = trackball_begin;
    clip_plane_hooks.trackball_drag = trackball_drag;
    clip_plane_hooks.modifiers = [] { return graphics_enabled() ? glutGetModifiers() : 0; };
    panel_pages.hooks.set_clip_plane = set_clip_plane;
    panel_pages.hooks.show_utility_sphere = sphere_panel_mirror;
    panel_toolkit.hooks.restart_frame_meter = info_restart_warm_up;

    // The information line and the text slots write in the `font` command's
    // font for widths, and not at all while it is a stroke font.
    scene_text_hooks.suppressed = [] { return text_fonts.stroke_mode; };
    scene_text_hooks.current_font = [] {
        return text_fonts.text_font ? text_fonts.text_font : helvetica_12();
    };

    // The zoo view's cell labels are the information line's extra lines.
    zoo_view.info_show_bit = kSpecialZooLines;
    zoo_view.set_info_line = [](const char* text) {
        if (text)
            set_info_text_lines(1, text);
        else
            set_info_text_lines(0, nullptr);
    };
    zoo_view.draw_info_line = [] {
        glPushAttrib(GL_LIGHTING_BIT);
        glDisable(GL_LIGHTING);
        draw_info_texts();
        glPopAttrib();
    };
}
