// The proximity map's control-panel page without a window: "toggle drawing
// mode" switches the view between its line drawing and tubes with beads.
#include <gtest/gtest.h>

#include <string>

#include "core/interpreter.h"
#include "invariants/proximity_map.h"
#include "render/draw.h"
#include "tests/ui/panel_record.h"

namespace {

class ProximityMapPanel : public OpenPanelFixture {};

TEST_F(ProximityMapPanel, toggle_drawing_mode_switches_between_lines_and_tubes) {
    ASSERT_NE(map_window_hooks.build_panel_page, nullptr);
    map_window_hooks.build_panel_page();
    execute_line(std::string("panel set map"));
    const uint32_t saved = draw_state.show_flags;
    draw_state.show_flags = 1;
    execute_line(std::string("panel click \"toggle drawing mode\""));
    EXPECT_EQ(draw_state.show_flags, 18u);
    execute_line(std::string("panel click \"toggle drawing mode\""));
    EXPECT_EQ(draw_state.show_flags, 1u);
    draw_state.show_flags = saved;
}

}  // namespace
