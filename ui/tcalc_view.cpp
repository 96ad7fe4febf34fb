// The tangle calculator's view (interaction mode 4): every tangle of the
// stack drawn in a grid of cells, the top tangle in the lower right cell,
// the following ones to its left and then in the rows above.
#include "ui/tcalc_view.h"

#include <GL/freeglut.h>

#include <cmath>
#include <cstdio>
#include <functional>

#include "core/parameters.h"
#include "core/view_hooks.h"
#include "render/draw.h"
#include "render/materials.h"
#include "render/scene.h"
#include "tangles/tangle.h"
#include "ui/interaction.h"
#include "ui/text.h"

namespace {

// The tangle's beads move to its box centre once, when it is first drawn
// after a change; the scale fits it into the cell.
void prepare(Tangle* t) {
    if (t->prepared) return;
    tangle_center(t, t->box_min, t->box_max);
    t->prepared = 1;
    const double extent = std::max(t->box_max[0], t->box_max[1]);
    t->display_scale = extent > 0 ? 1.0 / extent : 1.0;
}

}  // namespace

void tangle_draw(Tangle* t, const char* label) {
    prepare(t);
    glPushMatrix();
    const double s = 3 * t->display_scale;
    glScaled(s, s, s);
    call_display_list(7);
    // Each link once: from the bead with the lower address of the pair.
    for (TangleBead* b = t->head; b; b = b->next) {
        for (TangleBead* other : {b->a, b->b})
            if (other && std::less<TangleBead*>()(b, other))
                draw_straight_cylinder(b->position, other->position, params.cradius);
    }
    call_display_list(1);
    for (TangleBead* b = t->head; b; b = b->next) draw_bead_sphere(b->position, params.bradius);
    glPopMatrix();
    glDisable(GL_LIGHTING);
    glRasterPos3d(3, -3, 1.02);
    draw_rich_text(label, 0, nullptr);
    glEnable(GL_LIGHTING);
}

void tangle_calc_display_function() {
    const uint32_t style = draw_state.show_flags;
    const double cradius = params.cradius, bradius = params.bradius;
    draw_state.show_flags = 18;
    params.cradius = 0.06;
    params.bradius = 0.18;
    int width = 0, height = 0;
    view_window_size(&width, &height);
    gl_check_error("tcalc 3");
    glViewport(0, 0, width / 4, height / 4);
    gl_check_error("tcalc 3a");
    gl_check_error("tcalc 3b");
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    gl_check_error("tcalc 3c");
    gl_check_error("tcalc 2");
    const TangleStack& s = tangles.stack;
    if (s.count > 0) {
        const int n = static_cast<int>(std::ceil(std::sqrt(static_cast<double>(s.count))));
        const int cell_width = width / n, cell_height = height / n;
        Tangle* t = s.top;
        for (int i = 0; i < s.count; ++i, t = t->next) {
            if (!t) {
                fputs("\n\n\n **** This can't happen in tangle_calc_display_function()!\n", stderr);
                break;
            }
            glViewport((n - 1 - i % n) * cell_width, (i / n) * cell_height, cell_width, cell_height);
            char label[32];
            snprintf(label, sizeof label, "`H%d", i);
            tangle_draw(t, label);
        }
    }
    draw_state.show_flags = style;
    params.cradius = cradius;
    params.bradius = bradius;
    gl_check_error("tcalc 1");
    glViewport(0, 0, width, height);
    glDisable(GL_SCISSOR_TEST);
    glutSwapBuffers();
}

void register_tcalc_view() { interaction.handlers[4].display = tangle_calc_display_function; }
