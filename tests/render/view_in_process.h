// The program's own view window, opened inside the test process on a
// private X server, and what OpenGL's feedback mode reports of a drawing.
#pragma once

#include <GL/freeglut.h>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <vector>

#include "core/home.h"
#include "core/messages.h"
#include "core/parameters.h"
#include "core/startup.h"
#include "core/view_hooks.h"
#include "render/scene.h"
#include "tests/ui/x_session.h"
#include "ui/windows.h"

namespace view_test {

// Starts Xvfb, initialises GLUT and opens and sets up the view window, then
// lets it be mapped and exposed. False where there is no Xvfb. STARTED is
// set once OpenGL is about to start (the leak check cannot run after it).
// Set once any test of the program has started OpenGL in its own process:
// the one leak-check switch of a test program reads it.
inline bool in_process_gl_started = false;

inline bool open_view_in_process(std::unique_ptr<xtest::XServer>& server, bool& started) {
    if (!xtest::tool_exists("Xvfb")) return false;
    server = std::make_unique<xtest::XServer>();
    if (!server->start()) return false;
    setenv("DISPLAY", server->display().c_str(), 1);
    started = true;
    in_process_gl_started = true;
    int argc = 1;
    char name[] = "yarnwork";
    char* argv[] = {name, nullptr};
    channels.graphics = 1;
    param_set_defaults();
    init_window_records();
    glut_initialise(&argc, argv);
    set_display_mode(startup.display_mode);
    open_view_window(0);
    init_graphics();
    for (int k = 0; k < 25; k++) {
        glutMainLoopEvent();
        xtest::pause_ms(20);
    }
    return true;
}

// A suite whose tests draw into the view window opened once in the test
// process, with the installation home found; every test is skipped where
// there is no Xvfb. Each test starts with graphics on and the view current.
class InProcessView : public testing::Test {
protected:
    static void SetUpTestSuite() {
        if (!open_view_in_process(server(), started())) return;
        find_Yarnwork_home();
        ready() = true;
    }
    void SetUp() override {
        if (!ready()) GTEST_SKIP() << "no X server (Xvfb) for the window tests";
        channels.graphics = 1;
        make_view_current();
    }

private:
    static std::unique_ptr<xtest::XServer>& server() {
        static std::unique_ptr<xtest::XServer> s;
        return s;
    }
    static bool& started() {
        static bool b = false;
        return b;
    }
    static bool& ready() {
        static bool b = false;
        return b;
    }
};

// What OpenGL's feedback mode reports for what DRAW draws: polygons (Mesa
// reports a polygon of n corners as n - 2 triangles), line segments, and
// whether every reported coordinate is finite.
struct FeedbackCounts {
    int polygons = 0, lines = 0;
    bool finite = true;
};

inline FeedbackCounts feedback_counts(void (*draw)()) {
    std::vector<GLfloat> buffer(1 << 22);
    glFeedbackBuffer(static_cast<GLsizei>(buffer.size()), GL_3D, buffer.data());
    glRenderMode(GL_FEEDBACK);
    draw();
    int used = glRenderMode(GL_RENDER);
    EXPECT_GE(used, 0) << "feedback buffer overflow";
    FeedbackCounts counts;
    auto check = [&](int at, int values) {
        for (int k = 0; k < values; k++)
            if (!std::isfinite(buffer[at + k])) counts.finite = false;
    };
    for (int at = 0; at < used;) {
        int token = static_cast<int>(buffer[at++]);
        if (token == GL_POLYGON_TOKEN) {
            counts.polygons++;
            const int n = static_cast<int>(buffer[at++]);
            check(at, 3 * n);
            at += 3 * n;
        } else if (token == GL_LINE_TOKEN || token == GL_LINE_RESET_TOKEN) {
            counts.lines++;
            check(at, 6);
            at += 6;
        } else if (token == GL_BITMAP_TOKEN || token == GL_DRAW_PIXEL_TOKEN ||
                   token == GL_COPY_PIXEL_TOKEN || token == GL_POINT_TOKEN) {
            at += 3;
        } else if (token == GL_PASS_THROUGH_TOKEN) {
            at += 1;
        } else {
            ADD_FAILURE() << "unexpected feedback token " << token;
            break;
        }
    }
    return counts;
}

inline int feedback_polygons(void (*draw)()) { return feedback_counts(draw).polygons; }

// The same with the model-view and projection matrices set aside: nothing
// culled, everything within HALF of the origin in view.
inline FeedbackCounts feedback_counts_in_box(void (*draw)(), double half) {
    glPushAttrib(GL_ENABLE_BIT);
    glDisable(GL_CULL_FACE);
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    glOrtho(-half, half, -half, half, -100, 100);
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
    const FeedbackCounts counts = feedback_counts(draw);
    glPopMatrix();
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    glPopAttrib();
    return counts;
}

inline int feedback_polygons_in_box(void (*draw)(), double half) {
    return feedback_counts_in_box(draw, half).polygons;
}

}  // namespace view_test
