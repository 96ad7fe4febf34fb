// Graph mode and field lines with a view window: the graph's cylinders and
// the field lines as OpenGL draws them (counted with its feedback mode, in
// the test process on a private X server), then both in the program's own
// view.
#include <GL/freeglut.h>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/home.h"
#include "core/interpreter.h"
#include "core/messages.h"
#include "core/parameters.h"
#include "models/field.h"
#include "models/graph.h"
#include "render/scene.h"
#include "tests/render/recording_sink.h"
#include "tests/render/view_in_process.h"
#include "tests/shown_output.h"
#include "tests/ui/x_session.h"
#include "ui/windows.h"

namespace {

// What OpenGL's feedback mode reports for what DRAW draws, with everything
// within 40 of the origin in view.
struct Feedback {
    int polygons = 0, lines = 0, points = 0;
};

Feedback feedback(void (*draw)()) {
    glPushAttrib(GL_ENABLE_BIT);
    glDisable(GL_CULL_FACE);
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    glOrtho(-40, 40, -40, 40, -100, 100);
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
    std::vector<GLfloat> buffer(1 << 22);
    glFeedbackBuffer(static_cast<GLsizei>(buffer.size()), GL_3D, buffer.data());
    glRenderMode(GL_FEEDBACK);
    draw();
    const int used = glRenderMode(GL_RENDER);
    glPopMatrix();
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    glPopAttrib();
    EXPECT_GE(used, 0) << "feedback buffer overflow";
    Feedback counts;
    for (int at = 0; at < used;) {
        const int token = static_cast<int>(buffer[at++]);
        if (token == GL_POLYGON_TOKEN) {
            counts.polygons++;
            at += 1 + 3 * static_cast<int>(buffer[at]);
        } else if (token == GL_LINE_TOKEN || token == GL_LINE_RESET_TOKEN) {
            counts.lines++;
            at += 6;
        } else if (token == GL_POINT_TOKEN) {
            counts.points++;
            at += 3;
        } else if (token == GL_PASS_THROUGH_TOKEN) {
            at += 1;
        } else if (token == GL_BITMAP_TOKEN || token == GL_DRAW_PIXEL_TOKEN || token == GL_COPY_PIXEL_TOKEN) {
            at += 3;
        } else {
            ADD_FAILURE() << "unexpected feedback token " << token;
            break;
        }
    }
    return counts;
}

class GraphFieldView : public view_test::InProcessView {
protected:
    void SetUp() override {
        InProcessView::SetUp();
        if (IsSkipped()) return;
        drawing_test::fresh_drawing();
        sink = default_sink;
        graph = GraphState{};
        field_defaults();
        draw_state.slots.graph = graph_draw;
        draw_state.slots.field_lines = field_draw;
        params.verbose = 0;
    }
    void TearDown() override {
        graph_end_mode();
        params.HVA = 0;
        field_defaults();
        draw_state = DrawState{};
    }
    static void run(const std::string& line) {
        shown([&] { execute_line(line); }, true);
    }
};

TEST_F(GraphFieldView, the_graph_is_drawn_instead_of_the_knot_as_cylinders_of_its_edges) {
    params.HVA = 1;
    params.nsegments = 6;
    run("penta 2");
    draw_state.show_flags = kShowCylinders | kShowSmoothTubes;
    // 20 edges of six quads, each reported as two triangles; no tube.
    const Feedback f = feedback(draw_knot);
    EXPECT_EQ(f.polygons, 20 * 6 * 2);
    EXPECT_EQ(f.lines, 0);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(GraphFieldView, field_lines_are_line_strips_and_the_maps_dots_with_red_start_marks) {
    drawing_test::add_component(drawing_test::circle_points(12, 3, 0), true);
    field.custom = {{0, 0, 0}, {0.5, 0.5, 0.5}, {1, -1, 2}};
    run("field type mag tracer custom npoints 20 step 0.05");
    draw_state.show_flags = kShowFieldLines;
    const auto lines = [] {
        draw_state.show_flags = kShowFieldLines;
        draw_knot();
    };
    Feedback f = feedback(lines);
    // Two half lines of 21 points, 20 segments each, per start.
    EXPECT_EQ(f.lines, 3 * 2 * 20);
    EXPECT_EQ(f.points, 0);
    EXPECT_TRUE(glIsEnabled(GL_LIGHTING));
    run("field start 4");
    f = feedback(lines);
    EXPECT_EQ(f.points, 3);
    GLfloat size = 0;
    glGetFloatv(GL_POINT_SIZE, &size);
    EXPECT_EQ(size, 1.0f);
    run("field type standardmap start 0");
    f = feedback(lines);
    EXPECT_EQ(f.lines, 0);
    EXPECT_EQ(f.points, 3 * 21);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

// The program itself: the graph in graph mode, its kind-1 edges only with
// drwksp, and then the yellow field lines around a knot.
class GraphFieldSession : public xtest::SessionTest {
protected:
    void start(xtest::Program& yw, std::vector<std::string> extra) {
        std::vector<std::string> args = {"-stdin", "-nomonitor", "-nopanel"};
        args.insert(args.end(), extra.begin(), extra.end());
        ASSERT_TRUE(yw.start(args));
        ASSERT_TRUE(server.wait_for_window(xtest::kView));
        view = server.geometry(xtest::kView);
        ASSERT_GT(view.width, 100);
    }
    // Pixels of the view whose colour passes TEST.
    template <class Test>
    int pixels(const std::string& shot, Test test) {
        int n = 0;
        for (const auto& [colour, count] :
             xtest::XServer::colour_counts(shot, view.x, view.y, view.width, view.height)) {
            const int r = std::stoi(colour.substr(1, 2), nullptr, 16);
            const int g = std::stoi(colour.substr(3, 2), nullptr, 16);
            const int b = std::stoi(colour.substr(5, 2), nullptr, 16);
            if (test(r, g, b)) n += count;
        }
        return n;
    }
    std::string draw(xtest::Program& yw, const std::string& lines, const std::string& name) {
        return xtest::draw_frame(server, yw, view.x, view.y, lines, name);
    }
    xtest::XServer::Geometry view;
};

TEST_F(GraphFieldSession, the_graph_and_the_field_lines_show_in_the_view) {
    xtest::Program yw(server);
    start(yw, {"-graphmode"});
    auto greenish = [](int r, int g, int b) { return g > r + 40 && g > b + 40; };
    auto drawn = [](int r, int g, int b) { return r != 0x44 || g != 0x44 || b != 0x44; };
    // Kind 0 edges in the hue hstart (33, orange), kind 1 at 33 + 120.
    const std::string plain = draw(yw, "pgsize = 8; graph list; penta 2 join; mode c; disp", "graph");
    EXPECT_GT(pixels(plain, drawn), 2000);
    EXPECT_LT(pixels(plain, greenish), 50);
    const std::string joined = draw(yw, "drwksp = 1; disp", "joined");
    EXPECT_GT(pixels(joined, greenish), 300);

    // Out of graph mode: the field lines of a knot, unlit, in the one
    // flat colour of the scene options: a colour of full or empty channels
    // that covers many more pixels than before.
    const std::string knot = draw(yw, "reset; torus 2 3 60; disp", "knot");
    const std::string lines =
        draw(yw, "field type mag tracer grid ncells 4 gsize 6 npoints 60 step 0.5; mode +F; disp", "field");
    auto before = xtest::XServer::colour_counts(knot, view.x, view.y, view.width, view.height);
    int flat_and_new = 0;
    for (const auto& [colour, count] : xtest::XServer::colour_counts(lines, view.x, view.y, view.width, view.height)) {
        bool flat = true;
        for (int c = 1; c < 7; c += 2) flat &= colour.substr(c, 2) == "00" || colour.substr(c, 2) == "FF";
        if (flat && colour != "#000000" && count - before[colour] > 300) flat_and_new += count - before[colour];
    }
    EXPECT_GT(flat_and_new, 300);
    yw.close_input();
    EXPECT_EQ(yw.wait_exit(), 0) << yw.errors();
}

}  // namespace
