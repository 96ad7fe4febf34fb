/*
 * Lays out the utility sphere's controls in six equal rows and binds them directly to the sphere's
 * variables. The radius slider only asks for a redraw, while the other controls go through
 * sphere_panel_changed.
 */
#include "ui/sphere_panel.h"

#include "core/view_hooks.h"
#include "model/utility_sphere.h"
#include "scene/sphere.h"
#include "ui/panel_toolkit.h"

namespace {

void changed() { sphere_panel_changed(); }
void changed_bits(uint32_t, uint32_t*, uint32_t) { sphere_panel_changed(); }
void radius_changed() { post_view_redisplay(); }

}  // namespace

void utility_sphere_panel(uint32_t page, uint32_t panel, double x, double y, double w, double h) {
    // Rows count from the bottom: with h = 0.6 the title sits at y + 0.5, and the style radio
    // fills the lowest two rows, from y to y + 0.2.
    const double row = h / 6;
    const uint32_t horizontal = kSliderHorizontal | kSliderLinear;
    new_button_group("Utility sphere", panel, page, x, y + 5 * row, w, row);
    new_radio_cb(1, &sphere_display.panel_shown, " show", changed_bits, panel, page, x, y + 4 * row,
                 w / 3, row);
    new_slider_tab(horizontal, &utility_sphere.radius, nullptr, " radius", radius_changed, panel,
                   page, x, y + 3 * row, row, w, 0.2, 5.0);
    new_slider_tab(horizontal, nullptr, &sphere_display.level, " refine", changed, panel, page, x,
                   y + 2 * row, row, w, 0, 5);
    new_radio_cb(0, &sphere_display.style, " luxo| cheapo| icos| other", changed_bits, panel, page,
                 x, y, w, 2 * row);
}
