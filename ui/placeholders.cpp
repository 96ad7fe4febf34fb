#include "ui/placeholders.h"

#include <GL/freeglut.h>

#include <algorithm>
#include <cstdio>

#include "core/startup.h"
#include "ui/camera.h"
#include "ui/console.h"
#include "ui/panel_toolkit.h"
#include "ui/windows.h"

void screen_to_world(int x, int y, double* point, double depth) {
    const double w[3] = {static_cast<double>(x),
                         static_cast<double>(windows.records[0].reshaped_height - y), depth};
    window_to_world(point, w);
}
int sketch_add_bead(int mode, int, int) { return mode; }
int sketch_spacing() { return 42; }

// The tab strip: every tab twice, in the lower row for the panels of its
// own row and in the upper row for the panels of the other row, so that
// the row holding the panel on show is always in front.
static void build_panel_tabs() {
    static bool built = false;
    if (built) return;
    built = true;
    struct Tab {
        const char* label;
        int panel;
    };
    static const Tab kRows[2][7] = {
        {{"Main", 0}, {"Dyna", 12}, {"Sketch", 2}, {"Cons", 19}, {"Export", 21}, {"TCalc", 14},
         {"DemoA", 8}},
        {{"Edit", 7}, {"Surf", 3}, {"Celtic", 23}, {"Cat", 16}, {"CLK", 18}, {"Sorvane", 9},
         {"DemoB", 11}},
    };
    static const uint32_t kRowPanels[2] = {0x7AF547, 0x850A88};
    const WindowRecord& r = windows.records[1];
    const double w = r.x1 / 7, h = 0.875 * w * 0.5;
    for (int row = 0; row < 2; row++) {
        for (int k = 0; k < 7; k++) {
            const Tab& tab = kRows[row][k];
            const int32_t mask = static_cast<int32_t>(1u << tab.panel);
            new_panel_tab(nullptr, select_subpanel_tab, mask, tab.label, tab.label,
                          panel_colours.label, kRowPanels[row], k * w, r.y1 - 2 * h, w, h);
            new_panel_tab(nullptr, select_subpanel_tab, mask, tab.label, tab.label,
                          panel_colours.label, kRowPanels[1 - row], k * w, r.y1 - h, w, h);
        }
    }
}

static void enter_panel(uint32_t panel, uint32_t) {
    build_panel_tabs();
    if (panel == (1u << 3)) camera_panel();
}

void install_panel_hooks() { panel_toolkit.hooks.enter = enter_panel; }

void set_history_buttons(bool, bool) {}

void init_menus() {}
void menu_add_entry(const char*, const char*) {}

bool idle_command_set() { return false; }
