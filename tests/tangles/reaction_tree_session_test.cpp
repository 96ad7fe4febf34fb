// The reaction-pathway tree of the Sorvane tools in a real view window
// (interaction mode 20): the tree that the constructor's answers build,
// drawn centred; dragging pans it; an edge under the pointer turns green,
// and a click on it sets A/B and Z/V and solves.
#include <gtest/gtest.h>

#include <string>

#include "tests/ui/x_session.h"

namespace {

using xtest::Program;
using xtest::XServer;

// The node boxes' colour (0.1, 0.25, 0.4) and the hovered edge's.
constexpr const char* kBox = "#1A4066";
constexpr const char* kHovered = "#00FF00";

using xtest::pixels_of;

class ReactionTreeSession : public xtest::SessionTest {
protected:
    xtest::Box view{};
    // The screen pixel of a point of the view given from its bottom left.
    int sx(double x) const { return view.x + static_cast<int>(x); }
    int sy(double y) const { return view.y + view.h - static_cast<int>(y); }
    // A patch of 4 x 5 pixels at the lower left of the node at a view
    // point: inside its box, clear of its label and its edges.
    xtest::Box corner_of_node(double x, double y) const { return {sx(x - 12), sy(y - 6), 4, 5}; }
    void move(double x, double y) {
        server.x("xdotool mousemove " + std::to_string(sx(x)) + " " + std::to_string(sy(y)));
        xtest::pause_ms(300);
    }
    std::string folder;   // the program's, where the screenshots go
    std::string shot(const std::string& name) {
        const std::string path = folder + "/" + name + ".png";
        xtest::steady_screenshot(server, path);
        return path;
    }
};

TEST_F(ReactionTreeSession, the_tree_is_drawn_dragged_hovered_and_clicked) {
    Program yw(server);
    ASSERT_TRUE(yw.start({"-log", "-nopanel"}));
    folder = yw.folder();
    ASSERT_TRUE(server.wait_for_window(xtest::kView));
    ASSERT_TRUE(server.wait_for_window(xtest::kCommand));
    const XServer::Geometry g = server.geometry(xtest::kView);
    view = {g.x, g.y, g.width, g.height};
    ASSERT_GT(view.w, 300);
    // N(7/3) = 5_2: its children are the unknot and the trefoil N(3/1),
    // whose own child is the unknot; four nodes in all.
    run_typed(yw, "tsolver rpath 7 3 > tree.txt");
    const std::string tree = xtest::read_file(yw.folder() + "/tree.txt");
    EXPECT_NE(tree.find("found rpath in"), std::string::npos) << tree;
    const double cx = view.w / 2.0, cy = view.h / 2.0;
    // The root sits in the middle, its two children 102.2 to the left (the
    // unknot) and to the right (the trefoil), the trefoil's child beyond.
    std::string first = shot("first");
    EXPECT_GT(pixels_of(first, corner_of_node(cx, cy), kBox), 10);
    EXPECT_GT(pixels_of(first, corner_of_node(cx + 102.2, cy), kBox), 10);
    EXPECT_GT(pixels_of(first, corner_of_node(cx - 102.2, cy), kBox), 10);
    EXPECT_EQ(pixels_of(first, {view.x, view.y, view.w, view.h}, kHovered), 0);

    // A drag of 60 pixels upwards moves the whole tree with it.
    move(cx + 200, cy + 200);
    server.x("xdotool mousedown 1");
    move(cx + 200, cy + 230);
    move(cx + 200, cy + 260);
    server.x("xdotool mouseup 1");
    xtest::pause_ms(300);
    const std::string dragged = shot("dragged");
    EXPECT_GT(pixels_of(dragged, corner_of_node(cx, cy + 60), kBox), 10);
    EXPECT_EQ(pixels_of(dragged, corner_of_node(cx, cy), kBox), 0);

    // Halfway along the edge from the root to the trefoil (4 pixels off it)
    // the edge is hovered and drawn green; a click solves 7/3 -> 3/1.
    move(cx + 50, cy + 60 + 4);
    const std::string hovered = shot("hovered");
    EXPECT_GT(pixels_of(hovered, {sx(cx + 30), sy(cy + 62), 40, 5}, kHovered), 20);
    server.x("xdotool click 1");
    // The legacy solve reports its constructor line (in the log of -log).
    const std::string log = yw.folder() + "/YWput.log";
    EXPECT_TRUE(xtest::wait_until([&] {
        return xtest::read_file(log).find("construct Sorvane 10221028  7 3 3 1") != std::string::npos;
    })) << xtest::read_file(log);
    xtest::type_command_line(server, "exit");
    EXPECT_EQ(yw.wait_exit(), 0) << yw.errors();
}

}  // namespace
