// Portals: named rectangles on control-panel pages in which the view's knot
// scene is drawn again at a scale of its own, and the `portal` command.
// Geometry is in panel units, 1/160 of the host window's current width.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct PortalRecord {
    std::string name;
    int window = 0;                  // host window number (1: the control panel); informational
    uint32_t page = 0;               // the panel's bit value on which the portal is drawn
    double colour[3] = {0, 0, 0};    // the clear colour left behind after the portal is drawn
    double width = 0, height = 0;
    double x = 0, y = 0;             // lower left corner
    double vscale = 0;               // the portal's own scale
    bool use_global_vscale = true;   // draw at `vscale` rather than the own scale
};

// What the portals ask of the windows, filled when the windows are joined.
struct PortalHooks {
    // Whether N is the GLUT id of a window the program has open; without it
    // no window is known.
    bool (*is_window)(int glut_id) = nullptr;
};

struct PortalState {
    std::vector<PortalRecord> portals;   // in the order they were added
    float diffuse = 1.0f, specular = 1.0f;   // of the portal light
    PortalHooks hooks;
};
extern PortalState portal_state;

// The portal's rectangle in the window's pixels (x, y, width, height) for a
// window WIDTH pixels wide: panel units times WIDTH / 160, rounded half
// away from zero.
void portal_pixel_rect(const PortalRecord& portal, int width, int rect[4]);

// Appends a portal at the current `vscale`, drawn at the global scale.
void add_arena_portal(const char* name, int window, uint32_t page, int x, int y, int width,
                      int height);
// Gives the first portal of that name its own scale; reports when none.
void set_portal_vscale(const char* name, double value);
// The portals of PAGE, drawn into the current window (the panel's display
// callback, after its own objects).
void draw_portals(uint32_t page);
// Makes the view window current for a moment and checks OpenGL's errors;
// the panel calls it when it enters a page.
void recordMatricesPortal();

void register_portal_command();   // portal
